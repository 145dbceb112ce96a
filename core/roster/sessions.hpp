// Class sessions: creating one for a date, its label and seat duties, check-in marks and what they
// change on the children (missed-week counts, catch-up cards, returnees), ending and deleting.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::roster {

using Json = text::Json;

// {code, message} of a date that cannot take a session, or none.
std::optional<Error> checkSessionDate(std::string_view date, std::string_view startDate, const Json& sessions);
Result<std::string> sessionLabel(const Json& session);
std::optional<std::string> cleanSessionName(std::string_view text);
Json setSessionName(const Json& session, std::string_view text);
std::string sessionState(const Json& session);

Json seatRolesFor(const Json& dutySeat, const Json& seatTeachers);
Json dutySeatOf(const Json& session);
Result<Json> seatForNewSession(long long week, const Json& sessions);
// The new session record (createSession without the store). opts = { sessions, seat_teachers,
// duty_seat, name, class_session_id, now, device_id }.
Result<Json> buildSession(const Json& cohort, std::string_view date, const Json& opts);

Json markAttendance(const Json& session, const Json& ids, std::string_view status, const Json& ctx);
Json setHomePractised(const Json& session, std::string_view studentId, bool on, const Json& ctx);
Json unmarkedChildren(const Json& session, const Json& students);
Json checkInCounts(const Json& session, const Json& students);
Json weekAttendanceTable(const Json& weekSessions, const Json& students);
Json refreshAbsenceCounts(const Json& students, const Json& sessions);
Json setFollowUpContacted(const Json& student, const Json& date);
Json endSession(const Json& session, std::string_view now, std::string_view teacherId);

bool isReturnee(std::string_view studentId, const Json& session, const Json& sessions);
Json returneeState(std::string_view studentId, const Json& session, const Json& sessions);
// returneeState of every present child of the session: student_id → state.
Json returneeStates(const Json& session, const Json& sessions);
Json setReturnee(const Json& session, std::string_view studentId, bool value, const Json& sessions, const Json& ctx);

Json currentSession(const Json& sessions, std::string_view today);
Json nextOpenSession(const Json& sessions, std::string_view today);
Result<std::string> suggestSessionDate(const Json& sessions, std::string_view today, std::string_view startDate);

Json sessionContents(const Json& session, const Json& refs);
// The texts of the two delete confirmations for a session with these contents.
Json sessionDeleteTexts(const Json& session, const Json& contents);
Json mergeSessionTombstones(const Json& lists);

}  // namespace vrd::roster

namespace vrd::roster {
// "5 Mar 2026".
Result<std::string> formatDate(std::string_view date);
// The Monday-to-Sunday weeks covering a month ("2026-03"): [[{date, in_month}, …7], …].
Result<Json> monthGrid(std::string_view month);
Result<std::string> addDays(std::string_view date, long long n);
}  // namespace vrd::roster
