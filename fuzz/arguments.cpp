// Harvesting and generation for the operation fuzzer. Pure noise rarely gets past an operation's first type
// check, so most arguments are built from the field names, values and JSON the operations' own code, tests and
// content use, then broken in one or two places.
#include "fuzz/arguments.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "content/content.hpp"

namespace vrd::fuzz {
namespace {

namespace fs = std::filesystem;

// Caps each area's sample pool, both while harvesting and in remember.
constexpr size_t kMaxSamplesPerArea = 400;
// Caps the records taken from built-in content, counted across all content files together.
constexpr size_t kMaxContentSamples = 3000;

// These are JSON fragments that spliceRawTokens pastes in verbatim where a marker string stood.
// They are kept as text because dumping a Json value would not reproduce them literally. Markers
// pick one by index, modulo the count.
const std::vector<std::string>& rawTokens() {
  static const std::vector<std::string> t = {
      R"("\ud800")",    R"("a\udc00b")",  R"("\udbff\udbff")",  R"("\ud83d\ude00")",
      "1e400",          "-1e400",         "123456789012345678901234567890", "-123456789012345678901234567890",
      "-0",             "1e-400",         R"("\u0000")",        "18446744073709551616",
      "-9223372036854775809", "0.1e1",    "9007199254740993",   R"("\udfff\ud800x")",
  };
  return t;
}

std::string token(size_t i) { return std::string("\x01") + std::to_string(i) + "\x01"; }

// Matches snake-case field names such as "updated_at": a lower-case first letter, then only lower
// case, digits and underscores, at most 40 characters.
bool isKeyLike(const std::string& s) {
  if (s.empty() || s.size() > 40 || !(s[0] >= 'a' && s[0] <= 'z')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

// Matches enumeration-style values: at least two characters, starting with an upper-case letter,
// and using only upper case, digits and underscores.
bool isEnumLike(const std::string& s) {
  if (s.size() < 2 || s.size() > 40 || !(s[0] >= 'A' && s[0] <= 'Z')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

// A word has no spaces, control characters, backslashes or percent signs.
bool isWordLike(const std::string& s) {
  if (s.empty() || s.size() > 40) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c > ' ' && c != '\\' && c != '%'; });
}

// Parses without exceptions and gives nullopt on any syntax error.
std::optional<Json> parseLoose(std::string_view s) {
  Json j = Json::parse(s.begin(), s.end(), nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

// The balanced [...] starting at text[i], minding double-quoted strings; empty when it runs away.
std::string_view bracketed(std::string_view text, size_t i) {
  // Only nesting depth is tracked, not the kind of bracket, so '[' closed by '}' still ends a
  // span; the JSON parse that follows rejects such text. The scan gives up after 8000 bytes.
  int depth = 0;
  bool inString = false;
  for (size_t j = i; j < text.size() && j < i + 8000; ++j) {
    char c = text[j];
    if (inString) {
      // Skips the escaped character, so \" does not end the string.
      if (c == '\\') ++j;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if (c == ']' || c == '}') {
      if (--depth == 0) return text.substr(i, j - i + 1);
    } else if (c == '\n' && depth == 0) {
      break;
    }
  }
  return {};
}

// For example, "core/text/utf.cpp" gives "text", "web/src/x/y.ts" gives "x", and anything under
// "tests" gives an empty area, so its samples join only the global pool.
std::string areaOfPath(const fs::path& rel) {
  auto it = rel.begin();
  if (it == rel.end()) return {};
  std::string top = (it++)->string();
  if (top == "web" && it != rel.end() && it->string() == "src") ++it;
  else if (top != "core") return {};
  return it != rel.end() ? it->string() : std::string();
}

// v keeps first-seen order, and the set drops repeats.
void addUnique(std::vector<std::string>& v, std::set<std::string>& seen, const std::string& s) {
  if (seen.insert(s).second) v.push_back(s);
}

}  // namespace

// Walks the sources for harvested material, then the built-in content. Each list ends up
// non-empty, because fallbacks are filled in at the end.
void Harvest::collect(const std::string& sourceDir, const std::set<std::string>& ops) {
  std::set<std::string> seenKeys, seenEnums, seenWords;
  std::map<std::string, std::set<std::string>> seenAreaKeys;
  std::vector<fs::path> files;
  // Missing directories are skipped. An iteration error stops the walk of that directory.
  for (const char* dir : {"core", "web/src", "tests"}) {
    fs::path root = fs::path(sourceDir) / dir;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      // Nothing below a node_modules directory is visited.
      if (it->path().filename() == "node_modules") {
        it.disable_recursion_pending();
        continue;
      }
      std::string ext = it->path().extension().string();
      if (it->is_regular_file(ec) && (ext == ".cpp" || ext == ".hpp" || ext == ".ts" || ext == ".tsx" ||
                                      ext == ".mjs" || ext == ".sh"))
        files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());  // directory order is not stable; the run must be

  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    const std::string area = areaOfPath(fs::relative(file, sourceDir));

    // Raw string literals: C++ tests write their records and argument lists this way.
    for (size_t p = text.find("R\"("); p != std::string::npos; p = text.find("R\"(", p + 3)) {
      // Only R"( ... )" literals are matched. The first )" after the opening ends the literal, and
      // only objects and arrays are kept.
      size_t end = text.find(")\"", p + 3);
      if (end == std::string::npos) break;
      // Each kept sample goes into the global pool, and also into its area's pool while that pool
      // is under the cap.
      if (auto j = parseLoose(std::string_view(text).substr(p + 3, end - p - 3)); j && j->is_structured()) {
        samples.push_back(*j);
        if (!area.empty() && areaSamples[area].size() < kMaxSamplesPerArea) areaSamples[area].push_back(*j);
      }
    }

    // Plain string literals: field names, enumeration values, codes; and an operation's name followed by an
    // argument array is a call worth starting from.
    for (size_t p = text.find('"'); p != std::string::npos && p + 1 < text.size();) {
      // A candidate literal ends at a quote. A newline, a backslash, or more than about 60
      // characters makes it no candidate. In that case the search restarts from the next quote
      // after p, so the closing quote of a long literal is then read as an opening one.
      size_t end = p + 1;
      while (end < text.size() && text[end] != '"' && text[end] != '\n' && text[end] != '\\' && end - p <= 61) ++end;
      if (end >= text.size() || text[end] != '"') {
        p = text.find('"', p + 1);
        continue;
      }
      std::string lit = text.substr(p + 1, end - p - 1);
      if (isKeyLike(lit)) {
        addUnique(keys, seenKeys, lit);
        if (!area.empty() && seenAreaKeys[area].insert(lit).second) areaKeys[area].push_back(lit);
      } else if (isEnumLike(lit)) {
        addUnique(enums, seenEnums, lit);
      } else if (isWordLike(lit)) {
        addUnique(words, seenWords, lit);
      }
      // An operation's name followed, within 40 bytes and before any ';', by a '[' is read as a
      // call. The balanced bracket text after it becomes a seed argument array for that operation.
      if (ops.count(lit)) {
        size_t open = text.find('[', end);
        size_t stop = text.find(';', end);
        if (open != std::string::npos && open < end + 40 && open < stop) {
          std::string_view arr = bracketed(text, open);
          if (auto j = parseLoose(arr); j && j->is_array()) opArgs[lit].push_back(*j);
        }
      }
      // After a literal is matched, the search continues past its closing quote, so that quote is
      // not reused as an opening.
      p = text.find('"', end + 1);
    }
  }

  // Built-in content: whole files and their parts are the most realistic records there are.
  size_t contentSamples = 0;
  for (std::string_view path : content::paths()) {
    auto body = content::get(path);
    if (!body) continue;
    auto doc = parseLoose(*body);
    if (!doc) continue;
    // Walks depth first with an explicit stack. Values with more than 200 elements are not kept,
    // but the walk still descends into them. The cap ends the walk across all files.
    std::vector<const Json*> stack{&*doc};
    while (!stack.empty() && contentSamples < kMaxContentSamples) {
      const Json* v = stack.back();
      stack.pop_back();
      if (!v->is_structured()) continue;
      if (v->size() <= 200) {
        samples.push_back(*v);
        ++contentSamples;
      }
      if (v->is_object())
        for (auto it = v->begin(); it != v->end(); ++it) {
          // Keys from content join only the global key list, never an area's list.
          if (isKeyLike(it.key())) addUnique(keys, seenKeys, it.key());
          stack.push_back(&it.value());
        }
      else
        for (const Json& e : *v) stack.push_back(&e);
    }
  }
  // Fallbacks are put in place so that pick never draws from an empty pool.
  if (keys.empty()) keys = {"id", "name", "updated_at"};
  if (enums.empty()) enums = {"ACTIVE"};
  if (words.empty()) words = {"x"};
  if (samples.empty()) samples = {Json::object()};
}

// Ignores scalars, empty values and values with more than 300 elements. Once an area's pool is
// full, each new value overwrites a random slot.
void Harvest::remember(const std::string& area, const Json& value, std::mt19937_64& rng) {
  if (!value.is_structured() || value.empty() || value.size() > 300) return;
  auto& pool = areaSamples[area];
  if (pool.size() < kMaxSamplesPerArea)
    pool.push_back(value);
  else
    pool[rng() % pool.size()] = value;
}

// Every quoted marker of up to three digits is replaced, quotes included, by rawTokens()[n %
// count]. The search continues after the pasted text, so text that was pasted in is never
// rescanned.
std::string spliceRawTokens(std::string text) {
  // Json::dump writes the marker's control characters as \u0001.
  static const std::string mark = "\"\\u0001";
  for (size_t p = text.find(mark); p != std::string::npos; p = text.find(mark, p)) {
    size_t digits = p + mark.size();
    size_t close = text.find("\\u0001\"", digits);
    // A match with no closer, or with more than three digits, is not a marker; the search moves
    // past it.
    if (close == std::string::npos || close - digits > 3) {
      p += mark.size();
      continue;
    }
    size_t n = std::stoul(text.substr(digits, close - digits));
    const std::string& raw = rawTokens()[n % rawTokens().size()];
    // close + 7 covers the six-character escape that closes the marker, plus the closing quote.
    text.replace(p, close + 7 - p, raw);
    p += raw.size();
  }
  return text;
}

namespace {
// Leading dots are stripped too, so a parameter written "...rest" is named "rest".
std::string trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '.')) s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}
// For example, "startDate" becomes "start_date". A leading capital gives a leading underscore:
// "Id" becomes "_id".
std::string snakeCase(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c >= 'A' && c <= 'Z') {
      out += '_';
      out += static_cast<char>(c - 'A' + 'a');
    } else {
      out += c;
    }
  }
  return out;
}
}  // namespace

