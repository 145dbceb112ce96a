// Teacher profile validation, in the order the store and the pages apply it.
#include "store/profiles.hpp"

#include <algorithm>
#include <set>

#include "store/permissions.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::store {
namespace {

// Every failure in this file except the form checks uses the store's validation error code.
Error invalid(std::string m) { return Error{kStoreValidation, std::move(m)}; }

// A non-list gives no roles, and non-text entries are dropped without an error.
std::vector<std::string> rolesOf(const text::Json& v) {
  std::vector<std::string> out;
  if (!v.is_array()) return out;
  for (const auto& r : v)
    if (r.is_string()) out.push_back(r.get<std::string>());
  return out;
}

// An absent, null or non-text seat counts as no seat.
std::optional<std::string> seatOf(const text::Json& p) {
  auto s = p.find("seat");
  if (s == p.end() || !s->is_string()) return std::nullopt;
  return s->get<std::string>();
}

// A profile without a roles key counts as having no roles.
bool hasAdmin(const text::Json& p) {
  auto r = rolesOf(p.value("roles", text::Json::array()));
  return std::find(r.begin(), r.end(), "ADMIN") != r.end();
}

}  // namespace

// The length is counted in bytes, so exactly six ASCII digits pass. "12345a", "1234567" and the
// number 123456 all fail.
Result<bool> validatePin(const text::Json& pin) {
  bool ok = pin.is_string() && pin.get<std::string>().size() == 6;
  if (ok)
    for (char c : pin.get<std::string>()) ok = ok && c >= '0' && c <= '9';
  if (!ok) return invalid("PIN must be exactly 6 digits.");
  return true;
}

// Name, then seat, then roles are checked, and the first failure is returned. A non-object fails
// with the name message.
Result<text::Json> validateTeacherProfile(const text::Json& p) {
  if (!p.is_object()) return invalid("Teacher name is required.");
  auto name = p.find("display_name");
  if (name == p.end() || !name->is_string() || text::trim(name->get<std::string>()).empty())
    return invalid("Teacher name is required.");
  auto seat = p.find("seat");
  if (seat != p.end() && !seat->is_null()) {
    if (!seat->is_string() || !isSeat(seat->get<std::string>()))
      return invalid("Unknown seat " + (seat->is_string() ? seat->get<std::string>() : text::stringify(*seat)) + ".");
  }
  auto roles = p.find("roles");
  if (roles == p.end() || !roles->is_array() || roles->empty()) return invalid("A teacher needs at least one role.");
  std::set<std::string> seen;
  for (const auto& r : *roles) {
    // Any non-text, unknown or repeated role fails, so ["TEACHER","TEACHER"] is rejected.
    if (!r.is_string() || !isRole(r.get<std::string>()) || !seen.insert(r.get<std::string>()).second)
      return invalid("Teacher roles must be distinct known roles.");
  }
  text::Json out = text::Json::object();
  out["display_name"] = text::trim(name->get<std::string>());
  // An absent seat is stored as null.
  out["seat"] = seat != p.end() && !seat->is_null() ? *seat : text::Json(nullptr);
  text::Json rl = text::Json::array();
  // Roles are saved in canonical order: ["ADMIN","TEACHER"] becomes ["TEACHER","ADMIN"].
  for (const auto& r : canonicalRoles(rolesOf(*roles))) rl.push_back(r);
  out["roles"] = rl;
  return out;
}

Result<std::string> validateDeviceName(const text::Json& name) {
  if (!name.is_string() || text::trim(name.get<std::string>()).empty()) return invalid("Device name is required.");
  return text::trim(name.get<std::string>());
}

// Returns the message a form shows, or nothing when it passes. The name is NFC-normalised and
// trimmed first. The setup form needs the ADMIN role, and other forms need at least one known
// role.
std::optional<std::string> checkProfileForm(const text::Json& p, const std::string& form) {
  std::string name;
  if (p.is_object() && p.contains("display_name") && p["display_name"].is_string())
    name = text::trim(text::nfc(p["display_name"].get<std::string>()));
  bool setup = form == "setup";
  if (name.empty()) return setup ? "Enter your name." : "Enter a name.";
  auto roles = p.is_object() ? rolesOf(p.value("roles", text::Json::array())) : std::vector<std::string>{};
  if (setup && std::find(roles.begin(), roles.end(), "ADMIN") == roles.end())
    return "The first profile must be an admin.";
  // A list holding only unknown roles counts as choosing none.
  if (!setup && canonicalRoles(roles).empty()) return "Choose at least one role.";
  return std::nullopt;
}

std::optional<std::string> checkDeviceNameForm(const text::Json& name) {
  if (!name.is_string() || text::trim(text::nfc(name.get<std::string>())).empty())
    return "Give this device a name, for example \"Club laptop\" or \"Ada's phone\".";
  return std::nullopt;
}

// Builds the profile list as it would be after the change, then checks in order that the profile
// exists, that it is not the last one, that an admin remains, and that the seat is free.
std::optional<std::string> checkProfileChange(const text::Json& list, const text::Json& change) {
  const std::string kind = change.value("kind", "");
  const std::string id = change.contains("teacher_id") && change["teacher_id"].is_string()
                             ? change["teacher_id"].get<std::string>()
                             : std::string();
  std::vector<text::Json> after;
  bool found = false;
  if (list.is_array())
    for (const auto& t : list) {
      // Profiles are matched by teacher_id. A change without one matches profiles that also lack
      // it, since both read as "".
      bool same = t.value("teacher_id", "") == id;
      found = found || same;
      if (same && kind == "delete") continue;
      if (same && kind == "update") {
        text::Json u = t;
        // An update replaces only seat and roles, and missing values become null and []. Clearing
        // the roles of the only admin therefore fails the admin check below.
        u["seat"] = change.value("seat", text::Json(nullptr));
        u["roles"] = change.value("roles", text::Json::array());
        after.push_back(u);
        continue;
      }
      after.push_back(t);
    }
  if ((kind == "update" || kind == "delete") && !found) return "This profile is no longer on this device.";
  if (kind == "delete" && after.empty()) return "You cannot delete the last profile on this device.";
  // An added profile is the change object itself.
  if (kind == "add") after.push_back(change);
  // For example, deleting or demoting the only admin fails here even when other profiles remain.
  if (std::none_of(after.begin(), after.end(), hasAdmin))
    return "At least one profile on this device must be an admin.";
  if (kind == "add" || kind == "update") {
    auto seat = seatOf(change);
    // The seat is compared against the list before the change, skipping the changed profile
    // itself. No seat never conflicts.
    if (seat && list.is_array())
      for (const auto& t : list)
        if (t.value("teacher_id", "") != id && seatOf(t) == seat)
          return "Another profile on this device already has this seat.";
  }
  return std::nullopt;
}

}  // namespace vrd::store
