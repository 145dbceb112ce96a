// The placement check's state machine. Every event carries its time; a refused event leaves the
// state as it was and is explained by eventProblem, so the page can hide what the machine would refuse.
#include "assess/machine.hpp"

#include <algorithm>

#include "assess/content.hpp"
#include "assess/marks.hpp"
#include "assess/placement.hpp"
#include "programme/calendar.hpp"
#include "roster/util.hpp"
#include "text/number.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::assess {

using programme::wholeNumber;
using roster::arrOf;
using roster::strOf;

namespace {

// Reads a whole-number rule; a missing key or a value wholeNumber rejects falls back to the
// caller's default, so a partial rule set still runs.
long long ruleOf(const Json& rules, const char* key, long long fallback) {
  auto it = rules.find(key);
  if (it == rules.end()) return fallback;
  return wholeNumber(*it).value_or(fallback);
}

// Scratch space for the current section: marks, the letter-name reminder count, story timer and
// bracket, and comprehension responses. moveTo replaces it on each state change, so nothing
// carries over between sections.
Json freshWork() {
  return Json{{"marks", Json::array()},          {"letter_name_prompts", 0}, {"story_started_at", nullptr},
              {"story_elapsed_seconds", nullptr}, {"story_bracket", nullptr},  {"responses", Json::array()}};
}

// Milliseconds since 1970 of an ISO instant "YYYY-MM-DDTHH:MM:SS(.sss)Z"; nothing when unreadable.
std::optional<long long> instantMs(std::string_view ts) {
  // The minimum length 20 is "YYYY-MM-DDTHH:MM:SSZ"; the date part is left to
  // programme::dayNumber.
  if (ts.size() < 20 || ts[10] != 'T' || ts.back() != 'Z') return std::nullopt;
  auto day = programme::dayNumber(ts.substr(0, 10));
  if (!day.ok()) return std::nullopt;
  // Reads n digits starting at a position; any non-digit, or running past the end, gives -1, which
  // the callers treat as unreadable.
  auto num = [&](size_t at, size_t n) -> long long {
    long long v = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (i >= ts.size() || ts[i] < '0' || ts[i] > '9') return -1;
      v = v * 10 + (ts[i] - '0');
    }
    return v;
  };
  long long h = num(11, 2), m = num(14, 2), s = num(17, 2), ms = 0;
  // Seconds up to 60 allow a leap second.
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 60 || ts[13] != ':' || ts[16] != ':') return std::nullopt;
  if (ts.size() > 20 && ts[19] == '.') {
    // The fraction lies between the '.' at index 19 and the final 'Z', so its length is the size
    // minus 21. It is scaled to milliseconds: ".5" becomes 500, ".123456" becomes 123, with extra
    // digits dropped rather than rounded.
    size_t digits = ts.size() - 21;
    if (digits < 1 || digits > 9) return std::nullopt;
    long long frac = num(20, digits);
    if (frac < 0) return std::nullopt;
    while (digits > 3) frac /= 10, --digits;
    while (digits < 3) frac *= 10, ++digits;
    ms = frac;
  } else if (ts.size() != 20) {
    return std::nullopt;
  }
  // Day, hours and minutes are folded into minutes, turned into milliseconds, then seconds and the
  // fraction are added.
  return ((day.value() * 24 + h) * 60 + m) * 60000 + s * 1000 + ms;
}

// Maps a marking state to the key of its content in the form; states without items give null.
const char* subtaskKey(std::string_view state) {
  if (state == "S1") return "paragraph";
  if (state == "S2A") return "story_orf";
  if (state == "S3A") return "real_words";
  if (state == "S3B") return "nonwords";
  if (state == "S4") return "letter_sounds";
  return nullptr;
}

// Where the machine goes after an early stop: S1 steps down to real words, S3A to letter sounds,
// and S4 ends at level L0, matching the transitions in step.
std::string nextLabelAfterStop(std::string_view state) {
  if (state == "S1") return "Words";
  if (state == "S3A") return "Letter sounds";
  return "level L0";
}

bool isMarkingState(std::string_view s) { return s == "S1" || s == "S2A" || s == "S3A" || s == "S3B" || s == "S4"; }

// Result of one event: the new state, or the untouched input state together with the reason it was
// refused.
struct Step {
  Json state;
  std::optional<std::string> problem;
};

Step refuse(const Json& s, std::string msg) { return {s, std::move(msg)}; }

// Closes the old state's section with its start and this end time, appends the next state to path
// and derives status from it. The two end states get a section that starts and ends at the same
// instant. Work is reset, so callers must store subtask results in subtasks before calling.
void moveTo(Json& s, const std::string& next, const std::string& at) {
  std::string old = strOf(s, "state");
  if (!s["section_timestamps"].is_object()) s["section_timestamps"] = Json::object();
  s["section_timestamps"][old] = Json{{"start", s.value("state_started_at", Json(nullptr))}, {"end", at}};
  if (next == "S5" || next == "ABORT_NO_PENALTY") s["section_timestamps"][next] = Json{{"start", at}, {"end", at}};
  if (!s["path"].is_array()) s["path"] = Json::array();
  s["path"].push_back(next);
  s["state"] = next;
  s["status"] = next == "S5" ? "COMPLETED" : next == "ABORT_NO_PENALTY" ? "ABORTED_NO_ASSENT" : "IN_PROGRESS";
  s["state_started_at"] = at;
  s["work"] = freshWork();
}

// Records the level before moving to S5, so a run in S5 always has assigned_level set.
void finish(Json& s, const std::string& level, const std::string& at) {
  s["assigned_level"] = level;
  moveTo(s, "S5", at);
}

