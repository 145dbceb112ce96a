// Season lessons are authored by hand and taught from a phone in front of a class: every check
// here names the exact place of a fault, so a reviewer can mend it without reading the code.
#include "programme/seasons.hpp"

#include <algorithm>
#include <set>

#include "content/content.hpp"
#include "programme/calendar.hpp"
#include "programme/course.hpp"
#include "programme/cycles.hpp"
#include "programme/sounds.hpp"
#include "programme/units.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::programme {
namespace {

using Strings = std::vector<std::string>;

// Checks hand-written season lessons and red alerts against the programme's fixed shape,
// collecting every fault as a path-and-message pair. It then builds a library from the seasons
// that pass and answers per-week lesson lookups from it. A Checker walks one JSON value from the
// top down: lesson, then screens, then widgets. It appends to a shared error list instead of
// stopping, so one run reports every fault. seasonProblems combines the per-lesson checks with the
// red alert checks, and seasonLibrary keeps only seasons with no problems. The library requires
// SEASON_A, because lookups of unwritten seasons fall back to it.
const Strings kBands = {"B1", "B2", "INT", "ADV"};
// The keys a screen's student_actions may use: ALL, plus each of the four bands.
const Strings kStudentKeys = {"ALL", "B1", "B2", "INT", "ADV"};
// The three teacher roles; each screen's teacher_actions must give text for every role, and so
// must teacher_cues when it is present.
const Strings kTeacherKeys = {"A1", "A2", "A3"};
const Strings kFocuses = {"FINAL_CONSONANT", "CLUSTER", "VOWEL_LENGTH"};
// The five slots a week's lesson set is built over, in the order lessonGroups lists them: the
// whole class first, then each band.
const Strings kSlots = {"WHOLE", "B1", "B2", "INT", "ADV"};
const Strings kQaTiers = {"LITERAL", "SEQUENCE", "INFERENCE", "MORAL"};
// The widget types a split-station left side may carry; widget() checks the fields of the given
// type and ignores any other fields.
const Strings kWidgets = {"SOUND_BUTTONS", "MASK_DICTATION", "ARM_TAP",   "MINIMAL_PAIRS",
                          "TRICKY_WORDS",  "SENTENCES",      "WORD_CHAIN"};

// The fixed rule for one of the seven screens of a lesson; the screen at position i of a lesson is
// checked against kScreens[i].
struct ScreenRule {
  const char* id;
  const char* layout;
  const char* extra;  // left track of a split screen, part of a game-and-fold screen
};
// Order matters: P3 and P4 are split stations whose left side belongs to B1 and B2, and P6 and P7
// share one layout, told apart by the part named in extra.
const ScreenRule kScreens[7] = {
    {"P1", "WHOLE_CLASS", ""},       {"P2", "WHOLE_CLASS", ""},  {"P3", "SPLIT_STATION", "B1"},
    {"P4", "SPLIT_STATION", "B2"},   {"P5", "BUDDY_ENGINE", ""}, {"P6", "GAME_AND_FOLD", "GAME"},
    {"P7", "GAME_AND_FOLD", "FOLD"},
};

// Checkpoint i of a lesson must carry exactly this chime and this banner text, byte for byte.
const std::pair<const char*, const char*> kCheckpoints[7] = {
    {"TRANSITION", "Time to move: into your groups."},
    {"SOFT_PING", "Halfway: A3 changes table."},
    {"ROTATION", "Children stay. A1 and A2 change groups."},
    {"SOFT_PING", "Halfway: A3 changes table."},
    {"TRANSITION", "Reading buddies."},
    {"SOFT_PING", "Buddies: swap who reads."},
    {"CELEBRATION", "Game time, then fold your little book."},
};

// Puts sep between items and not at the ends; {"a","b"} with ", " gives "a, b", and an empty list
// gives "".
std::string join(const Strings& xs, const char* sep) {
  std::string out;
  for (size_t i = 0; i < xs.size(); ++i) out += (i ? sep : "") + xs[i];
  return out;
}

bool contains(const Strings& xs, const std::string& x) { return std::find(xs.begin(), xs.end(), x) != xs.end(); }

std::string dq(const std::string& s) { return "\"" + s + "\""; }

// Counts code points after NFC, so a letter written as a base plus a combining mark counts once
// when NFC composes it.
size_t letters(const std::string& s) { return text::codePointLength(text::nfc(s)); }

// Splits only on ASCII space, tab, newline and carriage return, and runs of blanks give no empty
// words: "a  b\n" gives {"a","b"}.
Strings blankWords(const std::string& s) {
  Strings out;
  std::string cur;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// A word of running text without the punctuation around it, lower-cased for comparison.
std::string bareWord(const std::string& w) {
  // Works on code points, so curly apostrophes and letters beyond ASCII are judged whole rather
  // than byte by byte.
  auto cps = text::decodeUtf8(w);
  auto isWordCp = [](char32_t c) {
    return c == '\'' || c == 0x2019 || c == '-' || text::isLetterCodePoint(c) || text::isMarkCodePoint(c) ||
           (c >= '0' && c <= '9');
  };
  // Trims to the first and last word code point, then drops trailing apostrophes and hyphens.
  // "“dogs’!" becomes "dogs", while a leading apostrophe stays: "'tis," gives "'tis". A token of
  // only punctuation gives "".
  size_t a = 0, b = cps.size();
  while (a < b && !isWordCp(cps[a])) ++a;
  while (b > a && !isWordCp(cps[b - 1])) --b;
  while (b > a && (cps[b - 1] == '\'' || cps[b - 1] == 0x2019 || cps[b - 1] == '-')) --b;
  return text::toLower(text::encodeUtf8({cps.begin() + static_cast<long>(a), cps.begin() + static_cast<long>(b)}));
}

// Words of running text in bareWord form, with punctuation-only tokens dropped; the gloss and
// completion checks compare against these.
Strings textWords(const std::string& s) {
  Strings out;
  for (const std::string& w : blankWords(s))
    if (std::string b = bareWord(w); !b.empty()) out.push_back(b);
  return out;
}

// Level names must never reach the big screen: a child reads them as a ranking.
Strings levelNames(const std::string& s) {
  // Matched against the lower-cased token, and also against it with one trailing s removed, so
  // "Levels", "Tiers" and "ints" hit, while "b1s" and "b2s" are excluded.
  static const std::set<std::string> names = {"basic", "foundation", "intermediate", "advanced", "level",
                                              "tier",  "b1",         "b2",           "int",      "adv"};
  Strings hits;
  std::string cur;
  auto flush = [&] {
    if (cur.empty()) return;
    std::string low = text::toLower(cur);
    // The size test keeps a lone "s" from being stemmed to an empty string.
    std::string stem = low.size() > 1 && low.back() == 's' ? low.substr(0, low.size() - 1) : low;
    // The token is reported as written, not lower-cased: "Advanced readers" reports "Advanced",
    // "basics" stems to "basic" and hits, and "this" stems to "thi" and does not.
    if (names.count(low) || (stem != low && names.count(stem) && stem != "b1" && stem != "b2")) hits.push_back(cur);
    cur.clear();
  };
  // A token is a run of ASCII letters and digits plus any byte of a multibyte UTF-8 sequence, so a
  // word with an accented letter stays one token and matches no name; every other ASCII byte ends
  // a token.
  for (char c : s) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
        (static_cast<unsigned char>(c) >= 0x80))
      cur += c;
    else
      flush();
  }
  // Catches a token that runs to the end of the string.
  flush();
  return hits;
}

