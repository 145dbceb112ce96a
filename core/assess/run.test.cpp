// The placement check's content, marks, counts and state machine, run against the built-in forms.
#include <gtest/gtest.h>

#include "assess/content.hpp"
#include "assess/machine.hpp"
#include "assess/marks.hpp"

using namespace vrd::assess;
using Json = vrd::text::Json;

namespace {
// Passed wherever a content argument is taken. The first test shows checkContent(kNull) finds no
// problems, so it stands for the built-in set.
const Json kNull = nullptr;
// A fixed instant, so stamps compare exactly and durations can be computed. ev and refused add it
// to any event without an "at".
const char* kAt = "2026-03-10T09:00:00.000Z";
const Json& formA() { return *formOf(kNull, "FORM_A"); }
const Json& formB() { return *formOf(kNull, "FORM_B"); }

// Holds one machine state. Each helper replaces s with applyEvent's result and returns *this, so a
// whole run reads as one chained expression.
struct Drive {
  Json s;
  explicit Drive(const char* form = "FORM_A") : s(newMachineState(form, kAt)) {}
  // Applies an event that must be accepted.
  Drive& ev(Json e) {
    if (!e.contains("at")) e["at"] = kAt;
    // Asks eventProblem first, so an event the machine refuses fails the test with its reason
    // instead of silently leaving s unchanged.
    auto p = eventProblem(kNull, s, e);
    EXPECT_FALSE(p) << e.dump() << " refused: " << p.value_or("");
    s = applyEvent(kNull, s, e);
    return *this;
  }
  // Expects the event to be refused and s to stay equal. It returns the reason, or "(accepted)" so
  // that an accepted event shows up as a mismatch in the caller's EXPECT_EQ.
  std::string refused(Json e) {
    if (!e.contains("at")) e["at"] = kAt;
    auto p = eventProblem(kNull, s, e);
    EXPECT_EQ(applyEvent(kNull, s, e), s);
    return p.value_or("(accepted)");
  }
  // One tap per index. The Marks test shows a single tap marks an item ERROR.
  Drive& wrong(std::initializer_list<int> items) {
    for (int i : items) ev({{"type", "ITEM"}, {"index", i}, {"action", {{"kind", "tap"}}}});
    return *this;
  }
  std::string state() const { return s["state"]; }
};
Json assent() { return {{"type", "ASSENT"}, {"granted", true}}; }
Json paragraphDone(bool fluent, bool halting) { return {{"type", "PARAGRAPH_DONE"}, {"fluent", fluent}, {"halting", halting}}; }
}  // namespace

