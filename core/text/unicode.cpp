// Normalisation (NFC, NFD), case mapping as a page's JavaScript does it, and the accent fold,
// over the tables tools/gen_unicode_tables.py generates from the Unicode Character Database.
#include "text/unicode.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/utf.hpp"

namespace vrd::text {

namespace ucd {
// Generated Unicode tables. Each array is flattened into fixed-width rows, and each size constant
// counts uint32 values, not rows.
extern const char kVersion[];
extern const uint32_t kCcc[];
extern const size_t kCccSize;
extern const uint32_t kMarks[];
extern const size_t kMarksSize;
extern const uint32_t kLetters[];
extern const size_t kLettersSize;
extern const uint32_t kCased[];
extern const size_t kCasedSize;
extern const uint32_t kCaseIgnorable[];
extern const size_t kCaseIgnorableSize;
extern const uint32_t kDecomp[];
extern const size_t kDecompSize;
extern const uint32_t kDecompPool[];
extern const size_t kDecompPoolSize;
extern const uint32_t kCompose[];
extern const size_t kComposeSize;
extern const uint32_t kLower[];
extern const size_t kLowerSize;
extern const uint32_t kUpper[];
extern const size_t kUpperSize;
extern const uint32_t kCasePool[];
extern const size_t kCasePoolSize;
}  // namespace ucd

namespace {

// Hangul syllables are computed rather than looked up: S = 0xAC00 + (L*21 + V)*28 + T, so kNCount
// is 588 and kSCount is 11172.
constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr char32_t kLCount = 19, kVCount = 21, kTCount = 28;
constexpr char32_t kNCount = kVCount * kTCount, kSCount = kLCount * kNCount;

// Index of the row (of `width` values) whose range [start, end] holds cp, or -1.
long findRange(const uint32_t* table, size_t size, size_t width, char32_t cp) {
  // The rows must be sorted by start and must not overlap. The search narrows on row[0] and row[1]
  // and returns the row index, not the value.
  size_t lo = 0, hi = size / width;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    const uint32_t* row = table + mid * width;
    if (cp < row[0]) {
      hi = mid;
    } else if (cp > row[1]) {
      lo = mid + 1;
    } else {
      return static_cast<long>(mid);
    }
  }
  return -1;
}

// Index of the (key, value) row whose key is cp, or -1.
long findKey(const uint32_t* table, size_t size, char32_t cp) {
  // The table holds flattened (key, value) pairs sorted by key. The index returned is a pair
  // index, so callers read table[i*2+1].
  size_t lo = 0, hi = size / 2;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    uint32_t key = table[mid * 2];
    if (cp < key) {
      hi = mid;
    } else if (cp > key) {
      lo = mid + 1;
    } else {
      return static_cast<long>(mid);
    }
  }
  return -1;
}

uint8_t combiningClass(char32_t cp) {
  // Code points below U+0300 are treated as class 0 without searching the table; isMark uses the
  // same early exit.
  if (cp < 0x300) return 0;
  long i = findRange(ucd::kCcc, ucd::kCccSize, 3, cp);
  return i < 0 ? 0 : static_cast<uint8_t>(ucd::kCcc[i * 3 + 2]);
}

bool isMark(char32_t cp) { return cp >= 0x300 && findRange(ucd::kMarks, ucd::kMarksSize, 2, cp) >= 0; }
bool isCased(char32_t cp) { return findRange(ucd::kCased, ucd::kCasedSize, 2, cp) >= 0; }
bool isCaseIgnorable(char32_t cp) { return findRange(ucd::kCaseIgnorable, ucd::kCaseIgnorableSize, 2, cp) >= 0; }

// Pure ASCII is already in NFC and NFD form, so both functions return a copy without decoding.
bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

struct Decomposed {
  std::vector<char32_t> cps;
  std::vector<uint8_t> ccc;

  // Appends one code point, keeping each run of non-starters in canonical order (a stable
  // insertion by combining class).
  void push(char32_t cp) {
    // Example: "a", U+0301 (class 230), then U+0323 (class 220). Because 230 > 220, U+0323 moves
    // in front of U+0301. A starter never moves, and it stops the backward scan because class 0 is
    // greater than no other class.
    uint8_t c = combiningClass(cp);
    size_t at = cps.size();
    if (c != 0) {
      while (at > 0 && ccc[at - 1] > c) --at;
    }
    cps.insert(cps.begin() + static_cast<std::ptrdiff_t>(at), cp);
    ccc.insert(ccc.begin() + static_cast<std::ptrdiff_t>(at), c);
  }
};

