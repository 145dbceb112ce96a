// Classes, level groups and seat layouts. Records arrive from other devices, so every field is
// checked for its type before use; a child's class and level group are kept in agreement.
#include "classes/teams.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <vector>

#include "programme/calendar.hpp"
#include "programme/course.hpp"
#include "roster/util.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::classes {
namespace {
using roster::strOf;

// The order here is the class order everywhere: bandRank uses the index, and teamsByLevel and
// classKeys walk the bands in this sequence.
const std::array<const char*, 4> kBands = {"B1", "B2", "INT", "ADV"};
// validateTeam accepts a logo only when its icon is in this list and its colour is in kColors.
const std::array<const char*, 16> kIcons = {"sun",  "star", "moon", "cloud",  "palm",      "leaf", "flower", "book",
                                            "drum", "bird", "fish", "turtle", "butterfly", "boat", "kite",   "pot"};
const std::array<const char*, 6> kColors = {"GREEN", "BLUE", "AMBER", "PURPLE", "TEAL", "RED"};

struct DefaultClass {
  const char *band, *name, *icon, *color;
};
// One default class per band; a band missing here, such as MENTOR, makes defaultTeam answer
// BAD_LEVEL.
const std::array<DefaultClass, 4> kDefaults = {{{"B1", "Sunrise", "sun", "GREEN"},
                                                {"B2", "Comets", "star", "BLUE"},
                                                {"INT", "Drummers", "drum", "AMBER"},
                                                {"ADV", "Bookworms", "book", "PURPLE"}}};

// An unknown or empty level ranks 4, after ADV, so such classes sort last instead of failing.
int bandRank(std::string_view band) {
  for (size_t i = 0; i < kBands.size(); ++i)
    if (band == kBands[i]) return static_cast<int>(i);
  return static_cast<int>(kBands.size());
}

bool inList(std::string_view v, const auto& list) {
  return std::any_of(list.begin(), list.end(), [&](const char* x) { return v == x; });
}

// NFC comes before trimming, so a composed and a decomposed spelling of a name clean to the same
// text, both for storage and for the taken-name check.
std::string cleanName(std::string_view name) { return text::trim(text::nfc(name)); }

// A missing "active" field counts as inactive, and a non-object is never active.
bool isActive(const Json& s) { return s.is_object() && s.value("active", Json(false)) == true; }

// The band comes from the child's current_group, not from any class the child is in.
std::optional<std::string> bandOfChild(const Json& s) { return programme::bandOfGroup(strOf(s, "current_group")); }

// The team record with this id among the given teams (deleted ones included), or null.
const Json* findTeam(const Json& teams, std::string_view id) {
  // An empty id matches nothing, so a child with no team_id is never found in a class whose own id
  // is empty.
  if (id.empty() || !teams.is_array()) return nullptr;
  for (const Json& t : teams)
    if (t.is_object() && strOf(t, "team_id") == id) return &t;
  return nullptr;
}

// The pointers point into teams, which must outlive the result; compareTeams falls back to
// team_id, so the order is the same on every device.
std::vector<const Json*> liveSorted(const Json& teams) {
  std::vector<const Json*> out;
  if (teams.is_array())
    for (const Json& t : teams)
      if (isLive(t)) out.push_back(&t);
  std::stable_sort(out.begin(), out.end(), [](const Json* a, const Json* b) { return compareTeams(*a, *b) < 0; });
  return out;
}

// Sorted by learner_code through compareCodes; the stable sort keeps input order for equal codes,
// and most lists of children below take this order.
std::vector<const Json*> byCode(const Json& students, bool activeOnly) {
  std::vector<const Json*> out;
  if (students.is_array())
    for (const Json& s : students)
      if (s.is_object() && (!activeOnly || isActive(s))) out.push_back(&s);
  std::stable_sort(out.begin(), out.end(), [](const Json* a, const Json* b) {
    return programme::compareCodes(strOf(*a, "learner_code"), strOf(*b, "learner_code")) < 0;
  });
  return out;
}

// Only live classes other than ownId are compared, so deleted classes free their names and a class
// keeps its own; "  sunrise " and "Sunrise" both become "sunrise" and clash.
bool nameTaken(std::string_view name, const Json& teams, std::string_view ownId) {
  const std::string key = text::toLower(cleanName(name));
  if (teams.is_array())
    for (const Json& t : teams)
      if (isLive(t) && strOf(t, "team_id") != ownId && text::toLower(cleanName(strOf(t, "name"))) == key) return true;
  return false;
}

const DefaultClass* defaultOf(std::string_view band) {
  for (const auto& d : kDefaults)
    if (band == d.band) return &d;
  return nullptr;
}

// joinTeam for derived writes: the time of a level change is the child's own, or the fixed default
// stamp, so every device computes the same record.
Json joinKeeping(const Json& student, const Json& team) {
  // A child stamped "2026-02-01T10:00:00.000Z" keeps that stamp; a missing or empty one takes
  // kDefaultStamp.
  const std::string at = strOf(student, "group_assigned_at");
  return joinTeam(student, team, at.empty() ? kDefaultStamp : at);
}

bool hasTeamId(const Json& s) { return !strOf(s, "team_id").empty(); }

}  // namespace