// The single transition function: validates the event, then applies it to a copy of the state.
// Each refusal returns the original stateIn, so applyEvent and eventProblem agree on what is
// accepted. Checks run in order: state and event shape, the form, the allowed table, the
// timestamp, then each event's own rules.
Step step(const Json& content, const Json& stateIn, const Json& ev) {
  const Json& c = contentOr(content);
  if (!stateIn.is_object()) return refuse(stateIn, "the run has no machine state");
  if (!ev.is_object()) return refuse(stateIn, "an event must be an object");
  Json s = stateIn;
  // Partial states get their containers filled in on the copy, so later code can index them
  // without type checks.
  if (!s["work"].is_object()) s["work"] = freshWork();
  if (!s["subtasks"].is_object()) s["subtasks"] = Json::object();
  if (!s["flags"].is_array()) s["flags"] = Json::array();
  const std::string type = strOf(ev, "type");
  const std::string st = strOf(s, "state");
  const Json* form = formOf(c, s.value("form_id", Json()));
  if (!form) return refuse(stateIn, "the form of this run is not in the content");
  const Json& rules = scoringRules(c);

  // Which event types each state accepts; an unknown type or a wrong state is refused before the
  // event's time is checked. S0 takes only ASSENT, and S5 and ABORT_NO_PENALTY appear in no list,
  // so a finished run cannot change.
  static const std::map<std::string, std::vector<std::string>> allowed = {
      {"ASSENT", {"S0"}},
      {"ITEM", {"S1", "S2A", "S3A", "S3B", "S4"}},
      {"SKIP_LINE", {"S1", "S2A", "S3A", "S3B", "S4"}},
      {"UNSKIP_LINE", {"S1", "S2A", "S3A", "S3B", "S4"}},
      {"LETTER_NAME", {"S4"}},
      {"STEP_DOWN", {"S1", "S3A", "S4"}},
      {"PARAGRAPH_DONE", {"S1"}},
      {"STORY_START", {"S2A"}},
      {"STORY_STOP", {"S2A"}},
      {"STORY_BRACKET", {"S2A"}},
      {"STORY_DONE", {"S2A"}},
      {"COMPREHENSION_ANSWER", {"S2B"}},
      {"COMPREHENSION_DONE", {"S2B"}},
      {"REAL_WORDS_DONE", {"S3A"}},
      {"NONWORDS_DONE", {"S3B"}},
      {"LETTERS_DONE", {"S4"}},
  };
  auto al = allowed.find(type);
  if (al == allowed.end() || std::find(al->second.begin(), al->second.end(), st) == al->second.end())
    return refuse(stateIn, type + " is not allowed in " + st);
  // at must parse as an instant; it becomes the end of the section and the start of the next when
  // the state moves.
  if (!ev.contains("at") || !ev["at"].is_string() || !instantMs(ev["at"].get<std::string>()))
    return refuse(stateIn, type + " needs its time (at)");
  const std::string at = ev["at"].get<std::string>();

  const std::string subtask = subtaskOfState(st);
  Json& work = s["work"];
  // items is empty in S0 and S2B, which have no subtask, so n is 0 there; the events allowed in
  // those states use no item index.
  Json items = itemsOf(*form, subtask);
  const long long n = static_cast<long long>(items.size());
  // Reads a boolean field of the event into out; absent or non-boolean gives false so the caller
  // can refuse.
  auto flag = [&](const char* key, bool& out) -> bool {
    auto it = ev.find(key);
    if (it == ev.end() || !it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
  };
  auto indexOf = [&](const char* key) -> std::optional<long long> {
    auto it = ev.find(key);
    if (it == ev.end()) return std::nullopt;
    return wholeNumber(*it);
  };
  // Accepts a line only when its start and end equal one of the subtask's lines exactly, so a skip
  // cannot cover arbitrary bounds.
  auto lineOf = [&]() -> std::optional<std::pair<long long, long long>> {
    const Json l = ev.value("line", Json());
    auto a = wholeNumber(l.is_object() ? l.value("start", Json()) : Json());
    auto b = wholeNumber(l.is_object() ? l.value("end", Json()) : Json());
    if (!a || !b) return std::nullopt;
    for (const Json& line : linesOf(*form, subtask))
      if (line["start"] == *a && line["end"] == *b) return std::make_pair(*a, *b);
    return std::nullopt;
  };
  // listOr guards against a non-list marks value; the reference points either into work or to the
  // static empty list.
  const Json& marks = listOr(work["marks"]);
  auto tokenAt = [&](long long i) { return items[static_cast<size_t>(i)].get<std::string>(); };

  if (type == "ASSENT") {
    bool granted = false;
    if (!flag("granted", granted)) return refuse(stateIn, "ASSENT needs granted (true or false)");
    // A refusal (granted false) ends the run at ABORT_NO_PENALTY with no subtask results.
    if (granted) {
      s["verbal_assent_granted"] = true;
      moveTo(s, "S1", at);
    } else {
      moveTo(s, "ABORT_NO_PENALTY", at);
    }
    return {s, std::nullopt};
  }
  if (type == "ITEM") {
    auto i = indexOf("index");
    if (!i || *i < 0 || *i >= n)
      return refuse(stateIn, "item " + programme::displayValue(ev.value("index", Json())) + " is out of range");
    // markItem returns the new list of marks; work changes only when it succeeds, so a refused
    // mark leaves the state intact.
    auto m = markItem(marks, subtask, *i, tokenAt(*i), ev.value("action", Json()));
    if (!m.ok()) return refuse(stateIn, m.error().message);
    work["marks"] = m.value();
    return {s, std::nullopt};
  }
  if (type == "SKIP_LINE" || type == "UNSKIP_LINE") {
    auto l = lineOf();
    if (!l) return refuse(stateIn, "not a line of this subtask");
    work["marks"] = type == "SKIP_LINE" ? skipLine(marks, subtask, items, l->first, l->second)
                                        : unskipLine(marks, l->first, l->second);
    return {s, std::nullopt};
  }
  // The first letter_name_prompt_max_count uses (default 1) only count the reminder. After that
  // each use must name an item, which is marked as an error tagged E-nm unless it already has that
  // tag or its line was skipped. Example with the default: the first LETTER_NAME needs no index;
  // the second needs one and marks that item.
  if (type == "LETTER_NAME") {
    long long used = wholeNumber(work.value("letter_name_prompts", Json(0))).value_or(0);
    if (used < ruleOf(rules, "letter_name_prompt_max_count", 1)) {
      work["letter_name_prompts"] = used + 1;
      return {s, std::nullopt};
    }
    if (!ev.contains("index") || ev["index"].is_null())
      return refuse(stateIn, "reminder used up: an item index is required");
    auto i = indexOf("index");
    if (!i || *i < 0 || *i >= n)
      return refuse(stateIn, "item " + programme::displayValue(ev["index"]) + " is out of range");
    Json cur = markAt(marks, *i);
    bool already = strOf(cur, "outcome") == "ERROR" && [&] {
      for (const Json& t : arrOf(cur, "error_tags"))
        if (t == "E-nm") return true;
      return false;
    }();
    if (!already && strOf(cur, "outcome") != "SKIPPED_LINE") {
      auto m = markItem(marks, subtask, *i, tokenAt(*i), Json{{"kind", "error"}, {"tag", "E-nm"}});
      // A mark that markItem refuses is ignored here, and the event still succeeds without a
      // change.
      if (m.ok()) work["marks"] = m.value();
    }
    return {s, std::nullopt};
  }
  // STEP_DOWN is accepted only while the subtask's early stop rule holds for the current marks; it
  // then ends the section like the normal end event but records early_stop_triggered and never
  // passes.
  if (type == "STEP_DOWN" && !earlyStopTriggered(*form, subtask, marks))
    return refuse(stateIn, "early stop is not triggered");

  if (st == "S1" && (type == "PARAGRAPH_DONE" || type == "STEP_DOWN")) {
    bool fluent = false, halting = false;
    bool stop = type == "STEP_DOWN";
    if (!stop && (!flag("fluent", fluent) || !flag("halting", halting)))
      return refuse(stateIn, "PARAGRAPH_DONE needs fluent and halting (true or false)");
    Json counted = countMarks(marks, n);
    long long errors = counted["error_count"].get<long long>();
    s["subtasks"]["paragraph"] = Json{{"attempted", true},
                                      {"true_errors", errors},
                                      {"fluent_sentence_reading", fluent},
                                      {"halting", halting},
                                      {"early_stop_triggered", stop},
                                      {"marks", marks}};
    // Passing needs no early stop, at most paragraph_max_true_errors_for_pass errors (default 3),
    // fluent reading and no halting. Example: 2 errors, fluent and not halting goes to the story
    // (S2A); 4 errors goes to real words (S3A).
    bool pass = !stop && errors <= ruleOf(rules, "paragraph_max_true_errors_for_pass", 3) && fluent && !halting;
    moveTo(s, pass ? "S2A" : "S3A", at);
    return {s, std::nullopt};
  }
  if (st == "S2A") {
    const Json& story = (*form)["story_orf"];
    // The form's own limit is used, falling back to 60 seconds; the content check keeps it equal
    // to the scoring rule.
    long long limit = ruleOf(story, "time_limit_sec", 60);
    // The timer counts as stopped once elapsed seconds are recorded; STORY_START and STORY_STOP
    // are refused after that.
    bool stopped = !work["story_elapsed_seconds"].is_null();
    if (type == "STORY_START") {
      if (stopped) return refuse(stateIn, "the story timer is already stopped");
      // Once the timer has started, it may restart only while no word is marked.
      if (!work["story_started_at"].is_null() && !marks.empty())
        return refuse(stateIn, "words are already marked; the timer cannot restart");
      work["story_started_at"] = at;
      return {s, std::nullopt};
    }
    if (type == "STORY_STOP") {
      if (stopped) return refuse(stateIn, "the story timer is already stopped");
      const Json e = ev.value("elapsed_seconds", Json());
      double secs = e.is_number() ? e.get<double>() : -1;
      // Elapsed must be above 0 and at most the limit. Stopping before the limit puts the bracket
      // on the last token: limit 60, 45 seconds and 50 tokens give bracket 49. At exactly the
      // limit the bracket stays null and must be placed with STORY_BRACKET.
      if (!(secs > 0 && secs <= static_cast<double>(limit)))
        return refuse(stateIn, "elapsed seconds must be in (0, " + std::to_string(limit) + "]");
      work["story_elapsed_seconds"] = e;
      work["story_bracket"] = secs < static_cast<double>(limit) && n > 0 ? Json(n - 1) : Json(nullptr);
      return {s, std::nullopt};
    }
    if (type == "STORY_BRACKET") {
      // The bracket marks the last word read and can be moved any number of times until
      // STORY_DONE.
      if (!stopped) return refuse(stateIn, "stop the story timer before placing the bracket");
      auto i = indexOf("index");
      if (!i || *i < 0 || *i >= n)
        return refuse(stateIn, "item " + programme::displayValue(ev.value("index", Json())) + " is out of range");
      work["story_bracket"] = *i;
      return {s, std::nullopt};
    }
    // STORY_DONE
    bool fluent = false;
    if (!stopped || work["story_bracket"].is_null()) return refuse(stateIn, "stop the timer and place the bracket first");
    if (!flag("fluent", fluent)) return refuse(stateIn, "STORY_DONE needs fluent (true or false)");
    long long bracket = wholeNumber(work["story_bracket"]).value_or(0);
    // storyScore uses the marks, the bracket and the elapsed time; its refusal message is passed
    // through unchanged.
    auto score = storyScore(marks, bracket, work["story_elapsed_seconds"]);
    if (!score.ok()) return refuse(stateIn, score.error().message);
    const Json& sc = score.value();
    s["subtasks"]["story_orf"] = Json{{"attempted", true},
                                      {"elapsed_seconds", work["story_elapsed_seconds"]},
                                      {"last_word_read_index", bracket},
                                      {"correct_words", sc["correct_words"]},
                                      {"true_errors", sc["true_errors"]},
                                      {"cwpm", sc["cwpm"]},
                                      {"fluent", fluent},
                                      {"marks", marks}};
    // Too many errors or non-fluent reading ends at L3. Otherwise the run goes to comprehension
    // when the bracket unlocks at least one question, or straight to L4 with an empty
    // comprehension score when it unlocks none.
    if (!(sc["true_errors"].get<long long>() <= ruleOf(rules, "story_max_true_errors_for_pass", 3) && fluent)) {
      finish(s, "L3", at);
    } else if (!activeQuestions(*form, bracket).empty()) {
      moveTo(s, "S2B", at);
    } else {
      s["subtasks"]["comprehension"] = comprehensionScore(Json::array());
      finish(s, "L4", at);
    }
    return {s, std::nullopt};
  }
  if (st == "S2B") {
    // The bracket is read from the stored story result, not from work, because moveTo reset work
    // on entering S2B.
    long long bracket = wholeNumber(s["subtasks"]["story_orf"].value("last_word_read_index", Json(-1))).value_or(-1);
    Json active = activeQuestions(*form, bracket);
    Json& responses = work["responses"];
    if (!responses.is_array()) responses = Json::array();
    if (type == "COMPREHENSION_ANSWER") {
      std::string q = strOf(ev, "q_id");
      bool ok = false, isActive = false;
      for (const Json& a : active) isActive = isActive || strOf(a, "q_id") == q;
      if (!isActive) return refuse(stateIn, "question " + q + " is not active");
      if (!flag("is_correct", ok)) return refuse(stateIn, "COMPREHENSION_ANSWER needs is_correct (true or false)");
      std::string lang = strOf(ev, "response_lang");
      if (lang != "EN" && lang != "IG" && lang != "MIX" && lang != "NONE")
        return refuse(stateIn, "response_lang must be EN, IG, MIX or NONE");
      // Rebuilds responses in the order of the active questions, replacing this question's answer
      // and keeping the others, so a question can be answered again and the list never has more
      // entries than there are active questions.
      Json next = Json::array();
      for (const Json& a : active) {
        std::string id = strOf(a, "q_id");
        if (id == q) {
          next.push_back(Json{{"q_id", q}, {"is_correct", ok}, {"response_lang", lang}});
        } else {
          for (const Json& r : responses)
            if (strOf(r, "q_id") == id) next.push_back(r);
        }
      }
      responses = next;
      return {s, std::nullopt};
    }
    // Since responses holds at most one entry per active question, reaching the count means each
    // active question has an answer.
    if (responses.size() < active.size()) return refuse(stateIn, "every active question needs an answer");
    s["subtasks"]["comprehension"] = comprehensionScore(responses);
    finish(s, "L4", at);
    return {s, std::nullopt};
  }
  if (st == "S3A") {
    bool stop = type == "STEP_DOWN";
    long long correct = countMarks(marks, n)["correct_count"].get<long long>();
    s["subtasks"]["real_words"] = Json{{"correct_count", correct}, {"early_stop_triggered", stop}, {"marks", marks}};
    // At least real_words_min_for_nonword_check correct (default 3) without an early stop goes on
    // to nonwords; otherwise to letter sounds.
    moveTo(s, !stop && correct >= ruleOf(rules, "real_words_min_for_nonword_check", 3) ? "S3B" : "S4", at);
    return {s, std::nullopt};
  }
  if (st == "S3B") {
    long long correct = countMarks(marks, n)["correct_count"].get<long long>();
    s["subtasks"]["nonwords"] = Json{{"correct_count", correct}, {"marks", marks}};
    // The real-word count stored when S3A ended; work no longer holds those marks.
    long long real = wholeNumber(s["subtasks"].value("real_words", Json::object()).value("correct_count", Json(0)))
                         .value_or(0);
    // Enough real words for the nonword check but fewer than real_words_min_for_L2 (default 4)
    // still leads to letter sounds: with the defaults, 3 real words correct goes S3B then S4. From
    // 4 on the run ends at L2, flagged FLAG_ROTE_MEMORIZER once when nonwords fall below
    // nonwords_min_for_decoding_pass.
    if (real < ruleOf(rules, "real_words_min_for_L2", 4)) {
      moveTo(s, "S4", at);
    } else {
      if (correct < ruleOf(rules, "nonwords_min_for_decoding_pass", 3) &&
          std::find(s["flags"].begin(), s["flags"].end(), Json("FLAG_ROTE_MEMORIZER")) == s["flags"].end())
        s["flags"].push_back("FLAG_ROTE_MEMORIZER");
      finish(s, "L2", at);
    }
    return {s, std::nullopt};
  }
  // S4: LETTERS_DONE or STEP_DOWN
  bool stop = type == "STEP_DOWN";
  long long correct = countMarks(marks, n)["correct_count"].get<long long>();
  long long prompts = wholeNumber(work.value("letter_name_prompts", Json(0))).value_or(0);
  s["subtasks"]["letter_sounds"] = Json{{"correct_count", correct},
                                        {"letter_name_prompt_used", prompts > 0},
                                        {"early_stop_triggered", stop},
                                        {"marks", marks}};
  // At least letters_min_for_L1 correct (default 4) without an early stop gives L1; otherwise L0.
  finish(s, !stop && correct >= ruleOf(rules, "letters_min_for_L1", 4) ? "L1" : "L0", at);
  return {s, std::nullopt};
}

}  // namespace