// Reports every fault instead of stopping at the first. Each check files its faults under the JSON
// path it is given. Most checks return whether the value had the right shape, so callers skip
// later checks that would read the wrong type.
class Checker {
 public:
  // Each entry is {"path", "message"}; an empty list means the checked value passed.
  Json errors = Json::array();

  void err(const std::string& path, const std::string& message) {
    errors.push_back(Json{{"path", path}, {"message", message}});
  }

  // Every text and every key in NFC, wherever it sits.
  void nfcWalk(const std::string& path, const Json& v) {
    if (v.is_string()) {
      const std::string& s = v.get_ref<const std::string&>();
      if (text::nfc(s) != s) err(path, "string is not Unicode NFC");
    } else if (v.is_object()) {
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (text::nfc(it.key()) != it.key()) err(path, "key " + dq(it.key()) + " is not Unicode NFC");
        nfcWalk(path + "." + it.key(), it.value());
      }
    } else if (v.is_array()) {
      for (size_t i = 0; i < v.size(); ++i) nfcWalk(path + "[" + std::to_string(i) + "]", v[i]);
    }
  }

  // Returns a shared null for a non-object or a missing key, so lookups can pass through wrong
  // shapes and the next check reports "expected a string" or similar at the right path.
  static const Json& at(const Json& o, const char* key) {
    static const Json none;
    if (!o.is_object()) return none;
    auto it = o.find(key);
    return it == o.end() ? none : *it;
  }
  static bool has(const Json& o, const char* key) { return o.is_object() && o.contains(key); }

  bool object(const std::string& path, const Json& v) {
    if (v.is_object()) return true;
    err(path, "expected an object");
    return false;
  }
  bool array(const std::string& path, const Json& v) {
    if (v.is_array()) return true;
    err(path, "expected an array");
    return false;
  }
  // Reports at most one error: a non-array is reported as such and never also as empty.
  bool nonEmptyArray(const std::string& path, const Json& v) {
    if (!array(path, v)) return false;
    if (!v.empty()) return true;
    err(path, "must not be empty");
    return false;
  }
  // Requires an exact size, and the message names both counts, e.g. "expected 7 items, got 6".
  bool count(const std::string& path, const Json& v, size_t n) {
    if (!array(path, v)) return false;
    if (v.size() == n) return true;
    err(path, "expected " + std::to_string(n) + " items, got " + std::to_string(v.size()));
    return false;
  }
  // A text that must be there and must say something.
  bool str(const std::string& path, const Json& v) {
    // Blank text counts as empty, so " \n" fails just like "".
    if (!v.is_string()) {
      err(path, "expected a string");
      return false;
    }
    if (text::trim(v.get_ref<const std::string&>()).empty()) {
      err(path, "must not be empty");
      return false;
    }
    return true;
  }
  void optStr(const std::string& path, const Json& o, const char* key) {
    if (has(o, key)) str(path + "." + key, at(o, key));
  }
  // A non-string and an unlisted string get the same message, which lists every allowed value.
  bool oneOf(const std::string& path, const Json& v, const Strings& allowed) {
    if (v.is_string() && contains(allowed, v.get<std::string>())) return true;
    err(path, "expected one of " + join(allowed, ", "));
    return false;
  }
  // Runs str first, so a missing or blank value fails there and its letters are never counted.
  bool maxLetters(const std::string& path, const Json& v, size_t n) {
    if (!str(path, v)) return false;
    const size_t m = letters(v.get<std::string>());
    if (m <= n) return true;
    err(path, "must be at most " + std::to_string(n) + " letters (it is " + std::to_string(m) + ")");
    return false;
  }
  // false, null, 1 and "true" are all rejected; only JSON true passes, and leaving the key out
  // passes too.
  void trueOrAbsent(const std::string& path, const Json& o, const char* key) {
    if (has(o, key) && at(o, key) != Json(true)) err(path + "." + key, "must be true or left out");
  }
  void mustBeTrue(const std::string& path, const Json& v, const char* message) {
    if (v != Json(true)) err(path, message);
  }
  void phoneme(const std::string& path, const Json& v) {
    if (!v.is_string()) {
      err(path, "expected a string");
      return;
    }
    // Looks the id up in the course's sound table exactly as given; the id is not normalised
    // first.
    if (!phonemeById(v.get<std::string>())) err(path, "unknown phoneme id " + dq(v.get<std::string>()));
  }
  void phonemeList(const std::string& path, const Json& v) {
    if (!array(path, v)) return;
    for (size_t i = 0; i < v.size(); ++i) phoneme(path + "[" + std::to_string(i) + "]", v[i]);
  }
  void textList(const std::string& path, const Json& v, bool nonEmpty) {
    if (!(nonEmpty ? nonEmptyArray(path, v) : array(path, v))) return;
    for (size_t i = 0; i < v.size(); ++i) str(path + "[" + std::to_string(i) + "]", v[i]);
  }
  // Keys must all come from `allowed`; `required` of them must be there.
  bool keys(const std::string& path, const Json& o, const Strings& allowed, const Strings& required) {
    // Unknown keys are reported one by one, as is each missing required key. The result is false
    // on any of these or on a non-object. Keys that are allowed but not required may be absent.
    if (!object(path, o)) return false;
    bool ok = true;
    for (auto it = o.begin(); it != o.end(); ++it)
      if (!contains(allowed, it.key())) {
        err(path + "." + it.key(), "expected one of " + join(allowed, ", "));
        ok = false;
      }
    for (const std::string& k : required)
      if (!o.contains(k)) {
        err(path + "." + k, "expected an object");
        ok = false;
      }
    return ok;
  }

  // Both brief and placeholder_id must be non-blank text.
  void picture(const std::string& path, const Json& v) {
    if (!object(path, v)) return;
    str(path + ".brief", at(v, "brief"));
    str(path + ".placeholder_id", at(v, "placeholder_id"));
  }

  // "s|a|t" or a record with marked segments.
  void displayWord(const std::string& path, const Json& v) {
    // In string form, each bar-separated piece must be non-blank: "s|a|t" passes, while "s||t",
    // "|s" and "s|" each fail with one error.
    if (v.is_string()) {
      if (!str(path, v)) return;
      const std::string s = v.get<std::string>();
      size_t start = 0;
      while (true) {
        size_t bar = s.find('|', start);
        // When no bar remains, the piece runs to the end; the loop stops only after it has checked
        // that last piece.
        if (text::trim(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start)).empty()) {
          err(path, "must not be empty");
          return;
        }
        if (bar == std::string::npos) break;
        start = bar + 1;
      }
      return;
    }
    if (!object(path, v)) return;
    const bool wordOk = str(path + ".word", at(v, "word"));
    const Json& segs = at(v, "segments");
    const std::string sp = path + ".segments";
    // The segments are still checked one by one when word itself is bad; only the final spelling
    // comparison needs both to be good.
    if (nonEmptyArray(sp, segs)) {
      std::string spelled;
      bool segsOk = true;
      size_t arcs = 0;
      for (size_t i = 0; i < segs.size(); ++i) {
        const std::string p = sp + "[" + std::to_string(i) + "]";
        const Json& seg = segs[i];
        if (!object(p, seg)) {
          segsOk = false;
          continue;
        }
        if (!str(p + ".text", at(seg, "text"))) {
          segsOk = false;
          continue;
        }
        const std::string t = at(seg, "text").get<std::string>();
        // Joins the segment texts in order for comparison with word. Any skipped segment sets
        // segsOk false, so a partial spelling is never compared.
        spelled += t;
        const size_t n = letters(t);
        // Example: word "ship" with segments "sh" as a dash, "i" as a dot and "p" as a dot passes.
        // Marking "sh" with a dot fails, because a dot covers one letter.
        if (oneOf(p + ".mark", at(seg, "mark"), {"dot", "dash", "arc"})) {
          const std::string mark = at(seg, "mark").get<std::string>();
          if (mark == "dot" && n != 1) err(p, "a dot marks one letter");
          if (mark == "dash" && n < 2) err(p, "a dash marks two or more letters");
          if (mark == "arc") {
            // Arcs are only counted for evenness: the two ends of a pair are not required to be
            // adjacent or in any order.
            ++arcs;
            if (n != 1) err(p, "each end of an arc is one letter");
          }
        }
        trueOrAbsent(p, seg, "stop");
        // A stop key on any segment but the last is reported whatever its value, in addition to
        // the trueOrAbsent check.
        if (has(seg, "stop") && i + 1 < segs.size()) err(p + ".stop", "only the last segment can stop");
      }
      if (arcs % 2) err(sp, "arc ends come in a pair");
      // This is a byte comparison, so the segments must reproduce word exactly, including case and
      // spacing.
      if (segsOk && wordOk && spelled != at(v, "word").get<std::string>())
        err(sp, "segments spell " + dq(spelled) + ", not " + dq(at(v, "word").get<std::string>()));
    }
    // Optional extras: when present, the gloss and audio id must be non-blank text, tricky must be
    // true, and picture must be a full picture record.
    optStr(path, v, "igbo_gloss");
    optStr(path, v, "audio_id");
    trueOrAbsent(path, v, "tricky");
    if (has(v, "picture")) picture(path + ".picture", at(v, "picture"));
  }
  void displayWords(const std::string& path, const Json& v, bool nonEmpty) {
    if (!(nonEmpty ? nonEmptyArray(path, v) : array(path, v))) return;
    for (size_t i = 0; i < v.size(); ++i) displayWord(path + "[" + std::to_string(i) + "]", v[i]);
  }

  void widget(const std::string& path, const Json& w) {
    if (!object(path, w)) return;
    // A missing or unknown type ends the check here; otherwise only the fields of that type are
    // checked.
    if (!oneOf(path + ".type", at(w, "type"), kWidgets)) return;
    const std::string type = at(w, "type").get<std::string>();
    const std::string wp = path + ".words";
    if (type == "SOUND_BUTTONS") {
      // SOUND_BUTTONS needs at least one word, while MASK_DICTATION may list none.
      displayWords(wp, at(w, "words"), true);
    } else if (type == "MASK_DICTATION") {
      displayWords(wp, at(w, "words"), false);
    } else if (type == "WORD_CHAIN") {
      const Json& words = at(w, "words");
      if (!array(wp, words)) return;
      // The size is checked before the words, so a chain of four gets this error as well as any
      // per-word errors.
      if (words.size() < 5 || words.size() > 7) err(wp, "a word chain has 5 to 7 words");
      displayWords(wp, words, false);
    } else if (type == "TRICKY_WORDS") {
      textList(wp, at(w, "words"), false);
    } else if (type == "ARM_TAP") {
      const Json& words = at(w, "words");
      if (!array(wp, words)) return;
      // Each entry is a record with a word and 2 to 4 sound ids, each checked against the sound
      // table, plus an optional picture.
      for (size_t i = 0; i < words.size(); ++i) {
        const std::string p = wp + "[" + std::to_string(i) + "]";
        if (!object(p, words[i])) continue;
        str(p + ".word", at(words[i], "word"));
        const Json& ph = at(words[i], "phonemes");
        if (array(p + ".phonemes", ph)) {
          if (ph.size() < 2 || ph.size() > 4) err(p + ".phonemes", "an arm tap has 2 to 4 sounds");
          phonemeList(p + ".phonemes", ph);
        }
        if (has(words[i], "picture")) picture(p + ".picture", at(words[i], "picture"));
      }
    } else if (type == "MINIMAL_PAIRS") {
      const Json& pairs = at(w, "pairs");
      if (!array(path + ".pairs", pairs)) return;
      for (size_t i = 0; i < pairs.size(); ++i) {
        const std::string p = path + ".pairs[" + std::to_string(i) + "]";
        if (!object(p, pairs[i])) continue;
        str(p + ".left", at(pairs[i], "left"));
        str(p + ".right", at(pairs[i], "right"));
      }
    } else if (type == "SENTENCES") {
      textList(path + ".lines", at(w, "lines"), false);
      // hide_buttons must be present and boolean; either value passes.
      if (!at(w, "hide_buttons").is_boolean()) err(path + ".hide_buttons", "expected a boolean");
    }
  }

  void story(const std::string& path, const Json& s) {
    if (!object(path, s)) return;
    str(path + ".title", at(s, "title"));
    const Json& pages = at(s, "pages");
    const std::string pp = path + ".pages";
    // Pages must form a non-empty array. Each page needs text and a picture, and may have glosses
    // whose words must occur in that page's text.
    const bool pagesOk = nonEmptyArray(pp, pages);
    if (pagesOk)
      for (size_t i = 0; i < pages.size(); ++i) {
        const std::string p = pp + "[" + std::to_string(i) + "]";
        const Json& page = pages[i];
        if (!object(p, page)) continue;
        const bool textOk = str(p + ".text", at(page, "text"));
        picture(p + ".picture", at(page, "picture"));
        if (!has(page, "glosses")) continue;
        const Json& gl = at(page, "glosses");
        if (!array(p + ".glosses", gl)) continue;
        // Words are taken only from valid text. When the text is invalid, a gloss word is still
        // checked as text but not looked up.
        const Strings words = textOk ? textWords(at(page, "text").get<std::string>()) : Strings();
        for (size_t k = 0; k < gl.size(); ++k) {
          const std::string g = p + ".glosses[" + std::to_string(k) + "]";
          if (!object(g, gl[k])) continue;
          str(g + ".ig", at(gl[k], "ig"));
          if (!str(g + ".word", at(gl[k], "word")) || !textOk) continue;
          // Both sides pass through bareWord, so the gloss word "Mango," matches page text ending
          // "ripe mango.".
          if (!contains(words, bareWord(at(gl[k], "word").get<std::string>())))
            err(g + ".word", "is not in the page text");
        }
      }
    if (!has(s, "completion")) return;
    const std::string cp = path + ".completion";
    const Json& c = at(s, "completion");
    if (!object(cp, c)) return;
    const Json& page = at(c, "page");
    const bool wordOk = str(cp + ".word", at(c, "word"));
    // Any whole number a page would accept, however large, is a page number to look up.
    std::optional<long long> whole = page.is_number_unsigned()
                                         ? std::optional<long long>(static_cast<long long>(std::min<unsigned long long>(
                                               page.get<unsigned long long>(), 1ULL << 62)))
                                         : wholeNumber(page);
    // Unsigned values are capped at 2^62, so the range test below rejects them instead of
    // overflowing. Other values go through wholeNumber, and anything it gives no number for, or
    // any negative number, is reported here.
    if (!whole || *whole < 0) {
      err(cp + ".page", "expected a non-negative integer");
      return;
    }
    const long long n = *whole;
    // Pages are numbered from 1. Page 0 or a page past the end is reported only when the pages
    // were valid; otherwise the pages error already stands.
    if (!pagesOk || n < 1 || n > static_cast<long long>(pages.size())) {
      if (pagesOk) err(cp + ".page", "is not a page of the story");
      return;
    }
    // Example: page 2 text "Ada ran home." has last word "home". {"page": 2, "word": "Home!"}
    // passes, while "ran" fails with "home" named in the message.
    const Json& text = at(pages[static_cast<size_t>(n - 1)], "text");
    if (!text.is_string() || !wordOk) return;
    const Strings words = textWords(text.get<std::string>());
    // A page with no words gives an empty last word, which any non-empty completion word fails to
    // match.
    const std::string last = words.empty() ? std::string() : words.back();
    if (bareWord(at(c, "word").get<std::string>()) != last)
      err(cp + ".word", "must be the last word of page " + std::to_string(n) + " (" + dq(last) + ")");
  }

  // Dispatches on the layout fixed for this screen position, not on the content's own layout_mode.
  // A wrong layout_mode is reported once in screen(), and the body is still checked against the
  // expected layout.
  void bigScreen(const std::string& path, const Json& ui, const ScreenRule& rule) {
    if (!object(path, ui)) return;
    const std::string layout = rule.layout;
    if (layout == "WHOLE_CLASS") {
      const Json& fc = at(ui, "flashcards");
      if (array(path + ".flashcards", fc)) {
        phonemeList(path + ".flashcards", fc);
        // flashcards must be an array; an empty one is allowed only when a story is given.
        if (fc.empty() && !has(ui, "story")) err(path, "needs flashcards or a story");
      }
      if (has(ui, "story")) story(path + ".story", at(ui, "story"));
    } else if (layout == "SPLIT_STATION") {
      const Json& left = at(ui, "left");
      const std::string lp = path + ".left";
      if (object(lp, left)) {
        // For P3 the left track must be "B1", and for P4 it must be "B2".
        if (at(left, "track") != Json(rule.extra))
          err(lp + ".track", std::string(rule.id) + " left side is " + rule.extra);
        optStr(lp, left, "red_alert");
        const Json& ws = at(left, "widgets");
        if (nonEmptyArray(lp + ".widgets", ws))
          for (size_t i = 0; i < ws.size(); ++i) widget(lp + ".widgets[" + std::to_string(i) + "]", ws[i]);
      }
      const Json& right = at(ui, "right");
      const std::string rp = path + ".right";
      // The right side must have exactly INT and ADV, with no other key.
      if (keys(rp, right, {"INT", "ADV"}, {"INT", "ADV"})) {
        Strings halves;
        for (const char* band : {"INT", "ADV"}) {
          const std::string p = rp + "." + band;
          const Json& side = at(right, band);
          if (!object(p, side)) continue;
          str(p + ".card_id", at(side, "card_id"));
          str(p + ".instruction", at(side, "instruction"));
          if (oneOf(p + ".first_half", at(side, "first_half"), {"TEACHER_LED", "SELF_PACED"}))
            halves.push_back(at(side, "first_half").get<std::string>());
        }
        // Judged only when both halves were valid values; two TEACHER_LED halves fail here.
        if (halves.size() == 2 && halves[0] == halves[1])
          err(rp, "A3 is with one group at a time: one TEACHER_LED, one SELF_PACED");
      }
    } else if (layout == "BUDDY_ENGINE") {
      const Json& reading = at(ui, "reading");
      // keys() only restricts the names, but str() then reports whichever of B1 and B2 is missing,
      // so both are needed.
      if (keys(path + ".reading", reading, {"B1", "B2"}, {})) {
        str(path + ".reading.B1", at(reading, "B1"));
        str(path + ".reading.B2", at(reading, "B2"));
      }
    } else {
      // This branch is GAME_AND_FOLD. The part must be GAME for P6 and FOLD for P7; on a mismatch
      // nothing else on the screen is checked.
      const std::string part = rule.extra;
      if (at(ui, "part") != Json(part)) {
        err(path + ".part", std::string(rule.id) + " is " + part);
        return;
      }
      if (part == "FOLD") {
        str(path + ".reminder", at(ui, "reminder"));
        return;
      }
      const bool gameOk = str(path + ".game_id", at(ui, "game_id"));
      const bool alien = gameOk && at(ui, "game_id") == Json("REAL_OR_ALIEN");
      const Json& tiers = at(ui, "tiers");
      const std::string tp = path + ".tiers";
      // No tier is required by keys(), but textList reports a missing tier as not an array, so all
      // three must be present.
      const bool tiersOk = keys(tp, tiers, {"B1", "B2", "INT_ADV"}, {});
      if (tiersOk)
        for (const char* t : {"B1", "B2", "INT_ADV"}) textList(tp + "." + t, at(tiers, t), false);
      // alien_words on any other game is an error and ends the checks for this screen.
      if (has(ui, "alien_words") && !alien) {
        err(path + ".alien_words", "only REAL_OR_ALIEN has made-up words");
        return;
      }
      if (!alien) return;
      const Json& aliens = at(ui, "alien_words");
      const std::string ap = path + ".alien_words";
      // The made-up words are cross-checked only when both the word list and the tiers have the
      // right shape.
      if (!array(ap, aliens) || !tiersOk) return;
      std::set<std::string> made;
      for (size_t i = 0; i < aliens.size(); ++i) {
        const std::string p = ap + "[" + std::to_string(i) + "]";
        if (!str(p, aliens[i])) continue;
        const std::string w = aliens[i].get<std::string>();
        // Example: tiers B1 ["cat","zib"] with alien_words ["zib"] passes, because zib is found in
        // B1 and B1 then holds one made-up and one real word. A tier ["zib","vop"] that is all
        // made-up fails.
        made.insert(w);
        bool found = false;
        for (const char* t : {"B1", "B2", "INT_ADV"})
          if (at(tiers, t).is_array() && contains(at(tiers, t).get<Strings>(), w)) found = true;
        if (!found) err(p, w + " is not in any tier");
      }
      for (const char* t : {"B1", "B2", "INT_ADV"}) {
        const Json& list = at(tiers, t);
        if (!list.is_array() || list.empty()) continue;
        size_t fake = 0, real = 0;
        // A non-string entry counts as a real word here.
        for (const Json& w : list) (w.is_string() && made.count(w.get<std::string>()) ? fake : real)++;
        if (!fake || !real) err(tp + "." + t, "needs at least one real word and one made-up word");
      }
    }
  }

  // index picks the rule from kScreens, so it must be 0 to 6.
  void screen(const std::string& path, const Json& s, size_t index) {
    if (!object(path, s)) return;
    const ScreenRule& rule = kScreens[index];
    if (at(s, "screen_id") != Json(rule.id))
      err(path + ".screen_id", "screen " + std::to_string(index + 1) + " must be " + rule.id);
    if (at(s, "layout_mode") != Json(rule.layout))
      err(path + ".layout_mode", std::string(rule.id) + " uses " + rule.layout);
    const Json& ta = at(s, "teacher_actions");
    // keys() only restricts the names, but str() then requires all three roles: A1, A2 and A3.
    if (keys(path + ".teacher_actions", ta, kTeacherKeys, {}))
      for (const std::string& k : kTeacherKeys) str(path + ".teacher_actions." + k, at(ta, k.c_str()));
    if (has(s, "teacher_cues")) {
      const Json& tc = at(s, "teacher_cues");
      if (keys(path + ".teacher_cues", tc, kTeacherKeys, {}))
        for (const std::string& k : kTeacherKeys) {
          const std::string p = path + ".teacher_cues." + k;
          // Counted with blankWords, so punctuation does not add words: "Stand up, please." counts
          // as three.
          if (str(p, at(tc, k.c_str())) && blankWords(at(tc, k.c_str()).get<std::string>()).size() > 15)
            err(p, "must be at most 15 words");
        }
    }
    const Json& sa = at(s, "student_actions");
    const std::string sp = path + ".student_actions";
    // Keys outside kStudentKeys are reported, allowed keys must hold non-blank text, and an empty
    // object is reported once.
    if (object(sp, sa)) {
      if (sa.empty()) err(sp, "must not be empty");
      for (auto it = sa.begin(); it != sa.end(); ++it) {
        if (!contains(kStudentKeys, it.key()))
          err(sp + "." + it.key(), "expected one of " + join(kStudentKeys, ", "));
        else
          str(sp + "." + it.key(), it.value());
      }
    }
    bigScreen(path + ".big_screen_ui", at(s, "big_screen_ui"), rule);
  }

  void littleBook(const std::string& path, const Json& b) {
    if (!object(path, b)) return;
    str(path + ".title", at(b, "title"));
    if (has(b, "warmup")) {
      const Json& w = at(b, "warmup");
      textList(path + ".warmup", w, false);
      // The size is checked after the items, so seven warm-up words give this error along with any
      // item errors.
      if (w.is_array() && w.size() > 6) err(path + ".warmup", "at most 6 warm-up words");
    }
    const Json& pages = at(b, "pages");
    // There must be exactly eight pages, each of them non-blank text.
    if (count(path + ".pages", pages, 8))
      for (size_t i = 0; i < 8; ++i) str(path + ".pages[" + std::to_string(i) + "]", pages[i]);
    if (has(b, "pictures")) {
      const Json& pics = at(b, "pictures");
      // One pass-or-fail check with a single error: a blank string, another type or a count other
      // than 8 fails. littleBookPictures builds a list of this shape.
      bool ok = pics.is_array() && pics.size() == 8;
      if (ok)
        for (const Json& p : pics)
          ok = ok && (p.is_null() || (p.is_string() && !text::trim(p.get<std::string>()).empty()));
      if (!ok) err(path + ".pictures", "needs 8 entries, a picture id or null");
    }
  }

  void noLevelNames(const std::string& path, const Json& v) {
    // A non-string is skipped here, because the length check before it has already reported it.
    if (!v.is_string()) return;
    const Strings hits = levelNames(v.get<std::string>());
    if (!hits.empty()) err(path, "must not name a level on the big screen (" + join(hits, ", ") + ")");
  }

  void tieredQa(const std::string& path, const Json& qa) {
    if (!object(path, qa)) return;
    if (maxLetters(path + ".story_title", at(qa, "story_title"), 40))
      noLevelNames(path + ".story_title", at(qa, "story_title"));
    if (maxLetters(path + ".moral", at(qa, "moral"), 32)) noLevelNames(path + ".moral", at(qa, "moral"));
    const Json& tiers = at(qa, "tiers");
    const std::string tp = path + ".tiers";
    // LITERAL, INFERENCE and MORAL must be present, SEQUENCE may be left out, and no other tier is
    // allowed.
    if (keys(tp, tiers, kQaTiers, {"LITERAL", "INFERENCE", "MORAL"})) {
      for (const std::string& name : kQaTiers) {
        if (!tiers.contains(name)) continue;
        const std::string p = tp + "." + name;
        const Json& t = tiers[name];
        if (!object(p, t)) continue;
        // Each text is scanned for level names only after it has passed its length limit.
        if (maxLetters(p + ".question", at(t, "question"), 90)) noLevelNames(p + ".question", at(t, "question"));
        if (has(t, "answer")) {
          // Only LITERAL may show an answer; the other tiers must use listen_for.
          if (name != "LITERAL")
            err(p + ".answer", "only the first question has an answer on the big screen; use listen_for");
          else if (maxLetters(p + ".answer", at(t, "answer"), 40))
            noLevelNames(p + ".answer", at(t, "answer"));
        }
        if (has(t, "listen_for")) maxLetters(p + ".listen_for", at(t, "listen_for"), 160);
        // A tier with neither answer nor listen_for is reported; LITERAL may have both.
        if (!has(t, "answer") && !has(t, "listen_for")) err(p, "needs an answer or listen_for");
        if (has(t, "igbo_hint")) {
          const std::string hp = p + ".igbo_hint";
          const Json& h = at(t, "igbo_hint");
          // Igbo hints are allowed only on LITERAL and SEQUENCE, as a list of one or two {word,
          // ig} records.
          if (name != "LITERAL" && name != "SEQUENCE") {
            err(hp, "only the first question and the What Happened question have Igbo hints");
          } else if (array(hp, h)) {
            if (h.empty() || h.size() > 2) err(hp, "expected 1–2 words");
            for (size_t i = 0; i < h.size(); ++i) {
              const std::string ep = hp + "[" + std::to_string(i) + "]";
              if (!object(ep, h[i])) continue;
              str(ep + ".word", at(h[i], "word"));
              str(ep + ".ig", at(h[i], "ig"));
            }
          }
        }
      }
    }
    mustBeTrue(path + ".needs_review", at(qa, "needs_review"), "must be true until the questions are reviewed");
  }

  void tracks(const std::string& path, const Json& t, const std::string& lesson) {
    // All four bands must be present and no other key. lesson is the validated lesson id, or empty
    // when the id was invalid.
    if (!keys(path, t, kBands, kBands)) return;
    for (const std::string& band : kBands) {
      const std::string p = path + "." + band;
      const Json& tr = t[band];
      if (!object(p, tr)) continue;
      str(p + ".focus", at(tr, "focus"));
      optStr(p, tr, "jolly_group");
      if (!has(tr, "phonemes")) continue;
      const Json& ph = at(tr, "phonemes");
      // phonemes is optional, but when present it must be a non-empty array of known ids.
      if (!nonEmptyArray(p + ".phonemes", ph)) continue;
      phonemeList(p + ".phonemes", ph);
      if (band != "B1" && band != "B2") continue;
      const FocusEntry* f = lessonFocus(band, lesson);
      if (!f) continue;  // the lesson id is reported on its own
      // Compared as JSON arrays, so the sounds must match the outline in number and order; the
      // same sounds in another order fail.
      if (ph != Json(f->sounds))
        err(p + ".phonemes",
            "must match the course outline for " + band + " " + lesson + ": [" + join(f->sounds, ", ") + "]");
    }
  }

  void lesson(const std::string& path, const Json& l) {
    // The NFC walk runs before the shape check, so a lesson that is not an object still has its
    // strings checked.
    nfcWalk(path, l);
    if (!object(path, l)) return;
    std::string id;
    // id stays empty when lesson_id is not a known code; tracks() then finds no outline entry.
    if (oneOf(path + ".lesson_id", at(l, "lesson_id"), lessonCodes())) id = at(l, "lesson_id").get<std::string>();
    const Json& theme = at(l, "theme");
    if (object(path + ".theme", theme)) {
      str(path + ".theme.en", at(theme, "en"));
      str(path + ".theme.ig", at(theme, "ig"));
    }
    str(path + ".red_alert", at(l, "red_alert"));
    tracks(path + ".tracks", at(l, "tracks"), id);
    const Json& cps = at(l, "checkpoints");
    // Only chime and banner are compared, each against kCheckpoints at the same position; other
    // fields are ignored.
    if (count(path + ".checkpoints", cps, 7))
      for (size_t i = 0; i < 7; ++i) {
        const std::string p = path + ".checkpoints[" + std::to_string(i) + "]";
        if (!object(p, cps[i])) continue;
        if (at(cps[i], "chime") != Json(kCheckpoints[i].first))
          err(p + ".chime", std::string("expected one of ") + kCheckpoints[i].first);
        if (at(cps[i], "banner") != Json(kCheckpoints[i].second))
          err(p + ".banner", std::string("expected one of ") + kCheckpoints[i].second);
      }
    const Json& screens = at(l, "screens");
    // Screens are still checked when the count is wrong, up to the first seven, so a lesson with
    // six screens has each compared with its position's rule.
    if (count(path + ".screens", screens, 7) || screens.is_array())
      for (size_t i = 0; i < screens.size() && i < 7; ++i)
        screen(path + ".screens[" + std::to_string(i) + "]", screens[i], i);
    const Json& mb = at(l, "minibooks");
    // Both B1 and B2 books are required, and no other key is allowed.
    if (keys(path + ".minibooks", mb, {"B1", "B2"}, {"B1", "B2"})) {
      littleBook(path + ".minibooks.B1", mb["B1"]);
      littleBook(path + ".minibooks.B2", mb["B2"]);
    }
    tieredQa(path + ".tiered_qa", at(l, "tiered_qa"));
    mustBeTrue(path + ".needs_review", at(l, "needs_review"), "must be true until the content is reviewed");
  }

  // key is the lesson code the alert is filed under; the alert's own lesson_id must equal it.
  void redAlert(const std::string& path, const Json& a, const std::string& key) {
    nfcWalk(path, a);
    if (!object(path, a)) return;
    oneOf(path + ".lesson_id", at(a, "lesson_id"), {key});
    const Json& focus = at(a, "focus");
    // focus must be a non-empty list, and each entry must come from kFocuses.
    if (nonEmptyArray(path + ".focus", focus))
      for (size_t i = 0; i < focus.size(); ++i) oneOf(path + ".focus[" + std::to_string(i) + "]", focus[i], kFocuses);
    str(path + ".screen", at(a, "screen"));
    str(path + ".teacher", at(a, "teacher"));
    const Json& ex = at(a, "examples");
    if (array(path + ".examples", ex))
      for (size_t i = 0; i < ex.size(); ++i) {
        const std::string p = path + ".examples[" + std::to_string(i) + "]";
        if (!object(p, ex[i])) continue;
        str(p + ".say", at(ex[i], "say"));
        str(p + ".not", at(ex[i], "not"));
      }
    const Json& pairs = at(a, "pairs");
    if (array(path + ".pairs", pairs))
      for (size_t i = 0; i < pairs.size(); ++i) {
        const std::string p = path + ".pairs[" + std::to_string(i) + "]";
        if (!object(p, pairs[i])) continue;
        str(p + ".left", at(pairs[i], "left"));
        str(p + ".right", at(pairs[i], "right"));
        oneOf(p + ".focus", at(pairs[i], "focus"), kFocuses);
      }
    const Json& accent = at(a, "accent");
    if (object(path + ".accent", accent)) {
      textList(path + ".accent.let_go", at(accent, "let_go"), false);
      textList(path + ".accent.watch", at(accent, "watch"), false);
    }
    // model_only is optional; when present it must be non-blank text.
    optStr(path, a, "model_only");
    mustBeTrue(path + ".needs_review", at(a, "needs_review"), "must be true until the content is reviewed");
  }

  // On success returns {"ok": true, key: value}; on failure returns {"ok": false, "errors":
  // [...]}, without the value.
  Json answer(const char* key, const Json& value) const {
    if (errors.empty()) return Json{{"ok", true}, {key, value}};
    return Json{{"ok", false}, {"errors", errors}};
  }
};

