// Display cells, bottle caps and trap cards. Letters are compared after NFC and lower-casing so
// Igbo vowels with dots below count as vowels on every device.
#include "programme/cards.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "programme/lexicon.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::programme {
namespace {

// Gives an empty string when `o` is not an object, has no such key, or holds a non-string there,
// so callers can compare against "" without type checks.
std::string str(const Json& o, const char* key) {
  if (!o.is_object()) return {};
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// Returns a reference to a function-local static null when `o` is not an object or lacks the key.
// Because the reference always points at a live value, calls can be chained, as in
// `member(member(caps, "marks"), "silent")`.
const Json& member(const Json& o, const char* key) {
  static const Json none;
  if (!o.is_object()) return none;
  auto it = o.find(key);
  return it == o.end() ? none : *it;
}
// Splits UTF-8 text into one string per code point. A precomposed "ụ" is one entry even though it
// takes several bytes, while a letter written with a separate combining mark gives two entries.
std::vector<std::string> letters(const std::string& s) {
  std::vector<std::string> out;
  for (char32_t cp : text::decodeUtf8(s)) {
    out.emplace_back();
    text::appendUtf8(out.back(), cp);
  }
  return out;
}

// Consulted only by the plain-segments stop rule, against the lower-cased text of the last segment
// without NFC. "ọ" is not in the set, so "ụ l ọ" still ends in a stop.
const std::set<std::string>& vowelSpellings() {
  static const std::set<std::string> s = {"a",  "e",  "i",   "o",  "u",  "y",  "ai", "oa", "ie",
                                          "ee", "or", "oo",  "ue", "er", "ar", "ou", "oi", "ay",
                                          "oy", "ea", "igh", "ow", "ir", "ur", "ew", "aw", "au"};
  return s;
}

// The NFC step lets a decomposed u plus combining dot below match "ụ". Multi-letter spellings such
// as "ee" are never in this set; they get the digraph mark earlier instead.
bool cellVowel(const std::string& t) {
  static const std::set<std::string> v = {"a", "e", "i", "o", "u", "ị", "ọ", "ụ"};
  return v.count(text::toLower(text::nfc(t))) > 0;
}

// Accepts only a whole number in [0, size). With size 2: 1.0 gives 1, while 1.5, 2 and -1 give
// nothing. NaN fails the range test, and size 0 rejects everything.
std::optional<size_t> indexArg(const Json& v, size_t size) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  if (!(d >= 0 && d < static_cast<double>(size)) || d != std::floor(d)) return std::nullopt;
  return static_cast<size_t>(d);
}

}  // namespace

// ---- display cells

