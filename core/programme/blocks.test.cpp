// Blocks: the big-screen rule, preset timelines in both staff modes, bells, seat lines, club types and
// their merge, content normalising and blocks done.
#include "programme/blocks.hpp"

#include <gtest/gtest.h>

#include "api/registry.hpp"
#include "text/json.hpp"

namespace vrd::programme::blocks {
namespace {

// Each case pairs a text with the exact pieces bigScreenProblems flags, in the order they occur in
// the text; an empty array means the text may go on the big screen. Case and exact form matter:
// lower-case "adv" passes while "INT" is flagged, and "L01" passes while "L2" is flagged.
TEST(BigScreen, RefusedAndAcceptedTexts) {
  struct Case {
    const char* text;
    Json matches;
  } cases[] = {
      {"Top 3 readers", {"Top 3"}},
      {"Well done, everyone!", Json::array()},
      {"Level L2 group", {"Level", "L2"}},
      {"90% accuracy", {"90%", "accuracy"}},
      {"She read 3/5 words", {"3/5"}},
      {"Promoted to ADV", {"Promot", "ADV"}},
      {"adv is fine in lower case, INT is not", {"INT"}},
      {"Our best readers and the winner", {"best readers", "winner"}},
      {"Ranked first place", {"Ranked", "first place"}},
      {"B1 and b2 meet mentors", {"B1", "b2", "mentor"}},
      {"WCPM score", {"WCPM", "score"}},
      {"Rote memorisers", {"Rote"}},
      {"Lesson L01 today", Json::array()},
      {"Mat, map and tap", Json::array()},
      {"The most improved, the slowest, the weakest", {"most improved", "slowest", "weakest"}},
      {"top ten and 1st prize", {"top ten", "1st"}},
  };
  // The text is streamed after a failed comparison so the output names the case that broke.
  for (const Case& c : cases) EXPECT_EQ(bigScreenProblems(c.text), c.matches) << c.text;
}

TEST(BigScreen, CustomCardMessages) {
  Json m =
      customCardProblems({{"card_title", "Top 3 readers"}, {"card_lines", {"Sing", "Level 2 and 90%"}}}, "Custom card");
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0], "Custom card, title: \"Top 3\" cannot go on the big screen (no scores, levels or rankings).");
  EXPECT_EQ(m[1], "Custom card, line 2: \"Level, 90%\" cannot go on the big screen (no scores, levels or rankings).");
  // A clean title with no card_lines at all gives an empty list, so an absent card_lines is not a
  // problem.
  EXPECT_TRUE(customCardProblems({{"card_title", "Well done, everyone!"}}, "Custom card").empty());
}

// A type whose name fails the big-screen rule is shown as "Custom card". A midpoint banner that
// fails the rule comes out as null instead of being shown.
TEST(BigScreen, RefusedTypeNameAndBanner) {
  EXPECT_EQ(screenName({{"name", "Best readers"}}), "Custom card");
  EXPECT_EQ(screenName({{"name", "Rhyme time"}}), "Rhyme time");
  Json b = {{"instance_id", "buddy_reading-1"},
            {"block_type", "buddy_reading"},
            {"chime", {{"midpoint_banner", "Winners swap"}}}};
  // A buddy_reading block in three-adult mode gives two bells here, and the second one carries the
  // midpoint banner.
  Json bells = blockBells(b, 0, "3_ADULTS");
  ASSERT_EQ(bells.size(), 2u);
  EXPECT_TRUE(bells[1]["banner"].is_null());
  // Surrounding spaces are trimmed before the banner is used.
  b["chime"]["midpoint_banner"] = "  Swap who reads  ";
  EXPECT_EQ(blockBells(b, 0, "3_ADULTS")[1]["banner"], "Swap who reads");
}

