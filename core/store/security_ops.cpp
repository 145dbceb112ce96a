// Device security and activity log operations callable from the pages: permissions, PIN throttle,
// idle lock, profile checks, log helpers and the CSV writer.
#include <cmath>
#include <map>
#include <tuple>

#include "api/registry.hpp"
#include "store/audit.hpp"
#include "store/csv.hpp"
#include "store/idle_lock.hpp"
#include "store/permissions.hpp"
#include "store/profiles.hpp"
#include "store/throttle.hpp"

namespace vrd::store {
namespace {
using api::Args;
using text::Json;

// Collects the string entries of a role list argument. A missing argument gives an empty list, and
// non-string entries are dropped without an error.
std::vector<std::string> roleList(const Args& a, size_t i) {
  std::vector<std::string> out;
  if (a.missing(i)) return out;
  for (const auto& r : a.arr(i, "roles"))
    if (r.is_string()) out.push_back(r.get<std::string>());
  return out;
}

// An absent message becomes JSON null and a present one its text, so pages read null as "no
// problem found".
Json optionalText(const std::optional<std::string>& s) { return s ? Json(*s) : Json(nullptr); }

// Rebuilds a PinAnswer from the page's camelCase object. Any missing field falls back to not ok,
// an empty reason, zero tries and zero wait.
PinAnswer answerOf(const Json& j) {
  PinAnswer a;
  a.ok = j.value("ok", false);
  a.reason = j.value("reason", "");
  // The 0LL and 0.0 defaults fix the read types, so attempts come back as an integer and the wait
  // as a possibly fractional number.
  a.attempts_left = j.value("attemptsLeft", 0LL);
  a.wait_ms = j.value("waitMs", 0.0);
  return a;
}

VRD_OP("store.roleCatalogue", 0, 0, "()", [](const Args&) -> Json {
  Json out = Json::array();
  for (const auto& r : roleCatalogue())
    out.push_back({{"role", r.role}, {"label", r.label}, {"description", r.description}});
  return out;
});

VRD_OP("store.seatCatalogue", 0, 0, "()", [](const Args&) -> Json {
  Json out = Json::array();
  for (const auto& [seat, label] : seatCatalogue()) out.push_back({{"seat", seat}, {"label", label}});
  return out;
});

VRD_OP("store.seatLabel", 1, 1, "(seat)", [](const Args& a) -> Json { return seatLabel(a.optStr(0, "seat")); });

VRD_OP("store.seatWithName", 2, 3, "(seat, name, brackets = false)", [](const Args& a) -> Json {
  return seatWithName(a.optStr(0, "seat"), a.str(1, "name"), a.boolean(2, "brackets", false));
});

VRD_OP("store.permissionNames", 0, 0, "()", [](const Args&) -> Json {
  Json out = Json::array();
  for (const char* p : permissionNames()) out.push_back(p);
  return out;
});

VRD_OP("store.can", 2, 2, "(roles, permission)",
       [](const Args& a) -> Json { return can(roleList(a, 0), a.str(1, "permission")); });

VRD_OP("store.permissionsOf", 1, 1, "(roles)",
       [](const Args& a) -> Json { return Json(permissionsOf(roleList(a, 0))); });

VRD_OP("store.canonicalRoles", 1, 1, "(roles)",
       [](const Args& a) -> Json { return Json(canonicalRoles(roleList(a, 0))); });

VRD_OP("store.normalizeThrottle", 2, 2, "(stored, now)",
       [](const Args& a) -> Json { return normalizeThrottle(readThrottle(a.at(0)), a.num(1, "now")).toJson(); });

VRD_OP("store.throttleWaitMs", 2, 2, "(state, now)", [](const Args& a) -> Json {
  // The state is normalized before the wait is read. An ended lock then gives null, and a lock end
  // pushed far ahead by a clock change is cut back first.
  auto w = throttleWaitMs(normalizeThrottle(readThrottle(a.at(0)), a.num(1, "now")), a.num(1, "now"));
  return w ? Json(*w) : Json(nullptr);
});

VRD_OP("store.throttleAfterPin", 3, 3, "(state, now, correct)", [](const Args& a) -> Json {
  double now = a.num(1, "now");
  // Normalizing before applying the attempt means a lock that has already ended resets the count.
  // This PIN is then the first of a new run, not the sixth.
  auto o = throttleAfterPin(normalizeThrottle(readThrottle(a.at(0)), now), now, a.boolean(2, "correct"));
  return {{"state", o.state.toJson()}, {"answer", o.answer.toJson()}, {"lockout", o.lockout}};
});

VRD_OP("store.pinAnswerMessage", 1, 2, "(answer, context = \"unlock\")", [](const Args& a) -> Json {
  // The context defaults to "unlock", the form whose one-try-left message warns of the coming
  // wait.
  return pinAnswerMessage(answerOf(a.obj(0, "answer")), a.str(1, "context", "unlock"));
});

VRD_OP("store.pinWaitMessage", 1, 1, "(waitMs)",
       [](const Args& a) -> Json { return pinWaitMessage(a.num(0, "waitMs")); });

VRD_OP("store.autoLockMinutes", 1, 1, "(auto_lock_min)",
       [](const Args& a) -> Json { return autoLockMinutes(a.at(0)); });

VRD_OP("store.idleLockMs", 1, 2, "(auto_lock_min, floorMs = 0)", [](const Args& a) -> Json {
  // A missing setting is passed as JSON null, which reads as the ten-minute default. A missing
  // floor is 0, so only the setting counts.
  return idleLockMs(a.missing(0) ? Json(nullptr) : a.at(0), a.missing(1) ? 0 : a.num(1, "floorMs"));
});

VRD_OP("store.idleRemainingMs", 3, 3, "(lastActivity, lockMs, now)", [](const Args& a) -> Json {
  return idleRemainingMs(a.num(0, "lastActivity"), a.num(1, "lockMs"), a.num(2, "now"));
});

VRD_OP("store.iterationsFromProbe", 1, 2, "(elapsedMs, options = {})", [](const Args& a) -> Json {
  // Each option replaces its default only when the key is present; an absent options object keeps
  // every default.
  Json o = a.optObj(1, "options");
  CalibrationOptions c;
  c.target_ms = o.value("targetMs", c.target_ms);
  c.probe = o.value("probe", c.probe);
  c.min = o.value("min", c.min);
  c.max = o.value("max", c.max);
  // The count is at most max; beyond a whole number a page holds exactly it cannot be an iteration count
  // (and would not fit the integer answer).
  if (!(std::fabs(c.max) <= 9007199254740991.0)) a.wrong("options.max", "a number of iterations up to 2^53 - 1");
  return iterationsFromProbe(a.num(0, "elapsedMs"), c);
});

VRD_OP("store.validatePin", 1, 1, "(pin)", [](const Args& a) -> Json { return api::unwrap(validatePin(a.at(0))); });

VRD_OP("store.validateTeacherProfile", 1, 1, "(profile)",
       [](const Args& a) -> Json { return api::unwrap(validateTeacherProfile(a.at(0))); });

VRD_OP("store.validateDeviceName", 1, 1, "(name)",
       [](const Args& a) -> Json { return api::unwrap(validateDeviceName(a.at(0))); });

VRD_OP("store.checkProfileForm", 2, 2, "(profile, form)",
       [](const Args& a) -> Json { return optionalText(checkProfileForm(a.at(0), a.str(1, "form"))); });

VRD_OP("store.checkDeviceNameForm", 1, 1, "(name)",
       [](const Args& a) -> Json { return optionalText(checkDeviceNameForm(a.at(0))); });

VRD_OP("store.checkProfileChange", 2, 2, "(teachers, change)", [](const Args& a) -> Json {
  return optionalText(checkProfileChange(a.arr(0, "teachers"), a.obj(1, "change")));
});

VRD_OP("store.auditActions", 0, 0, "()", [](const Args&) -> Json {
  Json out = Json::array();
  for (const auto& [code, label] : auditActions()) out.push_back({{"action", code}, {"label", label}});
  return out;
});

VRD_OP("store.auditActionLabel", 1, 1, "(action)",
       [](const Args& a) -> Json { return auditActionLabel(a.str(0, "action")); });

VRD_OP("store.sortAuditEntries", 1, 1, "(entries)",
       [](const Args& a) -> Json { return sortAuditEntries(a.arr(0, "entries")); });

VRD_OP("store.filterAuditEntries", 1, 2, "(entries, action = null)", [](const Args& a) -> Json {
  // A missing filter is passed as JSON null rather than left out.
  return filterAuditEntries(a.arr(0, "entries"), a.missing(1) ? Json(nullptr) : a.at(1));
});

VRD_OP("store.auditActionsPresent", 1, 1, "(entries)",
       [](const Args& a) -> Json { return auditActionsPresent(a.arr(0, "entries")); });

VRD_OP("store.formatDetails", 1, 1, "(details)",
       [](const Args& a) -> Json { return formatDetails(a.missing(0) ? Json(nullptr) : a.at(0)); });

VRD_OP("store.auditLogCsv", 1, 1, "(entries)", [](const Args& a) -> Json { return auditLogCsv(a.arr(0, "entries")); });

VRD_OP("store.auditKeepLast", 1, 2, "(entries, max = 2000)", [](const Args& a) -> Json {
  // The limit defaults to kAuditLogMax. A negative value is rejected before the cast, because
  // converting it to size_t would wrap to a huge limit.
  long long max = a.integer(1, "max", static_cast<long long>(kAuditLogMax));
  if (max < 0) a.wrong("max", "a whole number of 0 or more");
  return auditKeepLast(a.arr(0, "entries"), static_cast<size_t>(max));
});

VRD_OP("store.exportCsvAuditInput", 1, 1, "(event)",
       [](const Args& a) -> Json { return exportCsvAuditInput(a.obj(0, "event")); });

VRD_OP("store.formatEntryTime", 2, 2, "(localDate, localTime)",
       [](const Args& a) -> Json { return formatEntryTime(a.str(0, "localDate"), a.str(1, "localTime")); });

// What the erase page lists before erasing: unsent items grouped by table in the store's table order.
VRD_OP("store.eraseReview", 1, 1, "(unsentItems)", [](const Args& a) -> Json {
  // Each tuple holds a store table name, its label for one record and its label for several. The
  // vector's order is the order the lines are listed in.
  static const std::vector<std::tuple<const char*, const char*, const char*>> names = {
      {"cohorts", "club", "clubs"},
      {"students", "child profile", "child profiles"},
      {"assessments", "assessment", "assessments"},
      {"classSessions", "class session", "class sessions"},
      {"veskForms", "Vesk form", "Vesk forms"},
      {"tombstones", "deleted child (not yet deleted on other devices)",
       "deleted children (not yet deleted on other devices)"},
      {"sessionTombstones", "deleted session (not yet deleted on other devices)",
       "deleted sessions (not yet deleted on other devices)"},
      {"irrRuns", "scoring practice", "scoring practices"},
      {"quizAttempts", "quiz answer", "quiz answers"},
      {"bankBooks", "book-bank book", "book-bank books"},
      {"bookLoans", "book loan", "book loans"},
      {"diagnostics", "skill check", "skill checks"},
      {"nextStepPlans", "suggested plan", "suggested plans"},
      {"liveObservations", "class note", "class notes"},
      {"homeLinks", "home practice code", "home practice codes"},
      {"homeSyncReports", "home check-in", "home check-ins"},
      {"teams", "team", "teams"},
  };
  std::map<std::string, long long> counts;
  long long total = 0;
  for (const auto& item : a.arr(0, "unsentItems")) {
    // Items without a string table are skipped and left out of the total as well.
    if (!item.is_object() || !item.contains("table") || !item["table"].is_string()) continue;
    ++counts[item["table"].get<std::string>()];
    ++total;
  }
  Json lines = Json::array();
  // Known tables are listed in the order of names, using the singular label for a count of 1. For
  // example, two students and one team give "2 child profiles" then "1 team".
  for (const auto& [table, one, many] : names) {
    auto it = counts.find(table);
    if (it == counts.end()) continue;
    lines.push_back(std::to_string(it->second) + " " + (it->second == 1 ? one : many));
    // Erasing each known table here leaves only unknown ones in counts for the loop below.
    counts.erase(it);
  }
  // Tables absent from names come last, by raw table name in the map's alphabetical order, with no
  // singular or plural label.
  for (const auto& [table, n] : counts) lines.push_back(std::to_string(n) + " " + table);
  Json out = Json::object();
  out["total"] = total;
  // With no countable items the heading says everything has been exported. Otherwise a total of 1
  // gives "1 record has" and 3 gives "3 records have", followed by "not been exported yet:".
  out["heading"] =
      total == 0 ? "Every record on this device has been exported."
                 : std::to_string(total) + (total == 1 ? " record has" : " records have") + " not been exported yet:";
  out["lines"] = lines;
  return out;
});

VRD_OP("store.csvText", 2, 2, "(header, rows)",
       [](const Args& a) -> Json { return csvText(a.arr(0, "header"), a.arr(1, "rows")); });

}  // namespace
}  // namespace vrd::store
