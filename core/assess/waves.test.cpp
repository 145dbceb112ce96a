// Big assessment rounds: windows, status and lists, late Baseline, forms, replaced runs, timed scores.
#include "assess/waves.hpp"

#include <gtest/gtest.h>

#include "roster/config.hpp"

using namespace vrd::assess;
using Json = vrd::text::Json;

namespace {
// The config the tests use for "on": a season start week and the default windows. With start 1
// these put Baseline in weeks 1–2, Midline in 12–13 and Endline in week 24, and a new cycle starts
// every 24 weeks (week 25 is Baseline again).
Json on(long long seasonStart = 1) {
  return {{"club_season_start_week", seasonStart}, {"wave_windows", defaultWaveWindows()}};
}
// A record of an active child; `extra` is merged over the defaults, so a case can set "active" to
// false.
Json child(const char* id, const char* code, Json extra = Json::object()) {
  Json s = {{"student_id", id}, {"learner_code", code}, {"active", true}};
  s.update(extra);
  return s;
}
// A completed, non-practice big assessment with the same time stamp in all three time fields.
// `extra` is merged last, so a case can override the status or any time stamp.
Json big(const char* id, const char* student, const char* wave, const char* form, int week,
         Json extra = Json::object()) {
  char at[40];
  // The minute is the week modulo 60, so a later week sorts later within the same hour (week 24
  // gives 09:24) and the field always stays two digits.
  snprintf(at, sizeof at, "2026-01-01T09:%02d:00.000Z", week % 60);
  Json a = {{"assessment_id", id},   {"student_id", student},
            {"status", "COMPLETED"}, {"is_irr_practice", false},
            {"week_number", week},   {"form_id", form},
            {"started_at", at},      {"entered_at", at},
            {"completed_at", at},    {"wave", {{"wave", wave}, {"form_id", form}}}};
  a.update(extra);
  return a;
}
}  // namespace

// Each window must have weeks 1–60 with its start no later than its end. Windows that share a week
// or go out of order fail with the order message instead.
TEST(Waves, WindowRules) {
  // Starts from the default windows and replaces only the named rounds, so each case breaks
  // exactly one rule.
  auto with = [](std::initializer_list<std::pair<const char*, std::pair<int, int>>> change) {
    Json w = defaultWaveWindows();
    for (auto& [k, v] : change) w[k] = {{"from_week", v.first}, {"to_week", v.second}};
    return w;
  };
  struct Case {
    Json windows;
    const char* message;  // null = sound
  } cases[] = {
      {defaultWaveWindows(), nullptr},
      {with({{"ENDLINE", {59, 60}}}), nullptr},
      {with({{"BASELINE", {0, 2}}}), kWaveWeeksMessage},
      {with({{"MIDLINE", {13, 12}}}), kWaveWeeksMessage},
      {with({{"ENDLINE", {24, 61}}}), kWaveWeeksMessage},
      {Json{{"BASELINE", {{"from_week", 1}, {"to_week", 2}}}}, kWaveWeeksMessage},
      {"weekly", kWaveWeeksMessage},
      {with({{"BASELINE", {1, 12}}}), kWaveOrderMessage},  // touches Midline's start
      {with({{"MIDLINE", {25, 26}}}), kWaveOrderMessage},  // after Endline
  };
  // `value_or("(none)")` makes a missing problem show up as a readable mismatch instead of an
  // exception.
  for (const Case& c : cases) {
    auto p = waveWindowsProblem(c.windows);
    if (!c.message)
      EXPECT_FALSE(p) << c.windows;
    else
      EXPECT_EQ(p.value_or("(none)"), c.message) << c.windows;
  }
  // The settings validator refuses a bad value with the fitting message; absent or null is off, not an error.
  EXPECT_EQ(vrd::roster::validateConfig({{"wave_windows", with({{"BASELINE", {1, 12}}})}}),
            Json({{"wave_windows", kWaveOrderMessage}}));
  EXPECT_EQ(vrd::roster::validateConfig({{"wave_windows", nullptr}}), Json::object());
  // An invalid stored value still means "on", with the default windows.
  Json broken = {{"wave_windows", "weekly"}};
  // A stored value that breaks the rules does not switch the rounds off: reading falls back to the
  // defaults.
  EXPECT_TRUE(wavesEnabled(broken));
  EXPECT_EQ(waveWindows(broken), defaultWaveWindows());
  EXPECT_FALSE(wavesEnabled({{"wave_windows", nullptr}}));
}

