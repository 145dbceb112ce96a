// The run clock: pausing, skipping, shortening, fitting the rest, event-driven runs, and fitting minutes.
#include "screens/run.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

namespace vrd::screens {
namespace {

// An instant `min` minutes and `sec` seconds after 10:00 on a club day.
Json at(int min, int sec = 0) {
  int total = 10 * 3600 + min * 60 + sec;
  char buf[40];
  std::snprintf(buf, sizeof buf, "2026-03-07T%02d:%02d:%02d.000Z", total / 3600, total / 60 % 60, total % 60);
  return std::string(buf);
}

Json block(const char* id, const char* type, int minutes, bool locked = false) {
  Json b = {
      {"instance_id", id}, {"block_type", type}, {"enabled", true}, {"duration_min", minutes}, {"locked", locked}};
  if (std::string(type) == "station_split") b["content"] = {{"left_group", "B1"}};
  return b;
}

// Warm-up 5, reading buddies 25 (half bell at 12.5), picture book 30, class game 18.
Json pacing(bool lockTail = false) {
  return {{"preset_id", nullptr},
          {"staff_mode", "3_ADULTS"},
          {"blocks",
           {block("silent_signal-1", "silent_signal", 5), block("buddy_reading-1", "buddy_reading", 25),
            block("storytelling-1", "storytelling", 30, lockTail),
            block("learning_game-1", "learning_game", 18, lockTail)}}};
}

struct Lesson {
  Json run, timeline;
  explicit Lesson(bool lockTail = false) {
    run = startRun("CLUB_120", at(0), pacing(lockTail), nullptr);
    timeline = timelineOfRun(nullptr, run);
  }
  Lesson& act(const char* kind, const Json& when, const Json& arg = nullptr) {
    run = runAction(timeline, run, kind, when, "T1", arg);
    return *this;
  }
  Json state(const Json& now) const { return runState(timeline, run, now); }
};

TEST(RunClock, PauseKeepsTheTimeLeftAndElapsedStops) {
  Lesson r;
  Json before = r.state(at(10));
  EXPECT_EQ(before["current"]["index"], 1);
  EXPECT_EQ(before["remaining_sec"], 20 * 60);
  r.act("PAUSE", at(10));
  Json paused = r.state(at(15));
  EXPECT_EQ(paused["status"], "PAUSED");
  EXPECT_EQ(paused["remaining_sec"], 20 * 60);
  EXPECT_EQ(paused["elapsed_sec"], 600);
  // A second pause while paused is refused; resuming puts the clock back where it stood.
  EXPECT_EQ(runAction(r.timeline, r.run, "PAUSE", at(14), "T1", nullptr), r.run);
  r.act("RESUME", at(15));
  Json after = r.state(at(15, 30));
  EXPECT_EQ(after["status"], "RUNNING");
  EXPECT_EQ(after["remaining_sec"], 20 * 60 - 30);
  EXPECT_EQ(runAction(r.timeline, r.run, "RESUME", at(16), "T1", nullptr), r.run);
}

TEST(RunClock, SkipAtASegmentStartMarksItsEventsSkippedAMidSkipDoesNot) {
  auto bell = [](const Json& state, const char* id) {
    for (const Json& e : state["passed_events"])
      if (e.value("bell", Json()) == id) return e;
    return Json();
  };
  Lesson atStart;
  atStart.act("SKIP", at(5));  // the whole buddy block, from its very first second
  Json s = atStart.state(at(6));
  EXPECT_EQ(s["current"]["index"], 2);
  EXPECT_EQ(bell(s, "buddy_reading:START")["skipped"], true);
  EXPECT_EQ(bell(s, "buddy_reading:HALF")["skipped"], true);
  EXPECT_EQ(bell(s, "buddy_reading:HALF")["at_sec"], (5 + 12.5) * 60);
  EXPECT_EQ(bell(s, "storytelling:START")["skipped"], false);
  Lesson mid;
  mid.act("SKIP", at(7));
  Json m = mid.state(at(8));
  EXPECT_EQ(m["current"]["index"], 2);
  EXPECT_EQ(m["current"]["from_sec"], 30 * 60);
  EXPECT_EQ(bell(m, "buddy_reading:START")["skipped"], false);
  EXPECT_EQ(bell(m, "buddy_reading:HALF")["skipped"], true);
}

TEST(RunClock, ShortenExtendAndTheHalfBellBeyondANewEnd) {
  Lesson r;
  r.act("SHORTEN_5", at(10)).act("SHORTEN_5", at(10)).act("SHORTEN_5", at(10));
  Json s = r.state(at(11));
  EXPECT_EQ(s["current"]["index"], 1);
  EXPECT_EQ(s["current"]["extended_min"], -15);
  EXPECT_EQ(s["remaining_sec"], 4 * 60);
  // Three minutes left: the next shorten takes three, not five; the half bell at 12.5 is past the new end.
  r.act("SHORTEN_5", at(12));
  Json t = r.state(at(12));
  EXPECT_EQ(t["current"]["index"], 2);
  EXPECT_EQ(t["segments"][1]["extended_min"], -18);
  for (const Json& e : t["passed_events"]) EXPECT_NE(e.value("bell", Json()), "buddy_reading:HALF");
  if (t["next_event"].is_object()) EXPECT_NE(t["next_event"].value("bell", Json()), "buddy_reading:HALF");
  r.act("EXTEND_5", at(13)).act("EXTEND_1", at(13));
  EXPECT_EQ(r.state(at(13))["segments"][2]["extended_min"], 6);
  EXPECT_EQ(r.state(at(13))["total_sec"], (78 - 18 + 6) * 60);
}

TEST(RunClock, FitTheRestOfTheLesson) {
  Lesson r;
  r.act("FIT_TO", at(10), 40);  // end at 10 + 40 = 50: buddies end at 30, 20 for story and game
  Json s = r.state(at(10));
  // Shares of 20 by planned minutes: 12.5 → 13 and 7.5 → 8, one too many taken from the roomier story.
  EXPECT_EQ(s["segments"][2]["planned_min"], 12);
  EXPECT_EQ(s["segments"][3]["planned_min"], 8);
  EXPECT_EQ(r.run["events"].back()["minutes"], 40);
  // Only locked parts after the current one: FIT_TO 0 leaves them as planned.
  Lesson locked(true);
  locked.act("FIT_TO", at(10), 0);
  Json l = locked.state(at(10));
  EXPECT_EQ(l["segments"][2]["planned_min"], 30);
  EXPECT_EQ(l["segments"][3]["planned_min"], 18);
  // Back to the template's total after running five minutes over.
  Lesson over;
  over.act("EXTEND_5", at(2)).act("FIT_TO_END", at(3));
  Json o = over.state(at(3));
  EXPECT_EQ(o["total_sec"], 78 * 60);
}

TEST(RunClock, FinishedRunsRefuseAndReportNoCurrentPart) {
  Lesson r;
  Json done = r.state(at(200));
  EXPECT_EQ(done["status"], "FINISHED");
  EXPECT_TRUE(done["current"].is_null());
  EXPECT_EQ(done["elapsed_sec"], 78 * 60);
  EXPECT_EQ(runAction(r.timeline, r.run, "SKIP", at(200), "T1", nullptr), r.run);
  // Before the start nothing has run yet.
  Json early = runState(r.timeline, r.run, "2026-03-07T09:59:00.000Z");
  EXPECT_EQ(early["elapsed_sec"], 0);
  EXPECT_EQ(early["current"]["index"], 0);
}

TEST(RunClock, EventDrivenRunsMoveOnlyByGoto) {
  Json run = startRun("CLUB_120", at(0), nullptr, {{"event_driven", true}, {"by_seat", "T2"}});
  EXPECT_EQ(run["pacing"]["preset_id"], "club_standard_120");
  EXPECT_EQ(
      run["events"][0],
      Json({{"kind", "GOTO"}, {"at", at(0)}, {"by_seat", "T2"}, {"block", 0}, {"instance_id", "silent_signal-1"}}));
  Json tl = timelineOfRun(nullptr, run);
  ASSERT_EQ(tl["segments"].size(), 6u);
  EXPECT_EQ(runAction(tl, run, "PAUSE", at(1), "T1", nullptr), run);
  run = runAction(tl, run, "GOTO", at(1), "T1", {{"instance_id", "learning_game-1"}});
  Json s = runState(tl, run, at(50));
  EXPECT_EQ(s["current"]["index"], 5);
  EXPECT_EQ(s["remaining_sec"], 0);
  EXPECT_EQ(s["elapsed_sec"], 50 * 60);
  // An id not in the timeline, or the part already current, changes nothing; a step past the last finishes.
  EXPECT_EQ(runAction(tl, run, "GOTO", at(2), "T1", {{"instance_id", "nope"}}), run);
  EXPECT_EQ(runAction(tl, run, "GOTO", at(2), "T1", {{"block", 5}}), run);
  run = runAction(tl, run, "GOTO", at(2), "T1", {{"step", 1}});
  EXPECT_EQ(runState(tl, run, at(3))["status"], "FINISHED");
  // Clock-driven start at a later block: one skip per earlier segment.
  Json at3 = startRunAt("CLUB_120", at(0), nullptr, "storytelling-1", "T1", nullptr);
  EXPECT_EQ(at3["events"].size(), 3u);
  EXPECT_EQ(runState(tl, at3, at(0))["current"]["index"], 3);
}

TEST(RunClock, OddRunsFromOtherDevicesAreReadTolerantly) {
  Lesson r;
  Json odd = r.run;
  odd["events"] = {{{"kind", "SKIP"}, {"at", "yesterday"}},
                   5,
                   {{"kind", "DANCE"}, {"at", at(1)}},
                   {{"kind", "PAUSE"}, {"at", at(10)}, {"by_seat", nullptr}}};
  Json s = runState(r.timeline, odd, at(20));
  EXPECT_EQ(s["status"], "PAUSED");
  EXPECT_EQ(s["elapsed_sec"], 600);
  EXPECT_TRUE(timelineOfRun(nullptr, Json({{"template", "NOPE"}})).is_null());
}

TEST(FitDurations, SharesRoundingAndLimits) {
  auto items = [](std::initializer_list<std::array<int, 3>> l) {
    Json out = Json::array();
    for (auto& i : l) out.push_back({{"weight", i[0]}, {"min", i[1]}, {"max", i[2]}});
    return out;
  };
  EXPECT_EQ(fitDurations(items({{30, 10, 50}, {18, 8, 18}}), 10), Json({10, 8}));
  EXPECT_EQ(fitDurations(items({{30, 10, 50}, {18, 8, 18}}), 100), Json({50, 18}));
  EXPECT_EQ(fitDurations(items({{30, 10, 50}, {18, 8, 18}}), 40), Json({25, 15}));
  // Three equal shares of 10: 3.33 each rounds to 3; the missing minute goes to the first with most room.
  EXPECT_EQ(fitDurations(items({{5, 1, 9}, {5, 1, 9}, {5, 1, 9}}), 10), Json({4, 3, 3}));
  EXPECT_EQ(formatClock(0), "0:00");
  EXPECT_EQ(formatClock(605), "10:05");
}

}  // namespace
}  // namespace vrd::screens