// Each case breaks one value in a fresh copy of the built-in content. The check passes when some
// reported problem carries exactly that JSON path; other problems may be reported alongside it.
TEST(Content, BuiltInSetPassesAndABrokenCopyNamesItsPath) {
  EXPECT_EQ(checkContent(kNull), Json::array());
  struct Case {
    std::function<void(Json&)> breakIt;
    const char* path;
  } cases[] = {
      {[](Json& c) { c["forms"][0]["paragraph"]["line_breaks"][2] = 40; }, "$.forms[0].paragraph.line_breaks[2]"},
      {[](Json& c) { c["forms"][1]["paragraph"]["total_words"] = 31; }, "$.forms[1].paragraph.total_words"},
      {[](Json& c) { c["forms"][0]["story_orf"]["time_limit_sec"] = 45; }, "$.forms[0].story_orf.time_limit_sec"},
      {[](Json& c) { c["forms"][0]["story_orf"]["comprehension_questions"][1]["q_id"] = "FA_Q1"; },
       "$.forms[0].story_orf.comprehension_questions[1].q_id"},
      {[](Json& c) { c["forms"][1]["story_orf"]["igbo_watch_indices"][0]["tag_hint"] = "E-xx"; },
       "$.forms[1].story_orf.igbo_watch_indices[0].tag_hint"},
      {[](Json& c) { c["forms"][0]["letter_sounds"].erase(0); }, "$.forms[0].letter_sounds"},
      {[](Json& c) { c["forms"][1]["form_id"] = "FORM_A"; }, "$.forms"},
      {[](Json& c) { c["igbo_tag_dictionary"]["decoding_errors"][1]["counts_as_error"] = false; },
       "$.igbo_tag_dictionary.decoding_errors[1].counts_as_error"},
      {[](Json& c) { c["scoring_rules"]["story_time_limit_sec"] = 61; }, "$.scoring_rules.story_time_limit_sec"},
      {[](Json& c) { c["scoring_rules"]["letters_min_for_L1"] = 2.5; }, "$.scoring_rules.letters_min_for_L1"},
      {[](Json& c) { c["unicode_normalization"] = "NFD"; }, "$.unicode_normalization"},
      {[](Json& c) { c["assent_script"]["igbo_greeting"] = "Nno\xcc\xa3\xcc\x80"; }, "$.assent_script.igbo_greeting"},
      {[](Json& c) { c["forms"][0]["paragraph"]["early_stop_sentence_end_index"] = 32; },
       "$.forms[0].paragraph.early_stop_sentence_end_index"},
  };
  for (const auto& c : cases) {
    Json copy = builtinContent();
    c.breakIt(copy);
    Json problems = checkContent(copy);
    bool found = false;
    for (const Json& p : problems) found = found || p["path"] == c.path;
    EXPECT_TRUE(found) << c.path << " not in " << problems.dump();
  }
}

// One tap gives ERROR, a second gives SELF_CORRECTED, and a third removes the mark, leaving an
// empty array.
TEST(Marks, TapCycleTagsAndCanonicalOrder) {
  auto mark = [](const Json& marks, int i, Json action) { return markItem(marks, "PARAGRAPH", i, "w", action).value(); };
  Json tap = {{"kind", "tap"}};
  Json m = mark(Json::array(), 3, tap);
  EXPECT_EQ(m[0]["outcome"], "ERROR");
  m = mark(m, 3, tap);
  EXPECT_EQ(m[0]["outcome"], "SELF_CORRECTED");
  EXPECT_EQ(mark(m, 3, tap), Json::array()) << "a third tap is right again and stores nothing";

  // Tags kept in canonical order whatever order they were added; an accent tag makes a wrong item right.
  m = mark(Json::array(), 1, {{"kind", "error"}, {"tag", "E-nm"}});
  m = mark(m, 1, {{"kind", "error"}, {"tag", "E-cd"}});
  m = mark(m, 1, {{"kind", "hesitation"}});
  // E-cd is listed before E-nm although E-nm was added first, so tags are stored in canonical
  // order, not insertion order.
  EXPECT_EQ(m[0], Json({{"subtask", "PARAGRAPH"}, {"item_index", 1}, {"token", "w"}, {"outcome", "ERROR"},
                        {"error_tags", {"E-cd", "E-nm"}}, {"hesitation_3s", true}}));
  m = mark(m, 1, {{"kind", "accent"}, {"tag", "A-vf"}});
  // The accent tag turns the outcome CORRECT and leaves only exempt_tags, without error_tags or
  // hesitation_3s.
  EXPECT_EQ(m[0], Json({{"subtask", "PARAGRAPH"}, {"item_index", 1}, {"token", "w"}, {"outcome", "CORRECT"},
                        {"exempt_tags", {"A-vf"}}}));
  m = mark(m, 0, tap);
  EXPECT_EQ(m[0]["item_index"], 0) << "marks stay ordered by index";
  EXPECT_FALSE(markItem(m, "PARAGRAPH", 0, "w", {{"kind", "accent"}, {"tag", "E-cd"}}).ok());

  // Skipping keeps earlier marks and their tags; un-skipping restores them; a skipped item ignores taps.
  Json line = {{"start", 0}, {"end", 2}};
  Json toks = {"a", "b", "c"};
  // Skipping indices 0 to 2 yields marks for all three items. Index 2 did not exist before and
  // takes its token from toks, so the end index is inclusive.
  Json skipped = skipLine(m, "PARAGRAPH", toks, 0, 2);
  EXPECT_TRUE(isLineSkipped(skipped, 0, 2));
  EXPECT_EQ(skipped[2]["token"], "c");
  EXPECT_EQ(mark(skipped, 1, tap), skipped);
  Json c = countMarks(skipped, 3);
  // All three skipped items count as errors as well as skipped.
  EXPECT_EQ(c["error_count"], 3);
  EXPECT_EQ(c["skipped_count"], 3);
  EXPECT_EQ(unskipLine(skipped, 0, 2), m);
}

