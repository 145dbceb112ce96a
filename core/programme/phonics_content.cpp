// Built-in phonics content checks. Every count and cross-reference the course relies on is checked
// here, with the program's own rules (records, decodability, quiz selection), never a second copy.
#include "programme/phonics_content.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "programme/cards.hpp"
#include "programme/course.hpp"
#include "programme/decodable.hpp"
#include "programme/lexicon.hpp"
#include "programme/phonics.hpp"
#include "programme/sounds.hpp"
#include "programme/units.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::programme {
namespace {

// Gives an empty string for a non-object, a missing key or a non-string value, so checks can
// compare against "" without testing types.
std::string str(const Json& o, const char* key) {
  if (!o.is_object()) return {};
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
const Json& member(const Json& o, const char* key) {
  // Missing members resolve to this shared null. That lets lookups chain, as in member(member(rec,
  // "caps"), "marks"), without checking each level.
  static const Json none;
  if (!o.is_object()) return none;
  auto it = o.find(key);
  return it == o.end() ? none : *it;
}
std::vector<std::string> stringList(const Json& v) {
  // Non-string elements are dropped silently, so a list with bad entries shows up as a count or
  // content mismatch rather than a type error.
  std::vector<std::string> out;
  if (v.is_array())
    for (const Json& x : v)
      if (x.is_string()) out.push_back(x.get<std::string>());
  return out;
}
bool has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}
std::string n2s(size_t n) { return std::to_string(n); }

// Gathers every problem as "file: where: what" and keeps going, so one run reports all faults in
// the content.
struct Problems {
  std::vector<std::string> list;
  void add(const std::string& file, const std::string& where, const std::string& what) {
    list.push_back(file + ": " + where + ": " + what);
  }
  void review(const std::string& file, const std::string& where, const Json& o) {
    // Only the JSON value true passes. A missing key, false or the string "true" is reported.
    if (member(o, "needs_review") != Json(true)) add(file, where, "needs_review must be true");
  }
};

// Expected word counts of layer-1 groups G1 to G7, indexed by group minus one.
const std::vector<int> kGroupCounts = {25, 76, 104, 67, 60, 59, 53};
// The layer-2 list names in the order the file must give them. They are compared as a whole, so
// the order matters.
const std::vector<std::string> kLists = {
    "a_e",       "e_e",        "i_e",       "o_e",         "u_e",       "silent",    "y_ee",      "y_ie",
    "ay",        "oy",         "ea",        "igh",         "ow_oa",     "ow_ou",     "ir",        "ur",
    "er",        "ew",         "aw",        "au",          "al",        "soft_c",    "soft_g",    "ph",
    "air",       "ear",        "are",       "blend_start", "blend_end", "syllables", "suffix_ed", "suffix_ing",
    "suffix_er", "suffix_est", "suffix_ly", "course_b2"};

// A layer-2 word shows its list when the list's pattern, feature or sound is in it.
bool showsList(const Json& rec, const std::string& list) {
  // Checks in turn: the list named as a pattern or a feature, a silent mark array for "silent", a
  // syllable feature for "syllables", and always true for "course_b2". Failing all of these, any
  // segment whose sound equals the list name counts; for example, list "ay" passes when a
  // segment's sound is "ay".
  const std::vector<std::string> patterns = stringList(member(rec, "patterns"));
  const std::vector<std::string> features = stringList(member(rec, "features"));
  if (has(patterns, list) || has(features, list)) return true;
  if (list == "silent") return member(member(member(rec, "caps"), "marks"), "silent").is_array();
  if (list == "syllables") return has(features, "two_syllable") || has(features, "multi_syllable");
  if (list == "course_b2") return true;
  for (const Json& s : member(rec, "segments"))
    if (str(s, "sound") == list) return true;
  return false;
}

void checkLayer1(Problems& p, std::set<std::string>& words) {
  const std::string F = "layer1.json";
  // Besides checking, this fills `words` with every layer-1 word, which checkLayer2 and
  // checkTricky read later.
  const Json& file = phonicsContent("layer1");
  p.review(F, "$", file);
  const Json& groups = member(file, "groups");
  for (int g = 1; g <= 7; ++g) {
    const std::string key = "G" + std::to_string(g);
    const std::vector<std::string> specs = stringList(member(groups, key.c_str()));
    if (static_cast<int>(specs.size()) != kGroupCounts[static_cast<size_t>(g - 1)])
      p.add(
          F, key,
          "expected " + std::to_string(kGroupCounts[static_cast<size_t>(g - 1)]) + " words, got " + n2s(specs.size()));
    // Known content is every sound through group g with no patterns and no tricky words, so each
    // word must decode from sounds alone.
    const Json known = {{"sounds", soundsThroughGroup(g)}, {"patterns", Json::array()}, {"tricky", Json::array()}};
    for (const std::string& spec : specs) {
      const Json rec = buildWordRecord(Json(), "", Json(spec));
      const std::string w = rec["word"].get<std::string>();
      const std::string at = key + " \"" + spec + "\"";
      if (!words.insert(w).second) p.add(F, at, "duplicate word");
      int top = 0;
      // top becomes the highest group of any sound in the word. 99 marks an unresolvable box, so
      // the group message below is skipped for it.
      for (const Json& id : rec["phoneme_ids"]) {
        const Phoneme* ph = phonemeById(id.get<std::string>());
        if (!ph) {
          p.add(F, at, "a box does not resolve to exactly one sound");
          top = 99;
          break;
        }
        top = std::max(top, ph->jolly_group);
      }
      // Each word must reach its own group. A G3 word whose sounds stop at group 2 is reported as
      // "uses sounds up to group 2".
      if (top != 99 && top != g) p.add(F, at, "uses sounds up to group " + std::to_string(top));
      const Json r = checkDecodable(w, known, Json());
      // The word counts as decodable only when it is checked as exactly one word, classed
      // decodable and found in bank1.
      if (r["words"].size() != 1 || r["words"][0]["category"] != "decodable" || r["words"][0]["source"] != "bank1")
        p.add(F, at, "not decodable with groups 1–" + std::to_string(g));
    }
  }
  // These words must also be found through builtinLayer1, not just in the raw file.
  for (const char* w : {"cat", "duck", "step", "this", "root", "rain"})
    if (!findWord(builtinLayer1(), w).is_object()) p.add(F, "$", std::string("must hold \"") + w + "\"");
}

void checkLayer2(Problems& p, std::set<std::string>& layer1Words) {
  const std::string F = "layer2.json";
  const Json& file = phonicsContent("layer2");
  p.review(F, "$", file);
  const Json& lists = member(file, "lists");
  std::vector<std::string> names;
  if (lists.is_object())
    for (const auto& [k, v] : lists.items()) names.push_back(k);
  // Any missing, extra or reordered list fails with this single message; the lists found are still
  // checked one by one.
  if (names != kLists) p.add(F, "lists", "expected the 36 lists in course order");
  size_t total = 0;
  std::set<std::string> words;
  for (const std::string& list : names) {
    for (const std::string& spec : stringList(lists[list])) {
      ++total;
      const std::string at = list + " \"" + spec + "\"";
      const Json parsed = parsePatternSpec(spec);
      for (const Json& issue : parsed["issues"]) p.add(F, at, issue.get<std::string>());
      const Json rec = buildPatternWord(spec);
      const std::string w = rec["word"].get<std::string>();
      if (!words.insert(w).second) p.add(F, at, "duplicate word");
      if (layer1Words.count(w)) p.add(F, at, "also in layer 1");
      // A segment without a sound is allowed only for an arc-marked "e".
      for (const Json& s : rec["segments"])
        if (str(s, "sound").empty() && !(s["mark"] == "arc" && s["text"] == "e"))
          p.add(F, at, "segment \"" + str(s, "text") + "\" has no sound");
      if (!showsList(rec, list)) p.add(F, at, "does not show " + list);
    }
  }
  // The total counts every spec read, duplicates included.
  if (total != 382) p.add(F, "lists", "expected 382 words, got " + n2s(total));
  for (const char* w : {"cake", "market", "jumped", "running"})
    if (!words.count(w)) p.add(F, "$", std::string("must hold \"") + w + "\"");
  // Merged only after the checks, so a layer-2 word repeated within layer 2 is reported as a
  // duplicate, not as "also in layer 1".
  for (const std::string& w : words) layer1Words.insert(w);
}

void checkTricky(Problems& p, const std::set<std::string>& bankWords) {
  const std::string F = "tricky.json";
  const Json& file = phonicsContent("tricky");
  p.review(F, "$", file);
  const Json& list = builtinTricky();
  // A wrong length stops the tricky checks here, because the checks below compare by position
  // against an expected list of this length.
  if (!list.is_array() || list.size() != 74) {
    p.add(F, "words", "expected 74 words");
    return;
  }
  const auto& steps = trickyWordSteps();
  std::vector<std::string> expected;
  // The expected order is the first three steps of trickyWordSteps, with "of" taken out of the
  // first step, then "friend" and "school".
  for (size_t s = 0; s < 3; ++s)
    for (const std::string& w : steps[s])
      if (!(s == 0 && w == "of")) expected.push_back(w);
  expected.push_back("friend");
  expected.push_back("school");
  // Every word in the first twelve positions must be a key here, because at() throws
  // std::out_of_range otherwise.
  static const std::map<std::string, std::string> step1Units = {
      {"I", "sh"},  {"the", "th"}, {"he", "qu"}, {"she", "qu"}, {"me", "ou"},  {"we", "ou"},
      {"be", "oi"}, {"was", "ue"}, {"to", "er"}, {"do", "er"},  {"are", "ar"}, {"all", "ar"}};
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& t = list[i];
    const std::string w = str(t, "word");
    const std::string at = "[" + n2s(i) + "] " + w;
    if (w != expected[i]) p.add(F, at, "expected \"" + expected[i] + "\"");
    // The bank words are compared in lower case, so a tricky "I" clashes with a bank word "i".
    if (bankWords.count(text::toLower(w))) p.add(F, at, "is in a word bank");
    const Json& idx = member(t, "tricky_indices");
    const size_t len = text::codePointLength(w);
    // The indices must be non-empty, integers, strictly rising and below the word's code-point
    // length. For "was" (length 3), [1, 2] passes, while [2, 1] and [3] fail.
    bool good = idx.is_array() && !idx.empty();
    long long last = -1;
    if (good)
      for (const Json& x : idx) {
        good = good && x.is_number_integer() && x.get<long long>() > last &&
               x.get<long long>() < static_cast<long long>(len);
        if (good) last = x.get<long long>();
      }
    if (!good) p.add(F, at, "tricky_indices must be rising letter positions of the word");
    const Json& j = member(t, "jolly");
    // Positions 72 and 73, the two words appended last, must have no jolly entry.
    if (i >= 72) {
      if (!j.is_null()) p.add(F, at, "carries no jolly entry");
      continue;
    }
    // The step follows from position: 0–11 are step 1, 12–39 step 2 and 40–71 step 3. The order is
    // the position plus one.
    const int step = i < 12 ? 1 : i < 40 ? 2 : 3;
    if (member(j, "order") != Json(i + 1) || member(j, "step") != Json(step)) p.add(F, at, "order or step is wrong");
    const std::string unit = str(j, "unit"), band = str(j, "band");
    if (step == 1) {
      if (step1Units.at(w) != unit) p.add(F, at, "unit must be " + step1Units.at(w));
      // For step 1, the band follows from position: the first seven are ORANGE, the next three RED
      // and the last two YELLOW.
      const std::string want = i < 7 ? "ORANGE" : i < 10 ? "RED" : "YELLOW";
      if (band != want) p.add(F, at, "band must be " + want);
    } else {
      // The unit must be one or two digits and between 1 and 13, so "13" passes while "14" and ""
      // fail. The short-circuit keeps stoi from ever seeing a non-numeric string.
      bool numeric = !unit.empty() && unit.size() <= 2 && std::all_of(unit.begin(), unit.end(), ::isdigit);
      if (!numeric || std::stoi(unit) < 1 || std::stoi(unit) > 13) p.add(F, at, "unit must be \"1\"–\"13\"");
      // "of" must be RED whatever its step; other words take the colours of their step.
      const std::set<std::string> bands = w == "of"   ? std::set<std::string>{"RED"}
                                          : step == 2 ? std::set<std::string>{"YELLOW", "GREEN"}
                                                      : std::set<std::string>{"BLUE", "PURPLE"};
      if (!bands.count(band)) p.add(F, at, "band is not one of the step's colours");
    }
  }
  struct Given {
    const char* word;
    std::vector<int> idx;
    const char* unit;
    const char* band;
  };
  // Spot checks against three fixed rows. A word missing from the list produces no problem here.
  for (const Given& g : {Given{"was", {1, 2}, "ue", "RED"}, Given{"little", {4, 5}, "10", "GREEN"},
                         Given{"because", {1, 3, 4, 5, 6}, "4", "BLUE"}}) {
    for (const Json& t : list)
      if (str(t, "word") == g.word &&
          (t["tricky_indices"] != Json(g.idx) || str(member(t, "jolly"), "unit") != g.unit ||
           str(member(t, "jolly"), "band") != g.band))
        p.add(F, g.word, "differs from the course's own row");
  }
  const Json& families = member(file, "families");
  // A wrong family count is reported, but the families are still checked as long as the value is
  // an array.
  if (!families.is_array() || families.size() != 28) p.add(F, "families", "expected 28 families");
  std::vector<std::string> trickyWords;
  for (const Json& t : list) trickyWords.push_back(str(t, "word"));
  std::map<std::string, std::string> hints;
  if (families.is_array())
    for (size_t i = 0; i < families.size(); ++i) {
      const Json& f = families[i];
      const std::string at = "families[" + n2s(i) + "]";
      p.review(F, at, f);
      const std::vector<std::string> ws = stringList(member(f, "words"));
      if (ws.empty() || str(f, "hint").empty()) p.add(F, at, "needs words and a hint");
      for (const std::string& w : ws)
        if (!has(trickyWords, w)) p.add(F, at, "\"" + w + "\" is not a tricky word");
      std::string key;
      // The key is the words joined with a trailing comma each; for example, ["of"] becomes "of,".
      // The file's word order therefore has to match the keys below.
      for (const std::string& w : ws) key += w + ",";
      hints[key] = str(f, "hint");
    }
  const std::vector<std::pair<std::string, std::string>> given = {
      {"he,she,me,we,be,", "The e at the end says /ee/."},
      {"was,what,want,", "The a says /o/."},
      {"could,should,would,", "The oul says /oo/; the l is quiet."},
      {"of,", "The f says /v/."}};
  // operator[] inserts an empty hint for a missing key, so an absent family fails the same
  // comparison as a wrong hint.
  for (const auto& [k, h] : given)
    if (hints[k] != h) p.add(F, "families", "must hold {" + k + "} with \"" + h + "\"");
}

