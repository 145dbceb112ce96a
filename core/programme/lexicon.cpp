// Word banks and their notation. Records are built the same way for the built-in content and for
// content a caller passes, so a page and the content test see identical records.
#include "programme/lexicon.hpp"

#include <algorithm>
#include <set>

#include "content/content.hpp"
#include "programme/phonics.hpp"
#include "programme/sounds.hpp"
#include "roster/config.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::programme {
namespace {

// A shared null that can be returned by reference where no content exists.
const Json kNull;

// An empty string stands for every failure: o is not an object, the key is absent, or the value is
// not a string. Callers treat "" as missing.
std::string str(const Json& o, const char* key) {
  if (!o.is_object()) return {};
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Runs of spaces, tabs, CR or LF collapse, so no empty token is produced; " r  ai n" gives r, ai,
// n.
std::vector<std::string> splitBlanks(std::string_view s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (!cur.empty()) out.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

// Elements that are not strings are dropped silently, and a value that is not an array gives an
// empty list.
std::vector<std::string> stringList(const Json& v) {
  std::vector<std::string> out;
  if (v.is_array())
    for (const Json& x : v)
      if (x.is_string()) out.push_back(x.get<std::string>());
  return out;
}

bool contains(const std::vector<std::string>& list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

bool isLowerWord(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}
// Letters plus underscore, so ids such as "oo_long" and "ed_id" pass.
bool isSoundId(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; });
}

// ---- the layer-2 spelling table

struct SpellingRow {
  // The letters as written in a spec token.
  const char* spelling;
  // The sound id those letters stand for in this row.
  const char* sound;
  const char* pattern;  // nullptr: no pattern
  // Used only when a token has no /sound: among rows sharing its letters, the first default row is
  // taken.
  bool isDefault;
};

// Several rows share letters ("a" appears four times, "ed" three times). An unmarked token
// therefore resolves only through a default row or a single row. A /sound picks the row whose
// letters and sound both match.
const std::vector<SpellingRow>& spellingTable() {
  static const std::vector<SpellingRow> rows = {
      {"ay", "ai", "ay", false},        {"oy", "oi", "oy", false},         {"ea", "ee", "ea", false},
      {"igh", "ie", "igh", false},      {"ir", "ir", "ir", false},         {"ur", "ur", "ur", false},
      {"ew", "ue", "ew", false},        {"aw", "or", "aw", false},         {"au", "or", "au", false},
      {"al", "or", "al", false},        {"a", "or", "al", false},          {"y", "ee", "y_ee", false},
      {"y", "ie", "y_ie", false},       {"ow", "oa", "ow_oa", false},      {"ow", "ou", "ow_ou", false},
      {"c", "s", "soft_c", false},      {"ce", "s", "soft_c", true},       {"g", "j", "soft_g", false},
      {"ge", "j", "soft_g", true},      {"ph", "f", "ph", false},          {"air", "air", "air", false},
      {"ear", "ear", "ear", false},     {"are", "air", "are", false},      {"kn", "n", nullptr, false},
      {"wr", "r", nullptr, false},      {"mb", "m", nullptr, false},       {"s", "z", "s_z", false},
      {"a", "schwa", "schwa", false},   {"e", "schwa", "schwa", false},    {"o", "schwa", "schwa", false},
      {"or", "schwa", "schwa", false},  {"a", "ai", "long_vowel", false},  {"i", "ie", "long_vowel", false},
      {"o", "oa", "long_vowel", false}, {"ou", "oo_long", "ou_oo", false}, {"pp", "p", nullptr, true},
      {"nn", "n", nullptr, true},       {"mm", "m", nullptr, true},        {"dd", "d", nullptr, true},
      {"ed", "t", nullptr, false},      {"ed", "d", nullptr, false},       {"ed", "ed_id", nullptr, false},
  };
  return rows;
}

// Sounds treated as vowels in addition to the table's VOWEL entries. ed_id is kept out of this set
// and handled on its own.
const std::set<std::string>& vowelExtras() {
  static const std::set<std::string> s = {"air", "ear", "schwa", "ir", "ur"};
  return s;
}

// Sound classes of a layer-2 segment: a vowel sound, the -ed "id" (a vowel then a stop), or a consonant.
bool isVowelSound(const PhonemeTable& t, std::string_view sound) {
  return vowelExtras().count(std::string(sound)) || t.isVowel(sound);
}
bool isConsonantSound(const PhonemeTable& t, std::string_view sound) {
  // An empty sound (a silent e or an unresolved token) and ed_id are neither consonant nor vowel,
  // so they break any consonant run.
  return !sound.empty() && sound != "ed_id" && !isVowelSound(t, sound);
}

// kind stays BAD until readToken validates the token. star marks one member of a magic-e pair, and
// dbl marks a "^" doubling.
struct Token {
  enum Kind { BAD, SPELLING, SYLLABLE, SUFFIX } kind = BAD;
  std::string raw, letters, id;
  bool star = false, dbl = false;
};

// Accepts "." and "+" as they stand. Otherwise it reads lower-case letters, at most one * or ^,
// and an optional /id. For example "a*" gives letters a with star, and "pp^" gives pp with dbl.
Token readToken(const std::string& raw) {
  Token t;
  t.raw = raw;
  if (raw == ".") {
    t.kind = Token::SYLLABLE;
    return t;
  }
  if (raw == "+") {
    t.kind = Token::SUFFIX;
    return t;
  }
  size_t i = 0;
  while (i < raw.size() && raw[i] >= 'a' && raw[i] <= 'z') ++i;
  // A token starting with anything other than a–z, such as an upper-case letter, a digit or a bare
  // mark, stays BAD.
  if (i == 0) return t;
  t.letters = raw.substr(0, i);
  if (i < raw.size() && (raw[i] == '*' || raw[i] == '^')) {
    (raw[i] == '*' ? t.star : t.dbl) = true;
    ++i;
  }
  if (i < raw.size()) {
    // Only one mark is read, so "a*^" or any text after the letters other than "/" leaves the
    // token BAD.
    if (raw[i] != '/') return t;
    std::string id = raw.substr(i + 1);
    // The id must exist in the built-in table or the extra sounds; a spec naming any other sound
    // is rejected.
    if (!isSoundId(id) || (!builtinPhonemeTable().byId(id) && !contains(extraSounds(), id))) return t;
    t.id = id;
  }
  t.kind = Token::SPELLING;
  return t;
}

struct ParsedSpec {
  // Only valid tokens are kept; a bad one is dropped and recorded as an issue.
  std::vector<Token> tokens;  // valid tokens only (bad ones dropped)
  std::vector<std::string> issues;
  std::string suffix;  // letters after the first "+"
  bool hasSuffix = false;
};

// Every problem is collected instead of stopping at the first. Tokens that raise an issue, apart
// from bad ones and a second "+", are still kept, so a record can be built and reviewed.
ParsedSpec parseSpec(const std::string& spec) {
  ParsedSpec p;
  std::vector<Token> raw;
  for (const std::string& s : splitBlanks(spec)) raw.push_back(readToken(s));
  bool anySpelling = false;
  bool sawSuffix = false;
  bool extraSuffix = false;  // letters after a second "+" belong to no suffix
  for (size_t i = 0; i < raw.size(); ++i) {
    const Token& t = raw[i];
    if (t.kind == Token::BAD) {
      p.issues.push_back("bad token \"" + t.raw + "\"");
      continue;
    }
    if (t.kind == Token::SPELLING) {
      anySpelling = true;
      if (t.dbl) {
        const bool doubled = t.letters.size() == 2 && t.letters[0] == t.letters[1];
        // "^" must sit on two identical letters followed directly by "+", as in "h o pp^ + i ng".
        if (!doubled || i + 1 >= raw.size() || raw[i + 1].kind != Token::SUFFIX)
          p.issues.push_back("\"^\" goes on a doubled letter right before \"+\"");
      }
      // Suffix letters accumulate from the first "+" until a second "+" freezes them.
      if (sawSuffix && !extraSuffix) p.suffix += t.letters;
      p.tokens.push_back(t);
      continue;
    }
    if (t.kind == Token::SUFFIX && sawSuffix) {
      extraSuffix = true;
      p.issues.push_back("only one suffix");
      continue;
    }
    // "." and "+" need a spelling on each side. A misplaced one is reported but still kept.
    const bool between =
        i > 0 && raw[i - 1].kind == Token::SPELLING && i + 1 < raw.size() && raw[i + 1].kind == Token::SPELLING;
    if (!between) p.issues.push_back("\"" + t.raw + "\" must sit between two sounds");
    if (t.kind == Token::SUFFIX) sawSuffix = true;
    p.tokens.push_back(t);
  }
  if (!anySpelling) p.issues.push_back("no sounds");
  // Only these suffixes count. "j u m p + ed" gives suffix "ed", while an unknown or empty suffix
  // leaves hasSuffix false, so the letters after "+" are treated as part of the base.
  static const std::vector<std::string> known = {"ed", "ing", "er", "est", "ly"};
  if (sawSuffix && !p.suffix.empty() && !contains(known, p.suffix))
    p.issues.push_back("unknown suffix \"" + p.suffix + "\"");
  p.hasSuffix = sawSuffix && contains(known, p.suffix);
  return p;
}

// A missing file or bad JSON becomes null, so each built-in list built from it comes out empty.
Json loadFile(std::string_view path) {
  auto text = content::get(path);
  if (!text) return Json();
  auto parsed = text::parseJson(*text);
  return parsed ? parsed.value() : Json();
}

}  // namespace

// Sound ids a spec may name beyond the phoneme table; unlike vowelExtras it includes ed_id.
const std::vector<std::string>& extraSounds() {
  static const std::vector<std::string> s = {"air", "ear", "schwa", "ir", "ur", "ed_id"};
  return s;
}

// ---- phoneme tables

const PhonemeTable::Entry* PhonemeTable::byId(std::string_view id) const {
  // A linear scan where the first entry with the id wins; the pointer stays valid only while the
  // table lives.
  for (const Entry& e : entries)
    if (e.id == id) return &e;
  return nullptr;
}
std::vector<std::string> PhonemeTable::idsSpelled(std::string_view text) const {
  std::vector<std::string> out;
  // Each entry listing the text among its spellings, in table order. The caller reads the size:
  // exactly one means the letters are unambiguous.
  for (const Entry& e : entries)
    if (contains(e.spellings, text)) out.push_back(e.id);
  return out;
}
bool PhonemeTable::isVowel(std::string_view id) const {
  const Entry* e = byId(id);
  return e && e->type == "VOWEL";
}

// Entries without an id are skipped. An entry without spellings falls back to its grapheme, and
// sound_type is stored as the entry type.
PhonemeTable phonemeTable(const Json& phonemes) {
  PhonemeTable t;
  if (!phonemes.is_array()) return t;
  for (const Json& p : phonemes) {
    std::string id = str(p, "id");
    if (id.empty()) continue;
    std::vector<std::string> sp = stringList(p.is_object() ? p.value("spellings", Json()) : Json());
    if (sp.empty()) sp.push_back(str(p, "grapheme"));
    t.entries.push_back({id, sp, str(p, "sound_type")});
  }
  return t;
}

const PhonemeTable& builtinPhonemeTable() {
  static const PhonemeTable t = phonemeTable(builtinPhonemes());
  return t;
}

// ---- built-in content

// Each file is parsed on first use only: the checker never needs the unit lessons, the largest file.
const Json& phonicsContent(std::string_view file) {
// Each file name gets its own function-local static, so a file is parsed only on its first request
// and at most once. An unknown name returns kNull.
#define VRD_PHONICS_FILE(name)                                    \
  if (file == name) {                                             \
    static const Json parsed = loadFile("phonics/" name ".json"); \
    return parsed;                                                \
  }
  VRD_PHONICS_FILE("layer1")
  VRD_PHONICS_FILE("layer2")
  VRD_PHONICS_FILE("tricky")
  VRD_PHONICS_FILE("names")
  VRD_PHONICS_FILE("contrast")
  VRD_PHONICS_FILE("alien")
  VRD_PHONICS_FILE("units")
#undef VRD_PHONICS_FILE
  return kNull;
}

const Json& builtinPhonemes() {
  static const Json list = [] {
    Json out = Json::array();
    // Keeps the inventory's order, so the table built from it keeps that order too.
    for (const Phoneme& p : soundInventory()) out.push_back(p.record);
    return out;
  }();
  return list;
}

const Json& builtinLayer1() {
  static const Json list = [] {
    Json out = Json::array();
    // Group names are dropped. Every spec string is built against the built-in table, because
    // kNull makes buildWordRecord use it.
    const Json& groups = phonicsContent("layer1").is_object() ? phonicsContent("layer1")["groups"] : kNull;
    if (groups.is_object())
      for (const auto& [g, specs] : groups.items())
        for (const std::string& spec : stringList(specs)) out.push_back(buildWordRecord(kNull, "", Json(spec)));
    return out;
  }();
  return list;
}

const Json& builtinLayer2() {
  static const Json list = [] {
    Json out = Json::array();
    // Every spec of every list goes through buildPatternWord, and the list names are not kept.
    const Json& lists = phonicsContent("layer2").is_object() ? phonicsContent("layer2")["lists"] : kNull;
    if (lists.is_object())
      for (const auto& [name, specs] : lists.items())
        for (const std::string& spec : stringList(specs)) out.push_back(buildPatternWord(spec));
    return out;
  }();
  return list;
}

const Json& builtinTricky() {
  static const Json list = [] {
    const Json& f = phonicsContent("tricky");
    // Without a "words" member the list is empty, and lookups such as trickyRuns then find
    // nothing.
    return f.is_object() && f.contains("words") ? f["words"] : Json::array();
  }();
  return list;
}

const Json& builtinNames() {
  static const Json list = [] {
    const Json& f = phonicsContent("names");
    return f.is_object() && f.contains("names") ? f["names"] : Json::array();
  }();
  return list;
}

const Json& builtinPacks() {
  static const Json list = [] {
    const Json& f = phonicsContent("contrast");
    return f.is_object() && f.contains("packs") ? f["packs"] : Json::array();
  }();
  return list;
}

// Only null falls back to the built-in content; an empty array replaces it.
const Json& orBuiltin(const Json& v, const Json& builtin) { return v.is_null() ? builtin : v; }

// ---- layer 1

Json buildWordRecord(const Json& phonemes, const std::string& word, const Json& spec) {
  // A local table is built only when phonemes are given; the reference then points at either it or
  // the built-in table.
  const PhonemeTable local = phonemes.is_null() ? PhonemeTable() : phonemeTable(phonemes);
  const PhonemeTable& table = phonemes.is_null() ? builtinPhonemeTable() : local;
  // A spec string wins over the plain word.
  const std::string written = spec.is_string() ? spec.get<std::string>() : word;
  Json boxes = Json::array();
  Json ids = Json::array();
  std::string letters;
  // Each box is "text/id" or bare text. A bare box gets an id only when exactly one phoneme spells
  // it, otherwise "". For example "r ai n" gives word "rain".
  for (const std::string& box : splitBlanks(written)) {
    const size_t slash = box.find('/');
    const std::string text = box.substr(0, slash);
    std::string id;
    if (slash != std::string::npos) {
      id = box.substr(slash + 1);
    } else {
      auto spelled = table.idsSpelled(text);
      if (spelled.size() == 1) id = spelled[0];
    }
    letters += text;
    boxes.push_back(text);
    ids.push_back(id);
  }
  // With no boxes, or a first id the table does not know, first is null and the mode falls to
  // SUCCESSIVE. Only a known first sound whose type is not BOUNCY gives CONTINUOUS.
  const PhonemeTable::Entry* first = ids.empty() ? nullptr : table.byId(ids[0].get<std::string>());
  return Json{{"word", letters},
              {"phoneme_boxes", boxes},
              {"phoneme_ids", ids},
              {"blending_mode", first && first->type != "BOUNCY" ? "CONTINUOUS" : "SUCCESSIVE"}};
}

Json decodableWords(const Json& words, const Json& known, const Json& focus) {
  // Accepts either a {sounds: [...]} object or a bare list.
  const Json& knownList = known.is_object() && known.contains("sounds") ? known["sounds"] : known;
  const std::vector<std::string> k = stringList(knownList);
  const std::vector<std::string> f = stringList(focus);
  Json first = Json::array(), rest = Json::array();
  if (!words.is_array()) return first;
  // A word is kept only when every phoneme id is a non-empty known sound, and words with no ids
  // are skipped. Words touching a focus sound come first, and each group keeps input order.
  for (const Json& w : words) {
    if (!w.is_object() || !w.contains("phoneme_ids") || !w["phoneme_ids"].is_array() || w["phoneme_ids"].empty())
      continue;
    bool all = true, focused = false;
    for (const Json& id : w["phoneme_ids"]) {
      const std::string s = id.is_string() ? id.get<std::string>() : std::string();
      if (s.empty() || !contains(k, s)) all = false;
      if (contains(f, s)) focused = true;
    }
    if (all) (focused ? first : rest).push_back(w);
  }
  for (Json& w : rest) first.push_back(std::move(w));
  return first;
}

Json decodableWordsForStatus(const Json& bank, const Json& status) {
  // A null bank means the built-in layer-1 words. Known sounds come from taughtSounds and focus
  // sounds from focusSounds.
  return decodableWords(orBuiltin(bank, builtinLayer1()), taughtSounds(status), focusSounds(status));
}

Json findWord(const Json& words, const std::string& textIn) {
  // The query is trimmed and lower-cased, but stored words are compared as they stand. A blank
  // query matches nothing, and the first match wins.
  const std::string wanted = text::toLower(text::trim(textIn));
  if (words.is_array())
    for (const Json& w : words)
      if (str(w, "word") == wanted && !wanted.empty()) return w;
  return Json();
}

// ---- layer 2

Json parsePatternSpec(const std::string& spec) {
  // Mirrors the parse for an editor: an unmarked spelling has a null sound, and the parse issues
  // are passed through.
  ParsedSpec p = parseSpec(spec);
  Json pieces = Json::array();
  for (const Token& t : p.tokens) {
    if (t.kind == Token::SPELLING)
      pieces.push_back({{"kind", "spelling"},
                        {"text", t.letters},
                        {"sound", t.id.empty() ? Json() : Json(t.id)},
                        {"star", t.star},
                        {"double", t.dbl}});
    else
      pieces.push_back({{"kind", t.kind == Token::SYLLABLE ? "syllable" : "suffix"}});
  }
  return Json{{"pieces", pieces}, {"issues", p.issues}};
}

Json buildPatternWord(const std::string& spec) {
  const PhonemeTable& table = builtinPhonemeTable();
  // Token by token, this resolves sounds and patterns, pairs magic e, marks the final stop, splits
  // syllables, finds blends, adds the suffix and builds the caps parts. Every record is flagged
  // for review.
  ParsedSpec p = parseSpec(spec);

  struct Seg {
    std::string text, sound;
    std::string pattern;  // empty: none
    std::string mark;
    bool inSuffix = false, dbl = false, stop = false;
  };
  std::vector<Seg> segs;
  // Starred spellings pair up in order: a vowel with the e that makes it long.
  std::vector<size_t> starred;
  bool afterPlus = false;
  // Starts with one syllable group; each "." opens the next.
  std::vector<std::vector<size_t>> syllableSegs(1);
  std::vector<size_t> suffixSegs;
  for (const Token& t : p.tokens) {
    if (t.kind == Token::SYLLABLE) {
      syllableSegs.emplace_back();
      continue;
    }
    if (t.kind == Token::SUFFIX) {
      afterPlus = true;
      continue;
    }
    Seg s;
    s.text = t.letters;
    // A segment counts as suffix only when the suffix letters were recognised.
    s.inSuffix = afterPlus && p.hasSuffix;
    s.dbl = t.dbl;
    const SpellingRow* row = nullptr;
    const auto& rows = spellingTable();
    // With an explicit sound the row must match both letters and sound. With no such row, the
    // sound is taken as given and no pattern is needed.
    if (!t.id.empty()) {
      for (const SpellingRow& r : rows)
        if (t.letters == r.spelling && t.id == r.sound) {
          row = &r;
          break;
        }
    } else {
      // Without a sound, a default row wins. A lone row is used only if the phoneme table spells
      // none of those letters, so table spellings take precedence; "pp", for instance, takes its
      // default row, sound p.
      int count = 0;
      const SpellingRow* only = nullptr;
      for (const SpellingRow& r : rows)
        if (t.letters == r.spelling) {
          ++count;
          only = &r;
          if (r.isDefault && !row) row = &r;
        }
      if (!row && count == 1 && table.idsSpelled(t.letters).empty()) row = only;
    }
    if (row) {
      s.sound = row->sound;
      s.pattern = row->pattern ? row->pattern : "";
    } else if (!t.id.empty()) {
      s.sound = t.id;
    } else {
      // A last resort: a single table spelling gives the sound, otherwise the sound stays empty.
      auto ids = table.idsSpelled(t.letters);
      if (ids.size() == 1) s.sound = ids[0];
    }
    s.mark = t.star ? "arc" : (t.letters.size() >= 2 ? "dash" : "dot");
    if (t.star) starred.push_back(segs.size());
    segs.push_back(s);
    if (s.inSuffix) suffixSegs.push_back(segs.size() - 1);
    syllableSegs.back().push_back(segs.size() - 1);
  }
  static const std::vector<std::pair<std::string, std::pair<std::string, std::string>>> magic = {
      {"a", {"ai", "a_e"}}, {"e", {"ee", "e_e"}}, {"i", {"ie", "i_e"}}, {"o", {"oa", "o_e"}}, {"u", {"ue", "u_e"}}};
  std::optional<std::pair<size_t, size_t>> magicPair;
  // Starred segments pair in order (first with second, third with fourth), and an odd one is left
  // out. In "b a* k e*", a becomes ai with a_e, and e turns silent with the same pattern. Only the
  // first pair is marked in the caps.
  for (size_t k = 0; k + 1 < starred.size(); k += 2) {
    Seg& v = segs[starred[k]];
    Seg& e = segs[starred[k + 1]];
    for (const auto& [vowel, sp] : magic)
      if (v.text == vowel && e.text == "e") {
        v.sound = sp.first;
        v.pattern = sp.second;
        e.sound = "";
        e.pattern = sp.second;
        if (!magicPair) magicPair = std::make_pair(starred[k], starred[k + 1]);
      }
  }
  // The last segment with a sound is marked as a stop if it is a consonant or ed_id; a silent
  // final e is skipped, and a vowel ending marks nothing.
  for (size_t i = segs.size(); i-- > 0;)
    if (!segs[i].sound.empty()) {
      if (segs[i].sound == "ed_id" || isConsonantSound(table, segs[i].sound)) segs[i].stop = true;
      break;
    }

  // Syllables: "." breaks; a suffix with a vowel sound is a syllable of its own, and a "^" doubling
  // before a suffix that starts with a vowel sound is shared by both.
  auto vowelish = [&](const Seg& s) { return s.sound == "ed_id" || isVowelSound(table, s.sound); };
  bool suffixHasVowel = false;
  for (size_t i : suffixSegs) suffixHasVowel = suffixHasVowel || vowelish(segs[i]);
  const bool suffixStartsVowel = !suffixSegs.empty() && vowelish(segs[suffixSegs.front()]);
  Json syllables = Json::array();
  for (const auto& group : syllableSegs) {
    std::string cur;
    for (size_t i : group) {
      // The first suffix segment closes the current syllable when the suffix has a vowel. After a
      // "^" doubling with a vowel-first suffix, the last letter moves across: "h o pp^ + i ng"
      // becomes "hopp", then "hop" and "p" + "ing", giving hop and ping.
      if (segs[i].inSuffix && i == suffixSegs.front() && suffixHasVowel) {
        std::string carry;
        if (i > 0 && segs[i - 1].dbl && suffixStartsVowel && !cur.empty()) {
          carry = cur.substr(cur.size() - 1);
          cur.pop_back();
        }
        if (!cur.empty()) syllables.push_back(cur);
        cur = carry;
      }
      cur += segs[i].text;
    }
    if (!cur.empty()) syllables.push_back(cur);
  }

  Json segments = Json::array();
  Json patterns = Json::array();
  std::string word;
  for (const Seg& s : segs) {
    word += s.text;
    Json j = {{"text", s.text},
              {"sound", s.sound},
              {"pattern", s.pattern.empty() ? Json() : Json(s.pattern)},
              {"mark", s.mark}};
    if (s.stop) j["stop"] = true;
    segments.push_back(j);
    // Patterns are listed once each, in first-seen order.
    if (!s.pattern.empty() && std::find(patterns.begin(), patterns.end(), Json(s.pattern)) == patterns.end())
      patterns.push_back(s.pattern);
  }

  Json features = Json::array();
  Json clusters = Json::object();
  bool anyVowel = false;
  for (const Seg& s : segs) anyVowel = anyVowel || isVowelSound(table, s.sound);
  // Blends are looked for only in words with a vowel sound. Segments are counted, not letters, so
  // a single two-letter consonant segment is no blend.
  if (anyVowel) {
    std::string start;
    size_t n = 0;
    for (const Seg& s : segs) {
      // The start cluster is the run of leading consonant segments; two or more give blend_start.
      if (!isConsonantSound(table, s.sound)) break;
      start += s.text;
      ++n;
    }
    if (n >= 2) {
      features.push_back("blend_start");
      clusters["start"] = start;
    }
    // The end cluster is the base word's: a suffix is not part of it, nor a silent final e.
    size_t last = segs.size();
    while (last > 0 && segs[last - 1].inSuffix) --last;
    while (last > 0 && segs[last - 1].sound.empty()) --last;
    std::string end;
    n = 0;
    // The same run counted backwards from the base's last sounded segment.
    for (size_t i = last; i-- > 0;) {
      if (!isConsonantSound(table, segs[i].sound)) break;
      end = segs[i].text + end;
      ++n;
    }
    if (n >= 2) {
      features.push_back("blend_end");
      clusters["end"] = end;
    }
  }
  // One syllable adds no syllable feature.
  if (syllables.size() == 2) features.push_back("two_syllable");
  if (syllables.size() >= 3) features.push_back("multi_syllable");
  Json record = {{"word", word},         {"spec", spec},         {"segments", segments}, {"syllables", syllables},
                 {"patterns", patterns}, {"features", features}, {"clusters", clusters}};
  // The suffix feature is appended after the record exists, so features is written back. The base
  // drops suffix segments and halves a doubled one: "h o pp^ + i ng" gives base "hop".
  if (p.hasSuffix) {
    features.push_back("suffix_" + p.suffix);
    record["features"] = features;
    std::string base;
    for (const Seg& s : segs)
      if (!s.inSuffix) base += s.dbl ? s.text.substr(0, 1) : s.text;
    record["suffix"] = {{"suffix", p.suffix}, {"base", base}};
  }

  // These segments show as two caps parts, one of them silent. For kn and wr the first half is
  // silent; for the others the second half is. partOf points each segment at its sounding part, so
  // the magic-e indices refer to parts.
  static const std::vector<std::pair<std::string, std::pair<std::string, std::string>>> silentSplits = {
      {"kn", {"k", "n"}}, {"wr", {"w", "r"}}, {"mb", {"m", "b"}}, {"igh", {"i", "gh"}},
      {"ce", {"c", "e"}}, {"ge", {"g", "e"}}, {"al", {"a", "l"}}};
  static const std::set<std::string> silentFirst = {"kn", "wr"};
  Json parts = Json::array();
  Json silent = Json::array();
  std::vector<size_t> partOf(segs.size(), 0);
  for (size_t i = 0; i < segs.size(); ++i) {
    const Seg& s = segs[i];
    bool split = false;
    for (const auto& [sp, halves] : silentSplits)
      if (s.text == sp) {
        const size_t at = parts.size();
        parts.push_back(halves.first);
        parts.push_back(halves.second);
        silent.push_back(silentFirst.count(sp) ? at : at + 1);
        partOf[i] = silentFirst.count(sp) ? at + 1 : at;
        split = true;
        break;
      }
    if (!split) {
      partOf[i] = parts.size();
      parts.push_back(s.text);
    }
  }
  Json marks = Json::object();
  if (!silent.empty()) marks["silent"] = silent;
  if (magicPair) marks["magic_e"] = {{"vowel", partOf[magicPair->first]}, {"e", partOf[magicPair->second]}};
  record["caps"] = {{"parts", parts}, {"marks", marks}};
  record["needs_review"] = true;
  return record;
}

// ---- tricky words and packs

Json trickyRuns(const Json& trickyWord) {
  // A string is looked up in the built-in list ignoring case, and the last match wins. An unlisted
  // string gets no tricky indices and comes out as one plain run.
  Json record = trickyWord;
  if (trickyWord.is_string()) {
    record = Json{{"word", trickyWord}, {"tricky_indices", Json::array()}};
    const std::string lower = text::toLower(trickyWord.get<std::string>());
    for (const Json& t : builtinTricky())
      if (text::toLower(str(t, "word")) == lower) record = t;
  }
  const std::string word = str(record, "word");
  std::set<long long> tricky;
  if (record.is_object() && record.contains("tricky_indices") && record["tricky_indices"].is_array())
    for (const Json& i : record["tricky_indices"])
      if (i.is_number_integer()) tricky.insert(i.get<long long>());
  Json runs = Json::array();
  std::string cur;
  bool curFlag = false;
  long long index = 0;
  // Indices count code points, not bytes, and consecutive code points with the same flag share a
  // run; with index 1 tricky, "was" gives w, a (tricky), s.
  for (char32_t cp : text::decodeUtf8(word)) {
    const bool flag = tricky.count(index++) > 0;
    if (!cur.empty() && flag != curFlag) {
      runs.push_back({{"text", cur}, {"tricky", curFlag}});
      cur.clear();
    }
    curFlag = flag;
    text::appendUtf8(cur, cp);
  }
  if (!cur.empty()) runs.push_back({{"text", cur}, {"tricky", curFlag}});
  return runs;
}

Json contrastPacksFor(const Json& packsIn, const Json& tags, const Json& focus) {
  // Packs are ordered by tag, one tag at a time in the given order, then by any shared focus
  // phoneme id, then the rest. Each pack is taken once, and input order holds within each step.
  const Json& packs = orBuiltin(packsIn, builtinPacks());
  Json out = Json::array();
  if (!packs.is_array()) return out;
  std::vector<bool> taken(packs.size(), false);
  auto take = [&](auto pred) {
    for (size_t i = 0; i < packs.size(); ++i)
      if (!taken[i] && pred(packs[i])) {
        taken[i] = true;
        out.push_back(packs[i]);
      }
  };
  for (const std::string& tag : stringList(tags))
    take([&](const Json& p) { return p.is_object() && contains(stringList(p.value("tags", Json())), tag); });
  const std::vector<std::string> f = stringList(focus);
  take([&](const Json& p) {
    if (!p.is_object()) return false;
    for (const std::string& id : stringList(p.value("phoneme_ids", Json())))
      if (contains(f, id)) return true;
    return false;
  });
  take([](const Json&) { return true; });
  return out;
}

// ---- plans

Json phonicsPlanOf(const Json& cohort) {
  // Accepts a cohort holding a config object or the config itself. A value that is not an object
  // is read as an empty config.
  const Json& config =
      cohort.is_object() && cohort.contains("config") && cohort["config"].is_object() ? cohort["config"] : cohort;
  return roster::configValue(config.is_object() ? config : Json::object(), "phonics_plan");
}

Json teamPhonicsStatus(const Json& cohort, const std::string& team, const Json& week) {
  const Json plan = phonicsPlanOf(cohort);
  // A team missing from the plan passes null to phonicsStatus.
  return phonicsStatus(plan.is_object() && plan.contains(team) ? plan[team] : Json(), week);
}

Json focusSounds(const Json& status) {
  if (!status.is_object()) return Json::array();
  // Only a literal true selects the review list; any other value selects current.
  const bool review = status.value("is_spiral_review_week", Json(false)) == Json(true);
  return Json(stringList(status.value(review ? "review" : "current", Json())));
}

Json taughtSounds(const Json& status) {
  std::vector<std::string> all;
  if (status.is_object()) {
    all = stringList(status.value("mastered", Json()));
    for (const std::string& s : stringList(status.value("current", Json())))
      if (!contains(all, s)) all.push_back(s);
  }
  std::vector<std::string> known, unknown;
  // Mastered and current are merged without duplicates. Sounds with a course position are sorted
  // by it and stable ties keep merge order, then unknown sounds follow in first-seen order.
  for (const std::string& s : all) (soundOrder(s) >= 0 ? known : unknown).push_back(s);
  std::stable_sort(known.begin(), known.end(),
                   [](const std::string& a, const std::string& b) { return soundOrder(a) < soundOrder(b); });
  known.erase(std::unique(known.begin(), known.end()), known.end());
  for (std::string& s : unknown) known.push_back(std::move(s));
  return Json(known);
}

}  // namespace vrd::programme