bool isLive(const Json& team) {
  // A live class needs a non-empty team_id; deleted_at that is absent, null or "" keeps it live,
  // and any other value, of any type, marks it deleted.
  if (!team.is_object() || strOf(team, "team_id").empty()) return false;
  auto it = team.find("deleted_at");
  return it == team.end() || it->is_null() || (it->is_string() && it->get<std::string>().empty());
}

int compareTeams(const Json& a, const Json& b) {
  // The result is 0 only when level rank, both name comparisons and team_id all agree.
  int ra = bandRank(strOf(a, "level")), rb = bandRank(strOf(b, "level"));
  if (ra != rb) return ra < rb ? -1 : 1;
  const std::string na = strOf(a, "name"), nb = strOf(b, "name");
  // Accent-folded names decide first; names that fold alike fall through to the raw comparison on
  // the next line, then to team_id.
  if (int c = text::compareUtf16(text::foldAccents(na), text::foldAccents(nb)); c != 0) return c;
  if (int c = text::compareUtf16(na, nb); c != 0) return c;
  return text::compareUtf16(strOf(a, "team_id"), strOf(b, "team_id"));
}

Json liveTeams(const Json& teams) {
  Json out = Json::array();
  for (const Json* t : liveSorted(teams)) out.push_back(*t);
  return out;
}

Json teamsByLevel(const Json& teams) {
  Json out = Json::object();
  // Every band key is present even with no class, and a class whose level is not a band is left
  // out.
  for (const char* b : kBands) out[b] = Json::array();
  for (const Json* t : liveSorted(teams)) {
    const std::string level = strOf(*t, "level");
    if (out.contains(level)) out[level].push_back(*t);
  }
  return out;
}

Json teamOf(const Json& student, const Json& teams) {
  const Json* t = findTeam(teams, strOf(student, "team_id"));
  // A child pointing at a deleted or unknown class gets null, the same as a child with no class.
  return t && isLive(*t) ? *t : Json(nullptr);
}

std::optional<std::string> levelOf(const Json& student, const Json& teams) {
  Json t = teamOf(student, teams);
  // The class's level wins when it is a real band; otherwise the band comes from the child's
  // current_group.
  if (!t.is_null() && programme::isBand(strOf(t, "level"))) return strOf(t, "level");
  return bandOfChild(student);
}

Json membersOf(const Json& team, const Json& students, bool activeOnly) {
  Json out = Json::array();
  const std::string id = strOf(team, "team_id");
  // The team is not checked for being live; an empty id returns no members, so children without a
  // class never match.
  if (id.empty()) return out;
  for (const Json* s : byCode(students, activeOnly))
    if (strOf(*s, "team_id") == id) out.push_back(*s);
  return out;
}

Json waitingChildren(const Json& students, const Json& teams) {
  Json out = Json::array();
  // Active children whose team_id names no live class, in learner-code order.
  for (const Json* s : byCode(students, true))
    if (teamOf(*s, teams).is_null()) out.push_back(*s);
  return out;
}

bool isEmptyTeam(const Json& team, const Json& students) {
  const std::string id = strOf(team, "team_id");
  // Every child counts, paused ones too, so a class with only paused members still cannot be
  // deleted.
  if (students.is_array())
    for (const Json& s : students)
      if (!id.empty() && strOf(s, "team_id") == id) return false;
  return true;
}

