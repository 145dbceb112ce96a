// The testing queue of a routine session (who is re-checked first, why, on which form), the
// week-1 split between the seats, and the catch-up flag of children who missed their turn.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::assess {

using Json = text::Json;

// ⌊queue_window_min / min_per_student⌋ computed on the decimal values as written (33 / 1.1 = 30).
Result<Json> queueCapacity(const Json& config);
// input = { presentStudents, assessments, week, sessionDate, config, deviceLastForm, watchFirst } → { queue, rest }.
// Settings are read through the resolved config, so a broken stored value falls back to its default.
Json buildQueue(const Json& input);
// The session with its queue (and week-1 split) filled, or null when nothing changes.
// data = { students, assessments, deviceLastForm, watchFirst }.
Json snapshotQueue(const Json& session, const Json& data, const Json& config);
Json refillQueue(const Json& old, const Json& started, const Json& fresh, long long capacity);
Json queueStatus(std::string_view studentId, const Json& week, const Json& classSessionId, const Json& assessments);
// The session's rows: { student_id, learner_code, status, assessment_id, form_id } for each queued child on the device.
Json queueRows(const Json& session, const Json& students, const Json& assessments);

Result<Json> splitByWeights(long long n, const Json& weights);
Json defaultWeekOneSlots();
// slots = [{ wave, seat, weight }] (null: the default slots).
Result<Json> weekOneSplit(const Json& presentStudents, const Json& assessments, const Json& week, const Json& slots);
Result<Json> moveToHalf(const Json& lists, std::string_view studentId, long long n);
Json weekOneMissing(const Json& students, const Json& sessions, const Json& assessments);
Json catchUpFlagChanges(const Json& students, const Json& sessions, const Json& assessments);
// { assessed, total }: active children with a completed assessment in weeks week−3 … week.
Json assessedRecently(const Json& students, const Json& assessments, const Json& week);

// Texts of a tier: { reason, short }.
Json queueTierLabels();
// "Last placed 3 days ago" / "Last placed 1 day ago", or the tier's reason when the days are unknown.
std::string queueReason(const Json& entry);

}  // namespace vrd::assess
