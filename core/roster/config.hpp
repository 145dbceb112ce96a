// The club's settings (`config`): defaults, the settings validator with its fixed messages, and
// the per-key accessor every reader goes through, since settings arrive from other devices unchecked.
#pragma once
#include <string>
#include <string_view>

#include "text/json.hpp"

namespace vrd::roster {

using Json = text::Json;

// A fresh copy of the settings a new club starts with.
Json configDefaults();
// Key → message for every value that breaks its rule; empty object when the settings are valid.
Json validateConfig(const Json& config);
// The message for one key's value, or empty text when the value is acceptable (absent counts as acceptable).
std::string configMessage(std::string_view key, const Json& value);
// The value to use for `key`: the stored value when it keeps its rule, else the default
// (null for keys whose default is "none"/absent).
Json configValue(const Json& config, std::string_view key);
// Every known key resolved through configValue.
Json resolvedConfig(const Json& config);

}  // namespace vrd::roster
