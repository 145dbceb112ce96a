// Lesson plans: presets and templates, block and class-part edits, who leads, lessons per class, timing,
// the plan reader (stored plans, templates and plan files are all outside input) and the plan file writer.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "text/json.hpp"

namespace vrd::programme::plans {

using Json = text::Json;

// ---- clocks
std::optional<long long> parseClock(std::string_view text);  // minutes of the day
std::string formatClock(double minutes);

// ---- building
std::string schemaVersion(const Json& plan);
Json orderedPlan(const Json& plan);  // field order of the file, version recomputed
Json newPlan(std::string_view presetId, const Json& lesson, std::string_view startClock);
Json newPlanWithStaff(std::string_view presetId, const Json& lesson, std::string_view startClock,
                      std::string_view mode);
Json applyPreset(const Json& plan, std::string_view presetId);
Json applyTemplate(const Json& plan, const Json& tpl);

// ---- block edits (an index outside the list changes nothing)
Json addBlock(const Json& plan, std::string_view type, const Json& position, const Json& only, const Json& minutes);
Json addTypedBlock(const Json& plan, const Json& type, const Json& position, const Json& only);
Json duplicateBlock(const Json& plan, long long index);
Json removeBlock(const Json& plan, long long index);
Json setEnabled(const Json& plan, long long index, bool on);
Json moveBlock(const Json& plan, long long from, long long to);
Json setDuration(const Json& plan, long long index, double minutes, const Json& limits);
Json setContent(const Json& plan, long long index, const Json& changes);
Json setValue(const Json& plan, long long index, std::string_view settingId, const Json& value,
              const Json& configuration);
Json setBook(const Json& plan, long long index, const Json& book);
Json resetLeftGroup(const Json& plan, long long index);
Json setComment(const Json& plan, long long index, const Json& text);
// Bell options (`on_start`, `midpoint`, `midpoint_banner`) merged in; defaults are not stored.
Json setChime(const Json& plan, long long index, const Json& changes);
// One seat's instruction for the block; empty text gives the seat its default back.
Json setStaffNotes(const Json& plan, long long index, std::string_view seat, const Json& text);
Json setStartClock(const Json& plan, std::string_view text);
Json switchStaffMode(const Json& plan, std::string_view mode);
Json setAdults(const Json& plan, const Json& seats, const Json& teachers);
Json setWho(const Json& plan, std::string_view classKey, std::string_view partKey, const Json& seat, const Json& level);

// ---- class parts
bool isTrackKey(const Json& v);
Json classParts(const Json& blocks, const Json& parts, std::string_view classKey, std::string_view level);
Json addClassPart(const Json& plan, std::string_view track, std::string_view after, std::string_view kind,
                  std::string_view level);
Json removeClassPart(const Json& plan, std::string_view id);
Json moveClassPart(const Json& plan, std::string_view id, long long step);
Json editClassPart(const Json& plan, std::string_view id, const Json& changes);

// ---- lessons
Json lessonKeysOf(const Json& block, const Json& classes);
Json setLesson(const Json& plan, std::string_view key, const Json& lesson, bool clear);
Json setStoryLesson(const Json& plan, std::string_view instanceId, const Json& lesson);
Json fillDefaultLessons(const Json& plan, const Json& classes, const Json& pick);
Json lessonsOfPlan(const Json& plan, std::string_view classKey, std::string_view level);
Json planLessonFor(const Json& session, std::string_view classKey, std::string_view level, const Json& fallback);
Json nextLessonAfter(const Json& sessions, std::string_view classKey, std::string_view level, std::string_view date,
                     const Json& fallback);

// ---- whole-plan rules
Json foldBuddyIntoStory(const Json& plan, const Json& configuration);
Json planTiming(const Json& plan, const Json& configuration);
Json applyRemovedTypes(const Json& plan, const Json& configuration);
std::string templateOfPlan(const Json& plan);
std::string defaultStartClock(const Json& sessions);
Json blockOrdinal(const Json& blocks, std::string_view instanceId);

// ---- reading and writing
Json readPlan(const Json& value, const Json& configuration);
Json readPlanFile(std::string_view text, const Json& configuration);
std::string writePlanFile(const Json& plan, const Json& configuration);
std::string planFileName(const Json& plan);
Json planCardProblems(const Json& plan);

// ---- templates
Json readTemplates(const Json& list);
Json saveTemplate(const Json& list, const Json& plan, const Json& name, std::string_view newId,
                  const Json& configuration);
Json deleteTemplate(const Json& list, std::string_view id);

}  // namespace vrd::programme::plans
