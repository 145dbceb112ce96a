// The big assessment's three rounds per cycle (Baseline, Midline, Endline): their windows, who is
// done, skipped or due, the rotating timed forms, replaced runs, and the timed scoring and profile.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::assess {

using Json = text::Json;

inline constexpr const char* kWaveWeeksMessage = "Week numbers 1–60, and each one starts no later than it ends.";
inline constexpr const char* kWaveOrderMessage =
    "The three windows go in order (start, middle, end) and do not overlap.";

bool isWave(const Json& v);
int waveRank(std::string_view wave);  // BASELINE 0, MIDLINE 1, ENDLINE 2, else -1
Json defaultWaveWindows();
// Settings here are the stored ones: absent or null = the big assessment is off.
bool wavesEnabled(const Json& config);
// The stored windows when they keep the rules, else the defaults.
Json waveWindows(const Json& config);
std::optional<std::string> waveWindowsProblem(const Json& windows);
// The wave whose window holds the week's cycle session, or empty.
std::string currentWave(const Json& config, const Json& week);
// { from, to } in club weeks, within the week's cycle (cycle 1 when the week is in none).
Json waveSpan(const Json& config, std::string_view wave, const Json& week);
// { from, to } of the week's cycle (cycle 1 when the week is in none).
Json cycleSpan(const Json& config, const Json& week);

// Ids of big assessments replaced by a newer run of the same child, wave and cycle.
Json replacedWaves(const Json& assessments, const Json& config);
// DONE, SKIPPED or DUE.
std::string waveStatus(std::string_view wave, const Json& span, const Json& child, const Json& assessments,
                       const Json& sameCycle, const Json& config = Json::object());
// { done, skipped, due }: active children (records) by learner code.
Json waveLists(const Json& config, std::string_view wave, const Json& week, const Json& students,
               const Json& assessments);
bool lateBaselineDue(const Json& config, const Json& week, const Json& child, const Json& assessments);

bool isRotation(const Json& v);
Json formSequences(const Json& students, const Json& assessments);
// The first form of the sequence the child has no completed, kept big assessment on in the week's cycle.
Json nextWaveForm(const Json& sequence, std::string_view studentId, const Json& assessments, const Json& config,
                  const Json& week);
// { wave, form_id, sequence, store_sequence } for starting a child's run, or an error when nothing is offered.
Result<Json> waveLaunch(const Json& config, const Json& week, const Json& child, const Json& students,
                        const Json& assessments);

double timedRate(double correct, double seconds);
// timed = { elapsed_sec, last_index, incorrect, early_stop, row_size, skipped_by_rule }.
Result<Json> timedResult(const Json& timed);
// Per round (kept runs of the week's cycle, cohort children only) and per pair of rounds.
// benchmark = { fluency_ref_cwpm, comp_ref_ratio } (null: 45 and 0.8).
Json waveSummary(const Json& students, const Json& assessments, const Json& benchmark, const Json& config,
                 const Json& week);
Result<std::string> rtiProfile(const Json& orf, const Json& comprehension, long long totalWords, const Json& cutoffs);

// The four first-language patterns: { flag, name, when, scoring, scoring_code, tag }.
Json l1FlagTable();
// The patterns whose tag was counted in the gate, and letter names when the reminder was used; table order.
Json suggestedL1Flags(const Json& tagCounts, bool letterNameReminderUsed);

}  // namespace vrd::assess
