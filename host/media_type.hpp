// Media types for the packed application files, chosen by file extension.
#pragma once

#include <string>
#include <string_view>

namespace vrd::host {

// The Content-Type a packed file is served with; unknown extensions are plain bytes.
std::string mediaTypeFor(std::string_view path);

}  // namespace vrd::host
