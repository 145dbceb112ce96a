// Cycle arithmetic: counted from the season start week only; the stored cycle list is checked,
// never read, so every device derives the same cycle for a week.
#include "programme/cycles.hpp"

#include <cmath>
#include <regex>

#include "programme/calendar.hpp"
#include "programme/course.hpp"
#include "text/number.hpp"

namespace vrd::programme {
namespace {

// The index is taken mod 3 over themePacks, so i must be non-negative. Cycle n uses indices 2(n−1)
// and 2(n−1)+1, which gives cycle 1 A,B, cycle 2 C,A, cycle 3 B,C and cycle 4 A,B again.
const std::string& packAt(long long i) { return themePacks()[static_cast<size_t>(i % 3)].id; }

std::string field(const Json& o, const char* key) {
  if (!o.is_object()) return {};
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A pack counts as written only if an element of the array equals its id. A non-array means
// nothing is written.
bool isWritten(const Json& written, const std::string& pack) {
  if (!written.is_array()) return false;
  for (const Json& w : written)
    if (w == pack) return true;
  return false;
}

}  // namespace

// packAt relies on this order for the relay. Each pack's next gives the same A→B→C→A chain for
// stored cycles that lack a second pack.
const std::vector<ThemePack>& themePacks() {
  static const std::vector<ThemePack> t = {
      {"SEASON_A", "Season A · Market & Home", "Season A", "SA", "SEASON_B"},
      {"SEASON_B", "Season B · River & Rain", "Season B", "SB", "SEASON_C"},
      {"SEASON_C", "Season C · Festival & Harvest", "Season C", "SC", "SEASON_A"},
  };
  return t;
}

const ThemePack* themePackOf(std::string_view id) {
  for (const ThemePack& p : themePacks())
    if (p.id == id) return &p;
  return nullptr;
}

bool isThemePackId(const Json& v) { return v.is_string() && themePackOf(v.get<std::string>()) != nullptr; }

std::string seasonShortName(std::string_view id) {
  const ThemePack* p = themePackOf(id);
  return p ? p->short_name : std::string(id);
}

std::string seasonAbbr(std::string_view id) {
  const ThemePack* p = themePackOf(id);
  return p ? p->abbr : std::string(id);
}

// The start week is seasonStartWeek + (n−1)·24. With the season starting in week 3, cycle 2 starts
// in week 3 + 24 = 27.
Cycle cycleNumber(const Json& config, long long n) {
  Cycle c;
  c.cycle_no = n;
  c.start_week = seasonStartWeek(config) + (n - 1) * SESSIONS_PER_CYCLE;
  c.theme_pack = packAt(2 * (n - 1));
  c.part2_pack = packAt(2 * (n - 1) + 1);
  return c;
}

// The count is floor((w − s)/24) + 1. With s = 3, week 26.5 gives 1 and week 27 gives 2. A week
// that is non-numeric, non-finite or before the start yields just cycle 1.
Result<std::vector<Cycle>> cyclesOf(const Json& config, const Json& week) {
  const long long s = seasonStartWeek(config);
  long long count = 1;
  if (week.is_number()) {
    double w = week.get<double>();
    if (std::isfinite(w) && w >= static_cast<double>(s)) {
      double c = std::floor((w - static_cast<double>(s)) / SESSIONS_PER_CYCLE) + 1;
      // The check runs on the double before the cast, so a huge week such as 1e12 becomes a
      // RangeError and never becomes a huge count.
      if (c > kMaxCycles) return Error{kRangeError, "week is too large: " + displayValue(week)};
      count = static_cast<long long>(c);
    }
  }
  std::vector<Cycle> out;
  for (long long n = 1; n <= count; ++n) out.push_back(cycleNumber(config, n));
  return out;
}

// Only whole-number weeks at or after the start count, so 2.5 or "3" give nothing. The cycle comes
// from integer division, and the session is 1–24 within it. For example, week 27 with start 3 is
// cycle 2, session 1.
std::optional<CyclePosition> cycleForWeek(const Json& config, const Json& week) {
  auto w = wholeNumber(week);
  const long long s = seasonStartWeek(config);
  if (!w || *w < s) return std::nullopt;
  CyclePosition p;
  p.cycle = cycleNumber(config, (*w - s) / SESSIONS_PER_CYCLE + 1);
  p.session = *w - p.cycle.start_week + 1;
  return p;
}

// This is the week before the next cycle starts. With start 3, cycle 1 ends in week 3 + 24 − 1 =
// 26.
long long cycleEndWeek(const Json& config, long long cycleNo) {
  return seasonStartWeek(config) + cycleNo * SESSIONS_PER_CYCLE - 1;
}

std::optional<std::pair<long long, long long>> cycleWeeks(const Json& config, const Json& week) {
  auto p = cycleForWeek(config, week);
  if (!p) return std::nullopt;
  return std::make_pair(p->cycle.start_week, cycleEndWeek(config, p->cycle.cycle_no));
}

// The count runs across cycles and is not reset per cycle. With start 3, week 30 is session 28,
// while cycleForWeek would call it session 4 of cycle 2.
std::optional<long long> sessionNoForWeek(const Json& config, const Json& week) {
  auto w = wholeNumber(week);
  const long long s = seasonStartWeek(config);
  if (!w || *w < s) return std::nullopt;
  return *w - s + 1;
}

// Pads to two digits only, so 1 gives S01 and 24 gives S24. Longer numbers are left as they are.
std::string sessionCode(const Json& n) {
  std::string digits = displayValue(n);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return "S" + digits;
}

// Applies to a session within a cycle (1–24): sessions 1–12 are part 1 and anything higher is part
// 2.
int cyclePartOf(long long session) { return session <= SESSIONS_PER_SEASON ? 1 : 2; }

// The second pack is part2_pack, else the first pack's next. An unwritten second pack repeats the
// first. The first pack is not checked here, so cycle 3 (B,C) with only A and B written gives
// (B,B).
std::pair<std::string, std::string> partPacksOf(const Json& cycle, const Json& written) {
  std::string first = field(cycle, "theme_pack");
  std::string second = field(cycle, "part2_pack");
  if (second.empty()) {
    const ThemePack* p = themePackOf(first);
    second = p ? p->next : std::string();
  }
  if (!isWritten(written, second)) second = first;
  return {first, second};
}

// After partPacksOf, any pack still unwritten becomes SEASON_A. Cycle 2 (C,A) with A and B written
// keeps A as the second pack, then replaces C, giving (A,A).
std::pair<std::string, std::string> cyclePartsInUse(const Json& cycle, const Json& written) {
  auto [first, second] = partPacksOf(cycle, written);
  if (!isWritten(written, first)) first = "SEASON_A";
  if (!isWritten(written, second)) second = "SEASON_A";
  return {first, second};
}

// A week before the season start, or one that is not a whole number, shows SEASON_A. The cycle
// goes through toJson so the same pack rules apply to derived and stored cycles.
std::string clubSkinForWeek(const Json& config, const Json& week, const Json& written) {
  auto p = cycleForWeek(config, week);
  if (!p) return "SEASON_A";
  auto parts = cyclePartsInUse(toJson(p->cycle), written);
  return cyclePartOf(p->session) == 1 ? parts.first : parts.second;
}

// A null range admits every week. Otherwise "from" must be numeric and both bounds are inclusive.
// A missing or null "to" leaves the range open-ended, and the negated comparison also rejects NaN.
bool inWeekRange(const Json& week, const Json& range) {
  if (range.is_null()) return true;
  if (!range.is_object() || !week.is_number()) return false;
  const double w = week.get<double>();
  auto from = range.find("from");
  if (from == range.end() || !from->is_number() || !(w >= from->get<double>())) return false;
  auto to = range.find("to");
  return to == range.end() || to->is_null() || (to->is_number() && w <= to->get<double>());
}

// cycle_no and start_week must be whole numbers of at least 1, and theme_pack must be a known id.
// part2_pack and started_on are optional but must be valid when present. The date check tests only
// the digit shape, not the calendar.
bool isClubCycle(const Json& v) {
  if (!v.is_object()) return false;
  auto whole = [&](const char* k) -> std::optional<long long> {
    return v.contains(k) ? wholeNumber(v[k]) : std::nullopt;
  };
  auto no = whole("cycle_no"), start = whole("start_week");
  if (!no || *no < 1 || !start || *start < 1) return false;
  if (!v.contains("theme_pack") || !isThemePackId(v["theme_pack"])) return false;
  if (v.contains("part2_pack") && !isThemePackId(v["part2_pack"])) return false;
  if (v.contains("started_on")) {
    static const std::regex kDate("^[0-9]{4}-[0-9]{2}-[0-9]{2}$");
    if (!v["started_on"].is_string() || !std::regex_match(v["started_on"].get<std::string>(), kDate)) return false;
  }
  return true;
}

// Null and an empty array pass. Each cycle must be well formed, numbered i+1 in position, start no
// later than week 200, and start later than the cycle before it. Every failure gives the same
// sentence.
std::optional<std::string> clubCyclesProblem(const Json& list) {
  static const std::string kMessage = kClubCyclesMessage;
  if (list.is_null()) return std::nullopt;
  if (!list.is_array()) return kMessage;
  long long previousStart = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& c = list[i];
    if (!isClubCycle(c)) return kMessage;
    // isClubCycle has just confirmed both fields are whole numbers, so the optionals hold values.
    const long long no = *wholeNumber(c["cycle_no"]);
    const long long start = *wholeNumber(c["start_week"]);
    if (no != static_cast<long long>(i) + 1 || start > 200 || start <= previousStart) return kMessage;
    previousStart = start;
  }
  return std::nullopt;
}

std::string cycleLabel(const Json& config, long long cycleNo) {
  const long long to = cycleEndWeek(config, cycleNo);
  // The label starts 23 weeks before the end week, which is the cycle's first week. With start 3,
  // cycle 2 ends in week 50 and is labelled "Weeks 27–50".
  return "Weeks " + std::to_string(to - 23) + "–" + std::to_string(to);
}

// The keys are the ones partPacksOf, cyclePartsInUse and isClubCycle read.
Json toJson(const Cycle& c) {
  return Json{{"cycle_no", c.cycle_no},
              {"start_week", c.start_week},
              {"theme_pack", c.theme_pack},
              {"part2_pack", c.part2_pack}};
}

Json toJson(const CyclePosition& p) { return Json{{"cycle", toJson(p.cycle)}, {"session", p.session}}; }

}  // namespace vrd::programme
