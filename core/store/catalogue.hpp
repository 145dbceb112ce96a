// The store's tables: the fifteen record tables in canonical order with their id fields and clear
// index copies, and the eight database schema versions.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "text/json.hpp"

namespace vrd::store {

struct RecordTableInfo {
  std::string table;
  std::string id_field;
  std::vector<std::string> copies;  // fields copied in the clear into the row for indexing
  bool compound = false;            // has the [cohort_id+week_number] index
};

// Canonical order: every operation that visits "every record table" visits them in this order.
const std::vector<RecordTableInfo>& recordTables();
const RecordTableInfo* findRecordTable(std::string_view table);
// Index of the table in canonical order, or -1.
int canonicalIndex(std::string_view table);

// The five tables a child's deletion treats together.
const std::vector<std::string>& assessHomeTables();

// Every table of the database, record tables and clear ones, as of the current version.
const std::vector<std::string>& allTables();

inline constexpr const char* kCompoundIndex = "cohort_id+week_number";

// Fields a query may start with: id, the copies, updated_at, exported.
std::vector<std::string> indexedFields(const RecordTableInfo& t);

text::Json catalogueJson();
// [{version, create: [{name, keyPath, autoIncrement?, indexes: [{name, keyPath}]}], move_story_packs?}]
text::Json schemaJson();

}  // namespace vrd::store
