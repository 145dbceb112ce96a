// The big assessment's machine. Its gate is the placement machine run on the big form (with the passage
// as the timed story), so the gate's marks, routing and result stay exactly those of the placement check;
// the timed grids, passage and questions are kept beside it. A refused event leaves the state as it was.
#include "assess/wave_run.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "assess/content.hpp"
#include "assess/machine.hpp"
#include "assess/marks.hpp"
#include "assess/record_fields.hpp"
#include "assess/skill_check.hpp"
#include "assess/wave_content.hpp"
#include "assess/waves.hpp"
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

// Null content stands for the built-in big-assessment set throughout this machine.
const Json& waveSet(const Json& content) { return content.is_null() ? waveContent() : content; }

// Returns the first object form whose form_id equals id. The pointer refers into content, or into
// the cached built-in set, so it is valid only while that content lives. A set without a forms
// list gives nullptr.
const Json* waveFormOf(const Json& content, const Json& id) {
  const Json& set = waveSet(content);
  if (!set.is_object() || !set.contains("forms") || !set["forms"].is_array()) return nullptr;
  for (const Json& f : set["forms"])
    if (f.is_object() && f.value("form_id", Json()) == id) return &f;
  return nullptr;
}

// Scratch state for the timed phase in progress. It is reset after each timed result so the next
// phase starts unmarked and unstarted.
Json freshTimed() {
  return Json{{"started_at", nullptr}, {"elapsed_sec", nullptr}, {"last_index", nullptr}, {"incorrect", Json::array()}};
}

const char* const kPhasesTimed[] = {"LETTER", "NONWORD", "ORF"};
bool isTimedPhase(const std::string& p) { return p == "LETTER" || p == "NONWORD" || p == "ORF"; }

// The items, row length for the early stop, rows and time limit of a timed phase.
struct TimedGrid {
  // firstRow is how many leading items must all be wrong for an early stop. rows holds { start,
  // end } index ranges, both inclusive.
  Json items = Json::array();
  long long firstRow = 0;
  long long limit = 60;
  Json rows = Json::array();
};
// Grid example: 50 items with row length 10 give rows {0,9} … {40,49} and firstRow 10. 7 items
// with row length 5 give {0,4}, {5,6} and firstRow 5. A missing row length falls back to 10 for
// letters or 5 for made-up words, and anything below 1 becomes 1. For the passage, firstRow is the
// form's first_line_words and the rows are the lines of the story from the gate form.
TimedGrid timedGrid(const Json& form, const std::string& phase) {
  TimedGrid g;
  if (phase == "ORF") {
    const Json& orf = fields::obj(form, "orf");
    g.items = arrOf(orf, "tokens");
    g.firstRow = wholeNumber(orf.value("first_line_words", Json())).value_or(0);
    g.limit = wholeNumber(orf.value("time_limit_sec", Json())).value_or(60);
    g.rows = linesOf(gateForm(form), "STORY");
    return g;
  }
  const Json& grid = fields::obj(form, phase == "LETTER" ? "letter_grid" : "nonword_grid");
  g.items = arrOf(grid, "items");
  long long row = std::max(1LL, wholeNumber(grid.value("row_length", Json())).value_or(phase == "LETTER" ? 10 : 5));
  g.firstRow = std::min<long long>(row, static_cast<long long>(g.items.size()));
  g.limit = wholeNumber(grid.value("time_limit_sec", Json())).value_or(60);
  for (long long s = 0; s < static_cast<long long>(g.items.size()); s += row)
    g.rows.push_back(Json{{"start", s}, {"end", std::min<long long>(s + row, g.items.size()) - 1}});
  return g;
}

// Any phase other than LETTER or NONWORD maps to "orf".
const char* resultKey(const std::string& phase) {
  return phase == "LETTER" ? "letter" : phase == "NONWORD" ? "nonword" : "orf";
}

bool skippedByRule(const Json& t) { return t.is_object() && t.value("skipped_by_rule", Json(false)) == true; }

// The passage questions that the reading reached: none after an early stop or a skip.
Json activeFor(const Json& gateFormJson, const Json& orf) {
  // A missing last_item_index counts as 0, so activeQuestions receives -1.
  if (!orf.is_object() || skippedByRule(orf) || orf.value("early_stop", Json(false)) == true) return Json::array();
  long long last = wholeNumber(orf.value("last_item_index", Json())).value_or(0);
  return activeQuestions(gateFormJson, last - 1);
}