// The starting state at S0 with path ["S0"]; at opens the S0 section.
Json newMachineState(std::string_view form_id, std::string_view at) {
  return Json{{"form_id", form_id},
              {"state", "S0"},
              {"path", Json::array({"S0"})},
              {"status", "IN_PROGRESS"},
              {"verbal_assent_granted", false},
              {"state_started_at", at},
              {"section_timestamps", Json::object()},
              {"subtasks", Json::object()},
              {"assigned_level", nullptr},
              {"flags", Json::array()},
              {"work", freshWork()}};
}

// Builds a new in-progress record with its machine state. Checks run in this order and the first
// failure is returned: options, form, now, the paper sheet date, the week number against the
// cohort's start date, then the three ids.
Result<Json> newAssessment(const Json& o) {
  if (!o.is_object()) return Error{"BAD_REQUEST", "newAssessment needs its options"};
  const Json cohort = o.value("cohort", Json::object());
  std::string form = strOf(o, "form_id");
  if (form != "FORM_A" && form != "FORM_B") return Error{"BAD_FORM", "form_id must be FORM_A or FORM_B"};
  std::string now = strOf(o, "now"), today = strOf(o, "today");
  if (!instantMs(now)) return Error{"BAD_REQUEST", "now must be an ISO instant"};
  const bool paper = strOf(o, "source") == "PAPER";
  if (paper) {
    // A paper sheet is entered afterwards: its own date counts, and it cannot lie in the future.
    std::string sheet = strOf(o, "sheet_date");
    auto d = programme::dayNumber(sheet), t = programme::dayNumber(today);
    if (!d.ok() || !t.ok()) return Error{"BAD_DATE", "Enter the date on the sheet."};
    if (d.value() > t.value()) return Error{"FUTURE_DATE", "The sheet's date cannot be after today."};
    // For paper entry the sheet's date replaces today, so assessed_on and the week number follow
    // the sheet.
    today = sheet;
  }
  auto week = programme::weekNumberOf(today, strOf(cohort, "start_date"));
  if (!week.ok()) return week.error();
  for (const char* k : {"assessment_id", "student_id", "device_id"})
    if (strOf(o, k).empty()) return Error{"BAD_REQUEST", std::string(k) + " is required"};
  const Json teacher = o.value("teacher", Json());
  Json r = Json::object();
  r["assessment_id"] = strOf(o, "assessment_id");
  r["cohort_id"] = strOf(cohort, "cohort_id");
  r["student_id"] = strOf(o, "student_id");
  r["device_id"] = strOf(o, "device_id");
  r["class_session_id"] = roster::hasStr(o, "class_session_id") ? Json(strOf(o, "class_session_id")) : Json(nullptr);
  r["assessor_teacher_id"] = roster::hasStr(teacher, "teacher_id") ? Json(strOf(teacher, "teacher_id")) : Json(nullptr);
  r["assessor_seat"] = roster::hasStr(teacher, "seat") ? Json(strOf(teacher, "seat")) : Json(nullptr);
  r["form_id"] = form;
  r["is_irr_practice"] = false;
  r["verbal_assent_granted"] = false;
  r["source"] = paper ? "PAPER" : "APP";
  r["assessed_on"] = today;
  r["week_number"] = week.value();
  r["entered_at"] = now;
  r["started_at"] = now;
  r["completed_at"] = nullptr;
  r["duration_sec"] = nullptr;
  r["status"] = "IN_PROGRESS";
  r["path"] = Json::array({"S0"});
  r["section_timestamps"] = Json::object();
  r["subtasks"] = Json::object();
  r["tag_counts"] = emptyTagCounts();
  r["has_marks"] = true;
  r["computed_result"] = nullptr;
  r["machine_state"] = newMachineState(form, now);
  r["sync_status"] = "LOCAL_ONLY";
  r["updated_at"] = now;
  r["updated_by_device"] = strOf(o, "device_id");
  return r;
}

