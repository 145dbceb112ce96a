// The big assessment's run: the child's assent and the intro, the gate (the placement check's machine on
// the big form), the timed letter grid, made-up word grid and passage, the passage questions, the wrap-up
// with first-language flags and a note, and the finished record.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::assess {

using Json = text::Json;

// The placement set with the big forms' gates as its forms, so the placement machine runs the gate.
// content null = the built-in big set.
Json gateContent(const Json& content);

Json newWaveMachineState(std::string_view wave, std::string_view formId, std::string_view at);
// newAssessment's options plus `wave` and a big `form_id` (WAVE_A…); the record keeps `wave_machine_state`.
Result<Json> newWaveAssessment(const Json& content, const Json& opts);

std::optional<std::string> waveEventProblem(const Json& content, const Json& state, const Json& event);
// The new state, or the same state when the event is refused.
Json applyWaveEvent(const Json& content, const Json& state, const Json& event);

// The result kept as `wave` once the run is DONE. config = the cohort's settings (rti_cutoffs).
Json waveResult(const Json& content, const Json& state, const Json& config);
// The record after an accepted event: kept in progress until DONE or a refusal, then finalised with the gate's
// placement result and `wave`. context = { student, previous, config }.
Json finishWave(const Json& record, const Json& state, const Json& content, const Json& context, std::string_view now);

// { kind: NONE|RESUME|OTHER_DEVICE, assessment?, message? } for the child's latest big run in progress.
Json resumableWaveRun(const Json& assessments, std::string_view studentId);

// "<rate> · <correct> right of <attempted> in <s> s", "Stopped early (first row all wrong) · 0",
// "Skipped (L0 / L1 rule)".
std::string timedText(const Json& timed);
// "<correct> of <asked> (<percent>%)" or "Not asked".
std::string questionsText(const Json& comprehension);
std::string rtiProfileLabel(std::string_view profile);

// What the page shows and offers in the run's phase; config = the cohort's settings (rti_cutoffs).
Json waveRunView(const Json& content, const Json& state, const Json& config = Json());

}  // namespace vrd::assess
