// Two rounds compared: kept runs of the cohort's children, skipped passages counted as zeros.
#include <gtest/gtest.h>

#include "assess/waves.hpp"

using namespace vrd::assess;
using Json = vrd::text::Json;

namespace {
// A timed measure holding just a rate and the skip flag.
Json timed(double rate, bool skipped = false) { return {{"rate_per_min", rate}, {"skipped_by_rule", skipped}}; }
// A completed record for one child and round; done becomes completed_at, which decides which of
// two runs of the same round is kept.
Json run(const char* id, const char* student, const char* wave, int week, const char* level, double letter,
         double nonword, Json orf, Json comp, const char* profile, const char* done = "2026-01-01T10:00:00Z") {
  return {{"assessment_id", id},
          {"student_id", student},
          {"status", "COMPLETED"},
          {"week_number", week},
          {"completed_at", done},
          {"computed_result", {{"assigned_level", level}}},
          {"wave",
           {{"wave", wave},
            {"form_id", "WAVE_A"},
            {"letter", timed(letter)},
            {"nonword", timed(nonword)},
            {"orf", orf},
            {"comprehension", comp},
            {"rti_profile", profile}}}};
}
Json comp(int asked, int correct) { return {{"asked", asked}, {"correct", correct}}; }
}  // namespace

TEST(WaveSummary, TwoRoundsCompared) {
  Json students = {{{"student_id", "s1"}}, {{"student_id", "s2"}}, {{"student_id", "s3"}}};
  Json config = {{"wave_windows", defaultWaveWindows()}};
  // b2 and b2old are the same child's BASELINE; b2 finishes later, so b2old is listed as replaced.
  // s4 is not in students, and n2's week is expected to lie outside the cycle containing week 12.
  Json assessments = {
      run("b1", "s1", "BASELINE", 1, "L1", 20, 5, timed(0, true), comp(0, 0), "NONREADER"),
      run("b2", "s2", "BASELINE", 2, "L3", 40, 20, timed(50), comp(5, 4), "NEXT_LEVEL_READY", "2026-01-09T10:00:00Z"),
      // Replaced by the redo above: never counts.
      run("b2old", "s2", "BASELINE", 1, "L0", 0, 0, timed(0), comp(0, 0), "NONREADER", "2026-01-02T10:00:00Z"),
      run("b3", "s3", "BASELINE", 1, "L2", 30, 10, timed(25), comp(5, 2), "INSTRUCTIONAL"),
      run("b4", "s4", "BASELINE", 1, "L4", 90, 90, timed(90), comp(5, 5), "NEXT_LEVEL_READY"),  // not in the cohort
      run("m1", "s1", "MIDLINE", 12, "L2", 30, 10, timed(10), comp(2, 1), "BEGINNER"),
      run("m2", "s2", "MIDLINE", 12, "L3", 45, 25, timed(60), comp(5, 5), "NEXT_LEVEL_READY"),
      run("n2", "s2", "BASELINE", 25, "L4", 99, 99, timed(99), comp(5, 5), "NEXT_LEVEL_READY"),  // next cycle
  };
  Json s = waveSummary(students, assessments, nullptr, config, 12);
  const Json& base = s["waves"]["BASELINE"];
  EXPECT_EQ(base["tested"], 3);
  // Passage rates 0 (skipped), 50 and 25 give mean 25, one zero and one skipped.
  EXPECT_EQ(base["measures"]["orf"], Json({{"zero", 1}, {"skipped", 1}, {"mean_rate", 25}}));
  // Nonword rates 5, 20 and 10 give 35/3, rounded to 11.7.
  EXPECT_EQ(base["measures"]["nonword"]["mean_rate"], 11.7);
  EXPECT_EQ(base["levels"], Json({{"L0", 0}, {"L1", 1}, {"L2", 1}, {"L3", 1}, {"L4", 0}}));
  EXPECT_EQ(base["profiles"]["NONREADER"], 1);
  // With the defaults 45 and 0.8 only s2 passes (50 per minute, 4 of 5 = 0.8); s3 reads 25 and s1
  // reads 0.
  EXPECT_EQ(base["benchmark"]["text"], "1 of 3 (33%)");
  // At MIDLINE s1 reads 10 and fails, s2 reads 60 with 5 of 5 and passes.
  EXPECT_EQ(s["waves"]["MIDLINE"]["benchmark"]["text"], "1 of 2 (50%)");
  EXPECT_EQ(s["waves"]["ENDLINE"]["benchmark"]["text"], "—");

  const Json& bm = s["pairs"][0];
  EXPECT_EQ(bm["children"], 2);
  // s1 and s2 are in both rounds: passage means go from (0+50)/2 = 25 to (10+60)/2 = 35, a change
  // of +10.
  EXPECT_EQ(bm["means"]["orf"], Json({{"from", 25}, {"to", 35}, {"change", 10}, {"change_text", "+10"}}));
  // Letter means go from (20+40)/2 = 30 to (30+45)/2 = 37.5.
  EXPECT_EQ(bm["means"]["letter"]["change_text"], "+7.5");
  // s1 moves from L1 to L2 and s2 stays at L3, giving one up and one same.
  EXPECT_EQ(bm["levels"][1][2], 1);
  EXPECT_EQ(bm["levels"][3][3], 1);
  EXPECT_EQ(bm["up"], 1);
  EXPECT_EQ(bm["same"], 1);
  EXPECT_EQ(bm["down"], 0);
  // Nobody has both MIDLINE and ENDLINE, so both means are 0.
  EXPECT_EQ(s["pairs"][1]["means"]["orf"]["change_text"], "no change");

  // A stricter benchmark and a falling child.
  Json next = waveSummary(students,
                          {run("x", "s1", "BASELINE", 1, "L3", 50, 0, timed(30), comp(1, 1), "FLUENT"),
                           run("y", "s1", "MIDLINE", 12, "L2", 40, 0, timed(20), comp(1, 1), "FLUENT")},
                          {{"fluency_ref_cwpm", 25}, {"comp_ref_ratio", 1}}, config, 1);
  // With the benchmark lowered to 25 per minute but requiring every question right, s1 passes with
  // 30 and 1 of 1.
  EXPECT_EQ(next["waves"]["BASELINE"]["benchmark"]["text"], "1 of 1 (100%)");
  // L3 to L2 counts as down, and the passage rate falls from 30 to 20.
  EXPECT_EQ(next["pairs"][0]["down"], 1);
  EXPECT_EQ(next["pairs"][0]["means"]["orf"]["change_text"], "\u221210");
}
