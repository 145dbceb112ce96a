// Helpers of the lessons browser: curriculum levels, which lesson each level shows, neighbours
// and the one-line summary of a lesson.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "programme/course.hpp"

namespace vrd::programme {

// B1, B2, INT, ADV, MENTOR, SHARED with their labels.
const std::vector<LabelledCode>& curriculumLevels();
std::optional<std::string> levelForTrack(const Json& track);
// plan = a week's lesson set {slots: {WHOLE, B1, …: lesson position or null}} or null.
Json lessonsByLevel(const Json& plan);
// request = {level?, lesson?}; gives {level, lesson}.
Json pickLevelLesson(const Json& request, const Json& fallback, const Json& lessons);
Json neighbourLessons(std::string_view code);
// season = the season's content {lessons: [{lesson_id, tiered_qa: {moral}}], mission_cards:
// [{lesson_id, track?, number, title}]}; lexicon = {phonemes: [...]} or null for the built-in sounds.
std::string lessonSummary(const Json& season, std::string_view code, std::string_view level, const Json& lexicon);

}  // namespace vrd::programme
