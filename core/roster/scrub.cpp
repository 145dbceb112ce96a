// The child-deletion scrub of one class session, and its operation.
#include "roster/scrub.hpp"

#include "api/registry.hpp"

namespace vrd::roster {

using text::Json;

namespace {

// Only a string equal to id matches. A number or any other type never matches, so an id stored as
// a number is kept.
bool isChild(const Json& v, std::string_view id) { return v.is_string() && v.get_ref<const std::string&>() == id; }

// Drops the child's id from a list of ids; true when something was removed.
bool dropId(Json& list, std::string_view id) {
  // A value that is not an array is left as it is and counts as no change.
  if (!list.is_array()) return false;
  Json kept = Json::array();
  for (const auto& v : list)
    if (!isChild(v, id)) kept.push_back(v);
  // Equal sizes mean nothing was dropped. The list is only replaced when something was, so an
  // untouched list stays exactly as stored.
  if (kept.size() == list.size()) return false;
  list = std::move(kept);
  return true;
}

// Drops entries (structures) whose student_id is the child's.
bool dropEntries(Json& list, std::string_view id) {
  // The same rules as dropId, for objects: only an entry whose student_id is a string equal to id
  // is removed.
  if (!list.is_array()) return false;
  Json kept = Json::array();
  for (const auto& v : list)
    if (!(v.is_object() && v.contains("student_id") && isChild(v["student_id"], id))) kept.push_back(v);
  if (kept.size() == list.size()) return false;
  list = std::move(kept);
  return true;
}

// A group's people are flattened as buddy first, then readers. After the child is removed, the
// first one left becomes the buddy. For example, deleting the buddy X from buddy X with readers
// [Y, Z] leaves buddy Y with readers [Z].
bool scrubBuddyPlan(Json& plan, std::string_view id) {
  if (!plan.is_object()) return false;
  bool changed = false;
  if (plan.contains("with_a3")) changed |= dropId(plan["with_a3"], id);
  if (plan.contains("groups") && plan["groups"].is_array()) {
    Json groups = Json::array();
    bool touched = false;
    for (const auto& g : plan["groups"]) {
      // Groups that are not objects are kept as they are, since they name nobody that can be
      // matched.
      if (!g.is_object()) {
        groups.push_back(g);
        continue;
      }
      Json members = Json::array();
      // A null buddy is not added, so a group with no buddy is rebuilt from its readers alone.
      if (g.contains("buddy_id") && !g["buddy_id"].is_null()) members.push_back(g["buddy_id"]);
      if (g.contains("reader_ids") && g["reader_ids"].is_array())
        for (const auto& r : g["reader_ids"]) members.push_back(r);
      if (!dropId(members, id)) {
        groups.push_back(g);
        continue;
      }
      touched = true;
      if (members.empty()) continue;  // a group left with nobody is dropped
      Json ng = g;
      ng["buddy_id"] = members[0];
      ng["reader_ids"] = Json(members.begin() + 1, members.end());
      groups.push_back(std::move(ng));
    }
    // groups is only replaced when some group held the child, so a plan that does not name the
    // child is reported unchanged.
    if (touched) {
      plan["groups"] = std::move(groups);
      changed = true;
    }
  }
  return changed;
}

}  // namespace

// Works on a copy. It returns nothing both for a session that is not an object and when the child
// appears nowhere, so callers write only when a value comes back.
std::optional<Json> scrubStudentFromClassSession(const Json& session, std::string_view student_id) {
  if (!session.is_object()) return std::nullopt;
  Json s = session;
  bool changed = false;
  if (s.contains("attendance_records")) changed |= dropEntries(s["attendance_records"], student_id);
  if (s.contains("scheduled_assessment_queue")) changed |= dropId(s["scheduled_assessment_queue"], student_id);
  if (s.contains("huddle_summary") && s["huddle_summary"].is_object()) {
    Json& h = s["huddle_summary"];
    if (h.contains("promoted_student_ids")) changed |= dropId(h["promoted_student_ids"], student_id);
    if (h.contains("new_rote_memorizer_ids")) changed |= dropId(h["new_rote_memorizer_ids"], student_id);
    if (h.contains("promotion_decisions")) changed |= dropEntries(h["promotion_decisions"], student_id);
  }
  if (s.contains("buddy_plan")) changed |= scrubBuddyPlan(s["buddy_plan"], student_id);
  // The week-1 split names the child too; its lists stay even when they become empty.
  if (s.contains("baseline_waves") && s["baseline_waves"].is_array())
    for (auto& wave : s["baseline_waves"])
      if (wave.is_object() && wave.contains("student_ids")) changed |= dropId(wave["student_ids"], student_id);
  if (!changed) return std::nullopt;
  return s;
}

namespace {
// The session is taken through a.any because the function itself returns nothing for non-objects.
// Nothing is returned as Json().
VRD_OP("roster.scrubStudentFromClassSession", 2, 2, "(session, student_id)", [](const api::Args& a) -> Json {
  auto r = scrubStudentFromClassSession(a.any(0, "session"), a.str(1, "student_id"));
  return r ? *r : Json();
});
}  // namespace

}  // namespace vrd::roster
