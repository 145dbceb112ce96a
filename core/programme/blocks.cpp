// Lesson blocks: catalogue, club types and their merge, content checks, the big-screen rule, seat
// instructions, bells, presets, the timeline and blocks done. Everything read from a club's settings or a
// file is treated as unchecked: every field is validated before use.
#include "programme/blocks.hpp"

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>

#include "content/content.hpp"
#include "text/number.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::programme::blocks {
namespace {

// Parsed files are cached by path in a function-local map, so each file is parsed at most once. A
// path with no embedded text is cached as an empty object, so lookups into it find nothing and
// calls like catalogue()["types"] iterate nothing. Returned references stay valid because std::map
// never moves its nodes on insert.
const Json& contentFile(std::string_view path) {
  // std::less<> lets find take the string_view directly, without building a std::string for every
  // lookup.
  static std::map<std::string, Json, std::less<>> cache;
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  auto text = content::get(path);
  Json v = text ? Json::parse(*text) : Json::object();
  return cache.emplace(std::string(path), std::move(v)).first->second;
}
const Json& seatsFile() { return contentFile("blocks/seats.json"); }
const Json& bellsFile() { return contentFile("blocks/bells.json"); }
const Json& presetsFile() { return contentFile("blocks/presets.json"); }
const Json& keysFile() { return contentFile("blocks/keys.json"); }
const Json& scriptFile() { return contentFile("blocks/script.json"); }

// Built-in setting ids that normaliseSettings drops from a built-in type, so a club record never
// carries them.
const std::set<std::string>& hiddenSettings() {
  static const std::set<std::string> s = {"auto_flip", "int_card", "adv_card", "qa_text"};
  return s;
}
// Kinds a custom setting may take. SEVERAL, LINES and QUESTIONS pass isValidSettingValue but are
// absent here, so a setting only has them when it copies a built-in base field; copyBlockType
// drops fields of those kinds.
const std::vector<std::string>& customKinds() {
  static const std::vector<std::string> k = {"TOGGLE", "CHOICE", "TEXT", "NUMBER", "LESSON", "BOOK", "SOUNDS"};
  return k;
}
bool inList(const std::vector<std::string>& l, std::string_view v) {
  return std::find(l.begin(), l.end(), v) != l.end();
}
// A non-string never matches, so callers can pass any JSON value, including null or a missing
// field.
bool oneOf(const Json& v, std::initializer_list<const char*> l) {
  if (!v.is_string()) return false;
  for (const char* x : l)
    if (v.get<std::string>() == x) return true;
  return false;
}

// Non-numbers and non-finite numbers give the fallback, which is returned without clamping.
// Otherwise the value is rounded with text::mathRound and then clamped: 7.6 with 1..90 gives 8,
// 120 gives 90, and "abc" gives the fallback.
long long clampRound(const Json& v, long long lo, long long hi, long long fallback) {
  auto d = number(v);
  if (!d) return fallback;
  double r = text::mathRound(*d);
  if (r < static_cast<double>(lo)) return lo;
  if (r > static_cast<double>(hi)) return hi;
  return static_cast<long long>(r);
}

// Lengths are counted in code points, so a multi-byte letter counts as one.
std::string cut(std::string_view s, size_t n) { return text::cutCodePoints(s, n); }
// Non-strings give "", which callers treat the same as a blank or missing value.
std::string trimCut(const Json& v, size_t n) { return v.is_string() ? cut(text::trim(v.get<std::string>()), n) : ""; }

// A lesson reference is an object whose pack is one of the three seasons and whose lesson is L01
// to L12; other keys are ignored.
bool isLessonRef(const Json& v) {
  if (!v.is_object() || !v.contains("pack") || !v.contains("lesson")) return false;
  return oneOf(v["pack"], {"SEASON_A", "SEASON_B", "SEASON_C"}) &&
         oneOf(v["lesson"], {"L01", "L02", "L03", "L04", "L05", "L06", "L07", "L08", "L09", "L10", "L11", "L12"});
}
// A LESSON source needs nothing else. A LIBRARY source also needs a non-blank story_id of at most
// 120 code points.
bool isBookRef(const Json& v) {
  if (!v.is_object() || !v.contains("src")) return false;
  if (v["src"] == "LESSON") return true;
  return v["src"] == "LIBRARY" && v.contains("story_id") && isText(v["story_id"], 120, false);
}
// Holds only for an array of at most maxItems strings, each within maxChars code points; an empty
// array passes.
bool textList(const Json& v, size_t maxItems, size_t maxChars) {
  if (!v.is_array() || v.size() > maxItems) return false;
  for (const Json& x : v)
    if (!isText(x, maxChars)) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- small readers

std::optional<long long> whole(const Json& v) {
  // Integers pass as they are, except unsigned ones above 9e15. Floats pass only when finite,
  // integral and below 9e15 in size, so 3.0 gives 3 while 3.5 and 1e20 give nothing.
  if (v.is_number_integer()) {
    if (v.is_number_unsigned() && v.get<unsigned long long>() > 9000000000000000ULL) return std::nullopt;
    return v.get<long long>();
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) return static_cast<long long>(d);
  }
  return std::nullopt;
}
std::optional<double> number(const Json& v) {
  // Any finite JSON number, integer or float, is read as a double; NaN and infinities give
  // nothing.
  if (!v.is_number()) return std::nullopt;
  double d = v.get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}
std::string strOr(const Json& obj, std::string_view key, std::string fallback) {
  // The fallback covers three cases: obj is not an object, the key is missing, or the value is not
  // a string.
  if (!obj.is_object()) return fallback;
  auto it = obj.find(std::string(key));
  return it != obj.end() && it->is_string() ? it->get<std::string>() : fallback;
}
bool isText(const Json& v, size_t maxChars, bool allowEmpty) {
  if (!v.is_string()) return false;
  const auto& s = v.get_ref<const std::string&>();
  // The blank test uses the trimmed text, but the length limit counts the untrimmed text,
  // surrounding spaces included.
  if (!allowEmpty && text::trim(s).empty()) return false;
  return text::codePointLength(s) <= maxChars;
}
std::optional<std::string> instantKey(const Json& v) {
  // Turns a UTC stamp with an optional fraction into a fixed-width key with exactly three fraction
  // digits, so plain string comparison orders instants. No fraction becomes .000, .5 becomes .500
  // and .123456 becomes .123. Month must be 1–12, day 1–31, hour up to 23, minutes and seconds up
  // to 59.
  if (!v.is_string()) return std::nullopt;
  static const std::regex re(R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,9}))?Z$)");
  const std::string& s = v.get_ref<const std::string&>();
  // The length cap rejects long input before the regex runs on it.
  if (s.size() > 40) return std::nullopt;
  std::smatch m;
  if (!std::regex_match(s, m, re)) return std::nullopt;
  int mo = std::stoi(m[2]), d = std::stoi(m[3]), h = std::stoi(m[4]), mi = std::stoi(m[5]), se = std::stoi(m[6]);
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 59) return std::nullopt;
  std::string ms = m[7].matched ? m[7].str() : "";
  ms = (ms + "000").substr(0, 3);
  return s.substr(0, 19) + "." + ms + "Z";
}

// ---------------------------------------------------------------- catalogue

const Json& catalogue() { return contentFile("blocks/catalogue.json"); }
const Json& blockMessages() { return contentFile("blocks/messages.json"); }

// Ids are taken once, in catalogue order. That order sets the order of built-ins in blockTypesFor,
// durationLimits, removedBuiltins and mergeBlockTypes.
const std::vector<std::string>& builtinIds() {
  static const std::vector<std::string> ids = [] {
    std::vector<std::string> v;
    for (const Json& t : catalogue()["types"]) v.push_back(t["id"].get<std::string>());
    return v;
  }();
  return ids;
}
bool isBuiltinId(std::string_view id) { return inList(builtinIds(), id); }
bool isPhase(const Json& v) { return oneOf(v, {"PHASE_1_PHONICS", "PHASE_2_STORY", "PHASE_3_QA_GAMES"}); }
bool isSeat(const Json& v) { return oneOf(v, {"T1", "T2", "T3"}); }

// "typed" maps to the catalogue's separate typed entry; any other id is searched in types, and an
// unknown id gives nullptr. The pointer refers into the cached file and stays valid.
const Json* catalogueEntry(std::string_view type) {
  if (type == "typed") return &catalogue()["typed"];
  for (const Json& t : catalogue()["types"])
    if (t["id"] == type) return &t;
  return nullptr;
}

// Builds the full record shape that normaliseBlockType produces, for built-in ids only; "typed"
// and unknown ids give null. Minutes come from defaultMinutes, the screen is always APP, and
// updated_at is a fixed epoch stamp.
Json catalogueRecord(std::string_view id) {
  const Json* e = catalogueEntry(id);
  if (!e || id == "typed") return nullptr;
  Json r = Json::object();
  r["id"] = (*e)["id"];
  r["name"] = (*e)["name"];
  r["about"] = (*e)["about"];
  r["phase"] = (*e)["phase"];
  r["place"] = (*e)["place"];
  r["scope"] = (*e)["scope"];
  r["minutes"] = defaultMinutes(id);
  r["min"] = (*e)["min"];
  r["max"] = (*e)["max"];
  r["who"] = (*e)["who"];
  r["main"] = (*e)["main"];
  r["fields"] = (*e)["fields"];
  r["screen"] = "APP";
  r["updated_at"] = "1970-01-01T00:00:00.000Z";
  return r;
}

// The screen is CARD for "typed" and APP otherwise. required is false when the entry lacks it;
// other fields are copied as found.
Json blockSpec(std::string_view type) {
  const Json* e = catalogueEntry(type);
  if (!e) return nullptr;
  return Json{{"phase", (*e)["phase"]},
              {"screen", type == "typed" ? "CARD" : "APP"},
              {"view", (*e)["view"]},
              {"min", (*e)["min"]},
              {"max", (*e)["max"]},
              {"required", e->value("required", false)},
              {"half_bell", (*e)["half_bell"]}};
}

