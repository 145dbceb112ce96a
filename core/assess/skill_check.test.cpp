// Skill checks: thresholds, the run and its refusals, the clock, profiles, plans and decisions,
// the built-in bank and one broken form per bank rule.
#include "assess/skill_check.hpp"

#include <gtest/gtest.h>

#include "assess/skill_plan.hpp"

using namespace vrd::assess;
using Json = vrd::text::Json;

namespace {
// Builds a response list in a fixed order: every true first, then every false, then a null for
// each unmarked item. So marks(45, 6, 3) has 54 entries and the last three are blank.
Json marks(int right, int wrong, int blank = 0) {
  Json r = Json::array();
  for (int i = 0; i < right; ++i) r.push_back(true);
  for (int i = 0; i < wrong; ++i) r.push_back(false);
  for (int i = 0; i < blank; ++i) r.push_back(nullptr);
  return r;
}
// Wraps responses as a scorer input. elapsed_sec is the time a rate score divides by, and early
// sets the early_stop field that the sounds row below turns into a gap.
Json input(Json responses, double sec, bool early = false) {
  return Json{{"responses", responses}, {"elapsed_sec", sec}, {"early_stop", early}};
}
// Real words then made-up words for the blend part.
Json blend(int realRight, int madeUpRight) {
  // The first five entries stand for real words and the next ten for made-up words, each list
  // marked right from its start. For example, blend(4, 7) is eleven right: real 0–3 and made-up
  // 0–6.
  Json r = Json::array();
  for (int i = 0; i < 5; ++i) r.push_back(i < realRight);
  for (int i = 0; i < 10; ++i) r.push_back(i < madeUpRight);
  return r;
}
// Every run test starts from this record, which has form A, week 3, device d1 and a fixed opening
// instant that t(0) repeats. The call to value() assumes these options are accepted.
Json newCheck(const std::string& track = "B1", const std::string& purpose = "ON_DEMAND") {
  return newSkillCheck(Json{{"id", "k1"},
                            {"cohort_id", "c1"},
                            {"student_id", "s1"},
                            {"week_number", 3},
                            {"assessed_on", "2026-03-05"},
                            {"assessor_teacher_id", "t1"},
                            {"device_id", "d1"},
                            {"form_id", "A"},
                            {"purpose", purpose},
                            {"track", track},
                            {"now", "2026-03-05T08:00:00.000Z"}})
      .value();
}
// Turns seconds after the opening instant into a timestamp in that same hour. For example, t(70)
// is one minute ten seconds on; every test passes values below 3600.
std::string t(int sec) {
  char buf[40];
  snprintf(buf, sizeof buf, "2026-03-05T08:%02d:%02d.000Z", sec / 60, sec % 60);
  return buf;
}
// Applies events in order, failing the test on the first refusal.
Json run(Json r, const std::vector<Json>& events) {
  // Each event sees the record the previous event produced. The null bank selects the built-in
  // forms, as the header gives for skillFormOf.
  for (const Json& e : events) {
    auto next = applyCheckEvent(nullptr, r, e);
    // The failure message shows the refused event and the reason, so a setup step that went wrong
    // points at itself.
    EXPECT_TRUE(next.ok()) << e.dump() << " → " << (next.ok() ? "" : next.error().message);
    // Stopping at the first refusal keeps later events from landing on a record that skipped a
    // step.
    if (!next.ok()) return r;
    r = next.value();
  }
  return r;
}
// Returns the word "accepted" in place of a message, so one string comparison checks either
// outcome, as the misread checks after completion do.
std::string refusal(const Json& r, const Json& e) {
  auto next = applyCheckEvent(nullptr, r, e);
  return next.ok() ? "accepted" : next.error().message;
}
// Copies each extra field onto an event of the given type. A key named type inside extra would
// overwrite it.
Json ev(const char* type, Json extra = Json::object()) {
  Json e{{"type", type}};
  for (auto& [k, v] : extra.items()) e[k] = v;
  return e;
}
}  // namespace