Result<Json> displayCells(const Json& word) {
  if (!word.is_object()) return Error{"BAD_REQUEST", "A word is an object with its segments."};
  // Working copy of one segment; `mark` is later rewritten into the output mark.
  struct Seg {
    std::string text, mark;
    bool stop = false;
  };
  std::vector<Seg> segs;
  // The word-level flag; any "heart" segment below also turns it on.
  bool tricky = member(word, "tricky") == Json(true);
  const Json& segments = member(word, "segments");
  if (segments.is_array()) {
    // A word stays plain unless some object segment carries a mark other than "heart". Bare
    // strings never clear it, so an all-string list always has its marks derived below.
    bool plain = true;
    for (const Json& s : segments)
      if (s.is_object() && s.contains("mark") && str(s, "mark") != "heart") plain = false;
    for (const Json& s : segments) {
      Seg g;
      // A segment is either a bare string or an object with "text"; anything else becomes an empty
      // segment, which later gets mark "none".
      g.text = s.is_string() ? s.get<std::string>() : str(s, "text");
      g.mark = str(s, "mark");
      g.stop = member(s, "stop") == Json(true);
      if (g.mark == "heart") tricky = true;
      segs.push_back(g);
    }
    if (plain) {
      // Plain segments: marks by length, and a stop on the last of several unless it is a vowel spelling.
      bool heart = false;
      for (const Seg& g : segs) heart = heart || g.mark == "heart";
      for (Seg& g : segs) {
        // Multi-code-point text is a dash and single letters a dot, so "ee" gives dash and "s"
        // gives dot. Caller stop flags are discarded, so only the rule below can set a stop.
        if (g.mark != "heart") g.mark = text::codePointLength(g.text) > 1 ? "dash" : "dot";
        g.stop = false;
      }
      // A stop needs at least two segments, no heart, and a last segment that is not a vowel
      // spelling. "s ee" has no stop; "ụ l ọ" stops on "ọ".
      if (segs.size() >= 2 && !heart && !vowelSpellings().count(text::toLower(segs.back().text)))
        segs.back().stop = true;
    }
  } else if (member(word, "phoneme_boxes").is_array()) {
    // Sound boxes get dash/dot marks by length but never a stop or an arc.
    for (const Json& b : word["phoneme_boxes"]) {
      Seg g;
      g.text = b.is_string() ? b.get<std::string>() : "";
      g.mark = text::codePointLength(g.text) > 1 ? "dash" : "dot";
      segs.push_back(g);
    }
  } else {
    return Error{"BAD_REQUEST", "A word needs its segments or sound boxes."};
  }
  // The size check runs after all segments are built, so an oversized word is still read in full
  // before it is rejected.
  if (segs.size() > 200) return Error{"TOO_LARGE", "A word has at most 200 segments."};

  // Indices of segments explicitly marked "arc", in order.
  std::vector<size_t> arcs;
  for (size_t i = 0; i < segs.size(); ++i)
    if (segs[i].mark == "arc") arcs.push_back(i);
  static const std::vector<std::pair<std::string, std::string>> longSound = {
      {"a", "ai"}, {"e", "ee"}, {"i", "ie"}, {"o", "oa"}, {"u", "ue"}};
  std::optional<std::pair<size_t, size_t>> magic;
  std::string longId;
  // Magic e needs exactly two arcs, the second spelling "e" and the first a single a, e, i, o or u
  // (case-sensitive). For "c a* k e*" the arcs are 1 and 3. The long id is kept only if the
  // phoneme table knows it, for example "ai".
  if (arcs.size() == 2 && segs[arcs[1]].text == "e")
    for (const auto& [v, id] : longSound)
      if (segs[arcs[0]].text == v) {
        magic = std::make_pair(arcs[0], arcs[1]);
        if (builtinPhonemeTable().byId(id)) longId = id;
      }

  const PhonemeTable& table = builtinPhonemeTable();
  Json cells = Json::array();
  Json marks = Json::array();
  bool anyStop = false;
  for (size_t i = 0; i < segs.size(); ++i) {
    const Seg& g = segs[i];
    // True for both ends of the magic pair; both cells then share the pair as their sound.
    const bool inMagic = magic && (i == magic->first || i == magic->second);
    std::string mark;
    // Priority order: tricky, empty or magic cells get "none", a dash gets "digraph", then a final
    // stop, then vowel or consonant. A last "ck" with a stop is therefore marked digraph.
    if (tricky || g.text.empty() || inMagic) {
      mark = "none";
    } else if (g.mark == "dash") {
      mark = "digraph";
    } else if (i + 1 == segs.size() && g.stop) {
      mark = "stop";
    } else {
      mark = cellVowel(g.text) ? "vowel" : "consonant";
    }
    // Computed apart from the mark, so a final digraph can still report stop true even though its
    // mark is "digraph".
    const bool stop = !tricky && i + 1 == segs.size() && g.stop;
    anyStop = anyStop || stop;
    // For "cake" the cells at 1 and 3 both get sound [1, 3]; every other cell gets its own index.
    Json lit = inMagic ? Json({magic->first, magic->second}) : Json({i});
    Json phoneme;
    // Magic cells take the long sound when it is known; other cells take the first id spelled by
    // their lower-cased text, or null.
    if (inMagic && !longId.empty()) {
      phoneme = longId;
    } else {
      auto ids = table.idsSpelled(text::toLower(g.text));
      if (!ids.empty()) phoneme = ids[0];
    }
    cells.push_back(
        {{"index", i}, {"text", g.text}, {"mark", mark}, {"stop", stop}, {"sound", lit}, {"phoneme", phoneme}});
    // Tricky words still produce cells but contribute nothing to the marks list.
    if (tricky) continue;
    // Only the vowel end pushes "magic_e"; the e end has mark "none" and pushes nothing, so "cake"
    // gives consonant, magic_e, consonant.
    if (magic && i == magic->first)
      marks.push_back("magic_e");
    else if (mark != "none")
      marks.push_back(mark);
  }
  // Concatenated segment text, used as the word when "word" is missing or empty.
  std::string letterText;
  for (const Seg& g : segs) letterText += g.text;
  const std::string gloss = text::trim(str(word, "igbo_gloss"));
  // The arc is reported only for a non-tricky magic pair, and the gloss is null when it trims to
  // empty.
  return Json{{"word", str(word, "word").empty() ? letterText : str(word, "word")},
              {"cells", cells},
              {"marks", marks},
              {"stop", anyStop},
              {"arc", magic && !tricky ? Json{{"from", magic->first}, {"to", magic->second}} : Json()},
              {"gloss", gloss.empty() ? Json() : Json(gloss)},
              {"tricky", tricky}};
}

