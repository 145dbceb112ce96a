// Phonics status and weekly targets: a group takes four weeks, two new sounds in each of three
// weeks and then a review week of the whole group.
#include "programme/phonics.hpp"

#include "api/registry.hpp"
#include "programme/calendar.hpp"
#include "programme/sounds.hpp"

namespace vrd::programme {
namespace {

// This order is the iteration order of weeklyTargets; UGO also supplies the session's top-level
// phonics fields.
constexpr const char* kTeams[] = {"UGO", "ODUM", "ENYI"};

Json list(const std::vector<std::string>& ids) { return Json(ids); }

// A plan entry is used only when both its numbers are whole and in range; anything else is no plan.
bool planEntry(const Json& entry, long long& startWeek, long long& startGroup) {
  // Both keys must be present. A missing key is no plan, not a default.
  if (!entry.is_object() || !entry.contains("start_week") || !entry.contains("start_jolly_group")) return false;
  auto w = wholeNumber(entry["start_week"]);
  auto g = wholeNumber(entry["start_jolly_group"]);
  // Only the group is range-checked (1–7); any whole start week, negative ones included, is
  // accepted. For example, a start group of 8 or a start week of 2.5 gives NO_PLAN.
  if (!w || !g || *g < 1 || *g > 7) return false;
  startWeek = *w;
  startGroup = *g;
  return true;
}

}  // namespace

std::vector<std::string> groupSounds(long long group) {
  std::vector<std::string> out;
  // Keeps the inventory's order, which makes it the teaching order that the two-sound slices in
  // phonicsStatus depend on.
  for (const Phoneme& p : soundInventory())
    if (p.jolly_group == group) out.push_back(p.id);
  return out;
}

Json phonicsStatus(const Json& entry, const Json& week) {
  // This is the NO_PLAN result. Every other status overwrites only the fields it needs, so unused
  // lists stay empty and course_week stays null unless set.
  Json s = {{"status", "NO_PLAN"},           {"course_week", nullptr},  {"jolly_group", nullptr},
            {"current", Json::array()},      {"review", Json::array()}, {"mastered", Json::array()},
            {"is_spiral_review_week", false}};
  long long startWeek = 0, startGroup = 0;
  auto w = wholeNumber(week);
  if (!w || !planEntry(entry, startWeek, startGroup)) return s;
  // r counts weeks since the plan's start. With start week 2, week 1 gives r = -1: the team has
  // not started, and only the groups before its start group count as known.
  const long long r = *w - startWeek;
  if (r < 0) {
    s["status"] = "NOT_STARTED";
    s["mastered"] = list(soundsThroughGroup(static_cast<int>(startGroup - 1)));
    return s;
  }
  // Each group lasts four weeks. For a start of week 2 at group 1, week 6 gives r = 4, so g = 2
  // and k = 0, and the status is the first teaching week of group 2.
  const long long g = startGroup + r / 4;
  s["course_week"] = r + 1;
  // Past group 7 the course is over, and every sound through group 7 is mastered.
  if (g > 7) {
    s["status"] = "COMPLETE";
    s["mastered"] = list(soundsThroughGroup(7));
    return s;
  }
  const long long k = r % 4;
  const std::vector<std::string> group = groupSounds(g);
  std::vector<std::string> mastered = soundsThroughGroup(static_cast<int>(g - 1));
  s["jolly_group"] = g;
  if (k == 3) {
    s["status"] = "REVIEW";
    s["review"] = list(group);
    mastered.insert(mastered.end(), group.begin(), group.end());
    s["is_spiral_review_week"] = true;
  } else {
    s["status"] = "TEACHING";
    // Teaching week k teaches sounds 2k and 2k+1 of the group, which assumes the six sounds per
    // group that the header promises.
    s["current"] = list(std::vector<std::string>(group.begin() + 2 * k, group.begin() + 2 * k + 2));
    // Sounds taught in this group's earlier weeks count as mastered. For example, k = 2 adds the
    // first four sounds of the group.
    mastered.insert(mastered.end(), group.begin(), group.begin() + 2 * k);
  }
  s["mastered"] = list(mastered);
  return s;
}

Json weeklyTargets(const Json& plan, const Json& week) {
  Json byTeam = Json::object();
  Json reviewByTeam = Json::object();
  // UGO's status is computed on its own for the top-level fields. Without a UGO entry those fields
  // read an empty target list and false.
  Json ugo = phonicsStatus(plan.is_object() && plan.contains("UGO") ? plan["UGO"] : Json(), week);
  for (const char* team : kTeams) {
    const Json entry = plan.is_object() && plan.contains(team) ? plan[team] : Json();
    const Json st = phonicsStatus(entry, week);
    // A team with no plan is left out of the targets map but still shows false in the review map.
    if (st["status"] != "NO_PLAN") byTeam[team] = st["current"];
    reviewByTeam[team] = st["is_spiral_review_week"];
  }
  return {{"ssp_target_phonemes", ugo["current"]},
          {"is_spiral_review_week", ugo["is_spiral_review_week"]},
          {"ssp_targets_by_team", byTeam},
          {"ssp_review_by_team", reviewByTeam}};
}

namespace {
using api::Args;
VRD_OP("programme.groupSounds", 1, 1, "(group)",
       [](const Args& a) -> Json { return groupSounds(a.integer(0, "group")); });
VRD_OP("programme.phonicsStatus", 2, 2, "(planEntry, week)",
       [](const Args& a) -> Json { return phonicsStatus(a.at(0), a.at(1)); });
VRD_OP("programme.weeklyTargets", 2, 2, "(plan, week)",
       [](const Args& a) -> Json { return weeklyTargets(a.at(0), a.at(1)); });
}  // namespace

}  // namespace vrd::programme