void checkNamesAndPacks(Problems& p) {
  const Json& names = phonicsContent("names");
  p.review("names.json", "$", names);
  const std::vector<std::string> list = stringList(member(names, "names"));
  if (list.size() != 17) p.add("names.json", "names", "expected 17 names");
  for (const char* n : {"Ada", "Obi", "Ugo", "Chidi", "Emeka", "Ngozi", "Aba", "Umuahia", "Igwe"})
    if (!has(list, n)) p.add("names.json", "names", std::string("must hold ") + n);

  const std::string F = "contrast.json";
  const Json& file = phonicsContent("contrast");
  struct Pack {
    const char* id;
    std::vector<std::string> tags;
  };
  // Expected packs in order, each with its exact tag list; "correct-collect" must carry no tags.
  const std::vector<Pack> packs = {{"thin-tin", {"A-th"}},  {"this-dis", {"A-th"}},    {"fan-van", {"A-vf"}},
                                   {"seat-sit", {"A-vw"}},  {"pin-pen-pan", {"A-vw"}}, {"gate-get", {"A-vw"}},
                                   {"correct-collect", {}}, {"ten-tent", {"E-cd"}},    {"sport-support", {"E-ep"}},
                                   {"bad-dad", {"E-bd"}},   {"big-dig", {"E-bd"}}};
  const Json& got = builtinPacks();
  if (!got.is_array() || got.size() != packs.size()) {
    p.add(F, "packs", "expected 11 packs");
    return;
  }
  const Json& pairs = member(member(file, "traps"), "pairs");
  for (size_t i = 0; i < packs.size(); ++i) {
    const Json& g = got[i];
    const std::string id = packs[i].id;
    p.review(F, id, g);
    if (str(g, "id") != id) p.add(F, "packs[" + n2s(i) + "]", "expected " + id);
    std::vector<std::string> words;
    std::string cur;
    // Appending "-" flushes the last word, so "pin-pen-pan" gives pin, pen, pan.
    for (char c : id + "-") {
      if (c == '-') {
        words.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    if (stringList(member(g, "words")) != words) p.add(F, id, "words must be the id split on \"-\"");
    if (stringList(member(g, "tags")) != packs[i].tags) p.add(F, id, "tags differ");
    // The first seven packs must have source PRD and the rest ADDED.
    if (str(g, "source") != (i < 7 ? "PRD" : "ADDED")) p.add(F, id, "source differs");
    if (str(g, "note").empty()) p.add(F, id, "needs a note");
    const std::vector<std::string> ids = stringList(member(g, "phoneme_ids"));
    if (ids.empty()) p.add(F, id, "needs phoneme_ids");
    for (const std::string& s : ids)
      if (!phonemeById(s)) p.add(F, id, "unknown sound " + s);
    bool entry = false;
    // Every pack needs at least one trap pair with its id. Each matching pair's target must index
    // one of the pack's words; for "pin-pen-pan" that is 0 to 2.
    if (pairs.is_array())
      for (const Json& e : pairs)
        if (str(e, "id") == id) {
          entry = true;
          const Json& target = member(e, "target");
          if (!target.is_number_integer() || target.get<long long>() < 0 ||
              target.get<long long>() >= static_cast<long long>(words.size()))
            p.add(F, "traps.pairs " + id, "target must index a word");
          p.review(F, "traps.pairs " + id, e);
        }
    if (!entry) p.add(F, id, "has no trap-library entry");
  }
}

void checkAlien(Problems& p) {
  const Json& file = phonicsContent("alien");
  // Every lesson code needs a B1 and a B2 list of 2–7 words. A lesson missing from the file reads
  // as empty lists and is reported.
  for (const std::string& lesson : lessonCodes())
    for (const char* track : {"B1", "B2"}) {
      const std::vector<std::string> words = stringList(member(member(file, lesson.c_str()), track));
      if (words.size() < 2 || words.size() > 7) p.add("alien.json", lesson + "." + track, "lists hold 2–7 words");
    }
}

void checkLessons(Problems& p) {
  const std::string F = "units.json";
  const Json& file = phonicsContent("units");
  const Json& lessons = builtinUnitLessons();
  const auto& units = unitCodes();
  if (!lessons.is_array() || lessons.size() != 24) {
    p.add(F, "lessons", "expected 24 unit lessons");
    // With a wrong count the lessons present are still checked, as long as they form an array.
    if (!lessons.is_array()) return;
  }
  (void)file;
  const Json& packs = builtinPacks();
  const Json& traps = member(phonicsContent("contrast"), "traps");
  std::vector<std::string> packIds, trickyWords, diphthongs, clusters;
  for (const Json& pk : packs) packIds.push_back(str(pk, "id"));
  for (const Json& t : builtinTricky()) trickyWords.push_back(str(t, "word"));
  for (const Json& d : member(traps, "diphthongs")) diphthongs.push_back(str(d, "id"));
  for (const Json& c : member(traps, "clusters")) clusters.push_back(str(c, "id"));
  static const std::set<std::string> hosts = {"MASCOT_UGO", "MASCOT_ODUM", "MASCOT_ENYI", "MASCOT_MBE"};
  for (size_t i = 0; i < lessons.size(); ++i) {
    const Json& l = lessons[i];
    const std::string unit = str(l, "unit");
    const std::string at = unit.empty() ? "[" + n2s(i) + "]" : unit;
    // Units must follow unitCodes position by position.
    if (i < units.size() && unit != units[i]) p.add(F, at, "expected unit " + units[i]);
    if (str(l, "title").empty() || !hosts.count(str(l, "host"))) p.add(F, at, "needs a title and a host");
    const int index = unitIndex(unit);
    // A plan starting group 1 in week 1 makes unit index n course week n. A negative index is
    // clamped to week 0, which comes before the start and so has no new sounds.
    const Json status = phonicsStatus(Json{{"start_week", 1}, {"start_jolly_group", 1}}, Json(std::max(index, 0)));
    const bool review = isReviewUnit(unit);
    Json wantReview = Json::array();
    // A review unit reviews the whole group. A teaching unit from index 2 on reviews the previous
    // week's new sounds, or the last two of that week's review list if it was a review week; for
    // example, index 5 follows the group-1 review week at index 4.
    if (review) {
      wantReview = status["review"];
    } else if (index >= 2) {
      const Json prev = phonicsStatus(Json{{"start_week", 1}, {"start_jolly_group", 1}}, Json(index - 1));
      wantReview = prev["is_spiral_review_week"] == true
                       ? Json(std::vector<std::string>(prev["review"].end() - 2, prev["review"].end()))
                       : prev["current"];
    }
    if (member(l, "new_phonemes") != status["current"]) p.add(F, at, "new_phonemes disagree with the course");
    if (member(l, "review_phonemes") != wantReview) p.add(F, at, "review_phonemes disagree with the course");
    for (const std::string& id : stringList(member(member(l, "warmup"), "contrast_pack_ids")))
      if (!has(packIds, id)) p.add(F, at, "unknown contrast pack " + id);
    if (!member(member(l, "warmup"), "mouth_theatre").is_array()) p.add(F, at, "warmup.mouth_theatre must be a list");
    const Json& song = member(l, "song");
    p.review(F, at + ".song", song);
    if (member(song, "bpm") != Json(84) || str(song, "title").empty()) p.add(F, at, "song needs a title and bpm 84");
    const Json& lines = member(song, "lines");
    if (!lines.is_array() || lines.size() != 8) p.add(F, at, "song needs 8 lines");
    for (const Json& line : lines)
      if (str(line, "text").empty() || str(line, "action").empty() || member(line, "beats") != Json(6))
        p.add(F, at, "each song line needs text, action and 6 beats");
    const Json& story = member(l, "mini_story");
    p.review(F, at + ".mini_story", story);
    const Json& panels = member(story, "panels");
    if (!panels.is_array() || panels.size() < 4 || panels.size() > 5) p.add(F, at, "mini story needs 4–5 panels");
    for (const Json& panel : panels)
      if (str(panel, "text_en").empty() || !member(panel, "picture").is_object())
        p.add(F, at, "each panel needs text_en and a picture");
    // Blend and Elkonin words must be layer-1 words that decode as exactly one word with only the
    // sounds taught up to this unit.
    const Json known = {{"sounds", taughtSounds(status)}, {"patterns", Json::array()}, {"tricky", Json::array()}};
    const Json& steps = member(l, "phonics_steps");
    for (const char* key : {"blend_words", "elkonin_words"})
      for (const std::string& w : stringList(member(steps, key))) {
        const Json r = checkDecodable(w, known, Json());
        if (!findWord(builtinLayer1(), w).is_object() || r["decodable"] != Json(1))
          p.add(F, at, std::string(key) + " \"" + w + "\" is not a layer-1 word taught by this unit");
      }
    for (const std::string& w : stringList(member(steps, "tricky_words")))
      if (!has(trickyWords, w)) p.add(F, at, "\"" + w + "\" is not a tricky word");
    const Json& lt = member(l, "traps");
    for (const std::string& d : stringList(member(lt, "diphthongs")))
      if (!has(diphthongs, d)) p.add(F, at, "unknown diphthong trap " + d);
    for (const std::string& c : stringList(member(lt, "clusters")))
      if (!has(clusters, c)) p.add(F, at, "unknown cluster trap " + c);
    for (const std::string& spec : stringList(member(lt, "stress")))
      if (!trapCard("STRESS", spec, Json(), Json()).ok()) p.add(F, at, "bad stress spec \"" + spec + "\"");
    p.review(F, at + ".closing", member(l, "closing"));
    p.review(F, at + ".enyi_task", member(l, "enyi_task"));
    const Json& quiz = member(l, "quiz_bank");
    int current = 0, earlier = 0;
    if (quiz.is_array())
      for (size_t q = 0; q < quiz.size(); ++q) {
        const Json& item = quiz[q];
        const std::string qat = at + ".quiz_bank[" + n2s(q) + "]";
        // Quiz ids are numbered from 1, as in the unit code followed by "-q1".
        if (str(item, "quiz_item_id") != unit + "-q" + n2s(q + 1))
          p.add(F, qat, "id must be " + unit + "-q" + n2s(q + 1));
        auto texts = quizItemTexts(item, Json());
        if (!texts) {
          p.add(F, qat, texts.error().message);
          continue;
        }
        if (str(item, "skill_id") != texts.value()["skill_id"])
          p.add(F, qat, "skill_id must be " + texts.value()["skill_id"].get<std::string>());
        // An item without source_unit counts as belonging to this unit.
        const std::string src = str(item, "source_unit").empty() ? unit : str(item, "source_unit");
        if (!isUnit(src) || unitIndex(src) > index) p.add(F, qat, "source_unit must be this unit or an earlier one");
        (unitIndex(src) < index ? earlier : current) += 1;
      }
    // Review units need at least 5 earlier items; teaching units from index 1 need 3 current ones,
    // and from index 2 also 2 earlier ones.
    if (review && earlier < 5) p.add(F, at, "a review week needs at least 5 earlier items");
    if (!review && index >= 1 && current < 3) p.add(F, at, "a teaching week needs at least 3 current items");
    if (!review && index >= 2 && earlier < 2) p.add(F, at, "a teaching week needs at least 2 earlier items");
    // The quiz must actually fill 5 items through the same pickQuiz the program uses.
    if (pickQuiz(l, 5, 0).size() != 5) p.add(F, at, "the quiz does not fill 5 items");
  }
}

}  // namespace

Json contrastTags() {
  Json tags = Json::array({
      {{"tag", "A-th"}, {"kind", "EXEMPT"}, {"label", "Accent: th said as t/d"}},
      {{"tag", "A-vw"}, {"kind", "EXEMPT"}, {"label", "Accent: vowel variant"}},
      {{"tag", "A-vf"}, {"kind", "EXEMPT"}, {"label", "Accent: f/v variant"}},
      {{"tag", "E-cd"}, {"kind", "ERROR"}, {"label", "Last consonant dropped"}},
      {{"tag", "E-ep"}, {"kind", "ERROR"}, {"label", "Extra vowel added"}},
      {{"tag", "E-bd"}, {"kind", "ERROR"}, {"label", "Letter mix-up (b/d) or guessing"}},
      {{"tag", "E-nm"}, {"kind", "ERROR"}, {"label", "Letter names, not blended"}},
      {{"tag", "hesitation_3s"}, {"kind", "MODIFIER"}, {"label", "Waited 3 seconds or more"}},
  });
  // The exempt, errors and all lists repeat the tags above by hand, so adding a tag means editing
  // both places.
  return Json{{"tags", tags},
              {"exempt", {"A-th", "A-vw", "A-vf"}},
              {"errors", {"E-cd", "E-ep", "E-bd", "E-nm"}},
              {"all", {"A-th", "A-vw", "A-vf", "E-cd", "E-ep", "E-bd", "E-nm", "hesitation_3s"}}};
}

// Bundles the built-in content; the families and the traps are taken out of their files with
// member, so a missing key gives null.
Json phonicsCatalog() {
  return Json{{"phonemes", builtinPhonemes()},
              {"layer1", builtinLayer1()},
              {"layer2", builtinLayer2()},
              {"tricky", builtinTricky()},
              {"families", member(phonicsContent("tricky"), "families")},
              {"names", builtinNames()},
              {"packs", builtinPacks()},
              {"traps", member(phonicsContent("contrast"), "traps")},
              {"alien_words", phonicsContent("alien")},
              {"lessons", builtinUnitLessons()}};
}

// The order matters: words grows through layer 1 and then layer 2 before checkTricky reads it. An
// empty result means every check passed.
std::vector<std::string> validatePhonicsContent() {
  Problems p;
  std::set<std::string> words;
  checkLayer1(p, words);
  checkLayer2(p, words);
  checkTricky(p, words);
  checkNamesAndPacks(p);
  checkAlien(p);
  checkLessons(p);
  return p.list;
}

}  // namespace vrd::programme