// Uses the minutes from the first [type, minutes] pair in the club_standard_120 preset. If the
// preset is missing or lacks the type, fixed fallbacks apply: 35 for one_to_one_tests, 10 for
// break and fold_and_bookbank, 15 for buddy_reading, and 5 for anything else.
long long defaultMinutes(std::string_view type) {
  const Json* p = presetOf("club_standard_120");
  if (p)
    for (const Json& b : (*p)["blocks"])
      if (b[0] == type) return b[1].get<long long>();
  if (type == "one_to_one_tests") return 35;
  if (type == "break" || type == "fold_and_bookbank") return 10;
  if (type == "buddy_reading") return 15;
  return 5;
}

// ---------------------------------------------------------------- club types

Json clubBlockTypes(const Json& configuration) {
  // Always returns an object holding a builtin object and a custom array. Missing or wrong-typed
  // parts become empty, so callers can index and iterate without checks.
  Json out = {{"builtin", Json::object()}, {"custom", Json::array()}};
  if (!configuration.is_object()) return out;
  auto it = configuration.find("club_block_types");
  if (it == configuration.end() || !it->is_object()) return out;
  if (it->contains("builtin") && (*it)["builtin"].is_object()) out["builtin"] = (*it)["builtin"];
  if (it->contains("custom") && (*it)["custom"].is_array()) out["custom"] = (*it)["custom"];
  return out;
}

// Checks a value against the setting's kind, and an unknown kind rejects every value. NUMBER takes
// whole numbers 0–99, so 12.0 passes and 12.5 fails. LESSON allows null but BOOK does not.
// QUESTIONS takes an object keyed by layer names.
bool isValidSettingValue(const Json& setting, const Json& value) {
  std::string kind = strOr(setting, "kind");
  if (kind == "TOGGLE") return value.is_boolean();
  if (kind == "CHOICE") {
    if (!value.is_string()) return false;
    const Json opts = setting.is_object() ? setting.value("options", Json::array()) : Json::array();
    // A CHOICE with no usable option list accepts any text up to 40 code points. With options,
    // only an exact match passes.
    if (!opts.is_array() || opts.empty()) return isText(value, 40);
    return std::find(opts.begin(), opts.end(), value) != opts.end();
  }
  if (kind == "TEXT") return isText(value, 160);
  if (kind == "NUMBER") {
    auto w = whole(value);
    return w && *w >= 0 && *w <= 99;
  }
  if (kind == "LESSON") return value.is_null() || isLessonRef(value);
  if (kind == "BOOK") return isBookRef(value);
  if (kind == "SOUNDS") return textList(value, 20, 40);
  if (kind == "SEVERAL") return textList(value, 12, 40);
  if (kind == "LINES") return textList(value, 3, 60);
  if (kind == "QUESTIONS") {
    if (!value.is_object()) return false;
    for (const auto& [k, v] : value.items())
      if (!oneOf(Json(k), {"LITERAL", "INFERENCE", "MORAL"}) || !isText(v, 90)) return false;
    return true;
  }
  return false;
}

namespace {

// Keeps trimmed, non-blank options of at most 40 code points, in order, dropping repeats and
// stopping at 12. Matching is case-sensitive, so ["  Red","red","Red"] gives ["Red","red"].
Json normaliseOptions(const Json& opts) {
  Json out = Json::array();
  if (!opts.is_array()) return out;
  for (const Json& o : opts) {
    if (!o.is_string()) continue;
    std::string t = text::trim(o.get<std::string>());
    if (t.empty() || text::codePointLength(t) > 40) continue;
    if (std::find(out.begin(), out.end(), Json(t)) != out.end()) continue;
    out.push_back(t);
    if (out.size() == 12) break;
  }
  return out;
}

// Keeps at most 12 settings with trimmed, unique ids of at most 60 code points. The id "main" is
// reserved, and hidden ids are dropped for built-ins. A setting whose id matches a base field
// takes kind, options and app from that field, and only label and value from the input. Any other
// setting is custom, and an unknown kind becomes TEXT.
Json normaliseSettings(const Json& given, const Json& baseFields, bool builtin) {
  Json out = Json::array();
  if (!given.is_array()) return out;
  std::set<std::string> seen;
  for (const Json& s : given) {
    // The cap counts settings already kept, so skipped entries do not use up places.
    if (out.size() == 12) break;
    if (!s.is_object() || !s.contains("id") || !s["id"].is_string()) continue;
    std::string id = text::trim(s["id"].get<std::string>());
    if (id.empty() || text::codePointLength(id) > 60 || id == "main") continue;
    if (seen.count(id) || (builtin && hiddenSettings().count(id))) continue;
    seen.insert(id);
    const Json* base = nullptr;
    if (baseFields.is_array())
      for (const Json& b : baseFields)
        if (b["id"] == id) base = &b;
    Json r = Json::object();
    r["id"] = id;
    std::string label = trimCut(s.value("label", Json()), 60);
    if (base) {
      // A blank or missing label keeps the base field's label.
      r["label"] = label.empty() ? (*base)["label"] : Json(label);
      r["kind"] = (*base)["kind"];
      if (base->contains("options")) r["options"] = (*base)["options"];
      // The value is checked against r, which already holds the base kind and options. An invalid
      // value falls back to the base value, or is left out if the base has none.
      if (s.contains("value") && isValidSettingValue(r, s["value"]))
        r["value"] = s["value"];
      else if (base->contains("value"))
        r["value"] = (*base)["value"];
      if (base->contains("app")) r["app"] = (*base)["app"];
    } else {
      r["label"] = label;
      std::string kind = strOr(s, "kind");
      r["kind"] = inList(customKinds(), kind) ? kind : "TEXT";
      // A custom CHOICE without a valid value takes its first option. With no options at all, it
      // gets no value.
      if (r["kind"] == "CHOICE") {
        r["options"] = normaliseOptions(s.value("options", Json()));
        if (s.contains("value") && isValidSettingValue(r, s["value"]))
          r["value"] = s["value"];
        else if (!r["options"].empty())
          r["value"] = r["options"][0];
      } else if (s.contains("value") && isValidSettingValue(r, s["value"])) {
        r["value"] = s["value"];
      }
    }
    out.push_back(std::move(r));
  }
  return out;
}

// The kind is limited to five values, and anything else becomes NONE. The label is cut to 16 code
// points but not trimmed, and the base label is used when none is given. When the base has an app
// and the same kind, its options and app are kept, and the given value is accepted only if it
// fits; otherwise the base value is used.
Json normaliseMain(const Json& given, const Json& baseMain) {
  Json m = Json::object();
  std::string kind = strOr(given, "kind");
  if (!oneOf(Json(kind), {"NONE", "LESSON", "BOOK", "CHOICE", "TEXT"})) kind = "NONE";
  m["kind"] = kind;
  m["label"] = given.is_object() && given.contains("label") && given["label"].is_string()
                   ? cut(given["label"].get<std::string>(), 16)
                   : (baseMain.is_object() ? baseMain.value("label", "") : "");
  bool baseApp = baseMain.is_object() && baseMain.contains("app") && baseMain["kind"] == kind;
  if (baseApp) {
    if (baseMain.contains("options")) m["options"] = baseMain["options"];
    if (given.is_object() && given.contains("value") && kind == "CHOICE" && m.contains("options") &&
        std::find(m["options"].begin(), m["options"].end(), given["value"]) != m["options"].end())
      m["value"] = given["value"];
    else if (given.is_object() && given.contains("value") && kind == "TEXT" && isText(given["value"], 40))
      m["value"] = given["value"];
    else if (baseMain.contains("value"))
      m["value"] = baseMain["value"];
    m["app"] = baseMain["app"];
    return m;
  }
  // A custom CHOICE normalises the given options and falls back to the base CHOICE options when
  // none survive. The value must be one of the options, or it becomes the first one.
  if (kind == "CHOICE") {
    Json opts = normaliseOptions(given.is_object() ? given.value("options", Json()) : Json());
    if (opts.empty() && baseMain.is_object() && baseMain["kind"] == "CHOICE" && baseMain.contains("options"))
      opts = baseMain["options"];
    m["options"] = opts;
    Json v = given.is_object() ? given.value("value", Json()) : Json();
    if (std::find(opts.begin(), opts.end(), v) != opts.end())
      m["value"] = v;
    else if (!opts.empty())
      m["value"] = opts[0];
  } else if (kind == "TEXT") {
    // A TEXT main keeps a value of up to 40 code points. LESSON and BOOK mains never carry a value
    // outside the app path.
    if (given.is_object() && given.contains("value") && isText(given["value"], 40)) m["value"] = given["value"];
  }
  return m;
}

}  // namespace

