// Children on the club's list: learner codes, the add/edit form rules, search and order,
// enrollment states, tiers and mentors, and the fields derived from a child's assessments.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::roster {

using Json = text::Json;

inline constexpr size_t kNameMax = 60;
inline constexpr long long kAgeMin = 3;
inline constexpr long long kAgeMax = 14;
inline constexpr size_t kLearnerCodeMax = 20;
inline constexpr size_t kConsentRefMax = 40;
inline constexpr const char* kLearnerCodePrefix = "VBC";
inline constexpr long long kReadingAmbassadorWeeks = 48;

std::string normalizeLearnerCode(std::string_view text);
std::string nextLearnerCode(const Json& codes, std::string_view prefix = kLearnerCodePrefix);
Json emptyStudentDraft(std::string_view code);
Json draftFromStudent(const Json& student);
// field → message; empty when valid. opts = { otherCodes, today, isNew }.
Json validateStudentDraft(const Json& draft, const Json& opts);
std::string formatConsentRef(std::string_view ref, std::string_view date);
// ctx = { student_id, cohort_id, now, device_id, today } (today = the local date of now).
Json newStudentProfile(const Json& draft, const Json& ctx);
Json applyStudentDraft(const Json& student, const Json& draft);

std::string searchKey(std::string_view text);
int compareByCode(std::string_view a, std::string_view b);
Json searchRoster(const Json& students, std::string_view query);
Json splitByActive(const Json& students);

std::string enrollmentOf(const Json& student);
Json withEnrollment(const Json& student, std::string_view status);
Json setActive(const Json& student, bool on);
Json setFlag(const Json& student, std::string_view flag, bool on);
Json setTableCaptain(const Json& student, bool on);
Json assessmentHistory(const Json& assessments);

std::optional<std::string> entryCohortFor(std::string_view date);
// The local date of an ISO instant at the given offset from UTC (minutes east), or none.
std::optional<std::string> localDateOf(std::string_view timestamp, long long offsetMinutes);
std::string entryCohortOf(const Json& student, long long offsetMinutes);

bool isMentor(const Json& student);
std::optional<std::string> tierOf(const Json& student);
Result<Json> promoteToMentor(const Json& student, std::string_view today);
Json stepBackFromMentor(const Json& student);
std::optional<std::string> lessonTrackOfTier(std::string_view tier);
std::optional<std::string> lessonTrackOf(const Json& student);
long long presentWeeksOf(std::string_view studentId, const Json& sessions);
// presentWeeksOf for every child at once: student_id → weeks with a present mark.
Json presentWeeksByStudent(const Json& sessions);
bool isReadingAmbassador(long long weeks);
bool isNewOnRoster(const Json& student, std::string_view today, std::string_view startDate, long long offsetMinutes);
// The student with level, diagnostic flags, last form and last assessed time recomputed; the
// same record when nothing differs.
Json deriveFromAssessments(const Json& student, const Json& assessments);

}  // namespace vrd::roster