// Dry run of an event: the reason it would be refused, or nothing when it would be accepted.
std::optional<std::string> eventProblem(const Json& content, const Json& state, const Json& event) {
  return step(content, state, event).problem;
}

// The new state, or the given state unchanged when the event is refused.
Json applyEvent(const Json& content, const Json& state, const Json& event) {
  Step r = step(content, state, event);
  return r.problem ? state : r.state;
}

// Copies the machine's progress into the stored record. While in progress the whole machine state
// is kept on the record for resuming; once ended it is removed and completed_at and duration are
// set, and only a completed run gets a computed_result from placementResult.
Json syncRecord(const Json& record, const Json& state, const Json& content, const Json& context, std::string_view now) {
  const Json& c = contentOr(content);
  Json r = record.is_object() ? record : Json::object();
  if (!state.is_object()) return r;
  for (const char* k : {"form_id", "status", "path", "verbal_assent_granted", "section_timestamps", "subtasks"})
    r[k] = state.value(k, Json(nullptr));
  const Json* form = formOf(c, state.value("form_id", Json()));
  // Tag counts are recomputed from the stored subtasks; without a known form an empty object
  // stands in for it.
  r["tag_counts"] = totalTagCounts(form ? *form : Json::object(), state.value("subtasks", Json::object()));
  std::string status = strOf(state, "status");
  if (status == "IN_PROGRESS") {
    r["machine_state"] = state;
    return r;
  }
  r.erase("machine_state");
  r["completed_at"] = now;
  auto a = instantMs(strOf(r, "started_at")), b = instantMs(now);
  // Paper entries, and runs with an unreadable start or now, get a null duration. Otherwise the
  // difference is rounded to whole seconds and clamped at 0: a start 10.4 seconds before now gives
  // 10.
  r["duration_sec"] = a && b && strOf(r, "source") != "PAPER"
                          ? Json(std::max(0LL, static_cast<long long>(text::mathRound((*b - *a) / 1000.0))))
                          : Json(nullptr);
  if (status != "COMPLETED") {
    r["computed_result"] = nullptr;
    return r;
  }
  const Json ctx = context.is_object() ? context : Json::object();
  Json input = Json{{"level", state.value("assigned_level", Json(nullptr))},
                    {"subtasks", r["subtasks"]},
                    {"tag_counts", r["tag_counts"]},
                    {"l1_flags", r.value("l1_flags", Json::array())},
                    {"current", ctx.value("student", Json(nullptr))},
                    {"previousSession", ctx.value("previous", Json(nullptr))},
                    {"machineFlags", state.value("flags", Json::array())}};
  r["computed_result"] = placementResult(input, scoringRules(c), ctx.value("config", Json(nullptr)));
  return r;
}

