// Item marks and counts. Marks are stored sparsely (a right item without tags has no mark), sorted by
// item index, with tags in their canonical order, so two devices marking alike store the same record.
#include "assess/marks.hpp"

#include <algorithm>
#include <cmath>

#include "assess/content.hpp"
#include "programme/calendar.hpp"
#include "text/number.hpp"

namespace vrd::assess {

using programme::wholeNumber;

namespace {

// The string under `key`, or an empty string when `o` is not an object or the value is missing or
// not a string.
std::string str(const Json& o, const char* key) {
  if (!o.is_object()) return {};
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// Returns a reference to a shared static empty array when the key is missing or not an array, so
// callers can loop over the result without copying.
const Json& arr(const Json& o, const char* key) {
  static const Json empty = Json::array();
  if (!o.is_object()) return empty;
  auto it = o.find(key);
  return it != o.end() && it->is_array() ? *it : empty;
}
// Falls back when `o` is not an object, the key is missing, or `wholeNumber` finds no whole number
// in the value.
long long whole(const Json& o, const char* key, long long fallback) {
  if (!o.is_object()) return fallback;
  auto it = o.find(key);
  if (it == o.end()) return fallback;
  return wholeNumber(*it).value_or(fallback);
}

// The object under `key`, or an empty object; a reference, so it may head a range-for.
const Json& sub(const Json& o, const char* key) {
  static const Json empty = Json::object();
  if (!o.is_object() || !key) return empty;
  auto it = o.find(key);
  return it != o.end() && it->is_object() ? *it : empty;
}

// Only the two passage subtasks have their own object in a form. Every other subtask gets nullptr,
// which `sub` turns into an empty object.
const char* passageKey(std::string_view subtask) {
  if (subtask == "PARAGRAPH") return "paragraph";
  if (subtask == "STORY") return "story_orf";
  return nullptr;
}

// Entries that are not strings are dropped.
std::vector<std::string> tagList(const Json& m, const char* key) {
  std::vector<std::string> out;
  for (const Json& t : arr(m, key))
    if (t.is_string()) out.push_back(t.get<std::string>());
  return out;
}

// One stored mark as a plain struct. `before` holds the outcome an item had before its line was
// skipped, so that unskipping can restore it.
struct Mark {
  std::string subtask, token, outcome = "CORRECT", before;
  long long index = 0;
  std::vector<std::string> accent, error;
  bool hesitation = false;

  // A missing or empty outcome reads as CORRECT, and a missing index reads as 0.
  static Mark of(const Json& m) {
    Mark k;
    k.subtask = str(m, "subtask");
    k.token = str(m, "token");
    k.outcome = str(m, "outcome");
    if (k.outcome.empty()) k.outcome = "CORRECT";
    k.before = str(m, "outcome_before_skip");
    k.index = whole(m, "item_index", 0);
    k.accent = tagList(m, "exempt_tags");
    k.error = tagList(m, "error_tags");
    k.hesitation = m.is_object() && m.value("hesitation_3s", Json(false)) == true;
    return k;
  }
  // A mark that records nothing beyond "right". `store` leaves it out, which keeps the list
  // sparse.
  bool plainRight() const { return outcome == "CORRECT" && accent.empty() && error.empty() && !hesitation; }
  // Tags are sorted by `tagRank` and repeats dropped. Empty tag lists, a false hesitation and
  // `outcome_before_skip` outside a skip are omitted, so two equal marks produce identical JSON.
  Json json() const {
    auto canon = [](std::vector<std::string> v) {
      std::sort(v.begin(), v.end(), [](const std::string& a, const std::string& b) { return tagRank(a) < tagRank(b); });
      v.erase(std::unique(v.begin(), v.end()), v.end());
      return v;
    };
    Json m = Json::object();
    m["subtask"] = subtask;
    m["item_index"] = index;
    m["token"] = token;
    m["outcome"] = outcome;
    if (!accent.empty()) m["exempt_tags"] = canon(accent);
    if (!error.empty()) m["error_tags"] = canon(error);
    if (hesitation) m["hesitation_3s"] = true;
    if (outcome == "SKIPPED_LINE" && !before.empty()) m["outcome_before_skip"] = before;
    return m;
  }
};

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }
void erase(std::vector<std::string>& v, const std::string& s) { v.erase(std::remove(v.begin(), v.end(), s), v.end()); }

// Marks with `m` stored for its index (or removed when it is a plain right).
Json store(const Json& marks, const Mark& m) {
  Json out = Json::array();
  bool placed = false;
  // The `placed` flag makes `m` go in at most once, whether that happens at the first larger index
  // or after the loop.
  auto put = [&] {
    if (!placed && !m.plainRight()) out.push_back(m.json());
    placed = true;
  };
  // Pointers are sorted so that a list stored out of order still comes out ordered. The stable
  // sort keeps entries with equal indices in their stored order.
  std::vector<const Json*> sorted;
  for (const Json& x : listOr(marks))
    if (x.is_object()) sorted.push_back(&x);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Json* a, const Json* b) { return whole(*a, "item_index", 0) < whole(*b, "item_index", 0); });
  for (const Json* x : sorted) {
    long long i = whole(*x, "item_index", 0);
    if (i == m.index) continue;
    if (i > m.index) put();
    out.push_back(*x);
  }
  // Covers the case where no stored index is larger than `m.index`, so `m` goes last.
  put();
  return out;
}

}  // namespace