bool movesLevel(const Json& student, const Json& team, const Json& teams) {
  auto level = levelOf(student, teams);
  // A child with no known level never counts as changing level.
  return level && *level != strOf(team, "level");
}

Json validateTeam(const Json& values, const Json& teams, std::string_view ownId) {
  Json out = Json::array();
  auto add = [&](const char* code, const char* message) { out.push_back(Json{{"code", code}, {"message", message}}); };
  const std::string name = cleanName(strOf(values, "name"));
  // The three name checks exclude each other, so at most one name error appears; level and logo
  // are checked on their own, giving up to three errors in the order name, level, logo.
  if (name.empty())
    add("NO_NAME", "Give the class a name.");
  else if (text::codePointLength(name) > kTeamNameMax)
    add("NAME_TOO_LONG", "Keep the name to 20 letters or fewer.");
  else if (nameTaken(name, teams, ownId))
    add("NAME_TAKEN", "Another class already has this name.");
  if (!inList(strOf(values, "level"), kBands)) add("BAD_LEVEL", "Choose a level.");
  // A missing or non-object logo becomes null, which fails the icon check and gives BAD_LOGO.
  const Json logo = values.is_object() ? values.value("logo", Json(nullptr)) : Json(nullptr);
  if (!inList(strOf(logo, "icon"), kIcons) || !inList(strOf(logo, "color"), kColors)) add("BAD_LOGO", "Choose a logo.");
  return out;
}

namespace {
Result<Json> checked(const Json& values, const Json& teams, std::string_view ownId) {
  Json errors = validateTeam(values, teams, ownId);
  // Only the first error is returned to callers of createTeam and updateTeam.
  if (!errors.empty()) return Error{strOf(errors[0], "code"), strOf(errors[0], "message")};
  // By here validateTeam has shown that logo holds a listed icon and colour, so values["logo"]
  // exists; the stored name is the cleaned one.
  return Json{{"name", cleanName(strOf(values, "name"))},
              {"level", strOf(values, "level")},
              {"logo", {{"icon", strOf(values["logo"], "icon")}, {"color", strOf(values["logo"], "color")}}}};
}
}  // namespace

Result<Json> createTeam(const Json& values, const Json& teams, const Json& ctx) {
  // Validation runs before the team_id check, so a form with no name answers NO_NAME even when ctx
  // lacks a team_id.
  auto v = checked(values, teams, "");
  if (!v) return v.error();
  const std::string id = strOf(ctx, "team_id");
  if (id.empty()) return Error{"BAD_REQUEST", "A new class needs a team_id."};
  const std::string now = strOf(ctx, "now");
  Json t = Json::object();
  t["team_id"] = id;
  t["cohort_id"] = strOf(ctx, "cohort_id");
  t["name"] = v.value()["name"];
  t["level"] = v.value()["level"];
  t["logo"] = v.value()["logo"];
  t["created_at"] = now;
  t["updated_at"] = now;
  t["updated_by_device"] = strOf(ctx, "device_id");
  return t;
}

Result<Json> updateTeam(const Json& team, const Json& values, const Json& teams, const Json& students,
                        const Json& ctx) {
  if (!team.is_object() || strOf(team, "team_id").empty()) return Error{"BAD_REQUEST", "The class has no team_id."};
  // The team's own id is passed as ownId, so saving a class under its current name is not
  // NAME_TAKEN.
  auto v = checked(values, teams, strOf(team, "team_id"));
  if (!v) return v.error();
  const std::string now = strOf(ctx, "now");
  Json t = team;
  // The level change is judged against the stored level; a rename alone moves no child.
  const bool levelChanged = strOf(team, "level") != strOf(v.value(), "level");
  t["name"] = v.value()["name"];
  t["level"] = v.value()["level"];
  t["logo"] = v.value()["logo"];
  t["updated_at"] = now;
  t["updated_by_device"] = strOf(ctx, "device_id");
  Json moved = Json::array();
  // Members are taken with activeOnly false, so paused members move to the new level too; only
  // records that actually change are returned.
  if (levelChanged)
    for (const Json* s : byCode(students, false)) {
      if (strOf(*s, "team_id") != strOf(team, "team_id")) continue;
      Json next = setLevelGroup(*s, strOf(t, "level"), now);
      if (next != *s) moved.push_back(std::move(next));
    }
  return Json{{"team", std::move(t)}, {"students", std::move(moved)}};
}