// Rebuilds a block type from unchecked input, field by field, with catalogue values as fallbacks
// for built-in ids. Minutes obey 1 ≤ min ≤ minutes ≤ max ≤ 90. For example, min 20, max 10 and
// minutes 50 give min 20, max 20 and minutes 20. A custom type with no numbers gets min 1, max 90
// and minutes 1.
Json normaliseBlockType(const Json& raw) {
  Json in = raw.is_object() ? raw : Json::object();
  std::string id = strOr(in, "id");
  bool builtin = isBuiltinId(id);
  Json base = builtin ? catalogueRecord(id) : Json();
  auto baseNum = [&](const char* k, long long f) { return base.is_object() ? base[k].get<long long>() : f; };
  long long mn = clampRound(in.value("min", Json()), 1, 90, baseNum("min", 1));
  long long mx = std::max(mn, clampRound(in.value("max", Json()), 1, 90, baseNum("max", 90)));
  long long minutes = clampRound(in.value("minutes", Json()), mn, mx, std::clamp(baseNum("minutes", mn), mn, mx));

  Json r = Json::object();
  r["id"] = id;
  std::string name = trimCut(in.value("name", Json()), 30);
  // The name is trimmed and cut to 30 code points. If it is blank, the built-in name is used, or
  // "New block" for a custom type.
  r["name"] = !name.empty() ? name : (builtin ? base["name"].get<std::string>() : std::string("New block"));
  r["about"] = trimCut(in.value("about", Json()), 200);
  // An explicit null phase is kept, which clears the phase. A missing or invalid phase falls back
  // to the built-in phase, or null.
  if (in.contains("phase") && (in["phase"].is_null() || isPhase(in["phase"])))
    r["phase"] = in["phase"];
  else
    r["phase"] = builtin ? base["phase"] : Json();
  std::string screen = strOr(in, "screen");
  // An invalid screen becomes APP for built-ins and CARD for custom types. A custom type can never
  // end up with APP.
  if (!oneOf(Json(screen), {"APP", "CARD", "BOOK", "WORDS", "QUIET", "NONE"})) screen = builtin ? "APP" : "CARD";
  if (!builtin && screen == "APP") screen = "CARD";
  // A NONE screen always places the block AWAY, whatever place was given.
  if (screen == "NONE")
    r["place"] = "AWAY";
  else if (oneOf(in.value("place", Json()), {"SCREEN", "AWAY", "EITHER"}))
    r["place"] = in["place"];
  else
    r["place"] = builtin ? base["place"] : Json("SCREEN");
  if (oneOf(in.value("scope", Json()), {"EVERY", "CLASS", "EITHER"}))
    r["scope"] = in["scope"];
  else
    r["scope"] = builtin ? base["scope"] : Json("EVERY");
  r["minutes"] = minutes;
  r["min"] = mn;
  r["max"] = mx;
  if (in.contains("who") && (in["who"].is_null() || oneOf(in["who"], {"T1", "T2", "T3", "MENTOR"})))
    r["who"] = in["who"];
  else
    r["who"] = builtin ? base["who"] : Json("T1");
  r["main"] = normaliseMain(in.value("main", Json()), builtin ? base["main"] : Json());
  // The given field list is used if present, otherwise the built-in's own fields. The built-in
  // fields are always the reference for app-bound settings.
  r["fields"] = normaliseSettings(in.contains("fields") ? in["fields"] : (builtin ? base["fields"] : Json()),
                                  builtin ? base["fields"] : Json(), builtin);
  r["screen"] = screen;
  // Screen text is cut to 223 code points and kept untrimmed; it is left out when it is only
  // whitespace.
  if (in.contains("screen_text") && in["screen_text"].is_string()) {
    std::string st = cut(in["screen_text"].get<std::string>(), 223);
    if (!text::trim(st).empty()) r["screen_text"] = st;
  }
  // A string stamp is kept without checking its format; mergeBlockTypes later treats a malformed
  // one as oldest.
  r["updated_at"] = in.contains("updated_at") && in["updated_at"].is_string()
                        ? in["updated_at"]
                        : Json(builtin ? "1970-01-01T00:00:00.000Z" : "");
  // Deletion and removal marks pass through unchanged, so the readers below can still filter on
  // them.
  for (const char* k : {"deleted_at", "removed_at"})
    if (in.contains(k) && in[k].is_string()) r[k] = in[k];
  return r;
}

// Lists problems for an editor to show and changes nothing. A non-object gets only the name
// message. The minute checks run in order: first range, then ordering. For example, min 5 with
// minutes 3 gives the ordering message.
Json blockTypeProblems(const Json& record) {
  Json out = Json::array();
  if (!record.is_object()) {
    out.push_back("Name: up to 30 letters.");
    return out;
  }
  const Json& name = record.value("name", Json());
  if (!name.is_string() || text::trim(name.get<std::string>()).empty() ||
      text::codePointLength(text::trim(name.get<std::string>())) > 30)
    out.push_back("Name: up to 30 letters.");
  if (record.contains("about") && !isText(record["about"], 200)) out.push_back("About: up to 200 letters.");
  auto mn = whole(record.value("min", Json())), mx = whole(record.value("max", Json())),
       mi = whole(record.value("minutes", Json()));
  bool inRange = mn && mx && mi && *mn >= 1 && *mn <= 90 && *mx >= 1 && *mx <= 90 && *mi >= 1 && *mi <= 90;
  if (!inRange)
    out.push_back("Minutes: whole numbers from 1 to 90.");
  else if (*mn > *mi || *mi > *mx)
    out.push_back("Minutes: the shortest is not above the usual, and the usual is not above the longest.");
  const Json& main = record.value("main", Json());
  if (main.is_object()) {
    if (main.contains("label") && !isText(main["label"], 16))
      out.push_back("On the row: the label is up to 16 letters.");
    if (main.value("kind", "") == "CHOICE" && !main.contains("app")) {
      const Json& o = main.value("options", Json());
      bool ok = o.is_array() && o.size() >= 2 && o.size() <= 12;
      if (ok)
        for (const Json& x : o)
          if (!isText(x, 40, false)) ok = false;
      if (!ok) out.push_back("On the row: 2 to 12 choices, each up to 40 letters.");
    }
  }
  const Json& fields = record.value("fields", Json::array());
  if (fields.is_array()) {
    if (fields.size() > 12) out.push_back("Settings: up to 12.");
    bool builtin = isBuiltinId(strOr(record, "id"));
    Json base = builtin ? catalogueRecord(strOr(record, "id")) : Json();
    std::set<std::string> seen;
    for (size_t i = 0; i < fields.size(); ++i) {
      const Json& f = fields[i];
      std::string n = "Setting " + std::to_string(i + 1) + ": ";
      std::string id = strOr(f, "id");
      // Empty ids are never reported as duplicates. Messages number settings from 1.
      if (!id.empty() && !seen.insert(id).second) out.push_back(n + "used twice.");
      if (!f.is_object() || !isText(f.value("label", Json()), 60, false)) out.push_back(n + "a name up to 60 letters.");
      std::string kind = strOr(f, "kind");
      const Json* b = nullptr;
      if (base.is_object())
        for (const Json& x : base["fields"])
          if (x["id"] == id) b = &x;
      // A setting tied to a built-in field is checked only for an unchanged kind, and the option
      // checks are skipped.
      if (b) {
        if (kind != (*b)["kind"]) out.push_back(n + "the app uses this setting; its kind is fixed.");
        continue;
      }
      if (!inList(customKinds(), kind)) {
        out.push_back(n + "pick a kind.");
        continue;
      }
      if (kind == "CHOICE") {
        const Json& o = f.value("options", Json());
        bool ok = o.is_array() && o.size() >= 2 && o.size() <= 12;
        if (ok)
          for (const Json& x : o)
            if (!isText(x, 40, false)) ok = false;
        if (!ok) out.push_back(n + "2 to 12 choices, each up to 40 letters.");
      }
    }
  }
  return out;
}

// A non-deleted club override is used, with its id forced to the built-in id so normaliseBlockType
// treats it as built-in. Otherwise the catalogue record is used. Ids that are not built-in give
// null.
Json builtinType(const Json& configuration, std::string_view id) {
  if (!isBuiltinId(id)) return nullptr;
  Json cbt = clubBlockTypes(configuration);
  auto it = cbt["builtin"].find(std::string(id));
  if (it != cbt["builtin"].end() && it->is_object() && !it->contains("deleted_at")) {
    Json o = *it;
    o["id"] = std::string(id);
    return normaliseBlockType(o);
  }
  return catalogueRecord(id);
}

bool isCustomised(const Json& configuration, std::string_view id) {
  if (!isBuiltinId(id)) return false;
  Json cbt = clubBlockTypes(configuration);
  auto it = cbt["builtin"].find(std::string(id));
  return it != cbt["builtin"].end() && it->is_object() && !it->contains("deleted_at");
}

// Only ids starting with "bt-" are found. The first non-deleted match is normalised; none gives
// null.
Json customType(const Json& configuration, std::string_view id) {
  Json cbt = clubBlockTypes(configuration);
  for (const Json& t : cbt["custom"])
    if (t.is_object() && t.value("id", Json()) == id && !t.contains("deleted_at") && id.substr(0, 3) == "bt-")
      return normaliseBlockType(t);
  return nullptr;
}

// A built-in counts as removed only when its override has removed_at and no deleted_at. Deleting
// the override therefore also brings the built-in back.
Json removedBuiltins(const Json& configuration) {
  Json out = Json::array();
  Json cbt = clubBlockTypes(configuration);
  for (const std::string& id : builtinIds()) {
    auto it = cbt["builtin"].find(id);
    if (it != cbt["builtin"].end() && it->is_object() && !it->contains("deleted_at") && it->contains("removed_at"))
      out.push_back(id);
  }
  return out;
}

// Built-ins come first in catalogue order, minus removed ones. Custom types follow: only bt- ids
// with something after the prefix, at most 60 code points, not deleted, first occurrence of each
// id. They are sorted by name, then id, in UTF-16 code-unit order.
Json blockTypesFor(const Json& configuration) {
  Json out = Json::array();
  Json removed = removedBuiltins(configuration);
  for (const std::string& id : builtinIds())
    if (std::find(removed.begin(), removed.end(), Json(id)) == removed.end())
      out.push_back(builtinType(configuration, id));
  std::vector<Json> custom;
  std::set<std::string> seen;
  const Json cbt = clubBlockTypes(configuration);
  for (const Json& t : cbt["custom"]) {
    std::string id = strOr(t, "id");
    if (id.size() < 4 || id.substr(0, 3) != "bt-" || text::codePointLength(id) > 60 || t.contains("deleted_at"))
      continue;
    if (!seen.insert(id).second) continue;
    custom.push_back(normaliseBlockType(t));
  }
  std::sort(custom.begin(), custom.end(), [](const Json& a, const Json& b) {
    int c = text::compareUtf16(a["name"].get<std::string>(), b["name"].get<std::string>());
    if (c != 0) return c < 0;
    return text::lessUtf16(a["id"].get<std::string>(), b["id"].get<std::string>());
  });
  for (Json& t : custom) out.push_back(std::move(t));
  return out;
}