bool isSubtask(std::string_view s) {
  return s == "PARAGRAPH" || s == "STORY" || s == "REAL_WORD" || s == "NONWORD" || s == "LETTER";
}
// Unknown subtasks pass through unchanged as their own label.
std::string subtaskLabel(std::string_view s) {
  if (s == "PARAGRAPH") return "Paragraph";
  if (s == "STORY") return "Story";
  if (s == "REAL_WORD") return "Words";
  if (s == "NONWORD") return "Made-up words";
  if (s == "LETTER") return "Letter sounds";
  return std::string(s);
}

// Passage tokens that are not strings become "". Words come from "word" and letters from
// "display_alt". An unknown subtask, or a form that is not an object, gives an empty array.
Json itemsOf(const Json& form, std::string_view subtask) {
  Json out = Json::array();
  if (!form.is_object()) return out;
  if (const char* k = passageKey(subtask)) {
    for (const Json& t : arr(sub(form, k), "tokens"))
      out.push_back(t.is_string() ? t : Json(""));
  } else if (subtask == "REAL_WORD") {
    for (const Json& w : arr(form, "real_words")) out.push_back(str(w, "word"));
  } else if (subtask == "NONWORD") {
    for (const Json& w : arr(sub(form, "nonwords"), "items")) out.push_back(str(w, "word"));
  } else if (subtask == "LETTER") {
    for (const Json& l : arr(form, "letter_sounds")) out.push_back(str(l, "display_alt"));
  }
  return out;
}

// Lines are inclusive {start, end} index ranges. Passage breaks give each line's last index.
// Example: 12 tokens with breaks [3, 7] give {0,3}, {4,7}, {8,11}. Letters go in fives, so 12
// letters give {0,4}, {5,9}, {10,11}. Every other subtask is a single line.
Json linesOf(const Json& form, std::string_view subtask) {
  Json out = Json::array();
  long long n = static_cast<long long>(itemsOf(form, subtask).size());
  auto line = [&](long long s, long long e) { out.push_back(Json{{"start", s}, {"end", e}}); };
  if (const char* k = passageKey(subtask)) {
    long long start = 0;
    for (const Json& b : arr(sub(form, k), "line_breaks")) {
      auto e = wholeNumber(b);
      // A break that is not a whole number, lies before the current line start, or is at or past
      // the last item is ignored, so the lines never overlap or run past the items.
      if (!e || *e < start || *e >= n) continue;
      line(start, *e);
      start = *e + 1;
    }
    // Whatever follows the last accepted break becomes the final line.
    if (start < n) line(start, n - 1);
  } else if (subtask == "LETTER") {
    for (long long s = 0; s < n; s += 5) line(s, std::min(n, s + 5) - 1);
  } else if (n > 0) {
    line(0, n - 1);
  }
  return out;
}

// Returns the first object with a matching index. A missing `item_index` reads as -1, so it never
// matches a real item.
Json markAt(const Json& marks, long long index) {
  if (marks.is_array())
    for (const Json& m : marks)
      if (m.is_object() && whole(m, "item_index", -1) == index) return m;
  return nullptr;
}

