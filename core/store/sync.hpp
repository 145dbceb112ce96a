// Merge plans from other devices, tombstone lists, and marking what a bundle carried as sent.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::store {

// Checks a merge plan (it comes from another device): only record tables, well-formed entries.
// {keep, fresh: [{table, put}], deletes: [{table, delete}], tombstones, session_tombstones (lists or null)}.
Result<text::Json> syncPlan(const std::string& cohort_id, const text::Json& plan);

// `existing` plus every incoming tombstone whose key (student_id or class_session_id) is not yet
// tombstoned for this club, marked sent; nothing when none is added.
std::optional<text::Json> mergeTombstones(const text::Json& existing, const std::string& cohort_id,
                                          const text::Json& incoming, const std::string& key);

// id -> updated_at of the references; a repeated id takes the later reference.
std::map<std::string, std::string> exportRefs(const text::Json& refs);

// Ids of the rows ({id, updated_at, exported}) that are unsent and carry exactly the referenced stamp.
std::vector<std::string> markRows(const text::Json& rows, const std::map<std::string, std::string>& refs);

// The tombstone list with matching unsent entries marked sent; nothing when none changed.
std::optional<text::Json> markTombstones(const text::Json& list, const std::map<std::string, std::string>& refs,
                                         const std::string& key);

}  // namespace vrd::store