// Every preset must build a timeline in both staff modes, and its minutes_total must equal the
// preset's listed total. With two adults, every segment gives seat T3 an empty line; with three
// adults, T1 is never empty.
TEST(Presets, TimelinesInBothStaffModes) {
  for (const Json& p : presetIds()) {
    std::string id = p["id"];
    Json blocks = presetBlocks(id);
    for (const char* mode : {"3_ADULTS", "2_ADULTS"}) {
      // A null limits argument means the catalogue limits apply.
      Json t = buildTimeline(blocks, mode, nullptr);
      ASSERT_TRUE(t.is_object()) << id;
      EXPECT_EQ(t["minutes_total"], p["total"]) << id;
      for (const Json& s : t["segments"]) {
        if (std::string(mode) == "2_ADULTS")
          EXPECT_EQ(s["label_by_seat"]["T3"], "") << id;
        else
          EXPECT_NE(s["label_by_seat"]["T1"], "") << id;
      }
    }
  }
  // In club_standard_120 with three adults, segment 1 is the first half of the station split
  // (screen P3, with START and HALF bells). Segment 2 is the rotated half (screen P4, with ROTATE
  // and ROTATE_HALF bells).
  Json std3 = buildTimeline(presetBlocks("club_standard_120"), "3_ADULTS", nullptr);
  const Json& seg = std3["segments"];
  EXPECT_EQ(seg[1]["club_screen"], "P3");
  EXPECT_EQ(seg[2]["club_screen"], "P4");
  EXPECT_EQ(
      seg[1]["club_bells"],
      Json::parse(
          R"([{"moment":"START","id":"station_split:START","banner":null},{"moment":"HALF","id":"station_split:HALF","banner":null}])"));
  EXPECT_EQ(seg[2]["club_bells"][0]["id"], "station_split:ROTATE");
  EXPECT_EQ(seg[2]["club_bells"][1]["id"], "station_split:ROTATE_HALF");
  EXPECT_EQ(seg[2]["label_by_seat"]["T1"], "Children stay. Big screen: lead F2 (sound pairs, words, four sentences)");
  // A segment whose block rings no bells has no club_bells key at all, rather than an empty list.
  EXPECT_FALSE(seg[0].contains("club_bells"));
  // Events give their minute counted from the start of the class; here the huddle prompt falls at
  // minute 102.
  EXPECT_EQ(std3["events"], Json::parse(R"([{"at_min":102,"kind":"HUDDLE_PROMPT"}])"));
  // With two adults the split's first half keeps only one bell, and T2 takes the off-screen corner
  // with the group that was on the big screen.
  Json std2 = buildTimeline(presetBlocks("club_standard_120"), "2_ADULTS", nullptr);
  EXPECT_EQ(std2["segments"][1]["club_bells"].size(), 1u);
  EXPECT_EQ(std2["segments"][2]["label_by_seat"]["T2"],
            "Children stay. Off-screen corner: take F1, who were on the big screen. INT and ADV work in pairs: a red "
            "cap means go and help");

  // week1_baseline has the gap check at minute 60 and the merge prompt at minute 95.
  Json w1 = buildTimeline(presetBlocks("week1_baseline"), "3_ADULTS", nullptr);
  EXPECT_EQ(w1["events"],
            Json::parse(R"([{"at_min":60,"kind":"BASELINE_GAP_CHECK"},{"at_min":95,"kind":"MERGE_PROMPT"}])"));
  EXPECT_EQ(w1["segments"][0]["label_by_seat"]["T1"], "Icebreaker and name tags");
  EXPECT_EQ(w1["segments"][1]["label_by_seat"]["T3"], "Rest of the class: Quiet drawing or bingo");
  Json w2 = buildTimeline(presetBlocks("week1_baseline"), "2_ADULTS", nullptr);
  // The timeline keeps "{half}" as written; fillPlaceholders is the call that turns such names
  // into numbers.
  EXPECT_EQ(w2["segments"][3]["label_by_seat"]["T1"], "Baseline tests one by one (about {half} children)");
}

// Preset blocks carry a content object only when it has keys: the first block has none, and each
// split block has only its left_group.
TEST(Presets, BlocksCarryContentOnlyWithKeysAndNearestPreset) {
  Json b = presetBlocks("club_standard_120");
  EXPECT_FALSE(b[0].contains("content"));
  EXPECT_EQ(b[1]["content"], Json({{"left_group", "B1"}}));
  EXPECT_EQ(b[2]["content"], Json({{"left_group", "B2"}}));
  // nearestPreset works from a minute count: 135 maps to club_standard_120, 165 to extended_150,
  // and 10 to compact_90.
  EXPECT_EQ(nearestPreset(135), "club_standard_120");
  EXPECT_EQ(nearestPreset(165), "extended_150");
  EXPECT_EQ(nearestPreset(10), "compact_90");
  EXPECT_EQ(defaultMinutes("station_split"), 28);
  EXPECT_EQ(defaultMinutes("one_to_one_tests"), 35);
  EXPECT_EQ(defaultMinutes("custom_card"), 5);
}