// Questions follow the form's order. When several responses share a q_id, the later one wins.
// Example: three questions, with q1 right in EN and q2 marked right but in NONE, give asked 2 and
// correct 1; q3 is listed with asked false and is_correct null.
Json comprehensionOf(const Json& form, const Json& responses) {
  Json items = Json::array();
  long long asked = 0, correct = 0;
  for (const Json& q : arrOf(fields::obj(form, "orf"), "comprehension_questions")) {
    const std::string id = strOf(q, "q_id");
    const Json* r = nullptr;
    for (const Json& x : listOr(responses))
      if (strOf(x, "q_id") == id) r = &x;
    if (!r) {
      items.push_back(Json{{"q_id", id}, {"asked", false}, {"is_correct", nullptr}, {"response_lang", nullptr}});
      continue;
    }
    // As in the placement check: a right answer given as "No answer" counts as wrong.
    const bool ok = r->value("is_correct", Json(false)) == true && strOf(*r, "response_lang") != "NONE";
    ++asked;
    correct += ok;
    items.push_back(Json{{"q_id", id}, {"asked", true}, {"is_correct", ok}, {"response_lang", strOf(*r, "response_lang")}});
  }
  return Json{{"asked", asked}, {"correct", correct}, {"items", items}};
}

// The passage read in the gate, as a timed result: wrong and skipped words up to the bracket are incorrect.
Json orfFromGate(const Json& story) {
  // A missing bracket counts as 0. ERROR and SKIPPED_LINE marks become incorrect items. A
  // timedResult failure yields null.
  long long bracket = wholeNumber(story.value("last_word_read_index", Json())).value_or(0);
  Json wrong = Json::array();
  for (const Json& m : arrOf(story, "marks")) {
    std::string o = strOf(m, "outcome");
    if (o == "ERROR" || o == "SKIPPED_LINE") wrong.push_back(m.value("item_index", Json(0)));
  }
  auto r = timedResult(Json{{"elapsed_sec", story.value("elapsed_seconds", Json(0))}, {"last_index", bracket}, {"incorrect", wrong}});
  return r.ok() ? r.value() : Json(nullptr);
}

// Tag counts come from the gate's subtasks on the form's gate form, or are empty when the form is
// missing. The reminder counts if it was used in the timed letter phase or in the gate's letter
// sounds.
Json suggestedFlags(const Json& content, const Json& s) {
  const Json& subtasks = fields::obj(fields::obj(s, "gate"), "subtasks");
  const Json* form = waveFormOf(content, fields::get(s, "form_id"));
  Json counts = form ? totalTagCounts(gateForm(*form), subtasks) : emptyTagCounts();
  bool reminder = wholeNumber(fields::get(s, "letter_name_prompts")).value_or(0) > 0 ||
                  fields::get(fields::obj(subtasks, "letter_sounds"), "letter_name_prompt_used") == true;
  return suggestedL1Flags(counts, reminder);
}

// After every accepted step: where the run stands now.
void recompute(const Json& content, Json& s, const Json& form) {
  // The order of checks matters. An abort ends everything. A passage read inside the gate becomes
  // the orf result once, and only while orf is still null. A gate waiting in S2B sends the run to
  // COMPREHENSION. A gate still in progress keeps the run in GATE.
  const Json gate = s["gate"];
  const std::string gst = strOf(gate, "state");
  if (strOf(gate, "status") == "ABORTED_NO_ASSENT") {
    s["phase"] = "ABORTED_NO_ASSENT";
    return;
  }
  const Json gf = gateForm(form);
  const Json subtasks = gate.value("subtasks", Json::object()).is_object() ? gate["subtasks"] : Json::object();
  const bool readInGate = subtasks.contains("story_orf") && subtasks["story_orf"].is_object();
  if (readInGate && s["orf"].is_null()) s["orf"] = orfFromGate(subtasks["story_orf"]);
  if (gst == "S2B") {
    s["phase"] = "COMPREHENSION";
    return;
  }
  if (strOf(gate, "status") == "IN_PROGRESS") {
    s["phase"] = "GATE";
    return;
  }
  const std::string level = strOf(gate, "assigned_level");
  // If an L0 or L1 gate never read the passage, the passage is marked skipped, unless UNLOCK_ORF
  // asked for it.
  if (s["orf"].is_null() && !readInGate && (level == "L0" || level == "L1") && s["orf_unlocked"] != true)
    s["orf"] = timedResult(Json{{"skipped_by_rule", true}}).value();
  bool compDue = s["comprehension"].is_null() && s["orf"].is_object() && !skippedByRule(s["orf"]);
  // When the reading reached no question, an all-unasked comprehension is stored so the run does
  // not stop on an empty question list.
  if (compDue && activeFor(gf, s["orf"]).empty()) {
    s["comprehension"] = comprehensionOf(form, Json::array());
    compDue = false;
  }
  std::string phase;
  // Example: a gate that read the passage and reached questions asks them before LETTER. An L0
  // gate goes LETTER, NONWORD, then WRAP_UP with the passage skipped.
  if (compDue && readInGate) phase = "COMPREHENSION";
  else if (s["letter"].is_null()) phase = "LETTER";
  else if (s["nonword"].is_null()) phase = "NONWORD";
  else if (s["orf"].is_null()) phase = "ORF";
  else if (compDue) phase = "COMPREHENSION";
  else phase = "WRAP_UP";
  // Flags are suggested once, on the first arrival at WRAP_UP. Chosen flags are never overwritten
  // here.
  if (phase == "WRAP_UP" && s["l1_flags"].is_null()) s["l1_flags"] = suggestedFlags(content, s);
  s["phase"] = phase;
}

