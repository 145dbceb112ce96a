// Phonics status week by week and the targets a class session keeps.
#include "programme/phonics.hpp"

#include <gtest/gtest.h>

namespace vrd::programme {
namespace {

// A plan entry starting the given group in the given week.
Json entry(int week, int group) { return {{"start_week", week}, {"start_jolly_group", group}}; }

TEST(Phonics, StatusThroughAGroupAndBeyond) {
  // Starting at week 2 with group 1: week 2 is course week 1; week 5 is r = 3, which is the review
  // week of group 1; week 30 is r = 28, which gives group 8, so the course is complete with every
  // sound through group 7.
  const Json ugo = entry(2, 1);
  Json w2 = phonicsStatus(ugo, 2);
  EXPECT_EQ(w2["status"], "TEACHING");
  EXPECT_EQ(w2["course_week"], 1);
  EXPECT_EQ(w2["current"], Json({"s", "a"}));
  EXPECT_EQ(w2["mastered"], Json::array());
  Json w4 = phonicsStatus(ugo, 4);
  EXPECT_EQ(w4["current"], Json({"p", "n"}));
  EXPECT_EQ(w4["mastered"], Json({"s", "a", "t", "i"}));
  Json w5 = phonicsStatus(ugo, 5);
  EXPECT_EQ(w5["status"], "REVIEW");
  EXPECT_EQ(w5["review"], Json({"s", "a", "t", "i", "p", "n"}));
  EXPECT_EQ(w5["current"], Json::array());
  EXPECT_EQ(w5["mastered"].size(), 6u);
  EXPECT_TRUE(w5["is_spiral_review_week"].get<bool>());
  Json w6 = phonicsStatus(ugo, 6);
  EXPECT_EQ(w6["jolly_group"], 2);
  EXPECT_EQ(w6["current"], Json({"c_k", "e"}));
  Json done = phonicsStatus(ugo, 2 + 28);
  EXPECT_EQ(done["status"], "COMPLETE");
  EXPECT_EQ(done["course_week"], 29);
  EXPECT_EQ(done["mastered"].size(), 42u);
}

TEST(Phonics, BeforeTheStartAndWithoutAPlan) {
  // A start at group 4 in week 2 means week 1 is not yet started, with groups 1–3 already counted
  // as mastered. The rejected entries cover null, an empty object, group 8 and a fractional start
  // week.
  Json odum = phonicsStatus(entry(2, 4), 1);
  EXPECT_EQ(odum["status"], "NOT_STARTED");
  EXPECT_TRUE(odum["course_week"].is_null());
  EXPECT_EQ(odum["mastered"].size(), 18u);
  for (const Json& bad :
       {Json(), Json(Json::object()), entry(2, 8), Json{{"start_week", 2.5}, {"start_jolly_group", 1}}})
    EXPECT_EQ(phonicsStatus(bad, 3)["status"], "NO_PLAN") << bad.dump();
}

TEST(Phonics, WeeklyTargetsOfTheDefaultPlan) {
  // ENYI has a null entry, so it is missing from the targets map but reads false in the review
  // map. In week 5 UGO is in its review week, so the session's top-level targets are empty.
  const Json plan = {{"UGO", entry(2, 1)}, {"ODUM", entry(2, 4)}, {"ENYI", nullptr}};
  Json t = weeklyTargets(plan, 3);
  EXPECT_EQ(t["ssp_target_phonemes"], Json({"t", "i"}));
  EXPECT_EQ(t["is_spiral_review_week"], false);
  EXPECT_EQ(t["ssp_targets_by_team"], Json({{"UGO", {"t", "i"}}, {"ODUM", {"oa", "ie"}}}));
  EXPECT_EQ(t["ssp_review_by_team"], Json({{"UGO", false}, {"ODUM", false}, {"ENYI", false}}));
  Json review = weeklyTargets(plan, 5);
  EXPECT_EQ(review["ssp_target_phonemes"], Json::array());
  EXPECT_EQ(review["is_spiral_review_week"], true);
  EXPECT_EQ(review["ssp_review_by_team"]["ODUM"], true);
}

}  // namespace
}  // namespace vrd::programme