// Week 1 is cycle 1 by default. A later season start shifts every window by the same amount, and
// weeks before the season start have no round.
TEST(Waves, WindowsOverTwoCyclesAndALaterSeasonStart) {
  struct Case {
    long long start, week;
    const char* wave;
  } cases[] = {
      {1, 1, "BASELINE"},  {1, 2, "BASELINE"}, {1, 3, ""},         {1, 12, "MIDLINE"},
      {1, 13, "MIDLINE"},  {1, 14, ""},        {1, 24, "ENDLINE"}, {1, 25, "BASELINE"},
      {1, 26, "BASELINE"}, {1, 36, "MIDLINE"}, {1, 48, "ENDLINE"}, {3, 1, ""},
      {3, 2, ""},          {3, 3, "BASELINE"}, {3, 26, "ENDLINE"}, {3, 27, "BASELINE"},
  };
  // With start 3 the defaults move by 2: Baseline in 3–4, Endline in 26 (3 + 23) and cycle 2 from
  // 27. Weeks 1 and 2 come before the season, so they give "".
  for (const Case& c : cases) EXPECT_EQ(currentWave(on(c.start), c.week), c.wave) << c.start << "/" << c.week;
  EXPECT_EQ(currentWave({{"club_season_start_week", 1}}, 1), "");  // switched off

  // The span is taken from the week's own cycle: week 5 gives cycle 1's Endline (24), and week 30
  // gives cycle 2's Baseline (25–26).
  EXPECT_EQ(waveSpan(on(), "ENDLINE", 5), Json({{"from", 24}, {"to", 24}}));
  EXPECT_EQ(waveSpan(on(), "BASELINE", 30), Json({{"from", 25}, {"to", 26}}));
  EXPECT_EQ(waveSpan(on(3), "MIDLINE", 1), Json({{"from", 14}, {"to", 15}}));  // before the season: cycle 1
}