TEST(SkillScore, ThresholdsAtTheirEdges) {
  struct Case {
    const char* part;
    const char* purpose;
    Json in;
    const char* status;
    double score;
  } cases[] = {
      {"subtest1_letters", "ON_DEMAND", input(marks(20, 0), 40), "MASTERED", 30.0},
      {"subtest1_letters", "ON_DEMAND", input(marks(10, 0), 40.2), "GAP", 14.9},
      {"subtest1_letters", "ON_DEMAND", input(marks(10, 0), 40), "DEVELOPING", 15.0},
      {"subtest1_letters", "ON_DEMAND", input(marks(0, 5), 0), "GAP", 0},
      {"subtest1_letters", "ON_DEMAND", input(marks(1, 0), 0), "MASTERED", 60},  // 0 s counts as 1 s
      {"subtest2_sounds", "ON_DEMAND", input(marks(25, 0), 60), "MASTERED", 25},
      {"subtest2_sounds", "ON_DEMAND", input(marks(12, 0), 60), "DEVELOPING", 12},
      {"subtest2_sounds", "ON_DEMAND", input(marks(30, 0), 60, true), "GAP", 30},
      // Blend: 7 of 10 made-up words at 14 a minute is 70 %; 9 of 10 at 12 a minute is mastered.
      {"subtest3_blend", "ON_DEMAND", input(blend(4, 7), 47.1), "DEVELOPING", 14.0},
      {"subtest3_blend", "ON_DEMAND", input(blend(3, 9), 60), "MASTERED", 12},
      {"subtest3_blend", "ON_DEMAND", input(blend(5, 9), 100), "DEVELOPING", 8.4},
      {"subtest3_blend", "ON_DEMAND", input(blend(5, 6), 30), "GAP", 22},
      {"subtest3_blend", "MOVE_UP_CHECK", input(marks(7, 3), 30), "DEVELOPING", 70},
      {"subtest3_blend", "MOVE_UP_CHECK", input(marks(9, 1), 30), "MASTERED", 90},
      {"subtest3_blend", "MOVE_UP_CHECK", input(marks(6, 4), 30), "GAP", 60},
      {"4A", "ON_DEMAND", input(marks(8, 2), 0), "MASTERED", 8},
      {"4A", "ON_DEMAND", input(marks(5, 5), 0), "DEVELOPING", 5},
      {"4A", "ON_DEMAND", input(marks(4, 6), 0), "GAP", 4},
      // 45 wcpm at 88 % is developing; 19 wcpm is a gap whatever the accuracy.
      {"4B", "ON_DEMAND", input(marks(45, 6, 3), 60), "DEVELOPING", 45},
      {"4B", "ON_DEMAND", input(marks(19, 0), 60), "GAP", 19},
      {"4B", "ON_DEMAND", input(marks(40, 4), 60), "MASTERED", 40},
      {"4B", "ON_DEMAND", input(marks(40, 14), 60), "GAP", 40},
      {"subtest5_understand", "ON_DEMAND", input(marks(4, 1), 0), "MASTERED", 4},
      {"subtest5_understand", "ON_DEMAND", input(marks(3, 2), 0), "DEVELOPING", 3},
      {"subtest6_grammar", "ON_DEMAND", input(marks(9, 2), 0), "MASTERED", 9},
      {"subtest6_grammar", "ON_DEMAND", input(marks(5, 6), 0), "GAP", 5},
  };
  // For blend on demand, the rate counts all fifteen words: blend(5, 9) over 100 s is 14·60/100 =
  // 8.4, developing despite 90 % made-up. blend(5, 6) over 30 s is 22 a minute but a gap at 60 %.
  // 4B accuracy counts only marked items: 40 right and 4 wrong is about 91 % and mastered, while
  // 40 and 14 is about 74 % and a gap.
  for (const auto& c : cases) {
    Json r = scorePart(c.part, c.purpose, c.in);
    EXPECT_EQ(r["status"], c.status) << c.part << " " << c.in.dump();
    EXPECT_DOUBLE_EQ(r["score"].get<double>(), c.score) << c.part << " " << c.in.dump();
  }
  // Over 30 s the same marks still give 7 of 10 made-up words, 70 %, and the real-word count apart
  // from the score.
  Json b = scorePart("subtest3_blend", "ON_DEMAND", input(blend(4, 7), 30));
  EXPECT_EQ(b["nonword_pct"], 70);
  EXPECT_EQ(b["real_correct"], 4);
  // A move-up blend is the made-up-only variant, so no real-word count is stored.
  Json m = scorePart("subtest3_blend", "MOVE_UP_CHECK", input(marks(7, 3), 30));
  EXPECT_EQ(m["variant"], "NONWORDS_30S");
  EXPECT_FALSE(m.contains("real_correct"));
  // 45 right of 51 marked is 88.2 %, reported as 88. The three blanks do not lower it.
  Json p = scorePart("4B", "ON_DEMAND", input(marks(45, 6, 3), 60));
  EXPECT_EQ(p["accuracy_pct"], 88);
  // Five answers are split into literal and inferential counts, with two literal and one
  // inferential right here.
  Json u = scorePart("subtest5_understand", "ON_DEMAND", input(Json::array({true, false, true, true, false}), 0));
  EXPECT_EQ(u["literal_correct"], 2);
  EXPECT_EQ(u["inferential_correct"], 1);
}

// B1 on demand plans only the first three subtests, and INT ends with grammar. A triggered B2
// request keeps only parts the band allows, so grammar is dropped. A request holding only grammar
// gives a five-part plan. A move-up check is the blend part whatever is requested.
TEST(SkillParts, PlansPerTrackAndPurpose) {
  EXPECT_EQ(plannedParts("B1", "ON_DEMAND", nullptr),
            Json::array({"subtest1_letters", "subtest2_sounds", "subtest3_blend"}));
  EXPECT_EQ(plannedParts("INT", "ON_DEMAND", nullptr).back(), "subtest6_grammar");
  EXPECT_EQ(plannedParts("B2", "TRIGGERED", Json::array({"subtest6_grammar", "subtest4_read"})),
            Json::array({"subtest4_read"}));
  EXPECT_EQ(plannedParts("B2", "TRIGGERED", Json::array({"subtest6_grammar"})).size(), 5u);
  EXPECT_EQ(plannedParts("ADV", "MOVE_UP_CHECK", Json::array({"subtest1_letters"})), Json::array({"subtest3_blend"}));
  // A group, when present, sets the band over the level, so group ENYI_C with level L1 is ADV.
  // With no group, an unassessed child is B1 and level L3 is INT.
  EXPECT_EQ(checkTrackOf(Json{{"current_group", nullptr}, {"current_level", "UNASSESSED"}}), "B1");
  EXPECT_EQ(checkTrackOf(Json{{"current_group", "ENYI_C"}, {"current_level", "L1"}}), "ADV");
  EXPECT_EQ(checkTrackOf(Json{{"current_level", "L3"}}), "INT");
}