// Gives the free functions the same null-on-missing lookup as Checker::at.
const Json& fieldOf(const Json& o, const char* key) { return Checker::at(o, key); }

// A slot is either a lesson id string or an object with a string lesson field. Anything else gives
// "", which callers treat as no lesson.
std::string lessonIdOf(const Json& slot) {
  if (slot.is_string()) return slot.get<std::string>();
  const Json& l = fieldOf(slot, "lesson");
  return l.is_string() ? l.get<std::string>() : std::string();
}

}  // namespace

// Checks one lesson, with paths rooted at "$".
Json validateSeasonLesson(const Json& value) {
  Checker c;
  c.lesson("$", value);
  return c.answer("lesson", value);
}

Json validateSeasonLessons(const Json& list) {
  Checker c;
  if (!c.array("$", list)) return c.answer("lessons", list);
  std::set<std::string> seen;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string p = "$[" + std::to_string(i) + "]";
    c.lesson(p, list[i]);
    const Json& id = fieldOf(list[i], "lesson_id");
    // Only valid codes are tracked, so an unknown id is reported once, by the lesson check, and
    // not also as a duplicate. The second and later copies of a code are the ones reported.
    if (id.is_string() && contains(lessonCodes(), id.get<std::string>()) && !seen.insert(id.get<std::string>()).second)
      c.err(p + ".lesson_id", "duplicate lesson " + id.get<std::string>());
  }
  return c.answer("lessons", list);
}