// Splits a parameter listing at top-level commas. A destructured {...} piece becomes a Param named
// "options" with snake-cased fields; any other piece gets a name and an optional JSON default. For
// example, (studentId, {weekNo, limit = 5}, mode = "x") gives student_id; options with fields
// week_no and limit; and mode with fallback "x".
std::vector<Param> parseParams(std::string_view listing) {
  if (!listing.empty() && listing.front() == '(') listing.remove_prefix(1);
  if (!listing.empty() && listing.back() == ')') listing.remove_suffix(1);
  std::vector<std::string> pieces;
  std::string cur;
  int depth = 0;
  bool quoted = false;
  // Brackets inside double quotes do not change the depth, so a comma in a quoted default does not
  // split the piece.
  for (char c : listing) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '{' || c == '[' || c == '(')) ++depth;
    if (!quoted && (c == '}' || c == ']' || c == ')')) --depth;
    if (!quoted && depth == 0 && c == ',') {
      pieces.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last piece is added only if it is not blank, so "()" gives no parameters.
  if (!trimmed(cur).empty()) pieces.push_back(cur);
  std::vector<Param> out;
  for (const std::string& raw : pieces) {
    std::string piece = trimmed(raw);
    Param p;
    if (!piece.empty() && piece.front() == '{') {
      p.name = "options";
      // The field list ends at the first '}', so nested braces inside it are not followed.
      std::string inner = piece.substr(1, piece.find('}') == std::string::npos ? std::string::npos : piece.find('}') - 1);
      for (size_t start = 0; start <= inner.size();) {
        size_t comma = inner.find(',', start);
        std::string f = trimmed(inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        f = trimmed(f.substr(0, f.find('=')));
        if (!f.empty()) p.fields.push_back(snakeCase(f));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else {
      size_t eq = piece.find('=');
      p.name = snakeCase(trimmed(piece.substr(0, eq)));
      // The fallback stays empty when the default is not JSON, for example an identifier or a
      // call.
      if (eq != std::string::npos) p.fallback = parseLoose(trimmed(piece.substr(eq + 1)));
    }
    out.push_back(std::move(p));
  }
  return out;
}

ArgumentGenerator::ArgumentGenerator(const Harvest& h, std::string op, std::string area, size_t minArgs,
                                     size_t maxArgs, std::string_view params, uint64_t seed)
    : h_(h),
      op_(std::move(op)),
      area_(std::move(area)),
      min_(minArgs),
      max_(maxArgs),
      params_(parseParams(params)),
      rng_(seed) {}

// below(0) returns 0 rather than taking a modulo by zero. chance(p) is true for p of the 100
// possible values of below(100).
size_t ArgumentGenerator::below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng_() % n); }
bool ArgumentGenerator::chance(int percent) { return below(100) < static_cast<size_t>(percent); }

// Makes up to eight draws and gives "[]" if every one is over the size cap.
std::string ArgumentGenerator::next() {
  // Duplicating parts of a large sample can snowball; past this size a call measures the parser, not the rule.
  constexpr size_t kMaxText = 256 * 1024;
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string text = draw();
    if (text.size() <= kMaxText) return text;
  }
  return "[]";
}

