// Unsent listing and tombstone views.
#include "store/unsent.hpp"

#include <algorithm>
#include <vector>

#include "store/catalogue.hpp"
#include "text/utf.hpp"

namespace vrd::store {

using text::Json;

namespace {
// Only an object whose exported field is the number 0 counts as unsent. A missing field, false,
// "0" or any other number counts as sent.
bool unsent(const Json& t) {
  if (!t.is_object()) return false;
  auto ex = t.find("exported");
  return ex != t.end() && ex->is_number() && ex->get<double>() == 0;
}
}  // namespace

Json unsentList(const Json& tables, const Json& tombstones, const Json& sessionTombstones) {
  std::vector<std::pair<int, const Json*>> order;
  if (tables.is_array())
    for (const auto& e : tables)
      if (e.is_array() && e.size() == 2 && e[0].is_string()) {
        // Entries that are not [string, list] pairs, or whose table name canonicalIndex rejects
        // with a negative index, are left out without any error.
        int i = canonicalIndex(e[0].get<std::string>());
        if (i >= 0) order.emplace_back(i, &e);
      }
  // The stable sort keeps the given order of two entries that name the same table, so their ids
  // come out as two separately sorted runs.
  std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
  Json out = Json::array();
  for (auto& [_, e] : order) {
    std::vector<std::string> ids;
    if ((*e)[1].is_array())
      for (const auto& id : (*e)[1])
        if (id.is_string()) ids.push_back(id.get<std::string>());
    // Ids sort with text::lessUtf16, the page's code-unit order, so an id starting with an emoji
    // comes before one starting with U+FF21. Ids that are not strings are skipped.
    std::sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) { return text::lessUtf16(a, b); });
    for (auto& id : ids) out.push_back(Json{{"table", (*e)[0]}, {"id", id}});
  }
  // Tombstones come after every table row, in stored order and unsorted: child tombstones first,
  // then session ones, each named by its own id field.
  auto add = [&](const Json& list, const char* table, const char* key) {
    if (!list.is_array()) return;
    for (const auto& t : list)
      if (unsent(t) && t.contains(key) && t[key].is_string()) out.push_back(Json{{"table", table}, {"id", t[key]}});
  };
  add(tombstones, "tombstones", "student_id");
  add(sessionTombstones, "sessionTombstones", "class_session_id");
  return out;
}

// Row stamps are taken without an exported check, while tombstones count only when unsent. Values
// that are not strings are ignored, and the result is empty when no candidate is left.
std::optional<std::string> oldestUnsent(const Json& stamps, const Json& tombstones, const Json& sessionTombstones) {
  std::optional<std::string> best;
  auto consider = [&](const Json& v) {
    if (!v.is_string()) return;
    const auto& s = v.get_ref<const std::string&>();
    if (!best || text::lessUtf16(s, *best)) best = s;
  };
  if (stamps.is_array())
    for (const auto& s : stamps) consider(s);
  for (const Json* list : {&tombstones, &sessionTombstones})
    if (list->is_array())
      for (const auto& t : *list)
        if (unsent(t) && t.contains("deleted_at")) consider(t["deleted_at"]);
  return best;
}

// Only objects whose cohort_id equals the club id exactly and whose key field is a string are
// kept. deleted_at is copied as null when it is missing.
Json tombstonesOf(const Json& list, const std::string& cohort_id, const std::string& key) {
  std::vector<Json> picked;
  if (list.is_array())
    for (const auto& t : list)
      if (t.is_object() && t.value("cohort_id", Json()) == cohort_id && t.contains(key) && t[key].is_string())
        picked.push_back(Json{{key, t[key]}, {"deleted_at", t.value("deleted_at", Json())}});
  // Stable, so two tombstones with the same key stay in their stored order.
  std::stable_sort(picked.begin(), picked.end(), [&](const Json& a, const Json& b) {
    return text::lessUtf16(a[key].get_ref<const std::string&>(), b[key].get_ref<const std::string&>());
  });
  return Json(picked);
}

}  // namespace vrd::store
