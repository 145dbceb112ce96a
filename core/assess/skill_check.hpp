// Skill checks: which parts a child is checked on, the form, running a part item by item on a
// clock, scoring, finishing, the weakest part, the memorisation alert, the weakness profile and
// the checks every built-in or imported form must pass.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::assess {

using Json = text::Json;

// Subtest ids in their fixed order; reading has two parts, 4A and 4B.
const std::vector<std::string>& skillSubtests();
// Every part id in order: the subtests with subtest4_read split into 4A and 4B.
const std::vector<std::string>& skillParts();
std::optional<std::string> subtestOfPart(std::string_view part);
std::string partLabel(std::string_view part);
bool isTrack(std::string_view v);

// The band a child is checked at: the band of the group, else of the reading level.
std::string checkTrackOf(const Json& student);
Json allowedParts(std::string_view track, std::string_view purpose);
Json plannedParts(std::string_view track, std::string_view purpose, const Json& requested);
std::string chooseCheckForm(const Json& checks, const Json& opts);
Result<Json> newSkillCheck(const Json& opts);

// The built-in bank { bank_id, version, forms: [form…] }.
const Json& builtinBank();
// The form of a bank (null = built-in) by id, or nothing.
const Json* skillFormOf(const Json& bank, std::string_view formId);

// What a part asks: { part, label, items: [text], rows: [[index…]], limit_sec, early_stop_after,
// asked (understand only: the question indexes that may be asked) }.
Json partItems(const Json& form, const Json& record, std::string_view part);

Result<Json> applyCheckEvent(const Json& bank, const Json& record, const Json& event);
Json scorePart(std::string_view part, std::string_view purpose, const Json& input);
Json partState(const Json& record, std::string_view part, const std::string& at);
Result<Json> finishCheck(const Json& bank, const Json& record, const Json& context, const std::string& now,
                         const std::string& deviceId);
Result<Json> stopCheck(const Json& record, const std::string& now, const std::string& deviceId);
Json weakestSubtest(const Json& subtests);
// Worst status of one subtest's parts, or nothing when it has no result.
std::optional<std::string> subtestStatus(const Json& subtests, std::string_view subtest);
bool memorisationAlert(std::string_view purpose, const Json& subtests, const Json& context);
Json weaknessProfile(const Json& form, const Json& record);
std::vector<std::string> checkBankProblems(const Json& form);

// Milliseconds since 1970 of an ISO instant ("2026-03-05T08:00:00.000Z"), or nothing.
std::optional<double> instantMs(std::string_view ts);

}  // namespace vrd::assess
