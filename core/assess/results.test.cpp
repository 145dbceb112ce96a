// Placement results, move-up rules, overrides, advice, review decisions and mastery.
#include <gtest/gtest.h>

#include "assess/mastery.hpp"
#include "assess/placement.hpp"
#include "assess/review.hpp"

using namespace vrd::assess;
using Json = vrd::text::Json;

namespace {
// Scoring rules given to each placementResult call below. Every case's expected persona and flags
// are judged against the thresholds named by these keys.
Json rules() {
  return {{"real_words_min_for_L2", 4}, {"nonwords_min_for_decoding_pass", 3}, {"comprehension_sufficient_ratio", 0.8}};
}
// Starts every tag at zero and then overwrites only the listed ones, so a case names just the
// counts it needs. For example, tags({{"E-bd",1}}) gives E-bd 1 and the other seven at 0.
Json tags(std::initializer_list<std::pair<const char*, int>> t) {
  Json j = {{"A-th", 0}, {"A-vw", 0}, {"A-vf", 0}, {"E-cd", 0}, {"E-ep", 0}, {"E-bd", 0}, {"E-nm", 0}, {"hesitation_3s", 0}};
  for (auto& [k, v] : t) j[k] = v;
  return j;
}
// Comprehension subtask with five activated questions and a correct_count of 0. Only
// accuracy_ratio and responses vary, so comprehension cases are driven by the ratio or by the
// response languages.
Json comp(double ratio, Json responses = Json::array()) {
  return {{"activated_question_count", 5}, {"correct_count", 0}, {"accuracy_ratio", ratio}, {"responses", responses}};
}
// Builds a completed, non-practice record whose timestamps come from the day, at 09:00 entered and
// 09:05 completed UTC. Its computed result carries the given assigned level, group UGO_A and no
// flags.
Json record(const char* id, const char* student, const char* day, const char* level, Json extra = Json::object()) {
  Json r = {{"assessment_id", id},      {"student_id", student},  {"assessed_on", day},
            {"entered_at", std::string(day) + "T09:00:00.000Z"},  {"completed_at", std::string(day) + "T09:05:00.000Z"},
            {"status", "COMPLETED"},    {"is_irr_practice", false}, {"subtasks", Json::object()},
            {"tag_counts", tags({})},   {"computed_result", {{"assigned_level", level}, {"recommended_group", "UGO_A"},
                                                             {"diagnostic_flags", Json::array()}}}};
  // update merges at the top level only, so an extra key such as tag_counts or is_irr_practice
  // replaces the whole default value.
  r.update(extra);
  return r;
}
}  // namespace

