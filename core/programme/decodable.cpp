// The decodability checker. A word is judged by the first source that knows it: names, then the
// banks (layer 2 before layer 1), then the tricky words, and only then by cutting it with the rules.
#include "programme/decodable.hpp"

#include <algorithm>
#include <memory>
#include <set>
#include <unordered_map>

#include "programme/course.hpp"
#include "programme/lexicon.hpp"
#include "text/number.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::programme {
namespace {

using Need = std::vector<std::string>;  // alternatives; met when any is known

// Only a, e, i, o and u count. The y cases are decided separately by the callers.
bool isVowelLetter(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

std::string str(const Json& o, const char* key) {
  if (!o.is_object()) return {};
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Keeps the string elements in order and skips everything else. A non-array gives an empty list.
std::vector<std::string> stringList(const Json& v) {
  std::vector<std::string> out;
  if (v.is_array())
    for (const Json& x : v)
      if (x.is_string()) out.push_back(x.get<std::string>());
  return out;
}

// ---- the rule table

enum class Cond {
  NONE,
  AT_END,
  AT_START,
  NOT_BEFORE_R,
  BEFORE_EIY,
  BEFORE_K,
  REST_LL,
  REST_LD,
  REST_LD_ND,
  Y_END_AFTER_CONSONANT,
  Y_END_NO_VOWEL,
  BEFORE_VOWEL,
  REST_NOT_E,
};

// A rule matches its spelling literally at a position when its condition holds. Its needs are
// alternatives, and vowel marks pieces that count towards syllables.
struct Rule {
  std::string spelling;
  Need needs;
  bool vowel = false;
  Cond cond = Cond::NONE;
  bool plainE = false;  // the inventory's own rule for a lone e
};

// end is the index just past the match, and rest is the text after it, which the REST_ conditions
// compare whole.
bool holds(const Rule& r, const std::string& w, size_t at) {
  const size_t end = at + r.spelling.size();
  const std::string_view rest = std::string_view(w).substr(end);
  switch (r.cond) {
    case Cond::NONE:
      return true;
    case Cond::AT_END:
      return end == w.size();
    case Cond::AT_START:
      return at == 0;
    case Cond::NOT_BEFORE_R:
      // At the end of the word there is no following r, so the rule holds.
      return end >= w.size() || w[end] != 'r';
    case Cond::BEFORE_EIY:
      return end < w.size() && (w[end] == 'e' || w[end] == 'i' || w[end] == 'y');
    case Cond::BEFORE_K:
      return end < w.size() && w[end] == 'k';
    case Cond::REST_LL:
      // The rest must be exactly "ll": in ball, a at 1 leaves "ll", but in balls it does not.
      return rest == "ll";
    case Cond::REST_LD:
      return rest == "ld";
    case Cond::REST_LD_ND:
      // For example, in find, i at 1 leaves "nd", so it is read as long.
      return rest == "ld" || rest == "nd";
    case Cond::Y_END_AFTER_CONSONANT: {
      // In happy, the y at 4 follows p, and a comes earlier, so the rule holds. In by there is no
      // earlier vowel, so Y_END_NO_VOWEL applies instead.
      if (end != w.size() || at == 0 || isVowelLetter(w[at - 1])) return false;
      for (size_t i = 0; i < at; ++i)
        if (isVowelLetter(w[i])) return true;
      return false;
    }
    case Cond::Y_END_NO_VOWEL: {
      if (end != w.size()) return false;
      // An earlier y also disqualifies, so only words like my or fly match.
      for (size_t i = 0; i < at; ++i)
        if (isVowelLetter(w[i]) || w[i] == 'y') return false;
      return true;
    }
    case Cond::BEFORE_VOWEL:
      return end < w.size() && isVowelLetter(w[end]);
    case Cond::REST_NOT_E:
      // In range, the ng at 2 would leave only "e", so n stays apart and ge can match as soft g at
      // the end.
      return rest != "e";
  }
  // Reached only for a value outside the enumerators.
  return false;
}

// The hand-written rules come first, then every distinct inventory spelling, then doubled
// consonants. A stable sort then puts longer spellings first and, at equal length, conditional
// rules before unconditional ones. Ties keep this insertion order, which decides which rule
// firstRule tries first.
std::vector<Rule> buildRules(const PhonemeTable& table) {
  std::vector<Rule> rules;
  for (const char* s : {"igh", "air", "ear"}) rules.push_back({s, {s}, true, Cond::NONE});
  rules.push_back({"are", {"are"}, true, Cond::AT_END});
  for (const char* s : {"ay", "oy", "ea", "ew", "aw", "au", "ow"}) rules.push_back({s, {s}, true, Cond::NONE});
  for (const char* s : {"ir", "ur"}) rules.push_back({s, {s}, true, Cond::NOT_BEFORE_R});
  rules.push_back({"ph", {"ph"}, false, Cond::NONE});
  rules.push_back({"kn", {"kn"}, false, Cond::AT_START});
  rules.push_back({"wr", {"wr"}, false, Cond::AT_START});
  rules.push_back({"mb", {"mb"}, false, Cond::AT_END});
  // ce and ge match only as the last two letters. Elsewhere c and g fall to other rules.
  rules.push_back({"ce", {"soft_c"}, false, Cond::AT_END});
  rules.push_back({"ge", {"soft_g"}, false, Cond::AT_END});
  rules.push_back({"c", {"soft_c"}, false, Cond::BEFORE_EIY});
  rules.push_back({"al", {"al"}, true, Cond::BEFORE_K});
  rules.push_back({"a", {"al"}, true, Cond::REST_LL});
  rules.push_back({"o", {"long_vowel"}, true, Cond::REST_LD});
  rules.push_back({"i", {"long_vowel"}, true, Cond::REST_LD_ND});
  // The two y rules carry different needs and exclusive conditions: y after a consonant in a word
  // with an earlier vowel, or y with no vowel before it.
  rules.push_back({"y", {"-y"}, true, Cond::Y_END_AFTER_CONSONANT});
  rules.push_back({"y", {"y_ie"}, true, Cond::Y_END_NO_VOWEL});
  rules.push_back({"wh", {"wh"}, false, Cond::NONE});
  rules.push_back({"gh", {"gh"}, false, Cond::NONE});
  std::vector<std::string> seen;
  for (const PhonemeTable::Entry& e : table.entries)
    for (const std::string& sp : e.spellings) {
      // Each spelling gets one rule even when several entries list it.
      if (sp.empty() || std::find(seen.begin(), seen.end(), sp) != seen.end()) continue;
      seen.push_back(sp);
      // The need lists every id spelled this way, so knowing any of them meets it.
      const std::vector<std::string> ids = table.idsSpelled(sp);
      Cond cond = Cond::NONE;
      // A lone y from the inventory counts only before a vowel, as in yes. Word-final y is left to
      // the two rules above.
      if (sp == "y") cond = Cond::BEFORE_VOWEL;
      if (sp == "ng") cond = Cond::REST_NOT_E;
      if (sp == "ar" || sp == "or" || sp == "er") cond = Cond::NOT_BEFORE_R;
      Rule r{sp, ids, table.isVowel(ids.front()), cond};
      r.plainE = sp == "e";
      rules.push_back(r);
    }
  // A doubled letter borrows the single letter's ids. A letter the inventory never spells alone
  // gets no double rule.
  for (const char* d : {"pp", "nn", "mm", "dd", "bb", "rr"}) {
    const std::vector<std::string> ids = table.idsSpelled(std::string(1, d[0]));
    if (!ids.empty()) rules.push_back({d, ids, false, Cond::NONE});
  }
  std::stable_sort(rules.begin(), rules.end(), [](const Rule& a, const Rule& b) {
    if (a.spelling.size() != b.spelling.size()) return a.spelling.size() > b.spelling.size();
    // At equal length, a conditional rule goes before an unconditional one. Otherwise the order
    // from above is kept.
    return a.cond != Cond::NONE && b.cond == Cond::NONE;
  });
  return rules;
}

// Returns the first rule in sorted order whose spelling matches at the position and whose
// condition holds. A minLength of 2 asks only for multi-letter rules.
const Rule* firstRule(const std::vector<Rule>& rules, const std::string& w, size_t at, size_t minLength = 1) {
  for (const Rule& r : rules) {
    if (r.spelling.size() < minLength) continue;
    if (w.compare(at, r.spelling.size(), r.spelling) == 0 && at + r.spelling.size() <= w.size() && holds(r, w, at))
      return &r;
  }
  return nullptr;
}

RulePiece pieceOf(const Rule& r) { return RulePiece{r.spelling, r.needs, r.vowel, false}; }
RulePiece uncutPiece(std::string text) { return RulePiece{std::move(text), {}, false, true}; }

// Greedy cut from the left. Letters no rule covers become uncut single pieces, so the cut always
// spells the whole word.
std::vector<RulePiece> cutLeftToRight(const std::vector<Rule>& rules, const std::string& w) {
  std::vector<RulePiece> out;
  size_t i = 0;
  while (i < w.size()) {
    // A pair of vowel letters that no multi-letter rule covers stays together as one uncut piece,
    // rather than being read as two single vowels.
    if (i + 1 < w.size() && isVowelLetter(w[i]) && isVowelLetter(w[i + 1]) && !firstRule(rules, w, i, 2)) {
      out.push_back(uncutPiece(w.substr(i, 2)));
      i += 2;
      continue;
    }
    const Rule* r = firstRule(rules, w, i);
    // A lone e at the end of a word, other than its first letter, is left uncut rather than read
    // as the plain e sound, as in me.
    if (!r || (r->plainE && i > 0 && i + 1 == w.size())) {
      out.push_back(uncutPiece(w.substr(i, 1)));
      ++i;
      continue;
    }
    out.push_back(pieceOf(*r));
    i += r->spelling.size();
  }
  return out;
}

// Tries a final -ed, then a split vowel (vowel, consonant, e), then falls back to the greedy cut.
std::vector<RulePiece> cutWord(const std::vector<Rule>& rules, const std::string& w, bool tryEd) {
  const size_t n = w.size();
  if (tryEd && n > 2 && w.compare(n - 2, 2, "ed") == 0) {
    const std::string base = w.substr(0, n - 2);
    const bool baseVowel = std::any_of(base.begin(), base.end(), [](char c) { return isVowelLetter(c) || c == 'y'; });
    // The base must end in a non-vowel letter and contain a vowel or y. So jumped gives jump + ed,
    // while red and seed are cut whole. The recursion passes false, so only one -ed is stripped.
    if (!isVowelLetter(base.back()) && baseVowel) {
      std::vector<RulePiece> out = cutWord(rules, base, false);
      // The -ed counts as a vowel piece only after t or d, as in wanted, where it adds a syllable.
      out.push_back(RulePiece{"ed", {"-ed"}, base.back() == 't' || base.back() == 'd', false});
      return out;
    }
  }
  if (n >= 3 && w[n - 1] == 'e' && isVowelLetter(w[n - 3])) {
    const char v = w[n - 3], c = w[n - 2];
    const bool consonant = !isVowelLetter(c) && c != 'r' && c != 'w' && c != 'x' && c != 'y';
    // The letter before the vowel must be a consonant, or the u of qu. In make, a at 1 is preceded
    // by m, so make splits as m, a, k, e. quake also splits, while boat-like vowel pairs do not.
    const bool before = n < 4 || !isVowelLetter(w[n - 4]) || (w[n - 4] == 'u' && n >= 5 && w[n - 5] == 'q');
    if (consonant && before) {
      const std::string pattern = std::string(1, v) + "_e";
      std::vector<RulePiece> out = cutLeftToRight(rules, w.substr(0, n - 3));
      // The vowel and the final e both need the same pattern, such as a_e. addMissing later
      // reports it once.
      out.push_back(RulePiece{std::string(1, v), {pattern}, true, false});
      // Before the final e, c and g are soft, as in face and page.
      if (c == 'c' || c == 'g') {
        out.push_back(RulePiece{std::string(1, c), {c == 'c' ? "soft_c" : "soft_g"}, false, false});
      } else {
        const Rule* own = nullptr;
        // Only an unconditional single-letter rule may cover the consonant. Without one it stays
        // uncut.
        for (const Rule& r : rules)
          if (r.spelling.size() == 1 && r.spelling[0] == c && r.cond == Cond::NONE) {
            own = &r;
            break;
          }
        out.push_back(own ? pieceOf(*own) : uncutPiece(std::string(1, c)));
      }
      // The final e is not a vowel piece, so make counts one vowel and gets no syllable need.
      out.push_back(RulePiece{"e", {pattern}, false, false});
      return out;
    }
  }
  return cutLeftToRight(rules, w);
}

// ---- the lexicon a check reads

struct BankEntry {
  std::vector<std::string> cut;
  std::vector<Need> needs;
};

// Holds everything a check reads, built once per lexicon Json. The rules come from the same table
// as the banks' vowel counts.
struct Lexicon {
  PhonemeTable table;
  std::vector<Rule> rules;
  std::unordered_map<std::string, BankEntry> layer1, layer2;
  std::set<std::string> tricky;  // lower-cased, every tricky word the course has
  std::set<std::string> names;   // lower-cased
};

// Joins the alternatives with "|": {"soft_c"} gives soft_c, and {"a", "b"} gives a|b.
std::string missingText(const Need& n) {
  std::string s;
  for (size_t i = 0; i < n.size(); ++i) s += (i ? "|" : "") + n[i];
  return s;
}

// Counting vowel pieces: one adds nothing, two adds two_syllable, and three or more adds
// multi_syllable.
void addSyllableNeed(std::vector<Need>& needs, size_t vowels) {
  if (vowels == 2) needs.push_back({"two_syllable"});
  if (vowels >= 3) needs.push_back({"multi_syllable"});
}

// Boxes and ids are paired by index. A box without a string id gets an uncut: need, which is met
// only if the known sounds or patterns contain that exact string.
BankEntry layer1Entry(const PhonemeTable& table, const Json& record) {
  BankEntry e;
  const std::vector<std::string> boxes = stringList(record.value("phoneme_boxes", Json()));
  const Json& ids = record.value("phoneme_ids", Json());
  size_t vowels = 0;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const std::string id = ids.is_array() && i < ids.size() && ids[i].is_string() ? ids[i].get<std::string>() : "";
    e.cut.push_back(boxes[i]);
    e.needs.push_back({id.empty() ? "uncut:" + boxes[i] : id});
    if (table.isVowel(id)) ++vowels;
  }
  addSyllableNeed(e.needs, vowels);
  return e;
}

// Each segment's need is its pattern when there is one. Otherwise the last segment of an -ed word
// needs -ed, and other segments need their sound, or uncut: when that is empty.
BankEntry layer2Entry(const Json& record) {
  BankEntry e;
  const Json& segs = record.value("segments", Json());
  const Json& suffix = record.value("suffix", Json());
  const bool edWord = suffix.is_object() && str(suffix, "suffix") == "ed";
  if (segs.is_array())
    for (size_t i = 0; i < segs.size(); ++i) {
      const std::string text = str(segs[i], "text");
      std::string pattern = str(segs[i], "pattern");
      const std::string sound = str(segs[i], "sound");
      e.cut.push_back(text);
      // These renames fold variant patterns into the names the rules and known lists use.
      if (pattern == "ow_oa" || pattern == "ow_ou") pattern = "ow";
      if (pattern == "y_ee") pattern = "-y";
      if (pattern == "s_z") pattern = "s";
      if (!pattern.empty())
        e.needs.push_back({pattern});
      else if (edWord && i + 1 == segs.size())
        e.needs.push_back({"-ed"});
      else
        e.needs.push_back({sound.empty() ? "uncut:" + text : sound});
    }
  // The syllable need comes from the stored features. multi_syllable wins over two_syllable.
  const std::vector<std::string> features = stringList(record.value("features", Json()));
  if (std::find(features.begin(), features.end(), "multi_syllable") != features.end())
    e.needs.push_back({"multi_syllable"});
  else if (std::find(features.begin(), features.end(), "two_syllable") != features.end())
    e.needs.push_back({"two_syllable"});
  return e;
}

// Each part is taken from lex when present and not null, else from the built-in one. Phonemes are
// read first because the rules and the layer-1 vowel counts depend on the table.
std::shared_ptr<const Lexicon> buildLexicon(const Json& lex) {
  auto part = [&](const char* key, const Json& builtin) -> const Json& {
    return lex.is_object() && lex.contains(key) && !lex[key].is_null() ? lex[key] : builtin;
  };
  auto L = std::make_shared<Lexicon>();
  const Json& phonemes = part("phonemes", builtinPhonemes());
  L->table = phonemeTable(phonemes);
  L->rules = buildRules(L->table);
  const Json& l1 = part("layer1", builtinLayer1());
  if (l1.is_array())
    for (const Json& r : l1)
      if (r.is_object() && !str(r, "word").empty()) L->layer1.emplace(str(r, "word"), layer1Entry(L->table, r));
  const Json& l2 = part("layer2", builtinLayer2());
  if (l2.is_array())
    for (const Json& r : l2)
      if (r.is_object() && !str(r, "word").empty()) L->layer2.emplace(str(r, "word"), layer2Entry(r));
  const Json& tricky = part("tricky", builtinTricky());
  if (tricky.is_array())
    for (const Json& t : tricky) {
      // Tricky entries may be plain strings or objects with a word. All are stored lower-cased.
      const std::string w = t.is_string() ? t.get<std::string>() : str(t, "word");
      if (!w.empty()) L->tricky.insert(text::toLower(w));
    }
  const Json& names = part("names", builtinNames());
  if (names.is_array())
    for (const Json& n : names)
      if (n.is_string()) L->names.insert(text::toLower(n.get<std::string>()));
  return L;
}

// A null, non-object or empty lexicon shares one built-in Lexicon, built once. Any other object is
// rebuilt on every call, even one that only repeats the built-ins.
std::shared_ptr<const Lexicon> lexiconFor(const Json& lex) {
  static const std::shared_ptr<const Lexicon> builtin = buildLexicon(Json());
  if (!lex.is_object() || lex.empty()) return builtin;
  return buildLexicon(lex);
}

// ---- tokens

bool tokenChar(char32_t cp) { return text::isLetterCodePoint(cp) || text::isMarkCodePoint(cp); }
bool apostrophe(char32_t cp) { return cp == U'\'' || cp == U'\u2019'; }

// After NFC, a token is a run of letters and marks. An apostrophe, straight or curly, is kept only
// between two token characters. So "Sam's." gives Sam's, and "dogs'" gives dogs.
std::vector<std::string> tokensOf(const std::string& input) {
  const std::vector<char32_t> cps = text::decodeUtf8(text::nfc(input));
  std::vector<std::string> out;
  size_t i = 0;
  while (i < cps.size()) {
    if (!tokenChar(cps[i])) {
      ++i;
      continue;
    }
    std::string tok;
    while (i < cps.size()) {
      if (tokenChar(cps[i])) {
        text::appendUtf8(tok, cps[i++]);
      } else if (apostrophe(cps[i]) && i + 1 < cps.size() && tokenChar(cps[i + 1])) {
        text::appendUtf8(tok, cps[i++]);
      } else {
        break;
      }
    }
    out.push_back(std::move(tok));
  }
  return out;
}

// Straightens curly apostrophes so the possessive test and the letter check see only one form.
std::string replaceCurly(const std::string& s) {
  std::string out;
  for (char32_t cp : text::decodeUtf8(s)) text::appendUtf8(out, cp == U'\u2019' ? U'\'' : cp);
  return out;
}

struct Judged {
  std::string category;
  Json source;
  std::vector<std::string> cut;
  std::vector<std::string> missing;
};

// Keeps the first-seen order and drops repeats.
void addMissing(std::vector<std::string>& missing, const std::string& m) {
  if (std::find(missing.begin(), missing.end(), m) == missing.end()) missing.push_back(m);
}

}  // namespace

// With null phonemes, the built-in rules are built once and reused. A custom inventory rebuilds
// its rules on every call.
std::vector<RulePiece> cutByRules(const std::string& word, const Json& phonemes) {
  const PhonemeTable local = phonemes.is_null() ? PhonemeTable() : phonemeTable(phonemes);
  static const std::vector<Rule> builtinRules = buildRules(builtinPhonemeTable());
  const std::vector<Rule> custom = phonemes.is_null() ? std::vector<Rule>() : buildRules(local);
  return cutWord(phonemes.is_null() ? builtinRules : custom, word, true);
}

// Each token is judged in this order: name, non-a–z letters, bank (layer 2 then layer 1), taught
// tricky word, untaught tricky word, rules. Sounds and patterns share one known set, since needs
// name either.
Json checkDecodable(const std::string& input, const Json& known, const Json& lexicon) {
  const std::shared_ptr<const Lexicon> L = lexiconFor(lexicon);
  std::set<std::string> K;
  if (known.is_object()) {
    for (const std::string& s : stringList(known.value("sounds", Json()))) K.insert(s);
    for (const std::string& s : stringList(known.value("patterns", Json()))) K.insert(s);
  }
  std::set<std::string> T;
  if (known.is_object())
    for (const std::string& s : stringList(known.value("tricky", Json()))) T.insert(text::toLower(s));
  // A need is met when any of its alternatives is known.
  auto met = [&](const Need& n) {
    return std::any_of(n.begin(), n.end(), [&](const std::string& a) { return K.count(a) > 0; });
  };

  Json words = Json::array();
  long long decodable = 0, tricky = 0, out = 0;
  std::vector<std::string> outWords, names, guessed;
  // Long texts repeat words: a set per list keeps "distinct in text order" linear.
  std::set<std::pair<const std::vector<std::string>*, std::string>> listed;
  // Keyed by the list's address and the word, so one set serves all three lists.
  auto addDistinct = [&listed](std::vector<std::string>& list, const std::string& w) {
    if (listed.emplace(&list, w).second) list.push_back(w);
  };

  for (const std::string& token : tokensOf(input)) {
    std::string rest = replaceCurly(token);
    bool possessive = false;
    // A trailing 's is removed and noted as a possessive, which later adds an s need. Sam's is
    // checked as Sam plus s.
    if (rest.size() > 2) {
      const std::string tail = rest.substr(rest.size() - 2);
      if (tail == "'s" || tail == "'S") {
        rest.resize(rest.size() - 2);
        possessive = true;
      }
    }
    const std::string word = text::toLower(rest);
    Judged j;
    // Names are checked first. They fall into no tally, so they never affect the ratio.
    if (L->names.count(word)) {
      j.category = "name";
    } else if (std::any_of(word.begin(), word.end(), [](char c) { return c < 'a' || c > 'z'; })) {
      j.category = "out";
      std::string foreign;
      std::vector<char32_t> seen;
      for (char32_t cp : text::decodeUtf8(word))
        if ((cp < U'a' || cp > U'z') && std::find(seen.begin(), seen.end(), cp) == seen.end()) {
          seen.push_back(cp);
          text::appendUtf8(foreign, cp);
        }
      j.missing.push_back("uncut:" + foreign);
    } else {
      const BankEntry* bank = nullptr;
      const char* source = nullptr;
      if (auto it = L->layer2.find(word); it != L->layer2.end()) {
        bank = &it->second;
        source = "bank2";
      } else if (auto it1 = L->layer1.find(word); it1 != L->layer1.end()) {
        bank = &it1->second;
        source = "bank1";
      }
      if (bank) {
        std::vector<Need> needs = bank->needs;
        if (possessive) needs.push_back({"s"});
        std::vector<std::string> missing;
        for (const Need& n : needs)
          if (!met(n)) addMissing(missing, missingText(n));
        if (missing.empty()) {
          j.category = "decodable";
          j.source = source;
          j.cut = bank->cut;
        } else if (T.count(word)) {
          j.category = "tricky";
        } else {
          j.category = "out";
          j.source = source;
          j.cut = bank->cut;
          j.missing = missing;
        }
      } else if (T.count(word)) {
        j.category = "tricky";
      } else if (L->tricky.count(word)) {
        j.category = "out";
        j.missing.push_back("tricky");
      } else {
        const std::vector<RulePiece> pieces = cutWord(L->rules, word, true);
        std::vector<Need> needs;
        size_t vowels = 0;
        for (const RulePiece& p : pieces) {
          j.cut.push_back(p.text);
          // Uncut pieces add no need. They are reported as uncut: entries after all unmet needs.
          if (!p.uncut) needs.push_back(p.needs);
          if (p.vowel && !p.uncut) ++vowels;
        }
        addSyllableNeed(needs, vowels);
        if (possessive) needs.push_back({"s"});
        for (const Need& n : needs)
          if (!met(n)) addMissing(j.missing, missingText(n));
        for (const RulePiece& p : pieces)
          if (p.uncut) addMissing(j.missing, "uncut:" + p.text);
        j.source = "rules";
        j.category = j.missing.empty() ? "decodable" : "out";
        // Words that decode by rules alone, longer than one letter, are collected as guesses,
        // since no bank confirmed their cut.
        if (j.missing.empty() && text::codePointLength(word) > 1) addDistinct(guessed, word);
      }
    }
    if (j.category == "decodable") ++decodable;
    if (j.category == "tricky") ++tricky;
    if (j.category == "out") {
      ++out;
      addDistinct(outWords, word);
    }
    if (j.category == "name") addDistinct(names, word);
    words.push_back({{"text", token},
                     {"word", word},
                     {"category", j.category},
                     {"source", j.source},
                     {"cut", j.cut},
                     {"missing", j.missing}});
  }
  // Counted excludes names. With nothing counted, for example an empty text, the ratio is 1.
  const long long counted = decodable + tricky + out;
  return Json{{"words", words},
              {"counted", counted},
              {"decodable", decodable},
              {"tricky", tricky},
              {"out", out},
              {"ratio", counted == 0 ? 1.0 : static_cast<double>(decodable) / static_cast<double>(counted)},
              {"out_words", outWords},
              {"names", names},
              {"guessed", guessed}};
}

Result<Json> checkDecodableAt(const std::string& text, const std::string& band, const std::string& lesson,
                              const Json& lexicon) {
  auto known = knownContent(band, lesson);
  // Any band and lesson pair that knownContent cannot resolve is a BAD_REQUEST.
  if (!known) return Error{"BAD_REQUEST", "There is no lesson " + lesson + " for the band " + band + "."};
  return checkDecodable(text, toJson(*known), lexicon);
}

// Keeps one decimal: 0.8333 becomes 833.3, rounds to 833 and is shown as 83.3%.
std::string percentText(double ratio) { return text::numberToString(text::mathRound(ratio * 1000) / 10) + "%"; }

Result<Json> decodabilityIssues(const Json& result, const Json& threshold) {
  double minRatio = 0;
  std::optional<long long> maxOut;
  if (threshold.is_string()) {
    const std::string kind = threshold.get<std::string>();
    // MINIBOOK and P4_SENTENCES need 80% and allow no out words. INT_PASSAGE needs 75% and sets no
    // limit on out words.
    if (kind == "MINIBOOK" || kind == "P4_SENTENCES") {
      minRatio = 0.8;
      maxOut = 0;
    } else if (kind == "INT_PASSAGE") {
      minRatio = 0.75;
    } else {
      return Error{"BAD_REQUEST", "Unknown text kind \"" + kind + "\"; use MINIBOOK, P4_SENTENCES or INT_PASSAGE."};
    }
  } else if (threshold.is_object() && threshold.contains("min_ratio") && threshold["min_ratio"].is_number()) {
    minRatio = threshold["min_ratio"].get<double>();
    const Json& mo = threshold.value("max_out", Json());
    if (mo.is_number()) {
      const double d = mo.get<double>();
      // Negative, NaN and values of 1e15 or more are rejected. The cast truncates a fraction, so
      // 2.7 allows 2.
      if (!(d >= 0 && d < 1e15)) return Error{"BAD_REQUEST", "max_out must be a whole number of words or null."};
      maxOut = static_cast<long long>(d);
    } else if (!mo.is_null()) {
      return Error{"BAD_REQUEST", "max_out must be a whole number of words or null."};
    }
  } else {
    return Error{"BAD_REQUEST", "A threshold is a text kind or {min_ratio, max_out}."};
  }
  // A missing or non-numeric field reads as 0.
  auto num = [&](const char* key) -> double {
    return result.is_object() && result.contains(key) && result[key].is_number() ? result[key].get<double>() : 0.0;
  };
  Json issues = Json::array();
  // A result without a numeric ratio is treated as fully decodable, so only the out limit can
  // raise an issue.
  const double ratio = result.is_object() && result.contains("ratio") && result["ratio"].is_number() ? num("ratio") : 1;
  // The small tolerance keeps a ratio that equals the threshold, such as 4/5 against 0.8, from
  // being flagged over floating-point error.
  if (ratio + 0.000000001 < minRatio)
    issues.push_back("decodable " + percentText(ratio) + " is below " + percentText(minRatio) + " (" +
                     text::numberToString(num("decodable")) + " of " + text::numberToString(num("counted")) +
                     " words)");
  const double outCount = num("out");
  if (maxOut && outCount > static_cast<double>(*maxOut)) {
    std::string m = text::numberToString(outCount) + " out-of-syllabus " + (outCount == 1 ? "word" : "words") +
                    " (max " + std::to_string(*maxOut) + "): ";
    std::set<std::string> seen;
    std::string listed;
    const Json words = result.is_object() ? result.value("words", Json()) : Json();
    if (words.is_array())
      for (const Json& w : words) {
        if (str(w, "category") != "out") continue;
        const std::string word = str(w, "word");
        // Each out word is listed once, at its first occurrence, with its missing reasons joined
        // by commas.
        if (!seen.insert(word).second) continue;
        std::string miss;
        for (const std::string& x : stringList(w.value("missing", Json()))) miss += (miss.empty() ? "" : ", ") + x;
        listed += (listed.empty() ? "" : "; ") + word + " (" + miss + ")";
      }
    issues.push_back(m + listed);
  }
  return Json(issues);
}

}  // namespace vrd::programme
