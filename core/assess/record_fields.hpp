// Tolerant reads of record fields: records arrive from other devices and pages, so a missing or
// mistyped field reads as empty rather than failing the rule that looks at it.
#pragma once

#include <string>
#include <string_view>

#include "text/json.hpp"

namespace vrd::assess::fields {

inline const Json& get(const Json& o, std::string_view key) {
  static const Json none = nullptr;
  if (!o.is_object()) return none;
  auto it = o.find(std::string(key));
  return it == o.end() ? none : *it;
}
inline std::string str(const Json& o, std::string_view key) {
  const Json& v = get(o, key);
  return v.is_string() ? v.get<std::string>() : std::string();
}
inline const Json& arr(const Json& o, std::string_view key) {
  static const Json empty = Json::array();
  const Json& v = get(o, key);
  return v.is_array() ? v : empty;
}
inline const Json& obj(const Json& o, std::string_view key) {
  static const Json empty = Json::object();
  const Json& v = get(o, key);
  return v.is_object() ? v : empty;
}

}  // namespace vrd::assess::fields