Result<Json> deleteTeam(const Json& team, const Json& students, const Json& ctx) {
  if (!team.is_object() || strOf(team, "team_id").empty()) return Error{"BAD_REQUEST", "The class has no team_id."};
  // Deletion is refused while any child, paused or not, still has this team_id.
  if (!isEmptyTeam(team, students)) return Error{"NOT_EMPTY", "Only an empty class can be deleted."};
  Json t = team;
  const std::string now = strOf(ctx, "now");
  // The record is kept with deleted_at set, so ensureTeams can still see that the class existed
  // and never recreates it.
  t["deleted_at"] = now;
  t["updated_at"] = now;
  t["updated_by_device"] = strOf(ctx, "device_id");
  return t;
}

Json setLevelGroup(const Json& student, std::string_view band, std::string_view now) {
  auto group = programme::groupOfBand(band);
  // An unknown band or a non-object child is returned untouched.
  if (!group || !student.is_object()) return student;
  const std::string was = strOf(student, "current_group");
  // Same group: the record is returned as it is, so no stamp changes.
  if (was == *group) return student;
  Json s = student;
  s["current_group"] = *group;
  // The stamp is renewed only when the band changes; UGO_A joining a B1 class becomes UGO_A1 and
  // keeps its old stamp, while moving to INT takes now.
  if (programme::bandOfGroup(was) != std::optional<std::string>(std::string(band)))
    s["group_assigned_at"] = std::string(now);
  return s;
}

Json joinTeam(const Json& student, const Json& team, std::string_view now) {
  const std::string id = strOf(team, "team_id");
  if (id.empty() || !student.is_object()) return student;
  Json s = setLevelGroup(student, strOf(team, "level"), now);
  // team_id is written only when it differs, so joining the class a child is already in returns an
  // equal record.
  if (strOf(s, "team_id") != id) s["team_id"] = id;
  return s;
}

Json leaveTeam(const Json& student) {
  // Already without a class means no copy and no change, so callers can detect "nothing to write"
  // by equality.
  if (!student.is_object() || !student.contains("team_id") || student["team_id"].is_null()) return student;
  Json s = student;
  s["team_id"] = nullptr;
  return s;
}

Json setMembers(const Json& team, const Json& memberIds, const Json& students, const Json& teams,
                std::string_view now) {
  // Ids that are not strings are ignored.
  std::set<std::string> chosen;
  if (memberIds.is_array())
    for (const Json& id : memberIds)
      if (id.is_string()) chosen.insert(id.get<std::string>());
  const std::string id = strOf(team, "team_id");
  Json changed = Json::array(), cross = Json::array(), moved = Json::array();
  // Only active children are considered, so paused members neither join nor leave, whether chosen
  // or not.
  for (const Json* s : byCode(students, true)) {
    const std::string sid = strOf(*s, "student_id");
    Json next = *s;
    if (chosen.count(sid)) {
      next = joinTeam(*s, team, now);
      // Joins that change nothing are left out of every list.
      if (next == *s) continue;
      Json from = teamOf(*s, teams);
      // Cross-level only when the child came from another live class and its level differs; a
      // waiting child joining is never cross-level.
      if (!from.is_null() && strOf(from, "team_id") != id && movesLevel(*s, team, teams)) cross.push_back(sid);
    } else if (!id.empty() && strOf(*s, "team_id") == id) {
      // An unchosen current member leaves the class.
      next = leaveTeam(*s);
    } else {
      continue;
    }
    // moved lists only team_id changes; a chosen member whose level group changed but who stays
    // appears in students only.
    if (strOf(next, "team_id") != strOf(*s, "team_id")) moved.push_back(sid);
    changed.push_back(std::move(next));
  }
  return Json{{"students", std::move(changed)}, {"cross_level", std::move(cross)}, {"moved", std::move(moved)}};
}

