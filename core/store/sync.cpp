// Merge plan checks, tombstone merging and sent-marking.
#include "store/sync.hpp"

#include <set>

#include "store/envelope.hpp"

namespace vrd::store {

using text::Json;

namespace {

// Every merge plan error shares the StoreValidationError kind and differs only in its message.
Error invalid(std::string message) { return Error{"StoreValidationError", std::move(message)}; }

// True only for a field present as a non-empty string; a missing field, null, a number or "" all
// fail.
bool isText(const Json& o, const char* f) {
  auto it = o.find(f);
  return it != o.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}

// An absent or null list gives an empty array. Each entry must be an object with a put field and a
// table accepted by checkRecordTable. The copy keeps only table and put, and the first bad entry
// rejects the whole plan.
Result<Json> putList(const Json& plan, const char* name) {
  Json out = Json::array();
  auto it = plan.find(name);
  if (it == plan.end() || it->is_null()) return out;
  if (!it->is_array()) return invalid(std::string("The merge plan's ") + name + " must be a list.");
  for (const auto& e : *it) {
    if (!e.is_object() || !e.contains("put"))
      return invalid(std::string("Every entry of the merge plan's ") + name + " must be {table, put}.");
    auto ok = checkRecordTable(e.value("table", Json()));
    if (!ok) return ok.error();
    out.push_back(Json{{"table", e["table"]}, {"put", e["put"]}});
  }
  return out;
}

// Unlike putList, an absent, null or empty list gives JSON null. Each entry needs non-empty text
// in key and in deleted_at, and valid entries pass through whole.
Result<Json> tombstoneList(const Json& plan, const char* name, const char* key) {
  auto it = plan.find(name);
  if (it == plan.end() || it->is_null()) return Json();
  if (!it->is_array()) return invalid(std::string("The merge plan's ") + name + " must be a list.");
  for (const auto& t : *it)
    if (!t.is_object() || !isText(t, key) || !isText(t, "deleted_at"))
      return invalid(std::string("Every entry of the merge plan's ") + name + " needs " + key + " and deleted_at.");
  return it->empty() ? Json() : *it;
}

}  // namespace

Result<Json> syncPlan(const std::string& cohort_id, const Json& plan) {
  // Parts are checked in a fixed order: club id, shape, keep, fresh, deletes, tombstones, then
  // session tombstones. The first error is returned with no partial plan.
  if (cohort_id.empty()) return invalid("A merge plan needs the club's id.");
  if (!plan.is_object()) return invalid("A merge plan must be a structure.");
  auto keep = putList(plan, "keep");
  if (!keep) return keep.error();
  auto fresh = putList(plan, "fresh");
  if (!fresh) return fresh.error();
  Json deletes = Json::array();
  if (auto it = plan.find("deletes"); it != plan.end() && !it->is_null()) {
    if (!it->is_array()) return invalid("The merge plan's deletes must be a list.");
    for (const auto& d : *it) {
      if (!d.is_object()) return invalid("Every entry of the merge plan's deletes must be {table, id}.");
      // The table is checked before the id, so an entry bad in both reports the table error. The
      // output carries the id under "delete".
      auto ok = checkRecordTable(d.value("table", Json()));
      if (!ok) return ok.error();
      if (!isText(d, "id")) return invalid("Every entry of the merge plan's deletes must be {table, id}.");
      deletes.push_back(Json{{"table", d["table"]}, {"delete", d["id"]}});
    }
  }
  auto tomb = tombstoneList(plan, "tombstones", "student_id");
  if (!tomb) return tomb.error();
  auto stomb = tombstoneList(plan, "session_tombstones", "class_session_id");
  if (!stomb) return stomb.error();
  return Json{{"keep", std::move(keep).value()},
              {"fresh", std::move(fresh).value()},
              {"deletes", std::move(deletes)},
              {"tombstones", std::move(tomb).value()},
              {"session_tombstones", std::move(stomb).value()}};
}

std::optional<Json> mergeTombstones(const Json& existing, const std::string& cohort_id, const Json& incoming,
                                    const std::string& key) {
  // A non-array existing list is treated as empty. Incoming ids already present for this club, or
  // repeated within incoming, are skipped.
  Json out = existing.is_array() ? existing : Json::array();
  std::set<std::string> have;
  // Only entries of this club count as present, so the same id under another club does not block
  // one here.
  for (const auto& t : out)
    if (t.is_object() && t.value("cohort_id", Json()) == cohort_id && t.contains(key) && t[key].is_string())
      have.insert(t[key].get<std::string>());
  bool added = false;
  if (incoming.is_array())
    for (const auto& t : incoming) {
      if (!t.is_object() || !t.contains(key) || !t[key].is_string()) continue;
      std::string id = t[key].get<std::string>();
      if (!have.insert(id).second) continue;
      Json e = Json::object();
      e["cohort_id"] = cohort_id;
      e[key] = id;
      // deleted_at is copied as given, or null when absent. The entry is stored with exported 1,
      // so markTombstones, which takes only exported 0, never picks it.
      e["deleted_at"] = t.value("deleted_at", Json());
      e["exported"] = 1;
      out.push_back(std::move(e));
      added = true;
    }
  // nullopt means nothing new was added, leaving the stored list as it was.
  if (!added) return std::nullopt;
  return out;
}

// Maps each exported id to its updated_at. Entries lacking either string are skipped, and a
// repeated id keeps the last stamp.
std::map<std::string, std::string> exportRefs(const Json& refs) {
  std::map<std::string, std::string> m;
  if (!refs.is_array()) return m;
  for (const auto& r : refs)
    if (r.is_object() && r.contains("id") && r["id"].is_string() && r.contains("updated_at") &&
        r["updated_at"].is_string())
      m[r["id"].get<std::string>()] = r["updated_at"].get<std::string>();
  return m;
}

namespace {
// True only if exported is the number 0 and the item's stamp equals the one recorded for its id.
// With refs {s1: t1}, a row s1 stamped t2 changed after the export and stays unsent. A missing or
// non-numeric exported also fails.
bool unsentWithStamp(const Json& o, const char* idKey, const char* stampKey,
                     const std::map<std::string, std::string>& refs) {
  if (!o.is_object() || !o.contains(idKey) || !o[idKey].is_string()) return false;
  auto ex = o.find("exported");
  if (ex == o.end() || !ex->is_number() || ex->get<double>() != 0) return false;
  auto ref = refs.find(o[idKey].get<std::string>());
  auto st = o.find(stampKey);
  return ref != refs.end() && st != o.end() && st->is_string() && st->get_ref<const std::string&>() == ref->second;
}
}  // namespace

std::vector<std::string> markRows(const Json& rows, const std::map<std::string, std::string>& refs) {
  std::vector<std::string> out;
  if (!rows.is_array()) return out;
  for (const auto& r : rows)
    if (unsentWithStamp(r, "id", "updated_at", refs)) out.push_back(r["id"].get<std::string>());
  return out;
}

// Works on a copy, setting exported to 1 on tombstones whose deleted_at matches the ref for their
// key. It returns nullopt when the list is not an array or nothing matched.
std::optional<Json> markTombstones(const Json& list, const std::map<std::string, std::string>& refs,
                                   const std::string& key) {
  if (!list.is_array()) return std::nullopt;
  Json out = list;
  bool changed = false;
  for (auto& t : out)
    if (unsentWithStamp(t, key.c_str(), "deleted_at", refs)) {
      t["exported"] = 1;
      changed = true;
    }
  if (!changed) return std::nullopt;
  return out;
}

}  // namespace vrd::store