// Only an in-progress record changes; any other is returned as it is. Both machine states are
// dropped, so the run can no longer be resumed.
Json abandonAssessment(const Json& record, std::string_view now) {
  if (!record.is_object() || strOf(record, "status") != "IN_PROGRESS") return record;
  Json r = record;
  r["status"] = "ABANDONED";
  r["completed_at"] = now;
  auto a = instantMs(strOf(r, "started_at")), b = instantMs(now);
  r["duration_sec"] = a && b ? Json(std::max(0LL, static_cast<long long>(text::mathRound((*b - *a) / 1000.0))))
                             : Json(nullptr);
  r.erase("machine_state");
  r.erase("wave_machine_state");
  return r;
}

// Among the student's in-progress runs, the one with a machine state and the greatest started_at,
// compared as UTF-16 strings, is resumed. An in-progress run with no machine state that is not a
// wave run is reported as started on another device; when several exist the last one in the list
// is used.
Json resumableRun(const Json& assessments, std::string_view studentId) {
  const Json* best = nullptr;
  const Json* elsewhere = nullptr;
  for (const Json& a : listOr(assessments)) {
    if (!a.is_object() || strOf(a, "student_id") != studentId || strOf(a, "status") != "IN_PROGRESS") continue;
    if (a.contains("machine_state") && a["machine_state"].is_object()) {
      if (!best || text::compareUtf16(strOf(a, "started_at"), strOf(*best, "started_at")) > 0) best = &a;
    } else if (!a.contains("wave") && !a.contains("wave_machine_state")) {
      elsewhere = &a;
    }
  }
  if (best) return Json{{"kind", "RESUME"}, {"assessment", *best}};
  if (elsewhere)
    return Json{{"kind", "OTHER_DEVICE"},
                {"assessment", *elsewhere},
                {"message", "This assessment was started on another device. Finish it there."}};
  return Json{{"kind", "NONE"}};
}

