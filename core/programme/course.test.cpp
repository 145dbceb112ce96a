// Course rules: level vocabulary, lessons per week with club and band jumps, what each band knows.
#include "programme/course.hpp"

#include <gtest/gtest.h>

#include <set>

#include "api/registry.hpp"
#include "programme/sounds.hpp"
#include "text/unicode.hpp"

namespace vrd::programme {
namespace {

using Strings = std::vector<std::string>;

// Each group code is checked three ways at once: its band, its team and its display name. UGO_A
// spans both fundamental bands yet maps to B1, the mixed and unknown codes have no band, and an
// unknown or empty code still falls to team UGO while getting no name.
TEST(Levels, BandsGroupsAndTeams) {
  struct Case {
    const char* group;
    std::optional<std::string> band;
    const char* team;
    std::optional<std::pair<std::string, std::string>> name;
  } cases[] = {
      {"UGO_A", "B1", "UGO", {{"Fundamental", "F1/F2"}}},
      {"UGO_A1", "B1", "UGO", {{"Fundamental 1", "F1"}}},
      {"UGO_A2", "B2", "UGO", {{"Fundamental 2", "F2"}}},
      {"ODUM_B", "INT", "ODUM", {{"Intermediate", "INT"}}},
      {"ENYI_C", "ADV", "ENYI", {{"Advanced", "ADV"}}},
      {"MIXED_BC", std::nullopt, "ODUM", {{"Intermediate + Advanced", "INT + ADV"}}},
      {"OTHER", std::nullopt, "UGO", std::nullopt},
      {"", std::nullopt, "UGO", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bandOfGroup(c.group), c.band) << c.group;
    EXPECT_EQ(teamOfGroup(c.group), c.team) << c.group;
    EXPECT_EQ(groupName(c.group), c.name) << c.group;
  }
  // For B1 the lookup gives the narrower UGO_A1, not the two-band UGO_A. MENTOR is a tier but not
  // a band, so it has no group.
  EXPECT_EQ(groupOfBand("B1"), "UGO_A1");
  EXPECT_EQ(groupOfBand("ADV"), "ENYI_C");
  EXPECT_EQ(groupOfBand("MENTOR"), std::nullopt);
  EXPECT_EQ(nextBand("B1"), "B2");
  EXPECT_EQ(nextBand("INT"), "ADV");
  // The band chain runs B1, B2, INT, ADV and stops there, so ADV has no next band.
  EXPECT_EQ(nextBand("ADV"), std::nullopt);
  EXPECT_EQ(bandName("B2"), std::make_pair(std::string("Fundamental 2"), std::string("F2")));
  // A value that is not a band names itself in both halves of the pair rather than failing.
  EXPECT_EQ(bandName("MENTOR"), std::make_pair(std::string("MENTOR"), std::string("MENTOR")));
  // Called through the registry with a null argument, the call still succeeds and returns a null
  // value rather than an error.
  EXPECT_EQ(api::callJson("programme.groupName", {nullptr}), (Json{{"ok", true}, {"value", nullptr}}));
  EXPECT_STREQ(kBandLegend, "B1 = Fundamental 1, B2 = Fundamental 2.");
}

// UNASSESSED is grouped with L4, so an unassessed reader lands in ADV.
TEST(Levels, BandOfLevelAndResult) {
  const std::pair<const char*, const char*> levels[] = {{"L0", "B1"},  {"L1", "B1"},  {"L2", "B2"},
                                                        {"L3", "INT"}, {"L4", "ADV"}, {"UNASSESSED", "ADV"}};
  for (auto [level, band] : levels) EXPECT_EQ(bandOfLevel(level), band);

  // The override key is added only when a non-null group is given, so its absence is what the
  // first case exercises.
  auto result = [](const char* level, Json override) {
    Json r = {{"assigned_level", level}};
    if (!override.is_null()) r["teacher_override_group"] = override;
    return r;
  };
  EXPECT_EQ(bandOfResult(result("L3", nullptr)), "INT");
  // An override group wins over the level unless the level's band already lies inside it. L2 with
  // UGO_A keeps B2 because UGO_A covers B1 and B2, while L4 with UGO_A falls to B1. ENYI_C lifts
  // L0 to ADV, and MIXED_BC has no single band, so there is no result.
  EXPECT_EQ(bandOfResult(result("L2", "UGO_A")), "B2");
  EXPECT_EQ(bandOfResult(result("L4", "UGO_A")), "B1");
  EXPECT_EQ(bandOfResult(result("L0", "ENYI_C")), "ADV");
  EXPECT_EQ(bandOfResult(result("L1", "MIXED_BC")), std::nullopt);
}

// Lesson codes must be exactly an upper-case L and two digits from 01 to 12. L1, l01, L00 and L13
// all give 0 and are not lesson codes.
TEST(Lessons, CodesStagesAndThemes) {
  EXPECT_EQ(lessonNumberOf("L01"), 1);
  EXPECT_EQ(lessonNumberOf("L12"), 12);
  for (const char* bad : {"L13", "L00", "l01", "L1", ""}) {
    EXPECT_EQ(lessonNumberOf(bad), 0) << bad;
    EXPECT_FALSE(isLessonCode(bad));
  }
  // L04 and L08 are the review lessons tagged Merge. L12 is tagged Show day but is not a review.
  EXPECT_TRUE(isReviewLesson("L04"));
  EXPECT_TRUE(isReviewLesson("L08"));
  EXPECT_FALSE(isReviewLesson("L12"));
  EXPECT_EQ(lessonTag("L08"), "Merge");
  EXPECT_EQ(lessonTag("L12"), "Show day");
  EXPECT_EQ(lessonStage("L04"), "Stage 1: Foundation spiral (3 + 1)");
  EXPECT_EQ(lessonStage("L05"), "Stage 2: Digraphs & Igbo alerts (3 + 1)");
  EXPECT_EQ(lessonStage("L09"), "Stage 3: Fluency & Show day");

  // Every theme must already be in NFC form, so byte comparisons of stored titles hold.
  ASSERT_EQ(seasonAThemes().size(), 12u);
  for (const SeasonTheme& t : seasonAThemes()) {
    EXPECT_EQ(text::nfc(t.en), t.en) << t.lesson;
    EXPECT_EQ(text::nfc(t.ig), t.ig) << t.lesson;
  }
  // Stored precomposed: ọ is U+1ECD, not o + U+0323.
  EXPECT_EQ(seasonATheme("L01")->ig, "Nn\xe1\xbb\x8d\xe1\xbb\x8d!");
  EXPECT_EQ(seasonATheme("L03")->en, "Ada\xe2\x80\x99s Red Mat");
  EXPECT_EQ(seasonATheme("L12")->ig,
            "\xe1\xbb\xa4"
            "b\xe1\xbb\x8d"
            "ch\xe1\xbb\x8b Mmechi");
}

// With no config the season starts at week 1 and week k is lesson index k. Week 30 gives season
// (30−1)/12+1 = 3 and lesson (30−1)%12+1 = 6. Zero, negative, fractional, string and null weeks
// have no lesson.
TEST(Lessons, PositionsWithoutJumps) {
  const Json none;
  struct Case {
    Json week;
    std::optional<LessonPosition> pos;
  } cases[] = {
      {1, LessonPosition{1, "L01", 1}},
      {12, LessonPosition{1, "L12", 12}},
      {13, LessonPosition{2, "L01", 1}},
      {30, LessonPosition{3, "L06", 6}},
      {0, std::nullopt},
      {-4, std::nullopt},
      {2.5, std::nullopt},
      {"3", std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(lessonPositionForWeek(none, c.week, "WHOLE"), c.pos) << c.week;

  // A start week of 3 shifts everything, so week 3 is L01 and week 2, before the start, has
  // nothing.
  const Json late = {{"club_season_start_week", 3}};
  EXPECT_EQ(seasonStartWeek(late), 3);
  EXPECT_EQ(lessonPositionForWeek(late, 2, "B1"), std::nullopt);
  EXPECT_EQ(lessonPositionForWeek(late, 3, "B1"), (LessonPosition{1, "L01", 1}));
  // A start week that is not a positive whole number falls back to 1.
  for (const Json& bad : {Json(0), Json(2.5), Json("3"), Json(-1)})
    EXPECT_EQ(seasonStartWeek({{"club_season_start_week", bad}}), 1);
}

// Entries are dropped for a week of 0 or "8", a season of 1.5 or none, and a lesson_no of 13. The
// week 11.0 is kept because it is whole. Of the two week-10 entries the later one (lesson 3) wins,
// and the result is sorted by week.
TEST(Lessons, JumpsNormaliseWithLaterEntriesWinning) {
  const Json list = {
      {{"week", 10}, {"season", 1}, {"lesson_no", 5}},    {{"week", 4}, {"season", 2}, {"lesson_no", 1}},
      {{"week", 10}, {"season", 1}, {"lesson_no", 3}},    {{"week", 6}, {"season", 1}, {"lesson_no", 13}},
      {{"week", 0}, {"season", 1}, {"lesson_no", 2}},     {{"week", 7}, {"season", 1.5}, {"lesson_no", 2}},
      {{"week", "8"}, {"season", 1}, {"lesson_no", 2}},   {{"week", 9}, {"lesson_no", 2}},
      {{"week", 11.0}, {"season", 3}, {"lesson_no", 12}},
  };
  EXPECT_EQ(normaliseJumps(list), (std::vector<Jump>{{4, 2, 1}, {10, 1, 3}, {11, 3, 12}}));
  // A non-array input yields no jumps.
  EXPECT_TRUE(normaliseJumps(Json::object()).empty());
}

// A track's jumps are the club jumps merged with its own. For B1, its week-20 jump replaces the
// club's week-20 jump. INT's two week-5 entries reduce to the later one, lesson 11, and B2 has
// none, so it matches WHOLE.
TEST(Lessons, BandJumpsBeatClubJumpsOfTheSameWeek) {
  const Json config = {
      {"club_lesson_jumps",
       {{{"week", 10}, {"season", 1}, {"lesson_no", 3}}, {{"week", 20}, {"season", 2}, {"lesson_no", 1}}}},
      {"club_track_lesson_jumps",
       {{"B1", {{{"week", 12}, {"season", 1}, {"lesson_no", 1}}, {{"week", 20}, {"season", 1}, {"lesson_no", 9}}}},
        {"INT", {{{"week", 5}, {"season", 1}, {"lesson_no", 12}}, {{"week", 5}, {"season", 1}, {"lesson_no", 11}}}}}},
  };
  EXPECT_EQ(jumpsFor(config, "WHOLE"), (std::vector<Jump>{{10, 1, 3}, {20, 2, 1}}));
  EXPECT_EQ(jumpsFor(config, "B1"), (std::vector<Jump>{{10, 1, 3}, {12, 1, 1}, {20, 1, 9}}));
  EXPECT_EQ(jumpsFor(config, "INT"), (std::vector<Jump>{{5, 1, 11}, {10, 1, 3}, {20, 2, 1}}));
  EXPECT_EQ(jumpsFor(config, "B2"), jumpsFor(config, "WHOLE"));

  // After a jump, lessons count on weekly from the jumped-to lesson and roll into the next season
  // after L12. WHOLE jumps to L03 at week 10, reaches L12 at week 19, then jumps to season 2 L01
  // at week 20. INT reaches L12 at week 6, rolls to season 2 at week 7, then the club jump drags
  // it back to season 1 L03 at week 10.
  struct Case {
    const char* track;
    long long week;
    const char* lesson;
    long long season;
  } cases[] = {
      {"WHOLE", 9, "L09", 1},  {"WHOLE", 10, "L03", 1}, {"WHOLE", 11, "L04", 1}, {"WHOLE", 12, "L05", 1},
      {"WHOLE", 19, "L12", 1}, {"WHOLE", 20, "L01", 2}, {"B1", 11, "L04", 1},    {"B1", 12, "L01", 1},
      {"B1", 19, "L08", 1},    {"B1", 20, "L09", 1},    {"B2", 12, "L05", 1},    {"INT", 4, "L04", 1},
      {"INT", 5, "L11", 1},    {"INT", 6, "L12", 1},    {"INT", 7, "L01", 2},    {"INT", 10, "L03", 1},
  };
  for (const Case& c : cases) {
    auto p = lessonPositionForWeek(config, c.week, c.track);
    ASSERT_TRUE(p) << c.track << " " << c.week;
    EXPECT_EQ(p->lesson, c.lesson) << c.track << " " << c.week;
    EXPECT_EQ(p->season, c.season) << c.track << " " << c.week;
  }

  // Only a jump sitting exactly on that week in the track's merged list is returned.
  EXPECT_EQ(jumpAt(config, 12, "B1"), (Jump{12, 1, 1}));
  EXPECT_EQ(jumpAt(config, 12, "WHOLE"), std::nullopt);
  EXPECT_EQ(jumpAt(config, 13, "B1"), std::nullopt);
  // The jump editor's natural lesson: as if the week's own jump were not there.
  EXPECT_EQ(lessonWithoutJumpAt(config, 12, "B1"), (LessonPosition{1, "L05", 5}));
  // Week 10 with no earlier jump gives its natural lesson L10. In the B1 case the club jump at
  // week 10 (L03) carries on to L05 by week 12.
  EXPECT_EQ(lessonWithoutJumpAt(config, 10, "WHOLE"), (LessonPosition{1, "L10", 10}));
  // Week 11 has no jump of its own, so the result equals the ordinary position, L04.
  EXPECT_EQ(lessonWithoutJumpAt(config, 11, "WHOLE"), (LessonPosition{1, "L04", 4}));
}

// A jump before the season start still gives lessons. The week-2 jump yields L01, counting on
// reaches L05 at week 6, and week 1 precedes both the jump and the start, so it has nothing.
TEST(Lessons, JumpsBeforeTheSeasonStartGiveLessons) {
  const Json config = {{"club_season_start_week", 6},
                       {"club_lesson_jumps", {{{"week", 2}, {"season", 1}, {"lesson_no", 1}}}}};
  EXPECT_EQ(lessonPositionForWeek(config, 1, "WHOLE"), std::nullopt);
  EXPECT_EQ(lessonPositionForWeek(config, 2, "WHOLE"), (LessonPosition{1, "L01", 1}));
  EXPECT_EQ(lessonPositionForWeek(config, 6, "ADV"), (LessonPosition{1, "L05", 5}));
  // The index is zero-based: (season−1)×12 + (lessonNo−1) = 12 + 2 = 14, and positionOfIndex
  // inverts it.
  EXPECT_EQ(lessonIndex(2, 3), 14);
  EXPECT_EQ(positionOfIndex(14), (LessonPosition{2, "L03", 3}));
}

// The table must hold 48 entries, 4 bands × 12 lessons. Every listed sound must have a place in
// the sound order (soundOrder ≥ 0).
TEST(Lessons, FocusTableIsComplete) {
  ASSERT_EQ(focusTable().size(), 48u);
  for (const char* band : {"B1", "B2", "INT", "ADV"})
    for (const std::string& code : lessonCodes()) {
      const FocusEntry* f = lessonFocus(band, code);
      ASSERT_NE(f, nullptr) << band << code;
      EXPECT_EQ(text::nfc(f->focus), f->focus);
      for (const std::string& s : f->sounds) EXPECT_GE(soundOrder(s), 0) << band << code << " " << s;
    }
  EXPECT_EQ(lessonFocus("B1", "L01")->focus, "Group 1: s, a, t. Pure sounds, no added \xe2\x80\x9cuh\xe2\x80\x9d.");
  EXPECT_EQ(lessonFocus("B2", "L06")->sounds, (Strings{"sh", "th_voiced", "th_unvoiced"}));
  EXPECT_EQ(lessonFocus("ADV", "L09")->patterns, (Strings{"soft_c", "soft_g", "ph", "schwa"}));
  EXPECT_EQ(lessonFocus("MENTOR", "L01"), nullptr);

  const auto& steps = trickyWordSteps();
  EXPECT_EQ(steps[0].size(), 13u);
  EXPECT_EQ(steps[1].size(), 28u);
  EXPECT_EQ(steps[2].size(), 32u);
  // B1's L07 tricky words are the first 7 of the first step, in order.
  EXPECT_EQ(Strings(steps[0].begin(), steps[0].begin() + 7), lessonFocus("B1", "L07")->tricky);
}

// Known content accumulates everything taught through the given lesson on top of the band's base.
// B2 starts from B1's ground, and INT starts with all sounds, two_syllable and the first 13 tricky
// words.
TEST(Known, WhatEachBandKnowsAtL01L04L12) {
  const Strings g3 = soundsThroughGroup(3), g5 = soundsThroughGroup(5), all = soundsThroughGroup(7);
  const Strings& first13 = trickyWordSteps()[0];
  // Concatenation keeps order, and the comparisons below depend on that order.
  auto plus = [](Strings a, const Strings& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Strings intPatterns = {"st-", "sp-", "tr-", "gr-", "br-", "a_e", "i_e", "o_e",  "u_e",
                               "e_e", "ay",  "oy",  "ea",  "-nd", "-st", "cl-", "igh",  "ow",
                               "ir",  "ur",  "ew",  "aw",  "au",  "al",  "-y",  "y_ie", "long_vowel"};
  struct Case {
    const char* band;
    const char* lesson;
    Strings sounds, patterns, tricky;
  } cases[] = {
      {"B1", "L01", {"s", "a", "t"}, {}, {}},
      {"B1", "L04", {"s", "a", "t", "i", "p", "n", "c_k", "e", "h", "r", "m", "d"}, {}, {}},
      {"B1", "L12", plus(g3, {"ai", "j", "oa", "ee", "or"}), {}, {"I", "the", "he", "she", "me", "we", "be"}},
      {"B2", "L01", plus(g3, {"ai", "j", "oa"}), {}, {}},
      {"B2", "L04", g5, {}, {}},
      {"B2", "L12", all, {"two_syllable"}, first13},
      {"INT", "L01", all, {"two_syllable", "st-", "sp-"}, first13},
      {"INT",
       "L04",
       all,
       {"two_syllable", "st-", "sp-", "tr-", "gr-", "br-", "a_e", "i_e", "o_e", "u_e", "e_e"},
       plus(first13, {"you", "your", "come", "some", "said", "here", "there", "they", "go", "no"})},
      {"INT", "L12", all, plus({"two_syllable"}, intPatterns), plus(first13, trickyWordSteps()[1])},
      {"ADV", "L01", all, plus({"two_syllable"}, intPatterns), plus(first13, trickyWordSteps()[1])},
      {"ADV", "L04", all, plus({"two_syllable"}, intPatterns),
       plus(plus(first13, trickyWordSteps()[1]), {"any", "many", "more", "before", "other", "were"})},
  };
  for (const Case& c : cases) {
    auto k = knownContent(c.band, c.lesson);
    ASSERT_TRUE(k) << c.band << c.lesson;
    EXPECT_EQ(k->sounds, c.sounds) << c.band << c.lesson;
    EXPECT_EQ(k->patterns, c.patterns) << c.band << c.lesson;
    EXPECT_EQ(k->tricky, c.tricky) << c.band << c.lesson;
  }
  // Sounds through group 7 number 42.
  ASSERT_EQ(all.size(), 42u);

  // By the end of the advanced season every one of the 72 tricky words has been met once.
  auto adv = knownContent("ADV", "L12");
  EXPECT_EQ(adv->tricky.size(), 72u);
  // The union check compares sets, so it proves coverage of every step word independent of order.
  std::set<std::string> distinct(adv->tricky.begin(), adv->tricky.end());
  std::set<std::string> steps;
  for (const Strings& s : trickyWordSteps()) steps.insert(s.begin(), s.end());
  EXPECT_EQ(distinct, steps);
  EXPECT_EQ(adv->sounds, all);
  EXPECT_EQ(adv->patterns,
            plus(plus({"two_syllable"}, intPatterns), {"-ly", "soft_c", "soft_g", "ph", "schwa", "-ed", "-ing", "-er",
                                                       "-est", "multi_syllable", "air", "ear", "are"}));

  // A tier that is not a band, or a code outside L01–L12, has no known content.
  EXPECT_EQ(knownContent("MENTOR", "L01"), std::nullopt);
  EXPECT_EQ(knownContent("B1", "L13"), std::nullopt);
  // Through the API, empty pattern and tricky lists serialise as empty arrays, not null.
  EXPECT_EQ(api::callJson("programme.knownContent", {"B1", "L01"}),
            (Json{{"ok", true},
                  {"value", {{"sounds", {"s", "a", "t"}}, {"patterns", Json::array()}, {"tricky", Json::array()}}}}));
}

}  // namespace
}  // namespace vrd::programme
