// Season lessons: the checks every authored lesson must pass, the library of written seasons the
// rest of the system asks "which lesson does this class teach this week", and the red alerts.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::programme {

using Json = text::Json;

// {ok: true, lesson} or {ok: false, errors: [{path, message}]}; paths start at "$".
Json validateSeasonLesson(const Json& value);
// {ok: true, lessons} or {ok: false, errors}; paths start at "$[i]", lesson ids unique.
Json validateSeasonLessons(const Json& list);
// Errors of one red alert filed under `key` in a season's red_alerts, with paths below `path`.
Json redAlertErrors(const Json& alert, const std::string& key, const std::string& path = "$");
// Why a season's content is not written (empty when it is): missing or extra lessons, missing
// red alerts, and every lesson and red-alert error.
Json seasonProblems(const Json& content);

struct SeasonLibrary {
  std::vector<std::string> written;       // in the order A, B, C
  std::vector<std::string> with_content;  // any lesson, card, sheet or red alert
  std::map<std::string, Json> seasons;    // written seasons, lessons ordered L01 … L12

  bool isWritten(std::string_view season) const;
  // An unwritten season falls back to Season A.
  const Json& seasonOf(std::string_view season) const;
  Json lessonOf(std::string_view season, std::string_view lesson) const;
  std::string skinForWeek(const Json& config, const Json& week) const;
  const Json& seasonForWeek(const Json& config, const Json& week) const;
  Json lessonForTrack(const Json& config, const Json& week, std::string_view track) const;
  Json lessonForWeek(const Json& config, const Json& week) const { return lessonForTrack(config, week, "WHOLE"); }
  Json lessonSetForWeek(const Json& config, const Json& week) const;
  Json summary() const;  // {written, with_content}
};

// contents: list of season contents; null means the shipped seasons under content/seasons/.
Result<SeasonLibrary> seasonLibrary(const Json& contents);
// Built once from the shipped seasons.
const Result<SeasonLibrary>& shippedSeasonLibrary();
Json shippedSeasonContents();

using LessonLookup = std::function<Json(const std::string& lesson)>;
// {week, pack, slots: {WHOLE, B1, B2, INT, ADV}, lessons: same keys}.
Json buildLessonSet(const Json& config, const Json& week, const std::string& season, const LessonLookup& lookup);
bool isSplitWeek(const Json& slots);
Json lessonGroups(const Json& slots);
Json lessonGroupsLine(const Json& slots, const std::string& season);

Json redAlertNotes(const Json& alert);
std::string pairBattleLine(const Json& pair);
Json redAlertFocusOf(const std::string& line, const Json& alerts);
Json littleBookPictures(const std::string& book);

inline constexpr const char* kFinalSoundNote =
    "On the big screen the last sound of a word has a small hand and a short bar under it: stop there, add nothing.";

}  // namespace vrd::programme