// A set problem means the event was refused, and state is then the unchanged input.
struct Step {
  Json state;
  std::optional<std::string> problem;
};
Step refuse(const Json& s, std::string msg) { return {s, std::move(msg)}; }

// These events belong to the placement machine and are accepted only in the GATE phase.
const std::set<std::string>& gateEvents() {
  static const std::set<std::string> e = {"ITEM",          "SKIP_LINE",      "UNSKIP_LINE",    "LETTER_NAME",
                                          "STEP_DOWN",     "PARAGRAPH_DONE", "STORY_START",    "STORY_STOP",
                                          "STORY_BRACKET", "STORY_DONE",     "REAL_WORDS_DONE", "NONWORDS_DONE",
                                          "LETTERS_DONE"};
  return e;
}

// Checks run in order: machine state, event shape, form, phase permission, then the time. A type
// in neither table is refused as not allowed. Missing timed or responses fields are filled in on
// the working copy only.
Step step(const Json& content, const Json& stateIn, const Json& ev) {
  if (!stateIn.is_object() || !stateIn.contains("gate") || !stateIn["gate"].is_object())
    return refuse(stateIn, "the run has no machine state");
  if (!ev.is_object()) return refuse(stateIn, "an event must be an object");
  const Json* form = waveFormOf(content, stateIn.value("form_id", Json()));
  if (!form) return refuse(stateIn, "the form of this run is not in the content");
  Json s = stateIn;
  if (!s["timed"].is_object()) s["timed"] = freshTimed();
  if (!s["responses"].is_array()) s["responses"] = Json::array();
  const std::string type = strOf(ev, "type");
  const std::string phase = strOf(s, "phase");

  // UNLOCK_ORF is allowed in LETTER, NONWORD and WRAP_UP, the phases where the view offers the
  // skipped passage.
  static const std::map<std::string, std::vector<std::string>> allowed = {
      {"ASSENT", {"ASSENT"}},
      {"INTRO_DONE", {"INTRO"}},
      {"TIMER_START", {"LETTER", "NONWORD", "ORF"}},
      {"TOGGLE", {"LETTER", "NONWORD", "ORF"}},
      {"TIMER_STOP", {"LETTER", "NONWORD", "ORF"}},
      {"LAST_ITEM", {"LETTER", "NONWORD", "ORF"}},
      {"EARLY_STOP", {"LETTER", "NONWORD", "ORF"}},
      {"TIMED_DONE", {"LETTER", "NONWORD", "ORF"}},
      {"LETTER_NAME_PROMPT", {"LETTER"}},
      {"UNLOCK_ORF", {"LETTER", "NONWORD", "WRAP_UP"}},
      {"COMPREHENSION_ANSWER", {"COMPREHENSION"}},
      {"COMPREHENSION_DONE", {"COMPREHENSION"}},
      {"SET_L1_FLAGS", {"WRAP_UP"}},
      {"SET_NOTE", {"WRAP_UP"}},
      {"FINISH", {"WRAP_UP"}},
  };
  bool ok = false;
  if (gateEvents().count(type)) {
    ok = phase == "GATE";
  } else if (auto al = allowed.find(type); al != allowed.end()) {
    ok = std::find(al->second.begin(), al->second.end(), phase) != al->second.end();
  }
  if (!ok) return refuse(stateIn, type + " is not allowed in " + phase);
  // at must be a string that instantMs can read. The same value is passed on to every gate event
  // made from this step.
  if (!ev.contains("at") || !ev["at"].is_string() || !instantMs(ev["at"].get<std::string>()))
    return refuse(stateIn, type + " needs its time (at)");
  const std::string at = ev["at"].get<std::string>();
  const Json gc = gateContent(content);
  // Only a boolean counts. A missing or non-boolean key returns false, and the caller then refuses
  // the event.
  auto flag = [&](const char* key, bool& out) -> bool {
    auto it = ev.find(key);
    if (it == ev.end() || !it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
  };

  if (type == "ASSENT") {
    bool granted = false;
    if (!flag("granted", granted)) return refuse(stateIn, "ASSENT needs granted (true or false)");
    // A yes only moves the run to INTRO; the gate hears of the assent at INTRO_DONE.
    if (granted) {
      s["phase"] = "INTRO";
    } else {
      // The gate keeps the refusal, so the record reads as a run the child said no to.
      s["gate"] = applyEvent(gc, s["gate"], Json{{"type", "ASSENT"}, {"granted", false}, {"at", at}});
      s["phase"] = "ABORTED_NO_ASSENT";
    }
    return {s, std::nullopt};
  }
  if (type == "INTRO_DONE") {
    // The gate receives the assent only now, and recompute then takes the phase from the gate's
    // status.
    s["gate"] = applyEvent(gc, s["gate"], Json{{"type", "ASSENT"}, {"granted", true}, {"at", at}});
    recompute(content, s, *form);
    return {s, std::nullopt};
  }
  if (phase == "GATE") {
    Json gev = ev;
    // In gate state S2A, item actions are limited to tap and clear.
    if (strOf(s["gate"], "state") == "S2A" && type == "ITEM") {
      const std::string kind = strOf(ev.value("action", Json::object()), "kind");
      if (kind != "tap" && kind != "clear") return refuse(stateIn, "the timed passage only takes right / wrong taps (D28)");
      // Right or wrong only: a tap on a wrong word makes it right again, never self-corrected.
      auto i = wholeNumber(ev.value("index", Json()));
      Json cur = i ? markAt(arrOf(s["gate"]["work"], "marks"), *i) : Json(nullptr);
      if (kind == "tap" && strOf(cur, "outcome") == "ERROR") gev["action"] = Json{{"kind", "clear"}};
    }
    // The gate's own validation decides. Its problem text is returned as the refusal.
    if (auto p = eventProblem(gc, s["gate"], gev)) return refuse(stateIn, *p);
    s["gate"] = applyEvent(gc, s["gate"], gev);
    recompute(content, s, *form);
    return {s, std::nullopt};
  }

  if (isTimedPhase(phase)) {
    TimedGrid g = timedGrid(*form, phase);
    Json& t = s["timed"];
    const long long n = static_cast<long long>(g.items.size());
    // The timer counts as stopped once elapsed_sec is set.
    const bool stopped = !t["elapsed_sec"].is_null();
    auto indexArg = [&](const char* key) -> std::optional<long long> {
      auto i = wholeNumber(ev.value(key, Json()));
      // Valid indexes run from 0 to the item count minus one. An empty grid accepts none.
      if (!i || *i < 0 || *i >= n) return std::nullopt;
      return i;
    };
    auto outOfRange = [&]() {
      return refuse(stateIn, "item " + programme::displayValue(ev.value("index", Json())) + " is out of range");
    };
    if (type == "TIMER_START") {
      if (stopped) return refuse(stateIn, "the timer is already stopped");
      // A started timer may restart only while no item is marked wrong.
      if (!t["started_at"].is_null() && !arrOf(t, "incorrect").empty())
        return refuse(stateIn, "items are already marked; the timer cannot restart");
      t["started_at"] = at;
      return {s, std::nullopt};
    }
    if (type == "TOGGLE") {
      auto i = indexArg("index");
      if (!i) return outOfRange();
      std::set<long long> wrong;
      for (const Json& x : arrOf(t, "incorrect"))
        if (auto v = wholeNumber(x)) wrong.insert(*v);
      // Marking is a toggle. Example: incorrect [3, 7] with index 3 gives [7]; then index 5 gives
      // [5, 7]. The list stays sorted and without duplicates.
      if (!wrong.erase(*i)) wrong.insert(*i);
      t["incorrect"] = Json(std::vector<long long>(wrong.begin(), wrong.end()));
      return {s, std::nullopt};
    }
    if (type == "TIMER_STOP") {
      if (stopped) return refuse(stateIn, "the timer is already stopped");
      const Json e = ev.value("elapsed_sec", Json());
      // A missing or non-numeric time becomes -1, which fails the range check.
      double secs = e.is_number() ? e.get<double>() : -1;
      if (!(secs > 0 && secs <= static_cast<double>(g.limit)))
        return refuse(stateIn, "elapsed seconds must be in (0, " + std::to_string(g.limit) + "]");
      t["elapsed_sec"] = e;
      // Stopping before the limit assumes the child reached the last item. Example: a 50-item grid
      // stopped at 42 s with limit 60 gets last_index 49. At exactly 60 s the index stays null, so
      // LAST_ITEM must mark it before TIMED_DONE.
      t["last_index"] = secs < static_cast<double>(g.limit) && n > 0 ? Json(n - 1) : Json(nullptr);
      return {s, std::nullopt};
    }
    if (type == "LAST_ITEM") {
      if (!stopped) return refuse(stateIn, "stop the timer before marking the last item");
      auto i = indexArg("index");
      if (!i) return outOfRange();
      t["last_index"] = *i;
      return {s, std::nullopt};
    }
    if (type == "LETTER_NAME_PROMPT") {
      long long used = wholeNumber(s.value("letter_name_prompts", Json(0))).value_or(0);
      // A missing maximum in the scoring rules allows one reminder.
      long long max = wholeNumber(scoringRules(gc).value("letter_name_prompt_max_count", Json(1))).value_or(1);
      if (used >= max) return refuse(stateIn, "the reminder is used up");
      s["letter_name_prompts"] = used + 1;
      return {s, std::nullopt};
    }
    if (type == "UNLOCK_ORF") {
      if (!skippedByRule(s["orf"])) return refuse(stateIn, "the passage is not skipped");
      s["orf"] = nullptr;
      s["orf_unlocked"] = true;
      recompute(content, s, *form);
      return {s, std::nullopt};
    }
    Json result;
    if (type == "EARLY_STOP") {
      std::set<long long> wrong;
      for (const Json& x : arrOf(t, "incorrect"))
        if (auto v = wholeNumber(x)) wrong.insert(*v);
      // A first row of 0 items can never allow an early stop.
      bool all = g.firstRow > 0;
      for (long long i = 0; i < g.firstRow; ++i) all = all && wrong.count(i);
      if (!all) return refuse(stateIn, "early stop needs the whole first row wrong");
      // The time so far: the stopped time, a time the sheet gives, or the clock since the start.
      double secs = 0;
      const Json e = ev.value("elapsed_sec", Json());
      if (stopped) secs = roster::numOf(t["elapsed_sec"]).value_or(0);
      else if (e.is_number() && e.get<double>() >= 0 && e.get<double>() <= static_cast<double>(g.limit)) secs = e.get<double>();
      else if (t["started_at"].is_string()) {
        auto a = instantMs(t["started_at"].get<std::string>()), b = instantMs(at);
        // Example: started at 10:00:00.000 and stopped at 10:00:23.600 gives 23.6 s, rounded to
        // 24. The value is held between 0 and the limit.
        if (a && b) secs = std::min(static_cast<double>(g.limit), std::max(0.0, text::mathRound((*b - *a) / 1000.0)));
      }
      result = timedResult(Json{{"early_stop", true}, {"row_size", g.firstRow}, {"elapsed_sec", secs}}).value();
    } else {  // TIMED_DONE
      // TIMED_DONE needs a stopped timer and a marked last item. timedResult's own error becomes
      // the refusal.
      if (!stopped || t["last_index"].is_null()) return refuse(stateIn, "stop the timer and mark the last item first");
      auto r = timedResult(Json{{"elapsed_sec", t["elapsed_sec"]}, {"last_index", t["last_index"]}, {"incorrect", t["incorrect"]}});
      if (!r.ok()) return refuse(stateIn, r.error().message);
      result = r.value();
    }
    s[resultKey(phase)] = result;
    // The result is stored under the phase's key before the scratch is reset, so recompute sees
    // the phase done and moves to the next one.
    s["timed"] = freshTimed();
    recompute(content, s, *form);
    return {s, std::nullopt};
  }

  if (phase == "COMPREHENSION") {
    const Json gf = gateForm(*form);
    // The answerable questions are those the reading reached, worked out again on every event.
    Json active = activeFor(gf, s["orf"]);
    Json& responses = s["responses"];
    if (type == "COMPREHENSION_ANSWER") {
      const std::string q = strOf(ev, "q_id");
      bool isActive = false, right = false;
      for (const Json& a : active) isActive = isActive || strOf(a, "q_id") == q;
      if (!isActive) return refuse(stateIn, "question " + q + " is not active");
      if (!flag("is_correct", right)) return refuse(stateIn, "COMPREHENSION_ANSWER needs is_correct (true or false)");
      const std::string lang = strOf(ev, "response_lang");
      if (lang != "EN" && lang != "IG" && lang != "MIX" && lang != "NONE")
        return refuse(stateIn, "response_lang must be EN, IG, MIX or NONE");
      // Responses are rebuilt in active-question order. The new answer replaces its question's old
      // one, other active answers are kept, and answers to questions no longer active are dropped.
      // Example: active q1 and q2, responses [q2], then answering q1 gives [q1, q2].
      Json next = Json::array();
      for (const Json& a : active) {
        const std::string id = strOf(a, "q_id");
        if (id == q) next.push_back(Json{{"q_id", q}, {"is_correct", right}, {"response_lang", lang}});
        else
          for (const Json& r : responses)
            if (strOf(r, "q_id") == id) next.push_back(r);
      }
      responses = next;
      return {s, std::nullopt};
    }
    const Json answered = responses;
    // Since responses hold only active questions, this refuses until every active question has an
    // answer.
    if (answered.size() < active.size()) return refuse(stateIn, "every active question needs an answer");
    s["comprehension"] = comprehensionOf(*form, answered);
    if (strOf(s["gate"], "state") == "S2B") {
      // The gate waits on the same questions: it gets the same answers and finishes at L4.
      Json g = s["gate"];
      // Each answer is replayed as its own gate event before the gate's COMPREHENSION_DONE.
      for (const Json& r : answered) {
        Json a = r;
        a["type"] = "COMPREHENSION_ANSWER";
        a["at"] = at;
        g = applyEvent(gc, g, a);
      }
      g = applyEvent(gc, g, Json{{"type", "COMPREHENSION_DONE"}, {"at", at}});
      s["gate"] = g;
    }
    recompute(content, s, *form);
    return {s, std::nullopt};
  }

  // UNLOCK_ORF in the wrap-up, and the wrap-up's own events.
  if (type == "UNLOCK_ORF") {
    if (!skippedByRule(s["orf"])) return refuse(stateIn, "the passage is not skipped");
    s["orf"] = nullptr;
    s["orf_unlocked"] = true;
    recompute(content, s, *form);
    return {s, std::nullopt};
  }
  // Every entry must equal a flag in l1FlagTable; a non-string never matches, so only strings
  // reach the set. The stored list follows table order with duplicates removed.
  if (type == "SET_L1_FLAGS") {
    const Json f = ev.value("flags", Json());
    if (!f.is_array()) return refuse(stateIn, "SET_L1_FLAGS needs flags (a list)");
    std::set<std::string> chosen;
    for (const Json& x : f) {
      bool known = false;
      for (const Json& row : l1FlagTable()) known = known || row["flag"] == x;
      if (!known) return refuse(stateIn, "flags must be L1-TH, L1-EP, L1-VOW or L1-LET");
      chosen.insert(x.get<std::string>());
    }
    Json out = Json::array();
    for (const Json& row : l1FlagTable())
      if (chosen.count(row["flag"].get<std::string>())) out.push_back(row["flag"]);
    s["l1_flags"] = out;
    return {s, std::nullopt};
  }
  if (type == "SET_NOTE") {
    const Json n = ev.value("note", Json());
    if (!n.is_string()) return refuse(stateIn, "SET_NOTE needs a note (text)");
    // The note is stored NFC-normalised with its edges trimmed.
    s["note"] = text::trim(text::nfc(n.get<std::string>()));
    return {s, std::nullopt};
  }
  // FINISH
  if (s["l1_flags"].is_null()) s["l1_flags"] = suggestedFlags(content, s);
  s["phase"] = "DONE";
  return {s, std::nullopt};
}

std::string fmt(double v) { return text::numberToString(v); }

}  // namespace