// A known built-in block_type gives its type, and otherwise type_id is looked up among custom
// types. When neither is found, a substitute record keeps the block showing as a CARD with the
// full 1–90 range. It takes what it can from the last custom record with that id, deleted ones
// included, and from the block's type_name.
Json typeOfBlock(const Json& configuration, const Json& block) {
  std::string type = strOr(block, "block_type");
  if (type != "typed") {
    Json t = builtinType(configuration, type);
    if (!t.is_null()) return t;
  }
  std::string typeId = strOr(block, "type_id");
  Json found = customType(configuration, typeId);
  if (!found.is_null()) return found;
  // The type is gone: a replacement record so the block still shows, as a custom card.
  Json deleted;
  const Json cbt = clubBlockTypes(configuration);
  for (const Json& t : cbt["custom"])
    if (t.is_object() && t.value("id", Json()) == typeId) deleted = normaliseBlockType(t);
  std::string name =
      deleted.is_object() ? deleted["name"].get<std::string>() : trimCut(block.value("type_name", Json()), 30);
  if (name.empty()) name = "Custom card";
  Json r = Json::object();
  r["id"] = typeId;
  r["name"] = name;
  r["about"] = contentFile("blocks/messages.json")["deleted_type_about"];
  r["phase"] = deleted.is_object() ? deleted["phase"] : Json();
  r["place"] = "SCREEN";
  r["scope"] = deleted.is_object() ? deleted["scope"] : Json("EVERY");
  r["minutes"] = deleted.is_object() ? deleted["minutes"] : Json(5);
  r["min"] = 1;
  r["max"] = 90;
  r["who"] = deleted.is_object() ? deleted["who"] : Json("T1");
  Json main = deleted.is_object() ? deleted["main"] : Json{{"kind", "NONE"}, {"label", ""}};
  // LESSON and BOOK mains are replaced by an empty NONE main in the substitute.
  if (main["kind"] == "LESSON" || main["kind"] == "BOOK") main = Json{{"kind", "NONE"}, {"label", ""}};
  r["main"] = main;
  r["fields"] = deleted.is_object() ? deleted["fields"] : Json::array();
  r["screen"] = "CARD";
  r["screen_text"] = name;
  r["updated_at"] = deleted.is_object() ? deleted["updated_at"] : Json("1970-01-01T00:00:00.000Z");
  return r;
}

// Maps each type id to its {min, max}. Every built-in is included, removed ones too. Custom bt-
// ids that are not deleted follow, and the first one for an id wins. limitsOf reads this map for
// planProblems and buildTimeline.
Json durationLimits(const Json& configuration) {
  Json out = Json::object();
  for (const std::string& id : builtinIds()) {
    Json t = builtinType(configuration, id);
    out[id] = {{"min", t["min"]}, {"max", t["max"]}};
  }
  const Json cbt = clubBlockTypes(configuration);
  for (const Json& raw : cbt["custom"]) {
    std::string id = strOr(raw, "id");
    if (id.size() < 4 || id.substr(0, 3) != "bt-" || raw.contains("deleted_at") || out.contains(id)) continue;
    Json t = normaliseBlockType(raw);
    out[id] = {{"min", t["min"]}, {"max", t["max"]}};
  }
  return out;
}

// A typed block is looked up by its type_id. An entry with whole min and max is used as given.
// Otherwise typed and unknown blocks get 1..90, and built-ins get their catalogue limits.
std::pair<long long, long long> limitsOf(const Json& limits, const Json& block) {
  std::string type = strOr(block, "block_type");
  std::string key = type == "typed" ? strOr(block, "type_id") : type;
  if (limits.is_object() && limits.contains(key) && limits[key].is_object()) {
    auto mn = whole(limits[key].value("min", Json())), mx = whole(limits[key].value("max", Json()));
    if (mn && mx) return {*mn, *mx};
  }
  if (type == "typed") return {1, 90};
  const Json* e = catalogueEntry(type);
  if (!e) return {1, 90};
  return {(*e)["min"].get<long long>(), (*e)["max"].get<long long>()};
}

// Merges two devices' club_block_types. Each built-in override and each custom type, matched by
// id, goes to the entry with the later updated_at. Ties are broken by comparing the serialised
// records, so both devices reach the same result whichever side is "mine". A stamp without a
// fraction and the same stamp with .000 compare equal after instantKey, so the tie-break decides
// between them.
Json mergeBlockTypes(const Json& mine, const Json& theirs) {
  auto pick = [](const Json& a, const Json& b) -> const Json& {
    auto ka = instantKey(a.is_object() ? a.value("updated_at", Json()) : Json());
    auto kb = instantKey(b.is_object() ? b.value("updated_at", Json()) : Json());
    // An invalid stamp counts as the oldest so both devices pick the same winner.
    std::string sa = ka.value_or(""), sb = kb.value_or("");
    if (sa != sb) return sa > sb ? a : b;
    return text::compareUtf16(text::stringify(a), text::stringify(b)) >= 0 ? a : b;
  };
  auto part = [](const Json& v, const char* k) -> Json { return v.is_object() && v.contains(k) ? v[k] : Json(); };
  Json builtin = Json::object();
  Json mb = part(mine, "builtin"), tb = part(theirs, "builtin");
  // Only ids in the catalogue survive in builtin; unknown keys there are dropped.
  for (const std::string& id : builtinIds()) {
    const Json* a = mb.is_object() && mb.contains(id) && mb[id].is_object() ? &mb[id] : nullptr;
    const Json* b = tb.is_object() && tb.contains(id) && tb[id].is_object() ? &tb[id] : nullptr;
    if (a && b)
      builtin[id] = pick(*a, *b);
    else if (a)
      builtin[id] = *a;
    else if (b)
      builtin[id] = *b;
  }
  std::map<std::string, Json> custom;
  auto addAll = [&](const Json& list) {
    if (!list.is_array()) return;
    for (const Json& t : list) {
      // Custom entries need a string id; others are dropped from the merge.
      if (!t.is_object() || !t.contains("id") || !t["id"].is_string()) continue;
      std::string id = t["id"].get<std::string>();
      auto it = custom.find(id);
      if (it == custom.end())
        custom.emplace(id, t);
      else
        it->second = pick(it->second, t);
    }
  };
  addAll(part(mine, "custom"));
  addAll(part(theirs, "custom"));
  std::vector<Json> list;
  for (auto& [id, t] : custom) list.push_back(t);
  // The map's byte order is replaced with UTF-16 code-unit order of ids.
  std::sort(list.begin(), list.end(), [](const Json& a, const Json& b) {
    return text::lessUtf16(a["id"].get<std::string>(), b["id"].get<std::string>());
  });
  Json out = Json::object();
  // Empty parts are left out, so merging two empty inputs gives {}.
  if (!builtin.empty()) out["builtin"] = builtin;
  if (!list.empty()) out["custom"] = list;
  return out;
}

// A fresh custom record with min 5, max 30 and 10 minutes. updated_at is "" when now is not a
// string.
Json newBlockType(std::string_view id, const Json& now) {
  Json r = Json::object();
  r["id"] = std::string(id);
  r["name"] = "New block";
  r["about"] = "";
  r["phase"] = nullptr;
  r["place"] = "SCREEN";
  r["scope"] = "EVERY";
  r["minutes"] = 10;
  r["min"] = 5;
  r["max"] = 30;
  r["who"] = "T1";
  r["main"] = {{"kind", "NONE"}, {"label", ""}};
  r["fields"] = Json::array();
  r["screen"] = "CARD";
  r["screen_text"] = "New block";
  r["updated_at"] = now.is_string() ? now : Json("");
  return r;
}

// Copies a type under a new id as a custom card. The name is cut to 23 code points, so with "
// (copy)" it stays within 30. App-bound fields become plain custom settings with an "f-" id.
// Fields of non-custom kinds are dropped, and a CHOICE main without options turns into TEXT. The
// final normalise reapplies every rule under the new id.
Json copyBlockType(const Json& type, std::string_view id, const Json& now) {
  Json src = normaliseBlockType(type);
  Json r = src;
  r["id"] = std::string(id);
  r["name"] = cut(src["name"].get<std::string>(), 23) + " (copy)";
  Json fields = Json::array();
  for (const Json& f : src["fields"]) {
    if (!inList(customKinds(), strOr(f, "kind"))) continue;
    Json c = f;
    if (c.contains("app")) {
      c["id"] = "f-" + strOr(f, "id");
      c.erase("app");
    }
    if (c["kind"] == "CHOICE" && !c.contains("value") && c.contains("options") && !c["options"].empty())
      c["value"] = c["options"][0];
    fields.push_back(c);
  }
  r["fields"] = fields;
  Json main = src["main"];
  main.erase("app");
  if (main["kind"] == "CHOICE" && (!main.contains("options") || main["options"].empty())) {
    main["kind"] = "TEXT";
    main.erase("options");
    main.erase("value");
  }
  r["main"] = main;
  // An APP screen cannot belong to a custom type, so the copy shows a card titled with its new
  // name.
  if (r["screen"] == "APP") {
    r["screen"] = "CARD";
    r["screen_text"] = r["name"];
  }
  r.erase("deleted_at");
  r.erase("removed_at");
  r["updated_at"] = now.is_string() ? now : Json("");
  return normaliseBlockType(r);
}

// BOOK and WORDS have fixed descriptions, and APP and NONE give null. A card's title is the
// trimmed first line of its screen text, falling back to screenName when blank or refused. For
// example, screen text "Snack time\nwash hands" gives "a big card “Snack time”."
Json screenPreview(const Json& raw) {
  Json t = normaliseBlockType(raw);
  std::string screen = t["screen"];
  if (screen == "BOOK") return "the chosen book, page by page.";
  if (screen == "WORDS") return "the words, one at a time.";
  if (screen != "CARD" && screen != "QUIET") return nullptr;
  std::string title = text::trim(strOr(t, "screen_text").substr(0, strOr(t, "screen_text").find('\n')));
  if (title.empty() || !passesBigScreen(title)) title = screenName(t);
  return screen == "QUIET" ? "a quiet card “" + title + "”." : "a big card “" + title + "”.";
}

