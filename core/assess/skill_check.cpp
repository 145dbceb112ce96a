// Skill checks: parts per track, form choice, the item-by-item run with its clock, scoring,
// finishing, the weakest part, the memorisation alert, the weakness profile and bank checks.
#include "assess/skill_check.hpp"
#include "assess/record_fields.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "content/content.hpp"
#include "programme/calendar.hpp"
#include "programme/course.hpp"
#include "programme/sounds.hpp"
#include "text/number.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::assess {
namespace {

// Shared empty JSON values live for the whole program, so a function can hand back a reference to
// one when the real field is absent. For example, kEmptyArr gives the misread check an empty
// response list when a part has no finished result.
const Json kNull = nullptr;
const Json kEmptyArr = Json::array();
const Json kEmptyObj = Json::object();

using fields::arr;
using fields::get;
using fields::obj;
using fields::str;
// Only a real JSON boolean true counts, so a string "true" or the number 1 reads as false.
bool flag(const Json& o, std::string_view key) {
  const Json& v = get(o, key);
  return v.is_boolean() && v.get<bool>();
}
// Non-numbers and NaN or infinite values come back empty, so timing and score arithmetic only ever
// sees finite numbers.
std::optional<double> num(const Json& v) {
  if (!v.is_number()) return std::nullopt;
  double d = v.get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}
std::optional<long long> whole(const Json& v) { return programme::wholeNumber(v); }

// Refusals of a rule all carry the code REFUSED, while badly formed requests (a missing time, a
// mark that is not a boolean) use BAD_REQUEST instead.
Error refuse(const std::string& message) { return Error{"REFUSED", message}; }

// Letters and apostrophes; quotes, dashes and other punctuation beyond ASCII are not part of a word.
bool isWordChar(char32_t c) {
  // ASCII letters, the ASCII apostrophe and U+2019 are word characters. Any other code point up to
  // 0xBF is not, which drops digits, ASCII punctuation and Latin-1 symbols. Above that, everything
  // counts except the U+2000–U+206F punctuation block and the × and ÷ signs. So "é" is kept and
  // "—" is dropped.
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'' || c == U'\u2019') return true;
  if (c <= 0xBF) return false;
  return !(c >= 0x2000 && c <= 0x206F) && c != 0xD7 && c != 0xF7;
}

// Passage words: the text split at white space, as the page shows them.
std::vector<std::string> splitWords(std::string_view text) {
  // The split works byte by byte on the four ASCII white-space characters only, so a non-ASCII
  // space stays inside a word. A run of spaces yields no empty words.
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      // The string is cleared after the move so the next word starts from a known empty buffer.
      if (!cur.empty()) out.push_back(std::move(cur)), cur.clear();
    } else {
      cur += c;
    }
  }
  // A word with no white space after it at the end of the text is kept as well.
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// A word ends a sentence when, past closing quotes and brackets, it ends in . ! or ?.
bool endsSentence(const std::string& w) {
  // Closing quotes (straight or curly) and a closing bracket are stripped from the end before the
  // last character is tested. For example, `home.”` and `(Run!)` both end a sentence, while
  // `said,”` does not.
  auto cps = text::decodeUtf8(w);
  while (!cps.empty() && (cps.back() == '"' || cps.back() == '\'' || cps.back() == U'\u201D' ||
                          cps.back() == U'\u2019' || cps.back() == ')'))
    cps.pop_back();
  return !cps.empty() && (cps.back() == '.' || cps.back() == '!' || cps.back() == '?');
}

// The index of each sentence's last word.
std::vector<size_t> sentenceEnds(const std::vector<std::string>& words) {
  // The last word always closes a sentence even without end punctuation, so every word belongs to
  // some sentence. For ["I","ran.","Then","sat"] the result is [1,3]; an empty passage gives no
  // ends.
  std::vector<size_t> ends;
  for (size_t i = 0; i < words.size(); ++i)
    if (endsSentence(words[i]) || i + 1 == words.size()) ends.push_back(i);
  return ends;
}

// Lower case, letters and apostrophes only: how a passage word is compared with names and tricky words.
std::string bareWord(std::string_view w) {
  // The text is lower-cased first and then filtered, and U+2019 is turned into the ASCII
  // apostrophe. So "Ada’s," and "ada's" both become "ada's", and "Obi." becomes "obi".
  std::string low = text::toLower(w);
  std::string out;
  for (char32_t c : text::decodeUtf8(low))
    if (isWordChar(c)) text::appendUtf8(out, c == U'\u2019' ? U'\'' : c);
  return out;
}

// Passage items are the words of passage.text, split only at white space. Index i in the 4B
// responses is therefore the i-th of these words.
std::vector<std::string> passageWords(const Json& form) { return splitWords(str(obj(form, "passage"), "text")); }

struct BlendItem {
  std::string word, focus;
  bool real = false;
};
// Real words come first, then made-up words. On a move-up check the real words are left out, so
// index 0 is the first made-up word. Scoring and the weakness profile both rely on this layout.
std::vector<BlendItem> blendItems(const Json& form, bool moveUp) {
  std::vector<BlendItem> out;
  const Json& b = obj(form, "blend");
  if (!moveUp)
    for (const Json& it : arr(b, "real")) out.push_back({str(it, "word"), str(it, "focus"), true});
  for (const Json& it : arr(b, "made_up")) out.push_back({str(it, "word"), str(it, "focus"), false});
  return out;
}

bool isMoveUp(const Json& record) { return str(record, "purpose") == "MOVE_UP_CHECK"; }

// The item texts of one part of a form.
std::vector<std::string> itemTexts(const Json& form, std::string_view part, bool moveUp) {
  std::vector<std::string> out;
  if (part == "subtest1_letters") {
    for (const Json& it : arr(obj(form, "letters"), "items"))
      out.push_back(it.is_string() ? it.get<std::string>() : "");
  } else if (part == "subtest2_sounds") {
    for (const Json& it : arr(form, "sounds")) out.push_back(str(it, "grapheme"));
  } else if (part == "subtest3_blend") {
    for (const BlendItem& b : blendItems(form, moveUp)) out.push_back(b.word);
  } else if (part == "4A") {
    for (const Json& it : arr(form, "read_words")) out.push_back(str(it, "word"));
  } else if (part == "4B") {
    out = passageWords(form);
  } else if (part == "subtest5_understand") {
    for (const Json& it : arr(obj(form, "understand"), "questions")) out.push_back(str(it, "prompt"));
  } else if (part == "subtest6_grammar") {
    for (const Json& it : arr(form, "grammar")) out.push_back(str(it, "prompt"));
  }
  return out;
}

// Seconds on a part's clock; 0 for the untimed parts.
int limitOf(std::string_view part, bool moveUp) {
  // Blend is timed at 30 seconds on a move-up check and 60 otherwise. Letters, sounds and the 4B
  // passage get 60 seconds. 4A words, Understand and Grammar are untimed (0).
  if (part == "subtest3_blend") return moveUp ? 30 : 60;
  if (part == "subtest1_letters" || part == "subtest2_sounds" || part == "4B") return 60;
  return 0;
}

// Returns how many leading items must all be marked wrong before an early stop is allowed. Letters
// and blend take the form's value (default 5), sounds and 4A are fixed at 5, and the passage
// defaults to 0. Every other part gets 0, which EARLY_STOP refuses.
size_t earlyStopOf(const Json& form, std::string_view part, size_t items) {
  long long k = 0;
  if (part == "subtest1_letters")
    k = whole(get(obj(form, "letters"), "early_stop_after")).value_or(5);
  else if (part == "subtest2_sounds" || part == "4A")
    k = 5;
  else if (part == "subtest3_blend")
    k = whole(get(obj(form, "blend"), "early_stop_after")).value_or(5);
  else if (part == "4B")
    k = whole(get(obj(form, "passage"), "early_stop_after")).value_or(0);
  // Negative values become 0 and the result never exceeds the item count. A form asking for 8 on
  // 26 letters gives 8; 4A with only 3 words gives 3.
  if (k < 0) k = 0;
  return std::min(static_cast<size_t>(k), items);
}

