// The roster's operations in the core's table ("roster.<name>"): children and class sessions.
#include "api/registry.hpp"
#include "roster/sessions.hpp"
#include "roster/students.hpp"

namespace vrd::roster {
namespace {
using api::Args;

// Turns an absent optional into JSON null and a present one into a string, so callers see null
// rather than empty text.
Json opt(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }
// offsetMinutes defaults to 0 when not given and must lie within one day either way, -1440 to 1440
// inclusive.
long long offsetArg(const Args& a, size_t i) {
  long long m = a.integer(i, "offsetMinutes", 0);
  // Outside that range, a.wrong reports the argument together with the accepted range.
  if (m < -1440 || m > 1440) a.wrong("offsetMinutes", "minutes from -1440 to 1440");
  return m;
}
// Only the exact texts "P" and "A" are accepted, so a lower-case "p" is reported.
std::string statusArg(const Args& a, size_t i) {
  std::string s = a.str(i, "status");
  if (s != "P" && s != "A") a.wrong("status", "\"P\" or \"A\"");
  return s;
}

// Children.
VRD_OP("roster.normalizeLearnerCode", 1, 1, "(text)",
       [](const Args& a) -> Json { return normalizeLearnerCode(a.str(0, "text")); });
// The counts 1, 2 make the prefix optional. When it is omitted, kLearnerCodePrefix is used, which
// the signature text shows as "VBC".
VRD_OP("roster.nextLearnerCode", 1, 2, "(codes, prefix = \"VBC\")", [](const Args& a) -> Json {
  return nextLearnerCode(a.arr(0, "codes"), a.str(1, "prefix", kLearnerCodePrefix));
});
// Without an argument the draft is built with empty text as its code.
VRD_OP("roster.emptyStudentDraft", 0, 1, "(code = \"\")",
       [](const Args& a) -> Json { return emptyStudentDraft(a.str(0, "code", "")); });
VRD_OP("roster.draftFromStudent", 1, 1, "(student)",
       [](const Args& a) -> Json { return draftFromStudent(a.obj(0, "student")); });
// Both arguments are counted as required, but the options are read through optObj rather than obj.
VRD_OP("roster.validateStudentDraft", 2, 2, "(draft, { otherCodes, today, isNew })",
       [](const Args& a) -> Json { return validateStudentDraft(a.obj(0, "draft"), a.optObj(1, "opts")); });
VRD_OP("roster.formatConsentRef", 2, 2, "(ref, date)",
       [](const Args& a) -> Json { return formatConsentRef(a.str(0, "ref"), a.str(1, "date")); });
// The context is read with obj and passed whole to newStudentProfile, which takes the ids, time
// and date listed in the signature text from it.
VRD_OP("roster.newStudentProfile", 2, 2, "(draft, { student_id, cohort_id, now, device_id, today })",
       [](const Args& a) -> Json { return newStudentProfile(a.obj(0, "draft"), a.obj(1, "ctx")); });
VRD_OP("roster.applyStudentDraft", 2, 2, "(student, draft)",
       [](const Args& a) -> Json { return applyStudentDraft(a.obj(0, "student"), a.obj(1, "draft")); });
VRD_OP("roster.searchKey", 1, 1, "(text)", [](const Args& a) -> Json { return searchKey(a.str(0, "text")); });
VRD_OP("roster.searchRoster", 2, 2, "(students, query)",
       [](const Args& a) -> Json { return searchRoster(a.arr(0, "students"), a.str(1, "query")); });
VRD_OP("roster.compareByCode", 2, 2, "(a, b)",
       [](const Args& a) -> Json { return compareByCode(a.str(0, "a"), a.str(1, "b")); });
VRD_OP("roster.splitByActive", 1, 1, "(students)",
       [](const Args& a) -> Json { return splitByActive(a.arr(0, "students")); });
VRD_OP("roster.enrollmentOf", 1, 1, "(student)",
       [](const Args& a) -> Json { return enrollmentOf(a.obj(0, "student")); });
// The status is checked here, before withEnrollment runs. Any text other than the three upper-case
// states is reported through a.wrong.
VRD_OP("roster.withEnrollment", 2, 2, "(student, status)", [](const Args& a) -> Json {
  std::string st = a.str(1, "status");
  if (st != "ACTIVE" && st != "PAUSED" && st != "ALUMNI") a.wrong("status", "ACTIVE, PAUSED or ALUMNI");
  return withEnrollment(a.obj(0, "student"), st);
});
VRD_OP("roster.setActive", 2, 2, "(student, on)",
       [](const Args& a) -> Json { return setActive(a.obj(0, "student"), a.boolean(1, "on")); });
VRD_OP("roster.setFlag", 3, 3, "(student, flag, on)",
       [](const Args& a) -> Json { return setFlag(a.obj(0, "student"), a.str(1, "flag"), a.boolean(2, "on")); });
VRD_OP("roster.setTableCaptain", 2, 2, "(student, on)",
       [](const Args& a) -> Json { return setTableCaptain(a.obj(0, "student"), a.boolean(1, "on")); });
VRD_OP("roster.assessmentHistory", 1, 1, "(assessments)",
       [](const Args& a) -> Json { return assessmentHistory(a.arr(0, "assessments")); });
// opt gives null when entryCohortFor finds no cohort for the date.
VRD_OP("roster.entryCohortFor", 1, 1, "(date)",
       [](const Args& a) -> Json { return opt(entryCohortFor(a.str(0, "date"))); });
// localDateOf, entryCohortOf and isNewOnRoster all take their optional offset through offsetArg,
// so the same one-day bound applies to each.
VRD_OP("roster.localDateOf", 1, 2, "(timestamp, offsetMinutes = 0)",
       [](const Args& a) -> Json { return opt(localDateOf(a.str(0, "timestamp"), offsetArg(a, 1))); });
VRD_OP("roster.entryCohortOf", 1, 2, "(student, offsetMinutes = 0)",
       [](const Args& a) -> Json { return entryCohortOf(a.obj(0, "student"), offsetArg(a, 1)); });
VRD_OP("roster.isMentor", 1, 1, "(student)", [](const Args& a) -> Json { return isMentor(a.obj(0, "student")); });
VRD_OP("roster.tierOf", 1, 1, "(student)", [](const Args& a) -> Json { return opt(tierOf(a.obj(0, "student"))); });
// api::unwrap turns promoteToMentor's Result into the returned JSON. Every operation here whose
// function returns a Result goes through it the same way.
VRD_OP("roster.promoteToMentor", 2, 2, "(student, today)",
       [](const Args& a) -> Json { return api::unwrap(promoteToMentor(a.obj(0, "student"), a.str(1, "today"))); });
VRD_OP("roster.stepBackFromMentor", 1, 1, "(student)",
       [](const Args& a) -> Json { return stepBackFromMentor(a.obj(0, "student")); });
// The tier is read with empty text as its default, and opt gives null when no lesson track
// matches.
VRD_OP("roster.lessonTrackOfTier", 1, 1, "(tier)",
       [](const Args& a) -> Json { return opt(lessonTrackOfTier(a.str(0, "tier", ""))); });
VRD_OP("roster.lessonTrackOf", 1, 1, "(student)",
       [](const Args& a) -> Json { return opt(lessonTrackOf(a.obj(0, "student"))); });
VRD_OP("roster.presentWeeksOf", 2, 2, "(student_id, sessions)",
       [](const Args& a) -> Json { return presentWeeksOf(a.str(0, "student_id"), a.arr(1, "sessions")); });
VRD_OP("roster.presentWeeksByStudent", 1, 1, "(sessions)",
       [](const Args& a) -> Json { return presentWeeksByStudent(a.arr(0, "sessions")); });
// weeks is read with a.integer and has no default.
VRD_OP("roster.isReadingAmbassador", 1, 1, "(weeks)",
       [](const Args& a) -> Json { return isReadingAmbassador(a.integer(0, "weeks")); });
// The fourth argument is optional, so the counts are 3, 4.
VRD_OP("roster.isNewOnRoster", 3, 4, "(student, today, start_date, offsetMinutes = 0)", [](const Args& a) -> Json {
  return isNewOnRoster(a.obj(0, "student"), a.str(1, "today"), a.str(2, "start_date"), offsetArg(a, 3));
});
VRD_OP("roster.deriveFromAssessments", 2, 2, "(student, assessments)",
       [](const Args& a) -> Json { return deriveFromAssessments(a.obj(0, "student"), a.arr(1, "assessments")); });

// Class sessions.
VRD_OP("roster.checkSessionDate", 3, 3, "(date, start_date, sessions)", [](const Args& a) -> Json {
  auto e = checkSessionDate(a.str(0, "date"), a.str(1, "start_date"), a.arr(2, "sessions"));
  if (!e) return nullptr;
  // A problem becomes an object, for example {"code":"DUPLICATE","message":"There is already a
  // session on this date."}.
  return Json{{"code", e->code}, {"message", e->message}};
});
VRD_OP("roster.sessionLabel", 1, 1, "(session)",
       [](const Args& a) -> Json { return api::unwrap(sessionLabel(a.obj(0, "session"))); });
// opt gives null when cleaning leaves nothing, so text of only spaces returns null.
VRD_OP("roster.cleanSessionName", 1, 1, "(text)",
       [](const Args& a) -> Json { return opt(cleanSessionName(a.str(0, "text", ""))); });
VRD_OP("roster.setSessionName", 2, 2, "(session, text)",
       [](const Args& a) -> Json { return setSessionName(a.obj(0, "session"), a.str(1, "text", "")); });
VRD_OP("roster.sessionState", 1, 1, "(session)",
       [](const Args& a) -> Json { return sessionState(a.obj(0, "session")); });
// duty_seat is passed through a.at unchecked, because seatRolesFor treats any value that is not a
// seat as the week-1 baseline layout.
VRD_OP("roster.seatRolesFor", 2, 2, "(duty_seat, seat_teachers)",
       [](const Args& a) -> Json { return seatRolesFor(a.at(0), a.optObj(1, "seat_teachers")); });
VRD_OP("roster.dutySeatOf", 1, 1, "(session)", [](const Args& a) -> Json { return dutySeatOf(a.obj(0, "session")); });
// The week is read as an integer with no range check here.
VRD_OP("roster.seatForNewSession", 2, 2, "(week, sessions)", [](const Args& a) -> Json {
  return api::unwrap(seatForNewSession(a.integer(0, "week"), a.arr(1, "sessions")));
});
// Everything apart from the cohort and the date travels in the options object, including the list
// of existing sessions that the date is checked against.
VRD_OP("roster.buildSession", 3, 3,
       "(cohort, date, { sessions, seat_teachers, duty_seat, name, class_session_id, now, device_id })",
       [](const Args& a) -> Json {
         return api::unwrap(buildSession(a.obj(0, "cohort"), a.str(1, "date"), a.obj(2, "opts")));
       });
// statusArg rejects everything but P and A before markAttendance sees the status. The sessions in
// ctx are used to set catch-up cards for children marked present.
VRD_OP("roster.markAttendance", 4, 4, "(session, student_ids, status, { sessions, now, device_id })",
       [](const Args& a) -> Json {
         return markAttendance(a.obj(0, "session"), a.arr(1, "student_ids"), statusArg(a, 2), a.obj(3, "ctx"));
       });
// on is read as a boolean, and ctx supplies the stamp written onto the changed record.
VRD_OP("roster.setHomePractised", 4, 4, "(session, student_id, on, { now, device_id })", [](const Args& a) -> Json {
  return setHomePractised(a.obj(0, "session"), a.str(1, "student_id"), a.boolean(2, "on"), a.obj(3, "ctx"));
});
VRD_OP("roster.unmarkedChildren", 2, 2, "(session, students)",
       [](const Args& a) -> Json { return unmarkedChildren(a.obj(0, "session"), a.arr(1, "students")); });
VRD_OP("roster.checkInCounts", 2, 2, "(session, students)",
       [](const Args& a) -> Json { return checkInCounts(a.obj(0, "session"), a.arr(1, "students")); });
VRD_OP("roster.weekAttendanceTable", 2, 2, "(sessions, students)",
       [](const Args& a) -> Json { return weekAttendanceTable(a.arr(0, "sessions"), a.arr(1, "students")); });
// The result holds only the students whose stored counts or follow-up marks changed.
VRD_OP("roster.refreshAbsenceCounts", 2, 2, "(students, sessions)",
       [](const Args& a) -> Json { return refreshAbsenceCounts(a.arr(0, "students"), a.arr(1, "sessions")); });
// The date is passed as any value, because setFollowUpContacted clears the mark for anything that
// is not non-empty text.
VRD_OP("roster.setFollowUpContacted", 2, 2, "(student, date)",
       [](const Args& a) -> Json { return setFollowUpContacted(a.obj(0, "student"), a.at(1)); });
// teacher_id defaults to empty text, which is then stored as ended_by.
VRD_OP("roster.endSession", 3, 3, "(session, now, teacher_id)", [](const Args& a) -> Json {
  return endSession(a.obj(0, "session"), a.str(1, "now"), a.str(2, "teacher_id", ""));
});
VRD_OP("roster.isReturnee", 3, 3, "(student_id, session, sessions)", [](const Args& a) -> Json {
  return isReturnee(a.str(0, "student_id"), a.obj(1, "session"), a.arr(2, "sessions"));
});
VRD_OP("roster.returneeState", 3, 3, "(student_id, session, sessions)", [](const Args& a) -> Json {
  return returneeState(a.str(0, "student_id"), a.obj(1, "session"), a.arr(2, "sessions"));
});
VRD_OP("roster.returneeStates", 2, 2, "(session, sessions)",
       [](const Args& a) -> Json { return returneeStates(a.obj(0, "session"), a.arr(1, "sessions")); });
// value is read as a boolean. The sessions list lets the returnee rule see the rest of the club's
// sessions.
VRD_OP("roster.setReturnee", 5, 5, "(session, student_id, value, sessions, { now, device_id })",
       [](const Args& a) -> Json {
         return setReturnee(a.obj(0, "session"), a.str(1, "student_id"), a.boolean(2, "value"), a.arr(3, "sessions"),
                            a.obj(4, "ctx"));
       });
VRD_OP("roster.currentSession", 2, 2, "(sessions, today)",
       [](const Args& a) -> Json { return currentSession(a.arr(0, "sessions"), a.str(1, "today")); });
VRD_OP("roster.nextOpenSession", 2, 2, "(sessions, today)",
       [](const Args& a) -> Json { return nextOpenSession(a.arr(0, "sessions"), a.str(1, "today")); });
// suggestSessionDate's Result is unwrapped like the others. Its RangeError for no free date
// surfaces through api::unwrap.
VRD_OP("roster.suggestSessionDate", 3, 3, "(sessions, today, start_date)", [](const Args& a) -> Json {
  return api::unwrap(suggestSessionDate(a.arr(0, "sessions"), a.str(1, "today"), a.str(2, "start_date")));
});
// refs is read with optObj. Each list inside it is searched for records that point at the
// session's id.
VRD_OP("roster.sessionContents", 2, 2, "(session, { assessments, quiz_attempts, skill_checks, class_notes })",
       [](const Args& a) -> Json { return sessionContents(a.obj(0, "session"), a.optObj(1, "refs")); });
VRD_OP("roster.sessionDeleteTexts", 2, 2, "(session, contents)",
       [](const Args& a) -> Json { return sessionDeleteTexts(a.obj(0, "session"), a.arr(1, "contents")); });
VRD_OP("roster.mergeSessionTombstones", 1, 1, "(lists)",
       [](const Args& a) -> Json { return mergeSessionTombstones(a.arr(0, "lists")); });

}  // namespace
}  // namespace vrd::roster

namespace vrd::roster {
namespace {
using api::Args;
// A second block registering the date helpers that sessions.cpp defines at its end.
VRD_OP("roster.formatDate", 1, 1, "(date)",
       [](const Args& a) -> Json { return api::unwrap(formatDate(a.str(0, "date"))); });
VRD_OP("roster.monthGrid", 1, 1, "(month)",
       [](const Args& a) -> Json { return api::unwrap(monthGrid(a.str(0, "month"))); });
// n is bounded to ±100000 days, roughly 273 years either way, before addDays runs.
VRD_OP("roster.addDays", 2, 2, "(date, n)", [](const Args& a) -> Json {
  long long n = a.integer(1, "n");
  if (n < -100000 || n > 100000) a.wrong("n", "a whole number of days within ±100000");
  return api::unwrap(addDays(a.str(0, "date"), n));
});
}  // namespace
}  // namespace vrd::roster
