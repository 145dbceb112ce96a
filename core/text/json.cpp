// Bounded JSON parsing and a JSON.stringify-identical writer.
#include "text/json.hpp"

#include <cmath>
#include <cstdint>

#include "text/number.hpp"
#include "text/utf.hpp"

namespace vrd::text {
namespace {

// Reads "\uXXXX" at text[i] (i points at the backslash); -1 if it is not one.
int escapeAt(std::string_view text, size_t i) {
  if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
  int v = 0;
  for (size_t j = i + 2; j < i + 6; ++j) {
    int h = hexDigitValue(text[j]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

// Integers within ±2^53 print exactly through to_string. Larger ones pass through double the way a
// page's Number would hold them, so 2^64-1 prints as 18446744073709552000.
void appendNumber(std::string& out, const Json& v) {
  if (v.is_number_integer()) {
    // Integers beyond 2^53 are doubles on a page; print them as the page would.
    if (v.is_number_unsigned()) {
      auto u = v.get<std::uint64_t>();
      if (u <= (1ULL << 53))
        out += std::to_string(u);
      else
        out += numberToString(static_cast<double>(u));
    } else {
      auto i = v.get<std::int64_t>();
      if (i <= (1LL << 53) && i >= -(1LL << 53))
        out += std::to_string(i);
      else
        out += numberToString(static_cast<double>(i));
    }
    return;
  }
  double d = v.get<double>();
  // NaN and the infinities become null, as JSON.stringify writes them.
  if (!std::isfinite(d))
    out += "null";
  else
    out += numberToString(d);
}

// With indent 0 the output is compact. With indent above 0, each member starts a new line at
// indent*(level+1) spaces, the closing bracket goes at indent*level, and ": " separates key and
// value. Empty containers stay "{}" or "[]" with no newline.
void write(std::string& out, const Json& v, int indent, int level) {
  switch (v.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      out += "null";
      return;
    case Json::value_t::boolean:
      out += v.get<bool>() ? "true" : "false";
      return;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      appendNumber(out, v);
      return;
    case Json::value_t::string:
      appendQuoted(out, v.get_ref<const std::string&>());
      return;
    // Binary values have no page form and are written as an empty object.
    case Json::value_t::binary:
      out += "{}";
      return;
    case Json::value_t::array:
    case Json::value_t::object: {
      const bool isObj = v.is_object();
      out.push_back(isObj ? '{' : '[');
      if (v.empty()) {
        out.push_back(isObj ? '}' : ']');
        return;
      }
      bool first = true;
      auto newline = [&](int lvl) {
        if (indent <= 0) return;
        out.push_back('\n');
        out.append(static_cast<size_t>(indent * lvl), ' ');
      };
      if (isObj) {
        // Members come out in stored order because Json is ordered_json, so the key order matches
        // the order in which the page inserted them.
        for (auto it = v.begin(); it != v.end(); ++it) {
          if (!first) out.push_back(',');
          first = false;
          newline(level + 1);
          appendQuoted(out, it.key());
          out.push_back(':');
          if (indent > 0) out.push_back(' ');
          write(out, it.value(), indent, level + 1);
        }
      } else {
        for (const auto& e : v) {
          if (!first) out.push_back(',');
          first = false;
          newline(level + 1);
          write(out, e, indent, level + 1);
        }
      }
      newline(level);
      out.push_back(isObj ? '}' : ']');
      return;
    }
  }
}

}  // namespace

void appendQuoted(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out.push_back('"');
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 15]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

std::string stringify(const Json& value, int indent) {
  // An indent above 10 is cut to 10. A negative indent acts as 0 through the check in newline.
  if (indent > 10) indent = 10;
  std::string out;
  write(out, value, indent, 0);
  return out;
}

Result<Json> parseJson(std::string_view text, const ParseLimits& limits) {
  // The size check comes before any scanning, so oversized input costs nothing more than a length
  // comparison.
  if (text.size() > limits.max_bytes) return Error{"TOO_LARGE", "The data is too large."};
  // One pass before the real parser: check the nesting depth (so no input can make later
  // recursion deep) and turn lone surrogate escapes into U+FFFD as a page's strings would hold them.
  std::string fixed;
  bool rewrote = false;
  size_t depth = 0;
  bool inString = false;
  // The pre-pass tracks whether it is inside a string, so brackets in string values never count
  // toward depth. A closing bracket never takes the depth below zero, so stray closers are left
  // for the real parser to reject.
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') {
        int u = escapeAt(text, i);
        if (u >= 0xD800 && u <= 0xDFFF) {
          bool paired = false;
          if (u <= 0xDBFF) {
            int lo = escapeAt(text, i + 6);
            paired = lo >= 0xDC00 && lo <= 0xDFFF;
          }
          // The copy into fixed starts only at the first repair. Until then the original view is
          // parsed directly, with no copying.
          if (!rewrote) {
            fixed.assign(text.substr(0, i));
            rewrote = true;
          }
          if (paired) {
            fixed.append(text.substr(i, 12));
            i += 11;
          } else {
            fixed += "\\ufffd";
            i += 5;
          }
          continue;
        }
        if (rewrote) fixed.push_back(c);
        if (i + 1 < text.size()) {
          ++i;
          if (rewrote) fixed.push_back(text[i]);
        }
        continue;
      }
      if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limits.max_depth) return Error{"TOO_DEEP", "The data is nested too deeply."};
    } else if (c == ']' || c == '}') {
      if (depth > 0) --depth;
    }
    if (rewrote) fixed.push_back(c);
  }
  std::string_view src = rewrote ? std::string_view(fixed) : text;
  // Parsed without exceptions: a failure produces a discarded value, which becomes BAD_JSON. This
  // includes bytes that are not UTF-8, which the pre-pass copies untouched.
  Json out = Json::parse(src.begin(), src.end(), nullptr, false);
  if (out.is_discarded()) return Error{"BAD_JSON", "The data is not valid JSON."};
  return out;
}

}  // namespace vrd::text