// 4A and 4B results sit under subtest4_read, and the other parts sit directly under their own id.
// Only an object counts, so a missing or null entry means the part is not finished.
const Json* resultOf(const Json& subtests, std::string_view part) {
  if (!subtests.is_object()) return nullptr;
  if (part == "4A" || part == "4B") {
    const Json& read = obj(subtests, "subtest4_read");
    const Json& r = get(read, part);
    return r.is_object() ? &r : nullptr;
  }
  const Json& r = get(subtests, part);
  return r.is_object() ? &r : nullptr;
}

// A lower rank is a worse result. An unknown status gets -1 so that callers can skip it.
int statusRank(std::string_view s) {
  if (s == "GAP") return 0;
  if (s == "DEVELOPING") return 1;
  if (s == "MASTERED") return 2;
  return -1;
}

// Questions that may be asked: all of them unless the child read the passage, then only those
// whose answer lies within what was read.
std::vector<bool> askedQuestions(const Json& form, const Json& record) {
  // Every question starts as asked. This stays true when there is no 4B result or 4B was stopped
  // early, which is the same case in which finishing Understand records passage_read_to_child.
  const Json& qs = arr(obj(form, "understand"), "questions");
  std::vector<bool> asked(qs.size(), true);
  const Json* p = resultOf(get(record, "subtests"), "4B");
  if (!p || flag(*p, "early_stop")) return asked;
  // `last` is the highest passage word index with any mark. With no marks it stays -1, and then no
  // question qualifies.
  long long last = -1;
  const Json& resp = arr(*p, "responses");
  for (size_t i = 0; i < resp.size(); ++i)
    if (resp[i].is_boolean()) last = static_cast<long long>(i);
  auto ends = sentenceEnds(passageWords(form));
  for (size_t q = 0; q < qs.size(); ++q) {
    auto s = whole(get(qs[q], "answer_sentence"));
    // A question counts only if its answer sentence exists and the sentence's final word was
    // reached. With sentence ends [5,11,20] and last mark at word 12, questions on sentences 0 and
    // 1 are asked and one on sentence 2 is not.
    asked[q] = s && *s >= 0 && static_cast<size_t>(*s) < ends.size() && static_cast<long long>(ends[*s]) <= last;
  }
  return asked;
}

double round1(double x) { return text::roundTo1(x); }

// Banked seconds plus the running stretch (never below 0 when the clock steps back), capped.
double elapsedOf(const Json& work, int limit, std::optional<double> atMs) {
  double banked = std::max(0.0, num(get(work, "banked_sec")).value_or(0));
  double run = 0;
  const Json& since = get(work, "running_since");
  if (since.is_string() && atMs) {
    auto s = instantMs(since.get<std::string>());
    // If the clock steps backwards, the running stretch is 0 rather than negative.
    if (s) run = std::max(0.0, (*atMs - *s) / 1000.0);
  }
  double e = banked + run;
  // Timed parts are capped at their limit, and every part is capped at 1e7 seconds before rounding
  // to tenths. Example: banked 20, running since 10:00:00, event at 10:00:25.5 gives 45.5, or 30
  // on a 30-second limit.
  if (limit > 0) e = std::min(e, static_cast<double>(limit));
  return round1(std::min(e, 1e7));
}

// A part's clock is running exactly when running_since holds a timestamp string. Pausing and
// stopping set it back to null.
bool isRunning(const Json& work) { return get(work, "running_since").is_string(); }

// These are the only error_type codes an ADD_MISREAD event may carry. The weakness profile maps
// three of them to fixed phonemes.
const std::vector<std::string>& misreadTypes() {
  static const std::vector<std::string> t = {"UH_ADDED", "TH_TO_T_D", "V_TO_F_B", "NG_EXTRA", "CODA_VOWEL"};
  return t;
}

// An id not in skillParts gets the list's size, so it sorts after every known part.
size_t partOrder(std::string_view part) {
  const auto& p = skillParts();
  return static_cast<size_t>(std::find(p.begin(), p.end(), part) - p.begin());
}

// A misread's part id: its `part` for reading, else its subtest.
std::string misreadPart(const Json& m) {
  std::string s = str(m, "subtest");
  return s == "subtest4_read" ? str(m, "part") : s;
}

}  // namespace

std::optional<double> instantMs(std::string_view ts) {
  // Only the form YYYY-MM-DDTHH:MM:SS, with optional fraction digits and a final Z, is accepted at
  // 20 to 40 characters. Offsets other than Z, a leap second of 60 and out-of-range fields all
  // give nullopt.
  if (ts.size() < 20 || ts.size() > 40 || ts[10] != 'T' || ts.back() != 'Z') return std::nullopt;
  auto day = programme::dayNumber(ts.substr(0, 10));
  if (!day) return std::nullopt;
  // Reads the two characters at `at` as a number from 00 to 99, or -1 if either is not a digit.
  auto two = [&](size_t at) -> int {
    if (ts[at] < '0' || ts[at] > '9' || ts[at + 1] < '0' || ts[at + 1] > '9') return -1;
    return (ts[at] - '0') * 10 + (ts[at + 1] - '0');
  };
  if (ts[13] != ':' || ts[16] != ':') return std::nullopt;
  int h = two(11), m = two(14), s = two(17);
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return std::nullopt;
  double ms = 0;
  size_t i = 19;
  if (ts[i] == '.') {
    // Fraction digits are weighted 100, 10, 1, 0.1 and so on milliseconds, so ".5" adds 500 ms and
    // ".1234" adds 123.4 ms.
    double scale = 100;
    for (++i; i < ts.size() - 1; ++i) {
      if (ts[i] < '0' || ts[i] > '9') return std::nullopt;
      ms += (ts[i] - '0') * scale;
      scale /= 10;
    }
  }
  // After the seconds or the fraction digits, the only character left must be the final Z;
  // anything else rejects the timestamp.
  if (i != ts.size() - 1) return std::nullopt;
  // The day number from programme::dayNumber is scaled to milliseconds. Only differences between
  // two instants are used here, in elapsedOf.
  return static_cast<double>(day.value()) * 86400000.0 + h * 3600000.0 + m * 60000.0 + s * 1000.0 + ms;
}

// These are the six subtests in report order. weakestSubtest settles ties by this order, and plans
// are stored in it.
const std::vector<std::string>& skillSubtests() {
  static const std::vector<std::string> t = {"subtest1_letters", "subtest2_sounds",     "subtest3_blend",
                                             "subtest4_read",    "subtest5_understand", "subtest6_grammar"};
  return t;
}

// These are the scoreable parts, with reading split into 4A and 4B. Misread notes are sorted by
// this order.
const std::vector<std::string>& skillParts() {
  static const std::vector<std::string> t = {"subtest1_letters",    "subtest2_sounds", "subtest3_blend", "4A", "4B",
                                             "subtest5_understand", "subtest6_grammar"};
  return t;
}

// The combined "subtest4_read" is not a part of its own, so it maps to nothing, just like an
// unknown id.
std::optional<std::string> subtestOfPart(std::string_view part) {
  if (part == "4A" || part == "4B") return std::string("subtest4_read");
  if (part == "subtest4_read") return std::nullopt;
  for (const auto& s : skillSubtests())
    if (s == part) return s;
  return std::nullopt;
}

// An id with no label is shown as it stands.
std::string partLabel(std::string_view part) {
  if (part == "subtest1_letters") return "1. Letters";
  if (part == "subtest2_sounds") return "2. Sounds";
  if (part == "subtest3_blend") return "3. Blend";
  if (part == "subtest4_read") return "4A Words | 4B Para";
  if (part == "4A") return "4A Words";
  if (part == "4B") return "4B Passage";
  if (part == "subtest5_understand") return "5. Understand";
  if (part == "subtest6_grammar") return "6. Grammar";
  return std::string(part);
}

bool isTrack(std::string_view v) { return v == "B1" || v == "B2" || v == "INT" || v == "ADV"; }

