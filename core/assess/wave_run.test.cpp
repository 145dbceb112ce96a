// The big assessment run on the built-in Big form 1: walks through the gate's three routes, the timed
// grids and passage, the questions, the wrap-up, every refusal, and the finished record.
#include <gtest/gtest.h>

#include "assess/wave_run.hpp"

using namespace vrd::assess;
using Json = vrd::text::Json;

namespace {
// Passed as content in every call, so each run here works on the built-in big set.
const Json kNull = nullptr;
// Stamped on any event that lacks its own at, and also used as the record's start time, so a
// finish at 09:10 gives a duration of 600 s.
const char* kAt = "2026-03-10T09:00:00.000Z";

// Holds one run's machine state and sends each event through both waveEventProblem and
// applyWaveEvent, so every step also checks that the checker and the applier agree.
struct Drive {
  Json s;
  // Every driven run is the BASELINE wave started at kAt, and it begins in the ASSENT phase.
  explicit Drive(const char* form = "WAVE_A") : s(newWaveMachineState("BASELINE", form, kAt)) {}
  // Uses EXPECT rather than ASSERT, so a refused event is reported but still applied; since a
  // refusal returns the same state, the chain goes on unchanged.
  Drive& ev(Json e) {
    if (!e.contains("at")) e["at"] = kAt;
    auto p = waveEventProblem(kNull, s, e);
    EXPECT_FALSE(p) << e.dump() << " refused: " << p.value_or("");
    s = applyWaveEvent(kNull, s, e);
    return *this;
  }
  // Checks that a refused event leaves the state exactly as it was. It returns "(accepted)" when
  // no problem comes back, so an accepted event shows up as a mismatched message. s itself is
  // never changed here.
  std::string refused(Json e) {
    if (!e.contains("at")) e["at"] = kAt;
    auto p = waveEventProblem(kNull, s, e);
    EXPECT_EQ(applyWaveEvent(kNull, s, e), s) << e.dump();
    return p.value_or("(accepted)");
  }
  Drive& type(const char* t) { return ev({{"type", t}}); }
  // Each index gets a tap. In the timed passage a second tap on the same word makes it right
  // again, so wrong({3, 5, 5}) leaves only index 3 wrong, kept 1-based as [4].
  Drive& wrong(std::initializer_list<int> items) {
    for (int i : items) ev({{"type", "ITEM"}, {"index", i}, {"action", {{"kind", "tap"}}}});
    return *this;
  }
  // Flips an item in a timed grid. toggle({0, 1, 2, 3, 40, 3, 3}) leaves 0 to 3 wrong because 3 is
  // flipped three times. 40 lies past last item 29 and is not counted, so incorrect_indices is [1,
  // 2, 3, 4].
  Drive& toggle(std::initializer_list<int> items) {
    for (int i : items) ev({{"type", "TOGGLE"}, {"index", i}});
    return *this;
  }
  // Assent and then the intro put the run in phase GATE with the gate at S1.
  Drive& started() { return ev({{"type", "ASSENT"}, {"granted", true}}).type("INTRO_DONE"); }
  // A timed phase read to the end of the time with nothing wrong.
  Drive& cleanTimed(int last) {
    // With nothing wrong, attempted and right both equal last + 1 in 60 s. The grids hold 50
    // letters (last 49) and 30 made-up words (last 29), and the passage has 55 words (last 54).
    return ev({{"type", "TIMER_STOP"}, {"elapsed_sec", 60}}).ev({{"type", "LAST_ITEM"}, {"index", last}}).type("TIMED_DONE");
  }
  // A response_lang of NONE counts as wrong even when is_correct is true.
  Drive& answer(const char* q, bool right, const char* lang = "EN") {
    return ev({{"type", "COMPREHENSION_ANSWER"}, {"q_id", q}, {"is_correct", right}, {"response_lang", lang}});
  }
  std::string phase() const { return s["phase"]; }
  const Json& gate() const { return s["gate"]; }
};
// Paragraph, words and letters of the gate all stepped down: level L0.
Drive& gateToL0(Drive& d) {
  // The wrong taps come before each STEP_DOWN so that the gate accepts it; without them it refuses
  // with "early stop is not triggered".
  d.wrong({0, 1, 2, 3, 4, 5}).type("STEP_DOWN");
  d.wrong({0, 1, 2, 3, 4}).type("STEP_DOWN");
  d.wrong({0, 1, 2, 3, 4}).type("STEP_DOWN");
  return d;
}
}  // namespace

