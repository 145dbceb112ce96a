// Rules of the store's multi-record operations: deleting a child (with the class-session scrub and the
// home reference mark), deleting a session, checking a dump before a restore, moving old story packs.
#pragma once
#include <optional>
#include <string>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::store {

// The club with home_ref_max raised to the highest "C<digits>" reference among its home links,
// or nothing when that is not higher than the stored mark (absent counts as 0).
std::optional<text::Json> raiseHomeRefMaxFromLinks(const text::Json& cohort, const text::Json& homeLinks);

// Input: {student (record or null), student_id, deleted_at, by_seat, by_roles, cohort (or null),
// assessments, veskForms (every club), classSessions, quizAttempts, bookLoans, diagnostics, nextStepPlans,
// liveObservations, homeLinks, homeSyncReports (the child's club)}.
// Output: {changes (deletions, rewritten sessions, raised club, in that order), entry, tombstone}.
Result<text::Json> studentDeletion(const text::Json& input);

// The session tombstone list after deleting `session` (null: "No session with id <id>.").
Result<text::Json> sessionTombstones(const text::Json& existing, const text::Json& session,
                                     const std::string& class_session_id, const std::string& deleted_at);

// A dump described with byte strings as {"$bytes": n} and blobs as {"$blob": n}: true when every
// table is known and every row has the keys its table needs; else StoreValidationError.
Result<bool> checkDump(const text::Json& shape);

// {story_id, meta, images: [{name, mime, base64}]} for a pre-version-6 `storypack:` meta row, or nothing
// when the value is not a pack with an images map.
std::optional<text::Json> storyPackMove(const std::string& key, const text::Json& value);

}  // namespace vrd::store