// The action is checked before any mark changes. An item on a skipped line is returned untouched;
// it has to be unskipped first.
Result<Json> markItem(const Json& marks, std::string_view subtask, long long index, std::string_view token,
                      const Json& action) {
  std::string kind = str(action, "kind");
  std::string tag = str(action, "tag");
  if (kind != "tap" && kind != "accent" && kind != "error" && kind != "hesitation" && kind != "clear")
    return Error{"BAD_ACTION", "unknown mark action \"" + kind + "\""};
  if (kind == "accent" && !isAccentTag(tag)) return Error{"BAD_ACTION", "\"" + tag + "\" is not an accent tag"};
  if (kind == "error" && !isErrorTag(tag)) return Error{"BAD_ACTION", "\"" + tag + "\" is not an error tag"};
  Json cur = markAt(marks, index);
  Mark m = cur.is_null() ? Mark{} : Mark::of(cur);
  if (m.outcome == "SKIPPED_LINE") return listOr(marks);
  m.subtask = std::string(subtask);
  m.index = index;
  m.token = std::string(token);
  // Tap cycles CORRECT → ERROR → SELF_CORRECTED → plain right. Turning an item into an error drops
  // its accent tags.
  if (kind == "tap") {
    if (m.outcome == "CORRECT") {
      m.outcome = "ERROR";
      m.accent.clear();
    } else if (m.outcome == "ERROR") {
      m.outcome = "SELF_CORRECTED";
    } else {
      // Any other outcome resets to a plain right with no tags, which `store` then removes.
      m = Mark{m.subtask, m.token, "CORRECT", "", m.index, {}, {}, false};
    }
  } else if (kind == "accent") {
    // Toggling an accent tag off leaves the outcome alone. Adding one makes the item right and
    // clears its error tags and hesitation.
    if (has(m.accent, tag)) {
      erase(m.accent, tag);
    } else {
      m.outcome = "CORRECT";
      m.accent.push_back(tag);
      m.error.clear();
      m.hesitation = false;
    }
  } else if (kind == "error") {
    // An error tag is removed only when the item is already an error carrying it. Otherwise the
    // item becomes an error with that tag, and its accents are cleared.
    if (m.outcome == "ERROR" && has(m.error, tag)) {
      erase(m.error, tag);
    } else {
      m.outcome = "ERROR";
      if (!has(m.error, tag)) m.error.push_back(tag);
      m.accent.clear();
    }
  } else if (kind == "hesitation") {
    // Hesitation behaves like an error tag: it toggles off only on an error that already has it.
    // Otherwise it makes the item an error.
    if (m.outcome == "ERROR" && m.hesitation) {
      m.hesitation = false;
    } else {
      m.outcome = "ERROR";
      m.hesitation = true;
      m.accent.clear();
    }
  } else {
    m = Mark{m.subtask, m.token, "CORRECT", "", m.index, {}, {}, false};
  }
  return store(marks, m);
}

// Each item in start..end becomes SKIPPED_LINE, and its previous outcome is kept in `before`.
// Items already skipped are passed over so their saved outcome is not overwritten. A new mark
// takes its token from `tokens` when the index is in range. One call covers at most 10000 items.
Json skipLine(const Json& marks, std::string_view subtask, const Json& tokens, long long start, long long end) {
  Json out = listOr(marks);
  for (long long i = start; i <= end && i - start < 10000; ++i) {
    Json cur = markAt(out, i);
    Mark m = cur.is_null() ? Mark{} : Mark::of(cur);
    if (m.outcome == "SKIPPED_LINE") continue;
    if (cur.is_null()) {
      m.subtask = std::string(subtask);
      m.index = i;
      if (tokens.is_array() && i >= 0 && i < static_cast<long long>(tokens.size()) && tokens[i].is_string())
        m.token = tokens[i].get<std::string>();
    }
    m.before = m.outcome;
    m.outcome = "SKIPPED_LINE";
    out = store(out, m);
  }
  return out;
}

// Each skipped item gets back its saved outcome, or CORRECT when none was saved. A restored plain
// right drops out of the list in `store`.
Json unskipLine(const Json& marks, long long start, long long end) {
  Json out = listOr(marks);
  for (long long i = start; i <= end && i - start < 10000; ++i) {
    Json cur = markAt(out, i);
    if (cur.is_null()) continue;
    Mark m = Mark::of(cur);
    if (m.outcome != "SKIPPED_LINE") continue;
    m.outcome = m.before.empty() || m.before == "SKIPPED_LINE" ? "CORRECT" : m.before;
    m.before.clear();
    out = store(out, m);
  }
  return out;
}

