// The record store's rules as operations for the pages and the CLI.
#include "api/registry.hpp"
#include "store/catalogue.hpp"
#include "store/envelope.hpp"
#include "store/ids.hpp"
#include "store/query.hpp"
#include "store/records.hpp"
#include "store/sync.hpp"
#include "store/unsent.hpp"

namespace vrd::store {
namespace {
using api::Args;
using text::Json;

// Argument i must be a list; any entry that is not an integer from 0 to 255 is reported through
// a.wrong under the name "bytes".
std::vector<uint8_t> byteList(const Args& a, size_t i) {
  std::vector<uint8_t> out;
  for (const auto& b : a.arr(i, "bytes")) {
    if (!b.is_number_integer() || b.get<long long>() < 0 || b.get<long long>() > 255)
      a.wrong("bytes", "a list of byte values 0 to 255");
    out.push_back(static_cast<uint8_t>(b.get<long long>()));
  }
  return out;
}

// An empty optional becomes JSON null for the caller.
Json optional(const std::optional<Json>& v) { return v ? *v : Json(); }

VRD_OP("store.uuidv7", 2, 2, "(timestamp, bytes)",
       [](const Args& a) -> Json { return api::unwrap(uuidv7(a.num(0, "timestamp"), byteList(a, 1))); });

VRD_OP("store.derivedId", 2, 2, "(timestamp, k)", [](const Args& a) -> Json {
  // derivedId itself rejects a k outside 0–255 with a RangeError.
  return api::unwrap(derivedId(a.num(0, "timestamp"), static_cast<int>(a.integer(1, "k"))));
});

VRD_OP("store.fixedId", 2, 2, "(timestamp, counter)", [](const Args& a) -> Json {
  // The counter is checked for sign here because fixedId takes an unsigned value.
  long long c = a.integer(1, "counter");
  if (c < 0) a.wrong("counter", "a whole number from 0");
  return api::unwrap(fixedId(a.num(0, "timestamp"), static_cast<uint64_t>(c)));
});

VRD_OP("store.catalogue", 0, 0, "()", [](const Args&) -> Json { return catalogueJson(); });
VRD_OP("store.schema", 0, 0, "()", [](const Args&) -> Json { return schemaJson(); });

VRD_OP("store.prepareWrite", 3, 3, "(changes, options, stamp)", [](const Args& a) -> Json {
  // keepStamp and derived are set only by the value true. The "text" key turns withText off only
  // when it is exactly false, so an absent key keeps the text.
  Json o = a.optObj(1, "options");
  WriteOptions options{o.value("keepStamp", false) == true, o.value("derived", false) == true,
                       o.value("text", true) != false};
  // Both stamp fields must be text before a Stamp is built from them.
  const Json& s = a.obj(2, "stamp");
  if (!s.contains("updated_at") || !s["updated_at"].is_string() || !s.contains("updated_by_device") ||
      !s["updated_by_device"].is_string())
    a.wrong("stamp", "{updated_at, updated_by_device} as text");
  Stamp stamp{s["updated_at"].get<std::string>(), s["updated_by_device"].get<std::string>()};
  return api::unwrap(prepareWrite(a.any(0, "changes"), options, stamp));
});

VRD_OP("store.queryPlan", 2, 2, "(table, filters)",
       [](const Args& a) -> Json { return api::unwrap(queryPlan(a.str(0, "table"), a.at(1))); });

VRD_OP("store.queryMatch", 2, 3, "(filters, records, rows = null)",
       [](const Args& a) -> Json { return queryMatch(a.at(0), a.arr(1, "records"), a.at(2)); });

VRD_OP("store.studentDeletion", 1, 1, "(input)",
       [](const Args& a) -> Json { return api::unwrap(studentDeletion(a.obj(0, "input"))); });

// Null when raiseHomeRefMaxFromLinks gives nothing.
VRD_OP("store.homeRefMax", 2, 2, "(cohort, homeLinks)",
       [](const Args& a) -> Json { return optional(raiseHomeRefMaxFromLinks(a.at(0), a.at(1))); });

VRD_OP("store.sessionTombstones", 4, 4, "(existing, session, class_session_id, deleted_at)", [](const Args& a) -> Json {
  return api::unwrap(sessionTombstones(a.at(0), a.at(1), a.str(2, "class_session_id"), a.str(3, "deleted_at")));
});

VRD_OP("store.syncPlan", 2, 2, "(cohort_id, plan)",
       [](const Args& a) -> Json { return api::unwrap(syncPlan(a.str(0, "cohort_id"), a.at(1))); });

VRD_OP("store.mergeTombstones", 4, 4, "(existing, cohort_id, incoming, key)", [](const Args& a) -> Json {
  std::string key = a.str(3, "key");
  // Only the two tombstone key fields are accepted.
  if (key != "student_id" && key != "class_session_id") a.wrong("key", "\"student_id\" or \"class_session_id\"");
  return optional(mergeTombstones(a.at(0), a.str(1, "cohort_id"), a.at(2), key));
});

VRD_OP("store.exportRefs", 1, 1, "(refs)", [](const Args& a) -> Json {
  Json out = Json::object();
  // The result of exportRefs is returned as an object of id to time.
  for (auto& [id, at] : exportRefs(a.at(0))) out[id] = at;
  return out;
});

// Entries of the refs object whose value is not text are skipped.
std::map<std::string, std::string> refMap(const Args& a, size_t i) {
  std::map<std::string, std::string> m;
  for (auto it = a.obj(i, "refs").begin(); it != a.obj(i, "refs").end(); ++it)
    if (it.value().is_string()) m[it.key()] = it.value().get<std::string>();
  return m;
}

VRD_OP("store.markRows", 2, 2, "(rows, refs)",
       [](const Args& a) -> Json { return markRows(a.arr(0, "rows"), refMap(a, 1)); });

VRD_OP("store.markTombstones", 3, 3, "(list, refs, key)",
       [](const Args& a) -> Json { return optional(markTombstones(a.at(0), refMap(a, 1), a.str(2, "key"))); });

VRD_OP("store.unsentList", 3, 3, "(tables, tombstones, session_tombstones)",
       [](const Args& a) -> Json { return unsentList(a.arr(0, "tables"), a.at(1), a.at(2)); });

VRD_OP("store.oldestUnsent", 3, 3, "(stamps, tombstones, session_tombstones)", [](const Args& a) -> Json {
  auto r = oldestUnsent(a.arr(0, "stamps"), a.at(1), a.at(2));
  // Null when nothing is unsent.
  return r ? Json(*r) : Json();
});

VRD_OP("store.tombstonesOf", 3, 3, "(list, cohort_id, key)",
       [](const Args& a) -> Json { return tombstonesOf(a.at(0), a.str(1, "cohort_id"), a.str(2, "key")); });

// A failed dump check comes back as the error of checkDump through api::unwrap.
VRD_OP("store.checkDump", 1, 1, "(shape)", [](const Args& a) -> Json { return api::unwrap(checkDump(a.at(0))); });

// Null when storyPackMove gives nothing.
VRD_OP("store.storyPackMove", 2, 2, "(key, value)",
       [](const Args& a) -> Json { return optional(storyPackMove(a.str(0, "key"), a.at(1))); });

}  // namespace
}  // namespace vrd::store