Decomposed decompose(std::string_view s) {
  Decomposed d;
  auto cps = decodeUtf8(s);
  d.cps.reserve(cps.size() + cps.size() / 2);
  d.ccc.reserve(cps.size() + cps.size() / 2);
  for (char32_t cp : cps) {
    // Example: U+AC01 gives si = 1, so it yields 0x1100, 0x1161 and 0x11A7 + 1 = 0x11A8. An LV
    // syllable (si % 28 == 0) yields no trailing consonant.
    if (cp >= kSBase && cp < kSBase + kSCount) {
      char32_t si = cp - kSBase;
      d.push(kLBase + si / kNCount);
      d.push(kVBase + (si % kNCount) / kTCount);
      if (si % kTCount != 0) d.push(kTBase + si % kTCount);
      continue;
    }
    // Below U+00C0 there is no table lookup; such a code point is pushed as it is.
    long i = cp < 0xC0 ? -1 : findKey(ucd::kDecomp, ucd::kDecompSize, cp);
    if (i < 0) {
      d.push(cp);
      continue;
    }
    // The low 8 bits of packed give the piece count and the upper bits give the offset into
    // kDecompPool. Every piece goes through push, so combining marks in a decomposition are
    // reordered too.
    uint32_t packed = ucd::kDecomp[i * 2 + 1];
    for (uint32_t k = 0; k < (packed & 0xFF); ++k) d.push(ucd::kDecompPool[(packed >> 8) + k]);
  }
  return d;
}

// The primary composite of a + b, or 0 when there is none.
char32_t composePair(char32_t a, char32_t b) {
  // An L+V pair composes into an LV syllable: 0x1100 + 0x1161 gives 0xAC00. An LV syllable plus T
  // gives LVT: 0xAC00 + 0x11A8 gives 0xAC01. The strict b > kTBase check keeps 0x11A7 from
  // combining.
  if (a >= kLBase && a < kLBase + kLCount && b >= kVBase && b < kVBase + kVCount) {
    return kSBase + ((a - kLBase) * kVCount + (b - kVBase)) * kTCount;
  }
  if (a >= kSBase && a < kSBase + kSCount && (a - kSBase) % kTCount == 0 && b > kTBase && b < kTBase + kTCount) {
    return a + (b - kTBase);
  }
  // kCompose rows are (first, second, composite), sorted by first and then by second, so the
  // comparison is lexicographic on the pair.
  size_t lo = 0, hi = ucd::kComposeSize / 3;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    const uint32_t* row = ucd::kCompose + mid * 3;
    if (a < row[0] || (a == row[0] && b < row[1])) {
      hi = mid;
    } else if (a > row[0] || b > row[1]) {
      lo = mid + 1;
    } else {
      return row[2];
    }
  }
  return 0;
}

void appendMapped(std::string& out, const uint32_t* table, size_t size, char32_t cp) {
  long i = findKey(table, size, cp);
  if (i < 0) {
    appendUtf8(out, cp);
    return;
  }
  uint32_t v = table[i * 2 + 1];
  // With the top bit clear, the value is the single mapped code point. With it set, bits 8 to 30
  // give an offset into kCasePool and the low 8 bits give a count, so one character can map to
  // several code points. Unmapped code points are copied as they are.
  if ((v & 0x80000000u) == 0) {
    appendUtf8(out, v);
    return;
  }
  uint32_t offset = (v & 0x7FFFFFFFu) >> 8;
  for (uint32_t k = 0; k < (v & 0xFF); ++k) appendUtf8(out, ucd::kCasePool[offset + k]);
}

