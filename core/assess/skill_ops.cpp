// The skill check's operations in the core's table ("assess.<name>"): parts, forms, the run,
// scoring, finishing, the profile, bank checks, plans and their decisions.
#include "api/registry.hpp"
#include "assess/skill_check.hpp"
#include "assess/skill_plan.hpp"

namespace vrd::assess {
namespace {
using api::Args;

// Reads the track argument and reports it as wrong unless isTrack accepts it; the message names
// B1, B2, INT and ADV as the choices.
std::string trackArg(const Args& a, size_t i) {
  std::string t = a.str(i, "track");
  if (!isTrack(t)) a.wrong("track", "B1, B2, INT or ADV");
  return t;
}
// The three purposes are matched exactly and case-sensitively, so a value such as "on_demand" is
// reported as wrong.
std::string purposeArg(const Args& a, size_t i) {
  std::string p = a.str(i, "purpose");
  if (p != "ON_DEMAND" && p != "MOVE_UP_CHECK" && p != "TRIGGERED")
    a.wrong("purpose", "ON_DEMAND, MOVE_UP_CHECK or TRIGGERED");
  return p;
}
// Accepts only a value found by linear search in skillParts(); anything else is reported as wrong.
std::string partArg(const Args& a, size_t i) {
  std::string p = a.str(i, "part");
  const auto& parts = skillParts();
  if (std::find(parts.begin(), parts.end(), p) == parts.end()) a.wrong("part", "a subtest id, 4A or 4B");
  return p;
}
// A bank argument: null for the built-in one, else an object with its forms.
const Json& bankArg(const Args& a, size_t i) {
  const Json& b = a.any(i, "bank");
  // Strings, numbers and arrays are reported as wrong, while null and objects are returned by
  // reference to the argument itself.
  if (!b.is_null() && !b.is_object()) a.wrong("bank", "null or a bank object");
  return b;
}

// Each VRD_OP entry registers one operation under its "assess." name, with a lowest and highest
// argument count and a signature text; the lambda receives the arguments and returns Json.
VRD_OP("assess.checkTrackOf", 1, 1, "(student)",
       [](const Args& a) -> Json { return checkTrackOf(a.obj(0, "student")); });
VRD_OP("assess.allowedParts", 2, 2, "(track, purpose)",
       [](const Args& a) -> Json { return allowedParts(trackArg(a, 0), purposeArg(a, 1)); });
// The third argument is optional: when it is missing, null is passed so plannedParts sees no
// request; when present, it must be an array.
VRD_OP("assess.plannedParts", 2, 3, "(track, purpose, requested = null)", [](const Args& a) -> Json {
  return plannedParts(trackArg(a, 0), purposeArg(a, 1), a.missing(2) ? Json(nullptr) : a.arr(2, "requested"));
});
VRD_OP("assess.chooseCheckForm", 2, 2, "(checks, { student_id, device_id, today })",
       [](const Args& a) -> Json { return chooseCheckForm(a.arr(0, "checks"), a.obj(1, "opts")); });
VRD_OP("assess.newSkillCheck", 1, 1,
       "({ id, cohort_id, student_id, session_id, week_number, assessed_on, assessor_teacher_id, device_id, form_id, "
       "purpose, trigger_observation_id, track, requested, now })",
       [](const Args& a) -> Json { return api::unwrap(newSkillCheck(a.obj(0, "opts"))); });
// Takes no arguments and returns the built-in bank, the same one a null bank argument stands for
// elsewhere.
VRD_OP("assess.skillBank", 0, 0, "()", [](const Args&) -> Json { return builtinBank(); });
VRD_OP("assess.partItems", 3, 3, "(bank, record, part)", [](const Args& a) -> Json {
  const Json& record = a.obj(1, "record");
  std::string part = partArg(a, 2);
  // form_id is used only when present and a string; otherwise the empty string is looked up as the
  // form id.
  auto it = record.find("form_id");
  const Json* form = skillFormOf(bankArg(a, 0), it != record.end() && it->is_string() ? it->get<std::string>() : "");
  // An unmatched form fails with REFUSED here, so partItems is only ever called with a real form.
  if (!form) api::fail("REFUSED", "Unknown form.");
  return partItems(*form, record, part);
});
VRD_OP("assess.applyCheckEvent", 3, 3, "(bank, record, event)", [](const Args& a) -> Json {
  return api::unwrap(applyCheckEvent(bankArg(a, 0), a.obj(1, "record"), a.obj(2, "event")));
});
VRD_OP("assess.scorePart", 3, 3, "(part, purpose, input)",
       [](const Args& a) -> Json { return scorePart(partArg(a, 0), purposeArg(a, 1), a.obj(2, "input")); });
// When the third argument is missing, the empty string is passed as the time.
VRD_OP("assess.partState", 2, 3, "(record, part, at = null)",
       [](const Args& a) -> Json { return partState(a.obj(0, "record"), partArg(a, 1), a.str(2, "at", "")); });
// All five arguments are required; the third must be an object, read through optObj.
VRD_OP("assess.finishCheck", 5, 5, "(bank, record, { student }, now, device_id)", [](const Args& a) -> Json {
  return api::unwrap(
      finishCheck(bankArg(a, 0), a.obj(1, "record"), a.optObj(2, "context"), a.str(3, "now"), a.str(4, "device_id")));
});
VRD_OP("assess.stopCheck", 3, 3, "(record, now, device_id)", [](const Args& a) -> Json {
  return api::unwrap(stopCheck(a.obj(0, "record"), a.str(1, "now"), a.str(2, "device_id")));
});
VRD_OP("assess.weakestSubtest", 1, 1, "(subtests)",
       [](const Args& a) -> Json { return weakestSubtest(a.obj(0, "subtests")); });
VRD_OP("assess.memorisationAlert", 3, 3, "(purpose, subtests, { student })", [](const Args& a) -> Json {
  return memorisationAlert(purposeArg(a, 0), a.obj(1, "subtests"), a.optObj(2, "context"));
});
VRD_OP("assess.weaknessProfile", 2, 2, "(form, record)",
       [](const Args& a) -> Json { return weaknessProfile(a.obj(0, "form"), a.obj(1, "record")); });
VRD_OP("assess.checkBankProblems", 1, 1, "(form)",
       [](const Args& a) -> Json { return checkBankProblems(a.any(0, "form")); });
VRD_OP("assess.nextStepPlan", 2, 2, "(record, { track, first_name, id, now, device_id })",
       [](const Args& a) -> Json { return api::unwrap(nextStepPlan(a.obj(0, "record"), a.obj(1, "options"))); });
VRD_OP("assess.supersedePlans", 2, 2, "(plans, plan)",
       [](const Args& a) -> Json { return supersedePlans(a.arr(0, "plans"), a.obj(1, "plan")); });
VRD_OP("assess.approvePlan", 3, 3, "(plan, by, at)", [](const Args& a) -> Json {
  return api::unwrap(approvePlan(a.obj(0, "plan"), a.str(1, "by"), a.str(2, "at")));
});
VRD_OP("assess.overridePlan", 5, 5,
       "(plan, note, by, at, { classroom_next_step, tier_suggestion, home_pack, first_name })",
       [](const Args& a) -> Json {
         // The note is taken as any Json value, so a non-string note still reaches overridePlan,
         // which then refuses it.
         return api::unwrap(
             overridePlan(a.obj(0, "plan"), a.any(1, "note"), a.str(2, "by"), a.str(3, "at"), a.optObj(4, "changes")));
       });
VRD_OP("assess.skillCheckLine", 2, 2, "(checks, student_id)",
       [](const Args& a) -> Json { return skillCheckLine(a.arr(0, "checks"), a.str(1, "student_id")); });
VRD_OP("assess.homePacks", 0, 0, "()", [](const Args&) -> Json { return homePacks(); });
VRD_OP("assess.parentTip", 2, 2, "(id, first_name)", [](const Args& a) -> Json {
  long long id = a.integer(0, "id");
  // id must be a whole number from 0 to 63 inclusive, so 64 or -1 is reported as wrong; a missing
  // first name is passed as empty, which parentTip replaces with a generic phrase.
  if (id < 0 || id > 63) a.wrong("id", "a tip number");
  return parentTip(id, a.str(1, "first_name", ""));
});

}  // namespace
}  // namespace vrd::assess