// Counts each session once if its club_plan has a typed block with this type_id. A session is "not
// ended" when ended_at is missing or null. For example, three sessions with one still open give
// "Used in 3 session(s) (1 not ended)…".
std::string blockTypeUsageLine(const Json& sessions, std::string_view typeId) {
  long long used = 0, open = 0;
  if (sessions.is_array())
    for (const Json& s : sessions) {
      if (!s.is_object() || !s.contains("club_plan") || !s["club_plan"].is_object()) continue;
      const Json& bl = s["club_plan"].value("blocks", Json::array());
      if (!bl.is_array()) continue;
      bool uses = false;
      for (const Json& b : bl)
        if (b.is_object() && b.value("block_type", Json()) == "typed" && b.value("type_id", Json()) == typeId)
          uses = true;
      if (!uses) continue;
      ++used;
      if (!s.contains("ended_at") || s["ended_at"].is_null()) ++open;
    }
  if (used == 0) return "Not used in any session.";
  return "Used in " + std::to_string(used) + " session(s) (" + std::to_string(open) +
         " not ended). Blocks already in sessions turn into custom cards.";
}

// Reads the type's stored value only, ignoring any block. "main" reads the main's value, and an
// unknown setting gives null.
Json settingDefault(const Json& type, std::string_view settingId) {
  if (!type.is_object()) return nullptr;
  const Json main = type.value("main", Json::object());
  if (settingId == "main") return main.is_object() ? main.value("value", Json()) : Json();
  const Json fields = type.value("fields", Json::array());
  if (fields.is_array())
    for (const Json& f : fields)
      if (f.is_object() && f.value("id", Json()) == settingId) return f.value("value", Json());
  return nullptr;
}

// A block's own value is used only when it is valid for the setting's kind; otherwise the type's
// stored value is used. An unknown setting id gives null.
Json settingValue(const Json& type, const Json& block, std::string_view settingId) {
  if (!type.is_object()) return nullptr;
  Json setting;
  if (settingId == "main")
    setting = type.value("main", Json());
  else {
    const Json fields = type.value("fields", Json::array());
    if (fields.is_array())
      for (const Json& f : fields)
        if (f.is_object() && f.value("id", Json()) == settingId) setting = f;
  }
  if (!setting.is_object()) return nullptr;
  if (block.is_object() && block.contains("values") && block["values"].is_object()) {
    auto it = block["values"].find(std::string(settingId));
    if (it != block["values"].end() && isValidSettingValue(setting, *it)) return *it;
  }
  return setting.value("value", Json());
}

// ---------------------------------------------------------------- content

std::optional<std::string> normaliseCardNumber(const Json& v) {
  // Removes spaces and tabs and one leading '#'. What is left must be one or two digits and an a
  // or A, so " # 7a" becomes "#7A" and "07a" becomes "#07A", while "123A" gives nothing.
  if (!v.is_string()) return std::nullopt;
  std::string s;
  for (char c : v.get<std::string>())
    if (c != ' ' && c != '\t') s += c;
  if (!s.empty() && s[0] == '#') s = s.substr(1);
  static const std::regex re(R"(^(\d{1,2})[aA]$)");
  std::smatch m;
  if (s.size() > 4 || !std::regex_match(s, m, re)) return std::nullopt;
  return "#" + m[1].str() + "A";
}

namespace {

// kind names the check in cleanValue. ON and OFF are booleans whose default is true and false
// respectively.
struct KeyRule {
  const char* key;
  const char* kind;  // FLAG_ON, FLAG_OFF, or a specific check
};

// The content keys each built-in type may store, in order; the order also sets the order of
// scriptLines. A type not listed keeps no content, and break keeps none.
const std::map<std::string, std::vector<KeyRule>>& contentKeys() {
  static const std::map<std::string, std::vector<KeyRule>> m = {
      {"silent_signal",
       {{"spiral", "ON"},
        {"cards_add", "CARDS"},
        {"cards_remove", "CARDS"},
        {"auto_flip", "AUTO_FLIP"},
        {"review_cards", "ON"}}},
      {"station_split",
       {{"left_group", "LEFT"},
        {"tools_off", "TOOLS"},
        {"red_card", "ON"},
        {"int_card", "CARD_NO"},
        {"adv_card", "CARD_NO"},
        {"a3_first", "A3"},
        {"book_circle", "ON"}}},
      {"break", {}},
      {"storytelling", {{"story", "STORY"}, {"book", "BOOK"}, {"igbo_gloss", "ON"}, {"role_play", "OFF"}}},
      {"buddy_reading", {{"returnee_catchup", "ON"}, {"quiet_corner", "ON"}}},
      {"tiered_qa", {{"qa_off", "LAYERS"}, {"qa_text", "QA_TEXT"}, {"qa_igbo", "ON"}}},
      {"learning_game", {{"game", "GAME"}, {"word_pool", "POOL"}}},
      {"fold_and_bookbank",
       {{"fold_guide", "ON"},
        {"book_bank", "ON"},
        {"read_to_three", "ON"},
        {"spare_book", "ON"},
        {"colouring", "OFF"}}},
      {"custom_card", {{"card_title", "TITLE"}, {"card_lines", "LINES"}, {"card_lead", "LEAD"}}},
      {"one_to_one_tests", {{"card_title", "TITLE"}, {"card_lines", "LINES"}}},
  };
  return m;
}

const std::vector<std::string>& leftTools() {
  static const std::vector<std::string> t = {"SOUND_BUTTONS", "ARM_TAP",   "MASK_DICTATION", "MINIMAL_PAIRS",
                                             "TRICKY_WORDS",  "SENTENCES", "WORD_CHAIN"};
  return t;
}
const std::vector<std::string>& layers() {
  static const std::vector<std::string> l = {"LITERAL", "INFERENCE", "MORAL"};
  return l;
}

// Canonical list of codes from an allowed set (in the set's order); nothing when an item is not allowed.
std::optional<Json> codeList(const Json& v, const std::vector<std::string>& allowed) {
  // For example, ["ARM_TAP","SOUND_BUTTONS","ARM_TAP"] gives ["SOUND_BUTTONS","ARM_TAP"], while
  // one unknown code rejects the whole list.
  if (!v.is_array()) return std::nullopt;
  std::set<std::string> have;
  for (const Json& x : v) {
    if (!x.is_string() || !inList(allowed, x.get<std::string>())) return std::nullopt;
    have.insert(x.get<std::string>());
  }
  Json out = Json::array();
  for (const std::string& a : allowed)
    if (have.count(a)) out.push_back(a);
  return out;
}
// Items are trimmed, must be non-blank and within 40 code points, and repeats are dropped. More
// than 12 distinct cards reject the whole list.
std::optional<Json> cardList(const Json& v) {
  if (!v.is_array()) return std::nullopt;
  Json out = Json::array();
  for (const Json& x : v) {
    if (!x.is_string()) return std::nullopt;
    std::string t = text::trim(x.get<std::string>());
    if (t.empty() || text::codePointLength(t) > 40) return std::nullopt;
    if (std::find(out.begin(), out.end(), Json(t)) == out.end()) out.push_back(t);
  }
  if (out.size() > 12) return std::nullopt;
  return out;
}

// The value to store for one key, nothing when it is invalid; `isDefault` says whether to leave it out.
std::optional<Json> cleanValue(const char* kind, const Json& v, bool& isDefault) {
  std::string k = kind;
  isDefault = false;
  if (k == "ON" || k == "OFF") {
    if (!v.is_boolean()) return std::nullopt;
    // For ON, true is the default and is left out when stored, while false is kept; OFF is the
    // reverse.
    isDefault = v.get<bool>() == (k == "ON");
    return v;
  }
  if (k == "LEFT") return oneOf(v, {"B1", "B2"}) ? std::optional<Json>(v) : std::nullopt;
  if (k == "TOOLS") {
    auto l = codeList(v, leftTools());
    if (l) isDefault = l->empty();
    return l;
  }
  if (k == "LAYERS") {
    auto l = codeList(v, layers());
    if (l) isDefault = l->empty();
    return l;
  }
  // A valid card number is stored in its normalised form and is never a default.
  if (k == "CARD_NO") {
    auto c = normaliseCardNumber(v);
    return c ? std::optional<Json>(*c) : std::nullopt;
  }
  if (k == "A3") return oneOf(v, {"INT", "ADV"}) ? std::optional<Json>(v) : std::nullopt;
  if (k == "CARDS") {
    auto l = cardList(v);
    if (l) isDefault = l->empty();
    return l;
  }
  if (k == "AUTO_FLIP") {
    if (!oneOf(v, {"MANUAL", "EVERY_5S"})) return std::nullopt;
    isDefault = v == "MANUAL";
    return v;
  }
  if (k == "STORY")
    return oneOf(v, {"L01", "L02", "L03", "L04", "L05", "L06", "L07", "L08", "L09", "L10", "L11", "L12"})
               ? std::optional<Json>(v)
               : std::nullopt;
  if (k == "BOOK") {
    if (!isBookRef(v)) return std::nullopt;
    // The reference is rebuilt from known keys only, so any extra keys are dropped.
    if (v["src"] == "LESSON") return Json{{"src", "LESSON"}};
    return Json{{"src", "LIBRARY"}, {"story_id", v["story_id"]}};
  }
  // Any key outside the three layers rejects the whole object. The stored copy keeps only layer
  // keys, in layer order, and an empty object counts as default.
  if (k == "QA_TEXT") {
    if (!v.is_object()) return std::nullopt;
    Json out = Json::object();
    for (const std::string& l : layers())
      if (v.contains(l)) {
        if (!isText(v[l], 90)) return std::nullopt;
        out[l] = v[l];
      }
    for (const auto& [key, x] : v.items())
      if (!inList(layers(), key)) return std::nullopt;
    isDefault = out.empty();
    return out;
  }
  if (k == "GAME") return isText(v, 40, false) ? std::optional<Json>(v) : std::nullopt;
  if (k == "POOL") {
    if (!oneOf(v, {"WEEK", "WAVE"})) return std::nullopt;
    isDefault = v == "WEEK";
    return v;
  }
  if (k == "TITLE") return isText(v, 40) ? std::optional<Json>(v) : std::nullopt;
  if (k == "LINES") {
    if (!textList(v, 3, 60)) return std::nullopt;
    isDefault = v.empty();
    return v;
  }
  if (k == "LEAD") {
    if (!isSeat(v)) return std::nullopt;
    isDefault = v == "T1";
    return v;
  }
  // An unknown kind rejects every value.
  return std::nullopt;
}

// Every kind used in contentKeys has an entry here. A kind added there without one makes at()
// throw.
const char* contentMessage(const std::string& kind) {
  static const std::map<std::string, const char*> m = {
      {"ON", "should be true or false."},
      {"OFF", "should be true or false."},
      {"LEFT", "should be B1 or B2."},
      {"TOOLS", "should list left-side tools."},
      {"CARD_NO", "should be a card number like #7A."},
      {"A3", "should be INT or ADV."},
      {"CARDS", "should list up to 12 cards."},
      {"AUTO_FLIP", "should be MANUAL or EVERY_5S."},
      {"STORY", "should be L01 to L12."},
      {"LAYERS", "should list question layers."},
      {"QA_TEXT", "should be questions up to 90 letters."},
      {"GAME", "should be a game name."},
      {"TITLE", "should be a title up to 40 letters."},
      {"LINES", "should be up to 3 lines of up to 60 letters."},
      {"LEAD", "should be A1, A2 or A3 (written T1, T2 or T3 in the file)."},
      {"BOOK", "should be the lesson story or a book from Stories."},
      {"POOL", "should be WEEK or WAVE."},
  };
  return m.at(kind);
}

}  // namespace