Result<Json> overrideForMove(const Json& assessment, std::string_view group, std::string_view reason) {
  // Checks run in order group, reason, result, so the first failing one is the error returned.
  if (!programme::groupName(group)) return Error{"BAD_GROUP", "Choose a level."};
  // Only the ends are trimmed; "  Reads  fluently. " is stored as "Reads  fluently." with the
  // inner double space kept.
  const std::string why = text::trim(text::nfc(reason));
  if (why.empty()) return Error{"NO_REASON", "Write one sentence on why."};
  if (!assessment.is_object() || !assessment.contains("computed_result") || !assessment["computed_result"].is_object())
    return Error{"NO_RESULT", "This assessment has no result."};
  // MIXED_BC is stored as ODUM_B.
  const std::string stored = group == "MIXED_BC" ? "ODUM_B" : std::string(group);
  Json a = assessment;
  Json& r = a["computed_result"];
  // An override already holding this group and reason returns the input, so a repeat save writes
  // nothing.
  if (strOf(r, "teacher_override_group") == stored && strOf(r, "teacher_override_reason") == why) return assessment;
  r["teacher_override_group"] = stored;
  r["teacher_override_reason"] = why;
  return a;
}

namespace {
bool countsAsPlacement(const Json& a) {
  // Completed, not IRR practice, and holding a computed_result object; drafts and practice runs
  // never count, however late.
  return a.is_object() && strOf(a, "status") == "COMPLETED" && a.value("is_irr_practice", Json(false)) != true &&
         a.contains("computed_result") && a["computed_result"].is_object();
}
// True when a is a later placement than b.
bool laterPlacement(const Json& a, const Json& b) {
  // Strings compare as UTF-16 text, so later dates win only when written in a fixed sortable form;
  // ties fall to entered_at, then assessment_id.
  if (int c = text::compareUtf16(strOf(a, "assessed_on"), strOf(b, "assessed_on")); c != 0) return c > 0;
  if (int c = text::compareUtf16(strOf(a, "entered_at"), strOf(b, "entered_at")); c != 0) return c > 0;
  return text::compareUtf16(strOf(a, "assessment_id"), strOf(b, "assessment_id")) > 0;
}
std::map<std::string, const Json*> latestByChild(const Json& assessments) {
  std::map<std::string, const Json*> out;
  if (assessments.is_array())
    for (const Json& a : assessments) {
      if (!countsAsPlacement(a)) continue;
      // operator[] inserts a null pointer for a new child, which the next line replaces with the
      // first placement seen.
      const Json*& cur = out[strOf(a, "student_id")];
      if (!cur || laterPlacement(a, *cur)) cur = &a;
    }
  return out;
}
}  // namespace

Json latestPlacement(std::string_view studentId, const Json& assessments) {
  const Json* best = nullptr;
  if (assessments.is_array())
    for (const Json& a : assessments)
      if (countsAsPlacement(a) && strOf(a, "student_id") == studentId && (!best || laterPlacement(a, *best))) best = &a;
  return best ? *best : Json(nullptr);
}

Json placementOptions(const Json& students, const Json& teams, const Json& assessments) {
  const auto latest = latestByChild(assessments);
  const auto live = liveSorted(teams);
  Json out = Json::array();
  for (const Json* s : byCode(students, true)) {
    // Only active children without a live class get options.
    if (!teamOf(*s, teams).is_null()) continue;
    const std::string group = strOf(*s, "current_group");
    std::optional<std::string> level = programme::bandOfGroup(group);
    // For an empty or UGO_A group the latest result decides the band; with UGO_A a result that
    // gives no band keeps UGO_A's own band, while an empty group with no usable result gets none.
    if (group.empty() || group == "UGO_A") {
      auto it = latest.find(strOf(*s, "student_id"));
      if (it != latest.end()) {
        auto fromResult = programme::bandOfResult((*it->second)["computed_result"]);
        if (fromResult || group.empty()) level = fromResult;
      }
    }
    // Children without a band are skipped and keep waiting.
    if (!level) continue;
    Json options = Json::array();
    for (const Json* t : live)
      if (strOf(*t, "level") == *level) options.push_back(strOf(*t, "team_id"));
    out.push_back(Json{{"student_id", strOf(*s, "student_id")}, {"level", *level}, {"options", std::move(options)}});
  }
  return out;
}