// Each case pins both the persona and the exact flag array, so adding or dropping a flag fails
// just as a changed persona does.
TEST(Placement, ProfilesAndFlags) {
  struct Case {
    const char* name;
    Json input;
    const char* persona;
    Json flags;
  } cases[] = {
      {"rote at L2", {{"level", "L2"}, {"subtasks", {{"real_words", {{"correct_count", 5}}}, {"nonwords", {{"correct_count", 2}}}}},
                      {"machineFlags", {"FLAG_ROTE_MEMORIZER"}}},
       "P2_ROTE_MEMORIZER", {"FLAG_ROTE_MEMORIZER"}},
      {"b/d and n/m at L3", {{"level", "L3"}, {"tag_counts", tags({{"E-bd", 1}, {"E-nm", 1}})}}, "P1_PHONEME_GAP", Json::array()},
      {"syllable transfer with the previous record",
       {{"level", "L3"}, {"tag_counts", tags({{"E-cd", 1}})},
        {"previousSession", {{"tag_counts", tags({{"E-ep", 1}})}}}},
       "P3_SYLLABLE_TRANSFER", {"FLAG_SYLLABLE_TRANSFER"}},
      {"L1-EP counts as one transfer",
       {{"level", "L3"}, {"l1_flags", {"L1-EP"}}, {"previousSession", {{"tag_counts", tags({{"E-cd", 1}})}}}},
       "P3_SYLLABLE_TRANSFER", {"FLAG_SYLLABLE_TRANSFER"}},
      {"one transfer tag alone", {{"level", "L3"}, {"tag_counts", tags({{"E-cd", 1}})}}, "P0_ON_TRACK", Json::array()},
      {"low comprehension", {{"level", "L4"}, {"subtasks", {{"comprehension", comp(0.5)}}}}, "P4_DECODE_NO_COMP",
       {"FLAG_DECODE_LOW_COMP"}},
      {"answers in Igbo",
       {{"level", "L4"},
        {"subtasks", {{"comprehension", comp(1.0, {{{"is_correct", true}, {"response_lang", "IG"}},
                                                    {{"is_correct", true}, {"response_lang", "IG"}},
                                                    {{"is_correct", true}, {"response_lang", "EN"}}})}}}},
       "P5_COMP_L2_OUTPUT_GAP", {"FLAG_COMP_LOW_EN_OUTPUT"}},
      {"L0", {{"level", "L0"}}, "P1_PHONEME_GAP", Json::array()},
  };
  // The config is nullptr here, so the default limits apply; the raised case below passes a club
  // config instead.
  for (const auto& c : cases) {
    Json r = placementResult(c.input, rules(), nullptr);
    EXPECT_EQ(r["diagnostic_persona"], c.persona) << c.name;
    EXPECT_EQ(r["diagnostic_flags"], c.flags) << c.name;
  }
  // One E-bd plus one E-nm gave P1 above, but here the config asks for 3, so two b/d errors fall
  // short and the child stays on track.
  Json raised = placementResult({{"level", "L3"}, {"tag_counts", tags({{"E-bd", 2}})}}, rules(), {{"p1_bd_nm_min", 3}});
  EXPECT_EQ(raised["diagnostic_persona"], "P0_ON_TRACK") << "the club's p1_bd_nm_min is used";
  // A bare L4 with no subtasks or tags gets ENYI_C as its recommended group.
  Json l4 = placementResult({{"level", "L4"}}, rules(), nullptr);
  EXPECT_EQ(l4["recommended_group"], "ENYI_C");
  // The rote flag blocks promotion even for a child whose current group is UGO_A1.
  Json rote = placementResult({{"level", "L2"}, {"machineFlags", {"FLAG_ROTE_MEMORIZER"}},
                               {"current", {{"current_group", "UGO_A1"}}}},
                              rules(), nullptr);
  EXPECT_EQ(rote["promotion_eligible"], false) << "not eligible even in B1";
}

// L3 with no tags passes B1, while L3 with an E-ep tag, L2 with L1-EP and L1 all fail it. For INT,
// ratio 0.8 with 35 cwpm passes and 34 fails, and ratio 0.6 fails even at 50. ADV fails even at
// 1.0 and 90.
TEST(Placement, MoveUpThresholds) {
  // A nullptr cwpm leaves story_orf out entirely, and that case expects INT to pass on
  // comprehension alone.
  auto int4 = [](double ratio, Json cwpm) {
    Json s = {{"comprehension", comp(ratio)}};
    if (!cwpm.is_null()) s["story_orf"] = {{"cwpm", cwpm}};
    return Json{{"level", "L4"}, {"subtasks", s}};
  };
  struct Case {
    const char* band;
    Json input;
    bool ok;
  } cases[] = {
      {"B1", {{"level", "L3"}, {"tag_counts", tags({{"E-ep", 1}})}}, false},
      {"B1", {{"level", "L3"}, {"tag_counts", tags({})}}, true},
      {"B1", {{"level", "L2"}, {"l1_flags", {"L1-EP"}}}, false},
      {"B1", {{"level", "L1"}}, false},
      {"B2", {{"level", "L3"}}, true},
      {"B2", {{"level", "L2"}}, false},
      {"INT", int4(0.8, 34), false},
      {"INT", int4(0.8, 35), true},
      {"INT", int4(0.8, nullptr), true},
      {"INT", int4(0.6, 50), false},
      {"ADV", int4(1.0, 90), false},
  };
  // The dumped input tells apart cases that share a band.
  for (const auto& c : cases) EXPECT_EQ(canMoveUp(c.band, c.input), c.ok) << c.band << " " << c.input.dump();
}