// Allowed only before assent, in state S0. Picking the proposed form removes any override reason;
// picking another needs a reason, trimmed and in NFC, of at most 120 code points. The machine
// state is rebuilt for the new form but keeps the S0 start time.
Result<Json> changeForm(const Json& record, std::string_view form, const Json& proposed, const Json& reason) {
  if (form != "FORM_A" && form != "FORM_B") return Error{"BAD_FORM", "form must be FORM_A or FORM_B"};
  if (!record.is_object() || strOf(record, "status") != "IN_PROGRESS" || !record.contains("machine_state") ||
      strOf(record["machine_state"], "state") != "S0")
    return Error{"NOT_AT_START", "The form can only be changed before the child agrees."};
  Json r = record;
  if (proposed.is_string() && proposed.get<std::string>() == form) {
    r.erase("form_override_reason");
  } else {
    std::string why = reason.is_string() ? text::trim(text::nfc(reason.get<std::string>())) : std::string();
    if (why.empty()) return Error{"NO_REASON", "Write why you changed the form."};
    if (text::codePointLength(why) > 120) return Error{"TOO_LONG", "Why a different form? At most 120 characters."};
    r["form_override_reason"] = why;
  }
  r["form_id"] = form;
  r["machine_state"] = newMachineState(form, strOf(record["machine_state"], "state_started_at"));
  return r;
}

