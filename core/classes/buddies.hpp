// Reading-buddy groups of a session: the suggestion from the children present, folding a saved plan
// into today's attendance, teacher moves, warnings, big-screen shapes, quick-check lists and the
// four-week trial.
#pragma once
#include <string_view>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::classes {

using Json = text::Json;

// args = { children, week, history } → { groups, with_a3 }.
Json makeBuddyGroups(const Json& args);
Json reconcileBuddyPlan(const Json& saved, const Json& args);
// target = "A3", "NEW" or { kind: "GROUP", buddy_id }; tracks = { student_id: band }.
Result<Json> moveChild(const Json& plan, std::string_view child, const Json& target, const Json& tracks);
Json makeBuddy(const Json& plan, std::string_view child);
Result<Json> setBook(const Json& plan, std::string_view buddyId, std::string_view book);
Json savedPlan(const Json& plan, bool edited, std::string_view now);
Json repeatsOf(const Json& plan, long long week, const Json& history);
Json groupShapes(const Json& plan, const Json& tracks, const Json& mentors);
Json groupLabels(const Json& sizes);
Json boardGrid(long long n);
Json checkHalves(const Json& list);
// args = { session, plan, roster } → null or { A1, A2 } of { student_id, name }.
Json checkInLists(const Json& args);
Json buddyTrialStatus(const Json& sessions, long long week);

}  // namespace vrd::classes