// Keeps only the type's listed keys whose values are valid and not defaults, and drops invalid
// ones silently. For example, station_split content
// {"left_group":"B1","red_card":true,"tools_off":[]} gives {"left_group":"B1"}. An unknown type or
// non-object content gives {}.
Json normaliseContent(std::string_view type, const Json& content) {
  Json out = Json::object();
  auto it = contentKeys().find(std::string(type));
  if (it == contentKeys().end() || !content.is_object()) return out;
  for (const KeyRule& r : it->second) {
    if (!content.contains(r.key)) continue;
    bool isDefault = false;
    auto v = cleanValue(r.kind, content[r.key], isDefault);
    if (v && !isDefault) out[r.key] = *v;
  }
  return out;
}

// Walks the same keys as normaliseContent, but reports each invalid value as path +
// ".content.<key>: " + a message. Unknown keys and default values are not reported.
Json contentProblems(std::string_view type, const Json& content, const std::string& path) {
  Json out = Json::array();
  auto it = contentKeys().find(std::string(type));
  if (it == contentKeys().end() || !content.is_object()) return out;
  for (const KeyRule& r : it->second) {
    if (!content.contains(r.key)) continue;
    bool isDefault = false;
    if (!cleanValue(r.kind, content[r.key], isDefault))
      out.push_back(path + ".content." + r.key + ": " + contentMessage(r.kind));
  }
  return out;
}

// ---------------------------------------------------------------- the big screen

namespace {
// Text matching any of these patterns, in any letter case, is refused on the big screen.
const std::regex& refusedIgnoringCase() {
  static const std::regex re(
      R"(\bL[0-4]\b|level|\bP[0-5]\b|score|wcpm|cwpm|cpm|accuracy|\d+(?:\.\d+)?\s*%|\b\d+\s*/\s*\d+\b|promot|\brote\b|mentor|ambassador|\bB[12]\b|intermediate|advanced|\bbeginners?\b|\brank\w*|\b(?:first|second|third|last)\s+place\b|\b(?:1st|2nd|3rd)\b|\bwinners?\b|\bchampions?\b|\btop\s+(?:\d+|three|five|ten)\b|better\s+than|\bbest\s+(?:readers?|pupils?|students?|child|children|boys?|girls?)\b|most\s+improved|weakest|slowest)",
      std::regex::ECMAScript | std::regex::icase);
  return re;
}
// Only the capitalised forms are refused; lower-case "int" or "adv" pass.
const std::regex& refusedExactCase() {
  static const std::regex re(R"(\b(?:INT|ADV)\b)", std::regex::ECMAScript);
  return re;
}
}  // namespace

// Collects matches from both patterns and orders them by position. The stable sort keeps a
// case-insensitive match first when both start at the same place. A match starting inside one
// already kept is dropped, and repeated texts are listed once. For example, "Top 3 winners" gives
// ["Top 3","winners"].
Json bigScreenProblems(std::string_view input) {
  std::string s(input);
  std::vector<std::pair<size_t, std::string>> found;
  for (const std::regex* re : {&refusedIgnoringCase(), &refusedExactCase()})
    for (auto it = std::sregex_iterator(s.begin(), s.end(), *re); it != std::sregex_iterator(); ++it)
      found.emplace_back(static_cast<size_t>(it->position()), it->str());
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Json out = Json::array();
  size_t covered = 0;
  for (const auto& [pos, m] : found) {
    if (pos < covered) continue;  // "ADV" inside a match already reported
    covered = pos + m.size();
    if (std::find(out.begin(), out.end(), Json(m)) == out.end()) out.push_back(m);
  }
  return out;
}

bool passesBigScreen(std::string_view t) { return bigScreenProblems(t).empty(); }

// Produces one message per refused title or line, naming the matches joined by commas and the
// refusal text. Lines are numbered from 1, and non-string entries are skipped.
Json customCardProblems(const Json& content, std::string_view what) {
  Json out = Json::array();
  if (!content.is_object()) return out;
  auto line = [&](const std::string& where, const Json& v) {
    if (!v.is_string()) return;
    Json m = bigScreenProblems(v.get<std::string>());
    if (m.empty()) return;
    std::string joined;
    for (const Json& x : m) joined += (joined.empty() ? "" : ", ") + x.get<std::string>();
    out.push_back(std::string(what) + ", " + where + ": \"" + joined + "\" " +
                  contentFile("blocks/messages.json")["big_screen_refused"].get<std::string>());
  };
  if (content.contains("card_title")) line("title", content["card_title"]);
  if (content.contains("card_lines") && content["card_lines"].is_array())
    for (size_t i = 0; i < content["card_lines"].size(); ++i)
      line("line " + std::to_string(i + 1), content["card_lines"][i]);
  return out;
}

// A name that would be refused on the big screen is replaced by "Custom card".
std::string screenName(const Json& type) {
  std::string n = strOr(type, "name");
  return passesBigScreen(n) ? n : std::string("Custom card");
}

// ---------------------------------------------------------------- timeline

Json planProblems(const Json& blocks, const Json& limits) {
  // A non-array gives only NONE_ENABLED. Otherwise, NONE_ENABLED is reported when no block has
  // enabled exactly true. OUT_OF_RANGE is reported for every block, disabled ones too, whose
  // duration_min is not whole or falls outside its limits; for example, 95 minutes against 1..90.
  // NO_LEFT_GROUP is reported for a station split without B1 or B2.
  Json out = Json::array();
  if (!blocks.is_array()) return Json::array({Json{{"code", "NONE_ENABLED"}}});
  bool anyEnabled = false;
  for (const Json& b : blocks)
    if (b.is_object() && b.value("enabled", Json()) == true) anyEnabled = true;
  if (!anyEnabled) out.push_back({{"code", "NONE_ENABLED"}});
  for (size_t i = 0; i < blocks.size(); ++i) {
    auto [mn, mx] = limitsOf(limits, blocks[i]);
    auto d = whole(blocks[i].is_object() ? blocks[i].value("duration_min", Json()) : Json());
    if (!d || *d < mn || *d > mx) out.push_back({{"code", "OUT_OF_RANGE"}, {"index", i}});
  }
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Json& b = blocks[i];
    if (strOr(b, "block_type") != "station_split") continue;
    const Json c = b.value("content", Json());
    if (!c.is_object() || !oneOf(c.value("left_group", Json()), {"B1", "B2"}))
      out.push_back({{"code", "NO_LEFT_GROUP"}, {"index", i}});
  }
  return out;
}

namespace {
// The title defaults to "Quiet drawing or bingo" when card_title is missing or not a string. A
// title that is only whitespace gives the untitled line.
std::string quietLine(const Json& block) {
  const Json& q = seatsFile()["quiet_card"];
  Json c = block.value("content", Json::object());
  std::string title =
      c.is_object() ? text::trim(strOr(c, "card_title", "Quiet drawing or bingo")) : "Quiet drawing or bingo";
  if (title.empty()) return q["untitled"].get<std::string>();
  return q["titled"].get<std::string>() + title;
}
// Searching resumes after the inserted text, so a replacement that contains the pattern is not
// replaced again.
std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
  return s;
}
}  // namespace