// r picks the shape. Below 3 is a single value instead of an argument list, with an array wrapped
// as {"0": ...}. From 3 to 6 is one argument too few, or max + 1 when no argument is required.
// From 7 to 9 is one to three too many. Any other r gives a count within [min, max].
std::string ArgumentGenerator::draw() {
  const size_t r = below(100);
  if (r < 3) {
    Json v = anyValue(1);
    if (v.is_array()) v = Json{{"0", v}};
    return spliceRawTokens(v.dump());
  }
  size_t n;
  if (r < 7)
    n = min_ > 0 ? min_ - 1 : max_ + 1;
  else if (r < 10)
    n = max_ + 1 + below(3);
  else
    n = min_ + below(max_ - min_ + 1);

  Json args = Json::array();
  auto seeds = h_.opArgs.find(op_);
  // From 10 to 49, when the parameters are known, each argument is typed by its parameter's name.
  // Arguments past the listed parameters are random.
  if (r >= 10 && r < 50 && !params_.empty()) {
    // Each argument of the type its parameter's name suggests, then now and then one thing broken.
    for (size_t i = 0; i < n; ++i) args.push_back(i < params_.size() ? paramValue(params_[i]) : argument(0));
    if (chance(40)) args = mutate(args, 1);
  } else if (r >= 50 && seeds != h_.opArgs.end() && chance(50)) {
    // This branch ignores n and starts from a call harvested for this operation. An empty pick, or
    // half of the other picks, gets one to three mutations; otherwise one element is swapped for a
    // random argument.
    args = pick(seeds->second);
    if (args.empty() || chance(50))
      args = mutate(args, 1 + static_cast<int>(below(3)));
    else
      args[below(args.size())] = argument(0);
  } else {
    // This branch also serves every short or long count, and the seeded branches when they are not
    // available or not chosen.
    for (size_t i = 0; i < n; ++i) args.push_back(argument(0));
  }
  // Compact dump, with non-ASCII left unescaped. The replace handler writes invalid UTF-8 from
  // harvested text as U+FFFD instead of throwing.
  return spliceRawTokens(args.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// The split is 12% null, 26% scalar, 26% record, 18% harvested sample, 12% array and 6% oversized
// structure.
Json ArgumentGenerator::argument(int depth) {
  const size_t r = below(100);
  if (r < 12) return nullptr;
  if (r < 38) return scalar();
  if (r < 64) return record(depth);
  if (r < 82) {
    auto area = h_.areaSamples.find(area_);
    // Samples come from this operation's area 70% of the time when it has any, and 60% of them are
    // mutated one to three times.
    const bool own = area != h_.areaSamples.end() && !area->second.empty() && chance(70);
    Json v = own ? pick(area->second) : pick(h_.samples);
    return chance(60) ? mutate(std::move(v), 1 + static_cast<int>(below(3))) : v;
  }
  if (r < 94) {
    Json a = Json::array();
    const size_t n = below(7);
    const bool records = chance(60);
    for (size_t i = 0; i < n; ++i) a.push_back(records ? record(depth + 1) : scalar());
    return a;
  }
  return nested();
}

Json ArgumentGenerator::anyValue(int depth) {
  // Values nested deeper than three levels are forced to scalars, which bounds the recursion of
  // anyValue, record and fieldValue.
  if (depth > 3) return scalar();
  const size_t r = below(100);
  if (r < 50) return scalar();
  if (r < 75) return record(depth + 1);
  if (r < 90) {
    Json a = Json::array();
    for (size_t n = below(5), i = 0; i < n; ++i) a.push_back(anyValue(depth + 1));
    return a;
  }
  return pick(h_.samples);
}

// The split is 35% number, 40% string, 10% boolean, and 15% either an enumeration value or a key.
Json ArgumentGenerator::scalar() {
  const size_t r = below(100);
  if (r < 35) return number();
  if (r < 75) return string();
  if (r < 85) return chance(50);
  return chance(50) ? pick(h_.enums) : key();
}

// 65% integers. Otherwise a fixed float 85% of the time, or a marker for raw tokens 4 to 9.
Json ArgumentGenerator::number() {
  if (chance(65)) return integer();
  static const double floats[] = {0.5,   -0.0,    1e308, -1e308, 5e-324, 1e21,  3.999999, 9007199254740993.0,
                                  1e15,  9.5e15, 24.0,  -24.5,  0.1,    1e300, -1e-7,   2.5};
  if (chance(85)) return floats[below(std::size(floats))];
  return token(4 + below(6));
}

// 40% are small values from -5 to 34, 45% come from the table, 5% are the three largest unsigned
// 64-bit values, 5% are random 64-bit patterns read as signed, and 5% are markers for raw tokens
// 6, 7, 11 or 12.
Json ArgumentGenerator::integer() {
  static const long long edges[] = {0,
                                    1,
                                    -1,
                                    2,
                                    23,
                                    24,
                                    25,
                                    48,
                                    100,
                                    200,
                                    1000,
                                    65535,
                                    2147483647,
                                    -2147483648LL,
                                    4294967296LL,
                                    9007199254740992LL,
                                    9007199254740993LL,
                                    -9007199254740993LL,
                                    384307168202282325LL,
                                    std::numeric_limits<long long>::max(),
                                    std::numeric_limits<long long>::min(),
                                    std::numeric_limits<long long>::max() / 24,
                                    std::numeric_limits<long long>::min() / 2};
  const size_t r = below(100);
  if (r < 40) return static_cast<long long>(below(40)) - 5;
  if (r < 85) return edges[below(std::size(edges))];
  if (r < 90) return std::numeric_limits<unsigned long long>::max() - below(3);
  if (r < 95) return static_cast<long long>(rng_());
  return token(chance(50) ? 6 + below(2) : 11 + below(2));
}

// Keys from this operation's area are used 70% of the time when that area has any.
std::string ArgumentGenerator::key() {
  auto area = h_.areaKeys.find(area_);
  if (area != h_.areaKeys.end() && !area->second.empty() && chance(70)) return pick(area->second);
  return pick(h_.keys);
}

// The split is 30% the odd list, 20% harvested words, 12% enumeration values, 10% keys, 8% a
// repeated single character, 6% a long run of one two-byte sequence, 8% raw-token markers, and 6%
// random code points.
std::string ArgumentGenerator::string() {
  static const std::vector<std::string> odd = {
      "",
      " ",
      "\t\n",
      "e\xCC\x81",
      "\xEF\xBB\xBF" "a",
      "\xE2\x80\xA8",
      "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
      "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7",
      "\xC4\xB0stanbul",
      "stra\xC3\x9F" "e",
      "\xEF\xAC\x83",
      std::string("a\0b", 3),
      "2026-03-05",
      "2026-02-30",
      "9999-12-31",
      "0000-00-00",
      "2026-3-5",
      "2026-03-05T08:00:00.000Z",
      "2026-03-05T08:00:00Z",
      "1970-01-01T00:00:00.000Z",
      "+275760-09-13T00:00:00.000Z",
      "C1",
      "C99999999999999999999999",
      "S01",
      "B1",
      "L01",
      "../../x",
      "<b>x</b>",
      "\"",
      "\\",
      "null",
      "-1",
      "1e999",
      "NaN",
      "00000000-0000-7000-8000-000000000000",
      "__proto__",
  };
  const size_t r = below(100);
  if (r < 30) return odd[below(odd.size())];
  if (r < 50) return pick(h_.words);
  if (r < 62) return pick(h_.enums);
  if (r < 72) return key();
  // One character from the seven-character set, repeated 1 to 300 times, or up to 69,999 times one
  // draw in ten.
  if (r < 80) return std::string(1 + below(chance(10) ? 70000 : 300), "aZ9 -_."[below(7)]);
  if (r < 86) {
    std::string s = "a";
    for (size_t n = 1 + below(chance(20) ? 3000 : 30), i = 0; i < n; ++i) s += "\xCC\x81";
    return s;
  }
  // Markers for raw tokens 0 to 3, 10 or 15.
  if (r < 94) return token(chance(50) ? below(4) : (chance(50) ? 10 : 15));
  std::string s;
  for (size_t n = below(20), i = 0; i < n; ++i) {
    // Code points run from 1 to 0x10FFFF. Surrogates become U+FFFD, so the result stays valid
    // UTF-8.
    char32_t cp = static_cast<char32_t>(1 + below(0x10FFFF));
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return s;
}

Json ArgumentGenerator::record(int depth) {
  Json o = Json::object();
  // One to twelve keys. A repeated key overwrites the earlier value, so a record can end up with
  // fewer fields.
  for (size_t n = 1 + below(12), i = 0; i < n; ++i) {
    std::string k = key();
    o[k] = fieldValue(k, depth + 1);
  }
  return o;
}

namespace {
bool endsWith(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
bool has(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }
}  // namespace

// A value of the type a field's name suggests, or (one time in five) of any type.
Json ArgumentGenerator::fieldValue(const std::string& k, int depth) {
  // The rules run in order, and the first match wins. "created_at" gets a timestamp before the
  // date rule is checked. "student_ids" becomes an array before the id rule. "status" ends in "s",
  // so half the time at shallow depth it becomes an array before the enumeration rule.
  if (chance(20)) return anyValue(depth);
  if (endsWith(k, "_at")) return chance(80) ? Json("2026-03-0" + std::to_string(1 + below(9)) + "T08:00:00.000Z") : Json(string());
  if (endsWith(k, "_on") || has(k, "date") || k == "today" || k == "day")
    return chance(80) ? Json("2026-0" + std::to_string(1 + below(9)) + "-1" + std::to_string(below(10))) : Json(string());
  if (k.rfind("is_", 0) == 0 || k.rfind("has_", 0) == 0 || k.rfind("can_", 0) == 0) return chance(50);
  if (endsWith(k, "_ids") || (endsWith(k, "s") && depth < 3 && chance(50))) {
    Json a = Json::array();
    for (size_t n = below(5), i = 0; i < n; ++i) a.push_back(chance(50) ? Json(string()) : record(depth + 1));
    return a;
  }
  // Ids come from only five values, so separate arguments often refer to the same record.
  if (k == "id" || endsWith(k, "_id")) return chance(70) ? Json("id" + std::to_string(below(5))) : Json(string());
  // These are substring tests, so they also match inside longer words: "image" contains "age" and
  // "admin" contains "min", and both get integers.
  if (has(k, "week") || has(k, "session") || has(k, "count") || endsWith(k, "_no") || has(k, "number") ||
      has(k, "age") || has(k, "year") || has(k, "level") || has(k, "score") || has(k, "min") || has(k, "max") ||
      has(k, "size") || has(k, "index") || has(k, "limit") || has(k, "minutes") || has(k, "total"))
    return integer();
  if (k == "status" || k == "role" || k == "kind" || k == "type" || k == "state" || has(k, "mode"))
    return pick(h_.enums);
  // Any other name gets a nested record now and then while depth is under 3; otherwise a harvested
  // word 70% of the time, or a scalar.
  if (depth < 3 && chance(15)) return record(depth + 1);
  return chance(70) ? Json(pick(h_.words)) : scalar();
}

// Reads error answers shaped like "<op>: <name> must be <text>" and stores the text under the
// snake-cased name. For example, "weekNo must be a whole number" sets week_no to "a whole number".
// Learning stops once there are more than 64 hints.
void ArgumentGenerator::learn(const std::string& answer) {
  if (hints_.size() > 64) return;
  const std::string lead = "\"message\":\"" + op_ + ": ";
  size_t at = answer.find(lead);
  if (at == std::string::npos) return;
  at += lead.size();
  // The name between the prefix and " must be " may be at most 40 bytes long.
  size_t must = answer.find(" must be ", at);
  if (must == std::string::npos || must - at > 40) return;
  size_t end = answer.find('"', must);
  hints_[snakeCase(answer.substr(at, must - at))] = answer.substr(must + 9, end == std::string::npos ? 0 : end - must - 9);
}

// A known hint is used 70% of the time. The keyword tests run in order, so "whole number" gives an
// integer before the plain "number" test can give a float.
std::optional<Json> ArgumentGenerator::hinted(const std::string& name) {
  auto it = hints_.find(name);
  if (it == hints_.end() || !chance(70)) return std::nullopt;
  const std::string& want = it->second;
  size_t open = want.find('{');
  // A brace in the hint is read as a field list through parseParams: "an object like {a, b}" gives
  // an object with fields a and b.
  if (open != std::string::npos) {
    Param fields;
    fields.name = name;
    fields.fields = parseParams("(" + want.substr(open) + ")").front().fields;
    if (!fields.fields.empty()) return paramValue(fields);
  }
  if (has(want, "whole number") || has(want, "integer")) return integer();
  if (has(want, "number")) return number();
  if (has(want, "true or false")) return Json(chance(50));
  if (has(want, "array") || has(want, "list")) {
    Json a = Json::array();
    for (size_t n = below(5), i = 0; i < n; ++i) a.push_back(chance(50) ? record(1) : Json(string()));
    return a;
  }
  if (has(want, "object")) return record(0);
  if (has(want, "string") || has(want, "text")) return Json(string());
  return std::nullopt;
}

Json ArgumentGenerator::paramValue(const Param& p) {
  // Hints apply only to parameters without fields. A destructured options object includes each of
  // its fields with 70% chance.
  if (p.fields.empty())
    if (auto v = hinted(p.name)) return *v;
  if (!p.fields.empty()) {
    Json o = Json::object();
    for (const std::string& f : p.fields)
      if (chance(70)) o[f] = fieldValue(f, 1);
    return o;
  }
  // The listed default is used 15% of the time, before the name rules.
  if (p.fallback && chance(15)) return *p.fallback;
  const std::string& k = p.name;
  if (k == "now" || k == "stamp" || k == "timestamp" || k == "last_activity")
    return chance(50) ? Json("2026-03-05T08:0" + std::to_string(below(10)) + ":00.000Z") : integer();
  // Date strings stay in the form of year, single-digit month and two-digit day, with days from 10
  // to 28; the other 15% are any string.
  if (k == "today" || k == "date" || k == "day" || k == "start" || k == "start_date" || k == "end")
    return chance(85) ? Json("2026-0" + std::to_string(1 + below(9)) + "-" + std::to_string(10 + below(19))) : Json(string());
  if (k == "month") return chance(85) ? Json("2026-0" + std::to_string(1 + below(9))) : Json(string());
  if (k == "n" || k == "position" || k == "counter" || endsWith(k, "_ms") || k == "cycle") return integer();
  if (k == "on" || k == "wide" || k == "correct") return chance(50);
  // Eight digits at most, written as a string.
  if (k == "pin") return chance(70) ? Json(std::to_string(below(100000000))) : Json(string());
  // 80% of byte arrays have 16 elements, the rest 0 to 39. Each element is a value from 0 to 255,
  // 95% of the time.
  if (has(k, "bytes")) {
    Json a = Json::array();
    for (size_t n = chance(80) ? 16 : below(40), i = 0; i < n; ++i) a.push_back(chance(95) ? Json(below(256)) : integer());
    return a;
  }
  if (k == "roles" || k == "permissions") {
    Json a = Json::array();
    for (size_t n = below(4), i = 0; i < n; ++i) a.push_back(chance(50) ? Json(pick(h_.enums)) : Json(pick(h_.words)));
    return a;
  }
  // Other plural names, except those containing "options" or "status", get arrays of up to five
  // elements. Each element is an area sample or a record.
  if (endsWith(k, "s") && !has(k, "options") && !has(k, "status")) {
    Json a = Json::array();
    auto pool = h_.areaSamples.find(area_);
    for (size_t n = below(6), i = 0; i < n; ++i)
      a.push_back(pool != h_.areaSamples.end() && !pool->second.empty() && chance(50) ? pick(pool->second)
                                                                                    : record(1));
    return a;
  }
  auto pool = h_.areaSamples.find(area_);
  // These names expect a structured value 60% of the time. That value is an area sample (60%) or a
  // fresh record.
  if ((k == "config" || k == "student" || k == "session" || k == "cohort" || k == "draft" || k == "profile" ||
       k == "plan" || k == "group" || k == "state" || k == "options" || k == "package" || k == "query") &&
      chance(60))
    return pool != h_.areaSamples.end() && !pool->second.empty() && chance(60) ? pick(pool->second) : record(0);
  return fieldValue(k, 1);
}

// Builds oversized inputs: 40% are nested 10 to 239 levels deep, 30% are arrays of 500 to 4,999
// items, and 30% are objects of 100 to 999 keys. The object's keys are harvested keys or index
// strings, and repeats collapse.
Json ArgumentGenerator::nested() {
  const size_t r = below(100);
  if (r < 40) {
    // Within the boundary's nesting limit, so a real page could send it too.
    Json v = chance(50) ? Json(1) : Json(pick(h_.samples));
    // Each level wraps the value either in a one-element array or in a one-key object.
    for (size_t n = 10 + below(230), i = 0; i < n; ++i) v = chance(50) ? Json::array({v}) : Json{{key(), v}};
    return v;
  }
  if (r < 70) {
    Json a = Json::array();
    for (size_t n = 500 + below(4500), i = 0; i < n; ++i) a.push_back(chance(50) ? scalar() : Json(pick(h_.words)));
    return a;
  }
  Json o = Json::object();
  for (size_t n = 100 + below(900), i = 0; i < n; ++i) o[chance(50) ? key() : std::to_string(i)] = scalar();
  return o;
}

// Applies the given number of independent edits to the copy.
Json ArgumentGenerator::mutate(Json v, int rounds) {
  for (int i = 0; i < rounds; ++i) mutateOnce(v, 0);
  return v;
}

void ArgumentGenerator::mutateOnce(Json& v, int depth) {
  // 65% of the time the edit descends into a random child, up to depth 40, so most edits land deep
  // inside the value.
  if (v.is_structured() && !v.empty() && depth < 40 && chance(65)) {
    if (v.is_object()) {
      auto it = v.begin();
      std::advance(it, static_cast<long>(below(v.size())));
      mutateOnce(it.value(), depth + 1);
    } else {
      mutateOnce(v[below(v.size())], depth + 1);
    }
    return;
  }
  const size_t r = below(100);
  // An object gets one of three edits. Below 15 a random key is deleted. Below 30, or whenever the
  // object is empty, a key-typed field is added. Otherwise a random value becomes a scalar.
  if (v.is_object() && r < 45) {
    if (r < 15 && !v.empty()) {
      auto it = v.begin();
      std::advance(it, static_cast<long>(below(v.size())));
      v.erase(it.key());
    } else if (r < 30 || v.empty()) {
      std::string k = key();
      v[k] = fieldValue(k, depth);
    } else {
      auto it = v.begin();
      std::advance(it, static_cast<long>(below(v.size())));
      it.value() = scalar();
    }
    return;
  }
  if (v.is_array() && r < 45) {
    // An array gets one of three edits: delete an element, or duplicate random elements once or
    // twice (up to 2,000 times one draw in ten), or append a value. An empty array always gets an
    // append.
    if (r < 15 && !v.empty())
      v.erase(v.begin() + static_cast<long>(below(v.size())));
    else if (r < 30 && !v.empty())
      for (size_t n = 1 + below(chance(10) ? 2000 : 3), i = 0; i < n; ++i) v.push_back(v[below(v.size())]);
    else
      v.push_back(anyValue(depth));
    return;
  }
  // Numbers and strings are redrawn as their own kind 70% of the time.
  if (v.is_number() && r < 70) {
    v = integer();
    return;
  }
  if (v.is_string() && r < 70) {
    v = string();
    return;
  }
  // Everything else, including null, booleans and the remaining structured cases, is replaced by a
  // scalar or by any value.
  v = r < 85 ? scalar() : anyValue(depth);
}

}  // namespace vrd::fuzz
