// UTF-8 text seen through a page's eyes: UTF-16 code-unit order, code-point lengths and cuts.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vrd::text {

// Decodes UTF-8; invalid sequences become U+FFFD.
std::vector<char32_t> decodeUtf8(std::string_view s);
std::string encodeUtf8(const std::vector<char32_t>& cps);
void appendUtf8(std::string& out, char32_t cp);
// True when s is well-formed UTF-8 with no surrogate code points.
bool isValidUtf8(std::string_view s);

// -1, 0 or 1 as a page's `<` on the same strings would order them (UTF-16 code units).
int compareUtf16(std::string_view a, std::string_view b);
inline bool lessUtf16(std::string_view a, std::string_view b) { return compareUtf16(a, b) < 0; }

// Number of code points.
size_t codePointLength(std::string_view s);
// The first n code points.
std::string cutCodePoints(std::string_view s, size_t n);
// Length in UTF-16 code units (a page's .length).
size_t utf16Length(std::string_view s);

// Value of one hexadecimal digit, or -1.
inline int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Trims what a page's String#trim removes (ASCII and Unicode white space, line ends, BOM).
std::string trim(std::string_view s);

}  // namespace vrd::text
