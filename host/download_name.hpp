// Where a page's download is saved: the suggested name cut to its base name, and a free
// "name (n).ext" when that name is already taken, so a download never overwrites a file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vrd::host {

// The last path component of a page-suggested name, or nothing when that component is empty,
// "." or ".." (a name that would point at a folder rather than a file).
std::optional<std::string> downloadBaseName(std::string_view suggested);

// "name (n).ext" for n >= 1; the extension starts at the last dot that is not the first
// character, so ".profile" becomes ".profile (1)".
std::string numberedName(std::string_view name, unsigned n);

// The first of name, "name (1).ext", "name (2).ext", … for which taken() is false, joined to
// folder. Gives up (nothing) after a generous number of tries rather than looping forever.
std::optional<std::string> freeDownloadPath(const std::string& folder, std::string_view name,
                                            const std::function<bool(const std::string&)>& taken);

}  // namespace vrd::host