TEST(SkillForms, ChoosesAfterTheLastCheckHereAndAvoidsTheChildsOwn) {
  // Builds a stored check whose id joins student and updated_at, so no two rows share an id.
  auto check = [](const char* student, const char* device, const char* day, const char* at, const char* form) {
    return Json{{"id", std::string(student) + at},
                {"student_id", student},
                {"device_id", device},
                {"assessed_on", day},
                {"updated_at", at},
                {"form_id", form}};
  };
  // Here means this device d1 on this day; checks from other devices or days are read only for the
  // child's own latest form.
  Json opts{{"student_id", "s1"}, {"device_id", "d1"}, {"today", "2026-03-05"}};
  // With no earlier check, the first form, A, is chosen.
  EXPECT_EQ(chooseCheckForm(Json::array(), opts), "A");
  // The last check here used B, so the next form in order, C, is chosen.
  EXPECT_EQ(chooseCheckForm(Json::array({check("s2", "d1", "2026-03-05", "T1", "B")}), opts), "C");
  // The child's own latest form (greatest updated_at) is skipped too; an old other-device check does not count.
  EXPECT_EQ(chooseCheckForm(
                Json::array({check("s2", "d1", "2026-03-05", "T1", "B"), check("s1", "d9", "2026-01-01", "T0", "C"),
                             check("s1", "d9", "2026-01-01", "T2", "A"), check("s3", "d2", "2026-03-05", "T3", "A")}),
                opts),
            "C");
  // The last form here is D, which wraps round to A. A is this child's own latest form, so it is
  // skipped and B follows.
  EXPECT_EQ(
      chooseCheckForm(
          Json::array({check("s2", "d1", "2026-03-05", "T1", "D"), check("s1", "d1", "2026-01-01", "T0", "A")}), opts),
      "B");
}

// Each record below grows from another by run, so a refusal meets exactly the state it names.
// marked, paused and stopped grow from started, and finished grows from stopped.
TEST(SkillRun, EveryRefusalHasItsSentence) {
  Json r = newCheck();
  Json opened = run(r, {ev("OPEN", {{"part", "subtest1_letters"}})});
  Json started = run(opened, {ev("START", {{"at", t(0)}})});
  Json marked = run(started, {ev("MARK", {{"index", 0}, {"right", true}})});
  Json paused = run(started, {ev("PAUSE", {{"at", t(10)}})});
  Json stopped = run(started, {ev("STOP", {{"at", t(20)}})});
  Json finished = run(stopped, {ev("FINISH_PART")});
  // Sounds is open here but never started, so TIME_UP must be refused just as a MARK would be.
  Json grammarLess = run(r, {ev("OPEN", {{"part", "subtest2_sounds"}})});
  // Each case pairs a record with an event that must be refused and the exact sentence expected.
  // Index 26 is one past the 26 letters, E is past the four forms A to D, and grammar is not
  // allowed for a B1 child.
  struct Case {
    Json record, event;
    const char* message;
  } cases[] = {
      {r, ev("OPEN", {{"part", "4A"}}), "That part is not planned."},
      {finished, ev("OPEN", {{"part", "subtest1_letters"}}), "That part is finished."},
      {started, ev("OPEN", {{"part", "subtest2_sounds"}}), "Pause this part first."},
      {started, ev("START", {{"at", t(1)}}), "This part has already started."},
      {opened, ev("MARK", {{"index", 0}, {"right", true}}), "Press Start first."},
      {started, ev("MARK", {{"index", 26}, {"right", true}}), "There is no such item."},
      {started, ev("CLEAR", {{"index", -1}}), "There is no such item."},
      {marked, ev("RESTART", {{"at", t(2)}}), "Answers are already marked."},
      {paused, ev("PAUSE", {{"at", t(11)}}), "The timer is not running."},
      {started, ev("RESUME", {{"at", t(11)}}), "Nothing to resume."},
      {stopped, ev("TIME_UP", {{"at", t(70)}}), "The timer has already stopped."},
      {marked, ev("EARLY_STOP", {{"at", t(5)}}), "Early stop needs the whole first row marked wrong."},
      {started, ev("SET_SELF_CORRECTIONS", {{"count", 1}}), "Self-corrections are counted on 4B only."},
      {started, ev("SET_IGBO_BRIDGE", {{"on", true}}), "Igbo answers are noted on Understand only."},
      {started, ev("FINISH_PART", {{"at", t(30)}}), "Stop the timer first."},
      {started, ev("SET_FORM", {{"form", "B"}}), "The form can only change before the first part starts."},
      {r, ev("SET_FORM", {{"form", "E"}}), "Unknown form."},
      {r, ev("SET_PLANNED", {{"parts", Json::array()}}), "Choose at least one part."},
      {r, ev("SET_PLANNED", {{"parts", {"subtest6_grammar"}}}), "That part is not for this child."},
      {started, ev("SET_PLANNED", {{"parts", {"subtest2_sounds"}}}), "A part that has started stays in the plan."},
      {finished, ev("ADD_MISREAD", {{"part", "subtest1_letters"}, {"index", 0}, {"read_as", "x"}}),
       "Only an item marked wrong in a finished part takes a misread."},
      {grammarLess, ev("TIME_UP", {{"at", t(1)}}), "Press Start first."},
  };
  // Every case goes through applyCheckEvent with the built-in bank; the dumped event names the
  // failing case.
  for (const auto& c : cases) EXPECT_EQ(refusal(c.record, c.event), c.message) << c.event.dump();
  // Once stopped, a check refuses any event with the closing sentence, and a second stop is
  // refused too.
  EXPECT_EQ(refusal(stopCheck(r, t(1), "d1").value(), ev("OPEN", {{"part", "subtest1_letters"}})),
            "This skill check is closed.");
  EXPECT_EQ(stopCheck(stopCheck(r, t(1), "d1").value(), t(2), "d1").error().message,
            "Only a skill check in progress can be stopped.");
  // Finishing the whole check needs at least one finished part, and a started part alone is not
  // enough.
  EXPECT_EQ(finishCheck(nullptr, started, Json::object(), t(9), "d1").error().message,
            "Finish at least one part first.");
}

