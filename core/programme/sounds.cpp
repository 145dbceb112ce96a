// The sound inventory: parsed from the embedded content once, checked by the same rules the content test runs.
#include "programme/sounds.hpp"

#include <set>

#include "content/content.hpp"
#include "text/unicode.hpp"

namespace vrd::programme {
namespace {

using Json = text::Json;

// The only sound_type values the validator accepts. Its error message lists the same three names,
// so a change to this set needs a matching change to that message.
const std::set<std::string> kSoundTypes = {"STRETCHABLE", "BOUNCY", "VOWEL"};
const std::set<std::string> kNoteTypes = {"PHONOLOGY_CONFLICT", "ORTHOGRAPHY_BLIND_SPOT", "LOCAL_ACCENT",
                                          "POSITIVE_BRIDGE"};

// Builds the inventory from the embedded JSON. A missing file, a parse failure or any validator
// problem gives an empty vector, never a partial one. Because of that, the typed get<> reads below
// can assume every record passed the validator.
std::vector<Phoneme> load() {
  std::vector<Phoneme> out;
  auto text = content::get("phonics/sounds.json");
  if (!text) return out;
  auto parsed = text::parseJson(*text);
  if (!parsed || !validateSoundInventory(parsed.value()).empty()) return out;
  for (const Json& r : parsed.value()) {
    Phoneme p;
    p.id = r["id"].get<std::string>();
    p.jolly_group = r["jolly_group"].get<int>();
    p.grapheme = r["grapheme"].get<std::string>();
    p.spellings = r["spellings"].get<std::vector<std::string>>();
    p.ipa = r["ipa"].get<std::string>();
    p.sound_type = r["sound_type"].get<std::string>();
    // Keeps the whole record, so callers and tests can still read fields the struct does not copy,
    // such as igbo_transfer_note and audio_asset_path.
    p.record = r;
    out.push_back(std::move(p));
  }
  return out;
}

// Collects problems as "where: message" lines. text() both records a fault and returns whether the
// field passed, so callers run follow-up checks only on good strings.
class Checker {
 public:
  std::vector<std::string> problems;
  void add(const std::string& where, const std::string& message) { problems.push_back(where + ": " + message); }
  // A non-blank NFC string.
  bool text(const Json& o, const char* key, const std::string& where) {
    auto it = o.find(key);
    std::string at = where + "." + key;
    if (it == o.end() || !it->is_string()) {
      add(at, "expected a string");
      return false;
    }
    const std::string& s = it->get_ref<const std::string&>();
    // A string of only spaces, tabs or newlines counts as empty, because find_first_not_of then
    // returns npos.
    if (s.find_first_not_of(" \t\r\n") == std::string::npos) {
      add(at, "must not be empty");
      return false;
    }
    // A string passes only if it already equals its own NFC form; for example, a decomposed accent
    // is reported.
    if (text::nfc(s) != s) {
      add(at, "string is not Unicode NFC");
      return false;
    }
    return true;
  }
};

}  // namespace

const std::vector<Phoneme>& soundInventory() {
  // Function-local static: the inventory is loaded on the first call and reused after that.
  // Pointers returned by phonemeById therefore stay valid for the program's life.
  static const std::vector<Phoneme> inventory = load();
  return inventory;
}

// Linear scan in master order. It returns -1 for an unknown id, and for every id when the
// inventory is empty.
int soundOrder(std::string_view id) {
  const auto& inv = soundInventory();
  for (size_t i = 0; i < inv.size(); ++i)
    if (inv[i].id == id) return static_cast<int>(i);
  return -1;
}

const Phoneme* phonemeById(std::string_view id) {
  for (const Phoneme& p : soundInventory())
    if (p.id == id) return &p;
  return nullptr;
}

// Keeps master order. A group of 0 or less gives an empty list; 7 or more gives every sound.
std::vector<std::string> soundsThroughGroup(int group) {
  std::vector<std::string> out;
  for (const Phoneme& p : soundInventory())
    if (p.jolly_group <= group) out.push_back(p.id);
  return out;
}

std::vector<std::string> validateSoundInventory(const Json& inventory) {
  Checker c;
  // A non-array stops here with a single problem, because nothing below can index it.
  if (!inventory.is_array()) {
    c.add("$", "expected an array");
    return c.problems;
  }
  // A wrong count is reported, but checking goes on, so each record's own faults are listed too.
  if (inventory.size() != 42) c.add("$", "expected 42 items, got " + std::to_string(inventory.size()));
  std::set<std::string> ids;
  int lastGroup = 1;
  int inGroup = 0;
  for (size_t i = 0; i < inventory.size(); ++i) {
    const Json& r = inventory[i];
    const std::string at = "$[" + std::to_string(i) + "]";
    if (!r.is_object()) {
      c.add(at, "expected an object");
      continue;
    }
    // The duplicate check and the audio-path check both need the id's value, so they run only when
    // id is a good string.
    if (c.text(r, "id", at)) {
      const std::string id = r["id"].get<std::string>();
      if (!ids.insert(id).second) c.add(at + ".id", "duplicate sound id \"" + id + "\"");
      auto audio = r.find("audio_asset_path");
      // *audio is read only after c.text has confirmed the key exists and is a string; the &&
      // short-circuits otherwise. For example, id "p" must have "audio/phonemes/p.opus".
      if (c.text(r, "audio_asset_path", at) && *audio != "audio/phonemes/" + id + ".opus")
        c.add(at + ".audio_asset_path", "must be \"audio/phonemes/" + id + ".opus\"");
    }
    auto group = r.find("jolly_group");
    if (group == r.end() || !group->is_number_integer() || *group < 1 || *group > 7) {
      c.add(at + ".jolly_group", "expected a whole number from 1 to 7");
    } else {
      // Groups come in teaching order, six sounds each.
      int g = group->get<int>();
      // Trace: lastGroup starts at 1 and inGroup at 0, so six group-1 records raise inGroup to 6.
      // A group-2 record then moves on with inGroup 1. A first record in group 2, or a group-2
      // record after only five group-1 records, falls to the else branch. A seventh record of one
      // group passes this branch but trips the check just below.
      if (g == lastGroup) {
        ++inGroup;
      } else if (g == lastGroup + 1 && inGroup == 6) {
        lastGroup = g;
        inGroup = 1;
      } else {
        c.add(at + ".jolly_group", "groups must run 1 to 7 in order, six sounds each");
      }
      if (inGroup > 6) c.add(at + ".jolly_group", "groups must run 1 to 7 in order, six sounds each");
    }
    c.text(r, "grapheme", at);
    auto sp = r.find("spellings");
    if (sp == r.end() || !sp->is_array() || sp->empty()) {
      c.add(at + ".spellings", "expected a non-empty array");
    } else {
      for (size_t k = 0; k < sp->size(); ++k)
        if (!(*sp)[k].is_string() || (*sp)[k].get_ref<const std::string&>().empty())
          c.add(at + ".spellings[" + std::to_string(k) + "]", "expected a string");
    }
    if (c.text(r, "ipa", at)) {
      const std::string& ipa = r["ipa"].get_ref<const std::string&>();
      // The length check counts bytes, so "/a/" is the shortest string accepted. A bare "ɪ" fails
      // because it has no slashes.
      if (ipa.size() < 3 || ipa.front() != '/' || ipa.back() != '/') c.add(at + ".ipa", "must be between slashes");
    }
    auto type = r.find("sound_type");
    if (type == r.end() || !type->is_string() || !kSoundTypes.count(type->get<std::string>()))
      c.add(at + ".sound_type", "expected one of STRETCHABLE, BOUNCY, VOWEL");
    c.text(r, "action_cue", at);
    if (auto note = r.find("igbo_transfer_note"); note != r.end()) {
      const std::string nat = at + ".igbo_transfer_note";
      if (!note->is_object()) {
        c.add(nat, "expected an object");
      } else {
        auto nt = note->find("type");
        if (nt == note->end() || !nt->is_string() || !kNoteTypes.count(nt->get<std::string>()))
          c.add(nat + ".type",
                "expected one of PHONOLOGY_CONFLICT, ORTHOGRAPHY_BLIND_SPOT, LOCAL_ACCENT, POSITIVE_BRIDGE");
        c.text(*note, "prompt_text", nat);
        // minimal_pairs may be left out. If present, it must be an array whose items are each an
        // array of exactly two strings; an empty array passes.
        if (auto mp = note->find("minimal_pairs"); mp != note->end()) {
          bool good = mp->is_array();
          if (good)
            for (const Json& pair : *mp)
              good = good && pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string();
          if (!good) c.add(nat + ".minimal_pairs", "expected a list of word pairs");
        }
        // await_success may be absent; if present it must be exactly true, so false is reported.
        if (auto aw = note->find("await_success"); aw != note->end() && *aw != true)
          c.add(nat + ".await_success", "must be true or left out");
      }
    }
    // needs_review is required on every record and must be a boolean.
    auto review = r.find("needs_review");
    if (review == r.end() || !review->is_boolean()) c.add(at + ".needs_review", "expected a boolean");
  }
  return c.problems;
}

}  // namespace vrd::programme
