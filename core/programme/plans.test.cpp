// Plans: clocks, timing, the reader step by step, plan files per version, class parts, lessons,
// staff modes, folding buddies into the story, who leads, and templates.
#include "programme/plans.hpp"

#include <gtest/gtest.h>

#include "api/registry.hpp"
#include "programme/blocks.hpp"
#include "text/json.hpp"

namespace vrd::programme::plans {
namespace {

// Builds the fixture most tests start from. By the later assertions its six blocks run
// silent_signal-1, station_split-1, station_split-2, storytelling-1 (30 min), tiered_qa-1 and
// learning_game-1 (18 min), with a 120-minute target.
Json standard() { return newPlan("club_standard_120", "L03", "10:00"); }
Json lessonRef(const char* l, const char* pack = "SEASON_A") { return {{"pack", pack}, {"lesson", l}}; }

TEST(Clocks, ParseAndFormat) {
  // 7 * 60 + 5 = 425. Surrounding spaces are trimmed before parsing.
  EXPECT_EQ(parseClock("7:05"), 425);
  EXPECT_EQ(parseClock(" 23:59 "), 1439);
  // Rejected in turn: an hour of 24, a one-digit minute, minute 60, an empty string, no colon, a
  // leading letter and a three-digit hour.
  for (const char* bad : {"24:00", "7:5", "07:60", "", "7", "a7:05", "107:05"}) EXPECT_FALSE(parseClock(bad)) << bad;
  EXPECT_EQ(formatClock(425), "07:05");
  // 23:30 plus 45 is 1455 minutes; formatting wraps past midnight, so 1455 - 1440 = 15 gives
  // 00:15.
  EXPECT_EQ(formatClock(23 * 60 + 30 + 45), "00:15");
  // A half minute is shown as seconds, and a whole minute gets no seconds part.
  EXPECT_EQ(formatClock(600 + 12.5), "10:12:30");
  // A value a hair under a whole minute rounds up to it, not to 00:59:59.
  EXPECT_EQ(formatClock(59.99999), "01:00");
  // The stored clock is written back zero-padded.
  Json p = setStartClock(standard(), "7:05");
  EXPECT_EQ(p["start_clock"], "07:05");
  // An unparseable clock returns the plan unchanged rather than clearing the field.
  EXPECT_EQ(setStartClock(p, "24:00"), p);
}

// Covers a plan that crosses midnight, the over/under against the 120-minute target, per-phase
// sums, and half bells that land on seconds.
TEST(Timing, EndClockOverTargetPhasesAndBells) {
  Json p = setStartClock(standard(), "23:30");
  Json t = planTiming(p, nullptr);
  EXPECT_EQ(t["total_min"], 120);
  EXPECT_EQ(t["over_min"], 0);
  // 23:30 plus 120 minutes wraps to 01:30.
  EXPECT_EQ(t["end_clock"], "01:30");
  EXPECT_EQ(t["phase_min"], Json({{"PHASE_1_PHONICS", 60}, {"PHASE_2_STORY", 30}, {"PHASE_3_QA_GAMES", 30}}));
  EXPECT_EQ(t["spans"].size(), 3u);
  // The first span groups blocks 0 to 2, the 60-minute phonics phase.
  EXPECT_EQ(t["spans"][0]["indexes"], Json({0, 1, 2}));
  // 45 minutes from 23:30 ends at 00:15; a 25-minute block's half bell falls on a clock with seconds.
  p = setDuration(p, 1, 40, nullptr);
  // Blocks 1 and 2 totalled 55 and now total 65, so over_min becomes 10; block 0 is 5 minutes,
  // hence 5 + 40 = 45.
  p = setDuration(p, 2, 25, nullptr);
  t = planTiming(p, nullptr);
  EXPECT_EQ(t["blocks"][1]["end_clock"], "00:15");
  // Block 2 starts 45 minutes in, and half of 25 is 12.5, so its half bell sits at minute 57.5,
  // which is 00:27:30.
  EXPECT_EQ(t["blocks"][2]["bells"][1]["clock"], "00:27:30");
  EXPECT_EQ(t["blocks"][2]["bells"][1]["minute"], 57.5);
  EXPECT_EQ(t["over_min"], 10);
  // Turning off the 18-minute block 5 takes the total from 130 to 112, which is 8 under target.
  p = setEnabled(p, 5, false);
  t = planTiming(p, nullptr);
  // A disabled block gets no timing entry (null) but keeps its index.
  EXPECT_TRUE(t["blocks"][5].is_null());
  EXPECT_EQ(t["over_min"], -8);
  // A customised built-in's phase counts.
  Json config = {{"club_block_types", {{"builtin", {{"learning_game", {{"phase", nullptr}}}}}}}};
  // With the block on again and its phase set to null, its 18 minutes count as grey time outside
  // any phase.
  EXPECT_EQ(planTiming(setEnabled(p, 5, true), config)["grey_min"], 18);
}

TEST(Reader, StepByStep) {
  // A text that fails to parse yields exactly one problem and no further checks.
  EXPECT_EQ(readPlanFile("{not json", nullptr)["problems"], Json({"This is not a lesson plan file (it is not JSON)."}));
  EXPECT_EQ(readPlan(Json::array(), nullptr)["problems"], Json({"This file does not hold a lesson plan."}));
  Json p = standard();
  p["schema_version"] = "2.0.0";
  p["schedule_name"] = "";
  // An unknown version is reported alone; the empty schedule_name is not also reported.
  EXPECT_EQ(readPlan(p, nullptr)["problems"], Json({"Unknown plan version \"2.0.0\". This app reads version 1.7.0."}));

  // A split without its left group reports that alone; with a bad duration too, only the duration.
  p = standard();
  // Without content the split has no left_group. Only that is reported, because nothing else about
  // the block is wrong yet.
  p["blocks"][1].erase("content");
  EXPECT_EQ(readPlan(p, nullptr)["problems"],
            Json({"blocks[1].content.left_group: a split block needs B1 or B2 on the left."}));
  // 12 is below the split's range of 18 to 40. Once the duration fails, the left_group problem is
  // no longer listed.
  p["blocks"][1]["duration_min"] = 12;
  EXPECT_EQ(readPlan(p, nullptr)["problems"],
            Json({"blocks[1].duration_min: should be a whole number from 18 to 40."}));

  // Each field below is broken on purpose. The expected list shows the problems in plan field
  // order, one per field, with the block problems in block order.
  p = standard();
  p["schedule_name"] = "   ";
  p["start_clock"] = "24:00";
  p["target_total_min"] = 9;
  // The duplicate is reported at its second use (blocks[1]), not at blocks[0], which now carries
  // the same id.
  p["blocks"][0]["instance_id"] = "station_split-1";
  p["blocks"][3]["block_type"] = "dance";
  p["blocks"][4]["staff_notes"] = {{"T2", 5}};
  // Who keys need a colon between class and part, and their values must be one of the listed
  // seats.
  p["who"] = {{"B1station", "T1"}, {"B1:x", "BOSS"}};
  p["lessons"] = {{"nothing-1", nullptr},
                  {"station_split-1", lessonRef("L02")},
                  {"tiered_qa-1", {{"pack", "SEASON_Z"}, {"lesson", "L01"}}}};
  // A plan with any problem comes back with ok false.
  Json r = readPlan(p, nullptr);
  EXPECT_EQ(r["ok"], false);
  EXPECT_EQ(r["problems"],
            Json({"schedule_name: should be a name up to 60 letters.", "start_clock: should be a time like 10:00.",
                  "target_total_min: should be a whole number from 10 to 300.",
                  "blocks[1].instance_id: \"station_split-1\" is used twice.",
                  "blocks[3].block_type: unknown block \"dance\".",
                  "blocks[4].staff_notes.T2 (A2): should be text up to 160 letters.",
                  "who.B1station: should be a class and a part, like B1:station_split-2.",
                  "who.B1:x: should be T1, T2, T3, MENTOR or SELF.",
                  "lessons.nothing-1: no part with a lesson is called that.",
                  "lessons.station_split-1: no part with a lesson is called that.",
                  "lessons.tiered_qa-1: should be a season and a lesson, like SEASON_A and L03, or null."}));

  p = standard();
  // Turning off every block is its own single problem.
  for (Json& b : p["blocks"]) b["enabled"] = false;
  EXPECT_EQ(readPlan(p, nullptr)["problems"], Json({"blocks: at least one block must be on."}));
}

TEST(Reader, TypedBlocksTakeTheFileTypesThenTheClubs) {
  Json type = {{"id", "bt-01"}, {"name", "Rhyme time"}, {"min", 2},
               {"max", 12},     {"minutes", 6},         {"updated_at", "2026-01-01T00:00:00.000Z"}};
  // A typed block takes its starting length from the type's minutes (6) and records the type id.
  Json p = addTypedBlock(standard(), type, 0, nullptr);
  ASSERT_EQ(p["blocks"][0]["type_id"], "bt-01");
  EXPECT_EQ(p["blocks"][0]["duration_min"], 6);
  // The limits map, keyed by type id, clamps 40 down to that type's max of 12.
  p = setDuration(p, 0, 40, Json{{"bt-01", {{"min", 2}, {"max", 12}}}});
  EXPECT_EQ(p["blocks"][0]["duration_min"], 12);
  // Without the type anywhere the block may take 1–90; with the file's types, their limits.
  p["blocks"][0]["duration_min"] = 30;
  // With no type record in the plan or the configuration, any whole number from 1 to 90 passes.
  EXPECT_EQ(readPlan(p, nullptr)["ok"], true);
  // Types carried in the plan itself take precedence, so 30 now falls outside 2 to 12.
  p["block_types"] = {type};
  EXPECT_EQ(readPlan(p, nullptr)["problems"], Json({"blocks[0].duration_min: should be a whole number from 2 to 12."}));
  Json club = {{"club_block_types", {{"custom", {{{"id", "bt-01"}, {"min", 20}, {"max", 40}}}}}}};
  p.erase("block_types");
  // With the plan's own types gone, the club's custom record (20 to 40) applies and 30 passes.
  EXPECT_EQ(readPlan(p, club)["ok"], true);
}

TEST(Files, WrittenAsJsonStringifyPerVersionAndReadBack) {
  // One custom type in the club configuration is later embedded in the file that uses it.
  Json config = {{"club_block_types",
                  {{"custom", {{{"id", "bt-07"}, {"name", "Rhyme time"}, {"min", 2}, {"max", 12}, {"minutes", 6}}}}}}};
  // Each step adds the one feature that raises the written version: a class part gives 1.5.0, a
  // per-class lesson key gives 1.6.0, and a typed block gives 1.7.0.
  Json v14 = standard();
  Json v15 = addClassPart(v14, "INT", "", "HANDWRITING", "INT");
  Json v16 = setLesson(v15, "station_split-1@INT", lessonRef("L03"), false);
  Json v17 = addTypedBlock(v16, blocks::customType(config, "bt-07"), nullptr, nullptr);
  const std::pair<Json, const char*> cases[] = {{v14, "1.4.0"}, {v15, "1.5.0"}, {v16, "1.6.0"}, {v17, "1.7.0"}};
  // For each version the file must read back, equal a two-space stringify of what was read plus a
  // trailing newline, and write out byte for byte the same again.
  for (const auto& [plan, version] : cases) {
    std::string file = writePlanFile(plan, config);
    Json read = readPlanFile(file, config);
    ASSERT_EQ(read["ok"], true) << version << read.dump();
    EXPECT_EQ(read["plan"]["schema_version"], version);
    EXPECT_EQ(file, text::stringify(read["plan"], 2) + "\n") << version;
    EXPECT_EQ(writePlanFile(read["plan"], config), file) << version;
    // block_types appears only once a typed block needs it.
    EXPECT_EQ(read["plan"].contains("block_types"), std::string(version) == "1.7.0");
  }
  // The file carries its types, so another club without them reads it with the same limits.
  Json other = readPlanFile(writePlanFile(v17, config), nullptr);
  EXPECT_EQ(other["plan"]["block_types"][0]["id"], "bt-07");
  // The file name is built from the lesson and a slug of the plan's name.
  EXPECT_EQ(planFileName(v14), "lesson-plan-L03-standard-120-minutes.json");
  Json anon = v14;
  anon["lesson"] = nullptr;
  anon["schedule_name"] = "!!!";
  // With no lesson and a name that is only punctuation, nothing is left to slug, so the bare name
  // is used.
  EXPECT_EQ(planFileName(anon), "lesson-plan.json");
}

TEST(ClassParts, OrderAnchorsAndRemovingTheSplit) {
  Json p = standard();
  // With block 2 gone the INT track has one split, whose halves are station_split-1-1 and
  // station_split-1-2.
  p = removeBlock(p, 2);  // the only split left is station_split-1
  p = addClassPart(p, "INT", "station_split-1-2", "CATCH_UP", "INT");
  // An empty anchor places the part at the very start of the track.
  p = addClassPart(p, "INT", "", "HANDWRITING", "INT");
  // An anchor naming no entry is refused, so class_blocks stays at two.
  p = addClassPart(p, "B1", "nowhere", "CUSTOM", "B1");
  ASSERT_EQ(p["class_blocks"].size(), 2u);
  // Parts are listed in track order, with each class part after its anchor. class-2 has an empty
  // anchor, and class-1 follows the split's second half.
  Json parts = classParts(p["blocks"], p["class_blocks"], "INT", "INT");
  std::vector<std::string> keys;
  for (const Json& e : parts) keys.push_back(e["key"]);
  EXPECT_EQ(keys, (std::vector<std::string>{"class-2", "silent_signal-1", "station_split-1-1", "station_split-1-2",
                                            "class-1", "storytelling-1", "tiered_qa-1", "learning_game-1"}));
  // The second half of a split is marked with half 2.
  EXPECT_EQ(parts[3]["half"], 2);
  p = setWho(p, "INT", "station_split-1-2", "T3", "INT");
  // Removing the split moves class-1 onto the entry before it and drops the who entry keyed on the
  // removed half.
  p = removeBlock(p, 1);
  EXPECT_EQ(p["class_blocks"][1]["after"], "silent_signal-1");
  EXPECT_FALSE(p.contains("who") && p["who"].contains("INT:station_split-1-2"));
  // Moving a part down one place anchors it after the next entry.
  p = moveClassPart(p, "class-2", 1);
  EXPECT_EQ(p["class_blocks"][0]["after"], "silent_signal-1");
  // The title is trimmed and 75 minutes is capped at 60. The seat BOSS is not allowed, so the part
  // keeps T3.
  p = editClassPart(p, "class-1", {{"title", "  Catch up with A3  "}, {"minutes", 75}, {"who", "BOSS"}});
  EXPECT_EQ(p["class_blocks"][1]["title"], "Catch up with A3");
  EXPECT_EQ(p["class_blocks"][1]["minutes"], 60);
  EXPECT_EQ(p["class_blocks"][1]["who"], "T3");
}

TEST(Who, KeysOverTheReadersLimitChangeNothing) {
  Json p = standard();
  // A class key longer than the reader accepts would make the plan unreadable, so setWho changes
  // nothing.
  std::string longClass(60, 'c');
  EXPECT_EQ(setWho(p, longClass, "station_split-1", "T2", nullptr), p);
  Json q = setWho(p, "B1", "station_split-1", "MENTOR", nullptr);
  EXPECT_EQ(q["who"]["B1:station_split-1"], "MENTOR");
  EXPECT_EQ(readPlan(q, nullptr)["ok"], true);
  // Setting null removes the entry, and the emptied who map is removed too.
  EXPECT_FALSE(setWho(q, "B1", "station_split-1", nullptr, nullptr).contains("who"));
}

TEST(Lessons, SetFollowAndTaught) {
  Json p = standard();
  p = setLesson(p, "station_split-1@B1", lessonRef("L03"), false);
  p = setLesson(p, "station_split-2@B1", lessonRef("L03"), false);
  p = setLesson(p, "storytelling-1@B1", lessonRef("L03"), false);
  // A changed lesson carries the later blocks of that class that taught the same lesson.
  Json q = setLesson(p, "station_split-1@B1", lessonRef("L04"), false);
  EXPECT_EQ(q["lessons"]["station_split-2@B1"], lessonRef("L04"));
  EXPECT_EQ(q["lessons"]["storytelling-1@B1"], lessonRef("L04"));
  // Null sets that key only; leaving the value out clears the entry.
  Json n = setLesson(p, "station_split-1@B1", nullptr, false);
  EXPECT_TRUE(n["lessons"]["station_split-1@B1"].is_null());
  EXPECT_EQ(n["lessons"]["station_split-2@B1"], lessonRef("L03"));
  // clear true deletes the key instead of storing null.
  EXPECT_FALSE(setLesson(p, "station_split-1@B1", nullptr, true)["lessons"].contains("station_split-1@B1"));
  // The whole-class book sets the questions that follow it.
  Json s = setStoryLesson(p, "storytelling-1", lessonRef("L05"));
  EXPECT_EQ(s["lessons"]["tiered_qa-1"], lessonRef("L05"));

  // Lessons taught are collected without repeats: three blocks with L04 give one entry.
  Json taught = lessonsOfPlan(q, "B1", "B1");
  EXPECT_EQ(taught["lessons"], Json({lessonRef("L04")}));
  EXPECT_EQ(taught["first_group"], lessonRef("L04"));
  Json session = {{"session_date", "2026-02-07"}, {"club_plan", q}};
  // A session on an earlier date that taught L04 makes L05 the next lesson.
  EXPECT_EQ(nextLessonAfter(Json::array({session}), "B1", "B1", "2026-02-14", nullptr), lessonRef("L05"));
  // A session on the same date as the one asked about does not count, so the fallback is returned.
  EXPECT_EQ(nextLessonAfter(Json::array({session}), "B1", "B1", "2026-02-07", "fallback"), "fallback");
  // After L12 of SEASON_C the next lesson given is L01 of SEASON_A.
  Json l12 = setLesson(standard(), "station_split-1@B1", lessonRef("L12", "SEASON_C"), false);
  EXPECT_EQ(nextLessonAfter(Json::array({{{"session_date", "2026-01-01"}, {"club_plan", l12}}}), "B1", "B1",
                            "2026-02-01", nullptr),
            lessonRef("L01", "SEASON_A"));

  Json classes = Json::parse(R"([{"key":"team-a","level":"B1"},{"key":"INT","level":"INT"}])");
  // Picks are keyed by class key. The empty key fills whole-class parts such as tiered_qa-1, whose
  // lesson key has no @class suffix.
  Json filled = fillDefaultLessons(standard(), classes,
                                   {{"team-a", lessonRef("L02")}, {"INT", lessonRef("L06")}, {"", lessonRef("L01")}});
  EXPECT_EQ(filled["lessons"]["station_split-1@team-a"], lessonRef("L02"));
  EXPECT_EQ(filled["lessons"]["storytelling-1@INT"], lessonRef("L06"));
  EXPECT_EQ(filled["lessons"]["tiered_qa-1"], lessonRef("L01"));
  EXPECT_EQ(readPlan(filled, nullptr)["ok"], true);
}

TEST(StaffMode, BuddiesAndAdults) {
  // Added with no minutes, a buddy_reading block starts at 15.
  Json p = addBlock(standard(), "buddy_reading", 4, nullptr, nullptr);
  EXPECT_EQ(p["blocks"][4]["duration_min"], 15);
  // Dropping to two adults turns the buddy block off, and going back to three turns it on again.
  Json two = switchStaffMode(p, "2_ADULTS");
  EXPECT_EQ(two["blocks"][4]["enabled"], false);
  EXPECT_EQ(switchStaffMode(two, "3_ADULTS")["blocks"][4]["enabled"], true);
  // A switch that would leave nothing on leaves the blocks alone.
  Json only = Json::parse(
      R"({"staff_mode":"3_ADULTS","blocks":[{"instance_id":"b","block_type":"buddy_reading","enabled":true,"duration_min":15,"locked":false}]})");
  // The only block is a buddy block, so switching to two adults leaves its blocks unchanged.
  EXPECT_EQ(switchStaffMode(only, "2_ADULTS")["blocks"], only["blocks"]);
  Json teachers = Json::parse(
      R"([{"teacher_id":"t1","seat":"T1"},{"teacher_id":"t2","seat":"T2"},{"teacher_id":"t3","seat":"T3"}])");
  // Staff mode is derived from the seats. Filling T1 keeps all three seats covered, while clearing
  // T3 gives two adults.
  EXPECT_EQ(setAdults(p, {{"T1", "t1"}}, teachers)["staff_mode"], "3_ADULTS");
  EXPECT_EQ(setAdults(p, {{"T3", nullptr}}, teachers)["staff_mode"], "2_ADULTS");
  // t3 is named for seat 1, so seat 3 has nobody of its own.
  EXPECT_EQ(setAdults(p, {{"T1", "t3"}}, teachers)["staff_mode"], "2_ADULTS");
}

TEST(Fold, BuddiesRemovedLikeRemoveBlockAndCapped) {
  // The buddy block (25 min) gets a lesson, a who entry and a class part anchored on it, to check
  // that folding cleans up all three.
  Json p = addBlock(standard(), "buddy_reading", 4, nullptr, 25);
  p = setLesson(p, "buddy_reading-1@B1", lessonRef("L02"), false);
  p = setWho(p, "B1", "buddy_reading-1", "MENTOR", nullptr);
  p = addClassPart(p, "B1", "buddy_reading-1", "QUIET_READING", "B1");
  // Folding removes the buddy block as removeBlock would: 7 blocks become 6.
  Json f = foldBuddyIntoStory(p, nullptr);
  EXPECT_EQ(f["blocks"].size(), 6u);
  EXPECT_EQ(f["blocks"][3]["duration_min"], 50);  // 30 + 25 capped at the storytelling maximum
  // The lesson and who entries for the removed block go, and the emptied maps go with them.
  EXPECT_FALSE(f.contains("lessons"));
  EXPECT_FALSE(f.contains("who"));
  // The class part anchored on the buddy block moves to the preceding entry, storytelling-1.
  EXPECT_EQ(f["class_blocks"][0]["after"], "storytelling-1");
  EXPECT_EQ(readPlan(f, nullptr)["ok"], true);
  Json config = {{"club_block_types", {{"builtin", {{"storytelling", {{"max", 70}, {"minutes", 40}}}}}}}};
  // With the storytelling max raised to 70, 30 + 25 = 55 fits uncapped. The block keeps its own
  // 30, not the config's minutes.
  EXPECT_EQ(foldBuddyIntoStory(p, config)["blocks"][3]["duration_min"], 55);
}

TEST(Edits, IndexesOutsideTheListChangeNothing) {
  Json p = standard();
  // Tries -1, one past the last block (6) and a huge index; each edit returns the plan unchanged.
  for (long long i : {-1LL, 6LL, 1LL << 40}) {
    EXPECT_EQ(removeBlock(p, i), p);
    EXPECT_EQ(duplicateBlock(p, i), p);
    EXPECT_EQ(setDuration(p, i, 10, nullptr), p);
    EXPECT_EQ(moveBlock(p, i, 0), p);
  }
  // A target past the end is clamped, so block 0 moves to the last place (5).
  EXPECT_EQ(moveBlock(p, 0, 99)["blocks"][5]["instance_id"], "silent_signal-1");
  // The copy goes right after its source and takes the next free number (station_split-3). It also
  // copies the source's per-class lessons under its new id.
  Json d = duplicateBlock(setLesson(p, "station_split-1@B1", lessonRef("L02"), false), 1);
  EXPECT_EQ(d["blocks"][2]["instance_id"], "station_split-3");
  EXPECT_EQ(d["lessons"]["station_split-3@B1"], lessonRef("L02"));
  // Minutes are rounded to whole numbers (27.6 to 28) and raised to the split's minimum (2 to 18).
  EXPECT_EQ(setDuration(p, 1, 27.6, nullptr)["blocks"][1]["duration_min"], 28);
  EXPECT_EQ(setDuration(p, 1, 2, nullptr)["blocks"][1]["duration_min"], 18);
  Json a = addBlock(p, "station_split", nullptr, nullptr, nullptr);
  // A split added at the end (null position) has its left_group set for it.
  EXPECT_EQ(a["blocks"][6]["content"]["left_group"], "B2");
  EXPECT_EQ(templateOfPlan(p), "CLUB_120");
  EXPECT_EQ(templateOfPlan(newPlan("week1_baseline", nullptr, "9:00")), "CLUB_BASELINE");
  // Disabling the 30-minute storytelling block leaves 90 minutes, which matches CLUB_90.
  EXPECT_EQ(templateOfPlan(setEnabled(p, 3, false)), "CLUB_90");
}

TEST(Templates, SaveReplaceFullAndInvalid) {
  Json p = standard();
  p["adults"] = {{"T1", "t1"}};
  Json list = Json::array();
  // The name is trimmed, the lesson is cleared, and adults are not kept in the template.
  Json r = saveTemplate(list, p, "  Saturday  ", "tpl-1", nullptr);
  ASSERT_EQ(r["ok"], true);
  EXPECT_EQ(r["template"]["schedule_name"], "Saturday");
  EXPECT_TRUE(r["template"]["lesson"].is_null());
  EXPECT_FALSE(r["template"].contains("adults"));
  list = r["list"];
  // Fills the list to 30, after which a 31st new name is refused as FULL.
  for (int i = 2; i <= 30; ++i)
    list = saveTemplate(list, p, "T" + std::to_string(i), "tpl-" + std::to_string(i), nullptr)["list"];
  ASSERT_EQ(list.size(), 30u);
  EXPECT_EQ(saveTemplate(list, p, "New one", "tpl-31", nullptr)["reason"], "FULL");
  // A name matching an existing one, ignoring case, replaces that template, keeps its id (tpl-1)
  // and leaves the list size unchanged.
  Json same = saveTemplate(list, setStartClock(p, "9:00"), "SATURDAY", "tpl-x", nullptr);
  ASSERT_EQ(same["ok"], true);
  EXPECT_EQ(same["template"]["template_id"], "tpl-1");
  EXPECT_EQ(same["list"].size(), 30u);
  // A blank name and a plan the reader rejects fail with their own reasons before any list change.
  EXPECT_EQ(saveTemplate(list, p, "  ", "x", nullptr)["reason"], "NO_NAME");
  Json bad = p;
  bad["blocks"][1].erase("content");
  EXPECT_EQ(saveTemplate(list, bad, "Bad", "x", nullptr)["reason"], "INVALID");
  EXPECT_EQ(deleteTemplate(list, "tpl-1").size(), 29u);
  // Applying a template keeps the target plan's lesson and start clock and takes the template's
  // target of 120 minutes.
  Json applied = applyTemplate(newPlan("compact_90", "L07", "8:30"), list[0]);
  EXPECT_EQ(applied["lesson"], "L07");
  EXPECT_EQ(applied["start_clock"], "08:30");
  EXPECT_EQ(applied["target_total_min"], 120);
}

TEST(RemovedTypes, BecomeTypedAndComeBack) {
  Json p = setLesson(standard(), "tiered_qa-1", lessonRef("L02"), false);
  Json removed = {{"club_block_types",
                   {{"builtin", {{"tiered_qa", {{"id", "tiered_qa"}, {"removed_at", "2026-01-01T00:00:00.000Z"}}}}}}}};
  // A built-in type marked removed in the configuration turns its blocks into typed blocks with a
  // derived type id. Their lesson entries are dropped.
  Json t = applyRemovedTypes(p, removed);
  EXPECT_EQ(t["blocks"][4]["block_type"], "typed");
  EXPECT_EQ(t["blocks"][4]["type_id"], "bt-removed-tiered_qa");
  EXPECT_FALSE(t.contains("lessons"));
  EXPECT_EQ(readPlan(t, removed)["ok"], true);
  // Without the removal, the derived id is recognised and the built-in block type comes back
  // without type_id.
  Json back = applyRemovedTypes(t, nullptr);
  EXPECT_EQ(back["blocks"][4]["block_type"], "tiered_qa");
  EXPECT_FALSE(back["blocks"][4].contains("type_id"));
}

TEST(PlanOps, BoundaryAnswers) {
  // api::call takes a function name and JSON-encoded arguments, and returns JSON with ok and
  // value.
  Json r = Json::parse(api::call("programme.newPlan", R"(["club_standard_120", null])"));
  ASSERT_EQ(r["ok"], true);
  EXPECT_EQ(r["value"]["start_clock"], "10:00");
  // An unknown preset and lesson L13 with compact_90 are both refused at the call boundary.
  for (const char* args : {R"(["nope", null])", R"(["compact_90", "L13"])"})
    EXPECT_EQ(Json::parse(api::call("programme.newPlan", args))["ok"], false) << args;
  // An index that does not fit a whole number is refused, not clamped.
  EXPECT_EQ(Json::parse(api::call("programme.removeBlock", R"([{}, 1e300])"))["ok"], false);
  // Deeply nested arrays give a read result with ok false inside the value. The call itself does
  // not fail.
  EXPECT_EQ(Json::parse(api::call(
                "programme.readPlanFile",
                R"(["[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"])"))["value"]["ok"],
            false);
  // A long chain of parts from elsewhere is read without deep recursion, only as far as a plan can hold.
  Json parts = Json::array();
  // 20000 parts, each anchored on the one before, form a chain that must be walked without
  // recursion.
  for (int i = 0; i < 20000; ++i)
    parts.push_back(
        {{"id", "p" + std::to_string(i)}, {"track", "B1"}, {"after", i == 0 ? "" : "p" + std::to_string(i - 1)}});
  Json chain =
      Json::parse(api::call("programme.classParts", text::stringify(Json::array({Json::array(), parts, "B1", "B1"}))));
  ASSERT_EQ(chain["ok"], true);
  // Only the first 200 parts are returned, the most a plan can hold.
  EXPECT_EQ(chain["value"].size(), 200u);
  EXPECT_EQ(chain["value"][199]["key"], "p199");
  // Called with only the plan, key and null, clear defaults to false, so an explicit null is
  // stored.
  Json w = Json::parse(
      api::call("programme.setLesson", R"([{"blocks":[{"instance_id":"s","block_type":"storytelling"}]}, "s", null])"));
  EXPECT_TRUE(w["value"]["lessons"]["s"].is_null());
}

}  // namespace
}  // namespace vrd::programme::plans

namespace vrd::programme::plans {
namespace {

// The planner's bell and seat controls: defaults are not stored, the timeline and the reader follow.
TEST(PlannerControls, ChimeAndStaffNotes) {
  Json p = standard();  // blocks[1] is the first split: START and HALF bells
  // on_start true is a default and is not stored. The banner is trimmed and midpoint false is
  // kept.
  p = setChime(p, 1, {{"midpoint", false}, {"on_start", true}, {"midpoint_banner", "  Swap tables now  "}});
  EXPECT_EQ(p["blocks"][1]["chime"], Json({{"midpoint", false}, {"midpoint_banner", "Swap tables now"}}));
  // With midpoint off the split has only its start bell.
  EXPECT_EQ(planTiming(p, nullptr)["blocks"][1]["bells"].size(), 1u);
  p = setChime(p, 1, {{"midpoint", true}});
  Json bells = planTiming(p, nullptr)["blocks"][1]["bells"];
  ASSERT_EQ(bells.size(), 2u);
  // Once the half bell is back, it carries the stored banner.
  EXPECT_EQ(bells[1]["banner"], "Swap tables now");
  // A blank banner is dropped. Midpoint true is a default too, so the whole chime object is
  // removed.
  p = setChime(p, 1, {{"midpoint_banner", "   "}});
  EXPECT_FALSE(p["blocks"][1].contains("chime"));
  // A seat's own line replaces its default; an empty one gives the default back.
  p = setStaffNotes(p, 3, "T2", " Sit by Chidi's table ");
  p = setStaffNotes(p, 3, "T1", std::string(200, 'a'));
  EXPECT_EQ(p["blocks"][3]["staff_notes"]["T1"].get<std::string>().size(), 160u);
  // The timeline shows a seat's own note in place of its default label.
  Json tl = blocks::buildTimeline(p["blocks"], "3_ADULTS", nullptr);
  EXPECT_EQ(tl["segments"][3]["label_by_seat"]["T2"], "Sit by Chidi's table");
  EXPECT_TRUE(readPlan(p, nullptr)["ok"]);
  // An empty string and null both restore the default. With no notes left, staff_notes is removed.
  p = setStaffNotes(setStaffNotes(p, 3, "T2", ""), 3, "T1", nullptr);
  EXPECT_FALSE(p["blocks"][3].contains("staff_notes"));
  // MENTOR has no notes slot, and index 9 is out of range, so both calls return the plan
  // unchanged.
  EXPECT_EQ(setStaffNotes(p, 3, "MENTOR", "x"), p);
  EXPECT_EQ(setChime(p, 9, {{"midpoint", false}}), p);
}

TEST(PlannerControls, SettingsSummaryOfATypeWithSettings) {
  Json type = blocks::normaliseBlockType(
      {{"id", "bt-rhyme"},
       {"name", "Rhyme time"},
       {"main", {{"kind", "CHOICE"}, {"label", "Song"}, {"options", {"Clap song", "Drum song"}}}},
       {"fields",
        {{{"id", "loud"}, {"label", "Loud voices"}, {"kind", "TOGGLE"}, {"value", true}},
         {{"id", "quiet"}, {"label", "Whisper round"}, {"kind", "TOGGLE"}, {"value", false}},
         {{"id", "words"}, {"label", "Words"}, {"kind", "SOUNDS"}},
         {{"id", "lesson"}, {"label", "Lesson"}, {"kind", "LESSON"}},
         {{"id", "book"}, {"label", "Book"}, {"kind", "BOOK"}}}}});
  Json block = {{"block_type", "typed"}, {"type_id", "bt-rhyme"}};
  // With no values, defaults are shown: the first choice, toggles that are on, and "No lesson".
  // Off toggles, empty sounds and an empty book are left out.
  EXPECT_EQ(blocks::settingsSummary(type, block),
            "Settings: Song: Clap song \u00b7 Loud voices \u00b7 Lesson: No lesson");
  block["values"] = {{"main", "Drum song"},
                     {"loud", false},
                     {"quiet", true},
                     {"words", {"cat", " hat "}},
                     {"lesson", lessonRef("L04")},
                     {"book", {{"src", "LIBRARY"}, {"story_id", "s-1"}}}};
  // Stored values replace the defaults. Sound words are trimmed and joined with commas.
  EXPECT_EQ(blocks::settingsSummary(type, block),
            "Settings: Song: Drum song \u00b7 Whisper round \u00b7 Words: cat, hat \u00b7 Lesson: L04 \u00b7 Book: A "
            "book from Stories");
  // A catalogue type with no settings gives an empty summary rather than a bare "Settings:".
  EXPECT_EQ(blocks::settingsSummary(blocks::catalogueRecord("break"), Json::object()), "");
}

// A setting found in the type's list is used after that list is read; the value must be stored and read back.
TEST(PlannerControls, OwnTypeValuesAreStoredAndReadBack) {
  Json config = {{"club_block_types",
                  {{"custom",
                    {{{"id", "bt-rhyme"},
                      {"name", "Rhyme time"},
                      {"updated_at", "2026-03-01T10:00:00.000Z"},
                      {"fields",
                       {{{"id", "loud"}, {"label", "Loud voices"}, {"kind", "TOGGLE"}},
                        {{"id", "count"}, {"label", "Rounds"}, {"kind", "NUMBER"}}}}}}}}}};
  Json p = addTypedBlock(standard(), blocks::customType(config, "bt-rhyme"), nullptr, nullptr);
  size_t last = p["blocks"].size() - 1;
  // setValue looks the setting up in the configuration's type record, then stores the value under
  // the setting id in values.
  p = setValue(p, static_cast<long long>(last), "loud", true, config);
  p = setValue(p, static_cast<long long>(last), "count", 3, config);
  EXPECT_EQ(p["blocks"][last]["values"], Json({{"loud", true}, {"count", 3}}));
  // A count of 300 is refused, so the plan comes back unchanged.
  EXPECT_EQ(setValue(p, static_cast<long long>(last), "count", 300, config), p);
  // Reading with the same configuration keeps the stored values intact.
  Json r = readPlan(p, config);
  ASSERT_TRUE(r["ok"]) << r.dump();
  EXPECT_EQ(r["plan"]["blocks"][last]["values"], Json({{"loud", true}, {"count", 3}}));
}

}  // namespace
}  // namespace vrd::programme::plans