// START at 0 and PAUSE at 20 bank 20 s, then RESUME at 100. At 110 the elapsed time is 20 + 10 =
// 30.
TEST(SkillRun, ClockBanksPausesNeverRunsBackwardAndCapsAtTheLimit) {
  Json r = run(newCheck(), {ev("OPEN", {{"part", "subtest2_sounds"}}), ev("START", {{"at", t(0)}}),
                            ev("PAUSE", {{"at", t(20)}}), ev("RESUME", {{"at", t(100)}})});
  EXPECT_DOUBLE_EQ(partState(r, "subtest2_sounds", t(110))["elapsed_sec"].get<double>(), 30);
  EXPECT_EQ(partState(r, "subtest2_sounds", t(110))["state"], "RUNNING");
  // The device clock stepped back: the running stretch counts as 0, not negative.
  EXPECT_DOUBLE_EQ(partState(r, "subtest2_sounds", t(50))["elapsed_sec"].get<double>(), 20);
  // At 500 the stretch would make 20 + 400 = 420 s, but the 60 s sounds limit caps it. The state
  // reads STOPPED although no stop event arrived.
  EXPECT_DOUBLE_EQ(partState(r, "subtest2_sounds", t(500))["elapsed_sec"].get<double>(), 60);
  EXPECT_EQ(partState(r, "subtest2_sounds", t(500))["state"], "STOPPED");
  // Past the limit the part can finish without a stop, with the capped time.
  Json f = run(r, {ev("MARK", {{"index", 0}, {"right", true}}), ev("FINISH_PART", {{"at", t(500)}})});
  // The finished result keeps the capped 60 s, and the one right mark scores 1.
  EXPECT_DOUBLE_EQ(f["subtests"]["subtest2_sounds"]["elapsed_sec"].get<double>(), 60);
  EXPECT_DOUBLE_EQ(f["subtests"]["subtest2_sounds"]["score"].get<double>(), 1);
  // Finishing a part clears the current part and drops its working copy from run.works.
  EXPECT_TRUE(f["run"]["current"].is_null());
  EXPECT_FALSE(f["run"]["works"].contains("subtest2_sounds"));
}

// Five wrong marks fill the first row, which EARLY_STOP requires. Item 7 is marked right before
// the stop.
TEST(SkillRun, EarlyStopFinishesWithTheFirstRowWrongAndRestUnmarked) {
  std::vector<Json> evs = {ev("OPEN", {{"part", "subtest1_letters"}}), ev("START", {{"at", t(0)}})};
  for (int i = 0; i < 5; ++i) evs.push_back(ev("MARK", {{"index", i}, {"right", false}}));
  evs.push_back(ev("MARK", {{"index", 7}, {"right", true}}));
  evs.push_back(ev("EARLY_STOP", {{"at", t(12)}}));
  Json r = run(newCheck(), evs);
  const Json& res = r["subtests"]["subtest1_letters"];
  EXPECT_EQ(res["status"], "GAP");
  EXPECT_EQ(res["early_stop"], true);
  // After an early stop every item past the first row reads unmarked, so the right mark on item 7
  // is lost and the part stays a gap.
  EXPECT_EQ(res["responses"][7], nullptr);
  // The EARLY_STOP time, t(12), becomes the part's elapsed time.
  EXPECT_DOUBLE_EQ(res["elapsed_sec"].get<double>(), 12);
}

TEST(SkillRun, MisreadsReplaceSortAndStayAfterCompletionButNotAfterStop) {
  // Items 3 and 1 are marked wrong, and the part is finished after the 60 s timer runs out, so
  // both items can take a misread.
  std::vector<Json> evs = {ev("OPEN", {{"part", "subtest2_sounds"}}),
                           ev("START", {{"at", t(0)}}),
                           ev("MARK", {{"index", 3}, {"right", false}}),
                           ev("MARK", {{"index", 1}, {"right", false}}),
                           ev("TIME_UP", {{"at", t(60)}}),
                           ev("FINISH_PART")};
  Json r = run(newCheck(), evs);
  // The third note on item 3 replaces the first one. Notes come out sorted by item index, item 1
  // then item 3 with the newer text.
  r = run(r, {ev("ADD_MISREAD", {{"part", "subtest2_sounds"}, {"index", 3}, {"read_as", "tuh"}}),
              ev("ADD_MISREAD", {{"part", "subtest2_sounds"}, {"index", 1}, {"error_type", "UH_ADDED"}}),
              ev("ADD_MISREAD", {{"part", "subtest2_sounds"}, {"index", 3}, {"read_as", "t-uh"}})});
  ASSERT_EQ(r["misreads"].size(), 2u);
  EXPECT_EQ(r["misreads"][0]["item_index"], 1);
  EXPECT_EQ(r["misreads"][1]["read_as"], "t-uh");
  // A note with neither read_as nor error_type is refused. The following refusals change one field
  // at a time on this same event.
  Json m = ev("ADD_MISREAD", {{"part", "subtest2_sounds"}, {"index", 3}});
  EXPECT_EQ(refusal(r, m), "Write what the child said or pick an error type.");
  // 41 letters is refused.
  m["read_as"] = std::string(41, 'a');
  EXPECT_EQ(refusal(r, m), "Keep it under 40 letters.");
  m["read_as"] = "a";
  m["error_type"] = "LISP";
  EXPECT_EQ(refusal(r, m), "Unknown error type.");
  // Item 0 never had a note, so removing one is refused.
  EXPECT_EQ(refusal(r, ev("REMOVE_MISREAD", {{"part", "subtest2_sounds"}, {"index", 0}})),
            "There is no note on that item.");
  EXPECT_EQ(refusal(r, ev("ADD_MISREAD", {{"part", "subtest5_understand"}, {"index", 0}, {"read_as", "a"}})),
            "Question answers do not take a misread.");
  // Finishing the check drops the run state and marks it completed, yet notes can still be
  // removed. A stopped check refuses note edits instead.
  Json done = finishCheck(nullptr, r, Json::object(), t(90), "d1").value();
  EXPECT_FALSE(done.contains("run"));
  EXPECT_EQ(done["status"], "COMPLETED");
  EXPECT_EQ(refusal(done, ev("REMOVE_MISREAD", {{"part", "subtest2_sounds"}, {"index", 3}})), "accepted");
  Json stopped = stopCheck(r, t(90), "d1").value();
  EXPECT_EQ(refusal(stopped, ev("REMOVE_MISREAD", {{"part", "subtest2_sounds"}, {"index", 3}})),
            "This skill check was stopped.");
  // Opening and starting letters after sounds leaves a running part, and that blocks finishing the
  // whole check.
  EXPECT_EQ(finishCheck(nullptr, run(r, {ev("OPEN", {{"part", "subtest1_letters"}}), ev("START", {{"at", t(95)}})}),
                        Json::object(), t(99), "d1")
                .error()
                .message,
            "Pause or finish the open part first.");
}

