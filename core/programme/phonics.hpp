// Where each phonics team stands in a given week: the sounds taught, reviewed and already known,
// and the week's targets that a class session keeps.
#pragma once
#include <string>
#include <vector>

#include "text/json.hpp"

namespace vrd::programme {

using Json = text::Json;

// The six sound ids of group g (1–7) in teaching order; empty for any other g.
std::vector<std::string> groupSounds(long long group);
// { status, course_week, jolly_group, current, review, mastered, is_spiral_review_week } of one
// team's plan entry ({ start_week, start_jolly_group } or null) in a week.
Json phonicsStatus(const Json& entry, const Json& week);
// The four phonics fields of a class session from a phonics plan (team → entry or null) and a week.
Json weeklyTargets(const Json& plan, const Json& week);

}  // namespace vrd::programme
