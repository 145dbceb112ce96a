// Unicode normalisation, case mapping and the accent fold, from tables generated at build time
// out of the Unicode Character Database.
#pragma once
#include <string>
#include <string_view>

namespace vrd::text {

std::string nfc(std::string_view s);
std::string nfd(std::string_view s);
// As a page's String#toLowerCase / toUpperCase (UnicodeData plus unconditional SpecialCasing).
std::string toLower(std::string_view s);
std::string toUpper(std::string_view s);
// The accent fold: NFD, drop combining marks (general category M*), lower-case.
std::string foldAccents(std::string_view s);
// General category L* (letters) and M* (combining marks) of one code point.
bool isLetterCodePoint(char32_t cp);
bool isMarkCodePoint(char32_t cp);
// The Unicode version the tables were generated from, e.g. "15.0.0".
const char* unicodeVersion();

}  // namespace vrd::text
