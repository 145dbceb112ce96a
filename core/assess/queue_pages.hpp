// What the testing pages show and write: the To assess list and cards of a session (or of no session),
// the session changes behind its buttons (update the list, add a started child, move between the
// week-1 halves), the catch-up flags the page may clear, and the big assessment's tab.
#pragma once
#include <string_view>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::assess {

using Json = text::Json;

// input = { session (or null), students, sessions, assessments, config (stored), deviceLastForm, watchFirst
// (null: from the children's mastery watch), week (used without a session), today, notes (the club's class
// notes: waiting check requests become "Teacher nominated" to-dos), teachers ([{ teacher_id, display_name }]),
// diagnostics (the club's skill checks: a move-up waiting for its check, or a child to look at closer) }.
// → { mode, session_id, week, notice, capacity_text, assessed_text, wave, wave_label, rows, cards, halves,
//     week_one_missing, week_one_missing_text }.
Json toAssessView(const Json& input);

// The session with its list refilled ("Update the list"): started children kept in order, then a fresh
// queue over the children present now, up to the capacity. data = { students, assessments, deviceLastForm,
// watchFirst }.
Json refillSession(const Json& session, const Json& data, const Json& config);
// The session with the child added at the end of its list, or null when the child is already on it.
Json appendToQueue(const Json& session, std::string_view studentId);
// The session with the child moved into the smaller seat list of week-1 half `half` (1 or 2); the list
// follows the seat lists' order. Null when nothing changes.
Result<Json> moveSessionHalf(const Json& session, std::string_view studentId, long long half);
// Ids of the children whose catch-up flag is to be cleared (the page never adds the flag).
Json catchUpRemovals(const Json& students, const Json& sessions, const Json& assessments);

// input = { config, week, students, assessments } → { enabled, wave, wave_label, window_text, done, skipped,
// due, late } with children as { student_id, learner_code, display_name }.
Json bigTabView(const Json& input);

}  // namespace vrd::assess
