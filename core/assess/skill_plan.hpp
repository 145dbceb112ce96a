// Next-step plans drafted from a finished skill check, their review decisions, and the one-line
// summary of a child's latest check on the skill-check list.
#pragma once
#include <string>
#include <string_view>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::assess {

using Json = text::Json;

// The home-practice packs and parent tips, as built in.
const Json& homePacks();
const Json& parentTips();
const Json* homePack(std::string_view id);
// A parent tip's { id, en, ig } with {name} filled in (or "your child" / "nwa gị").
Json parentTip(long long id, std::string_view firstName);

Result<Json> nextStepPlan(const Json& record, const Json& options);
Json supersedePlans(const Json& plans, const Json& plan);
Result<Json> approvePlan(const Json& plan, const std::string& by, const std::string& at);
Result<Json> overridePlan(const Json& plan, const Json& note, const std::string& by, const std::string& at,
                          const Json& changes);
// { text, check_id } for the child's latest completed check, "—" without one.
Json skillCheckLine(const Json& checks, std::string_view studentId);

}  // namespace vrd::assess