TEST(Placement, OverrideFirstPlacementAndLatest) {
  Json rec = record("a1", "s1", "2026-03-10", "L2");
  // A reason of only spaces counts as none, so moving to a band other than the result's own is
  // refused with this message.
  EXPECT_EQ(overrideGroup(rec, "INT", "  ").error().message, "Write one sentence on why.");
  // The reason is stored trimmed, and the INT band becomes group ODUM_B, which effectiveGroup then
  // reports.
  Json over = overrideGroup(rec, "INT", " Reads the story well ").value();
  EXPECT_EQ(over["computed_result"]["teacher_override_group"], "ODUM_B");
  EXPECT_EQ(over["computed_result"]["teacher_override_reason"], "Reads the story well");
  EXPECT_EQ(effectiveGroup(over["computed_result"]), "ODUM_B");
  // Overriding back to B2 with a null reason clears the override fields.
  Json back = overrideGroup(over, "B2", nullptr).value();
  EXPECT_FALSE(back["computed_result"].contains("teacher_override_group")) << "the result's own band needs no reason";

  Json child = {{"student_id", "s1"}, {"current_group", nullptr}, {"active_flags", Json::array()}};
  Json placed = applyFirstPlacement(child, Json{rec}, rec, "2026-03-10T09:05:00.000Z");
  // The first placement gives UGO_A2 from the L2 level, not the record's recommended_group UGO_A.
  EXPECT_EQ(placed["current_group"], "UGO_A2");
  EXPECT_EQ(placed["current_level"], "L2");
  Json later = record("a2", "s1", "2026-03-17", "L4");
  // The later L4 record updates current_level, but the group set by the first placement stays.
  Json again = applyFirstPlacement(placed, Json{rec, later}, later, "2026-03-17T09:05:00.000Z");
  EXPECT_EQ(again["current_group"], "UGO_A2") << "a child is placed only once";
  EXPECT_EQ(again["current_level"], "L4");

  // The practice record is the newest but is marked is_irr_practice. The tie record shares a2's
  // day and, through record(), its timestamps too.
  Json practice = record("a3", "s1", "2026-03-20", "L0", {{"is_irr_practice", true}});
  Json tie = record("a0", "s1", "2026-03-17", "L1");
  // a2 must win: the practice record is skipped, and of the two same-day records a2 is chosen over
  // a0.
  EXPECT_EQ(latestPlacements(Json{rec, later, practice, tie})[0]["assessment_id"], "a2");
  // A second child's record with an empty assigned level makes the parity check fail.
  EXPECT_EQ(parityCheck(Json{rec, record("b1", "s2", "2026-03-10", "")})["passed"], false);
}

