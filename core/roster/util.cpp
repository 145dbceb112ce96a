// Small JSON readers shared by the roster rules.
#include "roster/util.hpp"

#include <cmath>

#include "programme/calendar.hpp"

namespace vrd::roster {

// A non-object input also gives empty text, so callers cannot tell an absent key from an empty
// string.
std::string strOf(const Json& o, std::string_view key) {
  if (!o.is_object()) return {};
  auto it = o.find(std::string(key));
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool hasStr(const Json& o, std::string_view key) {
  if (!o.is_object()) return false;
  auto it = o.find(std::string(key));
  return it != o.end() && it->is_string();
}

// The check is delegated, so roster and programme code agree on what counts as whole.
std::optional<long long> wholeOf(const Json& v) { return programme::wholeNumber(v); }

// NaN and infinities are refused along with non-numbers.
std::optional<double> numOf(const Json& v) {
  if (!v.is_number()) return std::nullopt;
  double d = v.get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

// The fallback is one function-static empty array, so no copy is made. Callers must only read the
// returned reference.
const Json& arrOf(const Json& o, std::string_view key) {
  static const Json empty = Json::array();
  if (!o.is_object()) return empty;
  auto it = o.find(std::string(key));
  return it != o.end() && it->is_array() ? *it : empty;
}

}  // namespace vrd::roster