// Returns the plain error list, empty when the alert passes, with paths under the given path.
Json redAlertErrors(const Json& alert, const std::string& key, const std::string& path) {
  Checker c;
  c.redAlert(path, alert, key);
  return c.errors;
}

// Returns every fault in one season content object; an empty list means the season can be used.
Json seasonProblems(const Json& content) {
  Checker c;
  if (!c.object("$", content)) return c.errors;
  const Json& lessons = fieldOf(content, "lessons");
  if (!c.array("$.lessons", lessons)) return c.errors;
  Json v = validateSeasonLessons(lessons);
  if (v["ok"] == false)
    for (Json e : v["errors"]) {
      // Rebases paths from the lesson list check: "$[3].theme.en" becomes "$.lessons[3].theme.en".
      e["path"] = "$.lessons" + e["path"].get<std::string>().substr(1);
      c.errors.push_back(e);
    }
  std::set<std::string> ids;
  // Ids come from every lesson, whether or not it passed, so a lesson with errors is not also
  // reported as missing.
  for (const Json& l : lessons)
    if (fieldOf(l, "lesson_id").is_string()) ids.insert(fieldOf(l, "lesson_id").get<std::string>());
  const Json& alerts = fieldOf(content, "red_alerts");
  // A bad red_alerts value still lets the missing-lesson check run for every code.
  const bool alertsOk = c.object("$.red_alerts", alerts);
  for (const std::string& code : lessonCodes()) {
    if (!ids.count(code)) c.err("$.lessons", "missing lesson " + code);
    if (!alertsOk) continue;
    const std::string p = "$.red_alerts." + code;
    if (!alerts.contains(code)) {
      c.err(p, "missing red alert for " + code);
      continue;
    }
    // Each alert's errors are added under "$.red_alerts.<code>".
    for (const Json& e : redAlertErrors(alerts[code], code, p)) c.errors.push_back(e);
  }
  return c.errors;
}