TEST(Placement, AdviceAndCheck) {
  // group_assigned_at bounds which placements count toward progress for this child.
  Json child = {{"student_id", "s1"}, {"current_group", "UGO_A1"}, {"group_assigned_at", "2026-01-05T00:00:00.000Z"}};
  auto advice = [&](Json list) { return moveUpAdvice(child, list); };
  // Without a current group the reason is NO_TRACK; with a group but no records it is
  // NO_PLACEMENT.
  EXPECT_EQ(moveUpAdvice({{"student_id", "s1"}}, Json::array())["reasons"], Json({"NO_TRACK"}));
  EXPECT_EQ(advice(Json::array())["reasons"], Json({"NO_PLACEMENT"}));
  // An L2 placement for a child in UGO_A1 is ready to move up, with B2 as the target track.
  Json ready = advice(Json{record("a1", "s1", "2026-03-10", "L2")});
  EXPECT_EQ(ready["state"], "READY_TO_MOVE_UP");
  EXPECT_EQ(ready["to_track"], "B2");
  // The same record carrying the rote flag gives reason ROTE_MEMORIZER instead of readiness.
  Json rote = record("a1", "s1", "2026-03-10", "L2");
  rote["computed_result"]["diagnostic_flags"] = {"FLAG_ROTE_MEMORIZER"};
  EXPECT_EQ(advice(Json{rote})["reasons"], Json({"ROTE_MEMORIZER"}));

  // No progress: the latest against the newest placement at least four weeks older.
  Json old = record("a1", "s1", "2026-02-10", "L1");
  // The two L1 placements are 28 days apart with no level change, which counts as no progress.
  EXPECT_EQ(advice(Json{old, record("a2", "s1", "2026-03-10", "L1")})["reasons"], Json({"NO_PROGRESS"}));
  EXPECT_EQ(advice(Json{old, record("a2", "s1", "2026-03-09", "L1")})["reasons"], Json({"BELOW_THRESHOLD"}))
      << "27 days is not four weeks";
  Json moved = child;
  moved["group_assigned_at"] = "2026-02-20T00:00:00.000Z";
  EXPECT_EQ(moveUpAdvice(moved, Json{old, record("a2", "s1", "2026-03-10", "L1")})["reasons"], Json({"BELOW_THRESHOLD"}))
      << "placements before the last move do not count";

  // Two completed move-up checks for s1: the newer k1 scored 60 and the older k2 scored 90.
  Json checks = {{{"id", "k1"}, {"student_id", "s1"}, {"status", "COMPLETED"}, {"purpose", "MOVE_UP_CHECK"},
                  {"assessed_on", "2026-03-11"}, {"subtests", {{"subtest3_blend", {{"nonword_pct", 60}}}}}},
                 {{"id", "k2"}, {"student_id", "s1"}, {"status", "COMPLETED"}, {"purpose", "MOVE_UP_CHECK"},
                  {"assessed_on", "2026-03-01"}, {"subtests", {{"subtest3_blend", {{"nonword_pct", 90}}}}}}};
  // From this since day only k1 qualifies, and its 60 raises the alert. From a day after k1
  // neither qualifies, giving NEEDS_CHECK. From a much earlier day both qualify, yet the newer
  // k1's 60 is reported.
  Json check = moveUpCheck(checks, "s1", "2026-03-10");
  EXPECT_EQ(check["state"], "MEMORISATION_ALERT");
  EXPECT_EQ(moveUpCheck(checks, "s1", "2026-03-12")["state"], "NEEDS_CHECK");
  EXPECT_EQ(moveUpCheck(checks, "s1", "2026-02-01")["nonword_pct"], 60);
  // A failing check gives CHECK_FAILED and a stale one gives CHECK_NEEDED. Advice from only the
  // old L1 placement is NOT_READY even with a check present.
  EXPECT_EQ(sendToLead(child, ready, check).error().code, "CHECK_FAILED");
  EXPECT_EQ(sendToLead(child, ready, moveUpCheck(checks, "s1", "2026-03-12")).error().code, "CHECK_NEEDED");
  EXPECT_EQ(sendToLead(child, advice(Json{old}), check).error().code, "NOT_READY");
  // Raising k1 to 70 makes it pass; the note shows 70 as the pass mark, so exactly 70 is enough.
  checks[0]["subtests"]["subtest3_blend"]["nonword_pct"] = 70;
  Json sent = sendToLead(child, ready, moveUpCheck(checks, "s1", "2026-03-10")).value();
  // The child had no active_flags field, so the list becomes just the watch flag.
  EXPECT_EQ(sent["student"]["active_flags"], Json({"FLAG_PROMOTION_WATCH"}));
  EXPECT_EQ(sent["note"], "Move-up check: made-up words 70% (pass is 70%).");

  // With an empty layout UGO_A1 leads to MIXED_BC, and with the split layout to UGO_A2. ENYI_C
  // maps to itself, and an unknown group gives null.
  EXPECT_EQ(nextGroup("UGO_A1", ""), "MIXED_BC");
  EXPECT_EQ(nextGroup("UGO_A1", "SPLIT_BASE_4_TRACKS"), "UGO_A2");
  EXPECT_EQ(nextGroup("ENYI_C", ""), "ENYI_C");
  EXPECT_EQ(nextGroup("UNKNOWN", ""), nullptr);
}

