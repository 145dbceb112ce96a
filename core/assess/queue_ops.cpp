// The testing queue's operations in the core's table ("assess.<name>").
#include "api/registry.hpp"
#include "assess/queue.hpp"

namespace vrd::assess {
namespace {
using api::Args;

// An omitted argument reads as one shared empty array, so each operation below treats a missing
// list like []; a present one is still read through a.arr under its argument name.
const Json& arrOrEmpty(const Args& a, size_t i, const char* name) {
  static const Json empty = Json::array();
  return a.missing(i) ? empty : a.arr(i, name);
}
// Reads a whole number and reports it as wrong unless lo <= v <= hi, naming the inclusive range in
// the message; with lo 0 and hi 1000000000 a capacity of 0 passes and 1000000001 is reported.
long long bounded(const Args& a, size_t i, const char* name, long long lo, long long hi) {
  long long v = a.integer(i, name);
  if (v < lo || v > hi) a.wrong(name, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return v;
}

// Each VRD_OP entry gives the operation name, its fewest and most arguments, a usage string and
// the handler; queueCapacity's outcome goes through api::unwrap, and optObj lets the config be
// absent.
VRD_OP("assess.queueCapacity", 1, 1, "(config)",
       [](const Args& a) -> Json { return api::unwrap(queueCapacity(a.optObj(0, "config"))); });
VRD_OP("assess.buildQueue", 1, 1,
       "({ presentStudents, assessments, week, sessionDate, config, chooseForm, deviceLastForm, watchFirst })",
       [](const Args& a) -> Json { return buildQueue(a.obj(0, "input")); });
VRD_OP("assess.snapshotQueue", 3, 3, "(session, { students, assessments, deviceLastForm, watchFirst }, config)",
       [](const Args& a) -> Json {
         return snapshotQueue(a.obj(0, "session"), a.optObj(1, "data"), a.optObj(2, "config"));
       });
VRD_OP("assess.queueRows", 3, 3, "(session, students, assessments)", [](const Args& a) -> Json {
  return queueRows(a.obj(0, "session"), arrOrEmpty(a, 1, "students"), arrOrEmpty(a, 2, "assessments"));
});
// The capacity bound matches the 1e9 ceiling that capacityOf applies on the pages, so both routes
// hand refillQueue numbers in the same range.
VRD_OP("assess.refillQueue", 4, 4, "(old, started, fresh, capacity)", [](const Args& a) -> Json {
  return refillQueue(arrOrEmpty(a, 0, "old"), arrOrEmpty(a, 1, "started"), arrOrEmpty(a, 2, "fresh"),
                     bounded(a, 3, "capacity", 0, 1000000000));
});
// Week and session id pass through a.at untouched, leaving queueStatus to decide what a non-number
// or null means.
VRD_OP("assess.queueStatus", 4, 4, "(student_id, week, class_session_id, assessments)", [](const Args& a) -> Json {
  return queueStatus(a.str(0, "student_id"), a.at(1), a.at(2), arrOrEmpty(a, 3, "assessments"));
});
VRD_OP("assess.splitByWeights", 2, 2, "(n, weights)", [](const Args& a) -> Json {
  return api::unwrap(splitByWeights(bounded(a, 0, "n", 0, 1000000), a.arr(1, "weights")));
});
VRD_OP("assess.defaultWeekOneSlots", 0, 0, "()", [](const Args&) -> Json { return defaultWeekOneSlots(); });
// Takes three or four arguments: an omitted fourth becomes null slots, and a present one is read
// as an array.
VRD_OP("assess.weekOneSplit", 3, 4, "(presentStudents, assessments, week, slots = null)", [](const Args& a) -> Json {
  return api::unwrap(weekOneSplit(arrOrEmpty(a, 0, "presentStudents"), arrOrEmpty(a, 1, "assessments"), a.at(2),
                                  a.missing(3) ? Json(nullptr) : a.arr(3, "slots")));
});
VRD_OP("assess.moveToHalf", 3, 3, "(lists, student_id, n)", [](const Args& a) -> Json {
  return api::unwrap(moveToHalf(a.arr(0, "lists"), a.str(1, "student_id"), a.integer(2, "n")));
});
VRD_OP("assess.weekOneMissing", 3, 3, "(students, sessions, assessments)", [](const Args& a) -> Json {
  return weekOneMissing(arrOrEmpty(a, 0, "students"), arrOrEmpty(a, 1, "sessions"), arrOrEmpty(a, 2, "assessments"));
});
VRD_OP("assess.catchUpFlagChanges", 3, 3, "(students, sessions, assessments)", [](const Args& a) -> Json {
  return catchUpFlagChanges(arrOrEmpty(a, 0, "students"), arrOrEmpty(a, 1, "sessions"),
                            arrOrEmpty(a, 2, "assessments"));
});
VRD_OP("assess.assessedRecently", 3, 3, "(students, assessments, week)", [](const Args& a) -> Json {
  return assessedRecently(arrOrEmpty(a, 0, "students"), arrOrEmpty(a, 1, "assessments"), a.at(2));
});
VRD_OP("assess.queueTierLabels", 0, 0, "()", [](const Args&) -> Json { return queueTierLabels(); });
VRD_OP("assess.queueReason", 1, 1, "(entry)", [](const Args& a) -> Json { return queueReason(a.obj(0, "entry")); });

}  // namespace
}  // namespace vrd::assess
