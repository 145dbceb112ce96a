// The lessons browser's and the mission-card pages' views: what a request opens, this week's lessons
// in a plain and a split week, and which cards a week or a print request names.
#include "programme/seasons_view.hpp"

#include <gtest/gtest.h>

#include "api/registry.hpp"
#include "programme/course.hpp"

namespace vrd::programme {
namespace {

// A whole season made from the shipped first lesson, so the fixture stays valid with the checks.
Json season(const std::string& pack) {
  Json shippedA;
  for (const Json& s : shippedSeasonContents())
    if (s["pack"] == "SEASON_A") shippedA = s;
  const Json first = shippedA["lessons"][0];
  const Json alert = shippedA["red_alerts"]["L01"];
  Json s = {{"pack", pack},
            {"lessons", Json::array()},
            {"red_alerts", Json::object()},
            {"mission_cards", Json::array()},
            {"mission_sheets", Json::array()}};
  for (const std::string& code : lessonCodes()) {
    Json l = first;
    l["lesson_id"] = code;
    l["theme"]["en"] = pack + " theme " + code;
    for (const char* band : {"B1", "B2"}) {
      const FocusEntry* f = lessonFocus(band, code);
      if (f && !f->sounds.empty())
        l["tracks"][band]["phonemes"] = f->sounds;
      else
        l["tracks"][band].erase("phonemes");
    }
    s["lessons"].push_back(l);
    Json a = alert;
    a["lesson_id"] = code;
    a["focus"] = Json::array({"FINAL_CONSONANT"});
    a["pairs"] = Json::parse(R"([{"left": "cat", "right": "catu", "focus": "FINAL_CONSONANT"}])");
    s["red_alerts"][code] = a;
    // L03 has no ADV card, to show a missing card.
    for (const char* t : {"INT", "ADV"})
      if (!(code == "L03" && std::string(t) == "ADV"))
        s["mission_cards"].push_back({{"number", lessonNumberOf(code)},
                                      {"title", std::string(t) + " card " + code},
                                      {"track", t},
                                      {"lesson_id", code}});
  }
  return s;
}

const SeasonLibrary& lib() {
  static const SeasonLibrary l = seasonLibrary(Json::array({season("SEASON_A"), season("SEASON_B")})).value();
  return l;
}

Json jumps(const std::string& band, int week, int lesson) {
  Json jump = {{"week", week}, {"season", 1}, {"lesson_no", lesson}};
  Json byBand = Json::object();
  byBand[band] = Json::array({jump});
  return Json{{"club_track_lesson_jumps", byBand}};
}

TEST(CurriculumView, ARequestOpensItsLevelSeasonAndLesson) {
  // Nothing asked: Fundamental 1, this week's season and lesson.
  Json v = curriculumView(lib(), Json(), 6, Json::object());
  EXPECT_EQ(v["level"], "B1");
  EXPECT_EQ(v["pack"]["id"], "SEASON_A");
  EXPECT_EQ(v["lesson_code"], "L06");
  EXPECT_EQ(v["code"], "SA-L06");
  EXPECT_EQ(v["previous"], "L05");
  EXPECT_EQ(v["next"], "L07");
  EXPECT_EQ(v["lesson"]["lesson_id"], "L06");
  EXPECT_EQ(v["stage"], "Stage 2: Digraphs & Igbo alerts (3 + 1)");
  EXPECT_EQ(v["levels"].size(), 6u);
  EXPECT_EQ(v["seasons"].size(), 2u);
  EXPECT_EQ(v["seasons"][1]["short"], "Season B");
  EXPECT_EQ(v["lessons"][3]["label"], "L04 · Merge · SEASON_A theme L04");
  EXPECT_EQ(v["lessons"][11]["label"], "L12 · Show day · SEASON_A theme L12");
  EXPECT_EQ(v["summary"], "New sounds l · f · b");

  // Mentors stay Mentors in the picker and read the Advanced lesson; the asked season is used.
  Json m = curriculumView(lib(), Json(), 6, {{"level", "MENTOR"}, {"lesson", "L12"}, {"pack", "SEASON_B"}});
  EXPECT_EQ(m["level"], "MENTOR");
  EXPECT_EQ(m["content_level"], "ADV");
  EXPECT_EQ(m["track"], "ADV");
  EXPECT_EQ(m["code"], "SB-L12");
  EXPECT_EQ(m["next"], nullptr);
  EXPECT_EQ(m["summary"], "Book Circle · with Advanced");
  EXPECT_EQ(m["lesson"]["theme"]["en"], "SEASON_B theme L12");
  EXPECT_EQ(m["mission_cards"].size(), 2u);

  // An unwritten season or a lesson that is not a code falls back to the week's, and says so.
  Json c = curriculumView(lib(), Json(), 6, {{"level", "WHOLE"}, {"lesson", "L13"}, {"pack", "SEASON_C"}});
  EXPECT_EQ(c["level"], "SHARED");
  EXPECT_EQ(c["track"], "WHOLE");
  EXPECT_EQ(c["asked_pack_unwritten"], true);
  EXPECT_EQ(c["pack"]["id"], "SEASON_A");
  EXPECT_EQ(c["lesson_code"], "L06");
  EXPECT_EQ(curriculumView(lib(), Json(), 6, {{"pack", "nonsense"}})["asked_pack_unwritten"], false);

  // Week 14 is in Season B; a week before the start has no lesson and opens L01.
  EXPECT_EQ(curriculumView(lib(), Json(), 14, Json::object())["code"], "SB-L02");
  Json before = curriculumView(lib(), Json{{"club_season_start_week", 3}}, 1, Json::object());
  EXPECT_EQ(before["lesson_code"], "L01");
  EXPECT_EQ(before["this_week"]["levels"][0]["lesson"], nullptr);
}

TEST(CurriculumView, ThisWeekPerLevelAndTheSplitLine) {
  Json plain = curriculumView(lib(), Json(), 6, Json::object())["this_week"];
  EXPECT_EQ(plain["split"], false);
  EXPECT_EQ(plain["groups_line"], nullptr);
  for (const Json& row : plain["levels"]) EXPECT_EQ(row["lesson"], "L06") << row;

  // Fundamental 1 went back to L02 in week 5: it is on L03 in week 6 while the rest teach L06.
  Json split = curriculumView(lib(), jumps("B1", 5, 2), 6, Json::object());
  const Json& week = split["this_week"];
  EXPECT_EQ(week["split"], true);
  EXPECT_EQ(week["groups_line"], "SA-L06 · SA-L03");
  EXPECT_EQ(week["levels"][0]["lesson"], "L03");
  EXPECT_EQ(week["levels"][0]["code"], "SA-L03");
  EXPECT_EQ(week["levels"][0]["theme"], "SEASON_A theme L03");
  EXPECT_EQ(week["levels"][5]["level"], "SHARED");
  EXPECT_EQ(week["levels"][5]["lesson"], "L06");
  EXPECT_EQ(split["lesson_code"], "L03");  // Fundamental 1 opens on its own lesson
}

TEST(CurriculumView, RedAlertTexts) {
  Json r = curriculumView(lib(), Json(), 1, Json::object())["red_alert"];
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(r["focus"][0], (Json{{"id", "FINAL_CONSONANT"}, {"label", "Last sound"}}));
  EXPECT_EQ(r["notes"][1], kFinalSoundNote);
  EXPECT_EQ(r["battle_lines"][0], "Say the last sound, add nothing: cat, catu.");
}

TEST(MissionCards, AWeekNamesItsCardsAndItsPrint) {
  Json w = weekMissionCards(lib(), Json(), 6);
  ASSERT_EQ(w["cards"].size(), 2u);
  EXPECT_EQ(w["cards"][0]["track"], "INT");
  EXPECT_EQ(w["cards"][0]["card"]["title"], "INT card L06");
  EXPECT_EQ(w["cards"][1]["label"], "Advanced");
  EXPECT_EQ(w["print"], Json::parse(R"([["pack","SEASON_A"],["lesson","L06"]])"));

  // A split between INT and ADV pairs each track with its own lesson; a missing card is left out of the print.
  Json split = weekMissionCards(lib(), jumps("ADV", 6, 3), 6);
  EXPECT_EQ(split["cards"][1]["lesson"], "L03");
  EXPECT_EQ(split["cards"][1]["card"], nullptr);
  EXPECT_EQ(split["print"], Json::parse(R"([["pack","SEASON_A"],["lesson","L06"],["track","INT"]])"));
  Json paired = weekMissionCards(lib(), jumps("ADV", 6, 2), 6);
  EXPECT_EQ(paired["print"],
            Json::parse(R"([["pack","SEASON_A"],["lesson","L06"],["track","INT"],["lesson","L02"],["track","ADV"]])"));

  EXPECT_EQ(weekMissionCards(lib(), Json{{"club_season_start_week", 3}}, 1)["print"], nullptr);
}

TEST(MissionCards, APrintRequestNamesItsCards) {
  auto titles = [](const Result<Json>& r) {
    Json t = Json::array();
    for (const Json& c : r.value()["cards"]) t.push_back(c["card"]["title"]);
    return t;
  };
  const Json l = Json::array({"L06", "L02"});
  EXPECT_EQ(titles(missionCardsFor(lib(), "SEASON_A", l, Json())),
            Json::parse(R"(["INT card L06","ADV card L06","INT card L02","ADV card L02"])"));
  EXPECT_EQ(titles(missionCardsFor(lib(), "SEASON_A", l, Json::array({"INT", "ADV"}))),
            Json::parse(R"(["INT card L06","ADV card L02"])"));
  EXPECT_EQ(titles(missionCardsFor(lib(), "SEASON_A", l, Json::array({"ADV"}))),
            Json::parse(R"(["ADV card L06","ADV card L02"])"));
  // A lesson named twice prints once.
  EXPECT_EQ(titles(missionCardsFor(lib(), "SEASON_B", Json::array({"L01", "L01"}), Json())).size(), 2u);

  auto missing = missionCardsFor(lib(), "SEASON_A", Json::array({"L03"}), Json());
  EXPECT_EQ(missing.value()["missing"], Json::array({"SA-L03 ADV"}));
  // Season C is not written: its lookups use Season A, and the answer says so.
  auto c = missionCardsFor(lib(), "SEASON_C", Json::array({"L01"}), Json());
  EXPECT_EQ(c.value()["written"], false);
  EXPECT_EQ(c.value()["pack"]["id"], "SEASON_A");
  EXPECT_EQ(c.value()["cards"][0]["code"], "SA-L01");

  struct Bad {
    Json pack, lessons, tracks;
    const char* message;
  };
  for (const Bad& b : std::vector<Bad>{
           {"SEASON_D", l, Json(), "Name a season: SEASON_A, SEASON_B or SEASON_C."},
           {"SEASON_A", Json::array(), Json(), "Name at least one lesson, L01 to L12."},
           {"SEASON_A", Json::array({"L1"}), Json(), "Not a lesson: L1 (L01 to L12)."},
           {"SEASON_A", l, Json::array({"B1"}), "Mission cards are for INT and ADV."},
       }) {
    auto r = missionCardsFor(lib(), b.pack, b.lessons, b.tracks);
    ASSERT_FALSE(r.ok()) << b.message;
    EXPECT_EQ(r.error().message, b.message);
  }
}

TEST(SeasonViewOps, AnswerFromTheShippedLibraryOrItsRefusal) {
  // Whatever is shipped, the ops either answer or fail with the library's own reason, never crash.
  const Json answer = api::callJson("programme.curriculumView", Json::parse("[null, 3, {}]"));
  if (shippedSeasonLibrary().ok()) {
    EXPECT_EQ(answer["ok"], true) << answer;
  } else {
    EXPECT_EQ(answer["ok"], false);
    EXPECT_EQ(answer["message"], shippedSeasonLibrary().error().message);
  }
}

}  // namespace
}  // namespace vrd::programme