// Reading's worst part, 4B at GAP, ranks below developing sounds, so reading is weakest. When
// every part is mastered, there is no weakest subtest.
TEST(SkillResults, WeakestPartAndMemorisation) {
  Json subs{{"subtest1_letters", {{"status", "MASTERED"}}},
            {"subtest2_sounds", {{"status", "DEVELOPING"}}},
            {"subtest4_read", {{"4A", {{"status", "MASTERED"}}}, {"4B", {{"status", "GAP"}}}}}};
  EXPECT_EQ(weakestSubtest(subs), "subtest4_read");
  EXPECT_EQ(weakestSubtest(Json{{"subtest1_letters", {{"status", "MASTERED"}}}}), nullptr);

  // A blend gap at 60 % raises the alert on a move-up check by itself. On demand it is raised in
  // these cases only with the rote flag on the student, or with the readWell 4B result, which is
  // not a gap, has 80 % accuracy and no early stop.
  Json lowBlend{{"subtest3_blend", {{"status", "GAP"}, {"nonword_pct", 60}}}};
  Json readWell = lowBlend;
  readWell["subtest4_read"] = {{"4B", {{"status", "DEVELOPING"}, {"accuracy_pct", 80}, {"early_stop", false}}}};
  Json rote{{"student", {{"active_flags", {"FLAG_ROTE_MEMORIZER"}}}}};
  EXPECT_TRUE(memorisationAlert("MOVE_UP_CHECK", lowBlend, Json::object()));
  EXPECT_FALSE(memorisationAlert("ON_DEMAND", lowBlend, Json::object()));
  EXPECT_TRUE(memorisationAlert("ON_DEMAND", lowBlend, rote));
  EXPECT_TRUE(memorisationAlert("ON_DEMAND", readWell, Json::object()));
  // A blend at 70 %, a gap without a percentage, or no blend result at all raises nothing, even
  // with the rote flag.
  EXPECT_FALSE(memorisationAlert("MOVE_UP_CHECK", Json{{"subtest3_blend", {{"nonword_pct", 70}}}}, rote));
  EXPECT_FALSE(memorisationAlert("MOVE_UP_CHECK", Json{{"subtest3_blend", {{"status", "GAP"}}}}, rote));
  EXPECT_FALSE(memorisationAlert("MOVE_UP_CHECK", Json::object(), rote));
}