TEST(Waves, StatusListsAndLateBaseline) {
  // The span is Midline weeks 12–13 of cycle 1, and the cycle runs from week 1 to 24.
  const Json span = waveSpan(on(), "MIDLINE", 12), cycle = cycleSpan(on(), 12);
  // From these cases, a big assessment of any round done up to 3 weeks before the span marks the
  // round skipped, while 4 weeks before leaves it due. A run inside the span counts as done
  // whatever its round, and an abandoned run counts for nothing.
  Json assessments = {
      big("a1", "s1", "BASELINE", "WAVE_A", 9),   // 3 weeks before Midline: skipped
      big("a2", "s2", "BASELINE", "WAVE_A", 8),   // 4 weeks before: due
      big("a3", "s3", "MIDLINE", "WAVE_B", 14),   // Midline done late in the cycle
      big("a4", "s4", "BASELINE", "WAVE_A", 12),  // inside the span
      big("a5", "s5", "BASELINE", "WAVE_A", 9, {{"status", "ABANDONED"}}),
  };
  struct Case {
    const char* id;
    const char* status;
  } cases[] = {{"s1", "SKIPPED"}, {"s2", "DUE"}, {"s3", "DONE"}, {"s4", "DONE"}, {"s5", "DUE"}};
  // Each child is checked alone against the whole list; only that child's runs should decide its
  // status.
  for (const Case& c : cases)
    EXPECT_EQ(waveStatus("MIDLINE", span, child(c.id, "X"), assessments, cycle, on()), c.status) << c.id;
  // Last cycle's Midline does not count for this cycle's.
  EXPECT_EQ(waveStatus("MIDLINE", waveSpan(on(), "MIDLINE", 36), child("s3", "X"), assessments, cycleSpan(on(), 36)),
            "DUE");

  // The inactive s9 must not appear in any list, and s4 is left out of `students` on purpose. That
  // leaves one child per list: s3 done, s1 skipped, s2 due.
  Json students = {child("s2", "VBC-002"), child("s1", "VBC-001"), child("s3", "VBC-003"),
                   child("s9", "VBC-009", {{"active", false}})};
  Json lists = waveLists(on(), "MIDLINE", 12, students, assessments);
  EXPECT_EQ(lists["done"].size(), 1u);
  EXPECT_EQ(lists["skipped"][0]["student_id"], "s1");
  EXPECT_EQ(lists["due"].size(), 1u);

  // Joined late: after the Baseline span, outside any window, nothing big this cycle, Baseline not skipped.
  Json none = Json::array();
  // Week 5 comes after the Baseline window (1–2) and before Midline (12), and this child has no
  // runs.
  EXPECT_TRUE(lateBaselineDue(on(), 5, child("n", "N"), none));
  EXPECT_FALSE(lateBaselineDue(on(), 2, child("n", "N"), none));   // inside the Baseline window
  EXPECT_FALSE(lateBaselineDue(on(), 12, child("n", "N"), none));  // a window is open
  EXPECT_FALSE(lateBaselineDue(on(), 5, child("n", "N", {{"active", false}}), none));
  // No "wave_windows" key means the rounds are off, so nothing is ever due.
  EXPECT_FALSE(lateBaselineDue({{"club_season_start_week", 1}}, 5, child("n", "N"), none));
  // s1 has run a1 in week 9 of this cycle.
  EXPECT_FALSE(lateBaselineDue(on(), 10, child("s1", "X"), assessments));  // has one this cycle
  // Endline in week 24 then week 28 of cycle 2: Baseline 25–26 counts as skipped (1 week before).
  EXPECT_FALSE(lateBaselineDue(on(), 28, child("e", "E"), Json::array({big("e1", "e", "ENDLINE", "WAVE_C", 24)})));
  // Endline in week 20 is 5 weeks before the Baseline span (25–26), more than the 3-week skip
  // range, so Baseline is still owed in week 28.
  EXPECT_TRUE(lateBaselineDue(on(), 28, child("e", "E"), Json::array({big("e1", "e", "ENDLINE", "WAVE_C", 20)})));
}

TEST(Waves, FormSequencesAndNextFormPerCycle) {
  // s2's stored order B, A, C is not one of the three rotations (ABC, BCA, CAB), so it is ignored.
  // s3's stored order is kept.
  Json students = {
      child("s4", "VBC-004"),
      child("s3", "VBC-003", {{"wave_form_sequence", {"WAVE_B", "WAVE_C", "WAVE_A"}}}),
      child("s2", "VBC-002", {{"wave_form_sequence", {"WAVE_B", "WAVE_A", "WAVE_C"}}}),  // not a rotation
      child("s1", "VBC-001"),
      child("s5", "VBC-005", {{"active", false}}),
  };
  Json history = {big("h1", "s2", "BASELINE", "WAVE_C", 1), big("h2", "s2", "MIDLINE", "WAVE_A", 12)};
  Json seqs = formSequences(students, history);
  // s2's order is rebuilt from its history, starting at its first form used (C in week 1). s1 and
  // s4 get the default order, and the inactive s5 is left out.
  EXPECT_EQ(seqs, Json::parse(R"({"s1":["WAVE_A","WAVE_B","WAVE_C"],"s2":["WAVE_C","WAVE_A","WAVE_B"],
    "s3":["WAVE_B","WAVE_C","WAVE_A"],"s4":["WAVE_A","WAVE_B","WAVE_C"]})"));

  const Json seq = {"WAVE_A", "WAVE_B", "WAVE_C"};
  // A whole first cycle done: cycle 2 starts over on the first form.
  Json cycle1 = {big("c1", "k", "BASELINE", "WAVE_A", 1), big("c2", "k", "MIDLINE", "WAVE_B", 12),
                 big("c3", "k", "ENDLINE", "WAVE_C", 24)};
  // In week 20 all three forms have been used in cycle 1, so there is no next form.
  EXPECT_TRUE(nextWaveForm(seq, "k", cycle1, on(), 20).is_null());
  // Week 25 is cycle 2, so earlier cycles' runs no longer use up forms.
  EXPECT_EQ(nextWaveForm(seq, "k", cycle1, on(), 25), "WAVE_A");
  // A redone Baseline replaces the first run, so it does not use up a form.
  Json redo = {big("r1", "k", "BASELINE", "WAVE_A", 1), big("r2", "k", "BASELINE", "WAVE_B", 2)};
  // r2 is the kept run, and its form is WAVE_B, so WAVE_A has still not been used.
  EXPECT_EQ(nextWaveForm(seq, "k", redo, on(), 12), "WAVE_A");
  // Practice runs and other children's runs never count.
  Json other = {big("p1", "k", "BASELINE", "WAVE_A", 1, {{"is_irr_practice", true}}),
                big("o1", "z", "BASELINE", "WAVE_A", 1)};
  EXPECT_EQ(nextWaveForm(seq, "k", other, on(), 12), "WAVE_A");

  // Week 12 is in the Midline window. Child k is not in `students`, and the launch marks its
  // sequence to be stored.
  auto launch = waveLaunch(on(), 12, child("k", "VBC-010"), students, redo);
  ASSERT_TRUE(launch.ok());
  EXPECT_EQ(launch.value()["wave"], "MIDLINE");
  EXPECT_EQ(launch.value()["store_sequence"], true);
  // Week 5 is between windows, but a child with nothing this cycle is offered a late Baseline.
  auto fresh = waveLaunch(on(), 5, child("n", "VBC-011"), students, Json::array());
  ASSERT_TRUE(fresh.ok());
  EXPECT_EQ(fresh.value()["wave"], "BASELINE");                                   // no big assessment yet this cycle
  // Child k already has cycle-1 runs, so no late Baseline applies, and no window is open in week
  // 5.
  EXPECT_FALSE(waveLaunch(on(), 5, child("k", "VBC-010"), students, redo).ok());  // between windows
}

