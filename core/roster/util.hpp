// Small JSON readers shared by the roster rules: records arrive from other devices, so every
// field is checked for its type before use.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "text/json.hpp"

namespace vrd::roster {

using Json = text::Json;

// The text under `key`, or empty when absent or not text.
std::string strOf(const Json& o, std::string_view key);
bool hasStr(const Json& o, std::string_view key);
// A number as a page's Number.isInteger would accept it.
std::optional<long long> wholeOf(const Json& v);
std::optional<double> numOf(const Json& v);
// The array under `key`, or an empty array.
const Json& arrOf(const Json& o, std::string_view key);

}  // namespace vrd::roster