TEST(WaveRun, PassageReadInTheGateBecomesTheTimedPassageAndItsQuestionsAreAskedOnce) {
  Drive d;
  d.started();
  EXPECT_EQ(d.phase(), "GATE");
  EXPECT_EQ(d.gate()["state"], "S1");
  // A fluent, not halting paragraph moves the gate to S2A, where the story is read timed.
  d.ev({{"type", "PARAGRAPH_DONE"}, {"fluent", true}, {"halting", false}});
  EXPECT_EQ(d.gate()["state"], "S2A");
  // Word 3 wrong; word 5 tapped twice is right again (never self-corrected in the passage).
  d.type("STORY_START").wrong({3, 5, 5});
  // The bracket at index 20 makes 21 words attempted. One wrong leaves 20 right, and 20 in 30 s is
  // a rate of 40 per minute.
  d.ev({{"type", "STORY_STOP"}, {"elapsed_seconds", 30}}).ev({{"type", "STORY_BRACKET"}, {"index", 20}});
  d.ev({{"type", "STORY_DONE"}, {"fluent", true}});
  EXPECT_EQ(d.gate()["state"], "S2B");
  EXPECT_EQ(d.phase(), "COMPREHENSION");
  EXPECT_EQ(d.s["orf"], Json::parse(R"({"skipped_by_rule":false,"early_stop":false,"elapsed_sec":30,"last_item_index":21,
    "incorrect_indices":[4],"correct_count":20,"rate_per_min":40})"));
  // After this reading only WA_Q1 and WA_Q2 are active, matching the gate's
  // activated_question_count of 2.
  EXPECT_EQ(d.refused({{"type", "COMPREHENSION_DONE"}}), "every active question needs an answer");
  EXPECT_EQ(d.refused({{"type", "COMPREHENSION_ANSWER"}, {"q_id", "WA_Q3"}, {"is_correct", true}, {"response_lang", "EN"}}),
            "question WA_Q3 is not active");
  d.answer("WA_Q2", true, "IG").answer("WA_Q1", true, "NONE").type("COMPREHENSION_DONE");
  // The gate got the same answers and finished at L4.
  EXPECT_EQ(d.gate()["state"], "S5");
  EXPECT_EQ(d.gate()["assigned_level"], "L4");
  EXPECT_EQ(d.gate()["subtasks"]["comprehension"]["activated_question_count"], 2);
  EXPECT_EQ(d.s["comprehension"]["asked"], 2);
  EXPECT_EQ(d.s["comprehension"]["correct"], 1);  // "No answer" is never right
  // items lists all five questions in order. Unasked ones keep null for is_correct and
  // response_lang.
  EXPECT_EQ(d.s["comprehension"]["items"][0], Json::parse(R"({"q_id":"WA_Q1","asked":true,"is_correct":false,"response_lang":"NONE"})"));
  EXPECT_EQ(d.s["comprehension"]["items"][4], Json::parse(R"({"q_id":"WA_Q5","asked":false,"is_correct":null,"response_lang":null})"));

  // Letter grid: stopped at 45 s, last item 29, 4 wrong → 30 attempted, 26 right, 34.7.
  EXPECT_EQ(d.phase(), "LETTER");
  // 30 attempted less 4 wrong gives 26 right. 26 in 45 s is 34.67 per minute, kept to one decimal
  // as 34.7.
  d.type("TIMER_START").toggle({0, 1, 2, 3, 40, 3, 3});
  d.ev({{"type", "TIMER_STOP"}, {"elapsed_sec", 45}}).ev({{"type", "LAST_ITEM"}, {"index", 29}}).type("TIMED_DONE");
  EXPECT_EQ(d.s["letter"], Json::parse(R"({"skipped_by_rule":false,"early_stop":false,"elapsed_sec":45,"last_item_index":30,
    "incorrect_indices":[1,2,3,4],"correct_count":26,"rate_per_min":34.7})"));
  // Made-up words: the first row of 5 all wrong stops early.
  EXPECT_EQ(d.phase(), "NONWORD");
  // The made-up word grid's first row is five items, so four wrong taps are not enough for
  // EARLY_STOP.
  d.toggle({0, 1, 2, 3});
  EXPECT_EQ(d.refused({{"type", "EARLY_STOP"}}), "early stop needs the whole first row wrong");
  d.toggle({4}).ev({{"type", "EARLY_STOP"}, {"elapsed_sec", 12}});
  EXPECT_EQ(d.s["nonword"]["early_stop"], true);
  EXPECT_EQ(d.s["nonword"]["incorrect_indices"], Json::array({1, 2, 3, 4, 5}));
  // An early stop records a rate of 0.
  EXPECT_EQ(d.s["nonword"]["rate_per_min"], 0);

  // The passage is already read: straight to the wrap-up.
  EXPECT_EQ(d.phase(), "WRAP_UP");
  EXPECT_EQ(d.s["l1_flags"], Json::array());
  d.ev({{"type", "SET_L1_FLAGS"}, {"flags", {"L1-LET", "L1-TH", "L1-LET"}}}).ev({{"type", "SET_NOTE"}, {"note", "  Reads well. "}});
  // Each flag is kept once, and L1-TH comes before L1-LET here although it was given second.
  EXPECT_EQ(d.s["l1_flags"], Json::array({"L1-TH", "L1-LET"}));
  d.type("FINISH");
  EXPECT_EQ(d.phase(), "DONE");

  Json view = waveRunView(kNull, d.s);
  EXPECT_EQ(view["summary"]["letter"], "34.7 · 26 right of 30 in 45 s");
  EXPECT_EQ(view["summary"]["nonword"], "Stopped early (first row all wrong) · 0");
  EXPECT_EQ(view["summary"]["comprehension"], "1 of 2 (50%)");
  EXPECT_EQ(view["summary"]["rti_profile_label"], "Reads with support");  // stopped at word 21 of 55
}

