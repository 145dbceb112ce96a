// The decodability checker: bank-first judgement, the spelling rules, names, possessives, foreign
// letters, tricky words, and the issue messages at their borders.
#include "programme/decodable.hpp"

#include <gtest/gtest.h>

#include "api/registry.hpp"
#include "programme/lexicon.hpp"
#include "programme/sounds.hpp"

namespace vrd::programme {
namespace {

// Only the sounds come from soundsThroughGroup(7); patterns and tricky words stay empty unless a
// test passes them, so any pattern or tricky need shows up as missing.
Json allSounds(Json patterns = Json::array(), Json tricky = Json::array()) {
  return {{"sounds", soundsThroughGroup(7)}, {"patterns", patterns}, {"tricky", tricky}};
}

// For texts that yield one word entry; the count check does not stop the test, so it names the
// text and the entry is still read.
Json only(const std::string& text, const Json& known, const Json& lexicon = Json()) {
  Json r = checkDecodable(text, known, lexicon);
  EXPECT_EQ(r["words"].size(), 1u) << text;
  return r["words"][0];
}

// Keeps only each piece's letters, so a case can compare the cut without comparing the needs.
std::vector<std::string> cutTexts(const std::string& w) {
  std::vector<std::string> out;
  for (const RulePiece& p : cutByRules(w)) out.push_back(p.text);
  return out;
}

// The cases cover rule cuts: magic e split across the word, digraphs and trigraphs, doubled
// letters, the -ed ending, and letters that no rule can cut.
TEST(Decodable, RuleCutsAndTheirNeeds) {
  struct Case {
    const char* word;
    std::vector<std::string> cut;
    std::vector<std::vector<std::string>> needs;  // per piece; empty = uncut
  };
  const std::vector<Case> cases = {
      {"bake", {"b", "a", "k", "e"}, {{"b"}, {"a_e"}, {"c_k"}, {"a_e"}}},
      {"quite", {"qu", "i", "t", "e"}, {{"qu"}, {"i_e"}, {"t"}, {"i_e"}}},
      {"great", {"g", "r", "ea", "t"}, {{"g"}, {"r"}, {"ea"}, {"t"}}},
      {"hoped", {"h", "o", "p", "ed"}, {{"h"}, {"o"}, {"p"}, {"-ed"}}},
      {"poem", {"p", "oe", "m"}, {{"p"}, {}, {"m"}}},
      {"axe", {"a", "x", "e"}, {{"a"}, {"x"}, {}}},
      {"cold", {"c", "o", "l", "d"}, {{"c_k"}, {"long_vowel"}, {"l"}, {"d"}}},
      {"ball", {"b", "a", "ll"}, {{"b"}, {"al"}, {"l"}}},
      {"this", {"th", "i", "s"}, {{"th_voiced", "th_unvoiced"}, {"i"}, {"s"}}},
      {"face", {"f", "a", "c", "e"}, {{"f"}, {"a_e"}, {"soft_c"}, {"a_e"}}},
      {"happy", {"h", "a", "pp", "y"}, {{"h"}, {"a"}, {"p"}, {"-y"}}},
      {"sky", {"s", "k", "y"}, {{"s"}, {"c_k"}, {"y_ie"}}},
      {"knight", {"kn", "igh", "t"}, {{"kn"}, {"igh"}, {"t"}}},
      {"sing", {"s", "i", "ng"}, {{"s"}, {"i"}, {"ng"}}},
      {"hunted", {"h", "u", "n", "t", "ed"}, {{"h"}, {"u"}, {"n"}, {"t"}, {"-ed"}}},
  };
  // The piece count is asserted before the loop indexes needs[i]; a wrong cut would otherwise read
  // past the expected list.
  for (const Case& c : cases) {
    const std::vector<RulePiece> pieces = cutByRules(c.word);
    EXPECT_EQ(cutTexts(c.word), c.cut) << c.word;
    ASSERT_EQ(pieces.size(), c.needs.size()) << c.word;
    for (size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].needs, c.needs[i]) << c.word << " piece " << i;
      // A piece is uncut exactly when its needs are empty, as with "oe" in "poem" and the final
      // "e" in "axe".
      EXPECT_EQ(pieces[i].uncut, c.needs[i].empty()) << c.word << " piece " << i;
    }
  }
  // The -ed piece after t or d is a vowel piece: "hunted" has two beats, "hoped" one.
  EXPECT_TRUE(cutByRules("hunted").back().vowel);
  EXPECT_FALSE(cutByRules("hoped").back().vowel);
}

