// Word records of both bank layers, the layer-2 notation's issues, tricky runs, pack order and
// the per-team phonics helpers.
#include "programme/lexicon.hpp"

#include <gtest/gtest.h>

#include "api/registry.hpp"

namespace vrd::programme {
namespace {

// Layer-1 specs are space-separated boxes, where a "/id" suffix picks the phoneme id, and a null
// phoneme argument uses the built-in inventory.
TEST(Lexicon, Layer1Records) {
  // With an empty word argument, the expected word is the boxes joined: "th" + "i" + "s" gives
  // "this", and the mode expected is CONTINUOUS.
  EXPECT_EQ(buildWordRecord(Json(), "", "th/th_voiced i s"), Json({{"word", "this"},
                                                                   {"phoneme_boxes", {"th", "i", "s"}},
                                                                   {"phoneme_ids", {"th_voiced", "i", "s"}},
                                                                   {"blending_mode", "CONTINUOUS"}}));
  // The box "ck" resolves to the id "c_k", and this word is expected to blend SUCCESSIVE.
  Json duck = buildWordRecord(Json(), "duck", "d u ck");
  EXPECT_EQ(duck["phoneme_ids"], Json({"d", "u", "c_k"}));
  EXPECT_EQ(duck["blending_mode"], "SUCCESSIVE");
  // A shared spelling without "/id" and a spelling no sound has both leave the id empty.
  Json root = buildWordRecord(Json(), "", "r oo t");
  EXPECT_EQ(root["phoneme_ids"], Json({"r", "", "t"}));
  Json ox = buildWordRecord(Json(), "", "oo x");
  EXPECT_EQ(ox["blending_mode"], "SUCCESSIVE");
  // A caller's phonemes are used instead of the inventory.
  const Json mine = Json::array({{{"id", "zz_sound"}, {"spellings", {"z"}}, {"sound_type", "STRETCHABLE"}}});
  // Only the caller's one record is consulted, so "z" resolves to zz_sound while "a", absent from
  // that list, gets an empty id.
  EXPECT_EQ(buildWordRecord(mine, "", "z a")["phoneme_ids"], Json({"zz_sound", ""}));
}

// The known sounds exclude c, so "cat" drops out and three of the four bank words remain.
TEST(Lexicon, DecodableWordsFocusFirst) {
  const Json bank = Json::array({buildWordRecord(Json(), "", "s a t"), buildWordRecord(Json(), "", "p a n"),
                                 buildWordRecord(Json(), "", "t i n"), buildWordRecord(Json(), "", "c a t")});
  Json words = decodableWords(bank, Json({"s", "a", "t", "i", "p", "n"}), Json({"p", "n"}));
  ASSERT_EQ(words.size(), 3u);
  // "pan" and "tin" hold a focus sound and come before "sat", which holds none; within the focus
  // part, bank order keeps "pan" ahead of "tin".
  EXPECT_EQ(words[0]["word"], "pan");
  EXPECT_EQ(words[1]["word"], "tin");
  EXPECT_EQ(words[2]["word"], "sat");
  // The lookup trims and lower-cases the text, so "  CAT " matches; "ca" returns null because only
  // whole words match.
  EXPECT_EQ(findWord(bank, "  CAT ")["word"], "cat");
  EXPECT_TRUE(findWord(bank, "ca").is_null());
  // A review week focuses on the whole group.
  Json status = {{"is_spiral_review_week", true},
                 {"current", Json::array()},
                 {"review", {"s", "a", "t", "i", "p", "n"}},
                 {"mastered", {"s", "a", "t", "i", "p", "n"}}};
  // In a review week with an empty current list, the focus is all six review sounds.
  EXPECT_EQ(focusSounds(status).size(), 6u);
  EXPECT_EQ(decodableWordsForStatus(bank, status).size(), 3u);
  // "s" appears in both lists but only once in the result.
  EXPECT_EQ(taughtSounds({{"mastered", {"t", "s"}}, {"current", {"a", "s"}}}), Json({"s", "a", "t"}));
}

TEST(Lexicon, Layer2Records) {
  Json cake = buildPatternWord("c a* k e*");
  EXPECT_EQ(cake["word"], "cake");
  // The starred a and e form the a_e pattern: a carries sound "ai" and mark "arc", the k between
  // is flagged stop, the final e has no sound, and the caps marks point at indexes 1 and 3.
  EXPECT_EQ(cake["segments"][1], Json({{"text", "a"}, {"sound", "ai"}, {"pattern", "a_e"}, {"mark", "arc"}}));
  EXPECT_EQ(cake["segments"][2]["stop"], true);
  EXPECT_EQ(cake["segments"][3]["sound"], "");
  EXPECT_EQ(cake["patterns"], Json({"a_e"}));
  EXPECT_EQ(cake["caps"], Json({{"parts", {"c", "a", "k", "e"}}, {"marks", {{"magic_e", {{"vowel", 1}, {"e", 3}}}}}}));

  // "nn^" before "+" splits the syllables as run/ning, while the suffix record keeps the base
  // "run" with a single n.
  Json running = buildPatternWord("r u nn^ + i ng");
  EXPECT_EQ(running["syllables"], Json({"run", "ning"}));
  EXPECT_EQ(running["features"], Json({"two_syllable", "suffix_ing"}));
  EXPECT_EQ(running["suffix"], Json({{"suffix", "ing"}, {"base", "run"}}));

  Json jumped = buildPatternWord("j u m p + ed/t");
  EXPECT_EQ(jumped["syllables"], Json({"jumped"}));
  EXPECT_EQ(jumped["clusters"], Json({{"end", "mp"}}));
  // With "ed/t" the suffix joins the syllable ("jumped"), but with "ed/ed_id" it becomes its own
  // syllable "ed".
  EXPECT_EQ(buildPatternWord("h u n t + ed/ed_id")["syllables"], Json({"hunt", "ed"}));

  Json step = buildPatternWord("s t e p");
  EXPECT_EQ(step["features"], Json({"blend_start"}));
  EXPECT_EQ(step["clusters"], Json({{"start", "st"}}));

  // Silent caps split off; the sound comes from the table's default or the only matching row.
  Json knight = buildPatternWord("kn igh t");
  // "kn" and "igh" split into caps parts, and the silent marks 0 and 3 index k and gh within that
  // five-part list.
  EXPECT_EQ(knight["caps"]["parts"], Json({"k", "n", "i", "gh", "t"}));
  EXPECT_EQ(knight["caps"]["marks"]["silent"], Json({0, 3}));
  EXPECT_EQ(knight["segments"][1]["sound"], "ie");
  EXPECT_EQ(knight["segments"][1]["pattern"], "igh");
  EXPECT_EQ(buildPatternWord("d a n ce")["segments"][3]["pattern"], "soft_c");
  // y, c, ow and ed need "/id" for their other sounds.
  EXPECT_EQ(buildPatternWord("y e s")["segments"][0]["sound"], "y");
  EXPECT_EQ(buildPatternWord("c/s e ll")["segments"][0]["pattern"], "soft_c");
  EXPECT_EQ(buildPatternWord("s n ow")["segments"][2]["sound"], "");
  EXPECT_EQ(buildPatternWord("s n ow/oa")["segments"][2]["pattern"], "ow_oa");
  // One "." gives two_syllable, two give multi_syllable, and the final "n t" adds blend_end.
  EXPECT_EQ(buildPatternWord("m ar . k e t")["features"], Json({"two_syllable"}));
  EXPECT_EQ(buildPatternWord("e . l e/schwa . ph a/schwa n t")["features"], Json({"blend_end", "multi_syllable"}));
}

TEST(Lexicon, Layer2Issues) {
  struct Case {
    const char* spec;
    std::vector<std::string> issues;
  };
  const std::vector<Case> cases = {
      {"c a* k e*", {}},
      {"C a t", {"bad token \"C\""}},
      {"c a/zz t", {"bad token \"a/zz\""}},
      {". +", {"\".\" must sit between two sounds", "\"+\" must sit between two sounds", "no sounds"}},
      {"r u n^ + i ng", {"\"^\" goes on a doubled letter right before \"+\""}},
      {"r u nn^ i ng", {"\"^\" goes on a doubled letter right before \"+\""}},
      {"j u m p + ed/t + l y", {"only one suffix"}},
      {"j u m p + s", {"unknown suffix \"s\""}},
      {"m ar . . k e t", {"\".\" must sit between two sounds", "\".\" must sit between two sounds"}},
  };
  // Issues are compared as a whole list, so both their order and their count matter.
  for (const Case& c : cases) EXPECT_EQ(parsePatternSpec(c.spec)["issues"], Json(c.issues)) << c.spec;
  // The word is still built from the valid pieces.
  EXPECT_EQ(buildPatternWord("C a t")["word"], "at");
}

TEST(Lexicon, TrickyRunsAndPacks) {
  // tricky_indices are letter positions in the word, and adjacent flagged positions 3 to 6 merge
  // into the single run "ause".
  EXPECT_EQ(trickyRuns(Json({{"word", "because"}, {"tricky_indices", {1, 3, 4, 5, 6}}})),
            Json::array({{{"text", "b"}, {"tricky", false}},
                         {{"text", "e"}, {"tricky", true}},
                         {{"text", "c"}, {"tricky", false}},
                         {{"text", "ause"}, {"tricky", true}}}));
  // A plain string is accepted in place of a word record.
  EXPECT_EQ(trickyRuns("was"), Json::array({{{"text", "w"}, {"tricky", false}}, {{"text", "as"}, {"tricky", true}}}));

  auto ids = [](const Json& packs) {
    std::vector<std::string> out;
    for (const Json& p : packs) out.push_back(p["id"]);
    return out;
  };
  // A null pack list gives the built-in packs: the E-bd tag's packs come first, then A-vf's, then
  // seat-sit for the focus sound "ee", and the rest follow.
  const Json ordered = contrastPacksFor(Json(), Json({"E-bd", "A-vf"}), Json({"ee"}));
  const std::vector<std::string> got = ids(ordered);
  ASSERT_EQ(got.size(), 11u);
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 4),
            std::vector<std::string>({"bad-dad", "big-dig", "fan-van", "seat-sit"}));
  EXPECT_EQ(got[4], "thin-tin");
}

