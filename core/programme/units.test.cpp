// Units and weeks, skills, quiz texts and seeded selection (checked against the pages' generator),
// word chains, lesson codes and Igbo letter entry.
#include "programme/units.hpp"

#include <gtest/gtest.h>

#include "api/registry.hpp"

namespace vrd::programme {
namespace {

// Builds a lesson whose quiz bank holds `current` items with no source_unit (ids c0, c1, …) and
// then `earlier` items tagged with source_unit G1W1 (ids o0, o1, …), so each picked id shows which
// pool it came from.
Json lessonWith(const std::string& unit, int current, int earlier) {
  Json bank = Json::array();
  for (int i = 0; i < current; ++i) bank.push_back({{"quiz_item_id", "c" + std::to_string(i)}});
  for (int i = 0; i < earlier; ++i)
    bank.push_back({{"quiz_item_id", "o" + std::to_string(i)}, {"source_unit", "G1W1"}});
  return {{"unit", unit}, {"quiz_bank", bank}};
}
// Reduces a pick to its quiz_item_id strings so whole orders can be compared in one check.
std::vector<std::string> ids(const Json& items) {
  std::vector<std::string> out;
  for (const Json& i : items) out.push_back(i["quiz_item_id"]);
  return out;
}
using V = std::vector<std::string>;

TEST(Units, IndexesAndWeeks) {
  EXPECT_EQ(unitIndex("INTRO"), 0);
  EXPECT_EQ(unitIndex("G1W1"), 1);
  EXPECT_EQ(unitIndex("G7W4"), 28);
  EXPECT_EQ(unitIndex("G8W1"), -1);
  EXPECT_EQ(unitIndex("g1w1"), -1);
  EXPECT_TRUE(isReviewUnit("G3W4"));
  EXPECT_FALSE(isReviewUnit("G3W3"));
  EXPECT_FALSE(isReviewUnit("X9W4"));

  const Json config = Json::object();  // default plan: UGO week 2 group 1, ODUM week 2 group 4, ENYI none
  // UGO starts in week 1 with INTRO, and lesson_number follows the week: week 5 is index 4, which
  // is G1W4.
  EXPECT_EQ(unitForWeek(config, "UGO", 1), Json({{"unit", "INTRO"}, {"lesson_number", 1}}));
  EXPECT_EQ(unitForWeek(config, "UGO", 2), Json({{"unit", "G1W1"}, {"lesson_number", 2}}));
  EXPECT_EQ(unitForWeek(config, "UGO", 5), Json({{"unit", "G1W4"}, {"lesson_number", 5}}));
  // ODUM starts group 4 in week 2, so G4W1 falls in week 2 and week 3 gives the next unit, G4W2.
  EXPECT_EQ(unitForWeek(config, "ODUM", 3), Json({{"unit", "G4W2"}, {"lesson_number", 3}}));
  EXPECT_TRUE(unitForWeek(config, "UGO", 0).is_null());       // not started, not the week before
  // UGO reaches G7W4 (index 28) in week 29; week 30 would be index 29, which is past the last
  // unit.
  EXPECT_TRUE(unitForWeek(config, "UGO", 2 + 28).is_null());  // complete
  EXPECT_TRUE(unitForWeek(config, "ENYI", 2).is_null());
  // A fractional week matches no unit, even between two valid weeks.
  EXPECT_TRUE(unitForWeek(config, "UGO", 2.5).is_null());
  // With a null lesson list, week 3 of UGO (G1W2) still resolves to a lesson record that has a
  // title.
  EXPECT_EQ(unitLessonFor(Json(), config, "UGO", 3)["title"], "Tick Tock at the Tap");
  // Week 30 is past ODUM's last unit, so there is no lesson.
  EXPECT_TRUE(unitLessonFor(Json(), config, "ODUM", 30).is_null());
}

TEST(Units, SkillsAndQuizTexts) {
  // A lesson given as a bare string, with no fields, yields no skills.
  EXPECT_EQ(unitSkills(Json("G1W4"), Json()), Json::array());
  const Json lesson = {{"unit", "G2W1"},
                       {"new_phonemes", {"c_k", "e"}},
                       {"phonics_steps",
                        {{"blend_words", {"cat", "step", "nosuchword"}},
                         {"elkonin_words", {"cat", "mend"}},
                         {"tricky_words", {"the"}}}}};
  // Phonemes come first, with a PHONEME_ prefix, then blend skills. "cat" appears twice but adds
  // BLEND_CVC once. "nosuchword" adds nothing. "mend" among the elkonin words adds CODA_ND, and
  // tricky words are upper-cased after TRICKY_.
  EXPECT_EQ(unitSkills(lesson, Json()),
            Json({"PHONEME_c_k", "PHONEME_e", "BLEND_CVC", "BLEND_CCVC", "CODA_ND", "TRICKY_THE"}));
  // The same skills come through the op registry, which wraps the result under "value".
  Json mend =
      api::callJson("programme.unitSkills", {{{"unit", "G2W3"}, {"phonics_steps", {{"blend_words", {"mend"}}}}}});
  EXPECT_EQ(mend["value"], Json({"BLEND_CVC", "CODA_ND"}));

  // value() makes any error result fail the test instead of passing quietly.
  auto texts = [](Json item) { return quizItemTexts(item, Json()).value(); };
  // The underscore in target c_k becomes a space in the prompt and the hint, while the skill id
  // keeps it.
  EXPECT_EQ(texts({{"kind", "SAY_SOUND"}, {"target", "c_k"}}),
            Json({{"skill_id", "PHONEME_c_k"},
                  {"prompt_en", "What sound does this make?  c k"},
                  {"answer_hint", "/c k/ — the sound, not the letter name. Ask for the action too."}}));
  // A coda flag on a blend item spells every sound and names the final cluster in the hint.
  EXPECT_EQ(texts({{"kind", "BLEND_WORD"}, {"target", "mend"}, {"coda", true}})["answer_hint"],
            "m - e - n - d → mend. Every sound at the end, no dropped nd.");
  // The coda flag also switches the skill from a blend skill to CODA_ND.
  EXPECT_EQ(texts({{"kind", "BLEND_WORD"}, {"target", "mend"}, {"coda", true}})["skill_id"], "CODA_ND");
  // "ck" stays one sound, so duck counts 3 sounds, not 4.
  EXPECT_EQ(texts({{"kind", "SEGMENT_WORD"}, {"target", "duck"}})["answer_hint"], "d - u - ck: 3 sounds.");
  EXPECT_EQ(texts({{"kind", "READ_TRICKY"}, {"target", "was"}})["answer_hint"],
            "\"was\" — say the whole word. Tricky part: \"as\"; it does not sound the way it looks.");
  // The hint names the picture's answer and the other choice.
  EXPECT_EQ(texts({{"kind", "PICK_PICTURE"},
                   {"target", "s"},
                   {"picture", {{"choices", {"cup", "sun"}}, {"answer", "sun"}}}})["answer_hint"],
            "sun (not cup). Say both names slowly first.");
  // A prompt_en on the item replaces the one its kind would give.
  EXPECT_EQ(texts({{"kind", "SAY_SOUND"}, {"target", "s"}, {"prompt_en", "Own words"}})["prompt_en"], "Own words");
  // An unknown target sound and an unknown kind are both errors, not empty texts.
  EXPECT_FALSE(quizItemTexts({{"kind", "SAY_SOUND"}, {"target", "zz"}}, Json()).ok());
  EXPECT_FALSE(quizItemTexts({{"kind", "DANCE"}}, Json()).ok());
}

TEST(Units, QuizSelectionMatchesThePagesShuffle) {
  // Expected orders come from the pages' own mulberry32 and Fisher–Yates.
  EXPECT_EQ(ids(pickQuiz(lessonWith("G2W2", 5, 4), 5, 0)), V({"c4", "c2", "c3", "o0", "o2"}));
  EXPECT_EQ(ids(pickQuiz(lessonWith("G2W2", 5, 4), 5, 12345)), V({"c0", "c2", "c3", "o3", "o0"}));
  // A review week takes its whole allowance from earlier units.
  EXPECT_EQ(ids(pickQuiz(lessonWith("G2W4", 2, 7), 5, 0)), V({"o4", "o2", "o3", "o5", "o6"}));
  EXPECT_EQ(ids(pickQuiz(lessonWith("G2W4", 2, 7), 5, 99)), V({"o1", "o4", "o2", "o0", "o6"}));
  // The first unit has nothing mastered yet: no spaced items.
  EXPECT_EQ(ids(pickQuiz(lessonWith("G1W1", 6, 0), 5, 3)), V({"c2", "c3", "c5", "c1", "c0"}));
  // A short bank gives what it has.
  EXPECT_EQ(ids(pickQuiz(lessonWith("G2W2", 2, 1), 5, 0)), V({"c1", "c0", "o0"}));
  // Seeds are read as a page's 32-bit integer would be.
  EXPECT_EQ(ids(pickQuiz(lessonWith("G2W2", 5, 4), 4, -7.9)), V({"c4", "c0", "o1", "o2"}));
  // The first two mulberry32 draws for seed 0 are pinned to exact doubles, so any change in the
  // bit arithmetic shows up here.
  EXPECT_EQ(mulberry32(0, 2), std::vector<double>({0.26642920868471265, 0.0003297457005828619}));
  // 4294967297 is 2^32 + 1, so as a 32-bit integer it wraps to 1.
  EXPECT_EQ(mulberry32(4294967297.0, 1), std::vector<double>({0.6270739405881613}));
  // Asking for zero items gives an empty array, not an error.
  EXPECT_EQ(pickQuiz(lessonWith("G2W2", 5, 4), 0, 0), Json::array());
  // Through the registry, a negative count and an unreasonably large count are both rejected with
  // ok false.
  EXPECT_EQ(api::callJson("programme.pickQuiz", {"G2W2", -1})["ok"], false);
  EXPECT_EQ(api::callJson("programme.pickQuiz", {"G2W2", 1e300})["ok"], false);
}

TEST(Units, WordChains) {
  // Each word is its boxes joined by "|". The last two words are the same, so the final step has
  // no change.
  const Json words = Json::array({"h|a|t", "h|a|m", "h|a|m|s", "a|m|s", "a|m|s"});
  // The first word has nothing before it, so changed, previous and step are all null.
  EXPECT_EQ(chainStep(words, 0).value(),
            Json({{"word", {"h", "a", "t"}}, {"changed", nullptr}, {"previous", nullptr}, {"step", nullptr}}));
  // hat → ham replaces box 2, and both the new word and the previous one mark box 2 as changed.
  Json change = chainStep(words, 1).value();
  EXPECT_EQ(change["changed"], 2);
  EXPECT_EQ(change["previous"], Json({{"word", {"h", "a", "t"}}, {"changed", 2}}));
  EXPECT_EQ(change["step"], Json({{"kind", "CHANGE"}, {"index", 2}}));
  // ham → hams appends box 3. An added box has no counterpart in the previous word, so the
  // previous word marks nothing.
  Json add = chainStep(words, 2).value();
  EXPECT_EQ(add["step"], Json({{"kind", "ADD"}, {"index", 3}}));
  EXPECT_TRUE(add["previous"]["changed"].is_null());
  // hams → ams drops box 0. Here only the previous word marks the box, since it no longer exists
  // in the new one.
  Json remove = chainStep(words, 3).value();
  EXPECT_EQ(remove["step"], Json({{"kind", "REMOVE"}, {"index", 0}}));
  EXPECT_TRUE(remove["changed"].is_null());
  EXPECT_EQ(remove["previous"]["changed"], 0);
  // Two identical words in a row give a null step.
  EXPECT_TRUE(chainStep(words, 4).value()["step"].is_null());
  // Display words and plain letters (cut like alien words) work as well.
  Json chain = Json::array();
  // A display-word object supplies its boxes directly, while the plain string "shop" is cut into
  // sh|o|p, so the change is at box 1.
  chain.push_back({{"boxes", Json::array({{{"text", "sh"}}, {{"text", "i"}}, {{"text", "p"}}})}});
  chain.push_back("shop");
  Json display = chainStep(chain, 1).value();
  EXPECT_EQ(display["word"], Json({"sh", "o", "p"}));
  EXPECT_EQ(display["step"]["index"], 1);
  // There are 5 words, so valid indexes are 0 to 4.
  EXPECT_FALSE(chainStep(words, 5).ok());
  EXPECT_FALSE(chainStep(words, -1).ok());
  // Three boxes with no previous word measure 2.1 em.
  EXPECT_EQ(chainWidthEm({{"word", {"h", "a", "t"}}, {"previous", nullptr}}), 2.1);
  EXPECT_EQ(chainWidthEm(change), 3.91);  // 2.1 + 0.34 × 2.1 + 1.1 = 3.914
}

TEST(Units, AlienWordsAndSoundLabels) {
  // Two-letter sounds such as sh, th and oo are taken as one box.
  EXPECT_EQ(alienBoxes("shink"), V({"sh", "i", "n", "k"}));
  EXPECT_EQ(alienBoxes("thoop"), V({"th", "oo", "p"}));
  // Single letters are marked dot, multi-letter boxes dash, and the final m also gets a stop.
  EXPECT_EQ(displayWordOf({"g", "oa", "m"}), Json({{"word", "goam"},
                                                   {"boxes",
                                                    {{{"text", "g"}, {"mark", "dot"}},
                                                     {{"text", "oa"}, {"mark", "dash"}},
                                                     {{"text", "m"}, {"mark", "dot"}, {"stop", true}}}}}));
  // The final "ee" of f|ee has no stop key, so stop is not set on every last box.
  EXPECT_FALSE(displayWordOf({"f", "ee"})["boxes"][1].contains("stop"));
  // "shink" is in the alien-word table as sh|i|n|k; a word outside it is cut greedily.
  EXPECT_EQ(api::callJson("programme.alienWordBoxes", {"Shink"})["value"]["boxes"].size(), 4u);
  // Pipe-separated input is taken as boxes, and the word is the boxes joined without pipes.
  EXPECT_EQ(api::callJson("programme.alienWordBoxes", {"b|oo|v"})["value"]["word"], "boov");
  // Labels are matched case-insensitively, and both "ck" and "k" map to the same sound id.
  for (const auto& [label, id] : std::vector<std::pair<std::string, std::string>>{
           {"ck", "c_k"}, {"K", "c_k"}, {"th", "th_unvoiced"}, {"oo", "oo_long"}, {"SH", "sh"}})
    EXPECT_EQ(soundLabelId(label), id) << label;
}

TEST(Units, LessonCodes) {
  // Season A becomes SA and band B1 becomes F1. MENTOR becomes ADV, and season B without a band
  // gives the short form.
  EXPECT_EQ(lessonCode("SEASON_A", "B1", "L03").value(), "SA-F1-L03");
  EXPECT_EQ(lessonCode("SEASON_C", "MENTOR", "L12").value(), "SC-ADV-L12");
  EXPECT_EQ(seasonLessonCode("SEASON_B", "L07").value(), "SB-L07");
  // Only seasons A to C and lessons up to L12 are accepted.
  EXPECT_FALSE(lessonCode("SEASON_D", "B1", "L01").ok());
  EXPECT_FALSE(lessonCode("SEASON_A", "B1", "L13").ok());
  // Parsing maps F1 back to B1. It trims, ignores case, and keeps INT as the level name.
  EXPECT_EQ(parseLessonCode("SA-F1-L03"), Json({{"pack", "SEASON_A"}, {"level", "B1"}, {"lesson", "L03"}}));
  EXPECT_EQ(parseLessonCode("  sa-int-l12 "), Json({{"pack", "SEASON_A"}, {"level", "INT"}, {"lesson", "L12"}}));
  // A code with no band parses with level null.
  EXPECT_EQ(parseLessonCode("SC-L07"), Json({{"pack", "SEASON_C"}, {"level", nullptr}, {"lesson", "L07"}}));
  // Each bad code breaks one rule: an unknown band, a lesson out of range, an unknown season, L00,
  // a one-digit lesson, an empty band, or a trailing dash.
  for (const char* bad : {"SA-F3-L01", "SA-L13", "SD-L01", "SA-L00", "SA-F1-L3", "SA--L01", "SA-F1-L01-"})
    EXPECT_TRUE(parseLessonCode(bad).is_null()) << bad;
}

TEST(Units, IgboLetters) {
  // Inserting ọ over "o" + nothing keeps NFC; positions are UTF-16 units.
  EXPECT_EQ(insertIgboLetter("Nn", 2, 2, "ọ").value(), Json({{"value", "Nnọ"}, {"caret", 3}}));
  // The selection from 1 to 2 ("b") is replaced, and the caret lands just after the new letter.
  EXPECT_EQ(insertIgboLetter("abc", 1, 2, "ụ").value(), Json({{"value", "aục"}, {"caret", 2}}));
  // With a negative start, the letter goes at the end of the text.
  EXPECT_EQ(insertIgboLetter("abc", -4, 1, "ị").value(), Json({{"value", "abcị"}, {"caret", 4}}));
  // With an end past the text, the letter is inserted at start and nothing is removed.
  EXPECT_EQ(insertIgboLetter("abc", 1, 9, "ị").value(), Json({{"value", "aịbc"}, {"caret", 2}}));
  // A decomposed letter passed in is composed; "😀" is two UTF-16 units.
  EXPECT_EQ(insertIgboLetter("😀x", 2, 2, "o\u0323").value(), Json({{"value", "😀ọx"}, {"caret", 3}}));
  // Only Igbo letters may be inserted; "x" is refused.
  EXPECT_FALSE(insertIgboLetter("a", 0, 0, "x").ok());
  // Upper case and a decomposed dot below both count, but a dot above does not, and neither does a
  // dot under a non-Igbo vowel.
  EXPECT_TRUE(hasIgboDots("Ọ"));
  EXPECT_TRUE(hasIgboDots("u\u0323"));
  EXPECT_FALSE(hasIgboDots("ṅ"));
  EXPECT_FALSE(hasIgboDots("a\u0323"));
}

}  // namespace
}  // namespace vrd::programme