TEST(Review, DecisionsAndRows) {
  Json child = {{"student_id", "s1"}, {"learner_code", "VBC-001"}, {"active", true}, {"current_group", "UGO_A1"},
                {"active_flags", {"FLAG_SYLLABLE_TRANSFER", "FLAG_PROMOTION_WATCH"}}};
  // With no placements or sessions, the watch flag alone yields one WATCH row, targeting UGO_A2
  // under the split layout.
  Json rows = reviewRows(Json{child}, Json::array(), Json::array(), "SPLIT_BASE_4_TRACKS");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["kind"], "WATCH");
  EXPECT_EQ(rows[0]["target"], "UGO_A2");
  Json in = {{"student", child}, {"row", rows[0]}, {"decision", "APPROVED"}, {"reason", "  "},
             {"now", "2026-03-12T10:00:00.000Z"}, {"layout", "SPLIT_BASE_4_TRACKS"}, {"week", 2},
             {"cohortStart", "2026-03-02"}};
  // Approving a WATCH row with a blank reason fails. Switching the row kind to ELIGIBLE lets the
  // same blank reason through.
  EXPECT_EQ(decide(in).error().code, "NO_REASON");
  in["row"]["kind"] = "ELIGIBLE";
  Json ok = decide(in).value();
  EXPECT_EQ(ok["student"]["current_group"], "UGO_A2");
  // The move is dated to the following Monday at midnight UTC, not to the decision time.
  EXPECT_EQ(ok["student"]["group_assigned_at"], "2026-03-16T00:00:00.000Z");
  // Approval removes the watch flag but keeps the syllable-transfer flag.
  EXPECT_EQ(ok["student"]["active_flags"], Json({"FLAG_SYLLABLE_TRANSFER"}));
  EXPECT_FALSE(ok["decision"].contains("reason")) << "an empty reason is not stored";
  EXPECT_EQ(ok["decision"]["to_group"], "UGO_A2");
  // The notice shows UGO_A2 as Fundamental 2, along with that Monday start.
  EXPECT_EQ(decisionNotice(ok["decision"], ok["student"]), "Approved: moves to Fundamental 2 from Monday 16 Mar 2026.");

  // A child with a null current group cannot be decided and gets NO_TEAM.
  Json unplaced = child;
  unplaced["current_group"] = nullptr;
  in["student"] = unplaced;
  EXPECT_EQ(decide(in).error().code, "NO_TEAM");
  in["student"] = child;
  // A rejection also drops the watch flag.
  in["decision"] = "REJECTED";
  EXPECT_EQ(decide(in).value()["student"]["active_flags"], Json({"FLAG_SYLLABLE_TRANSFER"}));
  in["student"]["active_flags"] = Json::array();
  // REASSESS on a child with no flags adds the watch flag.
  in["decision"] = "REASSESS";
  EXPECT_EQ(decide(in).value()["student"]["active_flags"], Json({"FLAG_PROMOTION_WATCH"}));

  // The session keeps one decision per child; an approval stays on the review with its target.
  Json session = {{"class_session_id", "x"}, {"week_number", 2}};
  // The REASSESS decision recorded first is replaced by the approval for the same child, leaving
  // one decision with s1 promoted.
  session = recordDecision(session, decide(in).value()["decision"]);
  session = recordDecision(session, ok["decision"]);
  EXPECT_EQ(session["huddle_summary"]["promotion_decisions"].size(), 1u);
  EXPECT_EQ(session["huddle_summary"]["promoted_student_ids"], Json({"s1"}));
  // Once the session is recorded, the row shows the stored approval and keeps UGO_A2 as its
  // target, even though the child is already in UGO_A2.
  Json after = reviewRows(Json{ok["student"]}, Json::array(), Json{session}, "SPLIT_BASE_4_TRACKS");
  EXPECT_EQ(after[0]["decision"]["decision"], "APPROVED");
  EXPECT_EQ(after[0]["target"], "UGO_A2");
}

