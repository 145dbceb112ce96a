// Built-in content (the JSON files under content/), compiled into the library at build time.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

namespace vrd::content {

// The text of one content file by its path under content/ ("phonics/sounds.json"), or nothing.
std::optional<std::string_view> get(std::string_view path);
// Every embedded path, in sorted order.
std::vector<std::string_view> paths();

}  // namespace vrd::content
