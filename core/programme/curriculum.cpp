// The lessons browser's view rules; the browser asks these rather than working out levels itself.
#include "programme/curriculum.hpp"

#include <algorithm>

#include "programme/calendar.hpp"
#include "programme/sounds.hpp"

namespace vrd::programme {
namespace {

// Gives the string stored under key, or an empty string when o is not an object, the key is absent
// or the value is not a string.
std::string str(const Json& o, const char* key) {
  if (!o.is_object()) return {};
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Absent parts come back as a reference to one static null, so calls can be chained through
// missing objects without copying anything. For example, member(member(x, "a"), "b") gives null
// when x has no "a".
const Json& member(const Json& o, const char* key) {
  static const Json none;
  if (!o.is_object()) return none;
  auto it = o.find(key);
  return it == o.end() ? none : *it;
}

// A slot holds a lesson position; a bare lesson code is taken as well.
Json slotLesson(const Json& slot) {
  // A string slot is read as the code itself, an object slot by its "lesson" field. Anything
  // isLessonCode rejects gives null.
  std::string code = slot.is_string() ? slot.get<std::string>() : str(slot, "lesson");
  return isLessonCode(code) ? Json(code) : Json();
}

// A non-empty grapheme from the passed lexicon wins. Otherwise the built-in phoneme's grapheme is
// used, and for an id neither knows, the id itself is shown.
std::string displaySpelling(const Json& lexicon, const std::string& id) {
  const Json& list = member(lexicon, "phonemes");
  if (list.is_array()) {
    for (const Json& p : list)
      if (str(p, "id") == id && !str(p, "grapheme").empty()) return str(p, "grapheme");
  }
  const Phoneme* p = phonemeById(id);
  return p ? p->grapheme : id;
}

}  // namespace

// The order matters. Callers index it, and the tests expect Mentors at index 4. The key order of
// lessonsByLevel's result follows it, and levelForTrack accepts exactly these codes.
const std::vector<LabelledCode>& curriculumLevels() {
  static const std::vector<LabelledCode> t = {
      {"B1", "Fundamental 1"}, {"B2", "Fundamental 2"}, {"INT", "Intermediate"},
      {"ADV", "Advanced"},     {"MENTOR", "Mentors"},   {"SHARED", "Shared"},
  };
  return t;
}

// WHOLE is the only track that is renamed. Every listed code maps to itself, while non-strings and
// unlisted strings give nothing.
std::optional<std::string> levelForTrack(const Json& track) {
  if (!track.is_string()) return std::nullopt;
  const std::string t = track.get<std::string>();
  if (t == "WHOLE") return std::string("SHARED");
  for (const LabelledCode& l : curriculumLevels())
    if (l.code == t) return t;
  return std::nullopt;
}

// The result has one key per level except SHARED, so five keys, each holding a lesson code or
// null. MENTOR reads the ADV slot, so ADV L07 also gives MENTOR L07. The WHOLE slot is never read.
Json lessonsByLevel(const Json& plan) {
  const Json& slots = member(plan, "slots");
  Json out = Json::object();
  for (const LabelledCode& l : curriculumLevels()) {
    if (l.code == "SHARED") continue;
    const char* track = l.code == "MENTOR" ? "ADV" : l.code.c_str();
    out[l.code] = slotLesson(member(slots, track));
  }
  return out;
}

// The level comes from request.level, then a string fallback, then B1. An unknown level becomes
// B1, and MENTOR is shown as ADV. The lesson is a valid request.lesson, else the level's entry in
// lessons, else L01. For example, {level: B2} with B2 null gives B2/L01.
Json pickLevelLesson(const Json& request, const Json& fallback, const Json& lessons) {
  std::string wanted = str(request, "level");
  if (wanted.empty() && fallback.is_string()) wanted = fallback.get<std::string>();
  if (wanted.empty()) wanted = "B1";
  std::string level = levelForTrack(Json(wanted)).value_or("B1");
  if (level == "MENTOR") level = "ADV";
  std::string lesson = str(request, "lesson");
  if (!isLessonCode(lesson)) lesson = str(lessons, level.c_str());
  if (!isLessonCode(lesson)) lesson = "L01";
  return Json{{"level", level}, {"lesson", lesson}};
}

// Previous needs n > 1 and next needs 1 ≤ n < 12, so a code that lessonNumberOf numbers below 1
// gets neither. For L07, n = 7, previous is codes[5] (L06) and next is codes[7] (L08).
Json neighbourLessons(std::string_view code) {
  const int n = lessonNumberOf(code);
  const auto& codes = lessonCodes();
  Json out = Json::object();
  out["previous"] = n > 1 ? Json(codes[static_cast<size_t>(n - 2)]) : Json();
  out["next"] = n >= 1 && n < 12 ? Json(codes[static_cast<size_t>(n)]) : Json();
  return out;
}

std::string lessonSummary(const Json& season, std::string_view code, std::string_view level, const Json& lexicon) {
  if (level == "MENTOR") return "Book Circle · with Advanced";
  if (level == "SHARED") {
    const Json& lessons = member(season, "lessons");
    if (lessons.is_array())
      for (const Json& l : lessons)
        if (str(l, "lesson_id") == code) {
          // A matching lesson without a moral does not stop the search, so a later entry with the
          // same lesson_id can still supply one.
          std::string moral = str(member(l, "tiered_qa"), "moral");
          if (!moral.empty()) return "Questions · " + moral;
        }
    return "Questions";
  }
  const FocusEntry* focus = lessonFocus(level, code);
  const std::string focusText = focus ? focus->focus : std::string();
  if (level == "B1" || level == "B2") {
    std::vector<std::string> shown;
    if (focus)
      for (const std::string& id : focus->sounds) {
        std::string s = displaySpelling(lexicon, id);
        // Sounds sharing a display spelling appear once, in the focus order of their first use.
        if (std::find(shown.begin(), shown.end(), s) == shown.end()) shown.push_back(s);
      }
    // A lesson with no new sounds, such as a review lesson, falls back to its focus text.
    if (shown.empty()) return focusText;
    std::string out = "New sounds ";
    for (size_t i = 0; i < shown.size(); ++i) out += (i ? " · " : "") + shown[i];
    return out;
  }
  if (level == "INT" || level == "ADV") {
    const Json& cards = member(season, "mission_cards");
    if (cards.is_array())
      for (const Json& c : cards) {
        if (str(c, "lesson_id") != code) continue;
        const std::string track = str(c, "track");
        // A card without a track serves both INT and ADV, while a tracked card serves only its own
        // level. The first match in array order wins.
        if (!track.empty() && track != level) continue;
        const Json& number = member(c, "number");
        // A card whose number is neither a number nor a string is passed over, and the search goes
        // on to later cards.
        if (!number.is_number() && !number.is_string()) continue;
        return "Card #" + displayValue(number) + " · " + str(c, "title");
      }
    return focusText;
  }
  return focusText;
}

}  // namespace vrd::programme