// The band of the current group wins, then MIXED_BC maps to INT. Levels L2 to L4 are looked up
// through bandOfLevel, and anything else, including an empty level, falls back to B1.
std::string checkTrackOf(const Json& student) {
  std::string group = str(student, "current_group");
  if (auto b = programme::bandOfGroup(group)) return *b;
  if (group == "MIXED_BC") return "INT";
  std::string level = str(student, "current_level");
  if (level == "L2" || level == "L3" || level == "L4") return programme::bandOfLevel(level);
  return "B1";
}

// A move-up check allows only the blend. Otherwise every subtest is allowed, except that Grammar
// needs the INT or ADV track.
Json allowedParts(std::string_view track, std::string_view purpose) {
  if (purpose == "MOVE_UP_CHECK") return Json::array({"subtest3_blend"});
  Json out = Json::array();
  for (const auto& s : skillSubtests())
    if (s != "subtest6_grammar" || track == "INT" || track == "ADV") out.push_back(s);
  return out;
}

// Requested parts are kept only if allowed, in the allowed order and without duplicates. If
// nothing is left, or requested is not an array, the track's default plan is used. For example, B1
// asking only for Grammar gets letters, sounds and blend.
Json plannedParts(std::string_view track, std::string_view purpose, const Json& requested) {
  Json allowed = allowedParts(track, purpose);
  if (purpose == "MOVE_UP_CHECK") return allowed;
  Json out = Json::array();
  if (requested.is_array())
    for (const Json& a : allowed)
      if (std::find(requested.begin(), requested.end(), a) != requested.end()) out.push_back(a);
  if (!out.empty()) return out;
  if (track == "B2")
    return Json::array(
        {"subtest1_letters", "subtest2_sounds", "subtest3_blend", "subtest4_read", "subtest5_understand"});
  if (track == "INT" || track == "ADV")
    return Json::array(
        {"subtest2_sounds", "subtest3_blend", "subtest4_read", "subtest5_understand", "subtest6_grammar"});
  // B1, and any track not matched above, defaults to letters, sounds and blend.
  return Json::array({"subtest1_letters", "subtest2_sounds", "subtest3_blend"});
}

// `own` is the student's own latest check, and `other` is the latest check by another student on
// the same device today.
std::string chooseCheckForm(const Json& checks, const Json& opts) {
  const std::string student = str(opts, "student_id"), device = str(opts, "device_id"), today = str(opts, "today");
  // "Latest" compares updated_at and then id in UTF-16 order, so two records with equal times
  // still resolve to a single pick.
  auto later = [](const Json& a, const Json* b) {
    if (!b) return true;
    int c = text::compareUtf16(str(a, "updated_at"), str(*b, "updated_at"));
    return c > 0 || (c == 0 && text::compareUtf16(str(a, "id"), str(*b, "id")) > 0);
  };
  const Json* other = nullptr;
  const Json* own = nullptr;
  if (checks.is_array())
    for (const Json& c : checks) {
      if (!c.is_object()) continue;
      if (str(c, "student_id") == student) {
        if (later(c, own)) own = &c;
      } else if (str(c, "device_id") == device && str(c, "assessed_on") == today) {
        if (later(c, other)) other = &c;
      }
    }
  static const std::string forms = "ABCD";
  std::string r = other ? str(*other, "form_id") : "";
  std::string a = own ? str(*own, "form_id") : "";
  size_t start = 0;
  // The search starts just after the other child's form and skips both that form and this child's
  // last form. Other C and own D: the search starts at D, skips it and returns A. With no prior
  // checks it returns A.
  if (r.size() == 1 && forms.find(r) != std::string::npos) start = (forms.find(r) + 1) % 4;
  // Only two of the four letters can ever be excluded, so the loop always finds a form.
  for (size_t k = 0; k < 4; ++k) {
    std::string f(1, forms[(start + k) % 4]);
    if (f != r && f != a) return f;
  }
  return "A";
}

// Track, purpose and a form letter from A to D are checked first, then the ids, now and device.
// assessed_on and the assessor id are copied even when empty.
Result<Json> newSkillCheck(const Json& opts) {
  std::string track = str(opts, "track"), purpose = str(opts, "purpose"), form = str(opts, "form_id");
  if (!isTrack(track)) return Error{"BAD_TRACK", "Unknown track."};
  if (purpose != "ON_DEMAND" && purpose != "MOVE_UP_CHECK" && purpose != "TRIGGERED")
    return Error{"BAD_PURPOSE", "Unknown purpose."};
  if (form.size() != 1 || form[0] < 'A' || form[0] > 'D') return Error{"BAD_FORM", "Unknown form."};
  for (const char* k : {"id", "cohort_id", "student_id", "now", "device_id"})
    if (str(opts, k).empty()) return Error{"BAD_REQUEST", std::string("A skill check needs ") + k + "."};
  auto week = whole(get(opts, "week_number"));
  // The week must be a whole number from 0 to 100000.
  if (!week || *week < 0 || *week > 100000) return Error{"BAD_REQUEST", "A skill check needs a week number."};
  Json r = Json::object();
  r["id"] = str(opts, "id");
  r["cohort_id"] = str(opts, "cohort_id");
  r["student_id"] = str(opts, "student_id");
  if (!str(opts, "session_id").empty()) r["session_id"] = str(opts, "session_id");
  r["week_number"] = *week;
  r["assessed_on"] = str(opts, "assessed_on");
  r["assessor_teacher_id"] = str(opts, "assessor_teacher_id");
  r["device_id"] = str(opts, "device_id");
  r["form_id"] = form;
  r["purpose"] = purpose;
  if (!str(opts, "trigger_observation_id").empty()) r["trigger_observation_id"] = str(opts, "trigger_observation_id");
  r["planned_subtests"] = plannedParts(track, purpose, get(opts, "requested"));
  r["status"] = "IN_PROGRESS";
  r["subtests"] = Json::object();
  r["computed"] = nullptr;
  // `run` holds the part currently open and the working state per part (marks and clock).
  // finishCheck and stopCheck remove it, and `computed` stays null until finishCheck.
  r["run"] = Json{{"track", track}, {"current", nullptr}, {"works", Json::object()}};
  r["misreads"] = Json::array();
  r["updated_at"] = str(opts, "now");
  r["updated_by_device"] = str(opts, "device_id");
  return r;
}

const Json& builtinBank() {
  // The bank is parsed once on first use. If the bundled content is absent, a bank with no forms
  // is used, so every form lookup then fails.
  static const Json bank = [] {
    auto t = content::get("assess/diagnostic/IG_EN_DIAGNOSTIC_V1.json");
    if (!t) return Json{{"bank_id", "IG_EN_DIAGNOSTIC_V1"}, {"version", "1.0.0"}, {"forms", Json::array()}};
    return Json::parse(*t);
  }();
  return bank;
}

const Json* skillFormOf(const Json& bank, std::string_view formId) {
  // A bank that is not an object means the built-in one is used. The first form with a matching id
  // wins.
  const Json& b = bank.is_object() ? bank : builtinBank();
  for (const Json& f : arr(b, "forms"))
    if (str(f, "form_id") == formId) return &f;
  return nullptr;
}