TEST(Lexicon, TeamPlansThroughTheSettings) {
  // No plan stored: the default (UGO from week 2 at group 1).
  EXPECT_EQ(teamPhonicsStatus(Json::object(), "UGO", 5)["status"], "REVIEW");
  EXPECT_EQ(teamPhonicsStatus(Json::object(), "ENYI", 5)["status"], "NO_PLAN");
  // A broken stored plan falls back to the default rather than being read half-way.
  const Json broken = {{"config", {{"phonics_plan", {{"UGO", {{"start_week", 0}}}}}}}};
  // start_week 0 makes the stored plan count as broken, so the whole default plan comes back,
  // where ODUM starts at group 4.
  EXPECT_EQ(phonicsPlanOf(broken)["ODUM"]["start_jolly_group"], 4);
  const Json cohort = {{"config", {{"phonics_plan", {{"UGO", {{"start_week", 3}, {"start_jolly_group", 2}}}}}}}};
  // In its start week, a plan starting at group 2 gives c_k and e as the current sounds.
  EXPECT_EQ(teamPhonicsStatus(cohort, "UGO", 3)["current"], Json({"c_k", "e"}));
  // Registry calls take an argument array and return an object whose "value" holds the result.
  EXPECT_EQ(api::callJson("programme.shortPhonemeAudioPath", {"audio/phonemes/s.opus"})["value"],
            "audio/phonemes/short/s.opus");
  EXPECT_EQ(api::callJson("programme.phonemeAudioPath", {"oo_long"})["value"], "audio/phonemes/oo_long.opus");
  EXPECT_EQ(api::callJson("programme.soundsThroughGroup", {2})["value"].size(), 12u);
  // An unknown id gives a null value rather than an error.
  EXPECT_TRUE(api::callJson("programme.phonemeById", {"zz"})["value"].is_null());
  EXPECT_EQ(api::callJson("programme.phonemeById", {"qu"})["value"]["jolly_group"], 7);
}

}  // namespace
}  // namespace vrd::programme
