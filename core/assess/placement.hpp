// A finished placement check turned into a result (level, group, reader profile, flags, move-up
// readiness), and how results change a child's group: first placement, overrides, move-up advice.
#pragma once
#include <string>
#include <string_view>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::assess {

using Json = text::Json;

int levelRank(std::string_view level);  // L0 → 0 … L4 → 4, else -1
bool countsForChild(const Json& assessment);
// -1 when a comes first (newer), 1 when b does, 0 when equal.
int comparePlacements(const Json& a, const Json& b);
// The input placementResult and canMoveUp read, taken from a stored assessment.
Json placementInput(const Json& record);

// input = { level, subtasks, tag_counts, l1_flags, current, previousSession, machineFlags }.
Json readerProfiles(const Json& input, const Json& rules, const Json& config);
Json flagsFromProfiles(const Json& profiles, const Json& machineFlags);
Json placementResult(const Json& input, const Json& rules, const Json& config);
Json resultFlags(const Json& result);
bool canMoveUp(std::string_view band, const Json& input);

Json latestPlacements(const Json& assessments);
Json parityCheck(const Json& assessments);
Json promotionCandidates(const Json& students, const Json& assessments);
Json moveUpStates(const Json& students, const Json& assessments, const Json& decided);

Result<Json> overrideGroup(const Json& record, std::string_view band, const Json& reason);
Json effectiveGroup(const Json& result);
Json applyFirstPlacement(const Json& student, const Json& assessments, const Json& record, const Json& at);
Json applyResultGroup(const Json& student, const Json& record, const Json& at);

Json moveUpAdvice(const Json& student, const Json& assessments);
Json moveUpCheck(const Json& diagnostics, std::string_view studentId, const Json& since);
// { student, note } or a refusal NOT_READY / CHECK_NEEDED / CHECK_FAILED.
Result<Json> sendToLead(const Json& student, const Json& advice, const Json& check);
Json nextGroup(std::string_view group, std::string_view layout);

// Labels the result pages show: profiles, flags, groups, advice states and reasons, languages.
Json resultLabels();
// "5 Mar" for an ISO date (day and month only), or the text itself when unreadable.
std::string dayMonth(std::string_view date);
// Texts for a move-up advice and its check: { headline, reasons[], check_roster, check_review, lines[] }.
Json adviceTexts(const Json& advice, const Json& check, const Json& assessments);

}  // namespace vrd::assess