Json partItems(const Json& form, const Json& record, std::string_view part) {
  bool moveUp = isMoveUp(record);
  auto items = itemTexts(form, part, moveUp);
  Json rows = Json::array();
  // Passage rows follow sentences. For example, ends [5,11] give rows 0–5 and 6–11.
  if (part == "4B") {
    size_t from = 0;
    for (size_t end : sentenceEnds(items)) {
      Json row = Json::array();
      for (size_t i = from; i <= end; ++i) row.push_back(i);
      rows.push_back(row);
      from = end + 1;
    }
  } else {
    // 4A shows 4 words per row, letters, sounds and blend show 5, and the other parts show one
    // item per row. So 26 letters make 6 rows, the last holding only "z"'s index.
    size_t per = part == "4A"                                                                            ? 4
                 : (part == "subtest1_letters" || part == "subtest2_sounds" || part == "subtest3_blend") ? 5
                                                                                                         : 1;
    for (size_t i = 0; i < items.size(); i += per) {
      Json row = Json::array();
      for (size_t k = i; k < std::min(items.size(), i + per); ++k) row.push_back(k);
      rows.push_back(row);
    }
  }
  int limit = limitOf(part, moveUp);
  Json out{{"part", part},
           {"label", partLabel(part)},
           {"items", items},
           {"rows", rows},
           {"limit_sec", limit > 0 ? Json(limit) : Json(nullptr)},
           {"early_stop_after", earlyStopOf(form, part, items.size())}};
  // Understand also lists the indices of the questions that may be asked (see askedQuestions),
  // along with the retell prompt.
  if (part == "subtest5_understand") {
    Json asked = Json::array();
    auto a = askedQuestions(form, record);
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i]) asked.push_back(i);
    out["asked"] = asked;
    out["retell_prompt"] = str(obj(form, "understand"), "retell_prompt");
  }
  return out;
}

Json scorePart(std::string_view part, std::string_view purpose, const Json& input) {
  // Anything other than a boolean is stored as null (unmarked). `marked` counts booleans and
  // `right` counts true.
  const Json& resp = arr(input, "responses");
  Json responses = Json::array();
  size_t right = 0, marked = 0;
  for (const Json& v : resp) {
    responses.push_back(v.is_boolean() ? v : Json(nullptr));
    if (v.is_boolean()) {
      ++marked;
      if (v.get<bool>()) ++right;
    }
  }
  // Counts true marks in the index range [from, to), cut at the number of responses.
  auto rightIn = [&](size_t from, size_t to) {
    size_t n = 0;
    for (size_t i = from; i < std::min(to, resp.size()); ++i)
      if (resp[i].is_boolean() && resp[i].get<bool>()) ++n;
    return n;
  };
  // Elapsed time is clamped to 0..1e7 and rounded to tenths. In perMinute an elapsed time under 1
  // second counts as 1, so 18 right in 45 s gives 24.0 per minute.
  double elapsed = round1(std::clamp(num(get(input, "elapsed_sec")).value_or(0), 0.0, 1e7));
  bool early = flag(input, "early_stop");
  auto perMinute = [&](size_t n) {
    return n == 0 ? 0.0 : round1(static_cast<double>(n) * 60.0 / std::max(1.0, elapsed));
  };
  // Percentages are rounded to whole numbers, and a zero denominator gives 0 rather than dividing.
  auto pct = [](size_t n, size_t of) { return of == 0 ? 0.0 : text::mathRound(static_cast<double>(n) * 100.0 / of); };
  Json out{{"responses", responses}, {"elapsed_sec", elapsed}, {"early_stop", early}};
  std::string status;
  // `band` returns MASTERED at or above m, DEVELOPING at or above d, and GAP below d.
  auto band = [](double v, double m, double d) { return v >= m ? "MASTERED" : v >= d ? "DEVELOPING" : "GAP"; };
  if (part == "subtest1_letters" || part == "subtest2_sounds") {
    double rate = perMinute(right);
    out["score"] = rate;
    // Letters need 30 per minute for MASTERED and 15 for DEVELOPING; sounds need 25 and 12.
    status = part == "subtest1_letters" ? band(rate, 30, 15) : band(rate, 25, 12);
  } else if (part == "subtest3_blend" && purpose == "MOVE_UP_CHECK") {
    // On a move-up check every blend item is made-up, so the score is the percentage right over
    // all items, including unmarked ones.
    double p = pct(right, resp.size());
    out["score"] = p;
    out["nonword_pct"] = p;
    out["variant"] = "NONWORDS_30S";
    status = band(p, 90, 70);
  } else if (part == "subtest3_blend") {
    double rate = perMinute(right);
    // Indices from 5 on are the made-up words. For example, 9 of 10 made-up right and 14 right in
    // total in 60 s gives a rate of 14 and 90% → MASTERED. At 65% the status is GAP whatever the
    // rate.
    size_t madeUp = resp.size() > 5 ? resp.size() - 5 : 0;
    double p = pct(rightIn(5, resp.size()), madeUp);
    out["score"] = rate;
    out["nonword_pct"] = p;
    out["real_correct"] = rightIn(0, 5);
    status = p < 70 ? "GAP" : (p >= 90 && rate >= 12) ? "MASTERED" : "DEVELOPING";
  } else if (part == "4A") {
    out["score"] = right;
    // The 4A band uses the percentage of all words, so unmarked words count as not right.
    status = band(pct(right, resp.size()), 80, 50);
  } else if (part == "4B") {
    double wcpm = perMinute(right);
    // Accuracy is over marked words only. Words not reached do not lower it, while WCPM counts
    // right words per minute. Example: 36 right of 40 marked in 60 s gives 36 WCPM at 90% →
    // DEVELOPING, because MASTERED needs 40 WCPM.
    double acc = pct(right, marked);
    out["score"] = wcpm;
    out["wcpm"] = wcpm;
    out["accuracy_pct"] = acc;
    auto sc = whole(get(input, "self_corrections")).value_or(0);
    // The self-correction count is kept between 0 and the number of passage words.
    out["self_corrections"] = std::clamp<long long>(sc, 0, static_cast<long long>(resp.size()));
    status = (wcpm < 20 || acc < 75) ? "GAP" : (wcpm >= 40 && acc >= 90) ? "MASTERED" : "DEVELOPING";
  } else if (part == "subtest5_understand") {
    // Only the first five answers score: indices 0–2 are literal and 3–4 inferential. 4 right is
    // MASTERED and 3 is DEVELOPING.
    size_t score = rightIn(0, 5);
    out["score"] = score;
    out["literal_correct"] = rightIn(0, 3);
    out["inferential_correct"] = rightIn(3, 5);
    out["used_igbo_bridge"] = flag(input, "used_igbo_bridge");
    out["passage_read_to_child"] = flag(input, "passage_read_to_child");
    status = band(static_cast<double>(score), 4, 3);
  } else {
    // Every remaining part, Grammar among them, scores its count of right answers: 9 for MASTERED
    // and 6 for DEVELOPING.
    out["score"] = right;
    status = band(static_cast<double>(right), 9, 6);
  }
  // An early stop always records GAP, whatever the score.
  out["status"] = early ? "GAP" : status;
  return out;
}

Json partState(const Json& record, std::string_view part, const std::string& at) {
  bool moveUp = isMoveUp(record);
  int limit = limitOf(part, moveUp);
  Json out{{"part", part}, {"label", partLabel(part)}, {"limit_sec", limit > 0 ? Json(limit) : Json(nullptr)}};
  // A finished part reports its stored result. The live clock is only worked out for parts not yet
  // finished.
  if (const Json* r = resultOf(get(record, "subtests"), part)) {
    out["state"] = "FINISHED";
    out["elapsed_sec"] = get(*r, "elapsed_sec");
    out["result"] = *r;
    return out;
  }
  const Json& work = get(obj(obj(record, "run"), "works"), part);
  // The elapsed time is taken at the time `at`. An unparseable `at` leaves out any running
  // stretch.
  double e = elapsedOf(work, limit, instantMs(at));
  out["elapsed_sec"] = e;
  if (limit > 0) out["remaining_sec"] = round1(std::max(0.0, limit - e));
  std::string state = "NOT_STARTED";
  // A part not yet begun stays NOT_STARTED. Once begun, an untimed part is STARTED. A timed part
  // is STOPPED when stopped or out of time, even if running_since is still set, then RUNNING, then
  // PAUSED.
  if (flag(work, "begun")) {
    if (limit == 0)
      state = "STARTED";
    else if (flag(work, "stopped") || e >= limit)
      state = "STOPPED";
    else if (isRunning(work))
      state = "RUNNING";
    else
      state = "PAUSED";
  }
  out["state"] = state;
  out["current"] = str(obj(record, "run"), "current") == part;
  return out;
}