Json gateContent(const Json& content) {
  // Starts from the built-in placement content, or an empty object, and replaces its forms with
  // the gate form of each big form. The result for the built-in set is built once and cached.
  auto build = [](const Json& set) {
    Json c = builtinContent();
    if (!c.is_object()) c = Json::object();
    Json forms = Json::array();
    if (set.is_object() && set.contains("forms") && set["forms"].is_array())
      for (const Json& f : set["forms"])
        if (f.is_object()) forms.push_back(gateForm(f));
    c["forms"] = forms;
    return c;
  };
  if (content.is_null()) {
    static const Json builtIn = build(waveContent());
    return builtIn;
  }
  return build(content);
}

// The gate is a placement machine started for the big form id, at the same instant as the run.
Json newWaveMachineState(std::string_view wave, std::string_view formId, std::string_view at) {
  return Json{{"wave", wave},
              {"form_id", formId},
              {"phase", "ASSENT"},
              {"gate", newMachineState(formId, at)},
              {"letter", nullptr},
              {"nonword", nullptr},
              {"orf", nullptr},
              {"orf_unlocked", false},
              {"comprehension", nullptr},
              {"letter_name_prompts", 0},
              {"timed", freshTimed()},
              {"responses", Json::array()},
              {"l1_flags", nullptr},
              {"note", ""}};
}