// Items 0 to 4 are attempted (countMarks with 5). There is one error at 0; the accent at 1 counts
// as correct; 2 is self-corrected; the tap at 9 lies beyond the count and is ignored. That gives
// correct 5 - 1 = 4. The tag map holds eight keys although only two tags were used.
TEST(Marks, CountsTagsAndCwpm) {
  Json m = Json::array();
  auto add = [&](int i, Json action) { m = markItem(m, "STORY", i, "w", action).value(); };
  add(0, {{"kind", "error"}, {"tag", "E-ep"}});
  add(1, {{"kind", "accent"}, {"tag", "A-th"}});
  add(2, {{"kind", "tap"}});
  add(2, {{"kind", "tap"}});  // self-corrected: not an error
  add(9, {{"kind", "tap"}});  // beyond the words attempted
  Json c = countMarks(m, 5);
  EXPECT_EQ(c["error_count"], 1);
  EXPECT_EQ(c["correct_count"], 4);
  EXPECT_EQ(c["self_corrected_count"], 1);
  EXPECT_EQ(c["tag_counts"]["E-ep"], 1);
  EXPECT_EQ(c["tag_counts"]["A-th"], 1);
  EXPECT_EQ(c["tag_counts"].size(), 8u);

  // Worked values: (41-2)·60/45 = 52; (3-5) is negative and shows as 0; 1·60/0.5 = 120. Elapsed
  // must lie in (0, 60], and counts must be non-negative integers.
  EXPECT_EQ(cwpm(41, 2, 45).value(), 52);
  EXPECT_EQ(cwpm(3, 5, 30).value(), 0);
  EXPECT_EQ(cwpm(1, 0, 0.5).value(), 120);
  EXPECT_EQ(cwpm(10, 0, 0).error().message, "cwpm: elapsed seconds must be in (0, 60], got 0");
  EXPECT_EQ(cwpm(10, 0, 61).error().message, "cwpm: elapsed seconds must be in (0, 60], got 61");
  EXPECT_EQ(cwpm(-1, 0, 30).error().message, "cwpm: counts must be non-negative integers, got W=-1 E=0");
  EXPECT_EQ(cwpm(2.5, 0, 30).error().message, "cwpm: counts must be non-negative integers, got W=2.5 E=0");

  Json story = Json::array();
  story = markItem(story, "STORY", 3, "x", {{"kind", "tap"}}).value();
  story = markItem(story, "STORY", 40, "x", {{"kind", "tap"}}).value();
  story = markItem(story, "STORY", 41, "x", {{"kind", "tap"}}).value();
  // A bracket at 40 means indices 0 to 40, so 41 words were attempted and the tap at 41 falls
  // outside. Errors at 3 and 40 give 2 true errors, 39 correct words, and 39·60/45 = 52 cwpm.
  Json sc = storyScore(story, 40, 45).value();
  EXPECT_EQ(sc["words_attempted"], 41);
  EXPECT_EQ(sc["true_errors"], 2);
  EXPECT_EQ(sc["correct_words"], 39);
  EXPECT_EQ(sc["cwpm"], 52);
}

