// The class run clock: the run record a session keeps while the class runs (a start, then appended
// teacher events), the timeline it runs over, and the state computed from both at any moment.
#pragma once
#include <string>
#include <string_view>

#include "text/json.hpp"

namespace vrd::screens {

using Json = text::Json;

// The five club timeline templates, each built from its block preset.
Json allTemplates();
std::string defaultTemplate(const Json& session);
std::string screenRouteFor(std::string_view tpl);
// The run's own pacing when it builds a timeline (limits 1–90), else the named template (null = club ones).
Json timelineOfRun(const Json& templates, const Json& run);
bool isEventDriven(const Json& run);

Json startRun(std::string_view tpl, const Json& startedAt, const Json& pacing, const Json& options);
Json startRunAt(std::string_view tpl, const Json& startedAt, const Json& pacing, std::string_view instanceId,
                const Json& bySeat, const Json& options);
// The run with one more event, or the run unchanged when the action is refused.
Json runAction(const Json& timeline, const Json& run, std::string_view kind, const Json& at, const Json& bySeat,
               const Json& argument);
Json runState(const Json& timeline, const Json& run, const Json& now);

// Whole minutes per item {weight, min, max} adding up to total where the limits allow.
Json fitDurations(const Json& items, double total);
std::string formatClock(double seconds);  // "M:SS"

}  // namespace vrd::screens
