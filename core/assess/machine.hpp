// The placement check's run: the record, the state machine from the child's assent to a level, the
// record kept in step with the machine, resuming, abandoning and choosing the form.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::assess {

using Json = text::Json;

Json newMachineState(std::string_view form_id, std::string_view at);
// opts = { assessment_id, cohort, student_id, device_id, teacher, form_id, class_session_id, now, today }.
Result<Json> newAssessment(const Json& opts);

// The refusal message for an event, or nothing when it is accepted.
std::optional<std::string> eventProblem(const Json& content, const Json& state, const Json& event);
// The new state, or the same state when the event is refused.
Json applyEvent(const Json& content, const Json& state, const Json& event);

// context = { student, previous, config }.
Json syncRecord(const Json& record, const Json& state, const Json& content, const Json& context, std::string_view now);
Json abandonAssessment(const Json& record, std::string_view now);
// { kind: NONE|RESUME|OTHER_DEVICE, assessment? , message? } for the child's latest run in progress.
Json resumableRun(const Json& assessments, std::string_view studentId);
Result<Json> changeForm(const Json& record, std::string_view form, const Json& proposed, const Json& reason);
std::string chooseForm(const Json& studentLast, const Json& deviceLast);
// "Use Form B — …" for the form the page proposes.
std::string formProposal(std::string_view form, std::string_view name, const Json& studentLast);

// Paper entry: right after a routing step, the section the sheet shows may replace the rule's. `taken` is a
// state (S2A, S3A, S3B, S4) or a level (L0–L4). Answers { state, override: { at, rule, taken } } (override null
// when the sheet agrees with the rule) or a refusal.
Result<Json> overrideRoute(const Json& content, const Json& state, std::string_view taken, std::string_view at);
// The sections a routing step could go to: { at, rule, options } or null when the last step was not a routing step.
Json routeChoices(const Json& state);

// Which subtask a machine state is in (PARAGRAPH … LETTER), or empty.
std::string subtaskOfState(std::string_view state);
// "Card: Form A · Paragraph", or null for a state without a card.
Json cardLine(std::string_view form, std::string_view state);
// The early-stop banner of the state's subtask: { what, next, button, text } or null when it does not hold.
Json stopBanner(const Json& content, const Json& state);
// What the page shows and offers in a state: subtask, items, lines, watch notes, early stop, timer.
Json runView(const Json& content, const Json& state);

}  // namespace vrd::assess