TEST(WaveRun, GateBelowL2SkipsThePassageUntilItIsUnlocked) {
  Drive d;
  // Stepping the gate down to L0 marks the passage skipped_by_rule and sends the run on to the
  // letter grid.
  gateToL0(d.started());
  EXPECT_EQ(d.gate()["assigned_level"], "L0");
  EXPECT_EQ(d.phase(), "LETTER");
  EXPECT_EQ(d.s["orf"]["skipped_by_rule"], true);
  EXPECT_EQ(waveRunView(kNull, d.s)["orf_skip"],
            "The passage will be skipped (level L0). If the child reads well, give it after all.");
  d.cleanTimed(49).cleanTimed(29);
  EXPECT_EQ(d.phase(), "WRAP_UP");
  // Without the passage the profile is Non-reader and no questions were asked.
  Json kept = waveResult(kNull, d.s, kNull);
  EXPECT_EQ(kept["rti_profile"], "NONREADER");
  EXPECT_EQ(kept["comprehension"]["asked"], 0);

  // UNLOCK_ORF from the wrap-up gives the passage after all. It is refused while in ORF and again
  // once the passage has been read.
  d.type("UNLOCK_ORF");
  EXPECT_EQ(d.phase(), "ORF");
  EXPECT_EQ(d.refused({{"type", "UNLOCK_ORF"}}), "UNLOCK_ORF is not allowed in ORF");
  d.cleanTimed(54);
  EXPECT_EQ(d.phase(), "COMPREHENSION");
  // Four of five right is a ratio of 0.8. With all 55 words read in 60 s, that ratio gives
  // NEXT_LEVEL_READY.
  d.answer("WA_Q1", true).answer("WA_Q2", true).answer("WA_Q3", true).answer("WA_Q4", true).answer("WA_Q5", false);
  d.type("COMPREHENSION_DONE");
  EXPECT_EQ(d.phase(), "WRAP_UP");
  EXPECT_EQ(d.refused({{"type", "UNLOCK_ORF"}}), "the passage is not skipped");
  // 55 words in 60 s to the end, 4 of 5 right.
  EXPECT_EQ(waveResult(kNull, d.s, kNull)["rti_profile"], "NEXT_LEVEL_READY");
  // Raising next_level_min_comp_ratio to 0.9 puts the 0.8 ratio below it, and the same reading is
  // then FLUENT.
  EXPECT_EQ(waveResult(kNull, d.s, Json{{"rti_cutoffs", {{"next_level_min_comp_ratio", 0.9}}}})["rti_profile"], "FLUENT");
  // The gate's level stays L0: the passage given after all does not place the child.
  EXPECT_EQ(d.gate()["assigned_level"], "L0");
}