TEST(Review, TopTagsAndRoteMemorizers) {
  Json a = record("a1", "s1", "2026-03-10", "L2", {{"tag_counts", tags({{"E-ep", 2}, {"E-cd", 1}, {"A-vw", 1}})}});
  Json b = record("a2", "s2", "2026-03-10", "L2", {{"tag_counts", tags({{"E-cd", 1}, {"E-bd", 2}, {"A-th", 1}})}});
  Json t = topTags(Json{a, b});
  // E-cd, E-ep and E-bd each total 2 across both records. Only two come back, following the tag
  // order E-cd, E-ep, E-bd.
  EXPECT_EQ(t["top_error_tags"], Json({"E-cd", "E-ep"})) << "ties keep the tag order";
  EXPECT_EQ(t["top_accent_tags"], Json({"A-th", "A-vw"}));

  Json students = {{{"student_id", "s1"}, {"learner_code", "VBC-001"}, {"active", true}},
                   {{"student_id", "s2"}, {"learner_code", "VBC-002"}, {"active", true}}};
  auto rote = [](Json r) {
    r["computed_result"]["diagnostic_flags"] = {"FLAG_ROTE_MEMORIZER"};
    return r;
  };
  // s1 is flagged rote only in week 2, while s2 is flagged in weeks 1 and 2.
  Json list = {rote(record("a1", "s1", "2026-03-10", "L2", {{"week_number", 2}})),
               rote(record("a2", "s2", "2026-03-10", "L2", {{"week_number", 2}})),
               rote(record("a3", "s2", "2026-03-03", "L2", {{"week_number", 1}}))};
  // s2 is excluded because its week-1 record already carried the flag.
  EXPECT_EQ(newRoteMemorizers(students, list, 2), Json({"s1"}));
  Json review = sessionReview({{"students", students}, {"assessments", list}, {"sessions", Json::array()}, {"week", 2}});
  EXPECT_EQ(review["new_rote_memorizer_ids"], Json({"s1"}));
  // a3 is also L2, so counting every record would give 3.
  EXPECT_EQ(review["parity"]["counts"]["L2"], 2) << "week 2's latest placement of each child";
}

TEST(Mastery, SpacedPassesMakeItDurable) {
  auto attempt = [](const char* id, const char* day, const char* ctx, const char* rating, bool transfer = false) {
    return Json{{"attempt_id", id},       {"skill_id", "PHONEME_s"}, {"answered_on", day},
                {"created_at", std::string(day) + "T10:00:00.000Z"}, {"quiz_context", ctx},
                {"rating", rating},       {"is_transfer_item", transfer}};
  };
  // A learn attempt followed by two independent 7-day reviews, the first of which is a transfer
  // item.
  Json list = {attempt("1", "2026-03-02", "SAME_DAY_LEARN", "INDEPENDENT"),
               attempt("2", "2026-03-09", "REVIEW_7D", "INDEPENDENT", true),
               attempt("3", "2026-03-10", "REVIEW_7D", "INDEPENDENT")};
  Json m = skillMastery(list);
  // Mastery becomes durable at the second review pass, with a streak of 2.
  EXPECT_EQ(m["status"], "DURABLE_MASTERY");
  EXPECT_EQ(m["durable_mastery_at"], "2026-03-10T10:00:00.000Z");
  EXPECT_EQ(m["review_7d_streak"], 2);
  // A later needs-support review drops the status to RETAINING and clears durable_mastery_at, so
  // mastery is worked out again from the whole list.
  list.push_back(attempt("4", "2026-03-11", "REVIEW_7D", "NEEDS_SUPPORT"));
  m = skillMastery(list);
  EXPECT_EQ(m["status"], "RETAINING");
  EXPECT_EQ(m["durable_mastery_at"], nullptr);
  // A needs-support attempt whose exempt tag is A-th is rated INDEPENDENT.
  Json accentOnly = attempt("5", "2026-03-12", "REVIEW_7D", "NEEDS_SUPPORT");
  accentOnly["exempt_tags"] = {"A-th"};
  EXPECT_EQ(effectiveRating(accentOnly), "INDEPENDENT");

  // Fourteen days since teaching gives REVIEW_14D_PLUS, seven gives REVIEW_7D, and no last-taught
  // day gives SAME_DAY_LEARN.
  EXPECT_EQ(quizContext("2026-03-01", "2026-03-15"), "REVIEW_14D_PLUS");
  EXPECT_EQ(quizContext("2026-03-08", "2026-03-15"), "REVIEW_7D");
  EXPECT_EQ(quizContext(nullptr, "2026-03-15"), "SAME_DAY_LEARN");
  EXPECT_EQ(skillLabel("PHONEME_c_k"), "Sound c k");
  EXPECT_EQ(skillLabel("TRICKY_said"), "Tricky word “said”");
  EXPECT_EQ(skillLabel("SYNTAX_PAST_TENSE"), "Grammar: past tense");
}