TEST(Waves, ReplacedRuns) {
  // b1 is kept over b2 because it completed later. m0–m2 have no completion time, so entered_at
  // decides them, and the tie between m1 and m2 goes to m2. The abandoned x1 does not count, so x2
  // stands alone.
  Json assessments = {
      big("b2", "s1", "BASELINE", "WAVE_A", 1, {{"completed_at", "2026-01-02T10:00:00Z"}}),
      big("b1", "s1", "BASELINE", "WAVE_B", 2, {{"completed_at", "2026-01-09T10:00:00Z"}}),
      big("b3", "s1", "BASELINE", "WAVE_A", 25),  // next cycle: its own group
      big("m1", "s0", "MIDLINE", "WAVE_A", 12, {{"completed_at", nullptr}, {"entered_at", "2026-03-01T09:00:00Z"}}),
      big("m2", "s0", "MIDLINE", "WAVE_A", 12, {{"completed_at", nullptr}, {"entered_at", "2026-03-01T09:00:00Z"}}),
      big("m0", "s0", "MIDLINE", "WAVE_A", 12, {{"completed_at", nullptr}, {"entered_at", "2026-02-01T09:00:00Z"}}),
      big("x1", "s0", "BASELINE", "WAVE_A", 1, {{"status", "ABANDONED"}}),
      big("x2", "s0", "BASELINE", "WAVE_A", 1),
  };
  // b3 and x2 have no rivals in their group, so they give no entry. Replaced ids come sorted, and
  // s0's entry comes before s1's.
  EXPECT_EQ(replacedWaves(assessments, on()), Json::parse(R"([
    {"student_id":"s0","wave":"MIDLINE","kept_id":"m2","replaced_ids":["m0","m1"]},
    {"student_id":"s1","wave":"BASELINE","kept_id":"b1","replaced_ids":["b2"]}])"));
}