// With every block disabled, planProblems reports NONE_ENABLED first. The per-block codes follow
// with their index in the order shown: the 99-minute block 3 is OUT_OF_RANGE, and the split at
// index 2, stripped of content, has NO_LEFT_GROUP.
TEST(Timeline, ProblemsAndEvents) {
  Json blocks = presetBlocks("club_standard_120");
  for (Json& b : blocks) b["enabled"] = false;
  blocks[3]["duration_min"] = 99;
  blocks[2].erase("content");
  EXPECT_EQ(
      planProblems(blocks, nullptr),
      Json::parse(R"([{"code":"NONE_ENABLED"},{"code":"OUT_OF_RANGE","index":3},{"code":"NO_LEFT_GROUP","index":2}])"));
  // With these problems, buildTimeline answers null instead of a timeline object.
  EXPECT_TRUE(buildTimeline(blocks, "3_ADULTS", nullptr).is_null());

  // One test block: only the merge prompt (when something follows); no fold and no game: no huddle.
  Json one = Json::parse(
      R"([{"instance_id":"a","block_type":"one_to_one_tests","enabled":true,"duration_min":20,"locked":true},
                             {"instance_id":"b","block_type":"break","enabled":true,"duration_min":10,"locked":false}])");
  // The 20-minute test block ends at minute 20, and the merge prompt lands there because a break
  // follows it.
  Json t = buildTimeline(one, "3_ADULTS", nullptr);
  EXPECT_EQ(t["events"], Json::parse(R"([{"at_min":20,"kind":"MERGE_PROMPT"}])"));
  // club_locked appears only on the locked block's segment; the unlocked break omits the key. A
  // test block shows the QUIET screen.
  EXPECT_EQ(t["segments"][0]["club_locked"], true);
  EXPECT_FALSE(t["segments"][1].contains("club_locked"));
  EXPECT_EQ(t["segments"][0]["club_screen"], "QUIET");
}

// Setting midpoint to false leaves a single bell for the first half of a split.
TEST(Bells, ChimeOptionsAndSplitsWithTwoAdults) {
  Json split = {{"block_type", "station_split"}, {"chime", {{"midpoint", false}}}};
  EXPECT_EQ(blockBells(split, 0, "3_ADULTS").size(), 1u);
  // With on_start off at station index 1, only the ROTATE_HALF bell remains, and a banner made
  // only of spaces becomes null.
  split["chime"] = {{"on_start", false}, {"midpoint_banner", "   "}};
  Json bells = blockBells(split, 1, "3_ADULTS");
  ASSERT_EQ(bells.size(), 1u);
  EXPECT_EQ(bells[0]["id"], "station_split:ROTATE_HALF");
  EXPECT_TRUE(bells[0]["banner"].is_null());
  // A silent_signal block rings no bells at all.
  EXPECT_TRUE(blockBells({{"block_type", "silent_signal"}}, 0, "3_ADULTS").empty());
}

// With three adults the card lead T3 gets the big-screen line and the other seats get helper
// lines. With two adults the big screen moves to T2, T1 takes both helper jobs joined by a
// semicolon, and T3 is empty.
TEST(SeatLines, CustomCardLeadAndTypedBlocks) {
  Json card = {{"block_type", "custom_card"}, {"content", {{"card_title", "Our song"}, {"card_lead", "T3"}}}};
  EXPECT_EQ(seatNotes(card, 0, "3_ADULTS"), Json({{"T1", "Help the children follow"},
                                                  {"T2", "Get the next part ready"},
                                                  {"T3", "Big screen: the custom card \"Our song\""}}));
  EXPECT_EQ(seatNotes(card, 0, "2_ADULTS"), Json({{"T1", "Help the children follow; get the next part ready"},
                                                  {"T2", "Big screen: the custom card \"Our song\""},
                                                  {"T3", ""}}));
  // For a typed block, staff_notes replace the default line only for the seats they name. T1 leads
  // using type_name in curly quotes.
  Json typed = {{"block_type", "typed"}, {"type_name", "Rhyme time"}, {"staff_notes", {{"T2", "Hand out shakers"}}}};
  EXPECT_EQ(seatNotes(typed, 0, "3_ADULTS"),
            Json({{"T1", "Lead “Rhyme time”"}, {"T2", "Hand out shakers"}, {"T3", "Get the next part ready"}}));
  // Placeholders come from values or are derived from them. With present 13, quarter gives 4 and
  // half gives 7, which fits rounding 3.25 and 6.5 up. A queue of 0 is printed as 0, and team,
  // given no value, becomes "your group".
  EXPECT_EQ(fillPlaceholders("about {quarter} of {present}, {queue} queued, {half} half with {team}",
                             {{"present", 13}, {"queue", 0}}),
            "about 4 of 13, 0 queued, 7 half with your group");
}