// Alternates forms: the opposite of the student's last form, else of the last form used on the
// device, else FORM_A. Example: student last had FORM_A gives FORM_B; with no student form and the
// device last on FORM_B, FORM_A.
std::string chooseForm(const Json& studentLast, const Json& deviceLast) {
  auto valid = [](const Json& f) { return f.is_string() && (f == "FORM_A" || f == "FORM_B"); };
  const Json* last = valid(studentLast) ? &studentLast : valid(deviceLast) ? &deviceLast : nullptr;
  if (!last) return "FORM_A";
  return *last == "FORM_A" ? "FORM_B" : "FORM_A";
}

// Names the student's last form when there is one; otherwise explains the choice by the device's
// last child, matching chooseForm's fallback.
std::string formProposal(std::string_view form, std::string_view name, const Json& studentLast) {
  auto label = [](std::string_view f) { return f == "FORM_B" ? std::string("Form B") : std::string("Form A"); };
  std::string use = "Use " + label(form) + " — ";
  if (studentLast.is_string() && (studentLast == "FORM_A" || studentLast == "FORM_B"))
    return use + "last time " + std::string(name) + " had " + label(studentLast.get<std::string>()) + ".";
  return use + "first assessment for " + std::string(name) + "; not the form the last child on this phone had.";
}

// Looks at the last two path entries; when the final step was a routing decision it returns where
// it was taken (at), the outcome the rules chose (rule) and the two outcomes allowed there. A move
// into S5 is described by the assigned level, and S2B counts as L4 because that branch ends at L4.
// Any other step, such as a path of only ["S0"], gives null.
Json routeChoices(const Json& state) {
  const Json& path = arrOf(state, "path");
  if (path.size() < 2) return nullptr;
  std::string from = path[path.size() - 2].is_string() ? path[path.size() - 2].get<std::string>() : "";
  std::string to = path.back().is_string() ? path.back().get<std::string>() : "";
  std::string rule = to == "S5" ? strOf(state, "assigned_level") : to;
  Json options;
  if (from == "S1") options = {"S2A", "S3A"};
  else if (from == "S2A") options = {"L4", "L3"};
  else if (from == "S3A") options = {"S3B", "S4"};
  else if (from == "S3B") options = {"L2", "S4"};
  else if (from == "S4") options = {"L1", "L0"};
  else return nullptr;
  if (rule == "S2B") rule = "L4";
  bool known = false;
  for (const Json& o : options) known = known || o == rule;
  if (!known) return nullptr;
  return Json{{"at", from}, {"rule", rule}, {"options", options}};
}

// Replaces the rules' routing with the sheet's. Taking the same outcome returns the state
// unchanged with a null override. Otherwise the last path entry, the S5 section, the level and any
// comprehension result are removed, the state returns to the routing state with its start time,
// and the chosen outcome is applied as step would.
Result<Json> overrideRoute(const Json& content, const Json& state, std::string_view taken, std::string_view at) {
  Json choices = routeChoices(state);
  if (choices.is_null()) return Error{"NOT_A_ROUTE", "The last step was not a routing step."};
  bool allowed = false;
  for (const Json& o : choices["options"]) allowed = allowed || o == taken;
  if (!allowed) return Error{"BAD_ROUTE", "The sheet cannot go there from this section."};
  if (choices["rule"] == taken) return Json{{"state", state}, {"override", nullptr}};
  const Json& c = contentOr(content);
  Json s = state;
  std::string from = choices["at"].get<std::string>();
  // Undo the rule's step, then take the sheet's: the subtask results already stored stay as they are.
  if (!s["section_timestamps"].is_object()) s["section_timestamps"] = Json::object();
  if (!s["subtasks"].is_object()) s["subtasks"] = Json::object();
  s["path"].erase(s["path"].size() - 1);
  s["section_timestamps"].erase("S5");
  s["state"] = from;
  s["assigned_level"] = nullptr;
  // The rote memorizer flag belongs only to an L2 finish from S3B, so every other route drops it;
  // taking L2 re-adds it below when nonwords are short.
  if (!(from == "S3B" && taken == "L2")) {
    Json flags = Json::array();
    for (const Json& f : arrOf(s, "flags"))
      if (f != "FLAG_ROTE_MEMORIZER") flags.push_back(f);
    s["flags"] = flags;
  }
  // Restores the section's original start so the reopened section keeps its time; the stored
  // section is then removed and rewritten by moveTo or finish.
  s["state_started_at"] = s["section_timestamps"].contains(from) ? s["section_timestamps"][from]["start"]
                                                                  : Json(std::string(at));
  s["section_timestamps"].erase(from);
  s["subtasks"].erase("comprehension");
  std::string t(taken);
  // Outcomes starting with S are states to move into; the rest are levels. For L4 this repeats
  // step's choice between comprehension and finishing.
  if (t[0] == 'S') {
    moveTo(s, t, std::string(at));
  } else if (t == "L4") {
    const Json* form = formOf(c, s.value("form_id", Json()));
    long long bracket =
        wholeNumber(s["subtasks"].value("story_orf", Json::object()).value("last_word_read_index", Json(-1))).value_or(-1);
    if (form && !activeQuestions(*form, bracket).empty()) {
      moveTo(s, "S2B", std::string(at));
    } else {
      s["subtasks"]["comprehension"] = comprehensionScore(Json::array());
      finish(s, "L4", std::string(at));
    }
  } else {
    if (t == "L2") {
      long long non = wholeNumber(s["subtasks"].value("nonwords", Json::object()).value("correct_count", Json(0))).value_or(0);
      if (non < ruleOf(scoringRules(c), "nonwords_min_for_decoding_pass", 3) &&
          std::find(s["flags"].begin(), s["flags"].end(), Json("FLAG_ROTE_MEMORIZER")) == s["flags"].end())
        s["flags"].push_back("FLAG_ROTE_MEMORIZER");
    }
    finish(s, t, std::string(at));
  }
  return Json{{"state", s}, {"override", {{"at", from}, {"rule", choices["rule"]}, {"taken", t}}}};
}

