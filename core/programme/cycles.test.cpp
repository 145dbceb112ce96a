// Cycles: 24-week cycles from the season start, the A → B → C relay and fallbacks to written packs.
#include "programme/cycles.hpp"

#include <gtest/gtest.h>

#include "api/registry.hpp"

namespace vrd::programme {
namespace {

using Packs = std::pair<std::string, std::string>;

// Checks four cycles from the default start: the packs each cycle gets, that they survive when all
// are written, and the skin at both ends of each part.
TEST(Cycles, RelayOfPacksOverFourCycles) {
  const Json none;
  // The packs cycle A,B,C,A,… in pairs, so cycle 4 repeats cycle 1.
  const Packs expected[] = {
      {"SEASON_A", "SEASON_B"}, {"SEASON_C", "SEASON_A"}, {"SEASON_B", "SEASON_C"}, {"SEASON_A", "SEASON_B"}};
  const Json allWritten = {"SEASON_A", "SEASON_B", "SEASON_C"};
  for (long long n = 1; n <= 4; ++n) {
    Cycle c = cycleNumber(none, n);
    // With a null config the season starts in week 1, so cycle n starts in week 1 + 24(n − 1).
    EXPECT_EQ(c.start_week, 1 + (n - 1) * 24);
    EXPECT_EQ(Packs(c.theme_pack, c.part2_pack), expected[n - 1]) << n;
    EXPECT_EQ(cyclePartsInUse(toJson(c), allWritten), expected[n - 1]) << n;
    // Sessions 1–12 show the first pack, 13–24 the second.
    EXPECT_EQ(clubSkinForWeek(none, c.start_week, allWritten), expected[n - 1].first);
    // Offset 11 is session 12, the last week of part 1. Offset 12 is session 13, the first of part
    // 2.
    EXPECT_EQ(clubSkinForWeek(none, c.start_week + 11, allWritten), expected[n - 1].first);
    EXPECT_EQ(clubSkinForWeek(none, c.start_week + 12, allWritten), expected[n - 1].second);
    EXPECT_EQ(clubSkinForWeek(none, c.start_week + 23, allWritten), expected[n - 1].second);
  }
}

// Maps weeks to cycle and session from the default start and from a later one, and checks the week
// arithmetic, session codes and cycle-list sizes.
TEST(Cycles, WeeksSessionsAndParts) {
  const Json none;
  struct Case {
    Json week;
    long long cycle, session;
  } cases[] = {{1, 1, 1}, {12, 1, 12}, {13, 1, 13}, {24, 1, 24}, {25, 2, 1}, {48, 2, 24}, {49, 3, 1}};
  for (const Case& c : cases) {
    auto p = cycleForWeek(none, c.week);
    ASSERT_TRUE(p) << c.week;
    EXPECT_EQ(p->cycle.cycle_no, c.cycle) << c.week;
    EXPECT_EQ(p->session, c.session) << c.week;
  }
  // Session 24 is part 2. Week 25 restarts at session 1, so it is part 1.
  EXPECT_EQ(cyclePartOf(cycleForWeek(none, 24)->session), 2);
  EXPECT_EQ(cyclePartOf(cycleForWeek(none, 25)->session), 1);
  // 0 and −5 fall before the start, 2.5 and "3" are not whole numbers, and null is absent. None of
  // them has a cycle.
  for (const Json& w : {Json(0), Json(-5), Json(2.5), Json("3"), Json()}) EXPECT_FALSE(cycleForWeek(none, w)) << w;

  // A later season start moves everything: weeks 1–2 have no cycle, cycle 2 starts in week 27.
  const Json late = {{"club_season_start_week", 3}};
  EXPECT_FALSE(cycleForWeek(late, 2));
  // Cycle 1 spans weeks 3 to 3 + 24 − 1 = 26.
  EXPECT_EQ(cycleWeeks(late, 3), std::make_pair(3LL, 26LL));
  EXPECT_EQ(cycleWeeks(late, 26), std::make_pair(3LL, 26LL));
  auto second = cycleForWeek(late, 27);
  ASSERT_TRUE(second);
  EXPECT_EQ(
      toJson(*second),
      (Json{{"cycle", {{"cycle_no", 2}, {"start_week", 27}, {"theme_pack", "SEASON_C"}, {"part2_pack", "SEASON_A"}}},
            {"session", 1}}));
  EXPECT_EQ(cycleEndWeek(late, 1), 26);
  EXPECT_EQ(cycleLabel(late, 2),
            "Weeks 27\xe2\x80\x93"
            "50");
  EXPECT_EQ(sessionNoForWeek(late, 3), 1);
  // 30 − 3 + 1 = 28, counted across the cycle boundary.
  EXPECT_EQ(sessionNoForWeek(late, 30), 28);
  EXPECT_EQ(sessionNoForWeek(late, 2), std::nullopt);
  EXPECT_EQ(sessionCode(1), "S01");
  EXPECT_EQ(sessionCode(24), "S24");
  // Week 1 is before a week-3 start, so the default skin is used whatever is written.
  EXPECT_EQ(clubSkinForWeek(late, 1, Json{"SEASON_A", "SEASON_B"}), "SEASON_A");

  EXPECT_EQ(cyclesOf(none, Json()).value().size(), 1u);
  EXPECT_EQ(cyclesOf(none, 0).value().size(), 1u);
  // floor((49 − 1)/24) + 1 = 3 cycles.
  EXPECT_EQ(cyclesOf(none, 49).value().size(), 3u);
  // floor((26.5 − 3)/24) + 1 = 1. A fractional week still counts here, unlike in cycleForWeek.
  EXPECT_EQ(cyclesOf(late, 26.5).value().size(), 1u);
  EXPECT_EQ(cyclesOf(late, 27).value().size(), 2u);
  // Goes through the API registry: the RangeError becomes {ok: false, code, message}, and
  // displayValue prints the week as a whole number.
  EXPECT_EQ(api::callJson("programme.cyclesOf", {nullptr, 1e12}),
            (Json{{"ok", false}, {"code", "RangeError"}, {"message", "week is too large: 1000000000000"}}));
}

// Checks that skins and part packs fall back to written packs in each way the rules allow.
TEST(Cycles, UnwrittenPacksFallBack) {
  const Json none;
  const Json onlyA = {"SEASON_A"};
  const Json aAndB = {"SEASON_A", "SEASON_B"};
  // With only A written, every week of four cycles (96 weeks) falls back to A.
  for (long long week = 1; week <= 96; ++week) EXPECT_EQ(clubSkinForWeek(none, week, onlyA), "SEASON_A") << week;
  // Cycle 2 is C then A: with C unwritten, both parts show A.
  EXPECT_EQ(cyclePartsInUse(toJson(cycleNumber(none, 2)), aAndB), Packs("SEASON_A", "SEASON_A"));
  // Week 25 is cycle 2 session 1, and week 37 is session 13. Both parts show A.
  EXPECT_EQ(clubSkinForWeek(none, 25, aAndB), "SEASON_A");
  EXPECT_EQ(clubSkinForWeek(none, 37, aAndB), "SEASON_A");
  // Cycle 3 is B then C: part 2 repeats B when C is not written.
  EXPECT_EQ(partPacksOf(toJson(cycleNumber(none, 3)), aAndB), Packs("SEASON_B", "SEASON_B"));
  // Week 61 is cycle 3 session 13, so the part-2 pack applies, and it repeats B.
  EXPECT_EQ(clubSkinForWeek(none, 61, aAndB), "SEASON_B");
  // A stored cycle without its second pack relays to the next one.
  EXPECT_EQ(partPacksOf({{"theme_pack", "SEASON_B"}}, Json{"SEASON_A", "SEASON_B", "SEASON_C"}),
            Packs("SEASON_B", "SEASON_C"));
  // C's next is A, which is written, so the relay keeps it.
  EXPECT_EQ(partPacksOf({{"theme_pack", "SEASON_C"}}, aAndB), Packs("SEASON_C", "SEASON_A"));
}

// Checks the stored-cycle validation that runs before any stored list is trusted.
TEST(Cycles, StoredCycleListsAreChecked) {
  const std::string message =
      "Cycles are numbered 1, 2, 3\xe2\x80\xa6 and each one starts in a later week (1\xe2\x80\x93"
      "200).";
  // Builds a minimal valid cycle: no part2_pack and no started_on.
  auto cycle = [](Json no, Json start) {
    return Json{{"cycle_no", no}, {"start_week", start}, {"theme_pack", "SEASON_A"}};
  };
  EXPECT_EQ(clubCyclesProblem(Json::array()), std::nullopt);
  EXPECT_EQ(clubCyclesProblem(Json()), std::nullopt);
  // Week 200 is the last start week allowed.
  EXPECT_EQ(clubCyclesProblem({cycle(1, 1), cycle(2, 25), cycle(3, 200)}), std::nullopt);
  // Each list breaks one rule: a number gap, starting at 2, repeated start, start 201, start 0,
  // fractional number, falling start, and not an array.
  const Json bad[] = {
      Json{cycle(1, 1), cycle(3, 25)},
      Json{cycle(2, 1)},
      Json{cycle(1, 5), cycle(2, 5)},
      Json{cycle(1, 201)},
      Json{cycle(1, 0)},
      Json{cycle(1.5, 1)},
      Json{cycle(1, 30), cycle(2, 10)},
      Json("cycles"),
  };
  for (const Json& list : bad) EXPECT_EQ(clubCyclesProblem(list), message) << list;

  Json c = cycle(1, 1);
  EXPECT_TRUE(isClubCycle(c));
  c["part2_pack"] = "SEASON_D";
  EXPECT_FALSE(isClubCycle(c));
  c["part2_pack"] = "SEASON_C";
  // A single-digit month and day fail the fixed-width date shape.
  c["started_on"] = "2025-1-6";
  EXPECT_FALSE(isClubCycle(c));
  c["started_on"] = "2025-01-06";
  EXPECT_TRUE(isClubCycle(c));
}

// Covers pack lookup, the name and abbreviation helpers, and week-range bounds.
TEST(Cycles, PacksAndRanges) {
  EXPECT_TRUE(isThemePackId("SEASON_C"));
  EXPECT_FALSE(isThemePackId("SEASON_D"));
  EXPECT_FALSE(isThemePackId(3));
  EXPECT_EQ(seasonShortName("SEASON_B"), "Season B");
  EXPECT_EQ(seasonAbbr("SEASON_C"), "SC");
  EXPECT_EQ(themePackOf("SEASON_A")->name, "Season A \xc2\xb7 Market & Home");
  EXPECT_EQ(themePackOf("SEASON_C")->next, "SEASON_A");

  EXPECT_TRUE(inWeekRange(5, Json()));
  // With no "to" the range is open-ended, and "from" is inclusive.
  EXPECT_TRUE(inWeekRange(5, {{"from", 5}}));
  EXPECT_TRUE(inWeekRange(5, {{"from", 1}, {"to", 5}}));
  EXPECT_TRUE(inWeekRange(5, {{"from", 1}, {"to", nullptr}}));
  // "to" is inclusive, so week 6 is past a range ending at 5.
  EXPECT_FALSE(inWeekRange(6, {{"from", 1}, {"to", 5}}));
  EXPECT_FALSE(inWeekRange(4, {{"from", 5}}));
}

}  // namespace
}  // namespace vrd::programme