Result<Json> newWaveAssessment(const Json& content, const Json& opts) {
  // Checks run in order: options object, known wave, then a form that exists in the content.
  if (!opts.is_object()) return Error{"BAD_REQUEST", "newWaveAssessment needs its options"};
  const std::string wave = strOf(opts, "wave");
  if (waveRank(wave) < 0) return Error{"BAD_WAVE", "wave must be BASELINE, MIDLINE or ENDLINE"};
  const std::string form = strOf(opts, "form_id");
  if (!waveFormOf(content, form)) return Error{"BAD_FORM", "form_id must be a big form of the content"};
  Json o = opts;
  o["form_id"] = "FORM_A";  // the placement record's shape; the big form replaces it below
  auto made = newAssessment(o);
  if (!made.ok()) return made.error();
  Json r = made.value();
  r["form_id"] = form;
  // The placement machine state is dropped, so the record carries only the wave machine.
  r.erase("machine_state");
  r["wave_machine_state"] = newWaveMachineState(wave, form, strOf(r, "started_at"));
  return r;
}

std::optional<std::string> waveEventProblem(const Json& content, const Json& state, const Json& event) {
  // Both entry points run the whole step. Applying returns the input unchanged when the step
  // refuses.
  return step(content, state, event).problem;
}

Json applyWaveEvent(const Json& content, const Json& state, const Json& event) {
  Step r = step(content, state, event);
  return r.problem ? state : r.state;
}