// True only when every item in the range holds a stored SKIPPED_LINE mark. A range with end before
// start is false.
bool isLineSkipped(const Json& marks, long long start, long long end) {
  if (end < start) return false;
  for (long long i = start; i <= end && i - start < 10000; ++i)
    if (str(markAt(marks, i), "outcome") != "SKIPPED_LINE") return false;
  return true;
}

// Every tag from `allTags` plus `hesitation_3s` starts at 0, so count objects always have the same
// keys.
Json emptyTagCounts() {
  Json t = Json::object();
  for (const auto& tag : allTags()) t[tag] = 0;
  t["hesitation_3s"] = 0;
  return t;
}

// Only marks with an index in [0, attempted) count. Since unmarked items are right, correct_count
// is attempted minus errors. Example: attempted 10 with two ERROR marks, one SKIPPED_LINE and one
// SELF_CORRECTED gives errors 3, correct 7, self-corrected 1, skipped 1.
Json countMarks(const Json& marks, long long attempted) {
  long long errors = 0, self = 0, skipped = 0;
  Json tags = emptyTagCounts();
  // Keys outside the fixed tag set are ignored.
  auto bump = [&](const std::string& k) {
    if (tags.contains(k)) tags[k] = tags[k].get<long long>() + 1;
  };
  for (const Json& x : listOr(marks)) {
    if (!x.is_object()) continue;
    Mark m = Mark::of(x);
    if (m.index < 0 || m.index >= attempted) continue;
    if (m.outcome == "ERROR") {
      ++errors;
      for (const auto& t : m.error)
        if (isErrorTag(t)) bump(t);
      if (m.hesitation) bump("hesitation_3s");
    } else if (m.outcome == "SKIPPED_LINE") {
      ++errors;
      ++skipped;
    } else if (m.outcome == "SELF_CORRECTED") {
      ++self;
    } else if (m.outcome == "CORRECT") {
      // Accent tags are tallied only on items marked right.
      for (const auto& t : m.accent)
        if (isAccentTag(t)) bump(t);
    }
  }
  return Json{{"attempted", attempted},        {"error_count", errors},
              {"correct_count", attempted - errors}, {"self_corrected_count", self},
              {"skipped_count", skipped},      {"tag_counts", tags}};
}

// Adds up the tag counts across subtasks. The paragraph's attempted count is its token count. The
// story's is `last_word_read_index` + 1, or 0 when that index is missing. The other three use
// fixed attempted counts of 5, 5 and 10. A subtask that is missing or not an object adds nothing.
Json totalTagCounts(const Json& form, const Json& subtasks) {
  Json total = emptyTagCounts();
  auto add = [&](const char* key, long long attempted) {
    if (!subtasks.is_object() || !subtasks.contains(key) || !subtasks[key].is_object()) return;
    Json c = countMarks(arr(subtasks[key], "marks"), attempted);
    for (auto it = total.begin(); it != total.end(); ++it)
      it.value() = it.value().get<long long>() + c["tag_counts"][it.key()].get<long long>();
  };
  add("paragraph", static_cast<long long>(itemsOf(form, "PARAGRAPH").size()));
  if (subtasks.is_object() && subtasks.contains("story_orf"))
    add("story_orf", whole(subtasks["story_orf"], "last_word_read_index", -1) + 1);
  add("real_words", 5);
  add("nonwords", 5);
  add("letter_sounds", 10);
  return total;
}

// The paragraph range runs from 0 to `early_stop_sentence_end_index`, capped at the last token.
// Words and letters use their first five items, so three letters give {0, 2}. A missing index, an
// empty subtask or any other subtask gives null.
Json earlyStopRange(const Json& form, std::string_view subtask) {
  long long n = static_cast<long long>(itemsOf(form, subtask).size());
  long long end = -1;
  if (subtask == "PARAGRAPH")
    end = std::min(n - 1, whole(form.value("paragraph", Json::object()), "early_stop_sentence_end_index", -1));
  else if (subtask == "REAL_WORD" || subtask == "LETTER")
    end = std::min(n, 5LL) - 1;
  if (end < 0) return nullptr;
  return Json{{"start", 0}, {"end", end}};
}

