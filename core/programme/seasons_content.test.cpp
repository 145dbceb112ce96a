// The shipped seasons: all three are complete and written, every lesson passes every check, little books
// and group sentences are readable at their band and lesson, each lesson carries its red alert (shown on
// one split screen) and one mission card and sheet per track.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "programme/course.hpp"
#include "programme/decodable.hpp"
#include "programme/seasons.hpp"

namespace vrd::programme {
namespace {

const Json* shipped(const std::string& pack) {
  static const Json all = shippedSeasonContents();
  for (const Json& s : all)
    if (s["pack"] == pack) return &s;
  return nullptr;
}

struct SeasonCase {
  const char* pack;
  const char* first;  // theme of L01
  const char* last;   // theme of L12
};
const SeasonCase kSeasons[] = {
    {"SEASON_A", nullptr, nullptr},  // Season A's themes are the course's own, checked one by one below
    {"SEASON_B", "First Drops of Rain", "River Show and Share Day"},
    {"SEASON_C", "Harvest Drums Call!", "Harvest Show and Share Day"},
};

std::string pagesText(const Json& lines) {
  std::string text;
  for (const Json& p : lines) text += p.get<std::string>() + " ";
  return text;
}

// Problems of a text read by a band at a lesson, empty when it is readable there.
Json readability(const std::string& text, const std::string& band, const std::string& lesson, const char* kind) {
  auto r = checkDecodableAt(text, band, lesson, Json());
  if (!r.ok()) return Json::array({r.error().message});
  return decodabilityIssues(r.value(), kind).value();
}

TEST(SeasonContent, EverySeasonIsCompleteAndWritten) {
  const auto& lib = shippedSeasonLibrary();
  ASSERT_TRUE(lib.ok()) << lib.error().message;
  for (const SeasonCase& sc : kSeasons) {
    SCOPED_TRACE(sc.pack);
    const Json* s = shipped(sc.pack);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(seasonProblems(*s), Json::array());
    EXPECT_EQ((*s)["lessons"].size(), 12u);
    EXPECT_TRUE(lib.value().isWritten(sc.pack));
  }
}

TEST(SeasonContent, ThemesAreTheCoursesAndEachSeasonsOwn) {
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
  for (const SeasonCase& sc : kSeasons) {
    if (!sc.first) continue;
    SCOPED_TRACE(sc.pack);
    const Json* s = shipped(sc.pack);
    ASSERT_NE(s, nullptr);
    std::set<std::string> themes;
    for (const Json& l : (*s)["lessons"]) {
      EXPECT_TRUE(themes.insert(l["theme"]["en"].get<std::string>()).second) << "theme used twice";
      EXPECT_FALSE(l["theme"]["ig"].get<std::string>().empty());
      if (l["lesson_id"] == "L01") EXPECT_EQ(l["theme"]["en"], sc.first);
      if (l["lesson_id"] == "L12") EXPECT_EQ(l["theme"]["en"], sc.last);
    }
  }
  const Json& l01 = (*a)["red_alerts"]["L01"];
  EXPECT_EQ(l01["screen"], "Pure sounds: s, not suh. Stop at the last sound: sat.");
  EXPECT_EQ(l01["focus"], Json({"FINAL_CONSONANT"}));
}

TEST(SeasonContent, LessonsCarryReadableBooksAlertsAndCards) {
  for (const SeasonCase& sc : kSeasons) {
    const Json* s = shipped(sc.pack);
    ASSERT_NE(s, nullptr);
    for (const Json& l : (*s)["lessons"]) {
      const std::string code = l["lesson_id"];
      SCOPED_TRACE(std::string(sc.pack) + " " + code);
      for (const char* band : {"B1", "B2"})
        EXPECT_EQ(readability(pagesText(l["minibooks"][band]["pages"]), band, code, "MINIBOOK"), Json::array())
            << band;
      // What each group reads on its side of the split screens is held to the sentence bar, and one of
      // those screens shows the week's red alert line, so the adults' notes are found from it.
      Json shown = Json::array();
      for (const Json& screen : l["screens"]) {
        const Json& left = screen["big_screen_ui"].value("left", Json());
        if (!left.is_object()) continue;
        for (const Json& w : left["widgets"])
          if (w["type"] == "SENTENCES")
            EXPECT_EQ(readability(pagesText(w["lines"]), left["track"].get<std::string>(), code, "P4_SENTENCES"),
                      Json::array())
                << screen["screen_id"];
        if (left.contains("red_alert"))
          shown.push_back(redAlertFocusOf(left["red_alert"].get<std::string>(), (*s)["red_alerts"]));
      }
      const Json& alert = (*s)["red_alerts"][code];
      EXPECT_FALSE(alert["examples"].empty());
      EXPECT_FALSE(alert["pairs"].empty());
      EXPECT_EQ(shown, Json::array({alert["focus"][0]}));
      for (const char* list : {"mission_cards", "mission_sheets"})
        for (const char* track : {"INT", "ADV"}) {
          int found = 0;
          for (const Json& c : (*s)[list]) {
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
  }
}

}  // namespace
}  // namespace vrd::programme
