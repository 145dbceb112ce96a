// Preparing a write: the checks every put passes (table, id, guardian consent, kept stamps) and the
// row envelope built from the stamped record, for a whole batch at once.
#pragma once
#include <string>
#include <vector>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::store {

struct WriteOptions {
  bool keepStamp = false;
  bool derived = false;
  // When false the stored record's JSON text is left out: the page already holds the record and
  // serialises it itself, so only the fields the rules read need to cross the boundary.
  bool withText = true;
};

// The record fields the write rules read for a table (id, clear copies, stamps, consent).
std::vector<std::string> fieldsReadOnWrite(const std::string& table);

struct Stamp {
  std::string updated_at;
  std::string updated_by_device;
};

// Verified consent: guardian_consent_verified exactly true and a consent reference that is not blank.
bool hasConsent(const text::Json& student);

// StoreValidationError "Unknown record table <table>." for anything but the fifteen record tables.
Result<bool> checkRecordTable(const text::Json& table);

// One change list in, one prepared list out (same order):
//   {table, id, delete: true}
//   {table, id, row: {id, updated_at, exported, <clear copies>}, text: <JSON of the stored record>}
// Without the text only {row} and {delete: id} are given: the caller already knows each change's table.
// The first failing change fails the batch (StoreValidationError or ConsentRequiredError).
Result<text::Json> prepareWrite(const text::Json& changes, const WriteOptions& options, const Stamp& stamp);

}  // namespace vrd::store
