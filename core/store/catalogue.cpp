// The table catalogue and the schema versions the database is upgraded through.
#include "store/catalogue.hpp"

#include "store/envelope.hpp"

namespace vrd::store {

using text::Json;

// The position of each table in this list is its canonical index, and allTables and catalogueJson
// follow the same order. The copies listed for each table become that table's indexes in
// recordStore and indexedFields.
const std::vector<RecordTableInfo>& recordTables() {
  static const std::vector<RecordTableInfo> t = {
      {"cohorts", "cohort_id", {}},
      {"students", "student_id", {"cohort_id"}},
      {"assessments", "assessment_id", {"cohort_id", "week_number", "status", "source"}, true},
      {"classSessions", "class_session_id", {"cohort_id", "week_number"}, true},
      {"veskForms", "vesk_form_id", {"cohort_id", "status"}},
      {"irrRuns", "irr_run_id", {"cohort_id"}},
      {"quizAttempts", "attempt_id", {"cohort_id", "week_number", "source"}},
      {"bankBooks", "book_id", {"cohort_id"}},
      {"bookLoans", "loan_id", {"cohort_id"}},
      {"diagnostics", "id", {"cohort_id", "week_number", "status"}},
      {"nextStepPlans", "id", {"cohort_id"}},
      {"liveObservations", "id", {"cohort_id", "week_number"}},
      {"homeLinks", "id", {"cohort_id", "week_number"}},
      {"homeSyncReports", "id", {"cohort_id", "week_number"}},
      {"teams", "team_id", {"cohort_id"}},
  };
  return t;
}

// Returns nullptr for an unlisted name. recordStore uses the result without a check, so the names
// schemaJson passes it must all appear in recordTables.
const RecordTableInfo* findRecordTable(std::string_view table) {
  for (const auto& t : recordTables())
    if (t.table == table) return &t;
  return nullptr;
}

// The table's position in recordTables, or -1 when it is not listed.
int canonicalIndex(std::string_view table) {
  const auto& all = recordTables();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].table == table) return static_cast<int>(i);
  return -1;
}

const std::vector<std::string>& assessHomeTables() {
  static const std::vector<std::string> t = {"diagnostics", "nextStepPlans", "liveObservations", "homeLinks",
                                             "homeSyncReports"};
  return t;
}

// The record tables in canonical order, followed by the six stores that are not record tables. The
// list is built once by the immediately invoked lambda.
const std::vector<std::string>& allTables() {
  static const std::vector<std::string> t = [] {
    std::vector<std::string> out;
    for (const auto& r : recordTables()) out.push_back(r.table);
    for (const char* c : {"teachers", "device", "meta", "auditLog", "storyMeta", "storyImages"}) out.emplace_back(c);
    return out;
  }();
  return t;
}

// The same fields recordStore indexes, in the same order, plus "id" in front. The compound
// cohort/week index is not included.
std::vector<std::string> indexedFields(const RecordTableInfo& t) {
  std::vector<std::string> out{"id"};
  out.insert(out.end(), t.copies.begin(), t.copies.end());
  out.emplace_back("updated_at");
  out.emplace_back("exported");
  return out;
}

// Each record table's description also lists the fields fieldsReadOnWrite reports for it.
Json catalogueJson() {
  Json out = Json::array();
  for (const auto& t : recordTables()) {
    Json e = Json::object();
    e["table"] = t.table;
    e["id_field"] = t.id_field;
    e["copies"] = t.copies;
    e["indexed"] = indexedFields(t);
    e["reads"] = fieldsReadOnWrite(t.table);
    out.push_back(std::move(e));
  }
  return out;
}

namespace {

// Each index is named after the single field it is keyed on.
Json index(const std::string& field) { return Json{{"name", field}, {"keyPath", field}}; }

// A record table's object store: key `id`, one index per clear copy, then updated_at and exported.
Json recordStore(const std::string& name) {
  const RecordTableInfo* t = findRecordTable(name);
  Json idx = Json::array();
  for (const auto& c : t->copies) idx.push_back(index(c));
  idx.push_back(index("updated_at"));
  idx.push_back(index("exported"));
  // Tables flagged compound get one more index over the pair [cohort_id, week_number], named
  // kCompoundIndex.
  if (t->compound)
    idx.push_back(Json{{"name", kCompoundIndex}, {"keyPath", Json::array({"cohort_id", "week_number"})}});
  return Json{{"name", name}, {"keyPath", "id"}, {"indexes", idx}};
}

// A store keyed on the given field, with no indexes.
Json clearStore(const std::string& name, const std::string& key) {
  return Json{{"name", name}, {"keyPath", key}, {"indexes", Json::array()}};
}

Json step(int version, Json create) { return Json{{"version", version}, {"create", std::move(create)}}; }

}  // namespace

// Versions ascend from 1 to 8, and each step lists only the stores new at that version. Every name
// in allTables appears in exactly one step, so a database at version n gets the rest by applying
// the later steps in order.
Json schemaJson() {
  Json out = Json::array();
  out.push_back(
      step(1, Json::array({recordStore("cohorts"), recordStore("students"), recordStore("assessments"),
                           recordStore("classSessions"), recordStore("veskForms"), clearStore("teachers", "id"),
                           clearStore("device", "id"), clearStore("meta", "key")})));
  // Keyed on seq, which the store assigns itself as entries are added; the log has no indexes.
  Json audit = Json{{"name", "auditLog"}, {"keyPath", "seq"}, {"autoIncrement", true}, {"indexes", Json::array()}};
  out.push_back(step(2, Json::array({audit, recordStore("irrRuns")})));
  out.push_back(step(3, Json::array({recordStore("quizAttempts")})));
  out.push_back(step(4, Json::array({recordStore("bankBooks"), recordStore("bookLoans")})));
  out.push_back(
      step(5, Json::array({recordStore("diagnostics"), recordStore("nextStepPlans"), recordStore("liveObservations"),
                           recordStore("homeLinks"), recordStore("homeSyncReports")})));
  // Keyed on [story_id, name], so one story can hold many images, each name at most once. The
  // story_id index finds all of a story's images.
  Json images = Json{{"name", "storyImages"},
                     {"keyPath", Json::array({"story_id", "name"})},
                     {"indexes", Json::array({index("story_id")})}};
  Json v6 = step(6, Json::array({clearStore("storyMeta", "story_id"), images}));
  // Besides creating two stores, this step carries a flag asking for story packs to be moved.
  v6["move_story_packs"] = true;
  out.push_back(std::move(v6));
  // Version 7 declared storyMeta again with the same key: nothing to create.
  out.push_back(step(7, Json::array()));
  out.push_back(step(8, Json::array({recordStore("teams")})));
  return out;
}

}  // namespace vrd::store