// The event is applied to a copy of the record, and the copy is returned. A refusal leaves the
// caller's record as it was.
Result<Json> applyCheckEvent(const Json& bank, const Json& record, const Json& event) {
  if (!record.is_object()) return Error{"BAD_REQUEST", "A skill check record is needed."};
  const std::string type = str(event, "type"), status = str(record, "status");
  bool misread = type == "ADD_MISREAD" || type == "REMOVE_MISREAD";
  // Misread notes may still be edited on a COMPLETED check. Every other event needs IN_PROGRESS,
  // and an ABANDONED check gets its own message.
  if (status == "ABANDONED" && misread) return refuse("This skill check was stopped.");
  if (status != "IN_PROGRESS" && !(status == "COMPLETED" && misread)) return refuse("This skill check is closed.");
  const Json* form = skillFormOf(bank, str(record, "form_id"));
  if (!form) return refuse("Unknown form.");
  const bool moveUp = isMoveUp(record);
  Json r = record;
  if (!r["subtests"].is_object()) r["subtests"] = Json::object();
  // The track comes from `run`, which finished checks no longer have. Only the plan events below
  // use it, and those run only while the check is in progress.
  const std::string track = str(obj(record, "run"), "track");

  if (misread) {
    const std::string part = str(event, "part");
    auto subtest = subtestOfPart(part);
    if (!subtest) return refuse("There is no such item.");
    // Understand answers cannot carry a note, because they are not read aloud.
    if (part == "subtest5_understand") return refuse("Question answers do not take a misread.");
    auto index = whole(get(event, "index"));
    Json list = Json::array();
    for (const Json& m : arr(record, "misreads"))
      if (m.is_object()) list.push_back(m);
    // Two notes are the same when they have the same part and the same item index. An absent index
    // matches only notes whose index is also absent.
    auto same = [&](const Json& m) { return misreadPart(m) == part && whole(get(m, "item_index")) == index; };
    if (type == "REMOVE_MISREAD") {
      // Removing deletes the first matching note, and a missing note is refused.
      auto it = std::find_if(list.begin(), list.end(), same);
      if (it == list.end()) return refuse("There is no note on that item.");
      list.erase(it);
      r["misreads"] = list;
      return r;
    }
    const Json* res = resultOf(r["subtests"], part);
    const Json& resp = res ? arr(*res, "responses") : kEmptyArr;
    // A note may only go on an item marked false in a finished part. An unmarked item, a right
    // item or an unfinished part is refused.
    if (!index || *index < 0 || static_cast<size_t>(*index) >= resp.size() || resp[*index] != Json(false))
      return refuse("Only an item marked wrong in a finished part takes a misread.");
    // The spoken form is NFC-normalised and trimmed before the 40 code point limit is checked. At
    // least one of read_as or error_type must be given.
    std::string readAs = text::trim(text::nfc(str(event, "read_as")));
    std::string errorType = str(event, "error_type");
    if (readAs.empty() && errorType.empty()) return refuse("Write what the child said or pick an error type.");
    if (text::codePointLength(readAs) > 40) return refuse("Keep it under 40 letters.");
    if (!errorType.empty() &&
        std::find(misreadTypes().begin(), misreadTypes().end(), errorType) == misreadTypes().end())
      return refuse("Unknown error type.");
    // An earlier note on the same item is replaced, never duplicated.
    list.erase(std::remove_if(list.begin(), list.end(), same), list.end());
    Json m{{"subtest", *subtest}};
    if (*subtest == "subtest4_read") m["part"] = part;
    m["item_index"] = *index;
    if (!readAs.empty()) m["read_as"] = readAs;
    if (!errorType.empty()) m["error_type"] = errorType;
    list.push_back(m);
    // The list is stable-sorted in a vector by part order, then item index (an absent index sorts
    // as 0), so the order does not depend on the order of edits.
    std::vector<Json> sorted(list.begin(), list.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const Json& a, const Json& b) {
      size_t pa = partOrder(misreadPart(a)), pb = partOrder(misreadPart(b));
      if (pa != pb) return pa < pb;
      return whole(get(a, "item_index")).value_or(0) < whole(get(b, "item_index")).value_or(0);
    });
    r["misreads"] = Json(sorted);
    return r;
  }

  Json& run = r["run"];
  // A missing or broken run or works object is rebuilt before the timing events use it.
  if (!run.is_object()) run = Json{{"track", track}, {"current", nullptr}, {"works", Json::object()}};
  if (!run["works"].is_object()) run["works"] = Json::object();
  Json& works = run["works"];
  // A part counts as started once any work has begun or any result exists.
  auto startedAny = [&]() {
    for (const auto& [k, w] : works.items())
      if (flag(w, "begun")) return true;
    return !r["subtests"].empty();
  };

  if (type == "SET_FORM") {
    // The form can only change while nothing has begun, because item indices in marks would not
    // match another form's items.
    if (startedAny()) return refuse("The form can only change before the first part starts.");
    std::string f = str(event, "form");
    if (!skillFormOf(bank, f)) return refuse("Unknown form.");
    r["form_id"] = f;
    return r;
  }
  if (type == "SET_PLANNED") {
    const Json& parts = get(event, "parts");
    // The new plan must be non-empty and allowed. Any part begun or finished must keep its subtest
    // in the plan.
    if (!parts.is_array() || parts.empty()) return refuse("Choose at least one part.");
    Json allowed = allowedParts(track, str(record, "purpose"));
    for (const Json& p : parts)
      if (std::find(allowed.begin(), allowed.end(), p) == allowed.end())
        return refuse("That part is not for this child.");
    for (const std::string& p : skillParts()) {
      bool started = resultOf(r["subtests"], p) || flag(get(works, p), "begun");
      if (started && std::find(parts.begin(), parts.end(), Json(*subtestOfPart(p))) == parts.end())
        return refuse("A part that has started stays in the plan.");
    }
    // The plan is stored in the allowed order, not in the order given.
    Json planned = Json::array();
    for (const Json& a : allowed)
      if (std::find(parts.begin(), parts.end(), a) != parts.end()) planned.push_back(a);
    r["planned_subtests"] = planned;
    return r;
  }

  // The event time is parsed once. Only the events that touch a running clock require it, through
  // needTime.
  const std::string atText = str(event, "at");
  const auto atMs = instantMs(atText);

  if (type == "OPEN") {
    const std::string part = str(event, "part");
    auto subtest = subtestOfPart(part);
    const Json& planned = arr(record, "planned_subtests");
    // Only a planned, unfinished part can be opened.
    if (!subtest || std::find(planned.begin(), planned.end(), Json(*subtest)) == planned.end())
      return refuse("That part is not planned.");
    if (resultOf(r["subtests"], part)) return refuse("That part is finished.");
    const std::string cur = str(run, "current");
    // Switching away from a part whose clock is running is refused. Leaving a paused or untimed
    // part is allowed.
    if (!cur.empty() && cur != part && isRunning(get(works, cur))) return refuse("Pause this part first.");
    run["current"] = part;
    // Work is created once, with one null mark per item. Reopening a part keeps its earlier marks
    // and clock.
    if (!works.contains(part)) {
      size_t n = itemTexts(*form, part, moveUp).size();
      works[part] = Json{{"responses", Json(std::vector<Json>(n, nullptr))},
                         {"begun", false},
                         {"running_since", nullptr},
                         {"banked_sec", 0},
                         {"stopped", false},
                         {"self_corrections", 0},
                         {"used_igbo_bridge", false}};
    }
    return r;
  }

  // Every event below acts on the part currently open.
  const std::string part = str(run, "current");
  if (part.empty() || !works.contains(part) || !works[part].is_object()) return refuse("Open a part first.");
  Json& w = works[part];
  const int limit = limitOf(part, moveUp);
  if (!w["responses"].is_array()) w["responses"] = Json::array();
  Json& resp = w["responses"];
  auto needTime = [&]() -> std::optional<Error> {
    if (!atMs) return Error{"BAD_REQUEST", "The event needs its time."};
    return std::nullopt;
  };
  // Folds the running stretch, capped at the limit, into banked_sec and stops the clock.
  auto bank_ = [&]() {
    w["banked_sec"] = elapsedOf(w, limit, atMs);
    w["running_since"] = nullptr;
  };

  // START is accepted once per part. A timed part starts running at the event time, and an untimed
  // part is just marked begun.
  if (type == "START") {
    if (flag(w, "begun")) return refuse("This part has already started.");
    if (limit > 0) {
      if (auto e = needTime()) return *e;
      w["running_since"] = atText;
    }
    w["begun"] = true;
    return r;
  }
  // Every event below needs the part to have been started.
  if (!flag(w, "begun")) return refuse("Press Start first.");

  // Untimed parts record 0 elapsed seconds. The result is written under its subtest (4A and 4B
  // under subtest4_read), then the part's work and the current pointer are cleared.
  auto finish = [&](bool early) {
    Json input{{"responses", resp},
               {"elapsed_sec", limit > 0 ? elapsedOf(w, limit, atMs) : 0.0},
               {"early_stop", early},
               {"self_corrections", get(w, "self_corrections")},
               {"used_igbo_bridge", flag(w, "used_igbo_bridge")}};
    if (part == "subtest5_understand") {
      const Json* p = resultOf(r["subtests"], "4B");
      // Understand records that the passage was read to the child exactly when 4B has no result or
      // stopped early.
      input["passage_read_to_child"] = !p || flag(*p, "early_stop");
    }
    Json result = scorePart(part, str(record, "purpose"), input);
    if (part == "4A" || part == "4B") {
      if (!r["subtests"]["subtest4_read"].is_object()) r["subtests"]["subtest4_read"] = Json::object();
      r["subtests"]["subtest4_read"][part] = result;
    } else {
      r["subtests"][part] = result;
    }
    works.erase(part);
    run["current"] = nullptr;
  };

  if (type == "MARK" || type == "CLEAR") {
    auto index = whole(get(event, "index"));
    if (!index || *index < 0 || static_cast<size_t>(*index) >= resp.size()) return refuse("There is no such item.");
    // On Understand only questions that may be asked can be marked, and that set is worked out
    // from the current 4B result.
    if (part == "subtest5_understand" && !askedQuestions(*form, r)[*index]) return refuse("There is no such item.");
    if (type == "MARK") {
      const Json& right = get(event, "right");
      if (!right.is_boolean()) return Error{"BAD_REQUEST", "A mark is right (true) or wrong (false)."};
      resp[*index] = right;
    } else {
      resp[*index] = nullptr;
    }
    return r;
  }
  if (type == "RESTART") {
    // RESTART is allowed only while nothing is marked. It zeroes the clock and, for a timed part,
    // starts it again at once. `begun` stays true.
    for (const Json& v : resp)
      if (!v.is_null()) return refuse("Answers are already marked.");
    w["banked_sec"] = 0;
    w["stopped"] = false;
    w["running_since"] = nullptr;
    if (limit > 0) {
      if (auto e = needTime()) return *e;
      w["running_since"] = atText;
    }
    return r;
  }
  if (type == "PAUSE") {
    if (limit == 0 || !isRunning(w)) return refuse("The timer is not running.");
    if (auto e = needTime()) return *e;
    bank_();
    return r;
  }
  // RESUME needs a timed part that is paused, not stopped and has time left.
  if (type == "RESUME") {
    if (limit == 0 || isRunning(w) || flag(w, "stopped") || elapsedOf(w, limit, atMs) >= limit)
      return refuse("Nothing to resume.");
    if (auto e = needTime()) return *e;
    w["running_since"] = atText;
    return r;
  }
  if (type == "TIME_UP" || type == "STOP") {
    // On an untimed or already-stopped part, STOP returns the record unchanged, while TIME_UP is
    // refused.
    if (limit == 0) return type == "STOP" ? Result<Json>(record) : refuse("This part has no timer.");
    if (flag(w, "stopped")) return type == "STOP" ? Result<Json>(record) : refuse("The timer has already stopped.");
    // An event time is needed only if the clock is running. A paused clock just keeps its banked
    // seconds.
    if (isRunning(w)) {
      if (auto e = needTime()) return *e;
    }
    bank_();
    w["stopped"] = true;
    return r;
  }
  if (type == "EARLY_STOP") {
    // Early stop needs k > 0 and the first k items all marked false. For letters with k=5, five
    // wrong marks allow it, later marks are cleared and the result is GAP.
    size_t k = earlyStopOf(*form, part, resp.size());
    bool ok = k > 0;
    for (size_t i = 0; ok && i < k; ++i) ok = resp[i] == Json(false);
    if (!ok) return refuse("Early stop needs the whole first row marked wrong.");
    // finish reads the clock at the event time, so a running part needs that time before stopping
    // early.
    if (isRunning(w) && !atMs) return Error{"BAD_REQUEST", "The event needs its time."};
    for (size_t i = k; i < resp.size(); ++i) resp[i] = nullptr;
    finish(true);
    return r;
  }
  if (type == "SET_SELF_CORRECTIONS") {
    if (part != "4B") return refuse("Self-corrections are counted on 4B only.");
    auto n = whole(get(event, "count"));
    // The count may run from 0 to the number of passage words.
    if (!n || *n < 0 || static_cast<size_t>(*n) > resp.size()) return refuse("That is not a valid count.");
    w["self_corrections"] = *n;
    return r;
  }
  if (type == "SET_IGBO_BRIDGE") {
    if (part != "subtest5_understand") return refuse("Igbo answers are noted on Understand only.");
    const Json& on = get(event, "on");
    if (!on.is_boolean()) return Error{"BAD_REQUEST", "On is true or false."};
    w["used_igbo_bridge"] = on;
    return r;
  }
  if (type == "FINISH_PART") {
    // A timed part can finish only once its timer is stopped or its time is used up. Untimed parts
    // can finish at any time.
    if (limit > 0 && !flag(w, "stopped") && elapsedOf(w, limit, atMs) < limit) return refuse("Stop the timer first.");
    finish(false);
    return r;
  }
  return Error{"BAD_REQUEST", "Unknown event."};
}

