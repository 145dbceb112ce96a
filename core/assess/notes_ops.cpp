// The class notes' operations in the core's table ("assess.<name>").
#include "api/registry.hpp"
#include "assess/notes.hpp"

namespace vrd::assess {
namespace {
using api::Args;

// Accepts only the three signals. Any other value is reported through a.wrong, naming the choices.
std::string signalArg(const Args& a, size_t i) {
  std::string s = a.str(i, "signal");
  if (s != "SUSPECTED_GAP" && s != "STRONG_PROGRESS" && s != "LEARNING_NOTE")
    a.wrong("signal", "SUSPECTED_GAP, STRONG_PROGRESS or LEARNING_NOTE");
  return s;
}
// The offset defaults to 0 and must stay within one day, ±1440 minutes, either way.
long long offsetArg(const Args& a, size_t i) {
  long long m = a.integer(i, "offsetMinutes", 0);
  if (m < -1440 || m > 1440) a.wrong("offsetMinutes", "minutes from -1440 to 1440");
  return m;
}
// Lets an argument be null as well as an object. Any other type is reported through a.wrong.
const Json& objOrNull(const Args& a, size_t i, std::string_view name) {
  const Json& v = a.any(i, name);
  if (!v.is_null() && !v.is_object()) a.wrong(name, "an object or null");
  return v;
}

// Each VRD_OP names the op, its minimum and maximum argument counts, and a signature text. The
// lambda reads the arguments by position.
VRD_OP("assess.tagSound", 1, 1, "(sound_id)", [](const Args& a) -> Json { return tagSound(a.str(0, "sound_id")); });
VRD_OP("assess.tagDefinition", 1, 1, "(id)", [](const Args& a) -> Json { return tagDefinition(a.str(0, "id")); });
VRD_OP("assess.tagLabel", 1, 1, "(id)", [](const Args& a) -> Json { return tagLabel(a.str(0, "id")); });
VRD_OP("assess.tagSuggestions", 2, 2, "(signal, { block, taught, sounds, words, older })",
       [](const Args& a) -> Json { return tagSuggestions(signalArg(a, 0), a.optObj(1, "context")); });
VRD_OP("assess.lessonSoundsFor", 2, 3, "(tracks, session_lesson, per_track_lessons = {})", [](const Args& a) -> Json {
  return lessonSoundsFor(a.arr(0, "tracks"), a.any(1, "session_lesson"), a.optObj(2, "per_track_lessons"));
});
// cohort and week are optional. When absent they are passed as null, so lessonWordsFor uses only
// the season lessons.
VRD_OP("assess.lessonWordsFor", 2, 4, "(tracks, { track: season lesson or null }, cohort = null, week = null)",
       [](const Args& a) -> Json {
         // A named null, so both branches of each conditional are const Json lvalues of one type.
         const Json none = nullptr;
         return lessonWordsFor(a.arr(0, "tracks"), a.optObj(1, "lessons"),
                               a.size() > 2 ? objOrNull(a, 2, "cohort") : none, a.size() > 3 ? a.any(3, "week") : none);
       });
VRD_OP("assess.summariseTags", 1, 1, "(tag_ids)",
       [](const Args& a) -> Json { return summariseTags(a.arr(0, "tag_ids")); });
VRD_OP("assess.makeClassNotes", 3, 3,
       "({ student_ids, signal, tags, note, trigger }, { cohort_id, session_id, week_number, lesson_ref, block, "
       "observer_teacher_id, observer_role, device_id, now }, ids)",
       [](const Args& a) -> Json {
         // makeClassNotes returns a Result, which is passed through api::unwrap before it goes
         // back as the op's value.
         return api::unwrap(makeClassNotes(a.obj(0, "draft"), a.obj(1, "context"), a.arr(2, "ids")));
       });
VRD_OP("assess.noteConfirmation", 2, 2, "(draft, names)",
       [](const Args& a) -> Json { return noteConfirmation(a.obj(0, "draft"), a.arr(1, "names")); });
// The offset argument is optional and is checked by offsetArg.
VRD_OP("assess.checksForSession", 2, 3, "(notes, session, offsetMinutes = 0)",
       [](const Args& a) -> Json { return checksForSession(a.arr(0, "notes"), a.obj(1, "session"), offsetArg(a, 2)); });
VRD_OP("assess.triggeredNotes", 2, 2, "(notes, session_id)",
       [](const Args& a) -> Json { return triggeredNotes(a.arr(0, "notes"), a.str(1, "session_id")); });
VRD_OP("assess.launchRouteFor", 2, 2, "(note, session_id)",
       [](const Args& a) -> Json { return launchRouteFor(a.obj(0, "note"), a.str(1, "session_id")); });
VRD_OP("assess.launchRunRoute", 2, 2, "(notes, session_id)",
       [](const Args& a) -> Json { return launchRunRoute(a.arr(0, "notes"), a.str(1, "session_id")); });
VRD_OP("assess.readLaunchRun", 1, 1, "(query)",
       [](const Args& a) -> Json { return readLaunchRun(a.optObj(0, "query")); });
VRD_OP("assess.nextInRun", 2, 2, "(query, notes)",
       [](const Args& a) -> Json { return nextInRun(a.optObj(0, "query"), a.arr(1, "notes")); });
VRD_OP("assess.leaveRun", 1, 1, "(query)", [](const Args& a) -> Json { return leaveRun(a.optObj(0, "query")); });
VRD_OP("assess.cancelTrigger", 2, 2, "(note, now)",
       [](const Args& a) -> Json { return cancelTrigger(a.obj(0, "note"), a.str(1, "now")); });
// All three lists must be arrays. The notes' triggers are settled against both assessments and
// skill checks.
VRD_OP("assess.settleTriggers", 3, 3, "(notes, assessments, skill_checks)", [](const Args& a) -> Json {
  return settleTriggers(a.arr(0, "notes"), a.arr(1, "assessments"), a.arr(2, "skill_checks"));
});
VRD_OP("assess.checkEntryTexts", 2, 2, "(entry, note)",
       [](const Args& a) -> Json { return checkEntryTexts(a.obj(0, "entry"), a.obj(1, "note")); });
VRD_OP("assess.blockListOf", 1, 1, "(timeline)",
       [](const Args& a) -> Json { return blockListOf(objOrNull(a, 0, "timeline")); });
VRD_OP("assess.seatFocus", 3, 3, "(entry, seat, staff_mode)", [](const Args& a) -> Json {
  // The seat defaults to empty and the staff mode to "3_ADULTS", the same setup the buddy-reading
  // halves assume.
  return seatFocus(objOrNull(a, 0, "entry"), a.str(1, "seat", ""), a.str(2, "staff_mode", "3_ADULTS"));
});
VRD_OP("assess.focusLabel", 1, 1, "(focus)", [](const Args& a) -> Json { return focusLabel(a.obj(0, "focus")); });
// halves may be omitted. It only matters for a CHECK_IN focus.
VRD_OP("assess.splitByFocus", 3, 3, "(children, focus, halves)", [](const Args& a) -> Json {
  return splitByFocus(a.arr(0, "children"), a.obj(1, "focus"), a.optObj(2, "halves"));
});

}  // namespace
}  // namespace vrd::assess
