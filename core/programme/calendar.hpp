// The club's calendar: day numbers, Monday-to-Sunday weeks counted from the club's start date,
// the duty seat of a week, and attendance folded per week.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::programme {

using Json = text::Json;

inline constexpr const char* kRangeError = "RangeError";

// Day 0 is 1970-01-01; dates are read in UTC with no shift.
Result<long long> dayNumber(std::string_view date);
Result<std::string> dateOfDay(long long day);
int weekdayOf(long long day);  // 0 = Monday … 6 = Sunday
long long mondayOf(long long day);

Result<long long> weekNumberOf(std::string_view date, std::string_view start);
Result<std::string> weekStartDate(long long week, std::string_view start);
Result<std::string> weekEndInstant(long long week, std::string_view start);
Result<std::string> dayKindOf(std::string_view date);
// Takes any JSON value: only the whole number 1 is the baseline week.
std::string weekModeOf(const Json& week);

inline const std::vector<std::string> kSeatRotation = {"T3", "T1", "T2"};
bool isSeat(const Json& v);

// {kind: BASELINE} or {kind: SINGLE, seat, overridden}. `week` may be any JSON value;
// `overrides` maps week numbers (as object keys) to seats.
Result<Json> seatForWeek(const Json& week, const Json& overrides);

// Attendance over class-session records ({week_number, session_date, class_session_id,
// attendance_records: [{student_id, status}]}). Malformed entries are skipped, never fatal.
Json foldAttendance(const Json& sessions);
// [{week, attendance}] in order of each week's first appearance.
Json attendanceByWeek(const Json& sessions);
Json absenceStreaks(const Json& sessions);
bool isReturnAfterAbsence(std::string_view studentId, const Json& session, const Json& all);
Json absenceFollowUps(const Json& students);

int compareCodes(std::string_view a, std::string_view b);

// "Fri 6 Mar": how a session date is shown in the cycle views.
Result<std::string> sessionDateLabel(std::string_view date);

// JSON helpers shared by the course rules: whole numbers a page holds exactly (Number.isSafeInteger).
std::optional<long long> wholeNumber(const Json& v);
// String(value) as a page would print it in a message.
std::string displayValue(const Json& v);

}  // namespace vrd::programme