Result<Json> finishCheck(const Json& bank, const Json& record, const Json& context, const std::string& now,
                         const std::string& deviceId) {
  // Finishing needs at least one finished part and no clock left running. Open work that is only
  // paused is dropped with `run`.
  if (str(record, "status") != "IN_PROGRESS") return refuse("This skill check is closed.");
  const Json& subtests = obj(record, "subtests");
  bool any = false;
  for (const auto& p : skillParts()) any = any || resultOf(subtests, p);
  if (!any) return refuse("Finish at least one part first.");
  for (const auto& [k, w] : obj(obj(record, "run"), "works").items())
    if (isRunning(w)) return refuse("Pause or finish the open part first.");
  Json r = record;
  r.erase("run");
  r["status"] = "COMPLETED";
  const Json* form = skillFormOf(bank, str(record, "form_id"));
  // The profile is null when the record's form is no longer in the bank. The alert and the weakest
  // subtest use only the stored results.
  r["computed"] = Json{{"weakness_profile", form ? weaknessProfile(*form, record) : Json(nullptr)},
                       {"memorisation_alert", memorisationAlert(str(record, "purpose"), subtests, context)},
                       {"weakest_subtest", weakestSubtest(subtests)}};
  r["updated_at"] = now;
  r["updated_by_device"] = deviceId;
  return r;
}

// Stopping keeps any finished results but drops the working state and computes nothing.
Result<Json> stopCheck(const Json& record, const std::string& now, const std::string& deviceId) {
  if (str(record, "status") != "IN_PROGRESS") return refuse("Only a skill check in progress can be stopped.");
  Json r = record;
  r.erase("run");
  r["status"] = "ABANDONED";
  r["computed"] = nullptr;
  r["updated_at"] = now;
  r["updated_by_device"] = deviceId;
  return r;
}