// With a_e, i_e, ea and -ed known, words outside both banks are passed by the rules and tagged
// "rules" as their source.
TEST(Decodable, OutsideTheBanksTheRulesDecide) {
  const Json k = allSounds({"a_e", "i_e", "ea", "-ed"});
  for (const char* w : {"bake", "quite", "great", "hoped"}) {
    Json r = only(w, k);
    EXPECT_EQ(r["category"], "decodable") << w;
    EXPECT_EQ(r["source"], "rules") << w;
  }
  Json poem = only("poem", k);
  EXPECT_EQ(poem["category"], "out");
  // A piece with no rule is reported as "uncut:" followed by its letters, not as a sound.
  EXPECT_EQ(poem["missing"], Json({"uncut:oe"}));
  Json axe = only("axe", k);
  EXPECT_EQ(axe["missing"], Json({"uncut:e"}));
  // Without the pattern the need is reported, then the syllable need, then uncut pieces.
  Json hunted = only("hunted", allSounds());
  EXPECT_EQ(hunted["missing"], Json({"-ed", "two_syllable"}));
  // "bake" occurs twice but is listed once, and in first-seen order. guessed is empty here because
  // it holds only words the rules passed, as the next check shows.
  Json r = checkDecodable("bake bake quite", allSounds(), Json());
  EXPECT_EQ(r["out_words"], Json({"bake", "quite"}));
  EXPECT_EQ(r["guessed"], Json::array());
  EXPECT_EQ(checkDecodable("bake a", k, Json())["guessed"], Json({"bake"}));
}

TEST(Decodable, BankWordsAreJudgedByTheirRecords) {
  // "cake" is a layer-2 word: magic e needs a_e even though every letter's sound is known.
  Json cake = only("Cake", allSounds());
  EXPECT_EQ(cake["word"], "cake");
  EXPECT_EQ(cake["source"], "bank2");
  EXPECT_EQ(cake["category"], "out");
  EXPECT_EQ(cake["cut"], Json({"c", "a", "k", "e"}));
  EXPECT_EQ(cake["missing"], Json({"a_e"}));
  // Adding the a_e pattern is all it takes; the bank record stays the source.
  EXPECT_EQ(only("cake", allSounds({"a_e"}))["category"], "decodable");
  // "rain" is a layer-1 word: its boxes, not the rules, give the needs.
  const Json b1 = {{"sounds", soundsThroughGroup(3)}, {"patterns", Json::array()}, {"tricky", Json::array()}};
  Json rain = only("rain", b1);
  EXPECT_EQ(rain["source"], "bank1");
  EXPECT_EQ(rain["cut"], Json({"r", "ai", "n"}));
  EXPECT_EQ(rain["missing"], Json({"ai"}));
  // Layer-2 needs read ow_oa as ow and the final -ed of a suffixed word as -ed; syllables need their pattern.
  Json jumped = only("jumped", allSounds());
  EXPECT_EQ(jumped["missing"], Json({"-ed"}));
  Json market = only("market", allSounds());
  EXPECT_EQ(market["missing"], Json({"two_syllable"}));
  Json snow = only("snow", allSounds());
  EXPECT_EQ(snow["missing"], Json({"ow"}));
  // A caller's lexicon replaces only the parts it gives.
  const Json lex = {{"layer2", Json::array()}};
  // Only layer2 is replaced, by an empty list, so "cake" falls through to the rules while the
  // other parts stay built in.
  EXPECT_EQ(only("cake", allSounds({"a_e"}), lex)["source"], "rules");
}

TEST(Decodable, NamesPossessivesForeignLettersAndTricky) {
  // Names are reported lower-cased and left out of counted; only "and" is counted.
  Json names = checkDecodable("Ada, Obi and Ugo.", allSounds(), Json());
  EXPECT_EQ(names["counted"], 1);
  EXPECT_EQ(names["names"], Json({"ada", "obi", "ugo"}));
  // The curly apostrophe still marks a possessive of a name. A text with nothing counted reports
  // ratio 1, and the entry keeps the text as it was written.
  Json onlyNames = checkDecodable("Ada’s Obi", allSounds(), Json());
  EXPECT_EQ(onlyNames["counted"], 0);
  EXPECT_EQ(onlyNames["ratio"], 1);
  EXPECT_EQ(onlyNames["words"][0]["text"], "Ada’s");
  EXPECT_EQ(onlyNames["words"][0]["category"], "name");

  // Without "s" among the sounds, the possessive is judged as "cat" but still needs the s sound.
  const Json noS = {{"sounds", {"c_k", "a", "t"}}, {"patterns", Json::array()}, {"tricky", Json::array()}};
  Json cats = only("cat's", noS);
  EXPECT_EQ(cats["word"], "cat");
  EXPECT_EQ(cats["category"], "out");
  EXPECT_EQ(cats["missing"], Json({"s"}));
  EXPECT_EQ(only("cat", noS)["category"], "decodable");

  // é has no rule, so it is reported as an uncut piece rather than as a missing sound.
  Json cafe = only("café", allSounds());
  EXPECT_EQ(cafe["category"], "out");
  EXPECT_EQ(cafe["missing"], Json({"uncut:é"}));
  // A decomposed accent is the same word after NFC.
  EXPECT_EQ(only("cafe\u0301", allSounds())["missing"], Json({"uncut:é"}));

  // Without a tricky list, "Was" needs "tricky". The match with the list ignores case both ways:
  // "was" matches "Was" and "I" matches "i".
  Json was = only("Was", allSounds());
  EXPECT_EQ(was["category"], "out");
  EXPECT_EQ(was["missing"], Json({"tricky"}));
  EXPECT_EQ(only("Was", allSounds(Json::array(), {"was"}))["category"], "tricky");
  EXPECT_EQ(only("i", allSounds(Json::array(), {"I"}))["category"], "tricky");
  // "42" is not a word, so counted is 4: I, was, sad and times. Two of them are tricky.
  Json mixed = checkDecodable("I was sad, 42 times", allSounds(Json::array(), {"I", "was"}), Json());
  EXPECT_EQ(mixed["counted"], 4);
  EXPECT_EQ(mixed["tricky"], 2);
}