// Returns null when the state's form is missing. Missing comprehension counts as all unasked. A
// missing passage result is passed as an empty object. A profile error becomes NONREADER. words is
// the passage token count.
Json waveResult(const Json& content, const Json& state, const Json& config) {
  const Json* form = waveFormOf(content, state.value("form_id", Json()));
  if (!form) return nullptr;
  Json comp = state.value("comprehension", Json());
  if (!comp.is_object()) comp = comprehensionOf(*form, Json::array());
  Json orf = state.value("orf", Json());
  const long long words = static_cast<long long>(arrOf(fields::obj(*form, "orf"), "tokens").size());
  const Json cutoffs = config.is_object() ? config.value("rti_cutoffs", Json()) : Json();
  auto profile = rtiProfile(orf.is_object() ? orf : Json::object(), comp, words, cutoffs);
  return Json{{"wave", state.value("wave", Json())},
              {"form_id", state.value("form_id", Json())},
              {"letter", state.value("letter", Json())},
              {"nonword", state.value("nonword", Json())},
              {"orf", orf},
              {"comprehension", comp},
              {"rti_profile", profile.ok() ? Json(profile.value()) : Json("NONREADER")},
              {"l1_flags", state.value("l1_flags", Json()).is_array() ? state["l1_flags"] : Json::array()},
              {"note", state.value("note", Json(""))}};
}

