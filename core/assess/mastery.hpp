// Mastery of phonics skills from the class quiz ratings, and the mastery watch that puts a child who
// has mastered a whole phonics group on the promotion watch.
#pragma once
#include <string>
#include <string_view>

#include "text/json.hpp"

namespace vrd::assess {

using Json = text::Json;

std::string skillLabel(std::string_view id);
Json quizContext(const Json& lastTaught, std::string_view today);
std::string effectiveRating(const Json& attempt);
Json skillMastery(const Json& attempts);
// { cohort, students, attempts, week, now } → the children whose watch changed.
Json masteryWatchPuts(const Json& input);
Json masteryWatchFirst(const Json& students);
Json troubleSkills(const Json& attempts, long long week);
Json spacedSummary(const Json& attempts);

}  // namespace vrd::assess