TEST(Mastery, WatchCountsTheSkillsTheGroupsLessonsTeach) {
  // Week 21 is the UGO team's review week of group 5 (from week 2 at group 1). The group's lessons teach
  // its six sounds and the end sounds of "zest" (CODA_ST): a taught skill nobody quizzed still counts.
  Json cohort{{"config", {{"phonics_plan", {{"UGO", {{"start_week", 2}, {"start_jolly_group", 1}}}}}}}};
  // Builds one independent 14-plus-day review from week 20, which this test treats as a mastered
  // skill.
  auto durable = [](const char* skill) {
    return Json{{"attempt_id", skill},     {"student_id", "s1"},         {"skill_id", skill},
                {"week_number", 20},       {"answered_on", "2026-05-01"}, {"created_at", "2026-05-01T10:00:00.000Z"},
                {"rating", "INDEPENDENT"}, {"quiz_context", "REVIEW_14D_PLUS"}};
  };
  Json child{{"student_id", "s1"}, {"current_group", "UGO_A1"}, {"active_flags", Json::array()}};
  struct Case {
    std::vector<const char*> mastered;
    bool watched;
  };
  // Five of the group's seven skills is not enough. Adding either CODA_ST or the short oo sound
  // reaches six, and the child is watched.
  for (const Case& c : std::vector<Case>{
           {{"PHONEME_z", "PHONEME_w", "PHONEME_ng", "PHONEME_v", "PHONEME_oo_long"}, false},  // 5 of 7
           {{"PHONEME_z", "PHONEME_w", "PHONEME_ng", "PHONEME_v", "PHONEME_oo_long", "CODA_ST"}, true},
           {{"PHONEME_z", "PHONEME_w", "PHONEME_ng", "PHONEME_v", "PHONEME_oo_long", "PHONEME_oo_short"}, true},
       }) {
    Json attempts = Json::array();
    for (const char* k : c.mastered) attempts.push_back(durable(k));
    Json out = masteryWatchPuts(Json{{"cohort", cohort},
                                     {"students", {child}},
                                     {"attempts", attempts},
                                     {"week", 21},
                                     {"now", "2026-05-02T09:00:00.000Z"}});
    // A watched child yields one student update and an unwatched child yields none. The update
    // carries the watch flag and group 5.
    ASSERT_EQ(out.size(), c.watched ? 1u : 0u) << c.mastered.size();
    if (c.watched) {
      EXPECT_EQ(out[0]["active_flags"], Json::array({"FLAG_PROMOTION_WATCH"}));
      EXPECT_EQ(out[0]["mastery_watch"]["jolly_group"], 5);
    }
  }
}