TEST(SkillResults, WeaknessProfileOnATinyForm) {
  Json form = Json::parse(R"({
    "letters": {"items": ["b", "d", "b"]},
    "sounds": [{"grapheme": "th", "group": 6}, {"grapheme": "a", "group": 1}, {"grapheme": "sh", "group": 6}],
    "blend": {"real": [{"word": "sat", "focus": "a"}], "made_up": [{"word": "vop", "focus": "v"}, {"word": "zin", "focus": "z"}]},
    "read_words": [{"word": "frog", "kind": "DECODABLE"}, {"word": "said", "kind": "TRICKY"}],
    "passage": {"text": "Ada said, “The goat’s gone!” Ada ran.", "names": ["Ada"], "tricky": ["said"]},
    "grammar": [{"category": "SPELLING", "rule": "Magic e", "show": "kit", "answer": "kite"}]})");
  // Blend responses run real words then made-up words, so item 0 is sat, item 1 is vop and item 2
  // is zin.
  Json rec = Json::parse(R"({"purpose": "ON_DEMAND", "subtests": {
    "subtest1_letters": {"responses": [false, false, false]},
    "subtest2_sounds": {"responses": [true, false, null]},
    "subtest3_blend": {"responses": [false, false, true]},
    "subtest4_read": {"4A": {"responses": [false, false]}, "4B": {"responses": [false, false, false, false, null, null]}},
    "subtest6_grammar": {"responses": [false]}},
    "misreads": [{"subtest": "subtest3_blend", "item_index": 1, "read_as": "fop", "error_type": "V_TO_F_B"},
                 {"subtest": "subtest3_blend", "item_index": 0, "error_type": "UH_ADDED"},
                 {"subtest": "subtest4_read", "part": "4A", "item_index": 1, "read_as": "sed"}]})");
  Json p = weaknessProfile(form, rec);
  // The letters b, d, b were all wrong, and each letter is listed once, in first-seen order.
  EXPECT_EQ(p["weak_letters"], Json::array({"b", "d"}));
  // Both entries come from blend misreads with an error type, naming the focus of item 0 (a) and
  // of item 1 (v).
  EXPECT_EQ(p["weak_phonemes"],
            Json::parse(R"([{"phoneme":"a","error_type":"UH_ADDED"},{"phoneme":"v","error_type":"V_TO_F_B"}])"))
      << p.dump();
  // Decodable words gather the wrong real blend word, the wrong decodable read word and the wrong
  // passage words. From the passage the name and the tricky word said are left out, The is
  // lower-cased, punctuation is dropped and the curly apostrophe turns straight. The two blank
  // passage words add nothing.
  EXPECT_EQ(p["weak_words"]["decodable"],
            Json::parse(R"([{"word":"sat"},{"word":"frog"},{"word":"the"},{"word":"goat's"}])"));
  // Only wrong made-up words are listed, with what the child said taken from the misread; zin was
  // right.
  EXPECT_EQ(p["weak_words"]["nonwords"], Json::parse(R"([{"word":"vop","read_as":"fop"}])"));
  // The 4A misread on said supplies read_as for the tricky word.
  EXPECT_EQ(p["weak_words"]["tricky"], Json::parse(R"([{"word":"said","read_as":"sed"}])"));
  // A wrong grammar item reports its category and rule, with its shown form as example_error.
  EXPECT_EQ(p["weak_grammar"], Json::parse(R"([{"category":"SPELLING","rule":"Magic e","example_error":"kit"}])"));
}

// The built-in bank holds four forms with ids A to D by position. Each form is unreviewed, has its
// passage title, stops early after five items on letters and blend, has as many sounds as form A,
// and shows no bank problems.
TEST(SkillBank, BuiltInFormsPassAndShareOneSoundCount) {
  const Json& bank = builtinBank();
  EXPECT_EQ(bank["bank_id"], "IG_EN_DIAGNOSTIC_V1");
  EXPECT_EQ(bank["version"], "1.0.0");
  ASSERT_EQ(bank["forms"].size(), 4u);
  const char* titles[] = {"Ada and the Goat", "Obi Helps Grandma", "The Red Umbrella", "Emeka Tells the Truth"};
  for (size_t i = 0; i < 4; ++i) {
    const Json& f = bank["forms"][i];
    EXPECT_EQ(f["form_id"], std::string(1, static_cast<char>('A' + i)));
    EXPECT_EQ(f["reviewed"], false);
    EXPECT_EQ(f["passage"]["title"], titles[i]);
    EXPECT_EQ(f["letters"]["early_stop_after"], 5);
    EXPECT_EQ(f["blend"]["early_stop_after"], 5);
    EXPECT_EQ(f["sounds"].size(), bank["forms"][0]["sounds"].size());
    EXPECT_EQ(checkBankProblems(f), std::vector<std::string>{}) << f["form_id"];
  }
}

// Each case overwrites one field of form A at a JSON pointer and expects some problem to contain
// the given text. That is why repeated matches as part of a longer sentence.
TEST(SkillBank, OneBrokenFormPerRule) {
  const Json good = builtinBank()["forms"][0];
  struct Case {
    const char* pointer;
    Json value;
    const char* problem;
  } cases[] = {
      {"/letters/items/1", "a", "Form A: letters must be the 26 lower-case letters, each once."},
      {"/letters/items",
       Json(std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                     "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"}),
       "Form A: letters must be in a mixed order."},
      {"/sounds/0", Json{{"grapheme", "sh"}, {"group", 2}}, "Form A: sound “sh” is not in group 2 of the sound list."},
      {"/sounds/1/grapheme", good["sounds"][0]["grapheme"], "repeated"},
      {"/blend/made_up/0/focus", "qu", "Form A: the focus “qu” is not in “vop”."},
      {"/blend/early_stop_after", 6, "Form A: blend needs an early stop point within the first 5 words."},
      {"/read_words", Json::array({{{"word", "a"}, {"kind", "TRICKY"}}}),
       "Form A: read_words must have 10 to 15 words."},
      {"/passage/text", "Ada ran.", "Form A: the passage must have 30 to 60 words."},
      {"/passage/names/1", "Obi", "Form A: name “Obi” is not in the passage."},
      {"/understand/questions/4/answer_sentence", 40,
       "Form A: question 5 needs a prompt and a sentence of the passage."},
      {"/understand/retell_prompt", "Retell it.",
       "Form A: the retell prompt must be “Tell me the story in one sentence.”"},
      {"/grammar/0/category", "SPELLING", "Form A: grammar needs 4 parts-of-speech, 4 spelling and 3 capitalisation"},
      {"/grammar/10/answer", "", "Form A: grammar item 11 needs its answer."},
      {"/reviewed", "no", "Form A: reviewed is true or false."},
  };
  for (const auto& c : cases) {
    Json f = good;
    f[Json::json_pointer(c.pointer)] = c.value;
    auto problems = checkBankProblems(f);
    bool found = false;
    for (const auto& p : problems) found = found || p.find(c.problem) != std::string::npos;
    EXPECT_TRUE(found) << c.pointer << ": " << Json(problems).dump();
  }
  // Copying sound 0 over sound 1 must give exactly one problem for the repeat and nothing more.
  Json f = good;
  f["sounds"][1] = f["sounds"][0];
  EXPECT_EQ(checkBankProblems(f).size(), 1u) << Json(checkBankProblems(f)).dump();
}

namespace {
// Builds a completed check with hand-set results, profile and alert, which are the fields the plan
// rules read. weakest_subtest is left null.
Json completed(Json subtests, Json profile = Json::object(), bool memo = false, const char* purpose = "ON_DEMAND") {
  return Json{
      {"id", "k1"},
      {"cohort_id", "c1"},
      {"student_id", "s1"},
      {"purpose", purpose},
      {"status", "COMPLETED"},
      {"subtests", subtests},
      {"computed", {{"weakness_profile", profile}, {"memorisation_alert", memo}, {"weakest_subtest", nullptr}}}};
}
// Runs the plan engine with a track, a first name, a plan id and a fixed instant, and assumes it
// succeeds.
Json plan(const Json& rec, const char* track = "B1", const char* name = "Ada") {
  return nextStepPlan(rec, Json{{"track", track},
                                {"first_name", name},
                                {"id", "p1"},
                                {"now", "2026-03-05T09:00:00.000Z"},
                                {"device_id", "d1"}})
      .value();
}
}  // namespace