// Fills each seat's note. Custom and typed cards give the lead line to the lead seat and helper
// lines to the others. Other types read the 3_ADULTS table, with 2_ADULTS entries overriding per
// seat. The block's staff_notes then override, and only after that does two-adult mode blank T3. A
// T3 staff note is therefore dropped, and the {quarter} to {half} swap applies to staff notes too.
Json seatNotes(const Json& block, long long stationIndex, std::string_view staffMode) {
  bool two = staffMode == "2_ADULTS";
  std::string type = strOr(block, "block_type");
  Json notes = {{"T1", ""}, {"T2", ""}, {"T3", ""}};
  const Json& seats = seatsFile();
  Json content = block.is_object() && block.value("content", Json()).is_object() ? block["content"] : Json::object();
  if (type == "custom_card" || type == "typed") {
    std::string lead = "T1";
    std::string leadLine;
    if (type == "custom_card") {
      if (isSeat(content.value("card_lead", Json()))) lead = content["card_lead"];
      // With two adults only T1 and T2 are in the order, so a T3 lead moves to T2 rather than
      // losing its line when T3 is blanked.
      if (two && lead == "T3") lead = "T2";
      std::string title = text::trim(strOr(content, "card_title"));
      leadLine = seats["custom_card"]["lead"].get<std::string>() + (title.empty() ? "" : " \"" + title + "\"");
    } else {
      std::string name = text::trim(strOr(block, "type_name"));
      leadLine = name.empty() ? seats["typed"]["lead"].get<std::string>()
                              : replaceAll(seats["typed"]["lead_named"].get<std::string>(), "{name}", name);
    }
    std::vector<std::string> order =
        two ? std::vector<std::string>{"T1", "T2"} : std::vector<std::string>{"T1", "T2", "T3"};
    std::vector<std::string> others;
    for (const std::string& s : order)
      if (s != lead) others.push_back(s);
    notes[lead] = leadLine;
    if (others.size() == 1)
      notes[others[0]] = seats["custom_card"]["both"];
    else if (others.size() == 2) {
      notes[others[0]] = seats["custom_card"]["help"];
      notes[others[1]] = seats["custom_card"]["ready"];
    }
  } else {
    // Only the first enabled station split, index 0, uses the station_split notes; later ones use
    // station_split_later.
    std::string key = type == "station_split" && stationIndex > 0 ? "station_split_later" : type;
    const Json& three = seats["3_ADULTS"];
    if (three.contains(key))
      for (const char* s : {"T1", "T2", "T3"}) notes[s] = three[key][s];
    if (two && seats["2_ADULTS"].contains(key))
      for (const auto& [s, v] : seats["2_ADULTS"][key].items()) notes[s] = v;
    for (const char* s : {"T1", "T2", "T3"})
      if (notes[s] == "QUIET_CARD") notes[s] = quietLine(block);
  }
  if (block.is_object() && block.value("staff_notes", Json()).is_object())
    for (const char* s : {"T1", "T2", "T3"})
      if (block["staff_notes"].contains(s) && block["staff_notes"][s].is_string()) notes[s] = block["staff_notes"][s];
  if (two) {
    notes["T3"] = "";
    if (type == "one_to_one_tests")
      for (const char* s : {"T1", "T2"}) notes[s] = replaceAll(notes[s].get<std::string>(), "{quarter}", "{half}");
  }
  return notes;
}

// A station split always gets a START bell from first_split or later_split, plus a HALF bell
// except with two adults. Other types get a START bell when listed in start_bells, and a HALF bell
// from half_bells. Only HALF bells carry the banner.
Json blockBells(const Json& block, long long stationIndex, std::string_view staffMode) {
  std::string type = strOr(block, "block_type");
  const Json& bf = bellsFile();
  std::vector<std::pair<std::string, std::string>> bells;  // moment, id
  if (type == "station_split") {
    const Json& ids = stationIndex == 0 ? bf["first_split"] : bf["later_split"];
    bells.emplace_back("START", ids["START"]);
    if (staffMode != "2_ADULTS") bells.emplace_back("HALF", ids["HALF"]);
  } else {
    for (const Json& t : bf["start_bells"])
      if (t == type) bells.emplace_back("START", type + ":START");
    if (bf["half_bells"].contains(type)) bells.emplace_back("HALF", bf["half_bells"][type]);
  }
  Json chime = block.is_object() ? block.value("chime", Json()) : Json();
  // Only an explicit false turns a bell off; a missing or non-boolean value leaves it on.
  bool onStart = !(chime.is_object() && chime.value("on_start", Json()) == false);
  bool midpoint = !(chime.is_object() && chime.value("midpoint", Json()) == false);
  Json banner = nullptr;
  // A banner longer than a plan may hold is not a banner; it is never scanned or shown.
  if (chime.is_object() && isText(chime.value("midpoint_banner", Json()), 120)) {
    std::string b = text::trim(chime["midpoint_banner"].get<std::string>());
    if (!b.empty() && passesBigScreen(b)) banner = b;
  }
  Json out = Json::array();
  for (auto& [moment, id] : bells) {
    if (moment == "START" && !onStart) continue;
    if (moment == "HALF" && !midpoint) continue;
    out.push_back({{"moment", moment}, {"id", id}, {"banner", moment == "HALF" ? banner : Json()}});
  }
  return out;
}

// A station split's view follows its left group, B1 to P3 and B2 to P4, and gives nothing without
// one. Other types use the catalogue's view string when present.
std::optional<std::string> viewOf(const Json& block) {
  std::string type = strOr(block, "block_type");
  if (type == "station_split") {
    Json c = block.value("content", Json());
    std::string lg = c.is_object() ? strOr(c, "left_group") : "";
    if (lg == "B1") return "P3";
    if (lg == "B2") return "P4";
    return std::nullopt;
  }
  const Json* e = catalogueEntry(type);
  if (!e || !(*e)["view"].is_string()) return std::nullopt;
  return (*e)["view"].get<std::string>();
}

// Returns null when planProblems finds anything. Otherwise enabled blocks are laid end to end and
// disabled ones take no time; for example, 10, 15 and 35 minutes give 0–10, 10–25 and 25–60, with
// a total of 60. Events: BASELINE_GAP_CHECK at the last tests segment when there are two or more,
// MERGE_PROMPT at the segment after the last tests, and HUDDLE_PROMPT at the first fold segment,
// or else the last game.
Json buildTimeline(const Json& blocks, std::string_view staffMode, const Json& limits) {
  if (!planProblems(blocks, limits).empty()) return nullptr;
  Json segments = Json::array();
  long long m = 0, station = 0;
  std::vector<size_t> tests;
  long long firstFold = -1, lastGame = -1;
  for (const Json& b : blocks) {
    if (b.value("enabled", Json()) != true) continue;
    std::string type = strOr(b, "block_type");
    // Station indexes count only enabled station splits; other types pass 0.
    long long idx = type == "station_split" ? station++ : 0;
    // planProblems already checked every block's duration, so this dereference always has a value.
    long long d = *whole(b["duration_min"]);
    Json s = Json::object();
    s["from_min"] = m;
    s["to_min"] = m + d;
    s["label_by_seat"] = seatNotes(b, idx, staffMode);
    const Json* e = catalogueEntry(type);
    if (e && (*e)["phase"].is_string()) s["phase"] = (*e)["phase"];
    s["club_block"] = type;
    s["club_instance"] = strOr(b, "instance_id");
    if (b.value("locked", Json()) == true) s["club_locked"] = true;
    if (auto v = viewOf(b)) s["club_screen"] = *v;
    Json bells = blockBells(b, idx, staffMode);
    if (!bells.empty()) s["club_bells"] = bells;
    size_t si = segments.size();
    if (type == "one_to_one_tests") tests.push_back(si);
    if (type == "fold_and_bookbank" && firstFold < 0) firstFold = static_cast<long long>(si);
    if (type == "learning_game") lastGame = static_cast<long long>(si);
    segments.push_back(std::move(s));
    m += d;
  }
  Json events = Json::array();
  if (tests.size() >= 2)
    events.push_back({{"at_min", segments[tests.back()]["from_min"]}, {"kind", "BASELINE_GAP_CHECK"}});
  if (!tests.empty() && tests.back() + 1 < segments.size())
    events.push_back({{"at_min", segments[tests.back() + 1]["from_min"]}, {"kind", "MERGE_PROMPT"}});
  long long huddle = firstFold >= 0 ? firstFold : lastGame;
  if (huddle >= 0)
    events.push_back({{"at_min", segments[static_cast<size_t>(huddle)]["from_min"]}, {"kind", "HUDDLE_PROMPT"}});
  std::vector<Json> ev(events.begin(), events.end());
  // A stable sort keeps events at the same minute in the order they were added.
  std::stable_sort(ev.begin(), ev.end(), [](const Json& a, const Json& b) {
    return a["at_min"].get<long long>() < b["at_min"].get<long long>();
  });
  return {{"minutes_total", m}, {"segments", segments}, {"events", Json(ev)}};
}

// The pointer refers into the cached presets file and stays valid.
const Json* presetOf(std::string_view id) {
  for (const Json& p : presetsFile()["presets"])
    if (p["id"] == id) return &p;
  return nullptr;
}

Json presetIds() {
  Json out = Json::array();
  for (const Json& p : presetsFile()["presets"])
    out.push_back({{"id", p["id"]}, {"label", p["label"]}, {"total", p["total"]}});
  return out;
}

// Instance ids count per type from 1, so the second station split is "station_split-2". The first
// split gets left group B1 and later ones B2. Preset content keyed by instance id is merged over
// that and may replace it. Every block starts enabled and unlocked.
Json presetBlocks(std::string_view id) {
  const Json* p = presetOf(id);
  if (!p) return nullptr;
  Json out = Json::array();
  std::map<std::string, int> count;
  int splits = 0;
  for (const Json& b : (*p)["blocks"]) {
    std::string type = b[0];
    std::string iid = type + "-" + std::to_string(++count[type]);
    Json r = Json::object();
    r["instance_id"] = iid;
    r["block_type"] = type;
    r["enabled"] = true;
    r["duration_min"] = b[1];
    r["locked"] = false;
    Json content = Json::object();
    if (type == "station_split") content["left_group"] = splits++ == 0 ? "B1" : "B2";
    if (p->contains("content") && (*p)["content"].contains(iid))
      for (const auto& [k, v] : (*p)["content"][iid].items()) content[k] = v;
    if (!content.empty()) r["content"] = content;
    if (p->contains("staff_notes") && (*p)["staff_notes"].contains(iid)) r["staff_notes"] = (*p)["staff_notes"][iid];
    out.push_back(std::move(r));
  }
  return out;
}

