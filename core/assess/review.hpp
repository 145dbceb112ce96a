// The weekly session review: which children a lead teacher decides on, the decisions and what they
// do to the child, and the week's summary (top tags, new rote memorizers, next week's focus).
#pragma once
#include <string>
#include <string_view>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::assess {

using Json = text::Json;

Json latestDecisions(const Json& sessions);
Json reviewRows(const Json& students, const Json& weekPlacements, const Json& weekSessions, std::string_view layout);
// { student, row, decision, reason, now, layout, week, cohortStart } → { student, decision }.
Result<Json> decide(const Json& input);
// The sentence the page shows after a decision.
std::string decisionNotice(const Json& decision, const Json& student);
// The session with the decision stored (an earlier one for the child replaced) and its summary lists kept in step.
Json recordDecision(const Json& session, const Json& decision);
Json newRoteMemorizers(const Json& students, const Json& assessments, long long week);
Json topTags(const Json& weekPlacements);
Json reviewFocus(const Json& sessions, long long week);
// { students, assessments, sessions, week, layout } → { week, rows, top tags, new rote memorizers, parity, focus }.
Json sessionReview(const Json& input);
// The session's huddle_summary written from a review (decisions kept, lists recomputed) and the focus chosen.
Json reviewSummary(const Json& session, const Json& review, const Json& focus, const Json& now);

}  // namespace vrd::assess
