// Choosing the index for a query and filtering the opened candidates.
#include "store/query.hpp"

#include <algorithm>

#include "store/catalogue.hpp"
#include "store/envelope.hpp"

namespace vrd::store {

using text::Json;

namespace {
// Only strings and numbers can be looked up in an index; any other key value, such as false, marks
// the plan empty because no row can sit under it.
bool keyable(const Json& v) { return v.is_string() || v.is_number(); }
}  // namespace

// The table must be a record table, and filters may be null or a map. Null-valued filters are
// dropped before anything else, so {cohort_id: null} plans a full scan with index "".
Result<Json> queryPlan(const std::string& table, const Json& filters) {
  auto ok = checkRecordTable(Json(table));
  if (!ok) return ok.error();
  const RecordTableInfo& info = *findRecordTable(table);
  if (!filters.is_null() && !filters.is_object())
    return Error{"StoreValidationError", "Query filters must be a map of field values."};
  Json kept = Json::object();
  if (filters.is_object())
    for (auto it = filters.begin(); it != filters.end(); ++it)
      if (!it.value().is_null()) kept[it.key()] = it.value();

  Json plan = Json{{"index", ""}, {"key", nullptr}, {"filters", kept}, {"empty", false}};
  if (kept.empty()) return plan;

  // The compound index is used whenever both fields are present, in any order: {week_number: 1,
  // cohort_id: "c"} gives key ["c", 1].
  if (info.compound && kept.contains("cohort_id") && kept.contains("week_number")) {
    plan["index"] = kCompoundIndex;
    plan["key"] = Json::array({kept["cohort_id"], kept["week_number"]});
    plan["empty"] = !keyable(kept["cohort_id"]) || !keyable(kept["week_number"]);
    return plan;
  }
  // Otherwise the first key in the map's iteration order picks the index. If that field is not
  // among the table's indexed fields, the query is refused rather than scanned.
  const std::string first = kept.begin().key();
  auto fields = indexedFields(info);
  if (std::find(fields.begin(), fields.end(), first) == fields.end())
    return Error{"StoreValidationError", table + " cannot be queried by " + first + " first: it has no index on it."};
  plan["index"] = first;
  plan["key"] = kept[first];
  plan["empty"] = !keyable(kept[first]);
  return plan;
}

bool strictEquals(const Json& a, const Json& b) {
  // Numbers compare by value, so 1 and 1.0 match, but the number 1 never equals the string "1".
  if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
  if (a.type() != b.type()) return false;
  if (a.is_string() || a.is_boolean() || a.is_null()) return a == b;
  return false;  // two structures are never the same object
}

std::vector<size_t> queryMatch(const Json& filters, const Json& records, const Json& rows) {
  std::vector<size_t> out;
  if (!records.is_array()) return out;
  for (size_t i = 0; i < records.size(); ++i) {
    const Json& r = records[i];
    if (!r.is_object()) continue;
    bool all = true;
    if (filters.is_object())
      for (auto it = filters.begin(); it != filters.end() && all; ++it) {
        // Null filter values are skipped, matching the nulls queryPlan drops.
        if (it.value().is_null()) continue;
        auto f = r.find(it.key());
        if (f != r.end()) {
          all = strictEquals(*f, it.value());
        } else if ((it.key() == "id" || it.key() == "exported") && rows.is_array() && i < rows.size() &&
                   rows[i].is_object() && rows[i].contains(it.key())) {
          all = strictEquals(rows[i][it.key()], it.value());
        } else {
          // A field missing from the record fails it. The row fallback above applies only to id
          // and exported.
          all = false;
        }
      }
    if (all) out.push_back(i);
  }
  return out;
}

}  // namespace vrd::store