// Reading takes the worse of 4A and 4B: 4A MASTERED with 4B GAP gives GAP. Unknown statuses are
// ignored, and no usable status gives nullopt.
std::optional<std::string> subtestStatus(const Json& subtests, std::string_view subtest) {
  std::vector<std::string> parts;
  if (subtest == "subtest4_read")
    parts = {"4A", "4B"};
  else
    parts = {std::string(subtest)};
  int worst = 3;
  std::string out;
  for (const auto& p : parts)
    if (const Json* r = resultOf(subtests, p)) {
      std::string s = str(*r, "status");
      int k = statusRank(s);
      if (k >= 0 && k < worst) worst = k, out = s;
    }
  if (out.empty()) return std::nullopt;
  return out;
}

Json weakestSubtest(const Json& subtests) {
  // Starting at rank 2 means a MASTERED subtest is never picked. The strict comparison makes the
  // earlier subtest win ties, and the result is null when everything is mastered or missing.
  int lowest = 2;
  Json pick = nullptr;
  for (const auto& s : skillSubtests()) {
    auto st = subtestStatus(subtests, s);
    if (!st) continue;
    int k = statusRank(*st);
    if (k < lowest) lowest = k, pick = s;
  }
  return pick;
}

bool memorisationAlert(std::string_view purpose, const Json& subtests, const Json& context) {
  const Json* blend = resultOf(subtests, "subtest3_blend");
  if (!blend) return false;
  // A blend result without nonword_pct is read as 100, which raises no alert. Below 70% the alert
  // fires on a move-up check, on the rote-memoriser flag, or when a full passage read reached at
  // least 80% accuracy.
  double pct = num(get(*blend, "nonword_pct")).value_or(100);
  if (pct >= 70) return false;
  if (purpose == "MOVE_UP_CHECK") return true;
  const Json& flags = arr(obj(context, "student"), "active_flags");
  if (std::find(flags.begin(), flags.end(), Json("FLAG_ROTE_MEMORIZER")) != flags.end()) return true;
  const Json* passage = resultOf(subtests, "4B");
  return passage && !flag(*passage, "early_stop") && num(get(*passage, "accuracy_pct")).value_or(0) >= 80;
}

Json weaknessProfile(const Json& form, const Json& record) {
  const Json& subtests = obj(record, "subtests");
  const bool moveUp = isMoveUp(record);
  // Gives the indices marked false in a finished part, or none when the part has no result.
  auto wrongIn = [&](std::string_view part) {
    std::vector<size_t> out;
    if (const Json* r = resultOf(subtests, part)) {
      const Json& resp = arr(*r, "responses");
      for (size_t i = 0; i < resp.size(); ++i)
        if (resp[i] == Json(false)) out.push_back(i);
    }
    return out;
  };
  // Gives the read_as of the first note on that item, or "" when there is none.
  auto readAsOf = [&](std::string_view part, size_t index) -> std::string {
    for (const Json& m : arr(record, "misreads"))
      if (misreadPart(m) == part && whole(get(m, "item_index")) == static_cast<long long>(index))
        return str(m, "read_as");
    return {};
  };
  // Adds the item only when no entry already has the same value at key.
  auto pushUnique = [](Json& list, const Json& item, std::string_view key) {
    for (const Json& e : list)
      if (get(e, key) == get(item, key)) return;
    list.push_back(item);
  };

  Json letters = Json::array();
  auto letterItems = itemTexts(form, "subtest1_letters", moveUp);
  // Each wrong letter is listed once, in item order.
  for (size_t i : wrongIn("subtest1_letters"))
    if (i < letterItems.size() && std::find(letters.begin(), letters.end(), Json(letterItems[i])) == letters.end())
      letters.push_back(letterItems[i]);

  Json phonemes = Json::array();
  // Each phoneme is listed once. A later sighting only fills in an error type that is still
  // missing, so the first type recorded is the one kept.
  auto addPhoneme = [&](const std::string& p, const std::string& errorType) {
    if (p.empty()) return;
    for (Json& e : phonemes)
      if (str(e, "phoneme") == p) {
        if (!e.contains("error_type") && !errorType.empty()) e["error_type"] = errorType;
        return;
      }
    Json e{{"phoneme", p}};
    if (!errorType.empty()) e["error_type"] = errorType;
    phonemes.push_back(e);
  };
  auto soundItems = itemTexts(form, "subtest2_sounds", moveUp);
  for (size_t i : wrongIn("subtest2_sounds"))
    if (i < soundItems.size()) addPhoneme(soundItems[i], "");
  auto blend = blendItems(form, moveUp);
  // Notes without an error type add no phoneme. Three types name a fixed phoneme, and the others
  // take the sound, blend focus or letter of the noted item. Reading notes with those other types
  // add nothing.
  for (const Json& m : arr(record, "misreads")) {
    std::string et = str(m, "error_type");
    if (et.empty()) continue;
    auto idx = whole(get(m, "item_index")).value_or(-1);
    std::string p;
    if (et == "TH_TO_T_D")
      p = "th";
    else if (et == "V_TO_F_B")
      p = "v";
    else if (et == "NG_EXTRA")
      p = "ng";
    else {
      std::string part = misreadPart(m);
      if (part == "subtest2_sounds" && idx >= 0 && static_cast<size_t>(idx) < soundItems.size())
        p = soundItems[idx];
      else if (part == "subtest3_blend" && idx >= 0 && static_cast<size_t>(idx) < blend.size())
        p = blend[idx].focus;
      else if (part == "subtest1_letters" && idx >= 0 && static_cast<size_t>(idx) < letterItems.size())
        p = letterItems[idx];
    }
    addPhoneme(p, et);
  }

  Json decodable = Json::array(), nonwords = Json::array(), tricky = Json::array();
  auto word = [&](const std::string& w, std::string_view part, size_t i) {
    Json e{{"word", w}};
    std::string ra = readAsOf(part, i);
    if (!ra.empty()) e["read_as"] = ra;
    return e;
  };
  // Wrong real blend words count as decodable and wrong made-up words as nonwords, with the
  // child's read_as when a note has one.
  for (size_t i : wrongIn("subtest3_blend"))
    if (i < blend.size())
      pushUnique(blend[i].real ? decodable : nonwords, word(blend[i].word, "subtest3_blend", i), "word");
  const Json& rw = arr(form, "read_words");
  for (size_t i : wrongIn("4A"))
    if (i < rw.size())
      pushUnique(str(rw[i], "kind") == "TRICKY" ? tricky : decodable, word(str(rw[i], "word"), "4A", i), "word");
  const Json& passage = obj(form, "passage");
  std::set<std::string> names, trickySet;
  for (const Json& n : arr(passage, "names"))
    if (n.is_string()) names.insert(bareWord(n.get<std::string>()));
  for (const Json& t : arr(passage, "tricky"))
    if (t.is_string()) trickySet.insert(bareWord(t.get<std::string>()));
  auto pw = passageWords(form);
  // Passage words are compared and stored in bare form, such as "obi" for "Obi.". Names are
  // skipped, and words on the form's tricky list go to tricky, the rest to decodable.
  for (size_t i : wrongIn("4B")) {
    if (i >= pw.size()) continue;
    std::string b = bareWord(pw[i]);
    if (b.empty() || names.count(b)) continue;
    pushUnique(trickySet.count(b) ? tricky : decodable, word(b, "4B", i), "word");
  }

  Json grammar = Json::array();
  const Json& g = arr(form, "grammar");
  // Each wrong grammar item is listed, with its category, rule and the form's `show` text.
  for (size_t i : wrongIn("subtest6_grammar"))
    if (i < g.size())
      grammar.push_back(
          Json{{"category", str(g[i], "category")}, {"rule", str(g[i], "rule")}, {"example_error", str(g[i], "show")}});

  return Json{{"weak_letters", letters},
              {"weak_phonemes", phonemes},
              {"weak_words", Json{{"decodable", decodable}, {"nonwords", nonwords}, {"tricky", tricky}}},
              {"weak_grammar", grammar}};
}