// ---- bottle caps

Result<Json> bottleCaps(const Json& caps) {
  const Json& parts = member(caps, "parts");
  // At most 200 parts; a missing or non-array list is a bad request.
  if (!parts.is_array() || parts.size() > 200) return Error{"BAD_REQUEST", "Caps need a list of parts."};
  std::set<size_t> silent;
  // Silent indices that are not whole numbers inside the part list are dropped silently.
  for (const Json& s : member(member(caps, "marks"), "silent"))
    if (auto i = indexArg(s, parts.size())) silent.insert(*i);
  const Json& me = member(member(caps, "marks"), "magic_e");
  std::optional<size_t> mv = indexArg(member(me, "vowel"), parts.size());
  std::optional<size_t> mep = indexArg(member(me, "e"), parts.size());
  auto partText = [&](size_t i) { return parts[i].is_string() ? parts[i].get<std::string>() : std::string(); };
  auto isVowelLetter = [](const std::string& l) {
    static const std::set<std::string> v = {"a", "e", "i", "o", "u"};
    return v.count(text::foldAccents(l)) > 0;
  };
  // Honoured only when the vowel part comes before the e part, each is exactly one code point, the
  // vowel folds to a, e, i, o or u, and the other lower-cases to "e". "b ai k e" with vowel 1
  // fails because "ai" has two letters.
  bool magicOk = mv && mep && *mv < *mep && letters(partText(*mv)).size() == 1 && letters(partText(*mep)).size() == 1 &&
                 isVowelLetter(partText(*mv)) && text::toLower(partText(*mep)) == "e";
  Json groups = Json::array();
  Json bridge;
  std::optional<size_t> fromGroup, toGroup;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string part = partText(i);
    const std::vector<std::string> ls = letters(part);
    auto token = [&](const std::string& l) {
      std::string face;
      // One code point that is a letter; digits, punctuation and multi-code-point tokens fall to
      // "other".
      const bool single = text::codePointLength(l) == 1 && text::isLetterCodePoint(text::decodeUtf8(l)[0]);
      // Face priority is silent, then other, then the whole-part "qu" rule, which makes both q and
      // u consonants, then vowel by folded letter, so "é" is a vowel.
      if (silent.count(i)) {
        face = "silent";
      } else if (!single) {
        face = "other";
      } else if (text::toLower(part) == "qu") {
        face = "consonant";
      } else {
        face = isVowelLetter(l) ? "vowel" : "consonant";
      }
      // When several letters share a part, each token gets the same magic tag, though a valid
      // magic part has only one letter.
      Json magic;
      if (magicOk && i == *mv) magic = "long";
      if (magicOk && i == *mep) magic = "e";
      return Json{{"letter", l}, {"face", face}, {"magic", magic}};
    };
    // A part containing a blank becomes one unlinked single-token group per non-blank letter. "a
    // b" therefore yields two groups, and group indices run ahead of part indices.
    if (part.find(' ') != std::string::npos) {
      for (const std::string& l : ls)
        if (l != " ") groups.push_back({{"tokens", Json::array({token(l)})}, {"linked", false}});
      continue;
    }
    Json tokens = Json::array();
    for (const std::string& l : ls) tokens.push_back(token(l));
    // Bridge ends are recorded as group indices, not part indices, because spaced parts can add
    // several groups.
    if (magicOk && i == *mv) fromGroup = groups.size();
    if (magicOk && i == *mep) toGroup = groups.size();
    groups.push_back({{"tokens", tokens}, {"linked", ls.size() > 1}});
  }
  // The bridge stays null unless both magic parts produced groups.
  if (fromGroup && toGroup) bridge = {{"from", *fromGroup}, {"to", *toGroup}};
  return Json{{"groups", groups}, {"bridge", bridge}};
}