// ---- the library

bool SeasonLibrary::isWritten(std::string_view season) const { return seasons.count(std::string(season)) > 0; }

// An unknown season falls back to SEASON_A. seasonLibrary refuses to build a library without it,
// so at() finds it.
const Json& SeasonLibrary::seasonOf(std::string_view season) const {
  auto it = seasons.find(std::string(season));
  return it != seasons.end() ? it->second : seasons.at("SEASON_A");
}

// A linear search of the season's ordered lessons; it returns null when the id is not there.
Json SeasonLibrary::lessonOf(std::string_view season, std::string_view lesson) const {
  for (const Json& l : seasonOf(season)["lessons"])
    if (l["lesson_id"] == Json(std::string(lesson))) return l;
  return Json();
}

std::string SeasonLibrary::skinForWeek(const Json& config, const Json& week) const {
  // Picks the week's season from the club config, passing the list of written seasons along.
  return clubSkinForWeek(config, week, Json(written));
}

const Json& SeasonLibrary::seasonForWeek(const Json& config, const Json& week) const {
  return seasonOf(skinForWeek(config, week));
}

Json SeasonLibrary::lessonForTrack(const Json& config, const Json& week, std::string_view track) const {
  // The season is the week's; a jump moves a track along the lessons, never into another season's content.
  auto pos = lessonPositionForWeek(config, week, track);
  // Null when the track has no lesson position in this week.
  if (!pos) return Json();
  return lessonOf(skinForWeek(config, week), pos->lesson);
}