// An unfinished run stays IN_PROGRESS with its whole state kept for resuming. A run that reached
// DONE or ABORTED_NO_ASSENT is synced through the gate.
Json finishWave(const Json& record, const Json& state, const Json& content, const Json& context, std::string_view now) {
  Json r = record.is_object() ? record : Json::object();
  if (!state.is_object() || !fields::get(state, "gate").is_object()) return r;
  const std::string phase = strOf(state, "phase");
  r["form_id"] = state.value("form_id", Json(nullptr));
  // Never a placement machine on a big run: the placement page must not offer it for resuming.
  r.erase("machine_state");
  if (phase != "DONE" && phase != "ABORTED_NO_ASSENT") {
    r["status"] = "IN_PROGRESS";
    r["computed_result"] = nullptr;
    r["verbal_assent_granted"] = state["gate"].value("verbal_assent_granted", Json(false));
    r["wave_machine_state"] = state;
    return r;
  }
  const Json gc = gateContent(content);
  const Json ctx = context.is_object() ? context : Json::object();
  // The chosen first-language flags count in the gate's result as they do for a placement.
  if (phase == "DONE") r["l1_flags"] = state.value("l1_flags", Json()).is_array() ? state["l1_flags"] : Json::array();
  // l1_flags is set only so syncRecord can count it, then removed from the output. The wave result
  // is attached only for DONE, not for a refusal of assent.
  Json out = syncRecord(r, state["gate"], gc, ctx, now);
  out.erase("l1_flags");
  out.erase("machine_state");
  out.erase("wave_machine_state");
  if (phase == "DONE") out["wave"] = waveResult(content, state, ctx.value("config", Json()));
  return out;
}

