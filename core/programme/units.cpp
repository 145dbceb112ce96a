// Units of the phonics course and the small rules the lesson pages share. A unit is four weeks of a
// group (W4 its review); quiz selection mirrors the pages' seeded shuffle so a class sees one order.
#include "programme/units.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include "programme/calendar.hpp"
#include "programme/lexicon.hpp"
#include "programme/phonics.hpp"
#include "programme/sounds.hpp"
#include "text/number.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::programme {
namespace {

// Returns an empty string when o is not an object, the key is missing or the value is not a
// string. Callers therefore cannot tell a missing field from an empty one.
std::string str(const Json& o, const char* key) {
  if (!o.is_object()) return {};
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// Returns a reference to a static null when o is not an object or lacks the key. This lets lookups
// chain, as in member(member(item, "picture"), "choices"), without copies or checks at each step.
const Json& member(const Json& o, const char* key) {
  static const Json none;
  if (!o.is_object()) return none;
  auto it = o.find(key);
  return it == o.end() ? none : *it;
}
// Keeps only the string elements and silently drops the rest; a non-array gives an empty list.
std::vector<std::string> stringList(const Json& v) {
  std::vector<std::string> out;
  if (v.is_array())
    for (const Json& x : v)
      if (x.is_string()) out.push_back(x.get<std::string>());
  return out;
}
// Linear check that keeps the first-seen order and skips repeats.
void addOnce(std::vector<std::string>& list, const std::string& s) {
  if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
}
std::string join(const std::vector<std::string>& parts, const std::string& sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
  return out;
}

// JavaScript's ToInt32 then ToUint32 of a seed, so any number seeds the same generator as on a page.
uint32_t seedBits(double seed) {
  // Non-finite seeds become 0. Otherwise the seed is truncated and wrapped modulo 2^32, with
  // negatives wrapped up: -1 becomes 4294967295, and 3.7 becomes 3.
  if (!std::isfinite(seed)) return 0;
  double t = std::trunc(seed);
  double m = std::fmod(t, 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<uint32_t>(m);
}

std::vector<std::u16string::value_type> toUtf16(const std::string& s) {
  std::vector<char16_t> out;
  for (char32_t cp : text::decodeUtf8(s)) {
    // Code points above the BMP become a surrogate pair. For example, U+1F600 minus 0x10000 is
    // 0xF600, giving 0xD83D then 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}
// A slice cut inside a surrogate pair leaves a lone half, which becomes U+FFFD as at the boundary.
std::string fromUtf16(const std::vector<char16_t>& u, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    char16_t c = u[i];
    // A high half joins with the next unit only if that unit is a low half inside the [from, to)
    // range.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < to && u[i + 1] >= 0xDC00 && u[i + 1] < 0xE000) {
      text::appendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (u[i + 1] - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      text::appendUtf8(out, 0xFFFD);
    } else {
      text::appendUtf8(out, c);
    }
  }
  return out;
}

}  // namespace

// ---- units

const std::vector<std::string>& unitCodes() {
  // INTRO followed by G1W1…G7W4 gives 29 codes. INTRO has index 0, G1W1 index 1 and G2W1 index 5.
  static const std::vector<std::string> codes = [] {
    std::vector<std::string> c = {"INTRO"};
    for (int g = 1; g <= 7; ++g)
      for (int w = 1; w <= 4; ++w) c.push_back("G" + std::to_string(g) + "W" + std::to_string(w));
    return c;
  }();
  return codes;
}

int unitIndex(const std::string& unit) {
  const auto& codes = unitCodes();
  auto it = std::find(codes.begin(), codes.end(), unit);
  return it == codes.end() ? -1 : static_cast<int>(it - codes.begin());
}
bool isUnit(const std::string& code) { return unitIndex(code) >= 0; }
// Only four-character codes ending in W4 count, such as G3W4, so INTRO is never a review unit.
bool isReviewUnit(const std::string& unit) { return isUnit(unit) && unit.size() == 4 && unit.substr(2) == "W4"; }

Json unitForWeek(const Json& cohort, const std::string& team, const Json& week) {
  const Json plan = phonicsPlanOf(cohort);
  const Json& entry = member(plan, team.c_str());
  auto w = wholeNumber(week);
  if (!entry.is_object() || !w) return Json();
  const Json status = phonicsStatus(entry, week);
  const Json& sw = member(entry, "start_week");
  if (!sw.is_number()) return Json();
  // o is the offset from the team's start week. For example, start 10 and week 15 give o = 5.
  const long long o = *w - static_cast<long long>(sw.get<double>());
  // The week just before the start is the INTRO unit, lesson 1, whatever phonicsStatus says.
  if (o == -1) return Json{{"unit", "INTRO"}, {"lesson_number", 1}};
  const std::string st = str(status, "status");
  if (st != "TEACHING" && st != "REVIEW") return Json();
  const long long g = status["jolly_group"].get<long long>();
  // Continuing o = 5: the week is 5 % 4 + 1 = 2, and the lesson number is 5 + 2 = 7. The group
  // comes from phonicsStatus, not from o.
  return Json{{"unit", "G" + std::to_string(g) + "W" + std::to_string(o % 4 + 1)}, {"lesson_number", o + 2}};
}

const Json& builtinUnitLessons() {
  // Built once. If the content has no lessons list, it is an empty array.
  static const Json list = [] {
    const Json& f = phonicsContent("units");
    return f.is_object() && f.contains("lessons") ? f["lessons"] : Json::array();
  }();
  return list;
}

Json lessonOfUnit(const Json& lessons, const std::string& unit) {
  const Json& list = orBuiltin(lessons, builtinUnitLessons());
  // The first lesson whose unit matches wins; null when none matches or the list is not an array.
  if (list.is_array())
    for (const Json& l : list)
      if (str(l, "unit") == unit) return l;
  return Json();
}

Json unitLessonFor(const Json& lessons, const Json& cohort, const std::string& team, const Json& week) {
  const Json u = unitForWeek(cohort, team, week);
  return u.is_null() ? Json() : lessonOfUnit(lessons, u["unit"].get<std::string>());
}

// ---- skills and quiz texts

std::vector<std::string> blendSkills(const Json& record) {
  const PhonemeTable& table = builtinPhonemeTable();
  const std::vector<std::string> boxes = stringList(member(record, "phoneme_boxes"));
  const std::vector<std::string> ids = stringList(member(record, "phoneme_ids"));
  long first = -1, last = -1;
  // The vowel positions come from phoneme_ids, while the coda is read from phoneme_boxes, so the
  // two lists are expected to line up box for box.
  for (size_t i = 0; i < ids.size(); ++i)
    if (table.isVowel(ids[i])) {
      if (first < 0) first = static_cast<long>(i);
      last = static_cast<long>(i);
    }
  // A first vowel at index 2 or later means two consonants lead, as in s,t,o,p → BLEND_CCVC; c,a,t
  // → BLEND_CVC. With no vowel, first stays -1 and the result is BLEND_CVC.
  std::vector<std::string> out = {first >= 2 ? "BLEND_CCVC" : "BLEND_CVC"};
  // A coda skill needs at least two boxes after the last vowel. l,a,m,p (last 1, size 4) gives
  // CODA_MP; c,a,t gives none.
  if (last >= 0 && boxes.size() >= static_cast<size_t>(last) + 3) {
    std::string coda;
    for (size_t i = static_cast<size_t>(last) + 1; i < boxes.size(); ++i) coda += boxes[i];
    out.push_back("CODA_" + text::toUpper(coda));
  }
  return out;
}

Json unitSkills(const Json& lessonIn, const Json& bankIn) {
  // A string is treated as a unit code and looked up in the built-in lessons; an object is used as
  // the lesson itself.
  const Json lesson = lessonIn.is_string() ? lessonOfUnit(Json(), lessonIn.get<std::string>()) : lessonIn;
  const Json& bank = orBuiltin(bankIn, builtinLayer1());
  std::vector<std::string> skills;
  // Review units and non-objects give an empty array.
  if (!lesson.is_object() || isReviewUnit(str(lesson, "unit"))) return Json::array();
  for (const std::string& id : stringList(member(lesson, "new_phonemes"))) addOnce(skills, "PHONEME_" + id);
  const Json& steps = member(lesson, "phonics_steps");
  // Skill order: new phonemes first, then each blend and elkonin word's skills, then tricky words.
  // Words missing from the bank add nothing.
  for (const char* key : {"blend_words", "elkonin_words"})
    for (const std::string& w : stringList(member(steps, key))) {
      const Json rec = findWord(bank, w);
      if (rec.is_null()) continue;
      for (const std::string& s : blendSkills(rec)) addOnce(skills, s);
    }
  for (const std::string& w : stringList(member(steps, "tricky_words"))) addOnce(skills, "TRICKY_" + text::toUpper(w));
  return Json(skills);
}

Result<Json> quizItemTexts(const Json& item, const Json& bankIn) {
  if (!item.is_object()) return Error{"BAD_REQUEST", "A quiz item is an object."};
  const Json& bank = orBuiltin(bankIn, builtinLayer1());
  const std::string kind = str(item, "kind");
  const std::string target = str(item, "target");
  std::string skill, prompt, hint;
  if (kind == "SAY_SOUND" || kind == "PICK_PICTURE") {
    const Phoneme* p = phonemeById(target);
    if (!p) return Error{"BAD_REQUEST", "The target of a " + kind + " item is a sound id."};
    skill = "PHONEME_" + p->id;
    if (kind == "SAY_SOUND") {
      prompt = "What sound does this make?  " + p->grapheme;
      hint = "/" + p->grapheme + "/ — the sound, not the letter name. Ask for the action too.";
    } else {
      prompt = "Which one starts with /" + p->grapheme + "/?";
      const std::vector<std::string> choices = stringList(member(member(item, "picture"), "choices"));
      const std::string answer = str(member(item, "picture"), "answer");
      std::string wrong;
      // The hint names the last choice that differs from the answer; with no such choice, the
      // "not" part is empty.
      for (const std::string& c : choices)
        if (c != answer) wrong = c;
      hint = answer + " (not " + wrong + "). Say both names slowly first.";
    }
  } else if (kind == "BLEND_WORD" || kind == "SEGMENT_WORD") {
    if (target.empty()) return Error{"BAD_REQUEST", "The target of a " + kind + " item is a word."};
    const Json rec = findWord(bank, target);
    std::vector<std::string> boxes = stringList(member(rec, "phoneme_boxes"));
    // A word missing from the bank is split one box per code point, and its skill falls back to
    // BLEND_CVC.
    if (rec.is_null())
      for (char32_t cp : text::decodeUtf8(target)) {
        boxes.emplace_back();
        text::appendUtf8(boxes.back(), cp);
      }
    const std::vector<std::string> skills = rec.is_null() ? std::vector<std::string>{"BLEND_CVC"} : blendSkills(rec);
    const bool coda = member(item, "coda") == Json(true);
    // With coda set, the CODA_ skill is used when blendSkills produced one, otherwise BLEND_CVC;
    // without coda, the blend skill is used.
    skill = coda ? (skills.size() > 1 ? skills[1] : std::string("BLEND_CVC")) : skills[0];
    if (kind == "BLEND_WORD") {
      prompt = "Sound it out and read it:  " + target;
      // For boxes c,a,t: "c - a - t → cat."; the segment hint would read "c - a - t: 3 sounds."
      hint = join(boxes, " - ") + " → " + target + ".";
      if (coda && boxes.size() >= 2)
        hint += " Every sound at the end, no dropped " + boxes[boxes.size() - 2] + boxes.back() + ".";
    } else {
      prompt = "Say each sound you hear in \"" + target + "\". How many sounds?";
      hint = join(boxes, " - ") + ": " + std::to_string(boxes.size()) + " sounds.";
    }
  } else if (kind == "READ_TRICKY") {
    if (target.empty()) return Error{"BAD_REQUEST", "The target of a READ_TRICKY item is a word."};
    skill = "TRICKY_" + text::toUpper(target);
    prompt = "Read this tricky word:  " + target;
    std::vector<std::string> runs;
    for (const Json& r : trickyRuns(Json(target)))
      if (r["tricky"] == true) runs.push_back("\"" + r["text"].get<std::string>() + "\"");
    hint = "\"" + target + "\" — say the whole word. Tricky part: " + (runs.empty() ? "none" : join(runs, ", ")) +
           "; it does not sound the way it looks.";
  } else if (kind == "STORY_QUESTION") {
    static const std::set<std::string> syntax = {"SYNTAX_GENDER_PRONOUN", "SYNTAX_PLURAL_S", "SYNTAX_PAST_TENSE",
                                                 "SYNTAX_ARTICLE"};
    // A story question gets no default prompt or hint; both stay empty unless the item supplies
    // them below.
    skill = str(item, "skill_id");
    if (!syntax.count(skill))
      return Error{"BAD_REQUEST",
                   "A story question's skill is one of SYNTAX_GENDER_PRONOUN, SYNTAX_PLURAL_S, "
                   "SYNTAX_PAST_TENSE, SYNTAX_ARTICLE."};
  } else {
    return Error{"BAD_REQUEST", "Unknown quiz item kind \"" + kind + "\"."};
  }
  // A non-empty prompt_en or answer_hint on the item replaces the generated text, for every kind.
  if (!str(item, "prompt_en").empty()) prompt = str(item, "prompt_en");
  if (!str(item, "answer_hint").empty()) hint = str(item, "answer_hint");
  return Json{{"skill_id", skill}, {"prompt_en", prompt}, {"answer_hint", hint}};
}

// The same seed always gives the same sequence. uint32_t arithmetic wraps mod 2^32, and dividing
// by 2^32 keeps each value in [0, 1). pickQuiz's next() repeats the same step, so the two must
// change together.
std::vector<double> mulberry32(double seed, size_t count) {
  uint32_t a = seedBits(seed);
  std::vector<double> out;
  for (size_t i = 0; i < count; ++i) {
    a += 0x6D2B79F5u;
    uint32_t t = (a ^ (a >> 15)) * (1u | a);
    t = (t + ((t ^ (t >> 7)) * (61u | t))) ^ t;
    out.push_back(static_cast<double>(t ^ (t >> 14)) / 4294967296.0);
  }
  return out;
}

Json pickQuiz(const Json& lessonIn, long long n, double seed) {
  const Json lesson = lessonIn.is_string() ? lessonOfUnit(Json(), lessonIn.get<std::string>()) : lessonIn;
  if (!lesson.is_object() || n <= 0) return Json::array();
  const std::string unit = str(lesson, "unit");
  const int own = unitIndex(unit);
  long long current = 0, spaced = 0;
  // A review unit draws all n items from earlier units.
  if (isReviewUnit(unit)) {
    spaced = n;
  } else {
    // Status is taken for a plan starting at week 1 with group 1, using the unit's index as the
    // week. INTRO and unknown units use week 0.
    const Json status = phonicsStatus(Json{{"start_week", 1}, {"start_jolly_group", 1}}, Json(std::max(own, 0)));
    if (status["mastered"].empty()) {
      current = n;
    } else {
      // Current items get round(0.6·n) and earlier units the rest: n = 5 gives 3 and 2, n = 4
      // gives 2 and 2.
      current = static_cast<long long>(text::mathRound(0.6 * static_cast<double>(n)));
      spaced = n - current;
    }
  }
  std::vector<Json> cur, old;
  const Json& bank = member(lesson, "quiz_bank");
  if (bank.is_array())
    for (const Json& item : bank) {
      if (!item.is_object()) continue;
      // An item without source_unit belongs to the lesson's own unit. Only a known unit with a
      // smaller index counts as earlier; unknown sources land in the current pool.
      const std::string src = str(item, "source_unit").empty() ? unit : str(item, "source_unit");
      const int si = unitIndex(src);
      (si >= 0 && own >= 0 && si < own ? old : cur).push_back(item);
    }
  uint32_t a = seedBits(seed);
  auto next = [&a]() {
    a += 0x6D2B79F5u;
    uint32_t t = (a ^ (a >> 15)) * (1u | a);
    t = (t + ((t ^ (t >> 7)) * (61u | t))) ^ t;
    return static_cast<double>(t ^ (t >> 14)) / 4294967296.0;
  };
  // Fisher–Yates from the end, with j = floor(r·(i+1)). cur is shuffled before old from one
  // stream, so swapping the two calls changes both orders.
  auto shuffle = [&](std::vector<Json>& v) {
    for (size_t i = v.size(); i-- > 1;) {
      const size_t j = static_cast<size_t>(std::floor(next() * static_cast<double>(i + 1)));
      std::swap(v[i], v[j]);
    }
  };
  shuffle(cur);
  shuffle(old);
  Json out = Json::array();
  // A pool smaller than its quota yields fewer items; the other pool is not used to fill the gap.
  for (size_t i = 0; i < cur.size() && static_cast<long long>(i) < current; ++i) out.push_back(cur[i]);
  for (size_t i = 0; i < old.size() && static_cast<long long>(i) < spaced; ++i) out.push_back(old[i]);
  return out;
}

// ---- word chains, alien words and sound labels

std::vector<std::string> alienBoxes(const std::string& word) {
  static const std::set<std::string> pairs = {"sh", "ch", "th", "ng", "ck", "qu", "ai", "oa", "ie", "ee", "or",
                                              "oo", "ou", "oi", "ue", "er", "ar", "ss", "ll", "ff", "zz"};
  std::vector<std::string> out;
  const std::vector<char32_t> cps = text::decodeUtf8(word);
  // Greedy left to right: a listed two-letter pair beats a single letter, so "shop" → sh,o,p and
  // "chess" → ch,e,ss. Matching is case-sensitive.
  for (size_t i = 0; i < cps.size();) {
    std::string one, two;
    text::appendUtf8(one, cps[i]);
    if (i + 1 < cps.size()) {
      two = one;
      text::appendUtf8(two, cps[i + 1]);
    }
    if (!two.empty() && pairs.count(two)) {
      out.push_back(two);
      i += 2;
    } else {
      out.push_back(one);
      ++i;
    }
  }
  return out;
}

Json displayWordOf(const std::vector<std::string>& boxes) {
  static const std::set<std::string> vowels = {"a",  "e",  "i",   "o",  "u",  "y",  "ai", "oa", "ie",
                                               "ee", "or", "oo",  "ue", "er", "ar", "ou", "oi", "ay",
                                               "oy", "ea", "igh", "ow", "ir", "ur", "ew", "aw", "au"};
  Json out = Json::array();
  std::string word;
  for (size_t i = 0; i < boxes.size(); ++i) {
    word += boxes[i];
    // Multi-code-point boxes get "dash" and single ones "dot". The last box gets stop unless it is
    // a vowel spelling, compared lowercased: ["sh","i","p"] marks p as stop.
    Json b = {{"text", boxes[i]}, {"mark", text::codePointLength(boxes[i]) > 1 ? "dash" : "dot"}};
    if (i + 1 == boxes.size() && !vowels.count(text::toLower(boxes[i]))) b["stop"] = true;
    out.push_back(b);
  }
  return Json{{"word", word}, {"boxes", out}};
}

// Trimmed and lowercased. The ambiguous labels map to one id: c, k and ck to c_k, th to
// th_unvoiced, oo to oo_long. Anything else is returned as is.
std::string soundLabelId(const std::string& label) {
  const std::string l = text::toLower(text::trim(label));
  if (l == "c" || l == "k" || l == "ck") return "c_k";
  if (l == "th") return "th_unvoiced";
  if (l == "oo") return "oo_long";
  return l;
}

std::vector<std::string> displayBoxes(const Json& word) {
  std::vector<std::string> boxes;
  if (word.is_string()) {
    const std::string s = word.get<std::string>();
    // A string with '|' is split on it and keeps empty pieces: "a||b" → a, "", b. Without '|', it
    // is cut into alien boxes.
    if (s.find('|') == std::string::npos) return alienBoxes(s);
    std::string cur;
    for (char c : s) {
      if (c == '|') {
        boxes.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    boxes.push_back(cur);
    return boxes;
  }
  // The first of these keys holding an array wins. Each element is either a string or an object's
  // text, and an object without text adds an empty box.
  for (const char* key : {"boxes", "segments", "phoneme_boxes"}) {
    const Json& list = member(word, key);
    if (!list.is_array()) continue;
    for (const Json& b : list) boxes.push_back(b.is_string() ? b.get<std::string>() : str(b, "text"));
    return boxes;
  }
  return boxes;
}

Result<Json> chainStep(const Json& words, long long index) {
  if (!words.is_array() || index < 0 || index >= static_cast<long long>(words.size()))
    return Error{"BAD_REQUEST", "The index must point at a word of the chain."};
  const std::vector<std::string> cur = displayBoxes(words[static_cast<size_t>(index)]);
  Json out = {{"word", cur}, {"changed", nullptr}, {"previous", nullptr}, {"step", nullptr}};
  if (index == 0) return out;
  const std::vector<std::string> prev = displayBoxes(words[static_cast<size_t>(index - 1)]);
  Json prevFrame = {{"word", prev}, {"changed", nullptr}};
  // Equal lengths with exactly one differing box make a CHANGE step; two or more differences leave
  // changed and step null.
  if (cur.size() == prev.size()) {
    std::vector<size_t> diff;
    for (size_t i = 0; i < cur.size(); ++i)
      if (cur[i] != prev[i]) diff.push_back(i);
    if (diff.size() == 1) {
      out["changed"] = diff[0];
      prevFrame["changed"] = diff[0];
      out["step"] = {{"kind", "CHANGE"}, {"index", diff[0]}};
    }
  } else if (cur.size() == prev.size() + 1 || prev.size() == cur.size() + 1) {
    const bool add = cur.size() > prev.size();
    const std::vector<std::string>& longer = add ? cur : prev;
    const std::vector<std::string>& shorter = add ? prev : cur;
    // Finds the smallest k whose removal from the longer word gives the shorter one. For prev
    // c,a,t and cur c,a,t,s, only k = 3 fits, so the result is ADD at 3, marked on the current
    // frame.
    for (size_t k = 0; k < longer.size(); ++k) {
      bool same = true;
      for (size_t i = 0; i < shorter.size() && same; ++i) same = shorter[i] == longer[i < k ? i : i + 1];
      if (!same) continue;
      (add ? out : prevFrame)["changed"] = k;
      out["step"] = {{"kind", add ? "ADD" : "REMOVE"}, {"index", k}};
      break;
    }
  }
  // previous is set even when no single-step change was found.
  out["previous"] = prevFrame;
  return out;
}

double chainWidthEm(const Json& frame) {
  auto letters = [](const Json& w) {
    size_t n = 0;
    // Arrays, as chainStep emits, are wrapped as boxes; the count is of code points, not boxes.
    for (const std::string& b : displayBoxes(w.is_array() ? Json{{"boxes", w}} : w)) n += text::codePointLength(b);
    return static_cast<double>(n);
  };
  double width = 0.7 * letters(member(frame, "word"));
  const Json& prev = member(frame, "previous");
  // Trace: a 3-letter word gives 2.1. A 2-letter previous word adds 0.34·1.4 + 1.1 = 1.576, for a
  // total of 3.676, which rounds to 3.68.
  if (prev.is_object()) width += 0.34 * (0.7 * letters(member(prev, "word"))) + 1.1;
  return text::mathRound(width * 100) / 100;
}

// ---- lesson codes

namespace {
const std::vector<std::pair<std::string, std::string>>& seasonAbbrs() {
  static const std::vector<std::pair<std::string, std::string>> s = {
      {"SEASON_A", "SA"}, {"SEASON_B", "SB"}, {"SEASON_C", "SC"}};
  return s;
}
const std::vector<std::pair<std::string, std::string>>& levelAbbrs() {
  static const std::vector<std::pair<std::string, std::string>> s = {
      {"B1", "F1"}, {"B2", "F2"}, {"INT", "INT"}, {"ADV", "ADV"}, {"MENTOR", "ADV"}};
  return s;
}
std::optional<std::string> lookup(const std::vector<std::pair<std::string, std::string>>& table, const std::string& k) {
  for (const auto& [a, b] : table)
    if (a == k) return b;
  return std::nullopt;
}
// Exactly "L" plus two digits from 01 to 12; "L1", "L00" and "L13" fail.
bool lessonOk(const std::string& l) {
  return l.size() == 3 && l[0] == 'L' && isdigit(static_cast<unsigned char>(l[1])) &&
         isdigit(static_cast<unsigned char>(l[2])) && (l[1] - '0') * 10 + (l[2] - '0') >= 1 &&
         (l[1] - '0') * 10 + (l[2] - '0') <= 12;
}
}  // namespace

Result<std::string> seasonLessonCode(const std::string& season, const std::string& lesson) {
  auto s = lookup(seasonAbbrs(), season);
  if (!s) return Error{"BAD_REQUEST", "The season is SEASON_A, SEASON_B or SEASON_C."};
  if (!lessonOk(lesson)) return Error{"BAD_REQUEST", "The lesson is L01 to L12."};
  // SEASON_B with L04 gives "SB-L04".
  return *s + "-" + lesson;
}

Result<std::string> lessonCode(const std::string& season, const std::string& band, const std::string& lesson) {
  auto l = lookup(levelAbbrs(), band);
  if (!l) return Error{"BAD_REQUEST", "The level is B1, B2, INT, ADV or MENTOR."};
  auto code = seasonLessonCode(season, lesson);
  if (!code) return code;
  // The level is spliced after the two-letter season: "SB" + "-" + "F1" + "-L04" gives
  // "SB-F1-L04". The level is checked before the season and lesson.
  return code.value().substr(0, 2) + "-" + *l + code.value().substr(2);
}

Json parseLessonCode(const std::string& input) {
  const std::string t = text::toUpper(text::trim(input));
  // Input is trimmed and uppercased first, so "sa-l06" parses. It must then start with SA-, SB- or
  // SC- and be at least six characters.
  if (t.size() < 6 || t[0] != 'S' || (t[1] != 'A' && t[1] != 'B' && t[1] != 'C') || t[2] != '-') return Json();
  const std::string rest = t.substr(3);
  std::string level, lesson;
  const size_t dash = rest.find('-');
  // With no second dash, the level is null: "SA-L06" → SEASON_A, null, L06.
  if (dash == std::string::npos) {
    lesson = rest;
  } else {
    level = rest.substr(0, dash);
    lesson = rest.substr(dash + 1);
  }
  if (!lessonOk(lesson)) return Json();
  Json band;
  if (dash != std::string::npos) {
    // These are the level abbreviations read back; "SB-F1-L04" gives level B1. An unknown level
    // makes the whole parse null.
    static const std::vector<std::pair<std::string, std::string>> levels = {
        {"F1", "B1"}, {"F2", "B2"}, {"INT", "INT"}, {"ADV", "ADV"}};
    auto b = lookup(levels, level);
    if (!b) return Json();
    band = *b;
  }
  return Json{{"pack", std::string("SEASON_") + t[1]}, {"level", band}, {"lesson", lesson}};
}

// ---- Igbo letters

Result<Json> insertIgboLetter(const std::string& value, double start, double end, const std::string& letterIn) {
  static const std::set<std::string> letters = {"ị", "ọ", "ụ", "ṅ", "Ị", "Ọ", "Ụ", "Ṅ"};
  // The letter is normalised to NFC before the check, so a decomposed ọ is accepted too.
  const std::string letter = text::nfc(letterIn);
  if (!letters.count(letter)) return Error{"BAD_REQUEST", "The letter is one of ị, ọ, ụ, ṅ, Ị, Ọ, Ụ, Ṅ."};
  // Positions count UTF-16 units.
  const std::vector<char16_t> u = toUtf16(value);
  const double len = static_cast<double>(u.size());
  double s = std::isfinite(start) ? std::trunc(start) : -1;
  // A start that is non-finite or outside [0, len] becomes len, so the letter is appended.
  if (!(s >= 0 && s <= len)) s = len;
  double e = std::isfinite(end) ? std::trunc(end) : -1;
  // An end outside [s, len] becomes s, so nothing is replaced.
  if (!(e >= s && e <= len)) e = s;
  const size_t si = static_cast<size_t>(s), ei = static_cast<size_t>(e);
  const std::string before = fromUtf16(u, 0, si) + letter;
  const std::string joined = text::nfc(before + fromUtf16(u, ei, u.size()));
  // The caret is the UTF-16 length of the NFC text up to and including the letter. For example,
  // "ab" with start 1, end 2 and ọ gives value "aọ" and caret 2.
  return Json{{"value", joined}, {"caret", text::utf16Length(text::nfc(before))}};
}

bool hasIgboDots(const std::string& input) {
  const std::vector<char32_t> cps = text::decodeUtf8(input);
  for (size_t i = 0; i < cps.size(); ++i) {
    const char32_t c = cps[i];
    // Precomposed dotted vowels count directly.
    if (c == U'ị' || c == U'ọ' || c == U'ụ' || c == U'Ị' || c == U'Ọ' || c == U'Ụ') return true;
    const bool base = c == U'i' || c == U'o' || c == U'u' || c == U'I' || c == U'O' || c == U'U';
    // A plain i, o or u in either case followed by U+0323, the combining dot below, also counts. ṅ
    // is not checked either way.
    if (base && i + 1 < cps.size() && cps[i + 1] == 0x0323) return true;
  }
  return false;
}

}  // namespace vrd::programme