// The subtask name used by the marks and items helpers; S2B and states without items give "".
std::string subtaskOfState(std::string_view state) {
  if (state == "S1") return "PARAGRAPH";
  if (state == "S2A" || state == "S2B") return state == "S2A" ? "STORY" : "";
  if (state == "S3A") return "REAL_WORD";
  if (state == "S3B") return "NONWORD";
  if (state == "S4") return "LETTER";
  return "";
}

// Null for states without a subtask or an unknown form; otherwise "Card: Form A · " or "Card: Form
// B · " followed by the subtask's label.
Json cardLine(std::string_view form, std::string_view state) {
  std::string sub = subtaskOfState(state);
  if (sub.empty() || (form != "FORM_A" && form != "FORM_B")) return nullptr;
  return "Card: " + std::string(form == "FORM_A" ? "Form A" : "Form B") + " · " + subtaskLabel(sub);
}

// The early stop notice for the three states that allow STEP_DOWN, shown only while the early stop
// rule holds for the current marks. The button reads End in S4, where stepping down finishes the
// run, and Step down elsewhere.
Json stopBanner(const Json& content, const Json& state) {
  const Json& c = contentOr(content);
  std::string st = strOf(state, "state");
  std::string sub = subtaskOfState(st);
  if (st != "S1" && st != "S3A" && st != "S4") return nullptr;
  const Json* form = formOf(c, state.value("form_id", Json()));
  if (!form) return nullptr;
  const Json work = state.value("work", Json::object());
  if (!earlyStopTriggered(*form, sub, work.value("marks", Json::array()))) return nullptr;
  std::string what = st == "S1" ? "The first sentence" : st == "S3A" ? "The first 5 words" : "The first 5 letters";
  std::string next = nextLabelAfterStop(st);
  std::string tail = st == "S4" ? " Smile and end here: " + next + ". Or keep going."
                                : " Smile and move to easier work: " + next + ". Or keep going.";
  return Json{{"what", what},
              {"next", next},
              {"button", st == "S4" ? "End" : "Step down"},
              {"text", what + " all wrong." + tail}};
}

// Everything a page needs to draw the current state. With an unknown form only state and subtask;
// in S2B the unlocked questions; in marking states the items, lines, watch hints keyed by token
// index, letter tiles, the nonword practice item, the stop banner, the early stop range and the
// story time limit.
Json runView(const Json& content, const Json& state) {
  const Json& c = contentOr(content);
  std::string st = strOf(state, "state");
  std::string sub = subtaskOfState(st);
  const Json* form = formOf(c, state.value("form_id", Json()));
  Json v = Json{{"state", st}, {"subtask", sub.empty() ? Json(nullptr) : Json(sub)}};
  if (!form) return v;
  // S2B has no subtask of its own, so its card is the story's.
  v["card"] = cardLine(strOf(*form, "form_id"), st == "S2B" ? "S2A" : st);
  if (sub.empty()) {
    if (st == "S2B") {
      long long bracket =
          wholeNumber(state["subtasks"]["story_orf"].value("last_word_read_index", Json(-1))).value_or(-1);
      v["questions"] = activeQuestions(*form, bracket);
    }
    return v;
  }
  v["subtask_label"] = subtaskLabel(sub);
  v["items"] = itemsOf(*form, sub);
  v["lines"] = linesOf(*form, sub);
  Json watch = Json::object();
  const char* key = sub == "PARAGRAPH" ? "paragraph" : sub == "STORY" ? "story_orf" : nullptr;
  // Watch hints exist only for paragraph and story; entries whose index is not a whole number are
  // skipped.
  if (key)
    for (const Json& w : arrOf((*form)[key], "igbo_watch_indices"))
      if (auto i = wholeNumber(w.value("index", Json())))
        watch[std::to_string(*i)] = Json{{"tag_hint", strOf(w, "tag_hint")}, {"note", strOf(w, "note")}};
  v["watch"] = watch;
  if (sub == "LETTER") {
    static const std::map<std::string, std::string> notes = {
        {"PURE_SOUND_STRETCH", "stretch it, no 'uh'"},
        {"NO_SCHWA_BOUNCY", "pure sound, no 'uh'"},
        {"SHORT_VOWEL", "short sound, not the letter name"},
        {"MIRROR_BD", "watch b/d mix-ups"},
        {"IGBO_MISSING_LETTER", "not in the Igbo alphabet"},
        {"FV_DIALECT", "f/v swap counts as right (A-vf)"}};
    Json tiles = Json::array();
    for (const Json& l : arrOf(*form, "letter_sounds")) {
      // Trap types missing from the notes table get a null note.
      auto it = notes.find(strOf(l, "igbo_trap_type"));
      tiles.push_back(Json{{"says", "says " + strOf(l, "target_ipa")},
                           {"note", it == notes.end() ? Json(nullptr) : Json(it->second)}});
    }
    v["letters"] = tiles;
  }
  if (sub == "NONWORD") v["practice_item"] = strOf((*form)["nonwords"], "practice_item");
  v["banner"] = stopBanner(c, state);
  v["early_stop"] = earlyStopRange(*form, sub);
  if (sub == "STORY") v["time_limit_sec"] = (*form)["story_orf"].value("time_limit_sec", Json(60));
  return v;
}

}  // namespace vrd::assess