// Among this child's in-progress records with a wave state, the latest started_at wins. If none
// exists, an in-progress WAVE_ record without a state is reported as started elsewhere, and the
// last such record in the list is the one returned.
Json resumableWaveRun(const Json& assessments, std::string_view studentId) {
  const Json* best = nullptr;
  const Json* elsewhere = nullptr;
  for (const Json& a : listOr(assessments)) {
    if (!a.is_object() || strOf(a, "student_id") != studentId || strOf(a, "status") != "IN_PROGRESS") continue;
    if (a.contains("wave_machine_state") && a["wave_machine_state"].is_object()) {
      if (!best || text::compareUtf16(strOf(a, "started_at"), strOf(*best, "started_at")) > 0) best = &a;
    } else if (strOf(a, "form_id").rfind("WAVE_", 0) == 0) {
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

// The non-skipped, non-stopped form reads rate, then "right of" the last item index, then seconds,
// each formatted by numberToString.
std::string timedText(const Json& t) {
  if (!t.is_object()) return "";
  if (skippedByRule(t)) return "Skipped (L0 / L1 rule)";
  if (t.value("early_stop", Json(false)) == true) return "Stopped early (first row all wrong) · 0";
  double rate = roster::numOf(t.value("rate_per_min", Json())).value_or(0);
  return fmt(rate) + " · " + fmt(roster::numOf(t.value("correct_count", Json())).value_or(0)) + " right of " +
         fmt(roster::numOf(t.value("last_item_index", Json())).value_or(0)) + " in " +
         fmt(roster::numOf(t.value("elapsed_sec", Json())).value_or(0)) + " s";
}

std::string questionsText(const Json& c) {
  double asked = c.is_object() ? roster::numOf(c.value("asked", Json())).value_or(0) : 0;
  if (asked <= 0) return "Not asked";
  double right = roster::numOf(c.value("correct", Json())).value_or(0);
  // Example: 2 right of 3 gives 200 / 3 = 66.67, rounded to 67 percent.
  return fmt(right) + " of " + fmt(asked) + " (" + fmt(text::mathRound(right * 100 / asked)) + "%)";
}

std::string rtiProfileLabel(std::string_view p) {
  static const std::map<std::string, std::string, std::less<>> labels = {
      {"NONREADER", "Non-reader"},
      {"BEGINNER", "Beginner reader"},
      {"INSTRUCTIONAL", "Reads with support"},
      {"FLUENT", "Fluent reader"},
      {"NEXT_LEVEL_READY", "Ready for the next level"}};
  auto it = labels.find(p);
  // An unknown profile gets an empty label.
  return it == labels.end() ? std::string() : it->second;
}

Json waveRunView(const Json& content, const Json& state, const Json& config) {
  const std::string phase = strOf(state, "phase");
  Json v = Json{{"phase", phase}};
  const Json* form = state.is_object() ? waveFormOf(content, state.value("form_id", Json())) : nullptr;
  // Without a known form or a gate, the view holds only the phase.
  if (!form || !fields::get(state, "gate").is_object()) return v;
  const Json gf = gateForm(*form);
  v["form_label"] = strOf(*form, "label");
  v["needs_review"] = form->value("needs_review", Json(false)) == true;
  if (phase == "GATE") v["gate"] = runView(gateContent(content), state["gate"]);
  if (isTimedPhase(phase)) {
    TimedGrid g = timedGrid(*form, phase);
    static const std::map<std::string, std::string> labels = {
        {"LETTER", "Letter-sound grid"}, {"NONWORD", "Made-up word grid"}, {"ORF", "Passage"}};
    Json t = state.value("timed", freshTimed());
    std::set<long long> wrong;
    for (const Json& x : arrOf(t, "incorrect"))
      if (auto i = wholeNumber(x)) wrong.insert(*i);
    // This mirrors the EARLY_STOP check, so the button shows only when the step would accept it.
    bool rowWrong = g.firstRow > 0;
    for (long long i = 0; i < g.firstRow; ++i) rowWrong = rowWrong && wrong.count(i);
    v["timed"] = Json{{"kind", phase},
                      {"label", labels.at(phase)},
                      {"items", g.items},
                      {"rows", g.rows},
                      {"time_limit_sec", g.limit},
                      {"first_row", g.firstRow},
                      {"early_stop_ready", rowWrong},
                      {"state", t}};
    if (phase == "ORF") v["timed"]["title"] = strOf(fields::obj(*form, "orf"), "title");
    if (phase == "LETTER") v["reminder_used"] = wholeNumber(state.value("letter_name_prompts", Json(0))).value_or(0) > 0;
  }
  // The note shows only in the phases where UNLOCK_ORF is accepted.
  if (skippedByRule(state.value("orf", Json())) && (phase == "LETTER" || phase == "NONWORD" || phase == "WRAP_UP"))
    v["orf_skip"] = "The passage will be skipped (level " + strOf(state["gate"], "assigned_level") +
                    "). If the child reads well, give it after all.";
  if (phase == "COMPREHENSION") {
    Json active = activeFor(gf, state.value("orf", Json()));
    v["questions"] = active;
    v["responses"] = state.value("responses", Json::array());
  }
  if (phase == "WRAP_UP" || phase == "DONE") {
    // Suggestions are recomputed for display even after flags are chosen. The summary uses the
    // same waveResult that finishWave stores.
    v["suggested_l1_flags"] = suggestedFlags(content, state);
    v["l1_table"] = l1FlagTable();
    Json summary = Json::object();
    for (const char* k : {"letter", "nonword", "orf"}) summary[k] = timedText(state.value(k, Json()));
    summary["comprehension"] = questionsText(state.value("comprehension", Json()));
    summary["level"] = state["gate"].value("assigned_level", Json(nullptr));
    Json res = waveResult(content, state, config);
    summary["rti_profile"] = res.is_object() ? res["rti_profile"] : Json(nullptr);
    summary["rti_profile_label"] = res.is_object() ? rtiProfileLabel(strOf(res, "rti_profile")) : "";
    v["summary"] = summary;
  }
  return v;
}

}  // namespace vrd::assess
