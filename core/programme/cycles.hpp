// 24-week cycles of two 12-lesson seasons, and the relay of theme packs from cycle to cycle.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::programme {

using Json = text::Json;

inline constexpr int SESSIONS_PER_CYCLE = 24;
inline constexpr int SESSIONS_PER_SEASON = 12;
// Far beyond any club's life; keeps the cycle list a page can ask for small, and bounds any cycle number
// taken from outside before it is multiplied into weeks.
inline constexpr long long kMaxCycles = 10000;

struct ThemePack {
  std::string id, name, short_name, abbr, next;
};
const std::vector<ThemePack>& themePacks();  // SEASON_A, SEASON_B, SEASON_C
const ThemePack* themePackOf(std::string_view id);
bool isThemePackId(const Json& v);
// The name up to " · ", and the two-letter abbreviation; an unknown id gives itself back.
std::string seasonShortName(std::string_view id);
std::string seasonAbbr(std::string_view id);

struct Cycle {
  long long cycle_no = 0, start_week = 0;
  std::string theme_pack, part2_pack;
};
struct CyclePosition {
  Cycle cycle;
  long long session = 0;
};

Cycle cycleNumber(const Json& config, long long n);
// Cycles 1 up to the week's cycle (1 when the week is absent or before the season start).
Result<std::vector<Cycle>> cyclesOf(const Json& config, const Json& week);
std::optional<CyclePosition> cycleForWeek(const Json& config, const Json& week);
long long cycleEndWeek(const Json& config, long long cycleNo);
std::optional<std::pair<long long, long long>> cycleWeeks(const Json& config, const Json& week);
std::optional<long long> sessionNoForWeek(const Json& config, const Json& week);
std::string sessionCode(const Json& n);
int cyclePartOf(long long session);
// The packs of a cycle's two parts given the packs whose content is written.
std::pair<std::string, std::string> partPacksOf(const Json& cycle, const Json& written);
std::pair<std::string, std::string> cyclePartsInUse(const Json& cycle, const Json& written);
std::string clubSkinForWeek(const Json& config, const Json& week, const Json& written);
// range = null or {from, to?}
bool inWeekRange(const Json& week, const Json& range);
bool isClubCycle(const Json& v);
inline constexpr const char* kClubCyclesMessage =
    "Cycles are numbered 1, 2, 3… and each one starts in a later week (1–200).";
// The stored cycle list's problem sentence, or nothing when it is sound.
std::optional<std::string> clubCyclesProblem(const Json& list);
// "Weeks <from>–<to>" for the cycle picker.
std::string cycleLabel(const Json& config, long long cycleNo);

Json toJson(const Cycle& c);
Json toJson(const CyclePosition& p);

}  // namespace vrd::programme
