// The club's course: level bands, group codes, reading levels, tracks, the twelve lessons of a
// season, each band's lesson focus, and which lesson a track teaches in a week (with jumps).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/json.hpp"

namespace vrd::programme {

using Json = text::Json;

struct BandInfo {
  std::string id, full, short_name, shape, group;
  std::optional<std::string> next;
};
struct GroupInfo {
  std::string code, full, short_name;
  std::optional<std::string> band;
  std::string team;
};
struct LabelledCode {
  std::string code, label;
};
struct SeasonTheme {
  std::string lesson, en, ig;
};
struct FocusEntry {
  std::string band, lesson, focus;
  std::vector<std::string> sounds, patterns, tricky;
};
struct KnownContent {
  std::vector<std::string> sounds, patterns, tricky;
};
struct Jump {
  long long week = 0, season = 0, lesson_no = 0;
  bool operator==(const Jump&) const = default;
};
struct LessonPosition {
  long long season = 0;
  std::string lesson;
  long long lesson_no = 0;
  bool operator==(const LessonPosition&) const = default;
};

const std::vector<BandInfo>& bands();
const std::vector<GroupInfo>& groups();
const std::vector<std::string>& teams();           // UGO, ODUM, ENYI
const std::vector<LabelledCode>& readingLevels();  // UNASSESSED then L0…L4, with labels
const std::vector<LabelledCode>& tracks();         // WHOLE then the bands
const std::vector<std::string>& tiers();           // the bands then MENTOR
const std::vector<std::string>& lessonCodes();     // L01…L12
const std::vector<SeasonTheme>& seasonAThemes();
const std::vector<FocusEntry>& focusTable();
const std::vector<std::vector<std::string>>& trickyWordSteps();  // 13, 28 and 32 words
const KnownContent& baseEntry(std::string_view band);
extern const char* const kBandLegend;

const BandInfo* bandInfo(std::string_view band);
bool isBand(std::string_view v);
std::optional<std::string> bandOfGroup(std::string_view group);
std::optional<std::string> groupOfBand(std::string_view band);
std::optional<std::string> nextBand(std::string_view band);
std::string bandOfLevel(std::string_view level);
// result = {assigned_level, teacher_override_group?}
std::optional<std::string> bandOfResult(const Json& result);
std::string teamOfGroup(std::string_view group);
// {full, short}; a value that is not a band names itself.
std::pair<std::string, std::string> bandName(std::string_view band);
std::optional<std::pair<std::string, std::string>> groupName(std::string_view group);

int lessonNumberOf(std::string_view code);  // 1–12, 0 for anything else
bool isLessonCode(std::string_view code);
bool isReviewLesson(std::string_view code);
// "Merge" for the review lessons, "Show day" for L12, else nothing.
std::optional<std::string> lessonTag(std::string_view code);
// The stage heading the lesson belongs to, or nothing.
std::optional<std::string> lessonStage(std::string_view code);
std::optional<SeasonTheme> seasonATheme(std::string_view code);

long long seasonStartWeek(const Json& config);
std::vector<Jump> normaliseJumps(const Json& list);
std::vector<Jump> jumpsFor(const Json& config, std::string_view track);
std::optional<LessonPosition> positionOfIndex(long long k);
long long lessonIndex(long long season, long long lessonNo);
// `week` is any JSON value; only whole numbers have a lesson.
std::optional<LessonPosition> lessonPositionForWeek(const Json& config, const Json& week, std::string_view track);
std::optional<LessonPosition> lessonWithoutJumpAt(const Json& config, const Json& week, std::string_view track);
std::optional<Jump> jumpAt(const Json& config, const Json& week, std::string_view track);

const FocusEntry* lessonFocus(std::string_view band, std::string_view code);
std::optional<KnownContent> knownContent(std::string_view band, std::string_view code);

Json toJson(const Jump& j);
Json toJson(const LessonPosition& p);
Json toJson(const FocusEntry& f);
Json toJson(const KnownContent& k);

}  // namespace vrd::programme
