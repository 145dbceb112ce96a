// The class rules in the core's table ("classes.<name>"): classes, level groups and seat layouts.
#include "api/registry.hpp"
#include "classes/teams.hpp"

namespace vrd::classes {
namespace {
using api::Args;

// Gives a JSON string for a present value and JSON null for an empty one, so levelOf and
// coreGroupFor answer with one of those two shapes.
Json opt(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }
// A record argument that may be null (a child without a class, a session not stored).
const Json& record(const Args& a, size_t i, std::string_view name) {
  // Reads the argument by position without a type check, then accepts only an object or null;
  // anything else goes to a.wrong with the expected shape.
  const Json& v = a.any(i, name);
  if (!v.is_object() && !v.is_null()) a.wrong(name, "an object or null");
  return v;
}

// Each entry names an operation and gives the fewest and most arguments its signature string
// allows; one default argument makes the two differ. Arguments are read by position under the
// names shown in the signature.
VRD_OP("classes.liveTeams", 1, 1, "(teams)", [](const Args& a) -> Json { return liveTeams(a.arr(0, "teams")); });
VRD_OP("classes.teamsByLevel", 1, 1, "(teams)", [](const Args& a) -> Json { return teamsByLevel(a.arr(0, "teams")); });
VRD_OP("classes.teamOf", 2, 2, "(student, teams)",
       [](const Args& a) -> Json { return teamOf(a.obj(0, "student"), a.arr(1, "teams")); });
VRD_OP("classes.levelOf", 2, 2, "(student, teams)",
       [](const Args& a) -> Json { return opt(levelOf(a.obj(0, "student"), a.arr(1, "teams"))); });
// activeOnly is optional; when the third argument is left out, membersOf gets false.
VRD_OP("classes.membersOf", 2, 3, "(team, students, activeOnly = false)", [](const Args& a) -> Json {
  return membersOf(a.obj(0, "team"), a.arr(1, "students"), a.boolean(2, "activeOnly", false));
});
VRD_OP("classes.waitingChildren", 2, 2, "(students, teams)",
       [](const Args& a) -> Json { return waitingChildren(a.arr(0, "students"), a.arr(1, "teams")); });
VRD_OP("classes.isEmptyTeam", 2, 2, "(team, students)",
       [](const Args& a) -> Json { return isEmptyTeam(a.obj(0, "team"), a.arr(1, "students")); });
VRD_OP("classes.movesLevel", 3, 3, "(student, team, teams)",
       [](const Args& a) -> Json { return movesLevel(a.obj(0, "student"), a.obj(1, "team"), a.arr(2, "teams")); });
// own_id may be left out, and then reaches validateTeam as an empty string.
VRD_OP("classes.validateTeam", 2, 3, "(values, teams, own_id = \"\")", [](const Args& a) -> Json {
  return validateTeam(a.obj(0, "values"), a.arr(1, "teams"), a.str(2, "own_id", ""));
});
// The third argument is one context object read under the name ctx. Its result goes through
// api::unwrap before it is returned, as do those of updateTeam, deleteTeam, overrideForMove,
// defaultTeam and applyLayout.
VRD_OP("classes.createTeam", 3, 3, "(values, teams, { team_id, cohort_id, now, device_id })",
       [](const Args& a) -> Json {
         return api::unwrap(createTeam(a.obj(0, "values"), a.arr(1, "teams"), a.obj(2, "ctx")));
       });
VRD_OP("classes.updateTeam", 5, 5, "(team, values, teams, students, { now, device_id })", [](const Args& a) -> Json {
  return api::unwrap(
      updateTeam(a.obj(0, "team"), a.obj(1, "values"), a.arr(2, "teams"), a.arr(3, "students"), a.obj(4, "ctx")));
});
VRD_OP("classes.deleteTeam", 3, 3, "(team, students, { now, device_id })", [](const Args& a) -> Json {
  return api::unwrap(deleteTeam(a.obj(0, "team"), a.arr(1, "students"), a.obj(2, "ctx")));
});
// setLevelGroup, joinTeam and setMembers take the time as a plain string argument instead of a
// context object.
VRD_OP("classes.setLevelGroup", 3, 3, "(student, band, now)",
       [](const Args& a) -> Json { return setLevelGroup(a.obj(0, "student"), a.str(1, "band"), a.str(2, "now")); });
VRD_OP("classes.joinTeam", 3, 3, "(student, team, now)",
       [](const Args& a) -> Json { return joinTeam(a.obj(0, "student"), a.obj(1, "team"), a.str(2, "now")); });
VRD_OP("classes.leaveTeam", 1, 1, "(student)", [](const Args& a) -> Json { return leaveTeam(a.obj(0, "student")); });
VRD_OP("classes.setMembers", 5, 5, "(team, member_ids, students, teams, now)", [](const Args& a) -> Json {
  return setMembers(a.obj(0, "team"), a.arr(1, "member_ids"), a.arr(2, "students"), a.arr(3, "teams"), a.str(4, "now"));
});
VRD_OP("classes.overrideForMove", 3, 3, "(assessment, group, reason)", [](const Args& a) -> Json {
  return api::unwrap(overrideForMove(a.obj(0, "assessment"), a.str(1, "group"), a.str(2, "reason")));
});
// The student is given by id as a string here, while teamOf and levelOf take the whole student
// object.
VRD_OP("classes.latestPlacement", 2, 2, "(student_id, assessments)",
       [](const Args& a) -> Json { return latestPlacement(a.str(0, "student_id"), a.arr(1, "assessments")); });
VRD_OP("classes.placementOptions", 3, 3, "(students, teams, assessments)", [](const Args& a) -> Json {
  return placementOptions(a.arr(0, "students"), a.arr(1, "teams"), a.arr(2, "assessments"));
});
// team_id is optional and defaults to an empty string; the first three arguments are required.
VRD_OP("classes.defaultTeam", 3, 4, "(cohort_id, band, teams, team_id = \"\")", [](const Args& a) -> Json {
  return api::unwrap(defaultTeam(a.str(0, "cohort_id"), a.str(1, "band"), a.arr(2, "teams"), a.str(3, "team_id", "")));
});
VRD_OP("classes.ensureTeams", 3, 3, "(cohort_id, teams, students)", [](const Args& a) -> Json {
  return ensureTeams(a.str(0, "cohort_id"), a.arr(1, "teams"), a.arr(2, "students"));
});
VRD_OP("classes.teamLabel", 1, 1, "(team)", [](const Args& a) -> Json { return teamLabel(a.obj(0, "team")); });
VRD_OP("classes.teamFilterOptions", 2, 2, "(students, teams)",
       [](const Args& a) -> Json { return teamFilterOptions(a.arr(0, "students"), a.arr(1, "teams")); });
VRD_OP("classes.filterByTeam", 3, 3, "(students, teams, value)",
       [](const Args& a) -> Json { return filterByTeam(a.arr(0, "students"), a.arr(1, "teams"), a.str(2, "value")); });
// withMentors defaults to false when only the teams array is given.
VRD_OP("classes.classKeys", 1, 2, "(teams, withMentors = false)",
       [](const Args& a) -> Json { return classKeys(a.arr(0, "teams"), a.boolean(1, "withMentors", false)); });
// The session goes through record rather than a.obj, so null is accepted as well as an object.
VRD_OP("classes.applyLayout", 2, 2, "(session, layout)",
       [](const Args& a) -> Json { return api::unwrap(applyLayout(record(a, 0, "session"), a.str(1, "layout"))); });
// The optional seat group from coreGroupFor becomes a string or JSON null through opt.
VRD_OP("classes.coreGroupFor", 2, 2, "(layout, seat)",
       [](const Args& a) -> Json { return opt(coreGroupFor(a.str(0, "layout"), a.str(1, "seat"))); });

}  // namespace
}  // namespace vrd::classes
