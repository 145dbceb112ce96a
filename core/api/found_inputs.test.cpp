// Inputs the operation fuzzer found that once overflowed, read out of bounds or answered wrongly, each with the
// sound answer it now gets. Under the sanitizer build these also prove the path has no undefined behaviour.
#include <gtest/gtest.h>

#include <string>

#include "api/registry.hpp"

namespace {

struct Found {
  const char* op;
  const char* args;
  const char* answer;  // the whole answer, or its start when it ends in "…"
};

const Found kFound[] = {
    // Integers beyond what a page holds exactly are refused where they enter, not multiplied into weeks.
    {"programme.cycleEndWeek", "[null,-9223372036854775808]",
     R"({"ok":false,"code":"BAD_REQUEST","message":"programme.cycleEndWeek: cycle must be a whole number, not a number"})"},
    {"programme.cycleEndWeek", "[null,18446744073709551615]",
     R"({"ok":false,"code":"BAD_REQUEST","message":"programme.cycleEndWeek: cycle must be a whole number, not a number"})"},
    {"programme.cycleEndWeek", "[null,{\"cycle_no\":9223372036854775807}]",
     R"({"ok":false,"code":"BAD_REQUEST","message":"programme.cycleEndWeek: cycle must be a cycle number or a cycle"})"},
    {"programme.cycleEndWeek", "[null,9007199254740991]",
     R"({"ok":false,"code":"RangeError","message":"cycle is out of range: 9007199254740991"})"},
    {"programme.cycleLabel", "[null,-10001]",
     R"({"ok":false,"code":"RangeError","message":"cycle is out of range: -10001"})"},
    {"programme.cycleEndWeek", "[null,10000]", R"({"ok":true,"value":240000})"},
    // A start week beyond the safe range is no start week: the default (1) applies.
    {"programme.cycleEndWeek", "[{\"club_season_start_week\":9223372036854775807},1]", R"({"ok":true,"value":24})"},
    // (season - 1) * 12 overflowed in the lesson index.
    {"programme.lessonIndex", R"([{"season":-9223372036854775808,"lesson":"x","lesson_no":21}])",
     R"({"ok":false,"code":"BAD_REQUEST","message":"programme.lessonIndex: position must be a lesson position {season, lesson, lesson_no}"})"},
    // Calibration options with min above max (std::clamp's precondition), or a max no count can reach.
    {"store.iterationsFromProbe", R"([5e-324,{"max":-2147483648}])", R"({"ok":true,"value":100000})"},
    {"store.iterationsFromProbe", R"([100,{"min":500000,"max":200000}])", R"({"ok":true,"value":200000})"},
    {"store.iterationsFromProbe", R"([1e-300,{"max":1e300}])",
     R"({"ok":false,"code":"BAD_REQUEST","message":"store.iterationsFromProbe: options.max must be a number of iterations up to 2^53 - 1"})"},
    // A story read in a vanishingly small time gave a reading rate beyond any whole number.
    {"assess.storyScore", "[[],3,1e-308]",
     R"({"ok":false,"code":"RangeError","message":"cwpm: elapsed seconds are too short to give a rate, got 1e-308"})"},
    // A huge double was converted to an integer before its range was checked.
    {"programme.dateOfDay", "[1e300]",
     R"({"ok":false,"code":"BAD_REQUEST","message":"programme.dateOfDay: day must be a whole number, not a number"})"},
};

TEST(FoundInputs, AnswerSoundly) {
  for (const Found& f : kFound) {
    const std::string answer = vrd::api::call(f.op, f.args);
    std::string want = f.answer;
    const std::string ellipsis = "…";
    if (want.size() > ellipsis.size() && want.compare(want.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0) {
      want.resize(want.size() - ellipsis.size());
      EXPECT_EQ(answer.substr(0, want.size()), want) << f.op << " " << f.args;
    } else {
      EXPECT_EQ(answer, want) << f.op << " " << f.args;
    }
  }
}

}  // namespace
