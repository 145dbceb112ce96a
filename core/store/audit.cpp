// Activity log helpers shared by the store, the log page and its CSV file.
#include "store/audit.hpp"

#include <algorithm>
#include <map>

#include "store/csv.hpp"
#include "store/permissions.hpp"
#include "text/number.hpp"
#include "text/utf.hpp"

namespace vrd::store {
namespace {

// Gives an empty string both when the key is missing and when its value is not a string. Sorting,
// filtering and counting therefore treat an entry with a numeric or null "at", "id" or "action" as
// if the field were empty.
std::string str(const text::Json& e, const char* key) {
  auto it = e.find(key);
  return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Strings come out without JSON quotes and numbers go through numberToString. Everything else
// (booleans, null, arrays, objects) falls back to JSON text from stringify.
std::string valueText(const text::Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return text::numberToString(v.get<double>());
  return text::stringify(v);
}

}  // namespace

// Built once as a function-local static. Its order is the canonical order in which
// auditActionsPresent lists known actions, so reordering entries changes that listing.
const std::vector<std::pair<const char*, const char*>>& auditActions() {
  static const std::vector<std::pair<const char*, const char*>> a = {
      {"PIN_LOCKOUT", "Too many wrong PINs"},
      {"EXPORT_QR", "Sent data by QR codes"},
      {"EXPORT_FILE", "Saved or shared a data file"},
      {"EXPORT_CSV", "Made CSV files"},
      {"IMPORT_MERGE", "Imported from another device"},
      {"STUDENT_DELETE", "Deleted a child"},
      {"DEVICE_WIPE", "Erased all data on this device"},
      {"TEACHER_ADD", "Added a teacher"},
      {"TEACHER_UPDATE", "Changed a teacher's profile"},
      {"TEACHER_DELETE", "Deleted a teacher"},
      {"PIN_CHANGE", "Set a new PIN"},
      {"GROUP_OVERRIDE", "Changed a child's level"},
      {"PROMOTION_DECISION", "Decided on moving up"},
      {"SPLIT_BASE", "Split the base"},
      {"UNSPLIT_BASE", "Back to three levels"},
      {"SEAT_GROUP_CHANGE", "Changed which level a seat teaches"},
      {"SPLIT_TRACKS", "Split Fundamental into F1 and F2"},
      {"STORY_REVIEW", "Reviewed a story"},
      {"CHILD_RECORDS_EXPORT", "Exported a child's records"},
      {"REPORT_EXPORT", "Printed or saved the summary report"},
      {"AUDIT_LOG_EXPORT", "Saved the activity log"},
      {"CLOUD_UPLOAD", "Uploaded to the cloud"},
      {"FAMILY_CARD", "Made a card for a family"},
      {"EXPORT_PLAIN_JSON", "Saved an unencrypted backup (.json)"},
      {"SESSION_DELETE", "Deleted a session"},
      {"CYCLE_START", "Started the next cycle"},
      {"STORY_IMPORT", "Added story packs"},
      {"STORY_DELETE", "Deleted an added story"},
      {"TEAM_SAVE", "Saved a class"},
      {"TEAM_DELETE", "Deleted a class"},
  };
  return a;
}

// A linear scan over the catalogue. Returning the code itself for an unknown action is what
// auditActionsPresent relies on to tell unknown codes apart (label == code).
std::string auditActionLabel(const std::string& action) {
  for (const auto& [code, label] : auditActions())
    if (action == code) return label;
  return action;
}

// Input that is not an array yields an empty array. The key is "<at>|<id>" compared by UTF-16 code
// units, descending, so ISO timestamps come out newest first. Ids are compared as text: with equal
// "at", "|5" sorts before "|12" because '5' > '1'. stable_sort keeps input order among entries
// whose keys tie, such as entries lacking both fields.
text::Json sortAuditEntries(const text::Json& entries) {
  std::vector<text::Json> v;
  if (entries.is_array()) v.assign(entries.begin(), entries.end());
  std::stable_sort(v.begin(), v.end(), [](const text::Json& a, const text::Json& b) {
    return text::compareUtf16(str(a, "at") + "|" + str(a, "id"), str(b, "at") + "|" + str(b, "id")) > 0;
  });
  return text::Json(v);
}

// A null action keeps every entry. A non-string, non-null action keeps none. The string "" matches
// entries whose action is missing or not a string, because str returns "" for them.
text::Json filterAuditEntries(const text::Json& entries, const text::Json& action) {
  text::Json out = text::Json::array();
  if (!entries.is_array()) return out;
  for (const auto& e : entries)
    if (action.is_null() || (action.is_string() && str(e, "action") == action.get<std::string>())) out.push_back(e);
  return out;
}

// Entries without a string action are counted under "". That key is never listed: it is not in the
// catalogue, and the !code.empty() test keeps it out of the unknown list. Known actions come first
// in catalogue order, then unknown codes in lessUtf16 order. For example, two TEAM_SAVE entries,
// one PIN_LOCKOUT entry and one "ZAP" entry give PIN_LOCKOUT (1), TEAM_SAVE (2), ZAP (1).
text::Json auditActionsPresent(const text::Json& entries) {
  std::map<std::string, long long> counts;
  if (entries.is_array())
    for (const auto& e : entries) ++counts[str(e, "action")];
  text::Json out = text::Json::array();
  auto add = [&](const std::string& code) {
    text::Json a = text::Json::object();
    a["action"] = code;
    a["label"] = auditActionLabel(code);
    a["count"] = counts[code];
    out.push_back(a);
  };
  for (const auto& [code, label] : auditActions())
    if (counts.count(code)) add(code);
  std::vector<std::string> unknown;
  for (const auto& [code, n] : counts)
    if (auditActionLabel(code) == code && !code.empty()) unknown.push_back(code);
  std::sort(unknown.begin(), unknown.end(), text::lessUtf16);
  for (const auto& code : unknown) add(code);
  return out;
}

// Any non-object gives "". In each key, underscores become spaces, so a key own_copy is shown as
// "own copy". Booleans become yes/no and null becomes the dash seen in the header's example. A
// "seat" value that isSeat accepts is shown by its seatLabel, and the rest goes through valueText.
// Pairs are joined with the dot separator from that same example.
std::string formatDetails(const text::Json& details) {
  if (!details.is_object()) return "";
  std::string out;
  for (auto it = details.begin(); it != details.end(); ++it) {
    std::string key = it.key();
    std::replace(key.begin(), key.end(), '_', ' ');
    const text::Json& v = it.value();
    std::string val;
    if (v.is_boolean())
      val = v.get<bool>() ? "yes" : "no";
    else if (v.is_null())
      val = "\xE2\x80\x94";
    else if (it.key() == "seat" && v.is_string() && isSeat(v.get<std::string>()))
      val = seatLabel(v.get<std::string>());
    else
      val = valueText(v);
    if (!out.empty()) out += " \xC2\xB7 ";
    out += key + ": " + val;
  }
  return out;
}

// Rows follow sortAuditEntries, so the newest come first. A known seat code becomes its label, any
// other string is kept as written, and a non-string seat leaves the cell empty. Roles are joined
// with ";". Missing or null details are written as {}, and a missing target_id as null.
std::string auditLogCsv(const text::Json& entries) {
  text::Json header = {"at", "seat", "roles", "action", "target_id", "details"};
  text::Json rows = text::Json::array();
  for (const auto& e : sortAuditEntries(entries)) {
    std::string seat;
    if (e.contains("seat") && e["seat"].is_string())
      seat =
          isSeat(e["seat"].get<std::string>()) ? seatLabel(e["seat"].get<std::string>()) : e["seat"].get<std::string>();
    std::string roles;
    if (e.contains("roles") && e["roles"].is_array())
      for (const auto& r : e["roles"]) roles += (roles.empty() ? "" : ";") + valueText(r);
    text::Json details = e.contains("details") && !e["details"].is_null() ? e["details"] : text::Json::object();
    rows.push_back(text::Json::array({e.value("at", text::Json("")), seat, roles, e.value("action", text::Json("")),
                                      e.value("target_id", text::Json(nullptr)), text::stringify(details)}));
  }
  return csvText(header, rows);
}

// A non-array gives an empty array, and a list already within max is returned as is. Otherwise
// only the tail is kept: 2005 entries with max 2000 drop the first five, the oldest when entries
// are appended in time order.
text::Json auditKeepLast(const text::Json& entries, size_t max) {
  if (!entries.is_array()) return text::Json::array();
  if (entries.size() <= max) return entries;
  return text::Json(std::vector<text::Json>(entries.end() - static_cast<long>(max), entries.end()));
}

// Maps the event's by_seat and by_roles onto the entry's seat and roles, with roles kept only when
// it is an array. include_names defaults to false, and from/to are null unless range is an object
// holding them. Each file adds a detail keyed by its name without ".csv": {name: "students.csv",
// rows: 12} gives rows_students: 12. A name not ending in ".csv" keeps its whole text, and a
// missing rows count becomes 0.
text::Json exportCsvAuditInput(const text::Json& ev) {
  text::Json in = text::Json::object();
  in["at"] = ev.value("at", text::Json(nullptr));
  in["seat"] = ev.value("by_seat", text::Json(nullptr));
  in["roles"] = ev.contains("by_roles") && ev["by_roles"].is_array() ? ev["by_roles"] : text::Json::array();
  in["action"] = "EXPORT_CSV";
  in["target_id"] = nullptr;
  text::Json d = text::Json::object();
  d["include_names"] = ev.value("include_names", false);
  text::Json range = ev.value("range", text::Json::object());
  d["from"] = range.is_object() ? range.value("from", text::Json(nullptr)) : text::Json(nullptr);
  d["to"] = range.is_object() ? range.value("to", text::Json(nullptr)) : text::Json(nullptr);
  if (ev.contains("files") && ev["files"].is_array())
    for (const auto& f : ev["files"]) {
      std::string name = str(f, "name");
      if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".csv") == 0) name.resize(name.size() - 4);
      d["rows_" + name] = f.value("rows", text::Json(0));
    }
  in["details"] = d;
  return in;
}

// Only a 10-character date with a month from 1 to 12 is reformatted; anything else comes back as
// "date, time". The day is read with atoi and printed without a leading zero: ("2026-10-05",
// "08:00") gives "5 Oct 2026, 08:00".
std::string formatEntryTime(const std::string& date, const std::string& time) {
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (date.size() != 10) return date + ", " + time;
  int m = std::atoi(date.substr(5, 2).c_str());
  int d = std::atoi(date.substr(8, 2).c_str());
  if (m < 1 || m > 12) return date + ", " + time;
  return std::to_string(d) + " " + months[m - 1] + " " + date.substr(0, 4) + ", " + time;
}

}  // namespace vrd::store
