// Classes (stored as teams): the record and its checks, default classes by level, members and moves
// between classes, the order and labels of classes everywhere, and the seat layouts of a session.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::classes {

using Json = text::Json;

inline constexpr size_t kTeamNameMax = 20;
// Stamps of a class made by default: any teacher's change wins a merge against them.
inline constexpr const char* kDefaultStamp = "2000-01-01T00:00:00.000Z";
inline constexpr const char* kDefaultDevice = "auto-teams";

bool isLive(const Json& team);
// -1, 0 or 1: level, then name in English collation, then team_id.
int compareTeams(const Json& a, const Json& b);
Json liveTeams(const Json& teams);
Json teamsByLevel(const Json& teams);
Json teamOf(const Json& student, const Json& teams);
std::optional<std::string> levelOf(const Json& student, const Json& teams);
Json membersOf(const Json& team, const Json& students, bool activeOnly);
Json waitingChildren(const Json& students, const Json& teams);
bool isEmptyTeam(const Json& team, const Json& students);
bool movesLevel(const Json& student, const Json& team, const Json& teams);

// [{code, message}] in a fixed order; empty when the values make a valid class.
Json validateTeam(const Json& values, const Json& teams, std::string_view ownId);
// ctx = { team_id, cohort_id, now, device_id }.
Result<Json> createTeam(const Json& values, const Json& teams, const Json& ctx);
// ctx = { now, device_id } → { team, students (members moved to the new level) }.
Result<Json> updateTeam(const Json& team, const Json& values, const Json& teams, const Json& students, const Json& ctx);
Result<Json> deleteTeam(const Json& team, const Json& students, const Json& ctx);

Json setLevelGroup(const Json& student, std::string_view band, std::string_view now);
Json joinTeam(const Json& student, const Json& team, std::string_view now);
Json leaveTeam(const Json& student);
// → { students (changed, code order), cross_level (ids), moved (ids whose team_id changed) }.
Json setMembers(const Json& team, const Json& memberIds, const Json& students, const Json& teams, std::string_view now);
Result<Json> overrideForMove(const Json& assessment, std::string_view group, std::string_view reason);
// The child's latest placement (completed, not practice, with a result), or null.
Json latestPlacement(std::string_view studentId, const Json& assessments);
Json placementOptions(const Json& students, const Json& teams, const Json& assessments);
Result<Json> defaultTeam(std::string_view cohortId, std::string_view band, const Json& teams, std::string_view teamId);
// → { teams, students } to write, stamps kept.
Json ensureTeams(std::string_view cohortId, const Json& teams, const Json& students);

Json teamLabel(const Json& team);
Json teamFilterOptions(const Json& students, const Json& teams);
Json filterByTeam(const Json& students, const Json& teams, std::string_view value);
Json classKeys(const Json& teams, bool withMentors);

bool isLayout(std::string_view layout);
std::optional<std::string> coreGroupFor(std::string_view layout, std::string_view seat);
Result<Json> applyLayout(const Json& session, std::string_view layout);

}  // namespace vrd::classes
