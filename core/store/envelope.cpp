// Write preparation: every rule a batch must pass before anything is sealed or stored.
#include "store/envelope.hpp"

#include "store/catalogue.hpp"
#include "text/utf.hpp"

namespace vrd::store {

using text::Json;

namespace {

// Every rule failure in this file uses this code except the consent check, which has its own.
Error invalid(std::string message) { return Error{"StoreValidationError", std::move(message)}; }

// Used in error messages: text is shown bare and anything else as its JSON text, so a missing
// table reads "null".
std::string shown(const Json& v) { return v.is_string() ? v.get<std::string>() : text::stringify(v); }

}  // namespace

// The flag must be the boolean true; a value such as 1 or "yes" fails. The reference must be text
// that is still non-empty after trimming. A non-object is never consented.
bool hasConsent(const Json& student) {
  if (!student.is_object()) return false;
  auto v = student.find("guardian_consent_verified");
  if (v == student.end() || !v->is_boolean() || !v->get<bool>()) return false;
  auto r = student.find("guardian_consent_ref");
  return r != student.end() && r->is_string() && !text::trim(r->get<std::string>()).empty();
}

// The list mirrors what prepareWrite reads: the id field, the clear copies, both stamps, and the
// two consent fields for students only. An unknown table gives an empty list.
std::vector<std::string> fieldsReadOnWrite(const std::string& table) {
  const RecordTableInfo* info = findRecordTable(table);
  if (!info) return {};
  std::vector<std::string> out{info->id_field};
  out.insert(out.end(), info->copies.begin(), info->copies.end());
  out.emplace_back("updated_at");
  out.emplace_back("updated_by_device");
  if (table == "students") {
    out.emplace_back("guardian_consent_verified");
    out.emplace_back("guardian_consent_ref");
  }
  return out;
}

Result<bool> checkRecordTable(const Json& table) {
  if (!table.is_string() || !findRecordTable(table.get<std::string>()))
    return invalid("Unknown record table " + shown(table) + ".");
  return true;
}

// The changes are checked and shaped in order. The first failure returns its error and discards
// everything prepared so far, so a batch is never partly prepared.
Result<Json> prepareWrite(const Json& changes, const WriteOptions& options, const Stamp& stamp) {
  if (!changes.is_array()) return invalid("A change list must be a list.");
  Json out = Json::array();
  for (const Json& change : changes) {
    if (!change.is_object()) return invalid("A change must be {table, put} or {table, delete}.");
    auto tableIt = change.find("table");
    // A change without a "table" key is checked as null, so it fails with "Unknown record table
    // null."
    auto ok = checkRecordTable(tableIt == change.end() ? Json() : *tableIt);
    if (!ok) return ok.error();
    // checkRecordTable has just accepted the name, so this lookup finds the table.
    const RecordTableInfo& info = *findRecordTable(tableIt->get<std::string>());
    const std::string& table = info.table;

    auto put = change.find("put");
    // A change that has both put and delete is handled as a put.
    if (put == change.end()) {
      auto del = change.find("delete");
      if (del == change.end()) return invalid("A change must be {table, put} or {table, delete}.");
      // An empty or non-text id fails with the same "is required" message as a missing one.
      if (!del->is_string() || del->get<std::string>().empty())
        return invalid(table + ": " + info.id_field + " is required.");
      if (options.withText)
        out.push_back(Json{{"table", table}, {"id", *del}, {"delete", true}});
      else
        out.push_back(Json{{"delete", *del}});
      continue;
    }

    const Json& record = *put;
    const Json* idv = nullptr;
    if (record.is_object()) {
      auto it = record.find(info.id_field);
      if (it != record.end()) idv = &*it;
    }
    // The id must be non-empty text, so a numeric id is rejected.
    if (!idv || !idv->is_string() || idv->get<std::string>().empty())
      return invalid(table + ": " + info.id_field + " is required.");
    const std::string id = idv->get<std::string>();

    // Consent is checked only for students, on the record as given before any stamping.
    if (table == "students" && !hasConsent(record))
      return Error{"ConsentRequiredError", "Student " + id +
                                               " cannot be saved without verified guardian consent and a consent "
                                               "form reference."};

    Json stored;
    // keepStamp keeps the record's own stamps unchanged and requires both to be text. Otherwise
    // both stamps are overwritten from the stamp argument.
    if (options.keepStamp) {
      auto ua = record.find("updated_at");
      auto ub = record.find("updated_by_device");
      if (ua == record.end() || !ua->is_string() || ub == record.end() || !ub->is_string())
        return invalid(table + " " + id + ": keepStamp needs updated_at and updated_by_device.");
      stored = record;
    } else {
      stored = record;
      stored["updated_at"] = stamp.updated_at;
      stored["updated_by_device"] = stamp.updated_by_device;
    }

    Json row = Json::object();
    row["id"] = id;
    row["updated_at"] = stored["updated_at"];
    // exported is 1 for a write that keeps its stamps and 0 for a freshly stamped one.
    row["exported"] = options.keepStamp ? 1 : 0;
    // Only text or number values are copied, so a copy field that is null, a boolean or a
    // structure is left out of the row.
    for (const auto& field : info.copies) {
      auto it = stored.find(field);
      if (it != stored.end() && (it->is_string() || it->is_number())) row[field] = *it;
    }
    Json prepared = Json::object();
    if (options.withText) {
      prepared["table"] = table;
      prepared["id"] = id;
    }
    prepared["row"] = std::move(row);
    // The text is the whole stored record, new stamps included.
    if (options.withText) prepared["text"] = text::stringify(stored);
    out.push_back(std::move(prepared));
  }
  return out;
}

}  // namespace vrd::store