// Normalising trims the name and raises a max below min to min (20 becomes 50). Usual minutes are
// clamped into range (99 becomes 50), and the unknown screen "APP" becomes CARD. A field without a
// kind becomes TEXT, and the field of kind SEVERAL is dropped. CHOICE options are trimmed and
// de-duplicated, and the first option becomes the value.
TEST(ClubTypes, NormaliseCopyRulesAndLimits) {
  Json t = normaliseBlockType({{"id", "bt-1"},
                               {"name", "  Rhymes  "},
                               {"min", 50},
                               {"max", 20},
                               {"minutes", 99},
                               {"screen", "APP"},
                               {"fields",
                                {{{"id", "main"}},
                                 {{"id", "x"}, {"kind", "SEVERAL"}},
                                 {{"id", "c"}, {"kind", "CHOICE"}, {"options", {" a ", "a", "b"}}}}}});
  EXPECT_EQ(t["name"], "Rhymes");
  EXPECT_EQ(t["min"], 50);
  EXPECT_EQ(t["max"], 50);
  EXPECT_EQ(t["minutes"], 50);
  EXPECT_EQ(t["screen"], "CARD");
  ASSERT_EQ(t["fields"].size(), 2u);
  EXPECT_EQ(t["fields"][0]["kind"], "TEXT");
  EXPECT_EQ(t["fields"][1]["options"], Json({"a", "b"}));
  EXPECT_EQ(t["fields"][1]["value"], "a");

  // Config with a customised storytelling, a live custom bt-2 and a custom bt-3 that has
  // deleted_at set.
  Json config = {
      {"club_block_types",
       {{"builtin",
         {{"storytelling", {{"id", "storytelling"}, {"min", 10}, {"max", 70}, {"minutes", 60}, {"name", "Big book"}}}}},
        {"custom",
         {{{"id", "bt-2"}, {"name", "Zed"}, {"min", 2}, {"max", 9}},
          {{"id", "bt-3"}, {"name", "Alpha"}, {"deleted_at", "2026-01-01T00:00:00.000Z"}}}}}}};
  // Limits come from the club records; the deleted bt-3 gets no entry.
  Json lim = durationLimits(config);
  EXPECT_EQ(lim["storytelling"], Json({{"min", 10}, {"max", 70}}));
  EXPECT_EQ(lim["bt-2"], Json({{"min", 2}, {"max", 9}}));
  EXPECT_FALSE(lim.contains("bt-3"));
  // The picker has 11 entries here. The customised storytelling stays at index 3 under its new
  // name, bt-2 comes last, and the deleted bt-3 is left out.
  Json picker = blockTypesFor(config);
  EXPECT_EQ(picker.size(), 11u);
  EXPECT_EQ(picker[3]["name"], "Big book");
  EXPECT_EQ(picker[10]["id"], "bt-2");
  // A block of a deleted type keeps that type's name but shows as a card with an explaining about
  // line. An unknown id with no config resolves to the Custom card type.
  Json gone = typeOfBlock(config, {{"block_type", "typed"}, {"type_id", "bt-3"}});
  EXPECT_EQ(gone["name"], "Alpha");
  EXPECT_EQ(gone["screen"], "CARD");
  EXPECT_EQ(gone["about"], "This block type was deleted. The block shows as a custom card.");
  EXPECT_EQ(typeOfBlock(nullptr, {{"block_type", "typed"}, {"type_id", "bt-9"}})["name"], "Custom card");
}