TEST(Decodable, IssueMessagesAtTheBorders) {
  // Builds a bare result with only the counts the messages read; the ratio is decodable/counted.
  auto result = [](int decodable, int counted) {
    return Json{{"words", Json::array()},
                {"counted", counted},
                {"decodable", decodable},
                {"tricky", 0},
                {"out", 0},
                {"ratio", static_cast<double>(decodable) / counted}};
  };
  // 4/5 is exactly 80%, so the MINIBOOK threshold is met at its border. 3/4 passes INT_PASSAGE at
  // 75% but fails P4_SENTENCES at 80%.
  EXPECT_EQ(decodabilityIssues(result(4, 5), "MINIBOOK").value(), Json::array());
  EXPECT_EQ(decodabilityIssues(result(3, 4), "INT_PASSAGE").value(), Json::array());
  EXPECT_EQ(decodabilityIssues(result(3, 4), "P4_SENTENCES").value(),
            Json({"decodable 75% is below 80% (3 of 4 words)"}));
  // 2/3 × 1000 = 666.67 rounds to 667, printed as 66.7%.
  EXPECT_EQ(decodabilityIssues(result(2, 3), "INT_PASSAGE").value(),
            Json({"decodable 66.7% is below 75% (2 of 3 words)"}));
  // 1/8 × 1000 = 125 exactly: Math.round keeps halves upward, 0.0625 rounds to 6.3%.
  EXPECT_EQ(percentText(0.0625), "6.3%");
  // A whole percentage is printed without a decimal.
  EXPECT_EQ(percentText(1), "100%");

  // Only sat is decodable, so 1 of 4 gives 25%. The out count 3 counts occurrences, while the list
  // names each word once with its missing sounds.
  Json r = checkDecodable("pat pat tip sat", {{"sounds", {"s", "a", "t"}}}, Json());
  EXPECT_EQ(decodabilityIssues(r, "MINIBOOK").value(), Json({"decodable 25% is below 80% (1 of 4 words)",
                                                             "3 out-of-syllabus words (max 0): pat (p); tip (i, p)"}));
  // At min_ratio 0.2 the ratio passes, and the out limit is taken from max_out.
  EXPECT_EQ(decodabilityIssues(r, Json{{"min_ratio", 0.2}, {"max_out", 2}}).value(),
            Json({"3 out-of-syllabus words (max 2): pat (p); tip (i, p)"}));
  // A null max_out turns off the out-word limit.
  EXPECT_EQ(decodabilityIssues(r, Json{{"min_ratio", 0.2}, {"max_out", nullptr}}).value(), Json::array());
  Json one = checkDecodable("pat", {{"sounds", {"a", "t"}}}, Json());
  // With one word the message uses the singular "word".
  EXPECT_EQ(decodabilityIssues(one, Json{{"min_ratio", 0}, {"max_out", 0}}).value(),
            Json({"1 out-of-syllabus word (max 0): pat (p)"}));
  // An unknown kind, or a threshold object without min_ratio, is an error rather than an empty
  // list.
  EXPECT_FALSE(decodabilityIssues(r, "STORY").ok());
  EXPECT_FALSE(decodabilityIssues(r, Json{{"max_out", 1}}).ok());
}

TEST(Decodable, AtABandsLessonAndThroughTheTable) {
  // Band and lesson pick the known sounds; a band or lesson outside the course, such as B9 or L13,
  // fails as an error.
  Json b1 = checkDecodableAt("Sat at a tap", "B1", "L02", Json()).value();
  EXPECT_EQ(b1["decodable"], 4);
  EXPECT_FALSE(checkDecodableAt("cat", "B9", "L01", Json()).ok());
  EXPECT_FALSE(checkDecodableAt("cat", "B1", "L13", Json()).ok());
  // The registry wraps the answer as {ok, value}. At B1 L07 the text counts one tricky word.
  Json answer = api::callJson("programme.checkDecodableAt", {"the cat", "B1", "L07"});
  EXPECT_EQ(answer["ok"], true);
  EXPECT_EQ(answer["value"]["tricky"], 1);
  // Arguments of the wrong type give ok false instead of throwing.
  EXPECT_EQ(api::callJson("programme.checkDecodable", {42, Json::object()})["ok"], false);
  EXPECT_EQ(api::callJson("programme.decodabilityIssues", {Json::object(), 7})["ok"], false);
}

}  // namespace
}  // namespace vrd::programme
