// Seats, roles and what each role may do on a device: the one permission table every page asks.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vrd::store {

struct RoleInfo {
  const char* role;
  const char* label;
  const char* description;
};

// The roles in their canonical order, with their labels and descriptions.
const std::vector<RoleInfo>& roleCatalogue();
// The seats in their order, with their labels.
const std::vector<std::pair<const char*, const char*>>& seatCatalogue();

bool isRole(std::string_view role);
bool isSeat(std::string_view seat);
// "A1" for T1 …; "No seat" for none or an unknown value.
std::string seatLabel(const std::optional<std::string>& seat);
// "A1 · Ada" (dot form) or "A1 (Ada)" (bracket form); the name alone without a seat.
std::string seatWithName(const std::optional<std::string>& seat, std::string_view name, bool brackets);

// Every permission name in table order.
const std::vector<const char*>& permissionNames();
// True when any of the roles grants the permission; unknown roles grant nothing.
bool can(const std::vector<std::string>& roles, std::string_view permission);
// The permissions granted by the roles, in table order.
std::vector<std::string> permissionsOf(const std::vector<std::string>& roles);
// Known roles of the list, distinct, in canonical order.
std::vector<std::string> canonicalRoles(const std::vector<std::string>& roles);

}  // namespace vrd::store