Json SeasonLibrary::lessonSetForWeek(const Json& config, const Json& week) const {
  const std::string skin = skinForWeek(config, week);
  // Every slot's lesson is resolved in the week's season through lessonOf.
  return buildLessonSet(config, week, skin, [&](const std::string& l) { return lessonOf(skin, l); });
}

Json SeasonLibrary::summary() const { return Json{{"written", written}, {"with_content", with_content}}; }

Result<SeasonLibrary> seasonLibrary(const Json& contents) {
  // Null contents means the shipped files. A non-list, an unknown pack or a pack given twice fails
  // the whole build.
  const Json list = contents.is_null() ? shippedSeasonContents() : contents;
  if (!list.is_array()) return Error{"BAD_REQUEST", "The season contents are a list."};
  std::map<std::string, const Json*> byPack;
  for (const Json& c : list) {
    const Json& pack = fieldOf(c, "pack");
    if (!isThemePackId(pack))
      return Error{"BAD_REQUEST", "Each season content names its pack: SEASON_A, SEASON_B or SEASON_C."};
    if (!byPack.emplace(pack.get<std::string>(), &c).second)
      return Error{"BAD_REQUEST", "season " + pack.get<std::string>() + " is given twice"};
  }
  SeasonLibrary lib;
  // Walks the packs in themePacks order, so written and with_content follow that order whatever
  // order the contents came in.
  for (const ThemePack& p : themePacks()) {
    auto it = byPack.find(p.id);
    if (it == byPack.end()) continue;
    const Json& c = *it->second;
    auto nonEmpty = [&](const char* k) {
      const Json& v = fieldOf(c, k);
      return (v.is_array() || v.is_object()) && !v.empty();
    };
    // with_content records any season that has content at all, even one that then fails its checks
    // and is not written.
    if (nonEmpty("lessons") || nonEmpty("mission_cards") || nonEmpty("mission_sheets") || nonEmpty("red_alerts"))
      lib.with_content.push_back(p.id);
    // A season with any problem is left out without an error; only its with_content entry remains.
    if (!seasonProblems(c).empty()) continue;
    Json season = c;
    Json ordered = Json::array();
    // Rewrites the lessons in lessonCodes order; seasonProblems has already ensured that each code
    // appears exactly once and no other id appears.
    for (const std::string& code : lessonCodes())
      for (const Json& l : c["lessons"])
        if (l["lesson_id"] == Json(code)) ordered.push_back(l);
    season["lessons"] = ordered;
    lib.written.push_back(p.id);
    lib.seasons.emplace(p.id, std::move(season));
  }
  // Required because seasonOf falls back to SEASON_A.
  if (!lib.isWritten("SEASON_A"))
    return Error{"BAD_REQUEST", "Season A must be written: unwritten seasons fall back to it"};
  return lib;
}

