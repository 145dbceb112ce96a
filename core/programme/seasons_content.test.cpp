// The shipped season content: Season A is complete, every shipped lesson passes every check, its little
// books and sentences are readable at their band and lesson, and each carries its red alert and mission cards.
#include <gtest/gtest.h>

#include <algorithm>

#include "programme/course.hpp"
#include "programme/decodable.hpp"
#include "programme/seasons.hpp"

namespace vrd::programme {
namespace {

const Json* shipped(const char* pack) {
  static const Json all = shippedSeasonContents();
  for (const Json& s : all)
    if (s["pack"] == pack) return &s;
  return nullptr;
}

TEST(SeasonContent, OnlyUnwrittenLessonsAreMissing) {
  const Json* a = shipped("SEASON_A");
  ASSERT_NE(a, nullptr);
  // Anything but a lesson or red alert still to be written is a fault in the shipped content.
  for (const Json& e : seasonProblems(*a)) {
    const std::string m = e["message"];
    EXPECT_TRUE(m.rfind("missing lesson ", 0) == 0 || m.rfind("missing red alert for ", 0) == 0) << e;
  }
  // Season A is complete: every lesson page falls back to it, so the shipped library must start.
  const auto& lib = shippedSeasonLibrary();
  ASSERT_TRUE(lib.ok()) << lib.error().message;
  const auto& written = lib.value().written;
  EXPECT_NE(std::find(written.begin(), written.end(), "SEASON_A"), written.end());
}

TEST(SeasonContent, SeasonAHasAllTwelveThemes) {
  const Json* a = shipped("SEASON_A");
  ASSERT_NE(a, nullptr);
  for (const std::string& code : lessonCodes()) {
    SCOPED_TRACE(code);
    auto theme = seasonATheme(code);
    ASSERT_TRUE(theme);
    int found = 0;
    for (const Json& l : (*a)["lessons"])
      if (l["lesson_id"] == code) {
        ++found;
        EXPECT_EQ(l["theme"], (Json{{"en", theme->en}, {"ig", theme->ig}}));
        EXPECT_EQ(l["tiered_qa"]["story_title"], theme->en);
      }
    EXPECT_EQ(found, 1);
  }
}

TEST(SeasonContent, SeasonALessonsCarryTheirThemesBooksAlertsAndCards) {
  const Json* a = shipped("SEASON_A");
  ASSERT_NE(a, nullptr);
  ASSERT_FALSE((*a)["lessons"].empty());
  for (const Json& l : (*a)["lessons"]) {
    const std::string code = l["lesson_id"];
    SCOPED_TRACE(code);
    auto theme = seasonATheme(code);
    ASSERT_TRUE(theme);
    EXPECT_EQ(l["theme"], (Json{{"en", theme->en}, {"ig", theme->ig}}));
    for (const char* band : {"B1", "B2"}) {
      std::string text;
      for (const Json& p : l["minibooks"][band]["pages"]) text += p.get<std::string>() + " ";
      auto r = checkDecodableAt(text, band, code, Json());
      ASSERT_TRUE(r.ok());
      EXPECT_EQ(decodabilityIssues(r.value(), "MINIBOOK").value(), Json::array()) << band;
    }
    // What the F1 and F2 groups read on their side of the split screens is held to the sentence bar.
    for (const Json& screen : l["screens"]) {
      const Json& left = screen["big_screen_ui"].value("left", Json());
      if (!left.is_object()) continue;
      for (const Json& w : left["widgets"]) {
        if (w["type"] != "SENTENCES") continue;
        std::string text;
        for (const Json& line : w["lines"]) text += line.get<std::string>() + " ";
        auto r = checkDecodableAt(text, left["track"].get<std::string>(), code, Json());
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(decodabilityIssues(r.value(), "P4_SENTENCES").value(), Json::array()) << screen["screen_id"];
      }
    }
    const Json& alert = (*a)["red_alerts"][code];
    EXPECT_FALSE(alert["examples"].empty());
    EXPECT_FALSE(alert["pairs"].empty());
    for (const char* list : {"mission_cards", "mission_sheets"})
      for (const char* track : {"INT", "ADV"}) {
        int found = 0;
        for (const Json& c : (*a)[list]) {
          if (c["lesson_id"] != code || c["track"] != track) continue;
          ++found;
          EXPECT_TRUE(c["number"].is_number_integer());
          EXPECT_FALSE(c.value("title", "").empty());
          EXPECT_GE(c["words"].size(), 6u);
          EXPECT_GE(c["sentences"].size(), 3u);
          EXPECT_FALSE(c["passage"].empty());
        }
        EXPECT_EQ(found, 1) << list << " " << track;
      }
  }
  const Json& l01 = (*a)["red_alerts"]["L01"];
  EXPECT_EQ(l01["screen"], "Pure sounds: s, not suh. Stop at the last sound: sat.");
  EXPECT_EQ(l01["focus"], Json({"FINAL_CONSONANT"}));
}

}  // namespace
}  // namespace vrd::programme
