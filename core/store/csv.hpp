// The one CSV writer: byte order mark, CRLF lines, rounded numbers, quoted text and a guard
// against spreadsheet formulas.
#pragma once
#include <string>

#include "text/json.hpp"

namespace vrd::store {

inline constexpr const char* kCsvMime = "text/csv;charset=utf-8";

std::string csvCell(const text::Json& value);
// header: list of cells; rows: list of lists of cells (null, yes/no, number or text).
std::string csvText(const text::Json& header, const text::Json& rows);

}  // namespace vrd::store