bool earlyStopTriggered(const Json& form, std::string_view subtask, const Json& marks) {
  Json r = earlyStopRange(form, subtask);
  if (r.is_null()) return false;
  // Every item in the range must be stored as ERROR. A self-corrected or skipped item stops the
  // trigger.
  for (long long i = r["start"].get<long long>(); i <= r["end"].get<long long>(); ++i)
    if (str(markAt(marks, i), "outcome") != "ERROR") return false;
  return true;
}

// Computes round(max(0, W − E) × 60 / s). Example: W 45, E 5, s 48 gives 40 × 60 / 48 = 50. A
// seconds value that is not a number becomes NaN and fails the range check.
Result<long long> cwpm(const Json& words, const Json& errors, const Json& seconds) {
  double s = seconds.is_number() ? seconds.get<double>() : NAN;
  if (!(s > 0 && s <= 60))
    return Error{"RangeError", "cwpm: elapsed seconds must be in (0, 60], got " + programme::displayValue(seconds)};
  auto w = wholeNumber(words), e = wholeNumber(errors);
  if (!w || !e || *w < 0 || *e < 0 || *w > 1000000000 || *e > 1000000000)
    return Error{"RangeError", "cwpm: counts must be non-negative integers, got W=" + programme::displayValue(words) +
                                   " E=" + programme::displayValue(errors)};
  double rate = text::mathRound(static_cast<double>(std::max(0LL, *w - *e)) * 60.0 / s);
  // A vanishingly small time (a clock glitch, or a value from another device) would give a rate no
  // whole number holds; refuse it rather than convert out of range.
  if (!(rate <= 9007199254740991.0))
    return Error{"RangeError", "cwpm: elapsed seconds are too short to give a rate, got " + programme::displayValue(seconds)};
  return static_cast<long long>(rate);
}

// `bracket` is the index of the last word read, so attempted is bracket + 1. Errors include
// skipped lines. Example: bracket 39 with four errors over 60 seconds gives 40 attempted, 36
// correct, 36 cwpm.
Result<Json> storyScore(const Json& marks, long long bracket, const Json& elapsed) {
  long long attempted = bracket + 1;
  Json c = countMarks(marks, attempted);
  long long errors = c["error_count"].get<long long>();
  auto rate = cwpm(Json(attempted), Json(errors), elapsed);
  if (!rate.ok()) return rate.error();
  return Json{{"words_attempted", attempted},
              {"true_errors", errors},
              {"correct_words", std::max(0LL, attempted - errors)},
              {"cwpm", rate.value()},
              {"tag_counts", c["tag_counts"]}};
}

namespace {
// An answer is right only when `is_correct` is exactly true and its language is not NONE.
bool responseCorrect(const Json& r) {
  return r.is_object() && r.value("is_correct", Json(false)) == true && str(r, "response_lang") != "NONE";
}
}  // namespace

// Non-object entries are not counted. Example: three right out of four gives accuracy 0.75. With
// no entries the ratio is null.
Json comprehensionScore(const Json& responses) {
  long long n = 0, correct = 0;
  Json list = Json::array();
  for (const Json& r : listOr(responses)) {
    if (!r.is_object()) continue;
    ++n;
    bool ok = responseCorrect(r);
    if (ok) ++correct;
    list.push_back(Json{{"q_id", str(r, "q_id")}, {"is_correct", ok}, {"response_lang", str(r, "response_lang")}});
  }
  return Json{{"activated_question_count", n},
              {"correct_count", correct},
              {"accuracy_ratio", n ? Json(static_cast<double>(correct) / static_cast<double>(n)) : Json(nullptr)},
              {"responses", list}};
}

// Only right answers count. Equal IG and EN tallies, including both at zero when every right
// answer is in another language, give MIX. No right answers gives null.
Json dominantLanguage(const Json& responses) {
  long long ig = 0, en = 0, any = 0;
  for (const Json& r : listOr(responses)) {
    if (!responseCorrect(r)) continue;
    ++any;
    std::string l = str(r, "response_lang");
    if (l == "IG") ++ig;
    if (l == "EN") ++en;
  }
  if (!any) return nullptr;
  if (ig > en) return "IG";
  if (en > ig) return "EN";
  return "MIX";
}

// Takes at most five questions, in form order, whose unlock index is at or before `bracket`. A
// question without a whole-number unlock index never becomes active.
Json activeQuestions(const Json& form, long long bracket) {
  Json out = Json::array();
  for (const Json& q : arr(sub(form, "story_orf"), "comprehension_questions")) {
    if (out.size() >= 5) break;
    auto u = wholeNumber(q.is_object() ? q.value("unlock_after_word_index", Json()) : Json());
    if (u && *u <= bracket) out.push_back(q);
  }
  return out;
}

