// The plan operations of the operation table: building, edits, class parts, lessons, timing, the reader,
// plan files and templates.
#include "api/registry.hpp"
#include "programme/blocks.hpp"
#include "programme/course.hpp"
#include "programme/plans.hpp"

namespace vrd::programme::plans {
namespace {
using api::Args;

// Answers the argument at index i when it is a JSON string and an empty string for any other
// value, so a wrong type reaches the plan function as an unknown code rather than being reported
// here.
std::string code(const Args& a, size_t i) {
  const Json& v = a.at(i);
  return v.is_string() ? v.get<std::string>() : std::string();
}
// The plan is the first argument in almost every operation, so the index defaults to 0; the label
// "plan" names it in argument messages.
const Json& plan(const Args& a, size_t i = 0) { return a.obj(i, "plan"); }
long long index(const Args& a, size_t i) { return a.integer(i, "index"); }
// Accepts only null or a string that isLessonCode approves; anything else is reported through
// wrong with the allowed range, and the value is otherwise passed on unchanged.
Json lessonArg(const Args& a, size_t i) {
  const Json& v = a.at(i);
  if (!v.is_null() && !(v.is_string() && isLessonCode(v.get<std::string>()))) a.wrong("lesson", "L01 to L12 or null");
  return v;
}
// An omitted start clock becomes "10:00", matching the default written in the newPlan signatures;
// a given one must be a string.
std::string clockArg(const Args& a, size_t i) { return a.missing(i) ? "10:00" : a.str(i, "start clock"); }

// parseClock answers an optional minute count, so text it cannot read comes back as JSON null
// rather than as an argument error.
VRD_OP("programme.parseClock", 1, 1, "(text)", [](const Args& a) -> Json {
  auto m = parseClock(a.str(0, "text"));
  return m ? Json(*m) : Json();
});
VRD_OP("programme.formatPlanClock", 1, 1, "(minutes)",
       [](const Args& a) -> Json { return formatClock(a.num(0, "minutes")); });
// newPlan answers null when the preset code is not a preset, which is reported as a wrong preset
// id; a non-string preset id arrives here as an empty code through code().
VRD_OP("programme.newPlan", 2, 3, "(presetId, lesson, startClock = \"10:00\")", [](const Args& a) -> Json {
  Json p = newPlan(code(a, 0), lessonArg(a, 1), clockArg(a, 2));
  if (p.is_null()) a.wrong("preset id", "a preset");
  return p;
});
// Same preset check as newPlan; the staff mode goes through code(), so a non-string mode is handed
// on as an empty string for newPlanWithStaff to judge.
VRD_OP("programme.newPlanWithStaff", 4, 4, "(presetId, lesson, startClock, staffMode)", [](const Args& a) -> Json {
  Json p = newPlanWithStaff(code(a, 0), lessonArg(a, 1), clockArg(a, 2), code(a, 3));
  if (p.is_null()) a.wrong("preset id", "a preset");
  return p;
});
VRD_OP("programme.applyPreset", 2, 2, "(plan, presetId)",
       [](const Args& a) -> Json { return applyPreset(plan(a), code(a, 1)); });
VRD_OP("programme.applyTemplate", 2, 2, "(plan, template)",
       [](const Args& a) -> Json { return applyTemplate(plan(a), a.at(1)); });
// Position, only and minutes are handed over as raw JSON values, so addBlock itself decides how an
// end position, a null class or a default duration is read.
VRD_OP("programme.addBlock", 2, 5, "(plan, type, position = end, only = null, minutes = default)",
       [](const Args& a) -> Json { return addBlock(plan(a), code(a, 1), a.at(2), a.at(3), a.at(4)); });
// Unlike addBlock, the block type here is a whole type record and must be an object, not a type
// code.
VRD_OP("programme.addTypedBlock", 2, 4, "(plan, type, position = end, only = null)",
       [](const Args& a) -> Json { return addTypedBlock(plan(a), a.obj(1, "type"), a.at(2), a.at(3)); });
VRD_OP("programme.duplicateBlock", 2, 2, "(plan, index)",
       [](const Args& a) -> Json { return duplicateBlock(plan(a), index(a, 1)); });
VRD_OP("programme.removeBlock", 2, 2, "(plan, index)",
       [](const Args& a) -> Json { return removeBlock(plan(a), index(a, 1)); });
VRD_OP("programme.setEnabled", 3, 3, "(plan, index, enabled)",
       [](const Args& a) -> Json { return setEnabled(plan(a), index(a, 1), a.boolean(2, "enabled")); });
VRD_OP("programme.moveBlock", 3, 3, "(plan, from, to)",
       [](const Args& a) -> Json { return moveBlock(plan(a), a.integer(1, "from"), a.integer(2, "to")); });
VRD_OP("programme.setDuration", 3, 4, "(plan, index, minutes, limits = null)",
       [](const Args& a) -> Json { return setDuration(plan(a), index(a, 1), a.num(2, "minutes"), a.at(3)); });
VRD_OP("programme.setContent", 3, 3, "(plan, index, changes)",
       [](const Args& a) -> Json { return setContent(plan(a), index(a, 1), a.obj(2, "changes")); });
VRD_OP("programme.setValue", 4, 5, "(plan, index, settingId, value, configuration = null)",
       [](const Args& a) -> Json { return setValue(plan(a), index(a, 1), a.str(2, "setting id"), a.at(3), a.at(4)); });
VRD_OP("programme.setBook", 3, 3, "(plan, index, book)",
       [](const Args& a) -> Json { return setBook(plan(a), index(a, 1), a.at(2)); });
VRD_OP("programme.resetLeftGroup", 2, 2, "(plan, index)",
       [](const Args& a) -> Json { return resetLeftGroup(plan(a), index(a, 1)); });
VRD_OP("programme.setComment", 3, 3, "(plan, index, text)",
       [](const Args& a) -> Json { return setComment(plan(a), index(a, 1), a.at(2)); });
VRD_OP("programme.setChime", 3, 3, "(plan, index, changes)",
       [](const Args& a) -> Json { return setChime(plan(a), index(a, 1), a.obj(2, "changes")); });
VRD_OP("programme.setStaffNotes", 4, 4, "(plan, index, seat, text)",
       [](const Args& a) -> Json { return setStaffNotes(plan(a), index(a, 1), a.str(2, "seat"), a.at(3)); });
VRD_OP("programme.setStartClock", 2, 2, "(plan, text)",
       [](const Args& a) -> Json { return setStartClock(plan(a), a.str(1, "text")); });
VRD_OP("programme.switchStaffMode", 2, 2, "(plan, mode)",
       [](const Args& a) -> Json { return switchStaffMode(plan(a), code(a, 1)); });
VRD_OP("programme.setAdults", 3, 3, "(plan, seats, teachers)",
       [](const Args& a) -> Json { return setAdults(plan(a), a.obj(1, "seats"), a.at(2)); });
VRD_OP("programme.setWho", 4, 5, "(plan, class, partKey, seat, level = null)", [](const Args& a) -> Json {
  return setWho(plan(a), a.str(1, "class"), a.str(2, "part key"), a.at(3), a.at(4));
});
VRD_OP("programme.addClassPart", 4, 5, "(plan, track, after, kind, level = null)", [](const Args& a) -> Json {
  // after and level use the three-argument str form with an empty string as its last argument, so
  // an omitted insertion point or level reaches addClassPart as empty text.
  return addClassPart(plan(a), a.str(1, "track"), a.str(2, "after", ""), a.str(3, "kind"), a.str(4, "level", ""));
});
VRD_OP("programme.removeClassPart", 2, 2, "(plan, id)",
       [](const Args& a) -> Json { return removeClassPart(plan(a), a.str(1, "id")); });
VRD_OP("programme.moveClassPart", 3, 3, "(plan, id, step)",
       [](const Args& a) -> Json { return moveClassPart(plan(a), a.str(1, "id"), a.integer(2, "step")); });
VRD_OP("programme.editClassPart", 3, 3, "(plan, id, changes)",
       [](const Args& a) -> Json { return editClassPart(plan(a), a.str(1, "id"), a.obj(2, "changes")); });
// Works on a bare blocks array and the class parts value, not on a whole plan, so plan() is not
// used; the level goes through code() and may be a non-string.
VRD_OP("programme.classParts", 4, 4, "(blocks, classParts, classKey, level)", [](const Args& a) -> Json {
  return classParts(a.arr(0, "blocks"), a.at(1), a.str(2, "class key"), code(a, 3));
});
// Three arguments set the key (null included); two clear it.
VRD_OP("programme.setLesson", 2, 3, "(plan, key, lesson or null or nothing)",
       [](const Args& a) -> Json { return setLesson(plan(a), a.str(1, "key"), a.at(2), a.size() < 3); });
VRD_OP("programme.setStoryLesson", 3, 3, "(plan, instanceId, lesson)",
       [](const Args& a) -> Json { return setStoryLesson(plan(a), a.str(1, "instance id"), a.at(2)); });
VRD_OP("programme.fillDefaultLessons", 3, 3, "(plan, classes, pick)",
       [](const Args& a) -> Json { return fillDefaultLessons(plan(a), a.at(1), a.at(2)); });
VRD_OP("programme.lessonKeysOf", 2, 2, "(block, classes)",
       [](const Args& a) -> Json { return lessonKeysOf(a.obj(0, "block"), a.at(1)); });
// The level goes through code(), so a non-string level becomes an empty string instead of being
// reported.
VRD_OP("programme.lessonsOfPlan", 3, 3, "(plan, class, level)",
       [](const Args& a) -> Json { return lessonsOfPlan(plan(a), a.str(1, "class"), code(a, 2)); });
VRD_OP("programme.planLessonFor", 4, 4, "(session, class, level, fallback)",
       [](const Args& a) -> Json { return planLessonFor(a.at(0), a.str(1, "class"), code(a, 2), a.at(3)); });
// Sessions and the fallback are passed as raw JSON; only the class and the date must be strings.
VRD_OP("programme.nextLessonAfter", 5, 5, "(sessions, class, level, date, fallback)", [](const Args& a) -> Json {
  return nextLessonAfter(a.at(0), a.str(1, "class"), code(a, 2), a.str(3, "date"), a.at(4));
});
VRD_OP("programme.foldBuddyIntoStory", 1, 2, "(plan, configuration = null)",
       [](const Args& a) -> Json { return foldBuddyIntoStory(plan(a), a.at(1)); });
VRD_OP("programme.planTiming", 1, 2, "(plan, configuration = null)",
       [](const Args& a) -> Json { return planTiming(plan(a), a.at(1)); });
VRD_OP("programme.applyRemovedTypes", 2, 2, "(plan, configuration)",
       [](const Args& a) -> Json { return applyRemovedTypes(plan(a), a.at(1)); });
// The value is not required to be an object here, because readPlan itself refuses a non-object
// with a problem list.
VRD_OP("programme.readPlan", 1, 2, "(value, configuration = null)",
       [](const Args& a) -> Json { return readPlan(a.at(0), a.at(1)); });
// The text is parsed within readPlanFile's own size and depth limits before it is read as a plan.
VRD_OP("programme.readPlanFile", 1, 2, "(text, configuration = null)",
       [](const Args& a) -> Json { return readPlanFile(a.str(0, "text"), a.at(1)); });
VRD_OP("programme.writePlanFile", 1, 2, "(plan, configuration = null)",
       [](const Args& a) -> Json { return writePlanFile(plan(a), a.at(1)); });
VRD_OP("programme.planFileName", 1, 1, "(plan)", [](const Args& a) -> Json { return planFileName(plan(a)); });
// Takes the plan as a raw value instead of through plan(), so a non-object gets readPlan's problem
// list rather than an argument error.
VRD_OP("programme.planCardProblems", 1, 1, "(plan)", [](const Args& a) -> Json { return planCardProblems(a.at(0)); });
// Entries that fail readPlan or lack a template id are dropped rather than reported.
VRD_OP("programme.readTemplates", 1, 1, "(list)", [](const Args& a) -> Json { return readTemplates(a.at(0)); });
// The list, the plan and the name pass unchecked because saveTemplate answers its own NO_NAME,
// INVALID and FULL reasons; only the new id must be a string.
VRD_OP("programme.saveTemplate", 5, 5, "(list, plan, name, newId, configuration)",
       [](const Args& a) -> Json { return saveTemplate(a.at(0), a.at(1), a.at(2), a.str(3, "new id"), a.at(4)); });
// A list that is not an array yields an empty list.
VRD_OP("programme.deleteTemplate", 2, 2, "(list, id)",
       [](const Args& a) -> Json { return deleteTemplate(a.at(0), a.str(1, "id")); });
VRD_OP("programme.templateOfPlan", 1, 1, "(plan)", [](const Args& a) -> Json { return templateOfPlan(plan(a)); });
// Sessions pass as raw JSON, so whatever they hold is judged by defaultStartClock itself.
VRD_OP("programme.defaultStartClock", 1, 1, "(sessions)",
       [](const Args& a) -> Json { return defaultStartClock(a.at(0)); });
// Blocks pass as raw JSON; only the instance id must be a string.
VRD_OP("programme.blockOrdinal", 2, 2, "(blocks, instanceId)",
       [](const Args& a) -> Json { return blockOrdinal(a.at(0), a.str(1, "instance id")); });

}  // namespace
}  // namespace vrd::programme::plans