TEST(Waves, TimedScoresAndProfiles) {
  struct Rate {
    double correct, s, expect;
  } rates[] = {{26, 45, 34.7}, {0, 30, 0}, {-3, 30, 0}, {10, 0, 600}, {50, 90, 50}, {55, 60, 55}};
  for (const Rate& r : rates) EXPECT_EQ(timedRate(r.correct, r.s), r.expect) << r.correct << "/" << r.s;

  // The indices come in 0-based and go out 1-based and sorted. Index 40 is past the last item (29)
  // and is dropped. That leaves 4 errors among 30 items, so 26 are correct and the rate is 34.7.
  auto r = timedResult({{"elapsed_sec", 45}, {"last_index", 29}, {"incorrect", {28, 3, 40, 0, 12}}});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value(), Json::parse(R"({"skipped_by_rule":false,"early_stop":false,"elapsed_sec":45,
    "last_item_index":30,"incorrect_indices":[1,4,13,29],"correct_count":26,"rate_per_min":34.7})"));
  // An early stop marks the whole first row (5 items) incorrect, so the rate is 0.
  auto early = timedResult({{"elapsed_sec", 20}, {"early_stop", true}, {"row_size", 5}});
  ASSERT_TRUE(early.ok());
  EXPECT_EQ(early.value()["incorrect_indices"], Json({1, 2, 3, 4, 5}));
  EXPECT_EQ(early.value()["rate_per_min"], 0);
  // A form skipped by rule needs no other field.
  auto skipped = timedResult({{"skipped_by_rule", true}});
  EXPECT_EQ(skipped.value()["skipped_by_rule"], true);
  // These cases are, in order: a missing last index and incorrect list, a negative time, a
  // non-numeric index, and an early stop with a zero row.
  for (Json bad :
       {Json{{"elapsed_sec", 45}}, Json{{"elapsed_sec", -1}, {"last_index", 3}, {"incorrect", Json::array()}},
        Json{{"elapsed_sec", 45}, {"last_index", 3}, {"incorrect", {"x"}}},
        Json{{"elapsed_sec", 4}, {"early_stop", true}, {"row_size", 0}}})
    EXPECT_FALSE(timedResult(bad).ok()) << bad;

  auto orf = [](double rate, int last) { return Json{{"rate_per_min", rate}, {"last_item_index", last}}; };
  auto comp = [](int asked, int correct) { return Json{{"asked", asked}, {"correct", correct}}; };
  // The cases show: a rate of 0 gives NONREADER; a rate at or under 20 gives BEGINNER; stopping
  // before the last word (40 of 55) gives INSTRUCTIONAL. When the passage is finished, 4/5 = 0.8
  // comprehension gives NEXT_LEVEL_READY, while 3/5, or no questions asked, gives FLUENT.
  const Json cut = {{"beginner_max_cwpm", 20}, {"next_level_min_comp_ratio", 0.8}};
  struct Profile {
    Json orf, comp;
    const char* expect;
  } profiles[] = {
      {orf(0, 0), comp(0, 0), "NONREADER"},          {orf(20, 55), comp(5, 5), "BEGINNER"},
      {orf(50, 55), comp(5, 4), "NEXT_LEVEL_READY"}, {orf(50, 55), comp(5, 3), "FLUENT"},
      {orf(50, 40), comp(5, 5), "INSTRUCTIONAL"},    {orf(50, 55), comp(0, 0), "FLUENT"},
  };
  for (const Profile& p : profiles) EXPECT_EQ(rtiProfile(p.orf, p.comp, 55, cut).value(), p.expect) << p.orf << p.comp;
}

TEST(Waves, SuggestedFirstLanguageFlags) {
  // Checks the wording of the first table entry, with its typographic quotes.
  EXPECT_EQ(l1FlagTable()[0]["when"],
            "Said \u201Ct\u201D or \u201Cd\u201D for th (\u201Ctree\u201D for three, \u201Cdis\u201D for this).");
  struct Case {
    Json counts;
    bool reminder;
    Json expect;
  } cases[] = {
      {{{"A-vw", 2}, {"A-th", 1}, {"E-cd", 3}}, false, {"L1-TH", "L1-VOW"}},  // table order, other tags ignored
      {{{"E-nm", 0}, {"E-ep", 1}}, true, {"L1-EP", "L1-LET"}},
      {{{"E-nm", 1}}, false, {"L1-LET"}},
      {Json::object(), false, Json::array()},
  };
  // In the second case, E-nm with a count of 0 does not count; L1-LET still comes from the
  // reminder. The third case shows that a counted E-nm alone also suggests L1-LET.
  for (const Case& c : cases) EXPECT_EQ(suggestedL1Flags(c.counts, c.reminder), c.expect) << c.counts;
}
