// Checks normalisation against Unicode's own conformance file, and the case mappings and accent
// fold the program leans on (Igbo letters, German sharp s, Turkish dotted I, Greek final sigma).
#include "text/unicode.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "text/utf.hpp"

namespace vrd::text {
namespace {

// Each word of the field is read as a hexadecimal code point and written out as UTF-8, so a blank
// field gives an empty string and "0065 0301" gives two code points. A word that is not hex makes
// std::stoul throw.
std::string fromHex(const std::string& field) {
  std::string out;
  std::istringstream in(field);
  std::string word;
  while (in >> word) appendUtf8(out, static_cast<char32_t>(std::stoul(word, nullptr, 16)));
  return out;
}

// Reads the whole conformance file through a bzip2 child process. Every failure, including a
// missing bzip2 or file, ends as empty text, which the test reports with the data directory.
std::string readNormalizationTest() {
  std::string path = std::string(VRD_UCD_DIR) + "/NormalizationTest.txt.bz2";
  // A single quote in the path would end the quoted shell argument early, so such a path is
  // refused.
  if (path.find('\'') != std::string::npos) return {};
  std::string command = "bzip2 -dc '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string text;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  pclose(pipe);
  return text;
}

// Each data line holds five columns c1 to c5, and the ten checks below apply the file's rules: c2
// equals the NFC of c1, c2 and c3; c4 equals the NFC of c4 and c5; c3 equals the NFD of c1, c2 and
// c3; c5 equals the NFD of c4 and c5.
TEST(UnicodeNormalization, PassesTheConformanceFile) {
  std::string text = readNormalizationTest();
  ASSERT_FALSE(text.empty()) << "cannot read NormalizationTest.txt.bz2 from " << VRD_UCD_DIR;

  std::istringstream lines(text);
  std::string line;
  std::string part;
  std::set<char32_t> partOne;
  int cases = 0, failures = 0;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '@') {
      part = line.substr(0, line.find(' '));
      continue;
    }
    std::vector<std::string> c;
    // Text after '#' is dropped, and only the first five ';' fields are kept, so the trailing
    // empty field is ignored.
    std::istringstream fields(line.substr(0, line.find('#')));
    std::string field;
    while (std::getline(fields, field, ';') && c.size() < 5) c.push_back(fromHex(field));
    ASSERT_EQ(c.size(), 5u) << line;
    // Part 1 lines list single code points; they are gathered so the full scan below skips them.
    if (part == "@Part1") partOne.insert(decodeUtf8(c[0])[0]);
    ++cases;
    bool ok = c[1] == nfc(c[0]) && c[1] == nfc(c[1]) && c[1] == nfc(c[2]) && c[3] == nfc(c[3]) && c[3] == nfc(c[4]) &&
              c[2] == nfd(c[0]) && c[2] == nfd(c[1]) && c[2] == nfd(c[2]) && c[4] == nfd(c[3]) && c[4] == nfd(c[4]);
    // All failures are counted, but only the first ten are printed.
    if (!ok && ++failures <= 10) ADD_FAILURE() << "fails: " << line;
  }
  EXPECT_EQ(failures, 0);
  // A lower bound on the case count keeps a truncated file from passing with few checks.
  EXPECT_GT(cases, 18000);

  // Every code point the file does not list in its first part is its own NFC and NFD.
  int unchanged = 0;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    // Surrogates are skipped because they are not scalar values and cannot stand alone in valid
    // UTF-8. The scan stops after ten code points that change.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || partOne.count(cp)) continue;
    std::string one;
    appendUtf8(one, cp);
    if (nfc(one) != one || nfd(one) != one) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(cp) << " should be unchanged";
      if (++unchanged >= 10) break;
    }
  }
}

struct CaseRow {
  const char* input;
  const char* lower;
  const char* upper;
  const char* folded;
};

// Each row gives the expected lower case, upper case and fold of its input. The fold only
// lower-cases and drops marks, so "ß" and "ﬁ" survive it unchanged. "İ" lowers to "i" plus U+0307,
// and the fold then drops that mark. The invalid byte in the last row comes out as U+FFFD in all
// three results.
TEST(UnicodeCase, MatchesAPageAndFoldsAccents) {
  const CaseRow rows[] = {
      {"Ọ", "ọ", "Ọ", "o"},
      {"ị", "ị", "Ị", "i"},
      {"Ụ", "ụ", "Ụ", "u"},
      {"ṅ", "ṅ", "Ṅ", "n"},
      {"Ńdị́", "ńdị́", "ŃDỊ́", "ndi"},
      {"á à", "á à", "Á À", "a a"},
      {"e\u0301", "e\u0301", "E\u0301", "e"},
      {"straße", "straße", "STRASSE", "straße"},
      {"İ", "i\u0307", "İ", "i"},
      {"ΟΔΟΣ", "οδο\u03C2", "ΟΔΟΣ", "οδο\u03C2"},
      // Sigma is final only after a cased letter and before none, case-ignorables aside.
      {"ΟΔΟΣ.", "οδο\u03C2.", "ΟΔΟΣ.", "οδο\u03C2."},
      {"ΟΣ'Α", "οσ'α", "ΟΣ'Α", "οσ'α"},
      {"Σ", "σ", "Σ", "σ"},
      {"ﬁ", "ﬁ", "FI", "ﬁ"},
      {"ŉ", "ŉ", "ʼN", "ŉ"},
      {"AΣ\u0345", "aς\u0345", "AΣΙ", "aς"},
      {"\u02B0Σ", "\u02B0σ", "\u02B0Σ", "\u02B0σ"},
      {"Hello, World", "hello, world", "HELLO, WORLD", "hello, world"},
      {"bad\xff", "bad\uFFFD", "BAD\uFFFD", "bad\uFFFD"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(toLower(r.input), r.lower) << r.input;
    EXPECT_EQ(toUpper(r.input), r.upper) << r.input;
    EXPECT_EQ(foldAccents(r.input), r.folded) << r.input;
  }
}

// Hangul syllables decompose and recompose arithmetically, as the round trip between U+D55C and
// its three jamo shows.
TEST(UnicodeNormalization, ComposesHangulAndReportsItsVersion) {
  EXPECT_EQ(nfc("e\u0301"), "é");
  EXPECT_EQ(nfd("é"), "e\u0301");
  EXPECT_EQ(nfd("\uD55C"), "\u1112\u1161\u11AB");
  EXPECT_EQ(nfc("\u1112\u1161\u11AB"), "\uD55C");
  // Marks out of canonical order are reordered, then the one that can compose does.
  EXPECT_EQ(nfc("a\u0323\u0302"), nfc("a\u0302\u0323"));
  EXPECT_EQ(nfc("a\u0302\u0323"), "\u1EAD");
  EXPECT_STREQ(unicodeVersion(), "15.0.0");
}

}  // namespace
}  // namespace vrd::text
