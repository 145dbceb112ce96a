// The placement check's built-in content (two parallel forms, scoring rules, tag dictionary) and
// the start-up check that every rule of that content holds.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "text/json.hpp"

namespace vrd::assess {

using Json = text::Json;

inline constexpr const char* kContentPath = "assess/ig_en_tarl_egra_v1.json";

// Tags in their canonical order: accent (counts as right) first, then decoding errors.
const std::vector<std::string>& accentTags();
const std::vector<std::string>& errorTags();
const std::vector<std::string>& allTags();  // accent then error tags
int tagRank(std::string_view tag);          // position in allTags(), or -1
bool isAccentTag(std::string_view tag);
bool isErrorTag(std::string_view tag);

// `v` when it is a list, else an empty list. A reference, never a copy, so pointers taken while
// walking it stay valid afterwards.
const Json& listOr(const Json& v);

// The embedded content set, parsed once.
const Json& builtinContent();
// `content` null means the built-in set.
const Json& contentOr(const Json& content);
// A form given as its record or its id ("FORM_A"); null when no such form is in the content.
const Json* formOf(const Json& content, const Json& form);
const Json& scoringRules(const Json& content);

// [{ path, message }] for every rule the content breaks; empty when the content can be used.
Json checkContent(const Json& content);

}  // namespace vrd::assess