// Maps a key to {index, mark, next}. The arrow keys, "s" and Backspace carry a mark except while
// the timer is WAITING, when they only move. "s" is ignored in RIGHT_WRONG mode. Enter gives
// "bracket" only once the timer is STOPPED. `next` is clamped, so ArrowUp on the last of five
// items stays at index 4.
Json gridKey(const Json& input) {
  std::string mode = str(input, "mode"), key = str(input, "key"), timer = str(input, "timer");
  long long count = std::clamp(whole(input, "count", 0), 0LL, 100000LL);
  if (count == 0) return nullptr;
  // `count` was clamped to at least 1 above, so this range is never empty.
  long long cur = std::clamp(whole(input, "current", 0), 0LL, count - 1);
  bool waiting = timer == "WAITING";
  auto answer = [&](const Json& mark, long long next) {
    return Json{{"index", cur}, {"mark", mark}, {"next", std::clamp(next, 0LL, count - 1)}};
  };
  if (key == "ArrowLeft") return answer(nullptr, cur - 1);
  if (key == "ArrowRight") return answer(nullptr, cur + 1);
  if (key == "ArrowUp") return answer(waiting ? Json(nullptr) : Json("right"), cur + 1);
  if (key == "ArrowDown") return answer(waiting ? Json(nullptr) : Json("wrong"), cur + 1);
  if ((key == "s" || key == "S") && mode != "RIGHT_WRONG")
    return answer(waiting ? Json(nullptr) : Json("self"), cur + 1);
  if (key == "Backspace") return answer(waiting ? Json(nullptr) : Json("clear"), cur);
  if (key == "Enter" && timer == "STOPPED") return answer("bracket", cur);
  return nullptr;
}

// Turns a wanted outcome into the `markItem` actions that reach it through the tap cycle. Example:
// self from CORRECT is two taps (ERROR, then SELF_CORRECTED), and wrong from SELF_CORRECTED is a
// clear followed by a tap. An item already in the wanted state, or on a skipped line, gets no
// actions.
Json markActions(std::string_view outcome, const Json& mark, std::string_view mode) {
  Json out = Json::array();
  auto act = [&](const char* k) { out.push_back(Json{{"kind", k}}); };
  std::string cur = mark.is_object() ? str(mark, "outcome") : "CORRECT";
  if (cur.empty()) cur = "CORRECT";
  if (cur == "SKIPPED_LINE") return out;
  bool binary = mode == "RIGHT_WRONG";
  if (outcome == "right") {
    if (cur != "CORRECT") act("clear");
  } else if (outcome == "wrong") {
    if (cur == "CORRECT") act("tap");
    else if (cur == "SELF_CORRECTED") {
      act("clear");
      act("tap");
    }
  } else if (outcome == "self" && !binary) {
    if (cur == "CORRECT") {
      act("tap");
      act("tap");
    } else if (cur == "ERROR") {
      act("tap");
    }
  } else if (outcome == "clear") {
    act("clear");
  }
  return out;
}

// A plain right shows no symbol. The accent symbol is reached only for a right item carrying
// accent tags. Tags are listed accents first, then errors, each in canonical order, then "3s" for
// hesitation.
Json itemView(const Json& mark) {
  Mark m = mark.is_object() ? Mark::of(mark) : Mark{};
  std::string symbol, spoken = "right";
  if (m.outcome == "ERROR") {
    symbol = "/";
    spoken = "wrong";
  } else if (m.outcome == "SELF_CORRECTED") {
    symbol = "⊘";
    spoken = "self-corrected, right";
  } else if (m.outcome == "SKIPPED_LINE") {
    symbol = "—";
    spoken = "line skipped, wrong";
  } else if (!m.accent.empty()) {
    symbol = "[A]";
    spoken = "accent, right";
  }
  Json tags = Json::array();
  Json canon = m.json();
  for (const char* k : {"exempt_tags", "error_tags"})
    if (canon.contains(k))
      for (const Json& t : canon[k]) tags.push_back(t);
  if (m.hesitation) tags.push_back("3s");
  return Json{{"symbol", symbol}, {"spoken", spoken}, {"tags", tags}, {"skipped", m.outcome == "SKIPPED_LINE"}};
}

}  // namespace vrd::assess
