// The built-in sound inventory passes its validator and holds the 42 sounds in teaching order.
#include "programme/sounds.hpp"

#include <gtest/gtest.h>

#include "content/content.hpp"

namespace vrd::programme {
namespace {

using Json = text::Json;

// If the content is missing, the expectation fails and "null" is parsed instead. Callers then get
// a null Json, which the validator reports as not an array, instead of a crash.
Json builtIn() {
  auto text = content::get("phonics/sounds.json");
  EXPECT_TRUE(text.has_value());
  return text::parseJson(text.value_or("null")).value();
}

TEST(Sounds, BuiltInInventoryIsValid) {
  auto problems = validateSoundInventory(builtIn());
  // The streamed front() is evaluated only when the expectation fails, that is, only when problems
  // is non-empty.
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(soundInventory().size(), 42u);
  // An unknown path gives nullopt; load() turns that case into an empty inventory.
  EXPECT_EQ(content::get("no/such.json"), std::nullopt);
}

TEST(Sounds, InventoryMatchesTheTeachingTable) {
  // One expected record. An empty note means the record has no igbo_transfer_note; await true
  // means the note carries await_success.
  struct Row {
    const char* id;
    std::vector<std::string> spellings;  // empty: only the grapheme
    const char* type;
    const char* note;
    bool await;
  };
  // The outer index is the group minus one, and each inner list is that group's six sounds in
  // teaching order. The loop below compares them position by position with the inventory.
  const std::vector<std::vector<Row>> table = {
      {{"s", {"s", "ss"}, "STRETCHABLE", "", false},
       {"a", {}, "VOWEL", "PHONOLOGY_CONFLICT", false},
       {"t", {"t", "tt"}, "BOUNCY", "", false},
       {"i", {}, "VOWEL", "PHONOLOGY_CONFLICT", false},
       {"p", {}, "BOUNCY", "", false},
       {"n", {}, "STRETCHABLE", "", false}},
      {{"c_k", {"c", "k", "ck"}, "BOUNCY", "ORTHOGRAPHY_BLIND_SPOT", false},
       {"e", {}, "VOWEL", "PHONOLOGY_CONFLICT", false},
       {"h", {}, "BOUNCY", "", false},
       {"r", {}, "STRETCHABLE", "PHONOLOGY_CONFLICT", true},
       {"m", {}, "STRETCHABLE", "", false},
       {"d", {}, "BOUNCY", "", false}},
      {{"g", {"g", "gg"}, "BOUNCY", "ORTHOGRAPHY_BLIND_SPOT", false},
       {"o", {}, "VOWEL", "", false},
       {"u", {}, "VOWEL", "LOCAL_ACCENT", false},
       {"l", {"l", "ll"}, "STRETCHABLE", "", false},
       {"f", {"f", "ff"}, "STRETCHABLE", "", false},
       {"b", {}, "BOUNCY", "", false}},
      {{"ai", {}, "VOWEL", "PHONOLOGY_CONFLICT", false},
       {"j", {}, "BOUNCY", "", false},
       {"oa", {}, "VOWEL", "LOCAL_ACCENT", false},
       {"ie", {}, "VOWEL", "", false},
       {"ee", {}, "VOWEL", "PHONOLOGY_CONFLICT", false},
       {"or", {}, "VOWEL", "LOCAL_ACCENT", false}},
      {{"z", {"z", "zz"}, "STRETCHABLE", "", false},
       {"w", {}, "BOUNCY", "", false},
       {"ng", {}, "STRETCHABLE", "POSITIVE_BRIDGE", false},
       {"v", {}, "STRETCHABLE", "PHONOLOGY_CONFLICT", true},
       {"oo_long", {}, "VOWEL", "", false},
       {"oo_short", {}, "VOWEL", "", false}},
      {{"y", {}, "BOUNCY", "", false},
       {"x", {}, "BOUNCY", "ORTHOGRAPHY_BLIND_SPOT", false},
       {"ch", {}, "BOUNCY", "POSITIVE_BRIDGE", false},
       {"sh", {}, "STRETCHABLE", "POSITIVE_BRIDGE", false},
       {"th_voiced", {}, "STRETCHABLE", "PHONOLOGY_CONFLICT", false},
       {"th_unvoiced", {}, "STRETCHABLE", "PHONOLOGY_CONFLICT", false}},
      {{"qu", {}, "BOUNCY", "POSITIVE_BRIDGE", false},
       {"ou", {}, "VOWEL", "", false},
       {"oi", {}, "VOWEL", "", false},
       {"ue", {}, "VOWEL", "", false},
       {"er", {}, "VOWEL", "LOCAL_ACCENT", false},
       {"ar", {}, "VOWEL", "LOCAL_ACCENT", false}},
  };
  // Expected ipa values in the same flat order as the table, indexed by the running position i
  // rather than by group.
  const char* ipa[] = {"/s/",  "/æ/",  "/t/", "/ɪ/",  "/p/",  "/n/",  "/k/",   "/e/",  "/h/",  "/r/",  "/m/",
                       "/d/",  "/ɡ/",  "/ɒ/", "/ʌ/",  "/l/",  "/f/",  "/b/",   "/eɪ/", "/dʒ/", "/əʊ/", "/aɪ/",
                       "/iː/", "/ɔː/", "/z/", "/w/",  "/ŋ/",  "/v/",  "/uː/",  "/ʊ/",  "/j/",  "/ks/", "/tʃ/",
                       "/ʃ/",  "/ð/",  "/θ/", "/kw/", "/aʊ/", "/ɔɪ/", "/juː/", "/ɜː/", "/ɑː/"};
  const auto& inv = soundInventory();
  ASSERT_EQ(inv.size(), 42u);
  size_t i = 0;
  for (size_t g = 0; g < table.size(); ++g)
    for (const Row& row : table[g]) {
      const Phoneme& p = inv[i];
      EXPECT_EQ(p.id, row.id);
      EXPECT_EQ(p.jolly_group, static_cast<int>(g) + 1) << row.id;
      EXPECT_EQ(p.sound_type, row.type) << row.id;
      EXPECT_EQ(p.ipa, ipa[i]) << row.id;
      // An empty spellings row means the only expected spelling is the grapheme itself.
      EXPECT_EQ(p.spellings, row.spellings.empty() ? std::vector<std::string>{p.grapheme} : row.spellings) << row.id;
      // A record without a note compares as an empty note type with no await flag.
      const Json& note = p.record.contains("igbo_transfer_note") ? p.record["igbo_transfer_note"] : Json();
      EXPECT_EQ(note.is_null() ? "" : note["type"].get<std::string>(), row.note) << row.id;
      EXPECT_EQ(!note.is_null() && note.contains("await_success"), row.await) << row.id;
      EXPECT_EQ(p.record["audio_asset_path"], "audio/phonemes/" + p.id + ".opus");
      ++i;
    }
  // Graphemes need not match ids: c_k shows "c k", and the split ids oo_short and th_voiced show
  // plain "oo" and "th".
  EXPECT_EQ(phonemeById("c_k")->grapheme, "c k");
  EXPECT_EQ(phonemeById("oo_short")->grapheme, "oo");
  EXPECT_EQ(phonemeById("th_voiced")->grapheme, "th");
  EXPECT_EQ(phonemeById("ch")->grapheme, "ch");
  // Group 1 returns exactly the first six sounds, in master order.
  EXPECT_EQ(soundsThroughGroup(1), (std::vector<std::string>{"s", "a", "t", "i", "p", "n"}));
}

TEST(Sounds, ValidatorFindsFaults) {
  // Each case edits a fresh copy of the built-in inventory, so only the one introduced fault
  // differs from a valid inventory.
  auto problemsAfter = [](auto change) {
    Json inv = builtIn();
    change(inv);
    return validateSoundInventory(inv);
  };
  // Exact match against one of the validator's "where: message" lines.
  auto has = [](const std::vector<std::string>& problems, const std::string& want) {
    for (const std::string& p : problems)
      if (p == want) return true;
    return false;
  };
  // Erasing index 41 leaves 41 items, which gives the count message.
  EXPECT_TRUE(has(problemsAfter([](Json& v) { v.erase(41); }), "$: expected 42 items, got 41"));
  // Giving $[1] the id of $[0] makes the second occurrence the duplicate.
  EXPECT_TRUE(has(problemsAfter([](Json& v) { v[1]["id"] = "s"; }), "$[1].id: duplicate sound id \"s\""));
  // After the swap, $[5] holds a group-2 sound while only five group-1 sounds have been seen, so
  // the order rule fires at $[5].
  EXPECT_TRUE(has(problemsAfter([](Json& v) { std::swap(v[5], v[6]); }),
                  "$[5].jolly_group: groups must run 1 to 7 in order, six sounds each"));
  EXPECT_TRUE(has(problemsAfter([](Json& v) { v[0]["sound_type"] = "HUMMY"; }),
                  "$[0].sound_type: expected one of STRETCHABLE, BOUNCY, VOWEL"));
  // The new action_cue is not in NFC form, so the NFC check reports it.
  EXPECT_TRUE(has(problemsAfter([](Json& v) { v[2]["action_cue"] = "Cafe\xcc\x81 time."; }),
                  "$[2].action_cue: string is not Unicode NFC"));
  EXPECT_TRUE(has(problemsAfter([](Json& v) { v[3]["ipa"] = "ɪ"; }), "$[3].ipa: must be between slashes"));
  // $[9] is r, whose note carries await_success in the table; setting it to false is refused.
  EXPECT_TRUE(has(problemsAfter([](Json& v) { v[9]["igbo_transfer_note"]["await_success"] = false; }),
                  "$[9].igbo_transfer_note.await_success: must be true or left out"));
  // $[4] is p, so the required path names p.
  EXPECT_TRUE(has(problemsAfter([](Json& v) { v[4]["audio_asset_path"] = "audio/p.opus"; }),
                  "$[4].audio_asset_path: must be \"audio/phonemes/p.opus\""));
  // A non-array yields exactly one problem and nothing else.
  EXPECT_EQ(validateSoundInventory(Json::object()), std::vector<std::string>{"$: expected an array"});
}

}  // namespace
}  // namespace vrd::programme