TEST(Marks, QuestionsAndLanguage) {
  // No question is active when the child reached only 4 words; at 31 words all three are.
  EXPECT_EQ(activeQuestions(formA(), 4).size(), 0u);
  EXPECT_EQ(activeQuestions(formA(), 31).size(), 3u);
  Json r = {{{"q_id", "Q1"}, {"is_correct", true}, {"response_lang", "NONE"}},
            {{"q_id", "Q2"}, {"is_correct", true}, {"response_lang", "IG"}},
            {{"q_id", "Q3"}, {"is_correct", false}, {"response_lang", "EN"}}};
  Json s = comprehensionScore(r);
  // Only Q2 counts as correct, giving 1/3. An empty response list gives a null ratio rather than
  // 0.
  EXPECT_EQ(s["correct_count"], 1) << "a right answer given as no answer counts as wrong";
  EXPECT_DOUBLE_EQ(s["accuracy_ratio"].get<double>(), 1.0 / 3);
  EXPECT_EQ(comprehensionScore(Json::array())["accuracy_ratio"], nullptr);
  // With Q3 wrong the result is IG; making Q3 correct turns it into MIX. So Q3's EN answer counts
  // toward the language only once it is correct.
  EXPECT_EQ(dominantLanguage(r), "IG");
  r[2]["is_correct"] = true;
  EXPECT_EQ(dominantLanguage(r), "MIX");
  EXPECT_EQ(dominantLanguage(Json::array()), nullptr);
}

TEST(Marks, KeysAndEarlyStop) {
  auto key = [](const char* k, int cur, const char* timer = "NONE", const char* mode = "TAP_CYCLE") {
    return gridKey({{"mode", mode}, {"key", k}, {"current", cur}, {"count", 5}, {"timer", timer}});
  };
  // ArrowDown marks the current item wrong and moves on. ArrowUp on the last of five items marks
  // it right and stays at 4, and ArrowLeft at 0 stays at 0.
  EXPECT_EQ(key("ArrowDown", 1), Json({{"index", 1}, {"mark", "wrong"}, {"next", 2}}));
  EXPECT_EQ(key("ArrowUp", 4), Json({{"index", 4}, {"mark", "right"}, {"next", 4}}));
  EXPECT_EQ(key("ArrowLeft", 0)["next"], 0);
  EXPECT_EQ(key("ArrowDown", 1, "WAITING")["mark"], nullptr) << "before the timer starts keys only move";
  EXPECT_EQ(key("s", 1, "NONE", "RIGHT_WRONG"), nullptr);
  EXPECT_EQ(key("Enter", 2), nullptr);
  // Enter has no meaning until the timer is STOPPED, when it places the bracket.
  EXPECT_EQ(key("Enter", 2, "STOPPED")["mark"], "bracket");

  Json wrongMark = {{"outcome", "ERROR"}};
  Json self = {{"outcome", "SELF_CORRECTED"}};
  // The actions turn an existing mark into the wanted one: from no mark, self needs two taps
  // (ERROR, then SELF_CORRECTED). From SELF_CORRECTED, wrong needs a clear and then a tap. A mark
  // that is already in place needs nothing.
  EXPECT_EQ(markActions("self", nullptr), Json({{{"kind", "tap"}}, {{"kind", "tap"}}}));
  EXPECT_EQ(markActions("wrong", self), Json({{{"kind", "clear"}}, {{"kind", "tap"}}}));
  EXPECT_EQ(markActions("wrong", wrongMark), Json::array());
  EXPECT_EQ(markActions("right", nullptr), Json::array());

  Json m = Json::array();
  auto linePara = Json{{"start", 0}, {"end", 5}};
  m = skipLine(m, "PARAGRAPH", itemsOf(formA(), "PARAGRAPH"), 0, 5);
  EXPECT_FALSE(earlyStopTriggered(formA(), "PARAGRAPH", m)) << "a skipped first line does not offer the early stop";
  m = Json::array();
  for (int i = 0; i <= 5; ++i) m = markItem(m, "PARAGRAPH", i, "w", {{"kind", "tap"}}).value();
  // Marking indices 0 to 5 wrong, the first paragraph line, offers the early stop. The same line
  // skipped does not.
  EXPECT_TRUE(earlyStopTriggered(formA(), "PARAGRAPH", m));
  // The letter grid splits into two lines of five items each, and the story has no early-stop
  // range.
  EXPECT_EQ(linesOf(formA(), "LETTER"), Json({{{"start", 0}, {"end", 4}}, {{"start", 5}, {"end", 9}}}));
  EXPECT_EQ(earlyStopRange(formA(), "STORY"), nullptr);
}

