// The built-in phonics content passes every check the program runs on it.
#include "programme/phonics_content.hpp"

#include <gtest/gtest.h>

#include "programme/lexicon.hpp"
#include "programme/units.hpp"

namespace vrd::programme {
namespace {

TEST(PhonicsContent, PassesItsValidator) {
  const std::vector<std::string> problems = validatePhonicsContent();
  // Each reported problem becomes its own failure, so one run lists every fault in the content
  // rather than stopping at the first.
  for (const std::string& p : problems) ADD_FAILURE() << p;
  // The expected sizes pin the built-in layer banks, the tricky list and the unit lessons. An
  // entry added or dropped anywhere fails here until these counts change with it.
  EXPECT_EQ(builtinLayer1().size(), 444u);
  EXPECT_EQ(builtinLayer2().size(), 382u);
  EXPECT_EQ(builtinTricky().size(), 74u);
  EXPECT_EQ(builtinUnitLessons().size(), 24u);
}

// Each word must be absent from both layer banks; the test relies on findWord returning null for a
// word a bank does not hold.
TEST(PhonicsContent, ExcludedWordsAreInNeitherBank) {
  for (const char* w : {"bake", "quite", "great", "hoped", "poem", "axe"}) {
    EXPECT_TRUE(findWord(builtinLayer1(), w).is_null()) << w;
    EXPECT_TRUE(findWord(builtinLayer2(), w).is_null()) << w;
  }
}

TEST(PhonicsContent, EveryLessonQuizFillsForSeveralSeeds) {
  // Every lesson must yield a full quiz of five items for each of three seeds, zero included. A
  // lesson that comes up short for any seed fails, tagged with its unit.
  for (const Json& lesson : builtinUnitLessons())
    for (double seed : {0.0, 1.0, 2024.0}) EXPECT_EQ(pickQuiz(lesson, 5, seed).size(), 5u) << lesson["unit"];
}

}  // namespace
}  // namespace vrd::programme
