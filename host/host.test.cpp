// Checks the host's pure rules: download names and served media types.
#include <gtest/gtest.h>

#include <set>

#include "download_name.hpp"
#include "media_type.hpp"

using namespace vrd::host;

// Each case traces the rule that only the text after the last '/' or '\' is kept: "../../.bashrc"
// keeps ".bashrc", so a hidden name passes, while "a/b/" leaves an empty last part and "x/.."
// leaves "..", and both give nothing.
TEST(DownloadBaseName, KeepsOnlyTheLastComponentAndRefusesFolderNames) {
  struct Case {
    const char* suggested;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"activity-log.csv", "activity-log.csv"},
      {"../../.bashrc", ".bashrc"},
      {"/etc/passwd", "passwd"},
      {"dir\\sub\\backup.qvbak", "backup.qvbak"},
      {"a/b/", std::nullopt},
      {"", std::nullopt},
      {".", std::nullopt},
      {"..", std::nullopt},
      {"x/..", std::nullopt},
      {"Ọ̀kụ́ class.csv", "Ọ̀kụ́ class.csv"},
  };
  // The suggested name is streamed into the failure message so a failing row can be told apart.
  for (const auto& c : cases) EXPECT_EQ(downloadBaseName(c.suggested), c.expected) << c.suggested;
}

TEST(NumberedName, PutsTheNumberBeforeTheLastExtension) {
  EXPECT_EQ(numberedName("report.csv", 1), "report (1).csv");
  // Only the last dot splits the name, so "tar" stays in the stem. A dot at the start counts as no
  // extension. A trailing dot keeps an empty extension, so "ends." becomes "ends (1).".
  EXPECT_EQ(numberedName("club.tar.gz", 2), "club.tar (2).gz");
  EXPECT_EQ(numberedName("README", 3), "README (3)");
  EXPECT_EQ(numberedName(".profile", 1), ".profile (1)");
  EXPECT_EQ(numberedName("ends.", 1), "ends (1).");
}

TEST(FreeDownloadPath, SkipsTakenNamesInOrder) {
  std::set<std::string> taken{"/d/log.csv", "/d/log (1).csv"};
  auto isTaken = [&](const std::string& p) { return taken.count(p) > 0; };
  EXPECT_EQ(freeDownloadPath("/d", "fresh.csv", isTaken), "/d/fresh.csv");
  // The trailing slash is not doubled. With "log.csv" and "log (1).csv" taken, the loop tries n=0
  // and n=1 and then returns n=2.
  EXPECT_EQ(freeDownloadPath("/d/", "log.csv", isTaken), "/d/log (2).csv");
  // When every candidate is taken, the loop stops after its try limit instead of running on.
  EXPECT_EQ(freeDownloadPath("/d", "x", [](const std::string&) { return true; }), std::nullopt);
}

TEST(MediaTypeFor, CoversTheServedKinds) {
  EXPECT_EQ(mediaTypeFor("/index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(mediaTypeFor("/assets/index-abc.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(mediaTypeFor("/assets/vrdcore.WASM"), "application/wasm");
  EXPECT_EQ(mediaTypeFor("/audio/tts/pack-00.bin"), "application/octet-stream");
  EXPECT_EQ(mediaTypeFor("/audio/a.opus"), "audio/ogg");
  EXPECT_EQ(mediaTypeFor("/book-art/cat.webp"), "image/webp");
  EXPECT_EQ(mediaTypeFor("/fonts/x.woff2"), "font/woff2");
  EXPECT_EQ(mediaTypeFor("/_headers"), "application/octet-stream");
  EXPECT_EQ(mediaTypeFor("/a.dir/noext"), "application/octet-stream");
}