// Walks one run from S0 to S5 and checks at each state that wrong events are refused with the
// exact message and leave the state unchanged.
TEST(Machine, RefusalsPerState) {
  Drive r;
  EXPECT_EQ(r.refused({{"type", "PARAGRAPH_DONE"}, {"fluent", true}, {"halting", false}}),
            "PARAGRAPH_DONE is not allowed in S0");
  r.ev(assent());
  EXPECT_EQ(r.refused({{"type", "ITEM"}, {"index", 32}, {"action", {{"kind", "tap"}}}}), "item 32 is out of range");
  EXPECT_EQ(r.refused({{"type", "SKIP_LINE"}, {"line", {{"start", 0}, {"end", 4}}}}), "not a line of this subtask");
  EXPECT_EQ(r.refused({{"type", "STEP_DOWN"}}), "early stop is not triggered");
  EXPECT_EQ(r.refused({{"type", "ASSENT"}, {"granted", true}}), "ASSENT is not allowed in S1");
  r.ev(paragraphDone(true, false));
  ASSERT_EQ(r.state(), "S2A");
  EXPECT_EQ(r.refused({{"type", "STORY_BRACKET"}, {"index", 3}}), "stop the story timer before placing the bracket");
  EXPECT_EQ(r.refused({{"type", "STORY_DONE"}, {"fluent", true}}), "stop the timer and place the bracket first");
  EXPECT_EQ(r.refused({{"type", "STORY_STOP"}, {"elapsed_seconds", 0}}), "elapsed seconds must be in (0, 60]");
  r.ev({{"type", "STORY_START"}});
  // The timer may restart while nothing is marked; the second start replaces story_started_at.
  r.ev({{"type", "STORY_START"}, {"at", "2026-03-10T09:00:05.000Z"}});  // restarts: nothing marked yet
  EXPECT_EQ(r.s["work"]["story_started_at"], "2026-03-10T09:00:05.000Z");
  r.wrong({2});
  EXPECT_EQ(r.refused({{"type", "STORY_START"}}), "words are already marked; the timer cannot restart");
  // Stopping at the full 60 seconds places no bracket automatically, so the bracket at 31 is set
  // by hand before STORY_DONE.
  r.ev({{"type", "STORY_STOP"}, {"elapsed_seconds", 60}});
  EXPECT_EQ(r.s["work"]["story_bracket"], nullptr) << "at the limit no bracket is placed";
  EXPECT_EQ(r.refused({{"type", "STORY_STOP"}, {"elapsed_seconds", 30}}), "the story timer is already stopped");
  EXPECT_EQ(r.refused({{"type", "STORY_START"}}), "the story timer is already stopped");
  r.ev({{"type", "STORY_BRACKET"}, {"index", 31}}).ev({{"type", "STORY_DONE"}, {"fluent", true}});
  ASSERT_EQ(r.state(), "S2B");
  EXPECT_EQ(r.refused({{"type", "COMPREHENSION_ANSWER"}, {"q_id", "FA_Q4"}, {"is_correct", true}, {"response_lang", "EN"}}),
            "question FA_Q4 is not active");
  r.ev({{"type", "COMPREHENSION_ANSWER"}, {"q_id", "FA_Q2"}, {"is_correct", true}, {"response_lang", "IG"}});
  EXPECT_EQ(r.refused({{"type", "COMPREHENSION_DONE"}}), "every active question needs an answer");
  r.ev({{"type", "COMPREHENSION_ANSWER"}, {"q_id", "FA_Q1"}, {"is_correct", true}, {"response_lang", "EN"}});
  r.ev({{"type", "COMPREHENSION_ANSWER"}, {"q_id", "FA_Q3"}, {"is_correct", false}, {"response_lang", "NONE"}});
  // FA_Q2 was answered first but is stored after FA_Q1, because responses are kept in question
  // order.
  EXPECT_EQ(r.s["work"]["responses"][0]["q_id"], "FA_Q1") << "responses follow the order of the questions";
  r.ev({{"type", "COMPREHENSION_DONE"}});
  EXPECT_EQ(r.s["status"], "COMPLETED");
  // FA_Q1 and FA_Q2 are correct and FA_Q3 is wrong: 2 of 3 correct, level L4, path ending in S5.
  EXPECT_EQ(r.s["assigned_level"], "L4");
  EXPECT_EQ(r.s["subtasks"]["comprehension"]["correct_count"], 2);
  EXPECT_EQ(r.s["path"], Json({"S0", "S1", "S2A", "S2B", "S5"}));
  EXPECT_EQ(r.refused({{"type", "ITEM"}, {"index", 0}, {"action", {{"kind", "tap"}}}}), "ITEM is not allowed in S5");

  Drive no;
  no.ev({{"type", "ASSENT"}, {"granted", false}, {"at", "2026-03-10T09:01:00.000Z"}});
  EXPECT_EQ(no.s["status"], "ABORTED_NO_ASSENT");
  EXPECT_EQ(no.s["section_timestamps"]["ABORT_NO_PENALTY"],
            Json({{"start", "2026-03-10T09:01:00.000Z"}, {"end", "2026-03-10T09:01:00.000Z"}}));
  EXPECT_EQ(no.s["section_timestamps"]["S0"]["start"], kAt);
}