// ---- trap cards

Result<Json> trapCard(const std::string& kind, const std::string& id, const Json& libraryIn, const Json& packsIn) {
  // A null library means the built-in "traps" list of the contrast content.
  const Json& library = libraryIn.is_null() ? member(phonicsContent("contrast"), "traps") : libraryIn;
  const Json& packs = orBuiltin(packsIn, builtinPacks());
  // Returns a copy of the first entry with a matching id in the named list, or null.
  auto entryOf = [&](const char* list) -> Json {
    for (const Json& e : member(library, list))
      if (str(e, "id") == id) return e;
    return Json();
  };
  Json card = {{"kind", kind}, {"id", id}, {"key", kind + ":" + id}};
  if (kind == "PAIR") {
    Json pack;
    // The loop does not stop, so the last pack with a matching id wins.
    if (packs.is_array())
      for (const Json& p : packs)
        if (str(p, "id") == id) pack = p;
    const Json entry = entryOf("pairs");
    // With no pack, the id must hold exactly one dash with text on both sides. "ship-sip" gives
    // words ship and sip with target 1; "nothing", "-x" and "x-" are rejected.
    if (pack.is_null()) {
      const size_t dash = id.find('-');
      if (dash == std::string::npos || dash == 0 || dash + 1 >= id.size() ||
          id.find('-', dash + 1) != std::string::npos)
        return Error{"NOT_FOUND", "No contrast pack \"" + id + "\", and an ad-hoc pair is written left-right."};
      card["words"] = {id.substr(0, dash), id.substr(dash + 1)};
      card["target"] = 1;
      for (const char* k : {"cues", "sounds", "en", "igbo", "mouth"}) card[k] = nullptr;
      card["hold"] = false;
      return card;
    }
    // Words come from the pack and the rest from the library entry; a missing entry leaves those
    // fields null. A target that is not a valid word index falls back to 0.
    card["words"] = member(pack, "words");
    const Json& target = member(entry, "target");
    card["target"] = indexArg(target, card["words"].size()).value_or(0);
    card["cues"] = member(entry, "cues");
    card["sounds"] = member(entry, "sounds");
    card["en"] = member(pack, "note");
    card["igbo"] = member(entry, "igbo");
    card["hold"] = member(entry, "hold") == Json(true);
    card["mouth"] = member(entry, "mouth");
    return card;
  }
  if (kind == "DIPHTHONG") {
    const Json e = entryOf("diphthongs");
    if (e.is_null()) return Error{"NOT_FOUND", "No diphthong trap \"" + id + "\"."};
    for (const char* k : {"from", "to", "phoneme_id", "words", "en", "igbo"}) card[k] = member(e, k);
    return card;
  }
  if (kind == "CLUSTER") {
    const Json e = entryOf("clusters");
    if (e.is_null()) return Error{"NOT_FOUND", "No cluster trap \"" + id + "\"."};
    // Letters of the id itself, while the onset text comes from the entry; only the onset's letter
    // count, capped at the id length, is used to split.
    const std::vector<std::string> ls = letters(id);
    const std::string onset = str(e, "onset");
    const size_t onsetLen = std::min(letters(onset).size(), ls.size());
    const bool brake = member(e, "brake") == Json(true);
    std::string middle, stop;
    // With a brake, the last letter becomes the stop only if at least one letter sits between it
    // and the onset. "step" with onset "st" gives middle "e" and stop "p"; "stp" would put "p" in
    // the middle.
    for (size_t i = onsetLen; i < ls.size(); ++i) {
      if (brake && i + 1 == ls.size() && i > onsetLen)
        stop = ls[i];
      else
        middle += ls[i];
    }
    card["onset"] = onset;
    card["middle"] = middle;
    card["stop"] = stop.empty() ? Json() : Json(stop);
    card["hints"] = member(e, "hints");
    return card;
  }
  if (kind == "STRESS") {
    // "ba·*na·na", "a *thick *cloth!": words by blanks, syllables by "·", "*" marks the stressed one.
    std::string spec = text::trim(id);
    Json mark;
    // One trailing . , ! or ? is removed and kept as the card's mark.
    if (!spec.empty() && std::string(".,!?").find(spec.back()) != std::string::npos) {
      mark = std::string(1, spec.back());
      spec.pop_back();
    }
    Json words = Json::array();
    std::string plain;
    size_t start = 0;
    // Using `<=` lets the text after the last blank be read. Repeated or edge blanks produce empty
    // words, which are skipped.
    while (start <= spec.size()) {
      size_t blank = spec.find(' ', start);
      if (blank == std::string::npos) blank = spec.size();
      const std::string w = spec.substr(start, blank - start);
      start = blank + 1;
      if (w.empty()) continue;
      Json syllables = Json::array();
      size_t s = 0;
      std::string wordText;
      const std::string dot = "·";
      // Syllables are split on the middle dot, which is several bytes in UTF-8, hence `dot.size()`
      // when stepping past it.
      while (s <= w.size()) {
        size_t d = w.find(dot, s);
        if (d == std::string::npos) d = w.size();
        std::string syl = w.substr(s, d - s);
        s = d + dot.size();
        const bool stressed = !syl.empty() && syl[0] == '*';
        if (stressed) syl.erase(0, 1);
        // Empty syllables ("ba··na") and extra stars ("ba·**na" leaves "*na") are rejected.
        if (syl.empty() || syl.find('*') != std::string::npos)
          return Error{"BAD_REQUEST", "A stress spec marks a syllable with one \"*\" before it: \"ba·*na·na\"."};
        wordText += syl;
        syllables.push_back({{"text", syl}, {"stressed", stressed}});
      }
      // Words are joined with single blanks and the stars and dots dropped. "a *thick *cloth!"
      // becomes "a thick cloth", which then replaces the id and key.
      plain += (plain.empty() ? "" : " ") + wordText;
      words.push_back({{"text", wordText}, {"syllables", syllables}});
    }
    if (words.empty()) return Error{"BAD_REQUEST", "A stress spec needs at least one word."};
    card["id"] = plain;
    card["key"] = "STRESS:" + plain;
    card["words"] = words;
    card["mark"] = mark;
    return card;
  }
  return Error{"BAD_REQUEST", "A trap card is PAIR, DIPHTHONG, CLUSTER or STRESS."};
}