// Final_Sigma as the engines implement it: a case-ignorable character is skipped even where it
// is also cased, and the sigma must follow a cased letter and not precede one.
bool isFinalSigma(const std::vector<char32_t>& cps, size_t at) {
  // Walks from `at` in direction `step`, skips case-ignorable characters, and reports whether the
  // first other character is cased. Reaching either end of the string counts as not cased.
  auto casedAcross = [&](size_t from, int step) {
    for (long i = static_cast<long>(from) + step; i >= 0 && i < static_cast<long>(cps.size()); i += step) {
      char32_t c = cps[static_cast<size_t>(i)];
      if (isCaseIgnorable(c)) continue;
      return isCased(c);
    }
    return false;
  };
  // Example: in "ΟΔΟΣ" the final Σ follows the cased Ο and nothing cased comes after it, so it
  // becomes ς. In "ΣΑ" nothing cased comes before it, so it becomes σ.
  return casedAcross(at, -1) && !casedAcross(at, 1);
}

std::string lowerCodePoints(const std::vector<char32_t>& cps) {
  std::string out;
  out.reserve(cps.size());
  for (size_t i = 0; i < cps.size(); ++i) {
    char32_t c = cps[i];
    // ASCII is lowered inline, without a table search.
    if (c < 0x80) {
      out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
    } else if (c == 0x03A3) {
      appendUtf8(out, isFinalSigma(cps, i) ? 0x03C2 : 0x03C3);
    } else {
      appendMapped(out, ucd::kLower, ucd::kLowerSize, c);
    }
  }
  return out;
}

}  // namespace

std::string nfd(std::string_view s) {
  if (isAscii(s)) return std::string(s);
  return encodeUtf8(decompose(s).cps);
}

std::string nfc(std::string_view s) {
  if (isAscii(s)) return std::string(s);
  Decomposed d = decompose(s);
  std::vector<char32_t> out;
  out.reserve(d.cps.size());
  // Index in `out` of the last starter, and the class of the last character kept after it;
  // a character is blocked from that starter when one of equal or higher class sits between.
  long starter = -1;
  int lastClass = -1;
  for (size_t i = 0; i < d.cps.size(); ++i) {
    char32_t c = d.cps[i];
    int cls = d.ccc[i];
    if (starter >= 0) {
      // A character combines with the last starter when nothing was kept between them (lastClass
      // -1, which also lets two starters such as Hangul L and V combine) or when the last kept
      // mark has a strictly lower class. An equal class blocks it, so a second class-230 mark
      // never reaches the starter.
      bool blocked = lastClass != -1 && (lastClass >= cls || lastClass == 0);
      if (!blocked) {
        char32_t composite = composePair(out[static_cast<size_t>(starter)], c);
        // On success the starter is replaced in place and c is dropped. lastClass stays as it was
        // because no new character was kept.
        if (composite != 0) {
          out[static_cast<size_t>(starter)] = composite;
          continue;
        }
      }
    }
    out.push_back(c);
    // A starter that fails to combine becomes the new starter and resets lastClass. A non-starter
    // that fails raises lastClass, which blocks later marks of equal or lower class.
    if (cls == 0) {
      starter = static_cast<long>(out.size()) - 1;
      lastClass = -1;
    } else {
      lastClass = cls;
    }
  }
  return encodeUtf8(out);
}

std::string toLower(std::string_view s) { return lowerCodePoints(decodeUtf8(s)); }

// There is no context rule here, unlike σ/ς in lowering. Each code point is mapped on its own, and
// the pool can expand one into several.
std::string toUpper(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : decodeUtf8(s)) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c));
    } else {
      appendMapped(out, ucd::kUpper, ucd::kUpperSize, c);
    }
  }
  return out;
}

std::string foldAccents(std::string_view s) {
  std::vector<char32_t> kept;
  // The text is decomposed first, so precomposed letters split into a base and combining marks,
  // and every mark is then dropped before lowering with the final-sigma rule.
  for (char32_t c : decompose(s).cps) {
    if (!isMark(c)) kept.push_back(c);
  }
  return lowerCodePoints(kept);
}

// The Unicode version of the generated tables, taken from the table data.
const char* unicodeVersion() { return ucd::kVersion; }

bool isLetterCodePoint(char32_t cp) { return findRange(ucd::kLetters, ucd::kLettersSize, 2, cp) >= 0; }
bool isMarkCodePoint(char32_t cp) { return isMark(cp); }

}  // namespace vrd::text
