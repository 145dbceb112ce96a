// The shipped Seasons B and C: whatever lessons are shipped pass every check, carry their season's
// first and last themes, have little books readable at their band and lesson, and one mission card
// and sheet per lesson and track; a complete season is written in the shipped library.
#include <gtest/gtest.h>

#include <set>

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
    {"SEASON_B", "First Drops of Rain", "River Show and Share Day"},
    {"SEASON_C", "Harvest Drums Call!", "Harvest Show and Share Day"},
};

std::string pagesText(const Json& lines) {
  std::string text;
  for (const Json& p : lines) text += p.get<std::string>() + " ";
  return text;
}

// Problems of a text read by a band at a lesson, empty when it is readable there.
Json readability(const std::string& text, const char* band, const std::string& lesson, const char* kind) {
  auto r = checkDecodableAt(text, band, lesson, Json());
  if (!r.ok()) return Json::array({r.error().message});
  return decodabilityIssues(r.value(), kind).value();
}

TEST(SeasonContentBC, ShippedLessonsPassEveryCheck) {
  for (const SeasonCase& sc : kSeasons) {
    const Json* s = shipped(sc.pack);
    if (!s) continue;
    SCOPED_TRACE(sc.pack);
    EXPECT_EQ((*s)["lessons"].size() == 12, seasonProblems(*s).empty());
    // Only lessons still to be written may be missing; anything else is a fault in the content.
    for (const Json& e : seasonProblems(*s)) {
      const std::string m = e["message"];
      EXPECT_TRUE(m.rfind("missing lesson ", 0) == 0 || m.rfind("missing red alert for ", 0) == 0) << e;
    }
    std::set<std::string> themes;
    for (const Json& l : (*s)["lessons"]) {
      const std::string code = l["lesson_id"];
      SCOPED_TRACE(code);
      EXPECT_TRUE(themes.insert(l["theme"]["en"].get<std::string>()).second) << "theme used twice";
      if (code == "L01") EXPECT_EQ(l["theme"]["en"], sc.first);
      if (code == "L12") EXPECT_EQ(l["theme"]["en"], sc.last);
      EXPECT_FALSE(l["theme"]["ig"].get<std::string>().empty());
      const Json& alert = (*s)["red_alerts"][code];
      EXPECT_FALSE(alert["examples"].empty());
      EXPECT_FALSE(alert["pairs"].empty());
      // One of the split screens shows the week's red alert line, so the adults' notes are found from it.
      Json shown = Json::array();
      for (int i : {2, 3})
        if (const Json& left = l["screens"][i]["big_screen_ui"]["left"]; left.contains("red_alert"))
          shown.push_back(redAlertFocusOf(left["red_alert"].get<std::string>(), (*s)["red_alerts"]));
      EXPECT_EQ(shown, Json::array({alert["focus"][0]}));
    }
  }
}

TEST(SeasonContentBC, LittleBooksAndGroupSentencesAreReadableWhereTheyAreTaught) {
  for (const SeasonCase& sc : kSeasons) {
    const Json* s = shipped(sc.pack);
    if (!s) continue;
    for (const Json& l : (*s)["lessons"]) {
      const std::string code = l["lesson_id"];
      SCOPED_TRACE(std::string(sc.pack) + " " + code);
      for (const char* band : {"B1", "B2"})
        EXPECT_EQ(readability(pagesText(l["minibooks"][band]["pages"]), band, code, "MINIBOOK"), Json::array())
            << band;
      for (const Json& w : l["screens"][3]["big_screen_ui"]["left"]["widgets"])
        if (w["type"] == "SENTENCES")
          EXPECT_EQ(readability(pagesText(w["lines"]), "B2", code, "P4_SENTENCES"), Json::array());
    }
  }
}

TEST(SeasonContentBC, OneMissionCardAndSheetPerLessonAndTrack) {
  for (const SeasonCase& sc : kSeasons) {
    const Json* s = shipped(sc.pack);
    if (!s) continue;
    for (const Json& l : (*s)["lessons"]) {
      const std::string code = l["lesson_id"];
      SCOPED_TRACE(std::string(sc.pack) + " " + code);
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

TEST(SeasonContentBC, ACompleteSeasonIsWrittenInTheShippedLibrary) {
  const auto& lib = shippedSeasonLibrary();
  for (const SeasonCase& sc : kSeasons) {
    const Json* s = shipped(sc.pack);
    if (!s || (*s)["lessons"].size() != 12) continue;
    SCOPED_TRACE(sc.pack);
    EXPECT_EQ(seasonProblems(*s), Json::array());
    // The shipped library also needs a complete Season A; until then the season stands in A's place.
    if (lib.ok()) {
      EXPECT_TRUE(lib.value().isWritten(sc.pack));
      EXPECT_EQ(lib.value().lessonOf(sc.pack, "L12")["theme"]["en"], sc.last);
    } else {
      Json alone = *s;
      alone["pack"] = "SEASON_A";
      auto trial = seasonLibrary(Json::array({alone}));
      ASSERT_TRUE(trial.ok()) << trial.error().message;
      EXPECT_EQ(trial.value().lessonOf("SEASON_A", "L01")["theme"]["en"], sc.first);
    }
  }
}

}  // namespace
}  // namespace vrd::programme
