// The role and permission tables of a device.
#include "store/permissions.hpp"

#include <algorithm>

namespace vrd::store {
namespace {

// One row per permission, with one flag for each of the three roles.
struct Grant {
  const char* permission;
  bool teacher;
  bool lead;
  bool admin;
};

// LEAD_TEACHER carries everything TEACHER has; ADMIN is a separate set without the classroom work.
const std::vector<Grant>& grants() {
  // The row order here is the order permissionNames and permissionsOf return. A new permission
  // needs only a row here, and a role whose flag is false gets nothing from that row.
  static const std::vector<Grant> g = {
      {"roster.view", true, true, true},
      {"roster.edit", true, true, false},
      {"attendance.take", true, true, false},
      {"assessment.run", true, true, false},
      {"promotion.flag_watch", true, true, false},
      {"huddle.view", true, true, false},
      {"print", true, true, false},
      {"bundle.export", true, true, true},
      {"bundle.import_roster", true, true, true},
      {"stories.read", true, true, true},
      {"family.card", true, true, false},
      {"books.manage", true, true, false},
      {"session.delete", true, true, false},
      {"promotion.approve", false, true, false},
      {"group.override", false, true, false},
      {"groups.generate", false, true, false},
      {"bundle.merge_results", false, true, false},
      {"huddle.confirm", false, true, false},
      {"export.csv", false, true, true},
      {"stories.review", false, true, true},
      {"timeline.edit", false, true, true},
      {"report.view", false, true, true},
      {"student.export_records", false, true, true},
      {"irr.lead", false, true, false},
      {"mentor.promote", false, true, true},
      {"teams.edit", false, true, true},
      {"settings.open", false, false, true},
      {"teachers.manage", false, false, true},
      {"cohort.create", false, false, true},
      {"cohort.configure", false, false, true},
      {"student.delete", false, false, true},
      {"device.wipe", false, false, true},
      {"stories.import", false, false, true},
      {"audit.view", false, false, true},
      {"cloud.sync", false, false, true},
  };
  return g;
}

// Matching is exact and case-sensitive: "teacher" or any unlisted role grants nothing.
bool grantedBy(const Grant& g, std::string_view role) {
  if (role == "TEACHER") return g.teacher;
  if (role == "LEAD_TEACHER") return g.lead;
  if (role == "ADMIN") return g.admin;
  return false;
}

}  // namespace

// This order is the canonical role order that canonicalRoles applies.
const std::vector<RoleInfo>& roleCatalogue() {
  static const std::vector<RoleInfo> r = {
      {"TEACHER", "Teacher", "Attendance, assessments, the roster."},
      {"LEAD_TEACHER", "Lead teacher", "Also approves promotions, changes levels, merges results."},
      {"ADMIN", "Admin", "Device settings, teacher profiles, club settings, erasing data."},
  };
  return r;
}

// Pairs of stored seat value and shown label.
const std::vector<std::pair<const char*, const char*>>& seatCatalogue() {
  static const std::vector<std::pair<const char*, const char*>> s = {{"T1", "A1"}, {"T2", "A2"}, {"T3", "A3"}};
  return s;
}

bool isRole(std::string_view role) {
  for (const auto& r : roleCatalogue())
    if (role == r.role) return true;
  return false;
}

bool isSeat(std::string_view seat) {
  for (const auto& [s, label] : seatCatalogue())
    if (seat == s) return true;
  return false;
}

// A seat value not in the catalogue also gives "No seat".
std::string seatLabel(const std::optional<std::string>& seat) {
  if (seat)
    for (const auto& [s, label] : seatCatalogue())
      if (*seat == s) return label;
  return "No seat";
}

// An unknown seat value gives the bare name, never "No seat" with a name.
std::string seatWithName(const std::optional<std::string>& seat, std::string_view name, bool brackets) {
  if (!seat || !isSeat(*seat)) return std::string(name);
  std::string label = seatLabel(seat);
  if (brackets) return label + " (" + std::string(name) + ")";
  return label + " \xC2\xB7 " + std::string(name);
}

// Built once from the grant table on the first call.
const std::vector<const char*>& permissionNames() {
  static const std::vector<const char*> names = [] {
    std::vector<const char*> n;
    for (const auto& g : grants()) n.push_back(g.permission);
    return n;
  }();
  return names;
}

// The row for the permission decides. can({"TEACHER"}, "export.csv") is false, while adding
// "ADMIN" makes it true. A permission not in the table is false for every role.
bool can(const std::vector<std::string>& roles, std::string_view permission) {
  for (const auto& g : grants()) {
    if (permission != g.permission) continue;
    return std::any_of(roles.begin(), roles.end(), [&](const std::string& r) { return grantedBy(g, r); });
  }
  return false;
}

// Repeated or unknown roles do no harm, and each permission appears at most once.
std::vector<std::string> permissionsOf(const std::vector<std::string>& roles) {
  std::vector<std::string> out;
  for (const auto& g : grants())
    if (std::any_of(roles.begin(), roles.end(), [&](const std::string& r) { return grantedBy(g, r); }))
      out.emplace_back(g.permission);
  return out;
}

// Unknown and repeated roles are dropped: {"ADMIN","x","TEACHER","ADMIN"} gives
// {"TEACHER","ADMIN"}.
std::vector<std::string> canonicalRoles(const std::vector<std::string>& roles) {
  std::vector<std::string> out;
  for (const auto& r : roleCatalogue())
    if (std::find(roles.begin(), roles.end(), r.role) != roles.end()) out.emplace_back(r.role);
  return out;
}

}  // namespace vrd::store
