// Sound-button cells, bottle caps and trap cards, including a quiz number from another window.
#include "programme/cards.hpp"

#include <gtest/gtest.h>

#include "programme/lexicon.hpp"

namespace vrd::programme {
namespace {

TEST(Cards, DisplayCellsOfBankAndPlainWords) {
  Json cake = displayCells(buildPatternWord("c a* k e*")).value();
  EXPECT_EQ(cake["marks"], Json({"consonant", "magic_e", "consonant"}));
  EXPECT_EQ(cake["arc"], Json({{"from", 1}, {"to", 3}}));
  EXPECT_EQ(cake["cells"][1]["sound"], Json({1, 3}));
  EXPECT_EQ(cake["cells"][3]["phoneme"], "ai");
  EXPECT_EQ(cake["cells"][1]["mark"], "none");
  // The stop mark goes on the last cell only when its segment stops.
  Json duck = displayCells(buildPatternWord("d u ck")).value();
  EXPECT_EQ(duck["marks"], Json({"consonant", "vowel", "digraph"}));
  Json step = displayCells(buildPatternWord("s t e p")).value();
  EXPECT_EQ(step["marks"], Json({"consonant", "consonant", "vowel", "stop"}));
  EXPECT_EQ(step["stop"], true);
  // Plain segments: stop on the last of several unless it is a vowel spelling; a heart makes it tricky.
  Json plain = displayCells({{"segments", {"ụ", "l", "ọ"}}, {"igbo_gloss", "  house "}}).value();
  EXPECT_EQ(plain["marks"], Json({"vowel", "consonant", "stop"}));
  EXPECT_EQ(plain["gloss"], "house");
  EXPECT_EQ(plain["stop"], true);  // "ọ" is not one of the vowel spellings of the box rule
  EXPECT_EQ(displayCells({{"segments", {"s", "ee"}}}).value()["stop"], false);
  Json was = displayCells({{"segments", Json::array({"w", {{"text", "as"}, {"mark", "heart"}}})}}).value();
  EXPECT_EQ(was["tricky"], true);
  EXPECT_EQ(was["marks"], Json::array());
  EXPECT_EQ(was["cells"][0]["mark"], "none");
  EXPECT_FALSE(displayCells(Json("cat")).ok());
}

TEST(Cards, BottleCaps) {
  Json knife = bottleCaps(buildPatternWord("kn i* f e*")["caps"]).value();
  ASSERT_EQ(knife["groups"].size(), 5u);
  EXPECT_EQ(knife["groups"][0]["tokens"][0]["face"], "silent");
  EXPECT_EQ(knife["groups"][2]["tokens"][0], Json({{"letter", "i"}, {"face", "vowel"}, {"magic", "long"}}));
  EXPECT_EQ(knife["groups"][4]["tokens"][0]["magic"], "e");
  EXPECT_EQ(knife["bridge"], Json({{"from", 2}, {"to", 4}}));
  Json queen = bottleCaps({{"parts", {"qu", "ee", "n"}}}).value();
  EXPECT_EQ(queen["groups"][0]["linked"], true);
  EXPECT_EQ(queen["groups"][0]["tokens"][1]["face"], "consonant");
  EXPECT_EQ(queen["groups"][1]["tokens"][0]["face"], "vowel");
  Json spaced = bottleCaps({{"parts", {"a b", "é", "3"}}}).value();
  ASSERT_EQ(spaced["groups"].size(), 4u);
  EXPECT_EQ(spaced["groups"][0]["linked"], false);
  EXPECT_EQ(spaced["groups"][2]["tokens"][0]["face"], "vowel");
  EXPECT_EQ(spaced["groups"][3]["tokens"][0]["face"], "other");
  // A magic-e mark on anything but a single vowel then a single e is ignored.
  Json bad = bottleCaps({{"parts", {"b", "ai", "k", "e"}}, {"marks", {{"magic_e", {{"vowel", 1}, {"e", 3}}}}}}).value();
  EXPECT_TRUE(bad["bridge"].is_null());
}

TEST(Cards, TrapCardsAndTheirActions) {
  Json pair = trapCard("PAIR", "thin-tin", Json(), Json()).value();
  EXPECT_EQ(pair["key"], "PAIR:thin-tin");
  EXPECT_EQ(pair["words"], Json({"thin", "tin"}));
  Json adhoc = trapCard("PAIR", "ship-sip", Json(), Json()).value();
  EXPECT_EQ(adhoc["target"], 1);
  EXPECT_FALSE(trapCard("PAIR", "nothing", Json(), Json()).ok());

  Json s = trapCardState(pair);
  s = trapCardAction(pair, s, {{"type", "go"}});
  EXPECT_EQ(s["revealed"], true);
  EXPECT_EQ(trapCardView(pair, s)["faces"], Json({"HEARD", "TRAP"}));
  // Picking the word already shown outside a quiz changes nothing; the other word is revealed.
  EXPECT_EQ(trapCardAction(pair, s, {{"type", "pick"}, {"index", 0}}), s);
  Json other = trapCardAction(pair, s, {{"type", "pick"}, {"index", 1}});
  EXPECT_EQ(other["pick"], 1);
  EXPECT_EQ(trapCardView(pair, other)["faces"], Json({"TRAP", "HEARD"}));
  EXPECT_EQ(trapCardAction(pair, s, {{"type", "pick"}, {"index", 2}}), s);

  Json q = trapCardAction(pair, other, {{"type", "quiz"}, {"random", 0.75}});
  EXPECT_EQ(q, Json({{"key", "PAIR:thin-tin"}, {"revealed", false}, {"pick", 1}, {"runs", 0}, {"quiz", true}}));
  EXPECT_EQ(trapCardView(pair, q)["hand"], "RIGHT");
  EXPECT_EQ(trapCardView(pair, q)["prompt"], "tin");
  // A number outside [0, 1) must not pick a word outside the pair.
  for (const Json& r : {Json(1.0), Json(-0.1), Json(7), Json("0.5"), Json()})
    EXPECT_EQ(trapCardAction(pair, other, {{"type", "quiz"}, {"random", r}}), other) << r;
  EXPECT_EQ(trapCardAction(pair, q, {{"type", "pick"}, {"index", 1}})["quiz"], false);
  Json three = trapCard("PAIR", "pin-pen-pan", Json(), Json()).value();
  EXPECT_EQ(trapCardAction(three, trapCardState(three), {{"type", "quiz"}, {"random", 0.2}})["quiz"], false);
  EXPECT_EQ(trapCardAction(pair, q, {{"type", "reset"}}), trapCardState(pair));

  Json diph = trapCard("DIPHTHONG", "ai", Json(), Json()).value();
  Json d = trapCardAction(diph, Json(), {{"type", "go"}});
  EXPECT_EQ(trapCardAction(diph, d, {{"type", "go"}})["runs"], 2);
  Json step = trapCard("CLUSTER", "step", Json(), Json()).value();
  EXPECT_EQ(step["onset"], "st");
  EXPECT_EQ(step["middle"], "e");
  EXPECT_EQ(step["stop"], "p");
  Json stress = trapCard("STRESS", "a *thick *cloth!", Json(), Json()).value();
  EXPECT_EQ(stress["key"], "STRESS:a thick cloth");
  EXPECT_EQ(stress["mark"], "!");
  EXPECT_EQ(stress["words"][1]["syllables"][0], Json({{"text", "thick"}, {"stressed", true}}));
  EXPECT_EQ(trapCard("STRESS", "ba·*na·na", Json(), Json()).value()["words"][0]["syllables"].size(), 3u);
  EXPECT_FALSE(trapCard("STRESS", "ba·**na", Json(), Json()).ok());
  EXPECT_EQ(trapCardAction(stress, trapCardState(stress), {{"type", "go"}}), trapCardState(stress));
}

}  // namespace
}  // namespace vrd::programme