// Editor messages come in a fixed order: name, minutes, the row's label and choices, then settings
// numbered from 1. The second field repeats id "a", has an empty label and has the unknown kind
// WHAT, so it yields three messages.
TEST(ClubTypes, EditorChecks) {
  Json bad = {
      {"id", "bt-1"},
      {"name", ""},
      {"min", 5},
      {"max", 4},
      {"minutes", 5},
      {"main", {{"kind", "CHOICE"}, {"label", "Seventeen letters"}, {"options", {"one"}}}},
      {"fields", {{{"id", "a"}, {"label", "A"}, {"kind", "TOGGLE"}}, {{"id", "a"}, {"label", ""}, {"kind", "WHAT"}}}}};
  EXPECT_EQ(blockTypeProblems(bad),
            Json({"Name: up to 30 letters.",
                  "Minutes: the shortest is not above the usual, and the usual is not above the longest.",
                  "On the row: the label is up to 16 letters.", "On the row: 2 to 12 choices, each up to 40 letters.",
                  "Setting 2: used twice.", "Setting 2: a name up to 60 letters.", "Setting 2: pick a kind."}));
  // Changing the kind of a setting the app uses on a built-in is refused. An untouched
  // silent_signal record passes.
  Json story = catalogueRecord("storytelling");
  story["fields"][0]["kind"] = "TEXT";
  EXPECT_EQ(blockTypeProblems(story), Json({"Setting 1: the app uses this setting; its kind is fixed."}));
  EXPECT_TRUE(blockTypeProblems(catalogueRecord("silent_signal")).empty());
}

// mergeBlockTypes must give the same result whichever side comes first, compared as stringified
// text.
TEST(ClubTypes, MergeIsTheSameBothWays) {
  Json mine = {
      {"builtin",
       {{"storytelling", {{"id", "storytelling"}, {"name", "Mine"}, {"updated_at", "2026-03-01T10:00:00.000Z"}}}}},
      {"custom",
       {{{"id", "bt-b"}, {"name", "B1"}, {"updated_at", "not a time"}},
        {{"id", "bt-a"}, {"name", "A"}, {"updated_at", "2026-01-01T00:00:00.000Z"}}}}};
  Json theirs = {{"builtin",
                  {{"storytelling",
                    {{"id", "storytelling"},
                     {"name", "Reset"},
                     {"updated_at", "2026-03-02T10:00:00.000Z"},
                     {"deleted_at", "2026-03-02T10:00:00.000Z"}}}}},
                 {"custom", {{{"id", "bt-b"}, {"name", "B2"}, {"updated_at", "2020-01-01T00:00:00Z"}}}}};
  Json ab = mergeBlockTypes(mine, theirs), ba = mergeBlockTypes(theirs, mine);
  EXPECT_EQ(text::stringify(ab), text::stringify(ba));
  // The later reset wins and discards the edit; a stamp that is not an instant counts as the oldest.
  EXPECT_EQ(ab["builtin"]["storytelling"]["name"], "Reset");
  // Custom types come out in id order here, so bt-a precedes bt-b. B2 wins because "not a time"
  // counts as oldest, while a stamp without milliseconds still counts as an instant.
  EXPECT_EQ(ab["custom"][0]["id"], "bt-a");
  EXPECT_EQ(ab["custom"][1]["name"], "B2");
  // Merging an empty object with null gives an empty object.
  EXPECT_EQ(mergeBlockTypes(Json::object(), nullptr), Json::object());
}

// Only known keys survive; red_card and nope are absent from the result. tools_off comes back
// sorted, and card numbers gain "#" and upper case: "7a" becomes "#7A" and "# 12A" becomes "#12A".
TEST(Content, NormalisedAndChecked) {
  EXPECT_EQ(
      normaliseContent("station_split", {{"left_group", "B2"},
                                         {"int_card", "7a"},
                                         {"adv_card", "# 12A"},
                                         {"red_card", true},
                                         {"tools_off", {"WORD_CHAIN", "ARM_TAP"}},
                                         {"nope", 1}}),
      Json(
          {{"left_group", "B2"}, {"tools_off", {"ARM_TAP", "WORD_CHAIN"}}, {"int_card", "#7A"}, {"adv_card", "#12A"}}));
  // Each message starts with the given path plus ".content.". Four lines exceed the limit of
  // three, and A2 is not an accepted lead value.
  Json p = contentProblems("custom_card", {{"card_lead", "A2"}, {"card_lines", {"1", "2", "3", "4"}}}, "blocks[0]");
  EXPECT_EQ(p, Json({"blocks[0].content.card_lines: should be up to 3 lines of up to 60 letters.",
                     "blocks[0].content.card_lead: should be A1, A2 or A3 (written T1, T2 or T3 in the file)."}));
  EXPECT_EQ(scriptLines({{"block_type", "buddy_reading"}, {"content", {{"quiet_corner", false}}}}, "2_ADULTS"),
            Json({"No quiet check-in corner on the big screen today.",
                  "No placement checks today (2 adults): today's list waits for next week."}));
}

