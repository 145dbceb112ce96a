// The offline package: its version hash, the check of a downloaded package list, the size of an update and its text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::app {

// cyrb53 over the UTF-16 code units of the text, as the page-side hash computes it (a 53-bit number).
uint64_t cyrb53(std::string_view utf8, uint32_t seed = 0);
// The version of a package: files [{url, revision}] as distinct "<url>\0<revision or empty>" lines,
// sorted by code units, joined with line feeds, hashed with seed 0, as 14 hexadecimal digits.
Result<std::string> packageVersion(const text::Json& files);
// Checks the shape of a package list ({version, files:[{url, revision, size}]}); failure code BAD_PACKAGE.
Result<bool> checkPackage(const text::Json& pkg);
// Total size of the files of the new list whose (url, revision) pair the old list does not hold.
Result<double> downloadSize(const text::Json& newFiles, const text::Json& oldFiles);
// "999 B", "1.0 KB", "1.3 MB" (decimal units, one decimal).
std::string sizeText(double bytes);

}  // namespace vrd::app
