// The big assessment run's operations in the core's table ("assess.<name>").
#include "api/registry.hpp"
#include "assess/wave_run.hpp"

namespace vrd::assess {
namespace {
using api::Args;

// Accepts only null or an object for argument i; any other type is reported through Args::wrong
// under the name "content", so every op below that takes content rejects arrays, strings and
// numbers before calling into the round logic.
const Json& contentArg(const Args& a, size_t i) {
  const Json& c = a.at(i);
  if (!c.is_null() && !c.is_object()) a.wrong("content", "null (the built-in set) or a content object");
  return c;
}
const Json& arrOrEmpty(const Args& a, size_t i, const char* name) {
  // The static empty array lets the function return a reference in both cases: an omitted argument
  // becomes [] rather than an error, while a present argument still goes through arr's type check.
  static const Json empty = Json::array();
  return a.missing(i) ? empty : a.arr(i, name);
}

VRD_OP("assess.gateContent", 0, 1, "(content = built-in)", [](const Args& a) -> Json { return gateContent(contentArg(a, 0)); });
VRD_OP("assess.newWaveMachineState", 3, 3, "(wave, form_id, at)", [](const Args& a) -> Json {
  return newWaveMachineState(a.str(0, "wave"), a.str(1, "form_id"), a.str(2, "at"));
});
// newWaveAssessment returns a Result, and api::unwrap turns it into the Json this op hands back.
VRD_OP("assess.newWaveAssessment", 2, 2,
       "(content, { assessment_id, cohort, student_id, device_id, teacher, wave, form_id, class_session_id, now, "
       "today, source, sheet_date })",
       [](const Args& a) -> Json { return api::unwrap(newWaveAssessment(contentArg(a, 0), a.obj(1, "opts"))); });
VRD_OP("assess.applyWaveEvent", 3, 3, "(content, state, event)", [](const Args& a) -> Json {
  return applyWaveEvent(contentArg(a, 0), a.obj(1, "state"), a.obj(2, "event"));
});
VRD_OP("assess.waveEventProblem", 3, 3, "(content, state, event)", [](const Args& a) -> Json {
  // State and event are passed raw through a.at rather than a.obj, so non-object values reach
  // waveEventProblem here, unlike applyWaveEvent above, which demands objects.
  auto p = waveEventProblem(contentArg(a, 0), a.at(1), a.at(2));
  // A found problem is returned as its JSON value; when there is none the op answers null.
  return p ? Json(*p) : Json(nullptr);
});
VRD_OP("assess.waveResult", 2, 3, "(content, state, config = {})", [](const Args& a) -> Json {
  return waveResult(contentArg(a, 0), a.obj(1, "state"), a.optObj(2, "config"));
});
// The fourth argument is optional and is named "context" in type errors, although the usage text
// shows it as an object holding student, previous and config.
VRD_OP("assess.finishWave", 5, 5, "(record, state, content, { student, previous, config }, now)",
       [](const Args& a) -> Json {
         return finishWave(a.obj(0, "record"), a.obj(1, "state"), contentArg(a, 2), a.optObj(3, "context"),
                           a.str(4, "now"));
       });
VRD_OP("assess.resumableWaveRun", 2, 2, "(assessments, student_id)", [](const Args& a) -> Json {
  // An omitted assessments list is searched as an empty array.
  return resumableWaveRun(arrOrEmpty(a, 0, "assessments"), a.str(1, "student_id"));
});
// timedText and questionsText receive the raw value with no type check at this layer.
VRD_OP("assess.timedText", 1, 1, "(timed)", [](const Args& a) -> Json { return timedText(a.at(0)); });
VRD_OP("assess.questionsText", 1, 1, "(comprehension)", [](const Args& a) -> Json { return questionsText(a.at(0)); });
VRD_OP("assess.rtiProfileLabel", 1, 1, "(profile)", [](const Args& a) -> Json { return rtiProfileLabel(a.str(0, "profile")); });
VRD_OP("assess.waveRunView", 2, 3, "(content, state, config = {})", [](const Args& a) -> Json {
  return waveRunView(contentArg(a, 0), a.obj(1, "state"), a.optObj(2, "config"));
});

}  // namespace
}  // namespace vrd::assess