std::vector<std::string> checkBankProblems(const Json& form) {
  std::vector<std::string> out;
  const std::string id = str(form, "form_id");
  // Every problem is prefixed with the form id, or "?" when there is none, and all problems are
  // collected rather than stopping at the first.
  auto bad = [&](const std::string& p) { out.push_back("Form " + (id.empty() ? std::string("?") : id) + ": " + p); };
  if (!form.is_object()) {
    bad("the form is not an object.");
    return out;
  }
  if (id.size() != 1 || id[0] < 'A' || id[0] > 'D') bad("the form id is A, B, C or D.");
  if (!get(form, "reviewed").is_boolean()) bad("reviewed is true or false.");
  auto nonEmpty = [](const Json& v) { return v.is_string() && !text::trim(v.get<std::string>()).empty(); };

  // Letters: all 26 once, not in alphabet order.
  const Json& letters = obj(form, "letters");
  const Json& li = arr(letters, "items");
  std::set<std::string> seen;
  // Letters must be exactly 26 distinct single lower-case ASCII letters. Only when that holds is
  // plain alphabetical order also reported.
  bool lettersOk = li.size() == 26;
  std::string joined;
  for (const Json& l : li) {
    std::string s = l.is_string() ? l.get<std::string>() : "";
    lettersOk = lettersOk && s.size() == 1 && s[0] >= 'a' && s[0] <= 'z' && seen.insert(s).second;
    joined += s;
  }
  if (!lettersOk)
    bad("letters must be the 26 lower-case letters, each once.");
  else if (joined == "abcdefghijklmnopqrstuvwxyz")
    bad("letters must be in a mixed order.");
  auto esa = whole(get(letters, "early_stop_after"));
  if (!esa || *esa < 1 || *esa > 26) bad("letters need an early stop point from 1 to 26.");

  // Sounds from the inventory, with their group.
  const Json& sounds = get(form, "sounds");
  if (!sounds.is_array() || sounds.size() < 20 || sounds.size() > 30) bad("sounds must have 20 to 30 items.");
  std::set<std::string> graphemes;
  if (sounds.is_array())
    for (size_t i = 0; i < sounds.size(); ++i) {
      std::string gr = str(sounds[i], "grapheme");
      auto grp = whole(get(sounds[i], "group"));
      // A sound without a grapheme or a group from 1 to 7 is reported once and skips the inventory
      // and repeat checks.
      if (gr.empty() || !grp || *grp < 1 || *grp > 7) {
        bad("sound " + std::to_string(i + 1) + " needs a grapheme and a group from 1 to 7.");
        continue;
      }
      bool known = false;
      // A grapheme is known if some inventory sound in the same group has it as its main grapheme
      // or as one of its spellings.
      for (const auto& p : programme::soundInventory())
        if (p.jolly_group == *grp &&
            (p.grapheme == gr || std::find(p.spellings.begin(), p.spellings.end(), gr) != p.spellings.end()))
          known = true;
      if (!known) bad("sound “" + gr + "” is not in group " + std::to_string(*grp) + " of the sound list.");
      if (!graphemes.insert(gr).second) bad("sound “" + gr + "” is repeated.");
    }

  // Blend: 5 real then 10 made-up words, each with a focus found in the word.
  const Json& blend = obj(form, "blend");
  if (arr(blend, "real").size() != 5) bad("blend needs 5 real words.");
  if (arr(blend, "made_up").size() != 10) bad("blend needs 10 made-up words.");
  for (const char* kind : {"real", "made_up"})
    for (const Json& b : arr(blend, kind)) {
      std::string w = str(b, "word"), f = str(b, "focus");
      if (w.empty() || f.empty())
        bad("every blend word needs a word and a focus sound.");
      else if (w.find(f) == std::string::npos)
        bad("the focus “" + f + "” is not in “" + w + "”.");
    }
  auto besa = whole(get(blend, "early_stop_after"));
  if (!besa || *besa < 1 || *besa > 5) bad("blend needs an early stop point within the first 5 words.");

  // Words to read: both kinds.
  const Json& rw = get(form, "read_words");
  if (!rw.is_array() || rw.size() < 10 || rw.size() > 15) bad("read_words must have 10 to 15 words.");
  bool dec = false, tri = false;
  for (const Json& w : arr(form, "read_words")) {
    std::string k = str(w, "kind");
    // Each faulty word adds its own message, so two faulty words give the same line twice.
    if (!nonEmpty(get(w, "word")) || (k != "DECODABLE" && k != "TRICKY"))
      bad("every read word needs a word and a kind.");
    dec = dec || k == "DECODABLE";
    tri = tri || k == "TRICKY";
  }
  if (!dec || !tri) bad("read_words need decodable and tricky words.");

  // Passage.
  const Json& passage = obj(form, "passage");
  if (!nonEmpty(get(passage, "title"))) bad("the passage needs a title.");
  auto words = passageWords(form);
  if (words.size() < 30 || words.size() > 60) bad("the passage must have 30 to 60 words.");
  std::set<std::string> bare;
  // Names and tricky words are checked against the passage's bare words, so punctuation and case
  // around them do not matter.
  for (const auto& w : words) bare.insert(bareWord(w));
  for (const char* key : {"names", "tricky"})
    for (const Json& n : arr(passage, key))
      if (!n.is_string() || !bare.count(bareWord(n.get<std::string>())))
        bad(std::string(key == std::string("names") ? "name" : "tricky word") + " “" +
            (n.is_string() ? n.get<std::string>() : "") + "” is not in the passage.");
  auto pesa = whole(get(passage, "early_stop_after"));
  if (!pesa || *pesa < 1 || static_cast<size_t>(*pesa) > words.size())
    bad("the passage needs an early stop point within its words.");

  // Understand: 3 literal then 2 inferential questions about sentences of the passage.
  const Json& u = obj(form, "understand");
  const Json& qs = arr(u, "questions");
  if (qs.size() != 5) bad("understand needs 5 questions.");
  // Answer sentences are counted the same way askedQuestions counts them, so a valid index always
  // has a sentence end to compare with.
  size_t sentences = sentenceEnds(words).size();
  for (size_t i = 0; i < qs.size(); ++i) {
    auto s = whole(get(qs[i], "answer_sentence"));
    if (!nonEmpty(get(qs[i], "prompt")) || !s || *s < 0 || static_cast<size_t>(*s) >= sentences)
      bad("question " + std::to_string(i + 1) + " needs a prompt and a sentence of the passage.");
  }
  if (str(u, "retell_prompt") != "Tell me the story in one sentence.")
    bad("the retell prompt must be “Tell me the story in one sentence.”");

  // Grammar: 4 parts of speech, 4 spelling, 3 capitalisation and punctuation.
  const Json& g = get(form, "grammar");
  static const char* cats[] = {"PARTS_OF_SPEECH",
                               "PARTS_OF_SPEECH",
                               "PARTS_OF_SPEECH",
                               "PARTS_OF_SPEECH",
                               "SPELLING",
                               "SPELLING",
                               "SPELLING",
                               "SPELLING",
                               "CAPITALISATION_PUNCTUATION",
                               "CAPITALISATION_PUNCTUATION",
                               "CAPITALISATION_PUNCTUATION"};
  if (!g.is_array() || g.size() != 11) {
    bad("grammar needs 11 items.");
  } else {
    // A wrong category order is reported once, at the first mismatch.
    for (size_t i = 0; i < 11; ++i) {
      if (str(g[i], "category") != cats[i]) {
        bad("grammar needs 4 parts-of-speech, 4 spelling and 3 capitalisation and punctuation items, in that order.");
        break;
      }
    }
    // Each grammar item reports only its first missing field, and every item is checked.
    for (size_t i = 0; i < 11; ++i)
      for (const char* k : {"rule", "prompt", "show", "answer"})
        if (!nonEmpty(get(g[i], k))) {
          bad("grammar item " + std::to_string(i + 1) + " needs its " + k + ".");
          break;
        }
  }
  return out;
}

}  // namespace vrd::assess
