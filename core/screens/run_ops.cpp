// The run clock's operations in the core's table ("screens.<name>").
#include "api/registry.hpp"
#include "screens/run.hpp"

namespace vrd::screens {
namespace {
using api::Args;

Json seatArg(const Args& a, size_t i) {
  const Json& v = a.at(i);
  if (!v.is_null() && v != "T1" && v != "T2" && v != "T3") a.wrong("by_seat", "T1, T2, T3 or null");
  return v;
}
// Only the length is checked here: any string of at most 40 characters is passed on as an instant,
// so a text such as "yesterday" gets through, and runState reads such values tolerantly.
Json instantArg(const Args& a, size_t i, std::string_view name) {
  std::string s = a.str(i, name);
  if (s.size() > 40) a.wrong(name, "a timestamp");
  return s;
}

VRD_OP("screens.allTemplates", 0, 0, "()", [](const Args&) -> Json { return allTemplates(); });
VRD_OP("screens.defaultTemplate", 1, 1, "(session)", [](const Args& a) -> Json { return defaultTemplate(a.at(0)); });
VRD_OP("screens.screenRouteFor", 1, 1, "(template)",
       [](const Args& a) -> Json { return screenRouteFor(a.str(0, "template")); });
VRD_OP("screens.timelineOfRun", 2, 2, "(templates, run)",
       [](const Args& a) -> Json { return timelineOfRun(a.at(0), a.at(1)); });
VRD_OP("screens.startRun", 2, 4, "(template, started_at, pacing = null, { event_driven, by_seat })",
       [](const Args& a) -> Json {
         // by_seat arrives inside the options object rather than as its own argument, so it is
         // checked here with the same rule seatArg applies; pacing (argument 2) is passed on as
         // given, and may be null.
         Json opts = a.optObj(3, "options");
         if (opts.contains("by_seat") && !opts["by_seat"].is_null() && opts["by_seat"] != "T1" &&
             opts["by_seat"] != "T2" && opts["by_seat"] != "T3")
           a.wrong("by_seat", "T1, T2, T3 or null");
         return startRun(a.str(0, "template"), instantArg(a, 1, "started_at"), a.at(2), opts);
       });
VRD_OP("screens.startRunAt", 5, 6, "(template, started_at, pacing, instanceId, by_seat, { event_driven })",
       [](const Args& a) -> Json {
         return startRunAt(a.str(0, "template"), instantArg(a, 1, "started_at"), a.at(2), a.str(3, "instance id"),
                           seatArg(a, 4), a.optObj(5, "options"));
       });
// Only the run must be an object; the kind is not checked here, because runAction itself returns
// the run unchanged for an action it refuses.
VRD_OP("screens.runAction", 5, 6, "(timeline, run, kind, at, by_seat, argument = null)", [](const Args& a) -> Json {
  return runAction(a.at(0), a.obj(1, "run"), a.str(2, "kind"), instantArg(a, 3, "at"), seatArg(a, 4), a.at(5));
});
// The run is not required to be an object here, so runState is the place that deals with odd or
// partial runs.
VRD_OP("screens.runState", 3, 3, "(timeline, run, now)",
       [](const Args& a) -> Json { return runState(a.at(0), a.at(1), instantArg(a, 2, "now")); });
// items must be an array and total a number; each item's weight, min and max are read inside
// fitDurations.
VRD_OP("screens.fitDurations", 2, 2, "(items, total)",
       [](const Args& a) -> Json { return fitDurations(a.arr(0, "items"), a.num(1, "total")); });
VRD_OP("screens.formatClock", 1, 1, "(seconds)",
       [](const Args& a) -> Json { return formatClock(a.num(0, "seconds")); });

}  // namespace
}  // namespace vrd::screens
