// Download naming for the desktop host: base name only, never overwriting.
#include "download_name.hpp"

namespace vrd::host {

std::optional<std::string> downloadBaseName(std::string_view suggested) {
  // Both separators count: a name suggested on another system may carry either.
  auto cut = suggested.find_last_of("/\\");
  std::string_view base = cut == std::string_view::npos ? suggested : suggested.substr(cut + 1);
  if (base.empty() || base == "." || base == ".." || base.find('\0') != std::string_view::npos) return std::nullopt;
  return std::string(base);
}

std::string numberedName(std::string_view name, unsigned n) {
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) dot = name.size();
  std::string out(name.substr(0, dot));
  out += " (" + std::to_string(n) + ")";
  out += name.substr(dot);
  return out;
}

std::optional<std::string> freeDownloadPath(const std::string& folder, std::string_view name,
                                            const std::function<bool(const std::string&)>& taken) {
  constexpr unsigned kMaxTries = 10000;
  std::string prefix = folder;
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  for (unsigned n = 0; n < kMaxTries; ++n) {
    std::string candidate = prefix + (n == 0 ? std::string(name) : numberedName(name, n));
    if (!taken(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace vrd::host