Result<Json> defaultTeam(std::string_view cohortId, std::string_view band, const Json& teams, std::string_view teamId) {
  const DefaultClass* d = defaultOf(band);
  if (!d) return Error{"BAD_LEVEL", "Choose a level."};
  // For band B1 and cohort c1 the id is "team-b1-c1".
  std::string id = "team-" + text::toLower(band) + "-" + std::string(cohortId);
  // A deleted class still holds its id, so the caller's teamId is used instead, and it must not be
  // taken either.
  if (findTeam(teams, id)) {
    if (teamId.empty() || findTeam(teams, teamId)) return Error{"BAD_REQUEST", "A new class needs a free team_id."};
    id = std::string(teamId);
  }
  std::string name = d->name;
  // Suffixes start at 2: with "sunrise" live, the name becomes "Sunrise 2", then "Sunrise 3" and
  // so on.
  for (int n = 2; nameTaken(name, teams, ""); ++n) name = std::string(d->name) + " " + std::to_string(n);
  // Fixed stamps and device let every device build the same record, and any teacher's edit wins a
  // merge against it.
  return Json{{"team_id", id},
              {"cohort_id", std::string(cohortId)},
              {"name", name},
              {"level", d->band},
              {"logo", {{"icon", d->icon}, {"color", d->color}}},
              {"created_at", kDefaultStamp},
              {"updated_at", kDefaultStamp},
              {"updated_by_device", kDefaultDevice}};
}

Json ensureTeams(std::string_view cohortId, const Json& teams, const Json& students) {
  Json all = Json::array();
  if (teams.is_array())
    for (const Json& t : teams)
      if (t.is_object() && (cohortId.empty() || strOf(t, "cohort_id") == cohortId)) all.push_back(t);
  Json made = Json::array();
  // kids is a copy edited in place; its order matches students, which the comparison at the end
  // needs.
  Json kids = students.is_array() ? students : Json::array();

  // "No class at all" counts deleted classes too, so a class deleted on purpose never comes back.
  if (all.empty()) {
    std::set<std::string> bands;
    // Only active children decide which default classes are made, in band order.
    for (const Json& s : kids)
      if (isActive(s))
        if (auto b = bandOfChild(s)) bands.insert(*b);
    for (const char* band : kBands) {
      if (!bands.count(band)) continue;
      auto t = defaultTeam(cohortId, band, all, "");
      if (!t) continue;
      all.push_back(t.value());
      made.push_back(t.value());
    }
    for (Json& s : kids) {
      // Any child without a team_id and with a band joins the new class of that band, paused ones
      // included; a paused child whose band got no class stays waiting.
      if (!s.is_object() || hasTeamId(s)) continue;
      auto b = bandOfChild(s);
      if (!b) continue;
      for (const Json& t : made)
        if (strOf(t, "level") == *b) {
          s = joinKeeping(s, t);
          break;
        }
    }
  }

  const auto live = liveSorted(all);
  for (Json& s : kids) {
    // A team_id not found among this cohort's classes leaves the child untouched.
    const Json* t = findTeam(all, strOf(s, "team_id"));
    if (!t) continue;
    if (!isLive(*t)) {
      s = leaveTeam(s);
      continue;
    }
    auto b = bandOfChild(s);
    // A child without a band, or whose band matches, is aligned to the class's level group with
    // the stamp rule of joinKeeping.
    if (!b || *b == strOf(*t, "level")) {
      s = joinKeeping(s, *t);
      continue;
    }
    // A band mismatch moves the child to the first live class of its own band in class order, or
    // out of any class when there is none.
    auto first = std::find_if(live.begin(), live.end(), [&](const Json* x) { return strOf(*x, "level") == *b; });
    s = first == live.end() ? leaveTeam(s) : joinKeeping(s, **first);
  }

  Json changed = Json::array();
  if (students.is_array())
    for (size_t i = 0; i < kids.size(); ++i)
      if (kids[i] != students[i]) changed.push_back(kids[i]);
  return Json{{"teams", std::move(made)}, {"students", std::move(changed)}};
}

Json teamLabel(const Json& team) {
  const std::string name = strOf(team, "name");
  // label uses the band's short name and title its full name, as in "Zebra · F1".
  auto [full, short_name] = programme::bandName(strOf(team, "level"));
  return Json{{"label", name + " · " + short_name}, {"title", name + " · " + full}};
}

