// Query rules: which index selects the candidate rows, and which opened records match the filters.
#pragma once
#include <string>
#include <vector>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::store {

// {index, key, filters, empty}: index "" (every row), "id" (the primary key), a clear copy, updated_at,
// exported, or the compound index when both cohort_id and week_number are given on a table that has it.
// Filters whose value is null are dropped first. The first remaining field must be indexed.
Result<text::Json> queryPlan(const std::string& table, const text::Json& filters);

// True when the record's field equals the filter value as a page's === would.
bool strictEquals(const text::Json& a, const text::Json& b);

// Positions (ascending) of the records in which every filter field equals its value. `rows` (optional,
// same order) are the rows' clear {id, exported}: a filter on `id` or `exported` that the record itself
// does not carry is compared with its row, since those are row fields rather than record fields.
std::vector<size_t> queryMatch(const text::Json& filters, const text::Json& records,
                               const text::Json& rows = text::Json());

}  // namespace vrd::store
