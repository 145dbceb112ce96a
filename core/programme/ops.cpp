// The programme operations of the operation table: calendar, course, cycles and the lessons browser.
#include "api/registry.hpp"
#include "programme/calendar.hpp"
#include "programme/course.hpp"
#include "programme/curriculum.hpp"
#include "programme/cycles.hpp"

namespace vrd::programme {
namespace {
using api::Args;
using api::unwrap;

// Codes, tracks and dates may arrive as anything; a non-string simply matches nothing
// (dates then fail with their usual message).
std::string textArg(const Args& a, size_t i) {
  // A string comes back as it is; any other value goes through displayValue, so the called
  // function receives and reports the displayed form of what the caller sent rather than an empty
  // string.
  const Json& v = a.at(i);
  return v.is_string() ? v.get<std::string>() : displayValue(v);
}
// Unlike textArg, this drops a non-string entirely, so the lookup sees an empty code and not a
// displayed form of the value.
std::string codeArg(const Args& a, size_t i) {
  const Json& v = a.at(i);
  return v.is_string() ? v.get<std::string>() : std::string();
}
// Only an absent argument becomes "WHOLE", as the `track = "WHOLE"` signatures say; a present
// non-string goes through codeArg and becomes an empty track, not "WHOLE".
std::string trackArg(const Args& a, size_t i) { return a.missing(i) ? "WHOLE" : codeArg(a, i); }

template <class T>
Json orNull(const std::optional<T>& v) {
  // An empty optional becomes JSON null. A filled one is wrapped with Json's own constructor,
  // which suits strings and numbers; jsonOrNull below uses toJson for the structured programme
  // types.
  return v ? Json(*v) : Json();
}
template <class T>
Json jsonOrNull(const std::optional<T>& v) {
  return v ? toJson(*v) : Json();
}
// Pairs always come out as a two-element array [first, second], never as an object.
Json pairJson(const std::pair<std::string, std::string>& p) { return Json::array({p.first, p.second}); }
// A cycle number from a page, before the week arithmetic multiplies it: past the cycle list's own limit there
// is no cycle, and far past it the week would overflow.
long long checkedCycleNo(long long n) {
  // The bounds are symmetric, so negative cycle numbers down to -kMaxCycles pass. Anything outside
  // raises kRangeError with the offending number in the message, before any caller multiplies it
  // into weeks.
  if (n < -kMaxCycles || n > kMaxCycles) api::fail(kRangeError, "cycle is out of range: " + std::to_string(n));
  return n;
}

// ---- weeks, dates and seats

VRD_OP("programme.dayNumber", 1, 1, "(date)", [](const Args& a) -> Json { return unwrap(dayNumber(textArg(a, 0))); });
// The two numbers after each name bound how many arguments the operation accepts, as the defaulted
// parameters in the signature strings show. Calls that can fail are passed through unwrap;
// cyclesOf below spells out the same failure path by hand with api::fail.
VRD_OP("programme.dateOfDay", 1, 1, "(day)",
       [](const Args& a) -> Json { return unwrap(dateOfDay(a.integer(0, "day"))); });
// weekdayOf and mondayOf return plain values, so no unwrap is needed once a.integer has accepted
// the day.
VRD_OP("programme.weekdayOf", 1, 1, "(day)", [](const Args& a) -> Json { return weekdayOf(a.integer(0, "day")); });
VRD_OP("programme.mondayOf", 1, 1, "(day)", [](const Args& a) -> Json { return mondayOf(a.integer(0, "day")); });
VRD_OP("programme.weekNumberOf", 2, 2, "(date, start)",
       [](const Args& a) -> Json { return unwrap(weekNumberOf(textArg(a, 0), textArg(a, 1))); });
VRD_OP("programme.weekStartDate", 2, 2, "(week, start)",
       [](const Args& a) -> Json { return unwrap(weekStartDate(a.integer(0, "week"), textArg(a, 1))); });
VRD_OP("programme.weekEndInstant", 2, 2, "(week, start)",
       [](const Args& a) -> Json { return unwrap(weekEndInstant(a.integer(0, "week"), textArg(a, 1))); });
VRD_OP("programme.dayKindOf", 1, 1, "(date)", [](const Args& a) -> Json { return unwrap(dayKindOf(textArg(a, 0))); });
// weekModeOf receives the raw week value, not an integer, so deciding what a non-number means is
// left to it.
VRD_OP("programme.weekModeOf", 1, 1, "(week)", [](const Args& a) -> Json { return weekModeOf(a.at(0)); });
// The week may be any value, and the overrides are handed over raw for seatForWeek to interpret.
VRD_OP("programme.seatForWeek", 1, 2, "(week, overrides = {})",
       [](const Args& a) -> Json { return unwrap(seatForWeek(a.any(0, "week"), a.at(1))); });
VRD_OP("programme.foldAttendance", 1, 1, "(sessions)", [](const Args& a) -> Json { return foldAttendance(a.at(0)); });
VRD_OP("programme.attendanceByWeek", 1, 1, "(sessions)",
       [](const Args& a) -> Json { return attendanceByWeek(a.at(0)); });
VRD_OP("programme.absenceStreaks", 1, 1, "(sessions)", [](const Args& a) -> Json { return absenceStreaks(a.at(0)); });
// Only the student id is checked here, as a string; the session and the full session list go
// through raw.
VRD_OP("programme.isReturnAfterAbsence", 3, 3, "(studentId, session, all)",
       [](const Args& a) -> Json { return isReturnAfterAbsence(a.str(0, "studentId"), a.at(1), a.at(2)); });
VRD_OP("programme.absenceFollowUps", 1, 1, "(students)",
       [](const Args& a) -> Json { return absenceFollowUps(a.at(0)); });
// These use a.str, so a non-string code is rejected as a wrong argument rather than quietly
// matching nothing as the codeArg lookups do.
VRD_OP("programme.compareCodes", 2, 2, "(a, b)",
       [](const Args& a) -> Json { return compareCodes(a.str(0, "a"), a.str(1, "b")); });
VRD_OP("programme.sessionDateLabel", 1, 1, "(date)",
       [](const Args& a) -> Json { return unwrap(sessionDateLabel(textArg(a, 0))); });

// ---- levels, groups and lessons

VRD_OP("programme.vocabulary", 0, 0, "()", [](const Args&) -> Json {
  // Gathers every fixed list the client needs into one object. Optional fields appear as null
  // rather than being left out, so each entry of a list has the same keys.
  Json v = Json::object();
  Json bandList = Json::array();
  for (const BandInfo& b : bands())
    bandList.push_back({{"id", b.id},
                        {"full", b.full},
                        {"short", b.short_name},
                        {"shape", b.shape},
                        {"group", b.group},
                        {"next", orNull(b.next)}});
  v["bands"] = bandList;
  v["band_legend"] = kBandLegend;
  Json groupList = Json::array();
  for (const GroupInfo& g : groups())
    groupList.push_back(
        {{"code", g.code}, {"full", g.full}, {"short", g.short_name}, {"band", orNull(g.band)}, {"team", g.team}});
  v["groups"] = groupList;
  v["teams"] = teams();
  Json levels = Json::array();
  for (const LabelledCode& l : readingLevels()) levels.push_back({{"code", l.code}, {"label", l.label}});
  v["reading_levels"] = levels;
  // The level codes are listed here directly instead of coming from a programme function.
  v["levels"] = {"L0", "L1", "L2", "L3", "L4"};
  Json trackList = Json::array();
  for (const LabelledCode& t : tracks()) trackList.push_back({{"code", t.code}, {"label", t.label}});
  v["tracks"] = trackList;
  v["tiers"] = tiers();
  Json lessons = Json::array();
  // Each lesson code is returned along with its derived facts; stage and tag are null for codes
  // that have none.
  for (const std::string& c : lessonCodes())
    lessons.push_back({{"code", c},
                       {"lesson_no", lessonNumberOf(c)},
                       {"stage", orNull(lessonStage(c))},
                       {"tag", orNull(lessonTag(c))},
                       {"review", isReviewLesson(c)}});
  v["lessons"] = lessons;
  Json themes = Json::array();
  for (const SeasonTheme& t : seasonAThemes()) themes.push_back({{"lesson", t.lesson}, {"en", t.en}, {"ig", t.ig}});
  v["season_a_themes"] = themes;
  Json packs = Json::array();
  for (const ThemePack& p : themePacks())
    packs.push_back({{"id", p.id}, {"name", p.name}, {"short", p.short_name}, {"abbr", p.abbr}, {"next", p.next}});
  v["theme_packs"] = packs;
  Json curriculum = Json::array();
  for (const LabelledCode& l : curriculumLevels()) curriculum.push_back({{"code", l.code}, {"label", l.label}});
  v["curriculum_levels"] = curriculum;
  v["tricky_word_steps"] = trickyWordSteps();
  v["seat_rotation"] = kSeatRotation;
  v["SESSIONS_PER_CYCLE"] = SESSIONS_PER_CYCLE;
  v["SESSIONS_PER_SEASON"] = SESSIONS_PER_SEASON;
  return v;
});

VRD_OP("programme.bandOfGroup", 1, 1, "(group)",
       [](const Args& a) -> Json { return orNull(bandOfGroup(codeArg(a, 0))); });
VRD_OP("programme.groupOfBand", 1, 1, "(band)",
       [](const Args& a) -> Json { return orNull(groupOfBand(codeArg(a, 0))); });
VRD_OP("programme.nextBand", 1, 1, "(band)", [](const Args& a) -> Json { return orNull(nextBand(codeArg(a, 0))); });
// bandOfLevel returns a value directly, so unlike the lookups around it this one never yields null
// on its own.
VRD_OP("programme.bandOfLevel", 1, 1, "(level)", [](const Args& a) -> Json { return bandOfLevel(codeArg(a, 0)); });
VRD_OP("programme.bandOfResult", 1, 1, "(result)", [](const Args& a) -> Json { return orNull(bandOfResult(a.at(0))); });
VRD_OP("programme.teamOfGroup", 1, 1, "(group)", [](const Args& a) -> Json { return teamOfGroup(codeArg(a, 0)); });
VRD_OP("programme.bandName", 1, 1, "(band)", [](const Args& a) -> Json {
  // A non-string band is echoed back as both full and short, so the caller sees what it sent
  // instead of an empty name.
  if (!a.at(0).is_string()) return Json{{"full", a.at(0)}, {"short", a.at(0)}};
  auto [full, shortName] = bandName(codeArg(a, 0));
  return Json{{"full", full}, {"short", shortName}};
});
VRD_OP("programme.groupName", 1, 1, "(group)", [](const Args& a) -> Json {
  // An unknown group gives null; a known one gives {full, short} from the pair.
  auto n = groupName(codeArg(a, 0));
  return n ? Json{{"full", n->first}, {"short", n->second}} : Json();
});
VRD_OP("programme.lessonNumberOf", 1, 1, "(code)", [](const Args& a) -> Json { return lessonNumberOf(codeArg(a, 0)); });
VRD_OP("programme.isLessonCode", 1, 1, "(code)", [](const Args& a) -> Json { return isLessonCode(codeArg(a, 0)); });
VRD_OP("programme.isReviewLesson", 1, 1, "(code)", [](const Args& a) -> Json { return isReviewLesson(codeArg(a, 0)); });
VRD_OP("programme.seasonStartWeek", 1, 1, "(config)", [](const Args& a) -> Json { return seasonStartWeek(a.at(0)); });
VRD_OP("programme.normaliseJumps", 1, 1, "(list)", [](const Args& a) -> Json {
  Json out = Json::array();
  // Jumps keep the order normaliseJumps returns, each one converted with toJson.
  for (const Jump& j : normaliseJumps(a.at(0))) out.push_back(toJson(j));
  return out;
});
VRD_OP("programme.jumpsFor", 1, 2, "(config, track = \"WHOLE\")", [](const Args& a) -> Json {
  Json out = Json::array();
  for (const Jump& j : jumpsFor(a.at(0), trackArg(a, 1))) out.push_back(toJson(j));
  return out;
});
VRD_OP("programme.lessonPositionForWeek", 2, 3, "(config, week, track = \"WHOLE\")",
       [](const Args& a) -> Json { return jsonOrNull(lessonPositionForWeek(a.at(0), a.at(1), trackArg(a, 2))); });
VRD_OP("programme.lessonWithoutJumpAt", 2, 3, "(config, week, track = \"WHOLE\")",
       [](const Args& a) -> Json { return jsonOrNull(lessonWithoutJumpAt(a.at(0), a.at(1), trackArg(a, 2))); });
VRD_OP("programme.jumpAt", 2, 3, "(config, week, track = \"WHOLE\")",
       [](const Args& a) -> Json { return jsonOrNull(jumpAt(a.at(0), a.at(1), trackArg(a, 2))); });
VRD_OP("programme.lessonIndex", 1, 1, "(position)", [](const Args& a) -> Json {
  // The position must be an object holding whole numbers under season and lesson_no. For example,
  // {season: 1, lesson_no: 2.5} fails because wholeNumber yields nothing for 2.5, and that failure
  // is reported as a wrong position.
  const Json& p = a.obj(0, "position");
  auto season = p.contains("season") ? wholeNumber(p["season"]) : std::nullopt;
  auto no = p.contains("lesson_no") ? wholeNumber(p["lesson_no"]) : std::nullopt;
  if (!season || !no) a.wrong("position", "a lesson position {season, lesson, lesson_no}");
  return lessonIndex(*season, *no);
});
VRD_OP("programme.lessonFocus", 2, 2, "(band, code)", [](const Args& a) -> Json {
  // lessonFocus hands back a pointer; a null pointer, meaning no entry for that band and code,
  // becomes JSON null.
  const FocusEntry* f = lessonFocus(codeArg(a, 0), codeArg(a, 1));
  return f ? toJson(*f) : Json();
});
VRD_OP("programme.knownContent", 2, 2, "(band, code)",
       [](const Args& a) -> Json { return jsonOrNull(knownContent(codeArg(a, 0), codeArg(a, 1))); });

// ---- cycles and theme packs

VRD_OP("programme.cyclesOf", 1, 2, "(config, week = null)", [](const Args& a) -> Json {
  // The week is optional, with one or two arguments accepted. A failed result is re-raised with
  // its own error code and message instead of going through unwrap.
  auto cycles = cyclesOf(a.at(0), a.at(1));
  if (!cycles) api::fail(cycles.error().code, cycles.error().message);
  Json out = Json::array();
  for (const Cycle& c : cycles.value()) out.push_back(toJson(c));
  return out;
});
VRD_OP("programme.cycleForWeek", 2, 2, "(config, week)",
       [](const Args& a) -> Json { return jsonOrNull(cycleForWeek(a.at(0), a.at(1))); });
VRD_OP("programme.cycleEndWeek", 2, 2, "(config, cycle)", [](const Args& a) -> Json {
  // The cycle can be a cycle object carrying cycle_no or a plain integer. Either way the number
  // passes checkedCycleNo before cycleEndWeek does week arithmetic with it. An object without
  // cycle_no falls through to being read as an integer.
  const Json& c = a.at(1);
  if (c.is_object() && c.contains("cycle_no")) {
    auto n = wholeNumber(c["cycle_no"]);
    if (!n) a.wrong("cycle", "a cycle number or a cycle");
    return cycleEndWeek(a.at(0), checkedCycleNo(*n));
  }
  return cycleEndWeek(a.at(0), checkedCycleNo(a.integer(1, "cycle")));
});
VRD_OP("programme.cycleWeeks", 2, 2, "(config, week)", [](const Args& a) -> Json {
  // A missing range gives null; otherwise the inclusive-looking pair comes back as {from, to}.
  auto r = cycleWeeks(a.at(0), a.at(1));
  return r ? Json{{"from", r->first}, {"to", r->second}} : Json();
});
VRD_OP("programme.sessionNoForWeek", 2, 2, "(config, week)",
       [](const Args& a) -> Json { return orNull(sessionNoForWeek(a.at(0), a.at(1))); });
VRD_OP("programme.sessionCode", 1, 1, "(session)", [](const Args& a) -> Json {
  // Only the kind is checked here. Any JSON number, fractional ones included, reaches sessionCode
  // unchanged.
  if (!a.at(0).is_number()) a.wrong("session", "a number");
  return sessionCode(a.at(0));
});
VRD_OP("programme.cyclePartOf", 1, 1, "(position)", [](const Args& a) -> Json {
  const Json& p = a.at(0);
  // Accepts either {cycle, session} or a bare session number. For example, {cycle: 2, session: 3}
  // and 3 both give session 3.
  auto session = p.is_object() && p.contains("session") ? wholeNumber(p["session"]) : wholeNumber(p);
  if (!session) a.wrong("position", "a cycle position {cycle, session}");
  return cyclePartOf(*session);
});
VRD_OP("programme.partPacksOf", 2, 2, "(cycle, written)",
       [](const Args& a) -> Json { return pairJson(partPacksOf(a.at(0), a.at(1))); });
VRD_OP("programme.cyclePartsInUse", 2, 2, "(cycle, written)",
       [](const Args& a) -> Json { return pairJson(cyclePartsInUse(a.at(0), a.at(1))); });
VRD_OP("programme.clubSkinForWeek", 3, 3, "(config, week, written)",
       [](const Args& a) -> Json { return clubSkinForWeek(a.at(0), a.at(1), a.at(2)); });
VRD_OP("programme.inWeekRange", 2, 2, "(week, range)",
       [](const Args& a) -> Json { return inWeekRange(a.at(0), a.at(1)); });
VRD_OP("programme.isClubCycle", 1, 1, "(value)", [](const Args& a) -> Json { return isClubCycle(a.at(0)); });
VRD_OP("programme.clubCyclesProblem", 1, 1, "(list)",
       [](const Args& a) -> Json { return orNull(clubCyclesProblem(a.at(0))); });
VRD_OP("programme.isThemePackId", 1, 1, "(value)", [](const Args& a) -> Json { return isThemePackId(a.at(0)); });
VRD_OP("programme.themePackOf", 1, 1, "(id)", [](const Args& a) -> Json {
  // Gives the same five fields as the theme_packs entries of programme.vocabulary, or null for an
  // unknown id.
  const ThemePack* p = themePackOf(codeArg(a, 0));
  if (!p) return Json();
  return Json{{"id", p->id}, {"name", p->name}, {"short", p->short_name}, {"abbr", p->abbr}, {"next", p->next}};
});
VRD_OP("programme.seasonShortName", 1, 1, "(id)",
       [](const Args& a) -> Json { return seasonShortName(a.str(0, "id")); });
VRD_OP("programme.seasonAbbr", 1, 1, "(id)", [](const Args& a) -> Json { return seasonAbbr(a.str(0, "id")); });
// Unlike cycleEndWeek, this one takes only a plain integer cycle, but it goes through the same
// range check.
VRD_OP("programme.cycleLabel", 2, 2, "(config, cycle)",
       [](const Args& a) -> Json { return cycleLabel(a.at(0), checkedCycleNo(a.integer(1, "cycle"))); });

// ---- lessons browser

VRD_OP("programme.levelForTrack", 1, 1, "(track)",
       [](const Args& a) -> Json { return orNull(levelForTrack(a.at(0))); });
VRD_OP("programme.lessonsByLevel", 1, 1, "(plan)", [](const Args& a) -> Json { return lessonsByLevel(a.at(0)); });
VRD_OP("programme.pickLevelLesson", 3, 3, "(request, fallback, lessons)",
       [](const Args& a) -> Json { return pickLevelLesson(a.at(0), a.at(1), a.at(2)); });
VRD_OP("programme.neighbourLessons", 1, 1, "(code)",
       [](const Args& a) -> Json { return neighbourLessons(codeArg(a, 0)); });
// The lexicon is optional; the season and the lexicon pass through raw, while the code and the
// level are reduced to strings by codeArg.
VRD_OP("programme.lessonSummary", 3, 4, "(season, code, level, lexicon = null)",
       [](const Args& a) -> Json { return lessonSummary(a.at(0), codeArg(a, 1), codeArg(a, 2), a.at(3)); });

}  // namespace
}  // namespace vrd::programme