TEST(SkillPlans, FocusWordingItemsAndPacks) {
  Json profile = Json::parse(
      R"({"weak_letters": ["b", "d"], "weak_phonemes": [{"phoneme": "th"}, {"phoneme": "v"}, {"phoneme": "b"}],
    "weak_words": {"nonwords": [{"word":"vop"},{"word":"zin"}], "decodable": [{"word":"frog"},{"word":"vop"},{"word":"milk"},{"word":"hand"},{"word":"tent"},{"word":"drum"}], "tricky": []},
    "weak_grammar": [{"rule": "Capital letters for proper nouns"}]})");
  // A gap later in the order wins over an earlier developing part.
  Json p = plan(completed(Json{{"subtest2_sounds", {{"status", "DEVELOPING"}}},
                               {"subtest3_blend", {{"status", "DEVELOPING"}, {"nonword_pct", 60}}}},
                          profile));
  EXPECT_EQ(p["primary_focus_skill"], "blend");
  EXPECT_EQ(p["classroom_next_step"],
            "Hold the move-up; run Arm Tapping, Word Chain and made-up word breakdown (vop, zin, frog).");
  // The flash list is the weak phonemes th, v and b, then the weak letters b and d, with the
  // repeated b kept once.
  EXPECT_EQ(p["targeted_items"]["phonemes_to_flash"], Json::array({"th", "v", "b", "d"}));
  // Chain words are nonwords first, then decodable words, with vop kept once and six at most, so
  // drum is cut.
  EXPECT_EQ(p["targeted_items"]["words_for_chain"], Json::array({"vop", "zin", "frog", "milk", "hand", "tent"}));
  EXPECT_FALSE(p["targeted_items"].contains("grammar_card"));
  EXPECT_EQ(p["home_pack"], Json({{"id", "HP_BLEND"}, {"minutes", 12}}));
  EXPECT_EQ(p["parent_tip_id"], 2);
  EXPECT_EQ(p["parent_tip_en"], "Cover the picture and help Ada slide the sounds together.");
  EXPECT_EQ(p["tier_suggestion"], "Hold move-up · F1–F2 bridge");
  EXPECT_EQ(p["decision"], "PENDING_REVIEW");
  EXPECT_EQ(p["engine_version"], "rules-1");

  // A letters gap names the first three weak phonemes.
  Json s = plan(completed(Json{{"subtest1_letters", {{"status", "GAP"}}}}, profile));
  EXPECT_EQ(s["classroom_next_step"], "Add th, v, b to the Silent Signal 3+2+1 cards and the Minimal Pair Battle.");
  // With no profile and an empty first name, the step and the parent tip fall back to general
  // wording.
  Json s0 = plan(completed(Json{{"subtest1_letters", {{"status", "GAP"}}}}), "B1", "");
  EXPECT_EQ(s0["classroom_next_step"],
            "Add the missed sounds to the Silent Signal 3+2+1 cards and the Minimal Pair Battle.");
  EXPECT_EQ(s0["parent_tip_en"], "Tap the speaker, say the sound together, and praise your child for trying.");
  EXPECT_EQ(s0["parent_tip_ig"], "Pịa ọkà okwu, kwuo ụda ahụ ọnụ, ma too nwa gị maka ịnwa.");

  Json r = plan(completed(Json{{"subtest4_read", {{"4A", {{"status", "DEVELOPING"}}}}}}));
  EXPECT_EQ(r["classroom_next_step"], "Run a Minimal Pair Battle and a tricky-word flash.");

  // Builds a planned check on INT with an understand gap, given the literal and inferential
  // counts, and returns the classroom step.
  auto understand = [&](int lit, int inf) {
    return plan(completed(Json{{"subtest5_understand",
                                {{"status", "GAP"}, {"literal_correct", lit}, {"inferential_correct", inf}}}}),
                "INT")["classroom_next_step"];
  };
  // One literal and one inferential right puts Who and What first, and two literal with none
  // inferential puts Why and How first. With none right, all four come first.
  EXPECT_EQ(understand(1, 1),
            "In Tiered Q&A, ask Ada the Who and What questions first and use the four-part bookmark.");
  EXPECT_EQ(understand(2, 0), "In Tiered Q&A, ask Ada the Why and How questions first and use the four-part bookmark.");
  EXPECT_EQ(understand(0, 0),
            "In Tiered Q&A, ask Ada the Who, What, Why and How questions first and use the four-part bookmark.");
  // Three right of five is not an understanding hit even when the part is a gap in name.
  EXPECT_EQ(
      plan(completed(Json{
          {"subtest5_understand",
           {{"status", "DEVELOPING"}, {"literal_correct", 2}, {"inferential_correct", 1}}}}))["primary_focus_skill"],
      "on_track");

  // On ADV a grammar result turns the profile's rule into a card id and a wording. On B2 a grammar
  // gap leaves the child on track.
  Json g = plan(completed(Json{{"subtest6_grammar", {{"status", "DEVELOPING"}}}}, profile), "ADV");
  EXPECT_EQ(g["targeted_items"]["grammar_card"], "CAPITALISATION_PROPER_NOUNS");
  EXPECT_EQ(g["classroom_next_step"],
            "Use the Jolly Grammar colour-underline and punctuation fix card (Capital letters for names and places).");
  EXPECT_EQ(plan(completed(Json{{"subtest6_grammar", {{"status", "GAP"}}}}), "B2")["primary_focus_skill"], "on_track");

  // All mastered gives the on-track focus and the weekly home pack.
  Json ok = plan(completed(Json{{"subtest1_letters", {{"status", "MASTERED"}}}}));
  EXPECT_EQ(ok["primary_focus_skill"], "on_track");
  EXPECT_EQ(ok["home_pack"]["id"], "HP_WEEK");
  EXPECT_EQ(ok["classroom_next_step"], "On track: keep to this week’s plan and check again in four weeks.");
  // A memorisation alert makes a mastered blend a gap.
  EXPECT_EQ(plan(completed(Json{{"subtest3_blend", {{"status", "MASTERED"}, {"nonword_pct", 90}}}}, Json::object(),
                           true))["primary_focus_skill"],
            "blend");
}