TEST(Machine, LevelPaths) {
  // Paragraph: 3 errors fluent → story; 4 errors, or halting, → words.
  EXPECT_EQ(Drive().ev(assent()).wrong({7, 8, 9}).ev(paragraphDone(true, false)).state(), "S2A");
  EXPECT_EQ(Drive().ev(assent()).wrong({7, 8, 9, 10}).ev(paragraphDone(true, false)).state(), "S3A");
  // Halting alone sends the child to words even with no errors marked.
  EXPECT_EQ(Drive().ev(assent()).ev(paragraphDone(true, true)).state(), "S3A");

  // Story: not fluent → L3; bracket before every question → L4 with an empty comprehension.
  Drive l3;
  l3.ev(assent()).ev(paragraphDone(true, false)).ev({{"type", "STORY_START"}}).wrong({1, 2, 3});
  l3.ev({{"type", "STORY_STOP"}, {"elapsed_seconds", 60}}).ev({{"type", "STORY_BRACKET"}, {"index", 50}});
  l3.ev({{"type", "STORY_DONE"}, {"fluent", false}});
  EXPECT_EQ(l3.s["assigned_level"], "L3");
  Drive early;
  early.ev(assent()).ev(paragraphDone(true, false)).ev({{"type", "STORY_START"}});
  early.ev({{"type", "STORY_STOP"}, {"elapsed_seconds", 20}}).ev({{"type", "STORY_BRACKET"}, {"index", 4}});
  early.ev({{"type", "STORY_DONE"}, {"fluent", true}});
  // A bracket at 4 comes before any question is active, so the level is L4 with a null
  // comprehension ratio.
  EXPECT_EQ(early.s["assigned_level"], "L4");
  EXPECT_EQ(early.s["subtasks"]["comprehension"]["accuracy_ratio"], nullptr);

  // The lambda returns a Drive by value; std::move moves the chained temporary's state out instead
  // of copying it.
  auto toWords = [] { return std::move(Drive().ev(assent()).ev(paragraphDone(false, false))); };
  // Three wrong real words send the child straight to letters (S4); two wrong send it to made-up
  // words (S3B).
  EXPECT_EQ(toWords().wrong({0, 1, 2}).ev({{"type", "REAL_WORDS_DONE"}}).state(), "S4");
  EXPECT_EQ(toWords().wrong({0, 1}).ev({{"type", "REAL_WORDS_DONE"}}).state(), "S3B");
  // 3 words right and made-up words done: letters follow.
  EXPECT_EQ(toWords().wrong({0, 1}).ev({{"type", "REAL_WORDS_DONE"}}).ev({{"type", "NONWORDS_DONE"}}).state(), "S4");
  Drive rote = toWords();
  // One wrong real word followed by three wrong made-up words gives L2 with FLAG_ROTE_MEMORIZER.
  rote.wrong({0}).ev({{"type", "REAL_WORDS_DONE"}}).wrong({0, 1, 2}).ev({{"type", "NONWORDS_DONE"}});
  EXPECT_EQ(rote.s["assigned_level"], "L2");
  EXPECT_EQ(rote.s["flags"], Json({"FLAG_ROTE_MEMORIZER"}));

  // Five wrong words trigger the early stop, and STEP_DOWN moves to letters.
  auto toLetters = [&] { return std::move(toWords().wrong({0, 1, 2, 3, 4}).ev({{"type", "STEP_DOWN"}})); };
  EXPECT_EQ(toLetters().state(), "S4");
  // Of the letters, six wrong gives L1 and seven wrong gives L0.
  EXPECT_EQ(toLetters().wrong({0, 1, 2, 3, 4, 5}).ev({{"type", "LETTERS_DONE"}}).s["assigned_level"], "L1");
  EXPECT_EQ(toLetters().wrong({0, 1, 2, 3, 4, 5, 6}).ev({{"type", "LETTERS_DONE"}}).s["assigned_level"], "L0");
  Drive stop = toLetters();
  stop.wrong({0, 1, 2, 3, 4}).ev({{"type", "STEP_DOWN"}});
  EXPECT_EQ(stop.s["assigned_level"], "L0") << "stepping down ends at L0 whatever the later letters";
  EXPECT_EQ(stop.s["subtasks"]["letter_sounds"]["early_stop_triggered"], true);

  // The one reminder, then E-nm on the letter named.
  Drive names = toLetters();
  // The first LETTER_NAME with no index uses up the reminder. After that an index is required, and
  // that letter is tagged E-nm.
  names.ev({{"type", "LETTER_NAME"}});
  EXPECT_EQ(names.refused({{"type", "LETTER_NAME"}}), "reminder used up: an item index is required");
  names.ev({{"type", "LETTER_NAME"}, {"index", 7}}).ev({{"type", "LETTERS_DONE"}});
  EXPECT_EQ(names.s["subtasks"]["letter_sounds"]["letter_name_prompt_used"], true);
  EXPECT_EQ(names.s["subtasks"]["letter_sounds"]["marks"][0]["error_tags"], Json({"E-nm"}));
  // One E-nm error among the ten letters (two lines of five) leaves 9 correct.
  EXPECT_EQ(names.s["subtasks"]["letter_sounds"]["correct_count"], 9);
}