Json shippedSeasonContents() {
  Json out = Json::array();
  for (std::string_view path : content::paths()) {
    // Takes only bundled paths under seasons/ that end in .json; files that can't be read or
    // parsed are skipped without an error.
    if (path.substr(0, 8) != "seasons/" || path.size() < 13 || path.substr(path.size() - 5) != ".json") continue;
    auto t = content::get(path);
    if (!t) continue;
    auto parsed = text::parseJson(*t);
    if (parsed) out.push_back(parsed.value());
  }
  return out;
}

const Result<SeasonLibrary>& shippedSeasonLibrary() {
  // Built once, on the first call, and shared after that; a build error is kept and returned every
  // time.
  static const Result<SeasonLibrary> lib = seasonLibrary(Json());
  return lib;
}

// ---- lessons of a week

Json buildLessonSet(const Json& config, const Json& week, const std::string& season, const LessonLookup& lookup) {
  // For each slot, records the lesson position and the looked-up lesson, both null when the track
  // has no position this week.
  Json slots = Json::object(), lessons = Json::object();
  for (const std::string& track : kSlots) {
    auto pos = lessonPositionForWeek(config, week, track);
    slots[track] = pos ? toJson(*pos) : Json();
    lessons[track] = pos ? lookup(pos->lesson) : Json();
  }
  return Json{{"week", week}, {"pack", season}, {"slots", slots}, {"lessons", lessons}};
}