// Only a pending plan can be approved or overridden; after a decision both calls return
// NOT_PENDING.
TEST(SkillPlans, DecisionsOnlyOnPendingPlans) {
  Json p = plan(completed(Json{{"subtest1_letters", {{"status", "GAP"}}}}));
  Json a = approvePlan(p, "t1", "2026-03-06T08:00:00.000Z").value();
  EXPECT_EQ(a["decision"], "APPROVED");
  EXPECT_EQ(a["decided_by"], "t1");
  EXPECT_EQ(approvePlan(a, "t1", "x").error().code, "NOT_PENDING");
  EXPECT_EQ(overridePlan(a, "", "t1", "x", Json::object()).error().code, "NOT_PENDING");
  // A note of spaces only is refused, and 281 letters is refused with NOTE_REQUIRED.
  EXPECT_EQ(overridePlan(p, "   ", "t1", "x", Json::object()).error().message,
            "Write a short note on what you changed and why.");
  EXPECT_EQ(overridePlan(p, std::string(281, 'n'), "t1", "x", Json::object()).error().code, "NOTE_REQUIRED");
  EXPECT_EQ(overridePlan(p, "ok", "t1", "x", Json{{"home_pack", "HP_NOPE"}}).error().message,
            "That home pack does not exist.");
  // The override trims the note, fills in the pack's minutes and the tip for that pack, and keeps
  // the classroom step of the pending plan.
  Json o = overridePlan(p, "  Needs the story pack. ", "t1", "2026-03-06T08:00:00.000Z",
                        Json{{"home_pack", "HP_UNDERSTAND"}, {"tier_suggestion", "Stay"}, {"first_name", "Ada"}})
               .value();
  EXPECT_EQ(o["decision"], "OVERRIDDEN");
  EXPECT_EQ(o["override_note"], "Needs the story pack.");
  EXPECT_EQ(o["home_pack"], Json({{"id", "HP_UNDERSTAND"}, {"minutes", 15}}));
  EXPECT_EQ(o["parent_tip_id"], 4);
  EXPECT_EQ(o["tier_suggestion"], "Stay");
  EXPECT_EQ(o["classroom_next_step"], p["classroom_next_step"]);

  // supersedePlans returns only the plans it changed, here the other pending plan of the same
  // child. The approved plan, another child's plan and the new plan itself stay out.
  Json other = p;
  other["id"] = "p0";
  Json decided = a;
  decided["id"] = "p2";
  Json elsewhere = p;
  elsewhere["id"] = "p3";
  elsewhere["student_id"] = "s2";
  Json changed = supersedePlans(Json::array({other, decided, elsewhere, p}), p);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0]["id"], "p0");
  EXPECT_EQ(changed[0]["decision"], "SUPERSEDED");
}

TEST(SkillPlans, RosterLine) {
  auto check = [](const char* id, const char* on, Json subtests, bool memo = false, const char* purpose = "ON_DEMAND") {
    Json c = completed(subtests, Json::object(), memo, purpose);
    c["id"] = id;
    c["assessed_on"] = on;
    return c;
  };
  // Each call reads the line text for student s1; with no checks the line is a dash.
  auto line = [](Json checks) { return skillCheckLine(checks, "s1")["text"].get<std::string>(); };
  EXPECT_EQ(line(Json::array()), "—");
  // The check with the later assessed_on wins, so developing sounds reads growing.
  EXPECT_EQ(line(Json::array({check("a", "2026-03-01", {{"subtest2_sounds", {{"status", "GAP"}}}}),
                              check("b", "2026-03-02", {{"subtest2_sounds", {{"status", "DEVELOPING"}}}})})),
            "Sounds · growing");
  EXPECT_EQ(line(Json::array(
                {check("a", "2026-03-01", {{"subtest3_blend", {{"nonword_pct", 70}}}}, false, "MOVE_UP_CHECK")})),
            "Made-up words 70% · OK");
  // A move-up check at 60 % with the alert reads Memo. A mastered check with the alert reads only
  // the alert.
  EXPECT_EQ(
      line(Json::array({check("a", "2026-03-01", {{"subtest3_blend", {{"nonword_pct", 60}}}}, true, "MOVE_UP_CHECK")})),
      "Blend 60% · Memo");
  EXPECT_EQ(line(Json::array(
                {check("a", "2026-03-01", {{"subtest4_read", {{"4B", {{"status", "MASTERED"}, {"wcpm", 52.5}}}}}})})),
            "52.5 wpm · OK");
  EXPECT_EQ(line(Json::array({check("a", "2026-03-01", {{"subtest1_letters", {{"status", "MASTERED"}}}})})), "All OK");
  EXPECT_EQ(
      line(Json::array({check("a", "2026-03-01", {{"subtest4_read", {{"4A", {{"status", "MASTERED"}}}}}}, true)})),
      "Memorisation alert");
}