// Preset plans always start in 3_ADULTS staff mode.
Json presetPlan(std::string_view id) {
  Json b = presetBlocks(id);
  if (b.is_null()) return nullptr;
  return {{"preset_id", std::string(id)}, {"staff_mode", "3_ADULTS"}, {"blocks", b}};
}

// Picks the preset under timed whose total is closest to minutes; ties keep the earlier one, and
// an empty list gives "". For example, totals 90 and 120 with 100 minutes give the 90 preset. Each
// timed id must exist in presets, because presetOf's result is dereferenced unchecked.
std::string nearestPreset(double minutes) {
  std::string best;
  double bestDist = 0;
  for (const Json& id : presetsFile()["timed"]) {
    double d = std::fabs((*presetOf(id.get<std::string>()))["total"].get<double>() - minutes);
    if (best.empty() || d < bestDist) {
      best = id.get<std::string>();
      bestDist = d;
    }
  }
  return best;
}

// Missing, non-numeric or negative counts become 0. {half} and {quarter} round up, so 9 present
// gives 5 and 3. A team that is not a non-blank string uses the seats file's placeholder; a valid
// team is inserted untrimmed.
Json fillPlaceholders(std::string_view input, const Json& values) {
  auto num = [&](const char* k) -> double {
    auto d = values.is_object() && values.contains(k) ? number(values[k]) : std::nullopt;
    return d ? std::max(0.0, *d) : 0.0;
  };
  double present = num("present"), queue = num("queue");
  std::string team = values.is_object() && values.contains("team") && values["team"].is_string() &&
                             !text::trim(values["team"].get<std::string>()).empty()
                         ? values["team"].get<std::string>()
                         : seatsFile()["placeholder_team"].get<std::string>();
  std::string s(input);
  s = replaceAll(s, "{present}", text::numberToString(present));
  s = replaceAll(s, "{queue}", text::numberToString(queue));
  s = replaceAll(s, "{half}", text::numberToString(std::ceil(present / 2)));
  s = replaceAll(s, "{quarter}", text::numberToString(std::ceil(present / 4)));
  s = replaceAll(s, "{team}", team);
  return s;
}

// An unknown type gives an empty array, never null.
Json blockControls(std::string_view type) {
  const Json& k = keysFile();
  auto it = k.find(std::string(type));
  return it == k.end() ? Json::array() : *it;
}

// Walks the type's content keys in order, adding the off line when a key is exactly false and the
// on line when it is exactly true. The two-adult line for the type, if any, comes last.
Json scriptLines(const Json& block, std::string_view staffMode) {
  Json out = Json::array();
  std::string type = strOr(block, "block_type");
  Json c = block.is_object() && block.value("content", Json()).is_object() ? block["content"] : Json::object();
  const Json& sf = scriptFile();
  auto keys = contentKeys().find(type);
  if (keys != contentKeys().end())
    for (const KeyRule& r : keys->second) {
      if (sf["off"].contains(r.key) && c.value(r.key, Json()) == false) out.push_back(sf["off"][r.key]);
      if (sf["on"].contains(r.key) && c.value(r.key, Json()) == true) out.push_back(sf["on"][r.key]);
    }
  if (staffMode == "2_ADULTS" && sf["two_adults"].contains(type)) out.push_back(sf["two_adults"][type]);
  return out;
}

// Summarises main, then fields. A TOGGLE shows only its label, and only when true. A LESSON shows
// its lesson code or "No lesson", and a BOOK shows a fixed phrase. Lists and strings are trimmed,
// and empty results are skipped. For example, "Settings: Warm-up · Rounds: 3", or "" when nothing
// shows.
std::string settingsSummary(const Json& type, const Json& block) {
  if (!type.is_object()) return "";
  std::vector<std::string> items;
  auto item = [&](const Json& setting, const std::string& id) {
    if (!setting.is_object()) return;
    std::string kind = strOr(setting, "kind"), label = strOr(setting, "label");
    Json v = settingValue(type, block, id);
    std::string shown;
    if (kind == "NONE") return;
    if (kind == "TOGGLE") {
      if (v == true) items.push_back(label);
      return;
    }
    if (kind == "LESSON") {
      shown = isLessonRef(v) ? v["lesson"].get<std::string>() : "No lesson";
    } else if (kind == "BOOK") {
      if (!isBookRef(v)) return;
      shown = v["src"] == "LIBRARY" ? "A book from Stories" : "The lesson\u2019s story";
    } else if (v.is_array()) {
      for (const Json& x : v)
        if (x.is_string() && !text::trim(x.get<std::string>()).empty())
          shown += (shown.empty() ? "" : ", ") + text::trim(x.get<std::string>());
    } else if (v.is_string()) {
      shown = text::trim(v.get<std::string>());
    } else if (auto w = whole(v)) {
      shown = std::to_string(*w);
    }
    if (shown.empty()) return;
    items.push_back(label + ": " + shown);
  };
  item(type.value("main", Json()), "main");
  const Json fields = type.value("fields", Json::array());
  if (fields.is_array())
    for (const Json& f : fields)
      if (f.is_object() && f.value("id", Json()).is_string()) item(f, f["id"].get<std::string>());
  if (items.empty()) return "";
  std::string out = "Settings: ";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? " \u00b7 " : "") + items[i];
  return out;
}

// ---------------------------------------------------------------- blocks done

namespace {
const Json* doneEntry(const Json& session, std::string_view key) {
  if (!session.is_object() || !session.contains("blocks_done") || !session["blocks_done"].is_object()) return nullptr;
  auto it = session["blocks_done"].find(std::string(key));
  return it != session["blocks_done"].end() && it->is_object() ? &*it : nullptr;
}
// A non-empty class key gives a per-class key such as "break-1@X"; otherwise the key marks the
// block for the whole session.
std::string doneKey(std::string_view blockKey, const Json& classKey) {
  return classKey.is_string() && !classKey.get<std::string>().empty()
             ? std::string(blockKey) + "@" + classKey.get<std::string>()
             : std::string(blockKey);
}
// A class is either a plain key string, or an object with key and level; its done mark may sit
// under either.
std::pair<std::string, std::string> classOf(const Json& c) {
  if (c.is_string()) return {c.get<std::string>(), ""};
  return {strOr(c, "key"), strOr(c, "level")};
}
}  // namespace

// An undone entry stays in the record with undone_at, and it no longer counts as done.
bool isBlockDone(const Json& session, std::string_view key) {
  const Json* e = doneEntry(session, key);
  return e && !e->contains("undone_at");
}

// Returns a changed copy and leaves the input untouched. Nothing changes when the session is not
// an object or the key is already done. A previously undone entry is replaced by a fresh one
// without undone_at.
Json markBlockDone(const Json& session, std::string_view blockKey, const Json& classKey, const Json& at,
                   const Json& by) {
  std::string key = doneKey(blockKey, classKey);
  if (!session.is_object() || isBlockDone(session, key)) return session;
  Json s = session;
  if (!s.contains("blocks_done") || !s["blocks_done"].is_object()) s["blocks_done"] = Json::object();
  s["blocks_done"][key] = {{"at", at}, {"by", by}};
  return s;
}

// Only a key that is currently done gets undone_at; anything else returns the session unchanged.
Json undoBlockDone(const Json& session, std::string_view blockKey, const Json& classKey, const Json& at) {
  std::string key = doneKey(blockKey, classKey);
  if (!isBlockDone(session, key)) return session;
  Json s = session;
  s["blocks_done"][key]["undone_at"] = at;
  return s;
}

// A class counts as done when the whole block is done, or when its key or level is marked. Its key
// is listed even when empty.
Json classesDone(const Json& session, std::string_view blockKey, const Json& classes) {
  Json out = Json::array();
  if (!classes.is_array()) return out;
  bool whole = isBlockDone(session, blockKey);
  for (const Json& c : classes) {
    auto [key, level] = classOf(c);
    if (whole || (!key.empty() && isBlockDone(session, std::string(blockKey) + "@" + key)) ||
        (!level.empty() && isBlockDone(session, std::string(blockKey) + "@" + level)))
      out.push_back(key);
  }
  return out;
}

// A whole-block mark is enough. Otherwise an empty or non-array class list gives false, and every
// listed class must be done.
bool blockDoneForAll(const Json& session, std::string_view blockKey, const Json& classes) {
  if (isBlockDone(session, blockKey)) return true;
  if (!classes.is_array() || classes.empty()) return false;
  return classesDone(session, blockKey, classes).size() == classes.size();
}

// For each key, the entry with the later time wins, using undone_at when present and otherwise at.
// Times are compared as plain strings, and a non-string time counts as "". Ties go to the larger
// serialised entry, so argument order does not matter. Result keys come out in UTF-16 order.
Json mergeBlocksDone(const Json& a, const Json& b) {
  Json out = Json::object();
  auto timeOf = [](const Json& e) {
    return e.is_object() ? (e.contains("undone_at") ? strOr(e, "undone_at") : strOr(e, "at")) : std::string();
  };
  std::map<std::string, Json> all;
  for (const Json* side : {&a, &b}) {
    if (!side->is_object()) continue;
    for (const auto& [k, e] : side->items()) {
      if (!e.is_object()) continue;
      auto it = all.find(k);
      if (it == all.end()) {
        all.emplace(k, e);
        continue;
      }
      std::string ta = timeOf(it->second), tb = timeOf(e);
      if (tb > ta || (tb == ta && text::compareUtf16(text::stringify(e), text::stringify(it->second)) > 0))
        it->second = e;
    }
  }
  std::vector<std::string> keys;
  for (auto& [k, e] : all) keys.push_back(k);
  std::sort(keys.begin(), keys.end(), [](const std::string& x, const std::string& y) { return text::lessUtf16(x, y); });
  for (const std::string& k : keys) out[k] = all[k];
  return out;
}

}  // namespace vrd::programme::blocks