Json trapCardState(const Json& card) {
  // A fresh state bound to the card's key; the actions and the view discard any state whose key
  // differs.
  return Json{{"key", str(card, "key")}, {"revealed", false}, {"pick", nullptr}, {"runs", 0}, {"quiz", false}};
}

Json trapCardAction(const Json& card, const Json& stateIn, const Json& action) {
  // A state carried over from another card, or one that is not an object, is replaced by a fresh
  // one before the action is applied.
  Json state = stateIn.is_object() && str(stateIn, "key") == str(card, "key") ? stateIn : trapCardState(card);
  const std::string kind = str(card, "kind");
  const std::string type = str(action, "type");
  const size_t words = member(card, "words").is_array() ? card["words"].size() : 0;
  if (type == "go") {
    if (kind == "DIPHTHONG") {
      const Json& runs = member(state, "runs");
      const double r = runs.is_number() ? runs.get<double>() : 0;
      // Runs count up by one. A non-number, negative or huge value restarts at 1, which keeps the
      // cast to long long in range.
      state["runs"] = r >= 0 && r < 1e9 ? static_cast<long long>(r) + 1 : 1;
    } else if (kind != "STRESS") {
      // For PAIR and CLUSTER cards "go" toggles the reveal; STRESS cards ignore it and return the
      // state unchanged.
      state["revealed"] = member(state, "revealed") != Json(true);
    }
    return state;
  }
  if (type == "pick") {
    if (kind != "PAIR") return state;
    auto index = indexArg(member(action, "index"), words);
    if (!index) return state;
    const bool revealed = member(state, "revealed") == Json(true);
    const bool quiz = member(state, "quiz") == Json(true);
    const Json& pick = member(state, "pick");
    // The word currently heard is the pick if there is one, otherwise the card's target.
    const Json shown = pick.is_number() ? pick : member(card, "target");
    // Picking the already-shown word outside a quiz changes nothing; any other valid pick reveals
    // it and ends a quiz.
    if (revealed && !quiz && shown == Json(*index)) return state;
    state["revealed"] = true;
    state["pick"] = *index;
    state["quiz"] = false;
    return state;
  }
  if (type == "quiz") {
    // Quizzes exist only for two-word pairs; three-word packs return the state unchanged.
    if (kind != "PAIR" || words != 2) return state;
    const Json& r = member(action, "random");
    // A number from another window may be anything; only [0, 1) picks one of the two words.
    if (!r.is_number() || !(r.get<double>() >= 0 && r.get<double>() < 1)) return state;
    state["revealed"] = false;
    // [0, 0.5) picks word 0 and [0.5, 1) picks word 1; for example 0.75 gives 1. The answer stays
    // hidden until a pick.
    state["pick"] = static_cast<long long>(std::floor(r.get<double>() * 2));
    state["quiz"] = true;
    return state;
  }
  // Any other action type, "reset" included, returns a fresh state.
  return trapCardState(card);
}