// Marking an already done block again, with a later time and another seat, returns the session
// unchanged, so the first mark stands.
TEST(BlocksDone, MarkUndoAndMerge) {
  Json s = {{"class_session_id", "s"}};
  Json a = markBlockDone(s, "storytelling-1", nullptr, "2026-01-01T10:00:00.000Z", "T1");
  EXPECT_TRUE(isBlockDone(a, "storytelling-1"));
  EXPECT_EQ(markBlockDone(a, "storytelling-1", nullptr, "2026-01-01T11:00:00.000Z", "T2"), a);
  // A mark with a class key counts for each class whose level matches it, so team-1 with level B1
  // is done. blockDoneForAll becomes true only once INT is marked as well.
  Json b = markBlockDone(s, "station_split-1", "B1", "2026-01-01T10:05:00.000Z", "T2");
  Json classes = Json::parse(R"([{"key":"team-1","level":"B1"},{"key":"INT","level":"INT"}])");
  EXPECT_EQ(classesDone(b, "station_split-1", classes), Json({"team-1"}));
  EXPECT_FALSE(blockDoneForAll(b, "station_split-1", classes));
  b = markBlockDone(b, "station_split-1", "INT", "2026-01-01T10:06:00.000Z", "T3");
  EXPECT_TRUE(blockDoneForAll(b, "station_split-1", classes));
  // Undo keeps the record and adds undone_at, and merging in either order gives the same result,
  // which keeps the undo.
  Json undone = undoBlockDone(a, "storytelling-1", nullptr, "2026-01-01T10:30:00.000Z");
  EXPECT_FALSE(isBlockDone(undone, "storytelling-1"));
  Json m1 = mergeBlocksDone(a["blocks_done"], undone["blocks_done"]);
  Json m2 = mergeBlocksDone(undone["blocks_done"], a["blocks_done"]);
  EXPECT_EQ(m1, m2);
  EXPECT_TRUE(m1["storytelling-1"].contains("undone_at"));
}

// Through api::call, wrongly typed arguments answer ok false rather than failing the test: a
// number as text, a negative station, an array as the session and text as the minutes.
TEST(BlockOps, BadArgumentsAnswerFailures) {
  const char* calls[][2] = {{"programme.bigScreenProblems", "[1]"},
                            {"programme.seatNotes", R"([{}, -1, "3_ADULTS"])"},
                            {"programme.markBlockDone", R"([[], "k", null, "a", "b"])"},
                            {"programme.nearestPreset", R"(["x"])"}};
  for (auto& c : calls) {
    Json r = Json::parse(api::call(c[0], c[1]));
    EXPECT_EQ(r["ok"], false) << c[0];
  }
  // Malformed blocks and limits passed to planProblems still answer ok true.
  Json ok = Json::parse(api::call("programme.planProblems", R"([[1, {"block_type": 7}], {"x": 1}])"));
  EXPECT_EQ(ok["ok"], true);
  // A 100,000-character banner ending in "%" comes back as a null banner.
  Json huge = {{"block_type", "buddy_reading"}, {"chime", {{"midpoint_banner", std::string(100000, '9') + "%"}}}};
  Json bells = Json::parse(api::call("programme.blockBells", text::stringify(Json::array({huge, 0, "3_ADULTS"}))));
  EXPECT_TRUE(bells["value"][1]["banner"].is_null());
  // A blocks array holding non-objects gives a null timeline value.
  Json none = Json::parse(api::call("programme.buildTimeline", R"([[1, "x", null], "3_ADULTS", null])"));
  EXPECT_TRUE(none["value"].is_null());
}

}  // namespace
}  // namespace vrd::programme::blocks