bool isSplitWeek(const Json& slots) {
  // True when the whole class has a lesson and some band has a different one; bands with no lesson
  // are ignored. Example: WHOLE "L3" with B2 "L4" gives true, and an empty WHOLE gives false
  // whatever the bands hold.
  const std::string whole = lessonIdOf(fieldOf(slots, "WHOLE"));
  if (whole.empty()) return false;
  for (const std::string& band : kBands) {
    const std::string l = lessonIdOf(fieldOf(slots, band.c_str()));
    if (!l.empty() && l != whole) return true;
  }
  return false;
}

Json lessonGroups(const Json& slots) {
  // Groups the slots by lesson in kSlots order. Example: WHOLE L3, B1 L3, B2 L4 and INT L3 give
  // [{L3: WHOLE, B1, INT}, {L4: B2}], and slots without a lesson are left out.
  Json out = Json::array();
  for (const std::string& track : kSlots) {
    const std::string l = lessonIdOf(fieldOf(slots, track.c_str()));
    if (l.empty()) continue;
    bool placed = false;
    for (Json& g : out)
      if (g["lesson"] == Json(l)) {
        g["tracks"].push_back(track);
        placed = true;
      }
    if (!placed) out.push_back(Json{{"lesson", l}, {"tracks", Json::array({track})}});
  }
  return out;
}

Json lessonGroupsLine(const Json& slots, const std::string& season) {
  // Null on weeks that are not split. Otherwise each group's season lesson code, or its raw id
  // when there is no code, is joined with " · " in group order.
  if (!isSplitWeek(slots)) return Json();
  Strings codes;
  for (const Json& g : lessonGroups(slots)) {
    auto code = seasonLessonCode(season, g["lesson"].get<std::string>());
    codes.push_back(code ? code.value() : g["lesson"].get<std::string>());
  }
  return join(codes, " · ");
}

// ---- red alerts

Json redAlertNotes(const Json& alert) {
  // Notes come in a fixed order: the teacher text, then the shared final-sound note when
  // FINAL_CONSONANT is among the focuses, then model_only. Blank texts are skipped.
  Json out = Json::array();
  const Json& teacher = fieldOf(alert, "teacher");
  if (teacher.is_string() && !text::trim(teacher.get<std::string>()).empty()) out.push_back(teacher);
  const Json& focus = fieldOf(alert, "focus");
  if (focus.is_array() && std::find(focus.begin(), focus.end(), Json("FINAL_CONSONANT")) != focus.end())
    out.push_back(kFinalSoundNote);
  const Json& model = fieldOf(alert, "model_only");
  if (model.is_string() && !text::trim(model.get<std::string>()).empty()) out.push_back(model);
  return out;
}

std::string pairBattleLine(const Json& pair) {
  auto side = [&](const char* k) {
    const Json& v = fieldOf(pair, k);
    return v.is_string() ? v.get<std::string>() : std::string();
  };
  const Json& focus = fieldOf(pair, "focus");
  // Example: {"left": "stop", "right": "sop", "focus": "CLUSTER"} gives "Glue the sounds, nothing
  // in between: stop, sop.". A missing side gives an empty string in its place.
  const std::string both = side("left") + ", " + side("right") + ".";
  if (focus == Json("VOWEL_LENGTH")) return "Make the long one longer: " + both;
  if (focus == Json("CLUSTER")) return "Glue the sounds, nothing in between: " + both;
  // Any other focus, including FINAL_CONSONANT and a missing focus, gets the final-sound line.
  return "Say the last sound, add nothing: " + both;
}

Json redAlertFocusOf(const std::string& line, const Json& alerts) {
  const std::string want = text::trim(line);
  // Accepts a list of alerts or an object, whose values are then walked; a blank line or any other
  // shape gives null.
  if (want.empty() || (!alerts.is_array() && !alerts.is_object())) return Json();
  for (const Json& a : alerts) {
    const Json& screen = fieldOf(a, "screen");
    // The trimmed screen text must equal the trimmed line. The first match decides the result, and
    // later alerts with the same screen are never tried.
    if (!screen.is_string() || text::trim(screen.get<std::string>()) != want) continue;
    const Json& focus = fieldOf(a, "focus");
    // Only the first focus is returned, and only when it is a string; otherwise the matched alert
    // gives null.
    if (focus.is_array() && !focus.empty() && focus[0].is_string()) return focus[0];
    return Json();
  }
  return Json();
}

Json littleBookPictures(const std::string& book) {
  Json out = Json::array();
  // Eight picture ids, one per page, with pages 2 and 8 left null: "ant" gives "ant-p1", null,
  // "ant-p3" through "ant-p7", then null.
  for (int i = 1; i <= 8; ++i) out.push_back(i == 2 || i == 8 ? Json() : Json(book + "-p" + std::to_string(i)));
  return out;
}

}  // namespace vrd::programme