TEST(Machine, RecordFollowsTheRun) {
  Json cohort = {{"cohort_id", "c1"}, {"start_date", "2026-03-02"}};
  Json rec = newAssessment({{"assessment_id", "a1"}, {"cohort", cohort}, {"student_id", "s1"}, {"device_id", "d1"},
                            {"teacher", {{"teacher_id", "t1"}, {"seat", "T1"}}}, {"form_id", "FORM_B"},
                            {"class_session_id", nullptr}, {"now", kAt}, {"today", "2026-03-10"}})
                 .value();
  // Starting eight days after the cohort start puts the record in week 2.
  EXPECT_EQ(rec["week_number"], 2);
  EXPECT_EQ(rec["machine_state"]["state"], "S0");
  // A reason of only spaces is refused, and an accepted reason is trimmed. Choosing the same form
  // as the second argument keeps no reason.
  EXPECT_FALSE(changeForm(rec, "FORM_A", "FORM_B", "  ").ok());
  Json changed = changeForm(rec, "FORM_A", "FORM_B", " Child saw Form B last week ").value();
  EXPECT_EQ(changed["form_override_reason"], "Child saw Form B last week");
  EXPECT_FALSE(changeForm(changed, "FORM_B", "FORM_B", nullptr).value().contains("form_override_reason"));

  Drive r("FORM_B");
  r.ev(assent()).ev(paragraphDone(false, false)).wrong({0}).ev({{"type", "REAL_WORDS_DONE"}});
  r.ev({{"type", "ITEM"}, {"index", 1}, {"action", {{"kind", "error"}, {"tag", "E-bd"}}}});
  r.ev({{"type", "ITEM"}, {"index", 2}, {"action", {{"kind", "error"}, {"tag", "E-bd"}}}});
  r.ev({{"type", "ITEM"}, {"index", 3}, {"action", {{"kind", "tap"}}}});
  // Mid-run the record is still IN_PROGRESS and carries the live machine state.
  Json mid = syncRecord(rec, r.s, kNull, Json::object(), "2026-03-10T09:03:00.000Z");
  EXPECT_EQ(mid["status"], "IN_PROGRESS");
  EXPECT_EQ(mid["machine_state"], r.s);
  r.ev({{"type", "NONWORDS_DONE"}});
  Json student = {{"student_id", "s1"}, {"current_group", nullptr}};
  Json done = syncRecord(rec, r.s, kNull, {{"student", student}, {"previous", nullptr}, {"config", nullptr}},
                         "2026-03-10T09:04:30.400Z");
  EXPECT_FALSE(done.contains("machine_state"));
  // Completion removes machine_state. It comes 4 min 30.4 s after kAt, which is stored as 270
  // whole seconds.
  EXPECT_EQ(done["duration_sec"], 270);
  EXPECT_EQ(done["tag_counts"]["E-bd"], 2);
  EXPECT_EQ(done["computed_result"]["assigned_level"], "L2");
  EXPECT_EQ(done["computed_result"]["diagnostic_flags"], Json({"FLAG_ROTE_MEMORIZER"}));
  EXPECT_EQ(done["computed_result"]["diagnostic_persona"], "P1_PHONEME_GAP") << "two b/d mix-ups reach p1_bd_nm_min";

  Json other = rec;
  other.erase("machine_state");
  other["assessment_id"] = "a0";
  // A record without machine_state cannot resume here, so it is reported as OTHER_DEVICE. When a
  // record with live state is also present, that one is returned.
  EXPECT_EQ(resumableRun(Json{other}, "s1")["kind"], "OTHER_DEVICE");
  EXPECT_EQ(resumableRun(Json{other, rec}, "s1")["assessment"]["assessment_id"], "a1");
  Json gone = abandonAssessment(rec, "2026-03-10T09:00:10.000Z");
  EXPECT_EQ(gone["status"], "ABANDONED");
  // Abandoning 10 s after kAt records 10 seconds, and the record is then no longer resumable.
  EXPECT_EQ(gone["duration_sec"], 10);
  EXPECT_EQ(resumableRun(Json{gone}, "s1")["kind"], "NONE");

  // In these cases the chosen form is the other form than the second argument, with FORM_A when
  // that argument is null.
  EXPECT_EQ(chooseForm(nullptr, nullptr), "FORM_A");
  EXPECT_EQ(chooseForm(nullptr, "FORM_A"), "FORM_B");
  EXPECT_EQ(chooseForm("FORM_B", "FORM_B"), "FORM_A");
  EXPECT_EQ(cardLine("FORM_A", "S1"), "Card: Form A · Paragraph");
  EXPECT_EQ(cardLine("FORM_B", "S3B"), "Card: Form B · Made-up words");
}
