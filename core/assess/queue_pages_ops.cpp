// The testing pages' operations in the core's table ("assess.<name>").
#include "api/registry.hpp"
#include "assess/queue_pages.hpp"

namespace vrd::assess {
namespace {
using api::Args;

// Returns a reference to a shared static empty array when argument i is absent, so nothing
// dangles, and otherwise returns the array that a.arr checks. Because of this, each of
// catchUpRemovals' three lists may be left out.
const Json& arrOrEmpty(const Args& a, size_t i, const char* name) {
  static const Json empty = Json::array();
  return a.missing(i) ? empty : a.arr(i, name);
}

VRD_OP("assess.toAssessView", 1, 1,
       "({ session, students, sessions, assessments, config, deviceLastForm, watchFirst, week, today })",
       [](const Args& a) -> Json { return toAssessView(a.obj(0, "input")); });
// This op requires all three arguments. Only the session goes through obj, while the data and
// config arguments go through optObj.
VRD_OP("assess.refillSession", 3, 3, "(session, { students, assessments, deviceLastForm, watchFirst }, config)",
       [](const Args& a) -> Json {
         return refillSession(a.obj(0, "session"), a.optObj(1, "data"), a.optObj(2, "config"));
       });
VRD_OP("assess.appendToQueue", 2, 2, "(session, student_id)",
       [](const Args& a) -> Json { return appendToQueue(a.obj(0, "session"), a.str(1, "student_id")); });
VRD_OP("assess.moveSessionHalf", 3, 3, "(session, student_id, half)", [](const Args& a) -> Json {
  // moveSessionHalf reads half as an integer, and api::unwrap turns the function's result into
  // this op's Json.
  return api::unwrap(moveSessionHalf(a.obj(0, "session"), a.str(1, "student_id"), a.integer(2, "half")));
});
VRD_OP("assess.catchUpRemovals", 3, 3, "(students, sessions, assessments)", [](const Args& a) -> Json {
  return catchUpRemovals(arrOrEmpty(a, 0, "students"), arrOrEmpty(a, 1, "sessions"), arrOrEmpty(a, 2, "assessments"));
});
VRD_OP("assess.bigTabView", 1, 1, "({ config, week, students, assessments })",
       [](const Args& a) -> Json { return bigTabView(a.obj(0, "input")); });

}  // namespace
}  // namespace vrd::assess