Json teamFilterOptions(const Json& students, const Json& teams) {
  const auto live = liveSorted(teams);
  size_t total = 0, none = 0;
  std::map<std::string, size_t> counts;
  if (students.is_array())
    for (const Json& s : students) {
      if (!s.is_object()) continue;
      // total and none count paused children too; a child of a deleted class counts under none.
      ++total;
      Json t = teamOf(s, teams);
      if (t.is_null())
        ++none;
      else
        ++counts[strOf(t, "team_id")];
    }
  Json out = Json::array();
  out.push_back(Json{{"value", "ALL"}, {"label", "All classes"}, {"count", total}});
  for (const Json* t : live)
    out.push_back(Json{
        {"value", strOf(*t, "team_id")}, {"label", teamLabel(*t)["label"]}, {"count", counts[strOf(*t, "team_id")]}});
  if (none > 0) out.push_back(Json{{"value", "NONE"}, {"label", "Not in a class yet"}, {"count", none}});
  return out;
}

Json filterByTeam(const Json& students, const Json& teams, std::string_view value) {
  Json out = Json::array();
  if (!students.is_array()) return out;
  const Json* t = findTeam(teams, value);
  // A value that is not ALL, NONE or a live class id filters nothing and returns every record.
  const bool byClass = value != "ALL" && value != "NONE" && t && isLive(*t);
  for (const Json& s : students) {
    if (!s.is_object()) continue;
    if (value == "NONE" && !teamOf(s, teams).is_null()) continue;
    if (byClass && strOf(teamOf(s, teams), "team_id") != value) continue;
    out.push_back(s);
  }
  return out;
}

Json classKeys(const Json& teams, bool withMentors) {
  Json byLevel = teamsByLevel(teams);
  Json out = Json::array();
  for (const char* band : kBands) {
    // A band with no live class stands for itself as a key; otherwise each of its classes is a key
    // in class order.
    if (byLevel[band].empty())
      out.push_back(Json{{"key", band}, {"name", programme::bandName(band).first}});
    else
      for (const Json& t : byLevel[band]) out.push_back(Json{{"key", strOf(t, "team_id")}, {"name", strOf(t, "name")}});
  }
  if (withMentors) out.push_back(Json{{"key", "MENTOR"}, {"name", "Mentors"}});
  return out;
}

namespace {
struct Layout {
  const char* id;
  // groups[i] is the core group of seat kSeats[i].
  std::array<const char*, 3> groups;
};
const std::array<Layout, 3> kLayouts = {{{"STANDARD_3_GROUPS", {"UGO_A", "ODUM_B", "ENYI_C"}},
                                         {"SPLIT_BASE_4_TRACKS", {"UGO_A1", "UGO_A2", "ODUM_B"}},
                                         {"SPLIT_BASE_HETERO_BC", {"UGO_A1", "UGO_A2", "MIXED_BC"}}}};
const std::array<const char*, 3> kSeats = {"T1", "T2", "T3"};
}  // namespace

bool isLayout(std::string_view layout) {
  return std::any_of(kLayouts.begin(), kLayouts.end(), [&](const Layout& l) { return layout == l.id; });
}

std::optional<std::string> coreGroupFor(std::string_view layout, std::string_view seat) {
  for (const Layout& l : kLayouts)
    if (layout == l.id)
      for (size_t i = 0; i < kSeats.size(); ++i)
        if (seat == kSeats[i]) return std::string(l.groups[i]);
  // An unknown layout or seat, such as T4, gives nullopt.
  return std::nullopt;
}

Result<Json> applyLayout(const Json& session, std::string_view layout) {
  // The layout is checked before the session, so a bad layout is the error even when the session
  // is null.
  if (!isLayout(layout)) return Error{"BAD_LAYOUT", "Choose a seat layout."};
  if (!session.is_object()) return Error{"BAD_REQUEST", "The session must be a record."};
  // Applying the current layout returns the session unchanged.
  if (strOf(session, "grouping_layout") == layout) return session;
  Json s = session;
  s["grouping_layout"] = std::string(layout);
  if (!s.contains("teacher_roles") || !s["teacher_roles"].is_object()) s["teacher_roles"] = Json::object();
  for (const char* seat : kSeats) {
    Json& role = s["teacher_roles"][seat];
    // Roles that exist keep teacher_id and other fields; only core_group is set.
    if (!role.is_object()) role = Json{{"teacher_id", nullptr}};
    // coreGroupFor cannot be empty here, because the layout passed isLayout and the seat comes
    // from kSeats.
    role["core_group"] = *coreGroupFor(layout, seat);
  }
  return s;
}

}  // namespace vrd::classes
