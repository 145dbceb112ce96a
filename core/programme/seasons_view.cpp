// The lessons browser's and the mission-card pages' views over the season library.
#include "programme/seasons_view.hpp"

#include <algorithm>

#include "programme/course.hpp"
#include "programme/curriculum.hpp"
#include "programme/cycles.hpp"
#include "programme/units.hpp"

namespace vrd::programme {
namespace {

// Mission cards and sheets exist only for these two tracks, and this order is the order cards
// appear in every view below.
const char* const kCardTracks[] = {"INT", "ADV"};

// Gives the empty string when o is not an object, the key is absent, or its value is not a string.
std::string str(const Json& o, const char* key) {
  if (!o.is_object()) return {};
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Answers a shared static null when o is not an object or lacks the key, so chained lookups on
// const JSON never throw or insert keys.
const Json& member(const Json& o, const char* key) {
  static const Json none;
  if (!o.is_object()) return none;
  auto it = o.find(key);
  return it == o.end() ? none : *it;
}

// A slot's lesson counts only when it is a valid lesson code; anything else gives the empty
// string, which callers read as no lesson.
std::string slotLesson(const Json& slots, const char* track) {
  const Json& s = member(slots, track);
  const std::string l = str(s, "lesson");
  return isLessonCode(l) ? l : std::string();
}

// A pack id that themePackOf does not know uses the id itself as its name.
Json packEntry(const std::string& id) {
  const ThemePack* p = themePackOf(id);
  return Json{{"id", id}, {"name", p ? p->name : id}, {"short", seasonShortName(id)}};
}

// The season's own code for the lesson when it has one, otherwise the plain lesson code.
Json lessonCodeOr(const std::string& pack, const std::string& lesson) {
  auto c = seasonLessonCode(pack, lesson);
  return c ? Json(c.value()) : Json(lesson);
}

std::string themeOf(const Json& lesson) { return str(member(lesson, "theme"), "en"); }

// "L04 · Merge · The Hen and the Ram": the picker reads the review and show-day marks with the theme.
std::string lessonLabel(const std::string& code, const Json& lesson) {
  std::string out = code;
  if (auto tag = lessonTag(code)) out += " · " + *tag;
  const std::string theme = themeOf(lesson);
  if (!theme.empty()) out += " · " + theme;
  return out;
}

// Unknown focus ids give null and are dropped from the red alert's focus list.
const char* focusLabel(const std::string& focus) {
  if (focus == "FINAL_CONSONANT") return "Last sound";
  if (focus == "CLUSTER") return "Blends";
  if (focus == "VOWEL_LENGTH") return "Long and short";
  return nullptr;
}

// Looks only in mission_cards, not mission_sheets; the first card matching lesson and track wins,
// and null means none.
Json cardOf(const Json& season, const std::string& lesson, const std::string& track) {
  const Json& cards = member(season, "mission_cards");
  if (cards.is_array())
    for (const Json& c : cards)
      if (str(c, "lesson_id") == lesson && str(c, "track") == track) return c;
  return Json();
}

// Null when the season has no alert object for the lesson. Focus ids that are not strings or have
// no label, and pairs that are not objects, are skipped; the raw alert is kept beside the derived
// notes and lines.
Json redAlertView(const Json& season, const std::string& lesson) {
  const Json& alert = member(member(season, "red_alerts"), lesson.c_str());
  if (!alert.is_object()) return Json();
  Json focus = Json::array(), lines = Json::array();
  const Json& ids = member(alert, "focus");
  if (ids.is_array())
    for (const Json& f : ids)
      if (f.is_string())
        if (const char* label = focusLabel(f.get<std::string>())) focus.push_back({{"id", f}, {"label", label}});
  const Json& pairs = member(alert, "pairs");
  if (pairs.is_array())
    for (const Json& p : pairs)
      if (p.is_object()) lines.push_back(pairBattleLine(p));
  return Json{{"alert", alert}, {"notes", redAlertNotes(alert)}, {"focus", focus}, {"battle_lines", lines}};
}

// The names the lesson page puts on the parts, the adults' and children's rows, widgets and questions.
const Json& pageLabels() {
  // Built once, on the first call, by a lambda run on the spot; the actors map holds ALL plus one
  // entry per band from bands().
  static const Json labels = [] {
    Json l;
    l["layouts"] = {{"WHOLE_CLASS", "Whole class"},
                    {"SPLIT_STATION", "Stations"},
                    {"BUDDY_ENGINE", "Reading buddies"},
                    {"GAME_AND_FOLD", "Game and fold"}};
    l["actors"] = {{"ALL", "Everyone"}};
    for (const BandInfo& b : bands()) l["actors"][b.id] = b.full;
    l["adults"] = {{"A1", "A1"}, {"A2", "A2"}, {"A3", "A3"}};
    l["widgets"] = {{"SOUND_BUTTONS", "Sound buttons"},   {"MASK_DICTATION", "Bottle-cap dictation"},
                    {"ARM_TAP", "Arm tap"},               {"MINIMAL_PAIRS", "Sound pairs"},
                    {"TRICKY_WORDS", "Tricky words"},     {"SENTENCES", "Sentences"},
                    {"WORD_CHAIN", "Word chain"}};
    l["questions"] = {{"LITERAL", "Find it"}, {"SEQUENCE", "What Happened"}, {"INFERENCE", "Think"}, {"MORAL", "The lesson"}};
    l["game_tiers"] = {{"B1", "Fundamental 1"}, {"B2", "Fundamental 2"}, {"INT_ADV", "Intermediate and Advanced"}};
    l["first_half"] = {{"TEACHER_LED", "With A3 first"}, {"SELF_PACED", "On their own first"}};
    return l;
  }();
  return labels;
}

bool lessonCodeOk(const Json& v) { return v.is_string() && isLessonCode(v.get<std::string>()); }

}  // namespace

Json curriculumView(const SeasonLibrary& lib, const Json& config, const Json& week, const Json& request) {
  // The week's lesson set is read from the week's own season, whatever pack the request asks for.
  const Json set = lib.lessonSetForWeek(config, week);
  const Json& slots = set["slots"];
  Json byLevel = lessonsByLevel(set);
  // Shared opens on the whole class's lesson of the week, as every other level opens on its own.
  Json current = byLevel;
  const std::string whole = slotLesson(slots, "WHOLE");
  current["SHARED"] = whole.empty() ? Json() : Json(whole);
  const Json picked = pickLevelLesson(request, Json(), current);
  // The picker keeps what was asked for (Mentors stays Mentors); the lesson content is the picked level's.
  const std::string shown = levelForTrack(member(request, "level")).value_or(picked["level"].get<std::string>());
  const std::string lesson = picked["lesson"].get<std::string>();
  const std::string weekPack = set["pack"].get<std::string>();

  const std::string asked = str(request, "pack");
  // Only a valid season id that is not written is flagged, so an empty or unknown pack is not.
  // Example: asking for SEASON_C while it is unwritten in a Season A week shows SEASON_A with the
  // flag set.
  const bool askedUnwritten = isThemePackId(Json(asked)) && !lib.isWritten(asked);
  const std::string pack = lib.isWritten(asked) ? asked : weekPack;
  const Json& season = lib.seasonOf(pack);

  Json levels = Json::array();
  for (const LabelledCode& l : curriculumLevels()) levels.push_back({{"code", l.code}, {"label", l.label}});
  Json seasons = Json::array();
  for (const std::string& id : lib.written) seasons.push_back(packEntry(id));
  Json lessons = Json::array();
  // The picker's lesson labels come from the shown pack, while the this-week rows below use the
  // week's pack.
  for (const std::string& code : lessonCodes())
    lessons.push_back({{"code", code}, {"label", lessonLabel(code, lib.lessonOf(pack, code))}});

  // This week: every level's lesson in the week's season, Shared being the whole class's.
  Json rows = Json::array();
  for (const LabelledCode& l : curriculumLevels()) {
    // The Shared row reads the WHOLE slot; every other level reads its lesson from the by-level
    // map, and an empty code fills lesson, code and theme with null.
    const std::string code = l.code == "SHARED" ? slotLesson(slots, "WHOLE") : str(byLevel, l.code.c_str());
    Json row = {{"level", l.code}, {"label", l.label}, {"lesson", code.empty() ? Json() : Json(code)}};
    row["code"] = code.empty() ? Json() : lessonCodeOr(weekPack, code);
    row["theme"] = code.empty() ? Json() : Json(themeOf(lib.lessonOf(weekPack, code)));
    rows.push_back(row);
  }
  Json thisWeek = {{"week", week}, {"pack", packEntry(weekPack)}, {"levels", rows}};
  thisWeek["split"] = isSplitWeek(slots);
  thisWeek["groups_line"] = lessonGroupsLine(slots, weekPack);

  // Cards are for the picked lesson in the shown season, INT before ADV, leaving out tracks
  // without one.
  Json cards = Json::array();
  for (const char* t : kCardTracks) {
    Json c = cardOf(season, lesson, t);
    if (!c.is_null()) cards.push_back(c);
  }

  const Json neighbours = neighbourLessons(lesson);
  Json out = {{"level", shown},
              {"content_level", picked["level"]},
              {"track", shown == "SHARED" ? "WHOLE" : shown == "MENTOR" ? "ADV" : shown},
              {"pack", packEntry(pack)},
              {"asked_pack_unwritten", askedUnwritten},
              {"lesson_code", lesson},
              {"code", lessonCodeOr(pack, lesson)},
              {"previous", neighbours["previous"]},
              {"next", neighbours["next"]},
              {"levels", levels},
              {"seasons", seasons},
              {"lessons", lessons},
              {"this_week", thisWeek},
              {"summary", lessonSummary(season, lesson, shown, Json())},
              {"lesson", lib.lessonOf(pack, lesson)},
              {"red_alert", redAlertView(season, lesson)},
              {"mission_cards", cards},
              {"labels", pageLabels()}};
  // Stage and tag are null for a lesson that has neither.
  const auto stage = lessonStage(lesson);
  const auto tag = lessonTag(lesson);
  out["stage"] = stage ? Json(*stage) : Json();
  out["tag"] = tag ? Json(*tag) : Json();
  return out;
}

Json weekMissionCards(const SeasonLibrary& lib, const Json& config, const Json& week) {
  const Json set = lib.lessonSetForWeek(config, week);
  const std::string pack = set["pack"].get<std::string>();
  const Json& season = lib.seasonOf(pack);
  Json cards = Json::array();
  Json printLessons = Json::array(), printTracks = Json::array();
  // Every track whose slot has a lesson gets an entry, even with a null card; only tracks that
  // have a card are printed.
  for (const char* t : kCardTracks) {
    const std::string lesson = slotLesson(set["slots"], t);
    if (lesson.empty()) continue;
    Json entry = {{"track", t}, {"label", bandName(t).first}, {"lesson", lesson}, {"code", lessonCodeOr(pack, lesson)}};
    entry["card"] = cardOf(season, lesson, t);
    cards.push_back(entry);
    if (!entry["card"].is_null()) {
      printLessons.push_back(lesson);
      printTracks.push_back(t);
    }
  }
  // One lesson for both tracks prints as that lesson alone; a split prints each track's own lesson.
  Json query = Json();
  // The print query is a list of key and value pairs, null when no card was found. Example: INT
  // and ADV both on L04 give pack, lesson L04; INT on L04 and ADV on L05 give pack, lesson L04,
  // track INT, lesson L05, track ADV.
  if (!printLessons.empty()) {
    query = Json::array({Json::array({"pack", pack})});
    const bool same = printLessons.size() == 2 && printLessons[0] == printLessons[1];
    if (same) {
      query.push_back(Json::array({"lesson", printLessons[0]}));
    } else {
      for (size_t i = 0; i < printLessons.size(); ++i) {
        query.push_back(Json::array({"lesson", printLessons[i]}));
        query.push_back(Json::array({"track", printTracks[i]}));
      }
    }
  }
  return Json{{"week", week}, {"pack", packEntry(pack)}, {"cards", cards}, {"print", query}};
}

// Checks run in order: the season, a non-empty lesson list, each lesson code, then each track; the
// first failure is the answer. Tracks that are not a list mean both tracks.
Result<Json> missionCardsFor(const SeasonLibrary& lib, const Json& pack, const Json& lessons, const Json& tracks) {
  if (!isThemePackId(pack)) return Error{"BAD_REQUEST", "Name a season: SEASON_A, SEASON_B or SEASON_C."};
  const std::string id = pack.get<std::string>();
  if (!lessons.is_array() || lessons.empty()) return Error{"BAD_REQUEST", "Name at least one lesson, L01 to L12."};
  for (const Json& l : lessons)
    if (!lessonCodeOk(l))
      return Error{"BAD_REQUEST", "Not a lesson: " + (l.is_string() ? l.get<std::string>() : l.dump()) + " (L01 to L12)."};
  std::vector<std::string> only;
  if (tracks.is_array())
    for (const Json& t : tracks) {
      const std::string v = t.is_string() ? t.get<std::string>() : std::string();
      if (v != "INT" && v != "ADV") return Error{"BAD_REQUEST", "Mission cards are for INT and ADV."};
      only.push_back(v);
    }
  // When the track list is as long as the lesson list, track i goes with lesson i only; otherwise
  // the tracks filter every lesson. Example: L03, L05 with INT, ADV give L03 INT and L05 ADV; L03,
  // L05 with INT gives INT for both.
  const bool paired = !only.empty() && only.size() == lessons.size();
  const Json& season = lib.seasonOf(id);
  Json cards = Json::array(), missing = Json::array();
  for (size_t i = 0; i < lessons.size(); ++i) {
    const std::string lesson = lessons[i].get<std::string>();
    for (const char* t : kCardTracks) {
      if (paired ? only[i] != t : (!only.empty() && std::find(only.begin(), only.end(), t) == only.end())) continue;
      Json c = cardOf(season, lesson, t);
      // Codes come from Season A when the asked season is unwritten, matching the pack the answer
      // reports.
      const Json code = lessonCodeOr(lib.isWritten(id) ? id : "SEASON_A", lesson);
      if (c.is_null()) {
        // A missing card is listed as its code and track, for example "L05 ADV", and produces no
        // card entry.
        missing.push_back(code.get<std::string>() + " " + t);
        continue;
      }
      // A card equal in full to one already collected, as when a lesson is named twice, is listed
      // once.
      bool dup = false;
      for (const Json& have : cards)
        if (have["card"] == c) dup = true;
      if (!dup) cards.push_back({{"code", code}, {"label", bandName(t).first}, {"card", c}});
    }
  }
  // An unwritten season's lookups use Season A; the page says so rather than printing quietly.
  return Json{{"pack", packEntry(lib.isWritten(id) ? id : "SEASON_A")},
              {"asked", packEntry(id)},
              {"written", lib.isWritten(id)},
              {"cards", cards},
              {"missing", missing}};
}

}  // namespace vrd::programme
