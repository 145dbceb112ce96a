// Offline package rules shared by the build (which writes version.json) and the update check.
#include "app/package.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "text/number.hpp"
#include "text/utf.hpp"

namespace vrd::app {

// Hashes UTF-16 code units. Each code point above the basic plane is split into its surrogate pair
// before mixing, so the result matches a hash of the same text held as UTF-16. The last step
// places 21 bits of h2 above the 32 bits of h1, giving a 53-bit value.
uint64_t cyrb53(std::string_view utf8, uint32_t seed) {
  uint32_t h1 = 0xdeadbeefu ^ seed, h2 = 0x41c6ce57u ^ seed;
  auto mix = [&](uint32_t unit) {
    h1 = (h1 ^ unit) * 2654435761u;
    h2 = (h2 ^ unit) * 1597334677u;
  };
  for (char32_t cp : text::decodeUtf8(utf8)) {
    // Example: U+1F600 gives v = 0xF600, which is mixed as 0xD83D and then 0xDE00.
    if (cp >= 0x10000) {
      uint32_t v = static_cast<uint32_t>(cp) - 0x10000;
      mix(0xD800 + (v >> 10));
      mix(0xDC00 + (v & 0x3FF));
    } else {
      mix(static_cast<uint32_t>(cp));
    }
  }
  h1 = (h1 ^ (h1 >> 16)) * 2246822507u;
  h1 ^= (h2 ^ (h2 >> 13)) * 3266489909u;
  h2 = (h2 ^ (h2 >> 16)) * 2246822507u;
  h2 ^= (h1 ^ (h1 >> 13)) * 3266489909u;
  return (static_cast<uint64_t>(h2 & 0x1FFFFFu) << 32) | h1;
}

namespace {
// True only for exactly n hexadecimal digits, in either case.
bool isHex(const std::string& s, size_t n) {
  return s.size() == n && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}
Error bad(std::string message) { return Error{"BAD_PACKAGE", std::move(message)}; }

// (url, revision or empty) of each file, or the first fault.
Result<std::vector<std::pair<std::string, std::string>>> pairsOf(const text::Json& files, bool needSize) {
  if (!files.is_array()) return bad("files must be a list");
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& f : files) {
    if (!f.is_object()) return bad("each file must be an object");
    auto url = f.find("url");
    if (url == f.end() || !url->is_string() || url->get<std::string>().empty()) return bad("a file has no url");
    auto rev = f.find("revision");
    std::string revision;
    if (rev != f.end() && !rev->is_null()) {
      if (!rev->is_string() || !isHex(rev->get<std::string>(), 32))
        return bad("a file's revision must be 32 hexadecimal digits or null");
      revision = rev->get<std::string>();
    }
    if (needSize) {
      auto size = f.find("size");
      if (size == f.end() || !size->is_number() || size->get<double>() < 0 ||
          std::floor(size->get<double>()) != size->get<double>())
        return bad("a file's size must be a whole number of bytes");
    }
    out.emplace_back(url->get<std::string>(), revision);
  }
  return out;
}
}  // namespace

Result<std::string> packageVersion(const text::Json& files) {
  auto pairs = pairsOf(files, false);
  if (!pairs.ok()) return pairs.error();
  std::vector<std::string> lines;
  // The NUL separator keeps each url apart from its revision. Sorting by UTF-16 code units and
  // removing duplicates means input order and repeated files do not change the version.
  for (const auto& [url, rev] : pairs.value()) lines.push_back(url + std::string(1, '\0') + rev);
  std::sort(lines.begin(), lines.end(), text::lessUtf16);
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) joined += '\n';
    joined += lines[i];
  }
  uint64_t h = cyrb53(joined, 0);
  static const char* hex = "0123456789abcdef";
  std::string out(14, '0');
  // Writes the low 56 bits as 14 hexadecimal digits from the right. Because the hash has only 53
  // bits, the first digit is always 0 or 1.
  for (int i = 13; i >= 0; --i, h >>= 4) out[static_cast<size_t>(i)] = hex[h & 15];
  return out;
}

// Checks only the shape: the version must be 14 hexadecimal digits, and every file must pass
// pairsOf with a size. The version is not recomputed from the files.
Result<bool> checkPackage(const text::Json& pkg) {
  if (!pkg.is_object()) return bad("the package list must be an object");
  auto v = pkg.find("version");
  if (v == pkg.end() || !v->is_string() || !isHex(v->get<std::string>(), 14))
    return bad("version must be 14 hexadecimal digits");
  auto f = pkg.find("files");
  if (f == pkg.end()) return bad("files must be a list");
  auto pairs = pairsOf(*f, true);
  if (!pairs.ok()) return pairs.error();
  return true;
}

// A new file counts toward the total unless the old list holds the same url with the same
// revision; a changed revision counts in full. The old list needs no sizes. Index i matches
// newFiles because pairsOf keeps order and rejects rather than skips files.
Result<double> downloadSize(const text::Json& newFiles, const text::Json& oldFiles) {
  auto fresh = pairsOf(newFiles, true);
  if (!fresh.ok()) return fresh.error();
  auto old = pairsOf(oldFiles, false);
  if (!old.ok()) return old.error();
  std::set<std::pair<std::string, std::string>> have(old.value().begin(), old.value().end());
  double total = 0;
  for (size_t i = 0; i < fresh.value().size(); ++i)
    if (!have.count(fresh.value()[i])) total += newFiles[i]["size"].get<double>();
  return total;
}

std::string sizeText(double bytes) {
  if (bytes < 1000) return text::numberToString(bytes) + " B";
  if (bytes < 1000000) return text::toFixed(bytes / 1000, 1) + " KB";
  return text::toFixed(bytes / 1000000, 1) + " MB";
}

}  // namespace vrd::app
