// The big assessment's round and form operations in the core's table ("assess.<name>").
#include "api/registry.hpp"
#include "assess/waves.hpp"

namespace vrd::assess {
namespace {
using api::Args;

// An absent argument is read as an empty list, while a present one goes through the named array
// check. The function-local static keeps the returned reference valid after the call.
const Json& arrOrEmpty(const Args& a, size_t i, const char* name) {
  static const Json empty = Json::array();
  return a.missing(i) ? empty : a.arr(i, name);
}
// Accepts only BASELINE, MIDLINE or ENDLINE; any other text is reported through `wrong` with those
// choices.
std::string waveArg(const Args& a, size_t i) {
  std::string w = a.str(i, "wave");
  if (waveRank(w) < 0) a.wrong("wave", "BASELINE, MIDLINE or ENDLINE");
  return w;
}
// Callers see "no round" as JSON null, not as an empty string.
Json orNull(const std::string& s) { return s.empty() ? Json(nullptr) : Json(s); }

VRD_OP("assess.wavesEnabled", 1, 1, "(config)", [](const Args& a) -> Json { return wavesEnabled(a.at(0)); });
VRD_OP("assess.defaultWaveWindows", 0, 0, "()", [](const Args&) -> Json { return defaultWaveWindows(); });
VRD_OP("assess.waveWindows", 1, 1, "(config)", [](const Args& a) -> Json { return waveWindows(a.at(0)); });
// An optional problem message becomes its text, or null when the windows keep the rules.
VRD_OP("assess.waveWindowsProblem", 1, 1, "(windows)", [](const Args& a) -> Json {
  auto p = waveWindowsProblem(a.at(0));
  return p ? Json(*p) : Json(nullptr);
});
VRD_OP("assess.currentWave", 2, 2, "(config, week)",
       [](const Args& a) -> Json { return orNull(currentWave(a.at(0), a.at(1))); });
VRD_OP("assess.waveSpan", 3, 3, "(config, wave, week)",
       [](const Args& a) -> Json { return waveSpan(a.at(0), waveArg(a, 1), a.at(2)); });
VRD_OP("assess.cycleSpan", 2, 2, "(config, week)", [](const Args& a) -> Json { return cycleSpan(a.at(0), a.at(1)); });
// The sixth argument is optional, and a missing config goes through `optObj`.
VRD_OP("assess.waveStatus", 5, 6, "(wave, span, child, assessments, sameCycle, config = {})",
       [](const Args& a) -> Json {
         return waveStatus(waveArg(a, 0), a.obj(1, "span"), a.obj(2, "child"), arrOrEmpty(a, 3, "assessments"),
                           a.obj(4, "sameCycle"), a.optObj(5, "config"));
       });
VRD_OP("assess.waveLists", 5, 5, "(config, wave, week, students, assessments)", [](const Args& a) -> Json {
  return waveLists(a.at(0), waveArg(a, 1), a.at(2), arrOrEmpty(a, 3, "students"), arrOrEmpty(a, 4, "assessments"));
});
VRD_OP("assess.lateBaselineDue", 4, 4, "(config, week, child, assessments)", [](const Args& a) -> Json {
  return lateBaselineDue(a.at(0), a.at(1), a.obj(2, "child"), arrOrEmpty(a, 3, "assessments"));
});
VRD_OP("assess.formSequences", 2, 2, "(students, assessments)", [](const Args& a) -> Json {
  return formSequences(arrOrEmpty(a, 0, "students"), arrOrEmpty(a, 1, "assessments"));
});
// Takes 3 to 5 arguments; config and week may be left out.
VRD_OP("assess.nextWaveForm", 3, 5, "(sequence, student_id, assessments, config = {}, week = null)",
       [](const Args& a) -> Json {
         return nextWaveForm(a.at(0), a.str(1, "student_id"), arrOrEmpty(a, 2, "assessments"), a.optObj(3, "config"),
                             a.at(4));
       });
// The launch Result goes through `api::unwrap`, not back as the value itself.
VRD_OP("assess.waveLaunch", 5, 5, "(config, week, child, students, assessments)", [](const Args& a) -> Json {
  return api::unwrap(
      waveLaunch(a.at(0), a.at(1), a.obj(2, "child"), arrOrEmpty(a, 3, "students"), arrOrEmpty(a, 4, "assessments")));
});
VRD_OP("assess.replacedWaves", 1, 2, "(assessments, config = {})",
       [](const Args& a) -> Json { return replacedWaves(arrOrEmpty(a, 0, "assessments"), a.optObj(1, "config")); });
// The correct count must lie within ±1e9; the seconds are passed on as given.
VRD_OP("assess.timedRate", 2, 2, "(correct, s)", [](const Args& a) -> Json {
  double c = a.num(0, "correct"), s = a.num(1, "s");
  if (c > 1e9 || c < -1e9) a.wrong("correct", "a number of items");
  return timedRate(c, s);
});
VRD_OP("assess.timedResult", 1, 1, "(timed)",
       [](const Args& a) -> Json { return api::unwrap(timedResult(a.obj(0, "timed"))); });
// The word total is limited to whole numbers 0–100000 before the profile is worked out.
VRD_OP("assess.rtiProfile", 4, 4, "(orf, comprehension, total_words, cutoffs)", [](const Args& a) -> Json {
  long long n = a.integer(2, "total_words");
  if (n < 0 || n > 100000) a.wrong("total_words", "a whole number from 0 to 100000");
  return api::unwrap(rtiProfile(a.obj(0, "orf"), a.at(1), n, a.at(3)));
});

VRD_OP("assess.l1FlagTable", 0, 0, "()", [](const Args&) -> Json { return l1FlagTable(); });
// When the second argument is absent, the reminder counts as not used.
VRD_OP("assess.suggestedL1Flags", 1, 2, "(tag_counts, letter_name_reminder_used = false)", [](const Args& a) -> Json {
  return suggestedL1Flags(a.optObj(0, "tag_counts"), a.missing(1) ? false : a.boolean(1, "letter_name_reminder_used"));
});

}  // namespace
}  // namespace vrd::assess
