// UTF-8 decoding and page-compatible ordering and lengths.
#include "text/utf.hpp"

namespace vrd::text {

namespace {
// Decodes one code point at s[i], advancing i; U+FFFD on a bad sequence.
char32_t next(std::string_view s, size_t& i) {
  // Bytes are read as unsigned so the masks and comparisons with 0x80 and above work on platforms
  // where char is signed.
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  // The lead byte sets len and the smallest code point that length may encode. An overlong form
  // decodes below min and is rejected: C0 80 decodes to 0, below 0x80, and gives U+FFFD.
  int len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
    min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
    min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    cp = c & 0x07;
    min = 0x10000;
  } else {
    // A stray continuation byte, or a lead byte from F8 to FF, consumes one byte.
    ++i;
    return 0xFFFD;
  }
  // A sequence cut off by the end of the input consumes only its lead byte, so the bytes after it
  // are decoded on their own.
  if (i + static_cast<size_t>(len) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    unsigned char cc = b(i + static_cast<size_t>(k));
    // At a bad continuation byte, i stops on that byte, so it starts the next decode rather than
    // being swallowed.
    if ((cc & 0xC0) != 0x80) {
      i += static_cast<size_t>(k);
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += static_cast<size_t>(len);
  // A decoded value above 0x10FFFF, or in the surrogate range, consumes its whole sequence and
  // still yields U+FFFD.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

bool isSpace(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}
}  // namespace

std::vector<char32_t> decodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  // The byte count is an upper bound on the code-point count.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) out.push_back(next(s, i));
  return out;
}

void appendUtf8(std::string& out, char32_t cp) {
  // The range chooses the byte count: U+00E9 is below 0x800, so it takes two bytes, C3 A9.
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string encodeUtf8(const std::vector<char32_t>& cps) {
  std::string out;
  out.reserve(cps.size());
  for (char32_t c : cps) appendUtf8(out, c);
  return out;
}

bool isValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t start = i;
    char32_t c = next(s, i);
    // next reports errors as U+FFFD, so a decoded U+FFFD counts as an error unless it came from a
    // complete three-byte sequence led by 0xEF. That is the only way the real character EF BF BD
    // decodes.
    if (c == 0xFFFD && !(i - start == 3 && static_cast<unsigned char>(s[start]) == 0xEF)) return false;
  }
  return true;
}

// Code points are compared one at a time, with each one mapped to its first UTF-16 unit. For
// example, U+10000 becomes unit 0xD800, which is below U+FFFF, so it sorts first even though its
// code point is larger.
int compareUtf16(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t x = next(a, i), y = next(b, j);
    if (x == y) continue;
    // Above U+FFFF a page sees a lead surrogate (D800–DBFF), which sorts below E000–FFFF.
    auto unit = [](char32_t c) -> char32_t { return c >= 0x10000 ? 0xD800 + ((c - 0x10000) >> 10) : c; };
    char32_t ux = unit(x), uy = unit(y);
    if (ux != uy) return ux < uy ? -1 : 1;
    return x < y ? -1 : 1;  // same lead surrogate: trail order equals code-point order
  }
  // When one string is a prefix of the other, the shorter one sorts first.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

size_t codePointLength(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    next(s, i);
    ++n;
  }
  return n;
}

// Cuts only at sequence boundaries, so no code point is split. An invalid byte counts as one code
// point. An n larger than the length returns the whole string.
std::string cutCodePoints(std::string_view s, size_t n) {
  size_t i = 0;
  for (size_t k = 0; k < n && i < s.size(); ++k) next(s, i);
  return std::string(s.substr(0, i));
}

size_t utf16Length(std::string_view s) {
  size_t n = 0;
  // Code points above U+FFFF count as a surrogate pair, so "a" followed by an emoji has length 3.
  for (size_t i = 0; i < s.size();) n += next(s, i) >= 0x10000 ? 2 : 1;
  return n;
}

// The result is re-encoded from decoded code points, so invalid bytes anywhere in s come back as
// U+FFFD.
std::string trim(std::string_view s) {
  auto cps = decodeUtf8(s);
  size_t b = 0, e = cps.size();
  while (b < e && isSpace(cps[b])) ++b;
  while (e > b && isSpace(cps[e - 1])) --e;
  return encodeUtf8(std::vector<char32_t>(cps.begin() + static_cast<long>(b), cps.begin() + static_cast<long>(e)));
}

}  // namespace vrd::text