Json trapCardView(const Json& card, const Json& stateIn) {
  const Json state = stateIn.is_object() && str(stateIn, "key") == str(card, "key") ? stateIn : trapCardState(card);
  const Json& words = member(card, "words");
  const size_t n = words.is_array() ? words.size() : 0;
  Json view = {{"prompt", nullptr}, {"hand", nullptr}, {"faces", nullptr}};
  auto pick = indexArg(member(state, "pick"), n);
  // The prompt and the hand appear only in a quiz with a valid string pick; index 0 is the left
  // hand and anything else the right.
  if (member(state, "quiz") == Json(true) && pick && words[*pick].is_string()) {
    view["prompt"] = words[*pick];
    view["hand"] = *pick == 0 ? "LEFT" : "RIGHT";
  }
  if (member(state, "revealed") == Json(true) && str(card, "kind") == "PAIR") {
    // The face marked HEARD is the pick, else the valid target, else word 0. During a quiz nothing
    // is revealed, so no faces are drawn.
    const size_t shown = pick.value_or(indexArg(member(card, "target"), n).value_or(0));
    Json faces = Json::array();
    for (size_t i = 0; i < n; ++i) faces.push_back(i == shown ? "HEARD" : "TRAP");
    view["faces"] = faces;
  }
  return view;
}

}  // namespace vrd::programme
