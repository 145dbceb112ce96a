// JSON for the whole core: ordered values, bounded parsing of outside input, and a writer
// that produces exactly what a page's JSON.stringify produces for the same value.
#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "text/result.hpp"

namespace vrd::text {

using Json = nlohmann::ordered_json;

struct ParseLimits {
  size_t max_bytes = 16 * 1024 * 1024;
  size_t max_depth = 64;
};

// Parses JSON text within the limits. Lone UTF-16 surrogate escapes become U+FFFD.
// Failure codes: TOO_LARGE, TOO_DEEP, BAD_JSON.
Result<Json> parseJson(std::string_view text, const ParseLimits& limits = {});

// JSON.stringify(value) (indent 0) or JSON.stringify(value, null, indent).
std::string stringify(const Json& value, int indent = 0);

// Writes one JSON string literal the way JSON.stringify does.
void appendQuoted(std::string& out, std::string_view utf8);

}  // namespace vrd::text
