// Class notes: tags and suggestions, note records, "To check today", launch routes and runs,
// cancelling and settling follow-up checks, the block list, seat focus and the child split.
#include "assess/notes.hpp"
#include "assess/record_fields.hpp"

#include <algorithm>
#include <set>

#include "assess/skill_check.hpp"
#include "programme/calendar.hpp"
#include "programme/course.hpp"
#include "programme/units.hpp"
#include "roster/students.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::assess {
namespace {

const Json kNull = nullptr;
const Json kEmptyArr = Json::array();
const Json kEmptyObj = Json::object();

using fields::arr;
using fields::get;
using fields::obj;
using fields::str;
// Linear scan with Json equality, so every list kept by addOnce stays free of duplicates and keeps
// first-insertion order, at a cost that grows with the list length.
bool contains(const Json& list, const Json& v) { return std::find(list.begin(), list.end(), v) != list.end(); }
void addOnce(Json& list, const Json& v) {
  if (!contains(list, v)) list.push_back(v);
}

// The order of kDomains sets the order of skill_domains in summariseTags. kItemKeys names the four
// keys that every items object carries.
const std::vector<std::string> kDomains = {"letters", "sounds", "blend", "read", "understand", "grammar", "engagement"};
const std::vector<std::string> kItemKeys = {"letters", "phonemes", "words", "grammar"};

// One fixed tag record. An empty itemKey means the tag names no suspected items. Otherwise items
// are filed under that key of the items object.
struct Tag {
  const char* id;
  const char* label;
  const char* signal;
  std::vector<std::string> domains, subtests;
  const char* itemKey;
  std::vector<std::string> items;
};

// Built once on first call as a function-local static. tagDefinition scans it linearly, so the
// first entry with a matching id wins.
const std::vector<Tag>& fixedTags() {
  static const std::vector<Tag> t = {
      {"th_to_t_d", "th → t / d", "SUSPECTED_GAP", {"sounds"}, {"subtest2_sounds"}, "phonemes", {"th"}},
      {"v_to_f_b", "v → f / b", "SUSPECTED_GAP", {"sounds"}, {"subtest2_sounds"}, "phonemes", {"v"}},
      {"ng_extra", "ng → ng-g", "SUSPECTED_GAP", {"sounds"}, {"subtest2_sounds"}, "phonemes", {"ng"}},
      {"uh_added", "Adds “uh” to sounds", "SUSPECTED_GAP", {"sounds"}, {"subtest2_sounds"}, "", {}},
      {"coda_vowel_added", "Vowel added at the end", "SUSPECTED_GAP", {"blend"}, {"subtest3_blend"}, "", {}},
      {"blending_slow", "Blending slow", "SUSPECTED_GAP", {"blend"}, {"subtest3_blend"}, "", {}},
      {"possible_memorisation",
       "Possible memorisation",
       "SUSPECTED_GAP",
       {"blend", "read"},
       {"subtest3_blend"},
       "",
       {}},
      {"guessed_from_picture", "Guessed from picture", "SUSPECTED_GAP", {"read"}, {"subtest4_read"}, "", {}},
      {"letter_b_d", "b / d mix-up", "SUSPECTED_GAP", {"letters"}, {"subtest1_letters"}, "letters", {"b", "d"}},
      {"tricky_word", "Tricky word", "SUSPECTED_GAP", {"read"}, {"subtest4_read"}, "", {}},
      {"literal_gap", "Literal Q&A gap", "SUSPECTED_GAP", {"understand"}, {"subtest5_understand"}, "", {}},
      {"inferential_gap", "Inferential gap", "SUSPECTED_GAP", {"understand"}, {"subtest5_understand"}, "", {}},
      {"retell_gap", "Could not retell", "SUSPECTED_GAP", {"understand"}, {"subtest5_understand"}, "", {}},
      {"capital_letters",
       "Capital letters",
       "SUSPECTED_GAP",
       {"grammar"},
       {"subtest6_grammar"},
       "grammar",
       {"capital letters"}},
      {"not_joining_in", "Not joining in", "SUSPECTED_GAP", {"engagement"}, {}, "", {}},
      {"clean_sounds", "Pure sounds, no “uh”", "STRONG_PROGRESS", {"sounds"}, {}, "", {}},
      {"clean_blending", "Clean blending", "STRONG_PROGRESS", {"blend"}, {}, "", {}},
      {"read_without_dots", "Read without dots", "STRONG_PROGRESS", {"read"}, {}, "", {}},
      {"strong_inference", "Strong inference", "STRONG_PROGRESS", {"understand"}, {}, "", {}},
      {"ready_for_next_step", "Ready for next step", "STRONG_PROGRESS", {}, {}, "", {}},
      {"buddy_potential", "Buddy potential", "STRONG_PROGRESS", {"engagement"}, {}, "", {}},
      {"self_corrected", "Self-corrected", "LEARNING_NOTE", {"read"}, {}, "", {}},
      {"helped_buddy", "Helped buddy", "LEARNING_NOTE", {"engagement"}, {}, "", {}},
      {"focused", "Focused", "LEARNING_NOTE", {"engagement"}, {}, "", {}},
      {"needs_encouragement", "Needs encouragement", "LEARNING_NOTE", {"engagement"}, {}, "", {}},
  };
  return t;
}

// Every item key is present with an empty array, so callers can index any key without checking
// that it exists.
Json emptyItems() {
  Json o = Json::object();
  for (const auto& k : kItemKeys) o[k] = Json::array();
  return o;
}

// Items are filled only under itemKey, and only when itemKey is non-empty. The other three keys
// stay empty arrays.
Json definition(const std::string& id, const std::string& label, const char* signal, std::vector<std::string> domains,
                std::vector<std::string> subtests, const std::string& itemKey, std::vector<std::string> items) {
  Json it = emptyItems();
  if (!itemKey.empty()) it[itemKey] = items;
  return Json{{"id", id},           {"label", label},       {"signal", signal},
              {"domains", domains}, {"subtests", subtests}, {"items", it}};
}

// A block that is not a string counts as "ANY". A string that is not listed falls to "ACTIVITY",
// so "break" and "learning_game" are treated as activities.
std::string category(const Json& block) {
  if (!block.is_string()) return "ANY";
  const std::string b = block.get<std::string>();
  if (b == "silent_signal" || b == "station_split" || b == "one_to_one_tests") return "PHONICS";
  if (b == "storytelling" || b == "buddy_reading") return "STORY";
  if (b == "tiered_qa") return "QA";
  return "ACTIVITY";
}

// Trims first and then lowercases, so " Cat " and "cat" give the same word.
std::string wordOf(std::string_view w) { return text::toLower(text::trim(w)); }

// Every mode other than the two named ones, QUEUE_FOR_BUDDY included, gets the buddy check-in
// label.
const char* modeLabel(const std::string& mode) {
  if (mode == "LAUNCH_NOW") return "Now";
  if (mode == "QUEUE_NEXT_WEEK") return "Next week";
  return "Today’s buddy check-in";
}

// Non-string entries are dropped. One name comes back alone, and three come back as "A, B and C",
// with no comma before "and".
std::string joinNames(const Json& names) {
  std::vector<std::string> n;
  for (const Json& v : names)
    if (v.is_string()) n.push_back(v.get<std::string>());
  if (n.empty()) return "";
  if (n.size() == 2) return n[0] + " and " + n[1];
  std::string out = n[0];
  for (size_t i = 1; i < n.size(); ++i) out += (i + 1 == n.size() ? " and " : ", ") + n[i];
  return out;
}

const Json& trigger(const Json& note) { return obj(note, "trigger"); }
// Only the two placement and skill-check types count as triggered. A missing trigger or type
// "NONE" does not.
bool triggered(const Json& note) {
  std::string t = str(trigger(note), "type");
  return t == "TYPE1_TARL" || t == "TYPE2_EGRA";
}

// Orders by the given key in UTF-16 text order and breaks ties by id, so the stable sorts that use
// it get a strict order.
bool earlierBy(const Json& a, const Json& b, const char* key) {
  int c = text::compareUtf16(str(a, key), str(b, key));
  return c != 0 ? c < 0 : text::compareUtf16(str(a, "id"), str(b, "id")) < 0;
}

// Keeps empty pieces: "a,,b" gives ["a","","b"], and "" gives [""]. This lets readLaunchRun reject
// a run that contains blank ids.
std::vector<std::string> splitComma(const std::string& s) {
  std::vector<std::string> out;
  size_t from = 0;
  while (true) {
    size_t at = s.find(',', from);
    out.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return out;
}

// Subtest ids that are not in the table come back unchanged as their own label.
std::string subtestLabel(const std::string& s) {
  static const std::map<std::string, std::string> t = {
      {"subtest1_letters", "Letters"}, {"subtest2_sounds", "Sounds"},         {"subtest3_blend", "Blend"},
      {"subtest4_read", "Read"},       {"subtest5_understand", "Understand"}, {"subtest6_grammar", "Grammar"}};
  auto it = t.find(s);
  return it == t.end() ? s : it->second;
}

}  // namespace

// "c_k" is special-cased. Otherwise at most one suffix is stripped, the first that matches:
// "th_voiced" gives "th" and "a_long" gives "a". A string that is only a suffix, such as "_long",
// is kept, because the string must be longer than the suffix.
std::string tagSound(std::string_view soundId) {
  std::string s(soundId);
  if (s == "c_k") return "ck";
  for (const char* end : {"_unvoiced", "_voiced", "_long", "_short"}) {
    std::string e(end);
    if (s.size() > e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0)
      return s.substr(0, s.size() - e.size());
  }
  return s;
}

// Fixed tags are checked first, then the two prefixes. "sound:" or "word:" with nothing after it
// matches neither and returns null. For "word: Cat " the id stays as given, while the label and
// the words item become the trimmed lowercase "cat".
Json tagDefinition(std::string_view id) {
  for (const Tag& t : fixedTags())
    if (id == t.id) return definition(t.id, t.label, t.signal, t.domains, t.subtests, t.itemKey, t.items);
  const std::string s(id);
  if (s.size() > 6 && s.compare(0, 6, "sound:") == 0) {
    std::string sound = s.substr(6);
    return definition(s, "Sound " + sound, "SUSPECTED_GAP", {"sounds"}, {"subtest2_sounds"}, "phonemes", {sound});
  }
  if (s.size() > 5 && s.compare(0, 5, "word:") == 0) {
    std::string w = wordOf(s.substr(5));
    return definition(s, "“" + w + "”", "SUSPECTED_GAP", {"blend"}, {"subtest3_blend"}, "words", {w});
  }
  return nullptr;
}

// Unknown ids fall back to the id with underscores turned into spaces: "foo_bar" gives "foo bar".
std::string tagLabel(std::string_view id) {
  Json d = tagDefinition(id);
  if (d.is_object()) return d["label"].get<std::string>();
  std::string s(id);
  std::replace(s.begin(), s.end(), '_', ' ');
  return s;
}

// Builds an ordered list of ids from the signal and the block category, then keeps the first
// occurrence of each id and drops ids that have no definition. An unknown signal returns an empty
// array.
Json tagSuggestions(std::string_view signal, const Json& context) {
  const std::string c = category(get(context, "block"));
  std::vector<std::string> ids;
  if (signal == "STRONG_PROGRESS") {
    if (c == "PHONICS")
      ids = {"clean_sounds", "clean_blending", "read_without_dots", "ready_for_next_step", "buddy_potential"};
    else if (c == "STORY")
      ids = {"read_without_dots", "strong_inference", "clean_blending", "ready_for_next_step", "buddy_potential"};
    else if (c == "QA")
      ids = {"strong_inference", "ready_for_next_step", "buddy_potential"};
    else if (c == "ACTIVITY")
      ids = {"buddy_potential", "clean_blending", "ready_for_next_step"};
    else
      ids = {"clean_sounds",     "clean_blending",      "read_without_dots",
             "strong_inference", "ready_for_next_step", "buddy_potential"};
  } else if (signal == "LEARNING_NOTE") {
    ids = {"self_corrected", "helped_buddy", "focused", "needs_encouragement"};
  } else if (signal == "SUSPECTED_GAP") {
    // Taught sounds and lesson sounds are pooled after tagSound normalisation, so "th_voiced" in
    // either list enables th_to_t_d.
    std::set<std::string> present;
    for (const char* key : {"taught", "sounds"})
      for (const Json& s : arr(context, key))
        if (s.is_string()) present.insert(tagSound(s.get<std::string>()));
    // The three sound-specific gap tags are offered only for phonics blocks, or when no block is
    // known.
    if (c == "PHONICS" || c == "ANY") {
      if (present.count("th")) ids.push_back("th_to_t_d");
      if (present.count("v")) ids.push_back("v_to_f_b");
      if (present.count("ng")) ids.push_back("ng_extra");
    }
    std::vector<std::string> list;
    if (c == "PHONICS")
      list = {"uh_added", "blending_slow", "possible_memorisation", "coda_vowel_added", "letter_b_d", "tricky_word"};
    else if (c == "STORY")
      list = {"literal_gap",          "inferential_gap",       "tricky_word",
              "guessed_from_picture", "possible_memorisation", "blending_slow"};
    else if (c == "QA")
      list = {"literal_gap", "inferential_gap", "retell_gap"};
    else if (c == "ACTIVITY")
      list = {"not_joining_in", "blending_slow", "possible_memorisation"};
    else
      list = {"blending_slow", "possible_memorisation", "literal_gap",   "inferential_gap",
              "tricky_word",   "capital_letters",       "not_joining_in"};
    ids.insert(ids.end(), list.begin(), list.end());
    // Capital letters is added for older children only in phonics blocks. The generic "ANY" list
    // already carries it for everyone.
    if (get(context, "older") == Json(true) && c == "PHONICS") ids.push_back("capital_letters");
    if (c == "PHONICS") {
      const Json& sounds = arr(context, "sounds");
      // Only the first six entries are looked at. Empty ones are skipped there, so fewer than six
      // sound tags can come out.
      for (size_t i = 0; i < sounds.size() && i < 6; ++i)
        if (sounds[i].is_string() && !sounds[i].get<std::string>().empty())
          ids.push_back("sound:" + tagSound(sounds[i].get<std::string>()));
    }
    // Word tags are capped at six for phonics, four for stories and none for other blocks. As with
    // sounds, the cap counts entries looked at, not tags made.
    size_t words = c == "PHONICS" ? 6 : c == "STORY" ? 4 : 0;
    const Json& ws = arr(context, "words");
    for (size_t i = 0; i < ws.size() && i < words; ++i)
      if (ws[i].is_string() && !wordOf(ws[i].get<std::string>()).empty())
        ids.push_back("word:" + wordOf(ws[i].get<std::string>()));
  }
  Json out = Json::array();
  // Duplicates collapse here: lesson sounds "th_voiced" and "th_unvoiced" both become "sound:th",
  // which is listed once.
  std::set<std::string> seen;
  for (const auto& id : ids)
    if (seen.insert(id).second) {
      Json d = tagDefinition(id);
      if (d.is_object()) out.push_back(d);
    }
  return out;
}

// For each string track, the per-track lesson wins over the session lesson. Tracks whose lesson is
// not a lesson code are skipped. "sounds" gathers focus sounds for B1 and B2 only, while "taught"
// gathers known content for any track.
Json lessonSoundsFor(const Json& tracks, const Json& sessionLesson, const Json& perTrack) {
  Json sounds = Json::array(), taught = Json::array();
  if (tracks.is_array())
    for (const Json& t : tracks) {
      if (!t.is_string()) continue;
      const std::string track = t.get<std::string>();
      std::string lesson = str(perTrack, track);
      if (lesson.empty() && sessionLesson.is_string()) lesson = sessionLesson.get<std::string>();
      if (!programme::isLessonCode(lesson)) continue;
      if (track == "B1" || track == "B2") {
        int n = programme::lessonNumberOf(lesson);
        // Walks from the current lesson back to the one before it, never below 1. Lesson 5 reads
        // lessons 5 then 4, and lesson 1 reads only itself. Lesson number k is taken from
        // lessonCodes() at index k-1, and the current lesson's sounds come first.
        for (int k = n; k >= std::max(1, n - 1); --k)
          if (const auto* f = programme::lessonFocus(track, programme::lessonCodes()[k - 1]))
            for (const auto& s : f->sounds) addOnce(sounds, tagSound(s));
      }
      if (auto known = programme::knownContent(track, lesson))
        for (const auto& s : known->sounds) addOnce(taught, tagSound(s));
    }
  return Json{{"sounds", sounds}, {"taught", taught}};
}

// Gathers distinct lowercase single words in three passes per track: the unit's phonics steps,
// then the lesson screens whose left panel belongs to this track, then game tier words that the
// same screen does not list as alien words.
Json lessonWordsFor(const Json& tracks, const Json& lessons, const Json& cohort, const Json& week) {
  Json out = Json::array();
  auto add = [&](const Json& w) {
    if (!w.is_string()) return;
    // Authored display words are written with a bar between sound boxes ("s|a|t").
    std::string plain = w.get<std::string>();
    plain.erase(std::remove(plain.begin(), plain.end(), '|'), plain.end());
    std::string word = wordOf(plain);
    // Anything that still contains a space after normalising, such as a phrase, is dropped, and so
    // is an empty result. "S|a|t" becomes "sat".
    if (!word.empty() && word.find(' ') == std::string::npos) addOnce(out, word);
  };
  // Sound-button style widgets may hold objects with a "word" field or plain strings. Tricky-word
  // widgets are read as plain strings only.
  auto displayWord = [&](const Json& w) { add(w.is_object() ? get(w, "word") : w); };
  if (!tracks.is_array()) return out;
  for (const Json& t : tracks) {
    if (!t.is_string()) continue;
    const std::string track = t.get<std::string>();
    // The unit pass runs only when both cohort and week are given and the track maps to a group.
    if (!cohort.is_null() && !week.is_null())
      if (auto group = programme::groupOfBand(track)) {
        const Json unit = programme::unitLessonFor(Json(), cohort, programme::teamOfGroup(*group), week);
        for (const char* key : {"blend_words", "elkonin_words", "tricky_words"})
          for (const Json& w : arr(obj(unit, "phonics_steps"), key)) add(w);
      }
    const Json& lesson = get(lessons, track);
    if (!lesson.is_object()) continue;
    for (const Json& screen : arr(lesson, "screens")) {
      const Json& left = obj(obj(screen, "big_screen_ui"), "left");
      if (str(left, "track") != track) continue;
      for (const Json& widget : arr(left, "widgets")) {
        const std::string type = str(widget, "type");
        if (type == "SOUND_BUTTONS" || type == "MASK_DICTATION" || type == "WORD_CHAIN" || type == "ARM_TAP")
          for (const Json& w : arr(widget, "words")) displayWord(w);
        else if (type == "TRICKY_WORDS")
          for (const Json& w : arr(widget, "words")) add(w);
      }
    }
    // INT and ADV share the "INT_ADV" tier list. Other tracks read the tier named after
    // themselves.
    const std::string tier = track == "INT" || track == "ADV" ? "INT_ADV" : track;
    for (const Json& screen : arr(lesson, "screens")) {
      const Json& ui = obj(screen, "big_screen_ui");
      if (str(ui, "part") != "GAME") continue;
      // Alien words are excluded only within their own game screen, and they are matched on the
      // normalised form.
      std::set<std::string> made;
      for (const Json& a : arr(ui, "alien_words"))
        if (a.is_string()) made.insert(wordOf(a.get<std::string>()));
      for (const Json& w : arr(obj(ui, "tiers"), tier))
        if (w.is_string() && !made.count(wordOf(w.get<std::string>()))) add(w);
    }
  }
  return out;
}

// Tags that are not strings or have no definition are skipped. Domains come out in kDomains order
// and subtests in skillSubtests() order, so subtests missing from that list are dropped. Items are
// deduplicated in order of first appearance across the tags.
Json summariseTags(const Json& ids) {
  std::set<std::string> domains, subtests;
  Json items = emptyItems();
  if (ids.is_array())
    for (const Json& id : ids) {
      if (!id.is_string()) continue;
      Json d = tagDefinition(id.get<std::string>());
      if (!d.is_object()) continue;
      for (const Json& x : d["domains"]) domains.insert(x.get<std::string>());
      for (const Json& x : d["subtests"]) subtests.insert(x.get<std::string>());
      for (const auto& k : kItemKeys)
        for (const Json& x : d["items"][k]) addOnce(items[k], x);
    }
  Json dom = Json::array(), sub = Json::array();
  for (const auto& d : kDomains)
    if (domains.count(d)) dom.push_back(d);
  for (const auto& s : skillSubtests())
    if (subtests.count(s)) sub.push_back(s);
  return Json{{"skill_domains", dom}, {"prefill_subtests", sub}, {"suspected_items", items}};
}

// All checks run before any record is built, so an error leaves nothing half made. An empty
// student list with an empty id array passes and yields an empty array. Every record shares the
// same tags, summary, trigger and timestamp, and recorded_at equals updated_at.
Result<Json> makeClassNotes(const Json& draft, const Json& context, const Json& ids) {
  const Json& students = arr(draft, "student_ids");
  if (!ids.is_array() || ids.size() != students.size()) return Error{"ID_COUNT", "one id per child"};
  for (size_t i = 0; i < students.size(); ++i)
    if (!students[i].is_string() || !ids[i].is_string() || ids[i].get<std::string>().empty())
      return Error{"BAD_REQUEST", "Children and ids are texts."};
  const std::string signal = str(draft, "signal");
  if (signal != "SUSPECTED_GAP" && signal != "STRONG_PROGRESS" && signal != "LEARNING_NOTE")
    return Error{"BAD_REQUEST", "Unknown signal."};
  Json tags = Json::array();
  for (const Json& t : arr(draft, "tags"))
    if (t.is_string()) addOnce(tags, t);
  Json summary = summariseTags(tags);
  // The note is NFC-normalised and trimmed, then cut to 140 code points. It is trimmed again
  // because the cut can end on whitespace.
  std::string note = text::cutCodePoints(text::trim(text::nfc(str(draft, "note"))), 140);
  note = text::trim(note);
  const Json& tr = obj(draft, "trigger");
  // A missing trigger type means "NONE". A missing mode means QUEUE_FOR_BUDDY. Only skill checks
  // (TYPE2) carry the prefill subtests taken from the tags.
  const std::string type = str(tr, "type").empty() ? "NONE" : str(tr, "type");
  Json trig;
  if (type == "NONE") {
    trig = Json{{"type", "NONE"}, {"prefill_subtests", Json::array()}};
  } else if (type == "TYPE1_TARL" || type == "TYPE2_EGRA") {
    std::string mode = str(tr, "mode").empty() ? "QUEUE_FOR_BUDDY" : str(tr, "mode");
    if (mode != "LAUNCH_NOW" && mode != "QUEUE_FOR_BUDDY" && mode != "QUEUE_NEXT_WEEK")
      return Error{"BAD_REQUEST", "Unknown trigger mode."};
    trig = Json{{"type", type},
                {"mode", mode},
                {"prefill_subtests", type == "TYPE2_EGRA" ? summary["prefill_subtests"] : Json::array()},
                {"status", "QUEUED"}};
  } else {
    return Error{"BAD_REQUEST", "Unknown trigger type."};
  }
  const Json& block = get(context, "block");
  const std::string now = str(context, "now"), role = str(context, "observer_role");
  Json out = Json::array();
  for (size_t i = 0; i < students.size(); ++i) {
    Json r = Json::object();
    r["id"] = ids[i];
    r["cohort_id"] = str(context, "cohort_id");
    r["student_id"] = students[i];
    r["session_id"] = str(context, "session_id");
    // A week number that is not a whole number is stored as 0. lesson_ref becomes null unless it
    // is a string.
    r["week_number"] = programme::wholeNumber(get(context, "week_number")).value_or(0);
    r["lesson_ref"] = get(context, "lesson_ref").is_string() ? get(context, "lesson_ref") : Json(nullptr);
    if (block.is_object()) {
      if (get(block, "instance_id").is_string()) r["block_instance_id"] = block["instance_id"];
      if (get(block, "block_type").is_string()) r["block_type"] = block["block_type"];
    }
    r["observer_teacher_id"] = str(context, "observer_teacher_id");
    if (!role.empty()) r["observer_role"] = role;
    r["device_id"] = str(context, "device_id");
    r["recorded_at"] = now;
    r["signal_type"] = signal;
    r["skill_domains"] = summary["skill_domains"];
    r["tags"] = tags;
    r["suspected_items"] = summary["suspected_items"];
    if (!note.empty()) r["note"] = note;
    r["trigger"] = trig;
    r["updated_at"] = now;
    r["updated_by_device"] = str(context, "device_id");
    out.push_back(r);
  }
  return out;
}

// Untriggered drafts give "Saved for …". LAUNCH_NOW gives null, meaning no message. Otherwise the
// text reads, for example, "Placement queued (Next week) for Ana and Ben." The mode is not checked
// here, so an unknown mode gets the buddy label.
Json noteConfirmation(const Json& draft, const Json& names) {
  const Json& tr = obj(draft, "trigger");
  const std::string type = str(tr, "type"), mode = str(tr, "mode").empty() ? "QUEUE_FOR_BUDDY" : str(tr, "mode");
  const std::string who = joinNames(names);
  if (type != "TYPE1_TARL" && type != "TYPE2_EGRA") return "Saved for " + who + ".";
  if (mode == "LAUNCH_NOW") return nullptr;
  return std::string(type == "TYPE1_TARL" ? "Placement" : "Skill check") + " queued (" + modeLabel(mode) + ") for " +
         who + ".";
}

// Picks triggered notes for today's check list. These are this session's QUEUE_FOR_BUDDY notes,
// plus notes of any mode from other sessions of an earlier week. A queued week-4 note from another
// session shows in a week-5 session as rolled.
Json checksForSession(const Json& notes, const Json& session, long long offsetMinutes) {
  const std::string sid = str(session, "class_session_id"), date = str(session, "session_date");
  const auto week = programme::wholeNumber(get(session, "week_number"));
  std::set<std::string> present;
  for (const Json& a : arr(session, "attendance_records"))
    if (str(a, "status") == "P") present.insert(str(a, "student_id"));
  std::vector<const Json*> picked;
  if (notes.is_array())
    for (const Json& n : notes) {
      if (!triggered(n)) continue;
      const Json& tr = trigger(n);
      bool own = str(n, "session_id") == sid;
      auto nw = programme::wholeNumber(get(n, "week_number"));
      bool ofThis = own && str(tr, "mode") == "QUEUE_FOR_BUDDY";
      // Roll-over needs both week numbers. A session or note without a whole-number week never
      // rolls.
      bool rolled = !own && week && nw && *nw < *week;
      if (!ofThis && !rolled) continue;
      const std::string status = str(tr, "status");
      // Queued notes stay. Done notes stay only if their updated_at falls on the session date in
      // local time at the given offset, so a check finished today remains visible. Cancelled notes
      // drop.
      bool keep = status == "QUEUED" ||
                  (status == "DONE" && roster::localDateOf(str(n, "updated_at"), offsetMinutes).value_or("") == date);
      if (!keep) continue;
      // When attendance lists any present child, only present children's notes stay. With no
      // attendance marked, rolled notes are dropped and only this session's own notes are kept.
      if (!present.empty() ? !present.count(str(n, "student_id")) : !ofThis) continue;
      picked.push_back(&n);
    }
  std::stable_sort(picked.begin(), picked.end(),
                   [](const Json* a, const Json* b) { return earlierBy(*a, *b, "recorded_at"); });
  Json out = Json::array();
  for (const Json* n : picked)
    out.push_back(Json{{"student_id", str(*n, "student_id")},
                       {"observation_id", str(*n, "id")},
                       {"type", str(trigger(*n), "type")},
                       {"rolled", str(*n, "session_id") != sid}});
  return out;
}

// "today" holds every triggered note of this session, whatever its status, newest first. "earlier"
// holds other sessions' notes that are still queued, oldest first. Both hold full note copies.
Json triggeredNotes(const Json& notes, std::string_view sessionId) {
  std::vector<const Json*> today, earlier;
  if (notes.is_array())
    for (const Json& n : notes) {
      if (!triggered(n)) continue;
      if (str(n, "session_id") == sessionId)
        today.push_back(&n);
      else if (str(trigger(n), "status") == "QUEUED")
        earlier.push_back(&n);
    }
  auto byTime = [](const Json* a, const Json* b) { return earlierBy(*a, *b, "recorded_at"); };
  // Swapping the arguments reverses the order, ties on id included, which gives newest first.
  std::stable_sort(today.begin(), today.end(), [&](const Json* a, const Json* b) { return byTime(b, a); });
  std::stable_sort(earlier.begin(), earlier.end(), byTime);
  Json t = Json::array(), e = Json::array();
  for (const Json* n : today) t.push_back(*n);
  for (const Json* n : earlier) e.push_back(*n);
  return Json{{"today", t}, {"earlier", e}};
}

// Skill checks go to the per-child assess path with the student, the note id and a comma-joined
// prefill. Prefill is left out when there are no subtests. Placement goes to the assess path with
// the student and the class session. Anything else gives null.
Json launchRouteFor(const Json& note, std::string_view sessionId) {
  const std::string type = str(trigger(note), "type");
  if (type == "TYPE2_EGRA") {
    Json q{{"id", str(note, "student_id")}, {"obs", str(note, "id")}};
    std::string prefill;
    for (const Json& s : arr(trigger(note), "prefill_subtests"))
      if (s.is_string()) prefill += (prefill.empty() ? "" : ",") + s.get<std::string>();
    if (!prefill.empty()) q["prefill"] = prefill;
    return Json{{"path", "/student/assess"}, {"query", q}};
  }
  if (type == "TYPE1_TARL")
    return Json{{"path", "/assess"},
                {"query", Json{{"student", str(note, "student_id")}, {"class_session", std::string(sessionId)}}}};
  return nullptr;
}

// A single note gives its plain route. Two or more add a run of the first twelve note ids,
// starting at position "0". If the first note has no route, the result is null even when later
// notes have one.
Json launchRunRoute(const Json& notes, std::string_view sessionId) {
  if (!notes.is_array() || notes.empty()) return nullptr;
  Json route = launchRouteFor(notes[0], sessionId);
  if (notes.size() < 2 || !route.is_object()) return route;
  std::string run;
  for (size_t i = 0; i < notes.size() && i < 12; ++i) run += (i ? "," : "") + str(notes[i], "id");
  route["query"]["run"] = run;
  route["query"]["at"] = "0";
  return route;
}

// Returns null unless "at" is one or two digits, which keeps the parsed value at 99 or below, and
// "run" holds 2 to 12 distinct non-empty ids. It also needs "at" to be below the count. run
// "a,b,c" with at "1" gives the label "2 of 3".
Json readLaunchRun(const Json& query) {
  const std::string run = str(query, "run"), at = str(query, "at");
  if (run.empty() || at.empty() || at.size() > 2 ||
      !std::all_of(at.begin(), at.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return nullptr;
  auto ids = splitComma(run);
  if (ids.size() < 2 || ids.size() > 12) return nullptr;
  std::set<std::string> seen;
  for (const auto& id : ids)
    if (id.empty() || !seen.insert(id).second) return nullptr;
  size_t k = std::stoul(at);
  if (k >= ids.size()) return nullptr;
  return Json{{"ids", ids}, {"at", k}, {"label", std::to_string(k + 1) + " of " + std::to_string(ids.size())}};
}

// Searches from the position after "at" for the first id whose note is still a queued triggered
// note. Ids with no matching note, or with a settled or cancelled note, are passed over. The route
// keeps the run and points "at" at the position found, and null means the run is finished or
// invalid.
Json nextInRun(const Json& query, const Json& notes) {
  Json run = readLaunchRun(query);
  if (!run.is_object()) return nullptr;
  const Json& ids = run["ids"];
  for (size_t j = run["at"].get<size_t>() + 1; j < ids.size(); ++j) {
    if (!notes.is_array()) break;
    for (const Json& n : notes) {
      if (str(n, "id") != ids[j].get<std::string>()) continue;
      // Only the first note with a matching id decides. The break moves on to the next id in the
      // run.
      if (!triggered(n) || str(trigger(n), "status") != "QUEUED") break;
      // Uses the note's own session id, so a placement in a run keeps the session the note came
      // from.
      Json route = launchRouteFor(n, str(n, "session_id"));
      route["query"]["run"] = str(query, "run");
      route["query"]["at"] = std::to_string(j);
      return route;
    }
  }
  return nullptr;
}

// Works on a copy, so the caller's query is untouched. A query that is not an object gives an
// empty object.
Json leaveRun(const Json& query) {
  Json q = query.is_object() ? query : Json::object();
  q.erase("run");
  q.erase("at");
  return q;
}

// Only queued triggers change. Done or cancelled notes come back as they were, and a changed note
// is returned as a copy.
Json cancelTrigger(const Json& note, const std::string& now) {
  if (str(trigger(note), "status") != "QUEUED") return note;
  Json n = note;
  n["trigger"]["status"] = "CANCELLED";
  n["updated_at"] = now;
  return n;
}

// Returns only the notes that become DONE. Each is matched to the earliest qualifying completed
// work for the same child. Timestamps are compared as text, so they match correctly only when all
// are written in one sortable format.
Json settleTriggers(const Json& notes, const Json& assessments, const Json& checks) {
  Json out = Json::array();
  if (!notes.is_array()) return out;
  for (const Json& n : notes) {
    if (!triggered(n) || str(trigger(n), "status") != "QUEUED") continue;
    const std::string student = str(n, "student_id"), at = str(n, "recorded_at"), type = str(trigger(n), "type");
    const Json* found = nullptr;
    std::string when;
    if (type == "TYPE1_TARL") {
      if (assessments.is_array())
        for (const Json& a : assessments) {
          // Placement counts only completed, non-practice assessments started at or after the note
          // was recorded. Its settle time is updated_at, falling back to started_at.
          if (str(a, "student_id") != student || str(a, "status") != "COMPLETED" ||
              get(a, "is_irr_practice") == Json(true))
            continue;
          if (text::compareUtf16(str(a, "started_at"), at) < 0) continue;
          if (!found || earlierBy(a, *found, "started_at")) found = &a;
        }
      if (found) when = str(*found, "updated_at").empty() ? str(*found, "started_at") : str(*found, "updated_at");
    } else if (checks.is_array()) {
      for (const Json& c : checks) {
        // Move-up checks never settle a note. A check linked to this note by
        // trigger_observation_id counts even if it was updated before the note was recorded.
        if (str(c, "student_id") != student || str(c, "status") != "COMPLETED" || str(c, "purpose") == "MOVE_UP_CHECK")
          continue;
        if (str(c, "trigger_observation_id") != str(n, "id") && text::compareUtf16(str(c, "updated_at"), at) < 0)
          continue;
        if (!found || earlierBy(c, *found, "updated_at")) found = &c;
      }
      if (found) when = str(*found, "updated_at");
    }
    if (!found) continue;
    Json c = n;
    c["trigger"]["status"] = "DONE";
    // The link prefers the record's "id" and falls back to "assessment_id".
    c["trigger"]["linked_assessment_id"] =
        get(*found, "id").is_string() ? get(*found, "id") : get(*found, "assessment_id");
    // Stamped with when the check settled it, so the note shows as done on that day only.
    if (text::compareUtf16(when, str(n, "updated_at")) > 0) c["updated_at"] = when;
    out.push_back(c);
  }
  return out;
}

// A placement reads "Placement: move-up". A skill check lists its subtest labels, as in "Skill
// check: Sounds, Blend", or plain "Skill check" if it has none.
Json checkEntryTexts(const Json& entry, const Json& note) {
  const Json& tr = trigger(note);
  std::string what;
  if (str(tr, "type") == "TYPE1_TARL") {
    what = "Placement: move-up";
  } else {
    std::string labels;
    for (const Json& s : arr(tr, "prefill_subtests"))
      if (s.is_string()) labels += (labels.empty() ? "" : ", ") + subtestLabel(s.get<std::string>());
    what = labels.empty() ? "Skill check" : "Skill check: " + labels;
  }
  std::string role = str(note, "observer_role");
  std::string who = role.empty() ? "from phone" : role + " · from phone";
  // Rolled entries add the note's week, which shows as 0 when missing, as in "(week 4)".
  if (get(entry, "rolled") == Json(true))
    who += " (week " + std::to_string(programme::wholeNumber(get(note, "week_number")).value_or(0)) + ")";
  return Json{{"what", what}, {"who", who}};
}

// Produces one entry per segment that names a club block. "segment" keeps the index into the full
// segment list, so skipped segments leave gaps. The key falls back to "seg:<index>" when the
// segment has no instance.
Json blockListOf(const Json& timeline) {
  static const std::map<std::string, std::string> labels = {{"silent_signal", "Silent signal"},
                                                            {"station_split", "Station"},
                                                            {"break", "Break"},
                                                            {"storytelling", "Storytelling"},
                                                            {"buddy_reading", "Reading buddies"},
                                                            {"tiered_qa", "Story questions"},
                                                            {"learning_game", "Class game"},
                                                            {"fold_and_bookbank", "Fold & take home"},
                                                            {"custom_card", "Custom card"},
                                                            {"one_to_one_tests", "One-to-one tests"},
                                                            {"typed", "Your block"}};
  Json out = Json::array();
  const Json& segs = arr(timeline, "segments");
  long long station = 0;
  for (size_t i = 0; i < segs.size(); ++i) {
    const std::string type = str(segs[i], "club_block");
    if (type.empty()) continue;
    const Json& inst = get(segs[i], "club_instance");
    Json e{{"segment", i},
           {"key", inst.is_string() ? inst.get<std::string>() : "seg:" + std::to_string(i)},
           {"instance_id", inst.is_string() ? inst : Json(nullptr)},
           {"block_type", type}};
    // Station rounds are numbered 1, 2, … in timeline order. P3 gives B1 and P4 gives B2 as the
    // left group, as in "Station R2 · <band name>". Other screens leave the group null.
    if (type == "station_split") {
      ++station;
      std::string screen = str(segs[i], "club_screen");
      std::string left = screen == "P3" ? "B1" : screen == "P4" ? "B2" : "";
      e["left_group"] = left.empty() ? Json(nullptr) : Json(left);
      e["round"] = station;
      e["label"] =
          "Station R" + std::to_string(station) + (left.empty() ? "" : " · " + programme::bandName(left).second);
    } else {
      auto it = labels.find(type);
      e["label"] = it == labels.end() ? "Your block" : it->second;
    }
    out.push_back(e);
  }
  return out;
}

// A missing block type, or a seat other than T1 to T3, gives everyone.
Json seatFocus(const Json& entry, std::string_view seat, std::string_view staffMode) {
  auto focus = [](const char* kind, Json tracks = Json::array(), Json half = nullptr) {
    return Json{{"kind", kind}, {"tracks", tracks}, {"half", half}};
  };
  const std::string type = str(entry, "block_type");
  const bool two = staffMode == "2_ADULTS";
  if (type.empty() || (seat != "T1" && seat != "T2" && seat != "T3")) return focus("ALL");
  // An unknown left group counts as B1. T1 takes the left group and T3 takes INT and ADV. With two
  // adults, T2 also takes INT and ADV, so T2 and T3 then overlap.
  if (type == "station_split") {
    std::string left = str(entry, "left_group");
    if (left != "B1" && left != "B2") left = "B1";
    std::string other = left == "B1" ? "B2" : "B1";
    if (seat == "T1") return focus("TRACKS", Json::array({left}));
    if (seat == "T2") return focus("TRACKS", two ? Json::array({other, "INT", "ADV"}) : Json::array({other}));
    return focus("TRACKS", Json::array({"INT", "ADV"}));
  }
  // With two adults, T2 takes the youngest children and the others take everyone. Otherwise T3
  // takes the youngest, and T1 and T2 take check-in halves A1 and A2.
  if (type == "buddy_reading") {
    if (two) return seat == "T2" ? focus("LITTLE") : focus("ALL");
    if (seat == "T3") return focus("LITTLE");
    return focus("CHECK_IN", Json::array(), seat == "T1" ? "A1" : "A2");
  }
  if (type == "storytelling" || type == "tiered_qa" || type == "break")
    return seat == "T2" ? focus("LITTLE") : focus("ALL");
  return focus("ALL");
}

// TRACKS lists each track's band name using the first part of bandName, while blockListOf uses the
// second. Kinds that are not listed read "Everyone here".
std::string focusLabel(const Json& focus) {
  const std::string kind = str(focus, "kind");
  if (kind == "TRACKS") {
    std::string names;
    for (const Json& t : arr(focus, "tracks"))
      if (t.is_string()) names += (names.empty() ? "" : ", ") + programme::bandName(t.get<std::string>()).first;
    return "Your group: " + names;
  }
  if (kind == "LITTLE") return "Your group: the youngest children";
  if (kind == "CHECK_IN") return "Your check-in list";
  return "Everyone here";
}

// Splits children into pinned and others, and both keep the input order except for check-in pins.
// Kinds other than LITTLE, TRACKS and CHECK_IN pin everyone.
Json splitByFocus(const Json& children, const Json& focus, const Json& halves) {
  Json pinned = Json::array(), others = Json::array();
  const Json& kids = children.is_array() ? children : kEmptyArr;
  const std::string kind = str(focus, "kind");
  // Check-in pins follow the order of the half's id list. A missing half pins no one.
  if (kind == "CHECK_IN") {
    const Json& list = arr(halves, str(focus, "half"));
    std::set<size_t> taken;
    for (const Json& id : list)
      for (size_t i = 0; i < kids.size(); ++i)
        if (!taken.count(i) && get(kids[i], "student_id") == id) {
          pinned.push_back(kids[i]);
          taken.insert(i);
          break;
        }
    for (size_t i = 0; i < kids.size(); ++i)
      if (!taken.count(i)) others.push_back(kids[i]);
    return Json{{"pinned", pinned}, {"others", others}};
  }
  for (const Json& c : kids) {
    bool pin = true;
    if (kind == "LITTLE") {
      const Json& age = get(c, "age_years");
      // A child without a numeric age is not counted as among the youngest. An age of 6 is.
      pin = age.is_number() && age.get<double>() <= 6;
    } else if (kind == "TRACKS") {
      std::string group = str(c, "current_group");
      // MIXED_BC counts as INT, and a group with no known band counts as B1.
      std::string band = group == "MIXED_BC" ? "INT" : programme::bandOfGroup(group).value_or("B1");
      pin = contains(arr(focus, "tracks"), Json(band));
    }
    (pin ? pinned : others).push_back(c);
  }
  return Json{{"pinned", pinned}, {"others", others}};
}

}  // namespace vrd::assess