TEST(WaveRun, GateAtL2ReadsThePassageTimedAfterTheGrids) {
  Drive d;
  // A paragraph that is not fluent and is halting sends the gate through the real and made-up word
  // lists, which here place the child at L2.
  d.started().ev({{"type", "PARAGRAPH_DONE"}, {"fluent", false}, {"halting", true}});
  d.type("REAL_WORDS_DONE").type("NONWORDS_DONE");
  EXPECT_EQ(d.gate()["assigned_level"], "L2");
  EXPECT_EQ(d.phase(), "LETTER");
  // At L2 the passage is neither skipped nor read yet, so orf stays null until the ORF phase after
  // both grids.
  EXPECT_TRUE(d.s["orf"].is_null());
  d.cleanTimed(49).cleanTimed(29);
  EXPECT_EQ(d.phase(), "ORF");
  // The passage's first row is its first line (9 words).
  d.toggle({0, 1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(d.refused({{"type", "EARLY_STOP"}}), "early stop needs the whole first row wrong");
  d.toggle({8}).type("EARLY_STOP");
  // The early stop counts the whole first row as attempted, so last_item_index is 9.
  EXPECT_EQ(d.s["orf"]["last_item_index"], 9);
  // No questions after an early stop.
  EXPECT_EQ(d.phase(), "WRAP_UP");
  EXPECT_EQ(d.s["comprehension"]["asked"], 0);
}

TEST(WaveRun, GateLineSkipsAndLateBracketCountInThePassageAndAnL3ReadingStillAsksQuestions) {
  Drive d;
  d.started().ev({{"type", "PARAGRAPH_DONE"}, {"fluent", true}, {"halting", false}});
  // SKIP_LINE marks words 0 to 8 wrong at once, kept 1-based as 1 to 9.
  d.ev({{"type", "SKIP_LINE"}, {"line", {{"start", 0}, {"end", 8}}}});
  d.ev({{"type", "STORY_STOP"}, {"elapsed_seconds", 60}});
  EXPECT_EQ(d.refused({{"type", "STORY_DONE"}, {"fluent", true}}), "stop the timer and place the bracket first");
  // The bracket at index 12 gives 13 attempted, and 13 less 9 wrong is 4 right. A reading that is
  // not fluent places the child at L3.
  d.ev({{"type", "STORY_BRACKET"}, {"index", 12}}).ev({{"type", "STORY_DONE"}, {"fluent", false}});
  EXPECT_EQ(d.gate()["assigned_level"], "L3");
  EXPECT_EQ(d.s["orf"]["incorrect_indices"], Json::array({1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(d.s["orf"]["correct_count"], 4);
  EXPECT_EQ(d.phase(), "COMPREHENSION");
  d.answer("WA_Q1", false).type("COMPREHENSION_DONE");
  // The passage was read in the gate, so the questions come before the grids and the run moves on
  // to LETTER.
  EXPECT_EQ(d.phase(), "LETTER");
}

TEST(WaveRun, RefusalsLeaveTheStateAsItWas) {
  Drive d;
  EXPECT_EQ(d.refused({{"type", "FINISH"}}), "FINISH is not allowed in ASSENT");
  EXPECT_EQ(d.refused({{"type", "ASSENT"}}), "ASSENT needs granted (true or false)");
  // An at that is not a time is refused.
  EXPECT_EQ(d.refused({{"type", "ASSENT"}, {"granted", true}, {"at", "yesterday"}}), "ASSENT needs its time (at)");
  d.ev({{"type", "ASSENT"}, {"granted", true}});
  EXPECT_EQ(d.refused({{"type", "ITEM"}, {"index", 0}, {"action", {{"kind", "tap"}}}}), "ITEM is not allowed in INTRO");
  d.type("INTRO_DONE");
  // The gate's own refusals come through.
  EXPECT_EQ(d.refused({{"type", "STEP_DOWN"}}), "early stop is not triggered");
  EXPECT_EQ(d.refused({{"type", "TIMER_START"}}), "TIMER_START is not allowed in GATE");
  d.ev({{"type", "PARAGRAPH_DONE"}, {"fluent", true}, {"halting", false}});
  // Once the paragraph is done, the story only takes right or wrong taps. The accent, error and
  // hesitation actions that the paragraph accepts are refused here.
  for (const char* kind : {"accent", "error", "hesitation"})
    EXPECT_EQ(d.refused({{"type", "ITEM"}, {"index", 1}, {"action", {{"kind", kind}, {"tag", "A-th"}}}}),
              "the timed passage only takes right / wrong taps (D28)");
  // A bracket on the last word, 54, means the passage was read to the end.
  d.ev({{"type", "STORY_STOP"}, {"elapsed_seconds", 60}}).ev({{"type", "STORY_BRACKET"}, {"index", 54}});
  d.ev({{"type", "STORY_DONE"}, {"fluent", false}}).answer("WA_Q1", true).answer("WA_Q2", true).answer("WA_Q3", true);
  d.answer("WA_Q4", true).answer("WA_Q5", true).type("COMPREHENSION_DONE");
  ASSERT_EQ(d.phase(), "LETTER");

  struct Case {
    Json event;
    const char* message;
  } cases[] = {
      {{{"type", "TOGGLE"}, {"index", 50}}, "item 50 is out of range"},
      {{{"type", "TIMER_STOP"}, {"elapsed_sec", 61}}, "elapsed seconds must be in (0, 60]"},
      {{{"type", "TIMER_STOP"}, {"elapsed_sec", 0}}, "elapsed seconds must be in (0, 60]"},
      {{{"type", "LAST_ITEM"}, {"index", 3}}, "stop the timer before marking the last item"},
      {{{"type", "TIMED_DONE"}}, "stop the timer and mark the last item first"},
      {{{"type", "EARLY_STOP"}}, "early stop needs the whole first row wrong"},
      {{{"type", "COMPREHENSION_DONE"}}, "COMPREHENSION_DONE is not allowed in LETTER"},
      {{{"type", "UNLOCK_ORF"}}, "the passage is not skipped"},
  };
  // Each case runs in LETTER with nothing marked and the timer not yet stopped.
  for (auto& c : cases) EXPECT_EQ(d.refused(c.event), c.message) << c.event.dump();

  // The letter-name reminder can be used only once. Having used it suggests L1-LET at the wrap-up.
  d.type("LETTER_NAME_PROMPT");
  EXPECT_EQ(d.refused({{"type", "LETTER_NAME_PROMPT"}}), "the reminder is used up");
  // Once an item is marked, the timer can no longer restart.
  d.type("TIMER_START").toggle({7});
  EXPECT_EQ(d.refused({{"type", "TIMER_START"}}), "items are already marked; the timer cannot restart");
  d.ev({{"type", "TIMER_STOP"}, {"elapsed_sec", 60}});
  EXPECT_EQ(d.refused({{"type", "TIMER_START"}}), "the timer is already stopped");
  EXPECT_EQ(d.refused({{"type", "TIMED_DONE"}}), "stop the timer and mark the last item first");  // at the limit: no last item
  // The passage was read in the gate, so after the made-up words the run goes straight to the
  // wrap-up.
  d.ev({{"type", "LAST_ITEM"}, {"index", 49}}).type("TIMED_DONE").cleanTimed(29);
  ASSERT_EQ(d.phase(), "WRAP_UP");
  // The letter-name reminder suggests L1-LET; a read to the end with all questions right.
  EXPECT_EQ(d.s["l1_flags"], Json::array({"L1-LET"}));
  EXPECT_EQ(d.refused({{"type", "SET_L1_FLAGS"}, {"flags", {"L1-XX"}}}), "flags must be L1-TH, L1-EP, L1-VOW or L1-LET");
  EXPECT_EQ(d.refused({{"type", "TOGGLE"}, {"index", 0}}), "TOGGLE is not allowed in WRAP_UP");
}

TEST(WaveRun, GateTagsSuggestFirstLanguageFlags) {
  Drive d;
  // "The" (6) with the th accent, "black" (4) wrong with extra vowel: L1-TH and L1-EP.
  d.started();
  // Index 6 with the th accent suggests L1-TH, and index 4 with the E-ep error suggests L1-EP, at
  // the wrap-up.
  d.ev({{"type", "ITEM"}, {"index", 6}, {"action", {{"kind", "accent"}, {"tag", "A-th"}}}});
  d.ev({{"type", "ITEM"}, {"index", 4}, {"action", {{"kind", "error"}, {"tag", "E-ep"}}}});
  d.ev({{"type", "PARAGRAPH_DONE"}, {"fluent", false}, {"halting", false}});
  // A paragraph that is neither fluent nor halting still goes through the word lists. The passage
  // is then read timed after both grids, so cleanTimed(54) closes ORF before the questions.
  d.type("REAL_WORDS_DONE").type("NONWORDS_DONE").cleanTimed(49).cleanTimed(29).cleanTimed(54);
  d.answer("WA_Q1", true).answer("WA_Q2", true).answer("WA_Q3", true).answer("WA_Q4", true).answer("WA_Q5", true);
  d.type("COMPREHENSION_DONE");
  EXPECT_EQ(d.phase(), "WRAP_UP");
  EXPECT_EQ(d.s["l1_flags"], Json::array({"L1-TH", "L1-EP"}));
}

TEST(WaveRun, FinishedRecordCarriesTheGateResultAndTheBigResultAndNoMachine) {
  Json cohort = {{"cohort_id", "c1"}, {"start_date", "2026-03-07"}, {"config", Json::object()}};
  Json opts = {{"assessment_id", "a1"}, {"cohort", cohort},          {"student_id", "s1"},
               {"device_id", "d1"},     {"teacher", nullptr},        {"wave", "BASELINE"},
               {"form_id", "WAVE_B"},   {"class_session_id", nullptr}, {"now", kAt},
               {"today", "2026-03-10"}};
  // newWaveAssessment takes a big form id; FORM_A, a placement form, is refused.
  auto made = newWaveAssessment(kNull, opts);
  ASSERT_TRUE(made.ok()) << made.error().message;
  Json rec = made.value();
  EXPECT_EQ(rec["form_id"], "WAVE_B");
  EXPECT_FALSE(rec.contains("machine_state"));
  // The gate's state sits inside wave_machine_state and carries the big form id.
  EXPECT_EQ(rec["wave_machine_state"]["gate"]["form_id"], "WAVE_B");
  Json placementForm = opts;
  placementForm["form_id"] = "FORM_A";
  EXPECT_FALSE(newWaveAssessment(kNull, placementForm).ok());
  // A record still holding wave_machine_state can be resumed. Without it, the run counts as
  // started on another device.
  EXPECT_EQ(resumableWaveRun(Json::array({rec}), "s1")["kind"], "RESUME");
  Json moved = rec;
  moved.erase("wave_machine_state");
  EXPECT_EQ(resumableWaveRun(Json::array({moved}), "s1")["message"],
            "This assessment was started on another device. Finish it there.");

  Drive d("WAVE_B");
  // Takes the record's own machine state so that the events continue the stored run.
  d.s = rec["wave_machine_state"];
  gateToL0(d.started());
  // Before DONE, the record stays IN_PROGRESS with no computed result and keeps the latest state.
  Json mid = finishWave(rec, d.s, kNull, Json::object(), "2026-03-10T09:05:00.000Z");
  EXPECT_EQ(mid["status"], "IN_PROGRESS");
  EXPECT_TRUE(mid["computed_result"].is_null());
  EXPECT_EQ(mid["wave_machine_state"], d.s);

  d.cleanTimed(49).cleanTimed(29).ev({{"type", "SET_L1_FLAGS"}, {"flags", {"L1-EP"}}}).type("FINISH");
  // The start at kAt, 09:00, and the finish at 09:10 give a duration_sec of 600.
  Json done = finishWave(mid, d.s, kNull, Json{{"config", Json::object()}}, "2026-03-10T09:10:00.000Z");
  EXPECT_EQ(done["status"], "COMPLETED");
  EXPECT_EQ(done["duration_sec"], 600);
  EXPECT_EQ(done["computed_result"]["assigned_level"], "L0");
  // The finished record drops both machine states and keeps l1_flags only inside wave.
  EXPECT_FALSE(done.contains("wave_machine_state"));
  EXPECT_FALSE(done.contains("machine_state"));
  EXPECT_FALSE(done.contains("l1_flags"));
  EXPECT_EQ(done["wave"]["wave"], "BASELINE");
  EXPECT_EQ(done["wave"]["form_id"], "WAVE_B");
  EXPECT_EQ(done["wave"]["l1_flags"], Json::array({"L1-EP"}));
  EXPECT_EQ(done["wave"]["rti_profile"], "NONREADER");
  EXPECT_EQ(done["wave"]["orf"]["skipped_by_rule"], true);
  // path ends with the gate's final state, S5.
  EXPECT_EQ(done["path"].back(), "S5");

  // A paper sheet keeps no duration; a child who says no gets no result and no big result.
  Json paper = rec;
  // A PAPER source leaves duration_sec null.
  paper["source"] = "PAPER";
  EXPECT_TRUE(finishWave(paper, d.s, kNull, Json::object(), "2026-03-10T09:10:00.000Z")["duration_sec"].is_null());
  Drive no("WAVE_B");
  no.ev({{"type", "ASSENT"}, {"granted", false}});
  EXPECT_EQ(no.phase(), "ABORTED_NO_ASSENT");
  // A refused assent finishes the record as ABORTED_NO_ASSENT with no computed result, no wave and
  // no machine state.
  Json said = finishWave(rec, no.s, kNull, Json::object(), "2026-03-10T09:01:00.000Z");
  EXPECT_EQ(said["status"], "ABORTED_NO_ASSENT");
  EXPECT_TRUE(said["computed_result"].is_null());
  EXPECT_FALSE(said.contains("wave"));
  EXPECT_FALSE(said.contains("wave_machine_state"));
}
