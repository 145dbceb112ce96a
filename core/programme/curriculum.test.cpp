// The lessons browser's helpers: levels from tracks, the lesson shown per level, summaries.
#include "programme/curriculum.hpp"

#include <gtest/gtest.h>

namespace vrd::programme {
namespace {

// Covers track-to-level mapping, the lesson each level shows from a plan, request resolution and
// lesson neighbours.
TEST(Curriculum, LevelsAndPicks) {
  EXPECT_EQ(levelForTrack("WHOLE"), "SHARED");
  for (const char* l : {"B1", "B2", "INT", "ADV", "MENTOR", "SHARED"}) EXPECT_EQ(levelForTrack(l), l);
  // A string that is neither WHOLE nor a listed level code gives no level.
  EXPECT_EQ(levelForTrack("ODUM_B"), std::nullopt);
  EXPECT_EQ(levelForTrack(Json()), std::nullopt);
  // Pins the level order that lessonsByLevel and the browser rely on.
  EXPECT_EQ(curriculumLevels()[4].label, "Mentors");

  // WHOLE is present but must not show up in the output. B2 is an explicit null slot, and ADV sits
  // in another season.
  const Json plan = {{"slots",
                      {{"WHOLE", {{"season", 1}, {"lesson", "L05"}, {"lesson_no", 5}}},
                       {"B1", {{"season", 1}, {"lesson", "L02"}, {"lesson_no", 2}}},
                       {"B2", nullptr},
                       {"INT", {{"season", 1}, {"lesson", "L05"}, {"lesson_no", 5}}},
                       {"ADV", {{"season", 2}, {"lesson", "L07"}, {"lesson_no", 7}}}}}};
  const Json lessons = lessonsByLevel(plan);
  // MENTOR copies ADV's L07, and the WHOLE slot has no key of its own.
  EXPECT_EQ(text::stringify(lessons), R"({"B1":"L02","B2":null,"INT":"L05","ADV":"L07","MENTOR":"L07"})");
  EXPECT_EQ(text::stringify(lessonsByLevel(Json())), R"({"B1":null,"B2":null,"INT":null,"ADV":null,"MENTOR":null})");

  struct Case {
    Json request, fallback;
    const char* level;
    const char* lesson;
  } cases[] = {
      {{{"level", "INT"}}, "B1", "INT", "L05"},
      {{{"level", "B2"}}, nullptr, "B2", "L01"},  // no current lesson for B2
      {Json::object(), "ADV", "ADV", "L07"},
      {Json::object(), nullptr, "B1", "L02"},
      {{{"level", "MENTOR"}}, nullptr, "ADV", "L07"},
      {{{"level", "WHOLE"}, {"lesson", "L09"}}, nullptr, "SHARED", "L09"},
      {{{"level", "B1"}, {"lesson", "L13"}}, nullptr, "B1", "L02"},
      {{{"level", "NOPE"}}, nullptr, "B1", "L02"},
  };
  // The rows check each fallback step. A B2 request with a null B2 entry drops to L01. L13 fails
  // isLessonCode, so B1's planned L02 is used. NOPE resolves to B1. WHOLE becomes SHARED and keeps
  // the requested L09, because lessons has no SHARED entry.
  for (const Case& c : cases)
    EXPECT_EQ(pickLevelLesson(c.request, c.fallback, lessons), (Json{{"level", c.level}, {"lesson", c.lesson}}))
        << c.request;

  EXPECT_EQ(text::stringify(neighbourLessons("L01")), R"({"previous":null,"next":"L02"})");
  EXPECT_EQ(text::stringify(neighbourLessons("L07")), R"({"previous":"L06","next":"L08"})");
  EXPECT_EQ(text::stringify(neighbourLessons("L12")), R"({"previous":"L11","next":null})");
  // A code that cannot be numbered gets neither neighbour.
  EXPECT_EQ(text::stringify(neighbourLessons("X")), R"({"previous":null,"next":null})");
}

// Covers every summary branch, with the built-in sounds and with a lexicon that overrides one
// spelling.
TEST(Curriculum, LessonSummaries) {
  // L03 has two cards: an ADV-tracked one listed first, then an untracked one.
  const Json season = {
      {"pack", "SEASON_A"},
      {"lessons", {{{"lesson_id", "L03"}, {"tiered_qa", {{"moral", "Share what you have."}}}}}},
      {"mission_cards",
       {{{"lesson_id", "L03"}, {"track", "ADV"}, {"number", 7}, {"title", "Pronoun hunt"}},
        {{"lesson_id", "L03"}, {"number", 4}, {"title", "Magic e match"}}}},
  };
  const Json none;
  EXPECT_EQ(lessonSummary(season, "L03", "SHARED", none), "Questions \xc2\xb7 Share what you have.");
  EXPECT_EQ(lessonSummary(season, "L01", "B1", none), "New sounds s \xc2\xb7 a \xc2\xb7 t");
  // One display spelling per sound: both oo sounds show once, c_k shows as "c k".
  EXPECT_EQ(lessonSummary(season, "L04", "B2", none), "New sounds v \xc2\xb7 oo");
  EXPECT_EQ(lessonSummary(season, "L03", "B1", none), "New sounds c k \xc2\xb7 e");
  // L07 introduces no new sounds, so its focus text is shown instead.
  EXPECT_EQ(lessonSummary(season, "L07", "B1", none),
            "Review Groups 1\xe2\x80\x93"
            "3. First 7 tricky words: I, the, he, she, me, we, be.");
  // Only s is overridden. a and t still come from the built-in phonemes.
  const Json lexicon = {{"phonemes", {{{"id", "s"}, {"grapheme", "S"}}}}};
  EXPECT_EQ(lessonSummary(season, "L01", "B1", lexicon), "New sounds S \xc2\xb7 a \xc2\xb7 t");
  EXPECT_EQ(lessonSummary(season, "L03", "ADV", none), "Card #7 \xc2\xb7 Pronoun hunt");
  // INT skips the ADV-tracked card #7 and takes the untracked card #4.
  EXPECT_EQ(lessonSummary(season, "L03", "INT", none), "Card #4 \xc2\xb7 Magic e match");
  // No card exists for L04, so INT falls back to the focus text.
  EXPECT_EQ(lessonSummary(season, "L04", "INT", none),
            "Magic e: o_e, u_e, e_e. Tricky words here, there, they, go, no.");
  EXPECT_EQ(lessonSummary(season, "L01", "MENTOR", none), "Book Circle \xc2\xb7 with Advanced");
}

}  // namespace
}  // namespace vrd::programme
