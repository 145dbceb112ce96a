// CSV text built the same way on every device.
#include "store/csv.hpp"

#include <cmath>

#include "text/number.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::store {

// Null, non-finite numbers and the empty string all give an empty cell. Booleans become TRUE or
// FALSE. Whole numbers are printed as they are; any other number is rounded to three decimals, so
// 2.0005 gives 2.001, -0.0015 gives -0.001 and 0.0004 gives 0.
std::string csvCell(const text::Json& v) {
  if (v.is_null()) return "";
  if (v.is_boolean()) return v.get<bool>() ? "TRUE" : "FALSE";
  if (v.is_number()) {
    double x = v.get<double>();
    if (!std::isfinite(x)) return "";
    // Whole numbers skip the times-1000 rounding, so a large value such as 1e21 comes out as
    // "1e+21".
    if (std::floor(x) == x) return text::numberToString(x);
    return text::numberToString(text::mathRound(x * 1000) / 1000);
  }
  // Structures have no cell form of their own; they are written as their JSON text.
  std::string s = text::nfc(v.is_string() ? v.get<std::string>() : text::stringify(v));
  // A leading =, +, -, @, tab or CR gets an apostrophe so a spreadsheet reads the cell as text.
  // This runs before the quoting check, so "=a,b" becomes "'=a,b" and is then quoted as a whole.
  if (!s.empty() && (s[0] == '=' || s[0] == '+' || s[0] == '-' || s[0] == '@' || s[0] == '\t' || s[0] == '\r'))
    s.insert(s.begin(), '\'');
  // A cell is quoted when it holds a quote, comma, CR or LF, or when trimming would change it.
  // Inner quotes are doubled.
  bool quote = s.find_first_of("\",\r\n") != std::string::npos || text::trim(s).size() != s.size();
  if (!quote) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// Each line ends with CRLF, the last one too. A row that is not a list writes an empty line, and
// an empty rows list leaves only the header.
std::string csvText(const text::Json& header, const text::Json& rows) {
  std::string out = "\xEF\xBB\xBF";
  auto line = [&](const text::Json& cells) {
    bool first = true;
    if (cells.is_array())
      for (const auto& c : cells) {
        if (!first) out += ',';
        first = false;
        out += csvCell(c);
      }
    out += "\r\n";
  };
  line(header);
  if (rows.is_array())
    for (const auto& r : rows) line(r);
  return out;
}

}  // namespace vrd::store
