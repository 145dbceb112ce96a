// Testing queue: capacity, order and forms, snapshot and refill, status, week-1 split, catch-up.
#include "assess/queue.hpp"

#include <gtest/gtest.h>

#include "api/registry.hpp"

using namespace vrd::assess;
using Json = vrd::text::Json;

namespace {
// A minimal active child with no flags and no last form; keys in extra replace the defaults
// through update.
Json child(const char* id, const char* code, Json extra = Json::object()) {
  Json s = {{"student_id", id},
            {"learner_code", code},
            {"active", true},
            {"active_flags", Json::array()},
            {"last_form_used", nullptr}};
  s.update(extra);
  return s;
}
// A completed, non-practice assessment on the given day and week, started and entered at 09:00
// that day; extra overrides any field.
Json done(const char* id, const char* student, const char* day, int week, Json extra = Json::object()) {
  Json a = {{"assessment_id", id},
            {"student_id", student},
            {"status", "COMPLETED"},
            {"assessed_on", day},
            {"week_number", week},
            {"is_irr_practice", false},
            {"entered_at", std::string(day) + "T09:00:00.000Z"},
            {"started_at", std::string(day) + "T09:00:00.000Z"},
            {"form_id", "FORM_A"}};
  a.update(extra);
  return a;
}
// Goes through the API registry by operation name, so the answer comes back wrapped under the key
// value.
Json call(const char* op, Json args) { return vrd::api::callJson(op, args); }
}  // namespace

// Each config goes straight to queueCapacity; a null expectation means the settings must be
// refused with the fixed message.
TEST(Queue, CapacityIsExactOnDecimals) {
  struct Case {
    Json config;
    Json expect;  // null = refused
  } cases[] = {
      {Json::object(), 10},
      {{{"queue_window_min", 40}, {"min_per_student", 3.75}}, 10},
      {{{"queue_window_min", 30}, {"min_per_student", 4}}, 7},
      {{{"queue_window_min", 33}, {"min_per_student", 1.1}}, 30},  // 33 / 1.1 is 29.999… in binary
      {{{"queue_window_min", 0.3}, {"min_per_student", 0.1}}, 3},
      {{{"queue_window_min", 0}, {"min_per_student", 1}}, 0},
      {{{"queue_window_min", -1}, {"min_per_student", 1}}, nullptr},
      {{{"queue_window_min", 40}, {"min_per_student", 0}}, nullptr},
      {{{"queue_window_min", "40"}, {"min_per_student", 3}}, nullptr},
  };
  for (const Case& c : cases) {
    auto r = queueCapacity(c.config);
    if (c.expect.is_null()) {
      ASSERT_FALSE(r.ok()) << c.config;
      EXPECT_EQ(r.error().message, "queue_window_min must be >= 0 and min_per_student > 0");
    } else {
      ASSERT_TRUE(r.ok()) << c.config;
      EXPECT_EQ(r.value(), c.expect) << c.config;
    }
  }
  // Huge values stay answers, never overflow.
  Json huge = call("assess.queueCapacity", Json::array({{{"queue_window_min", 1e300}, {"min_per_student", 1e-300}}}));
  // 1e300 over 1e-300 has exponents far more than 20 apart, so the double quotient is used and
  // then capped at 1e9, which comes back as an integer.
  EXPECT_EQ(huge["value"], 1000000000) << huge;
}

// Capacity is 12 / 3 = 4, so the first four sorted children fill queue and the others go to rest.
// s7 is inactive and s8 has a completed week-6 assessment, so neither appears.
TEST(Queue, OrderTiersAndFormsForSixChildren) {
  Json students = Json::array({
      child("s1", "VBC-006"),  // never placed
      child("s2", "VBC-002", {{"active_flags", {"FLAG_ABSENT_CATCHUP"}}, {"last_form_used", "FORM_B"}}),
      child("s3", "VBC-003", {{"active_flags", {"FLAG_PROMOTION_WATCH"}}, {"last_form_used", "FORM_A"}}),
      child("s4", "VBC-004", {{"active_flags", {"FLAG_PROMOTION_WATCH"}}}),  // watch from mastery
      child("s5", "VBC-005"),                                                // placed 10 days ago
      child("s6", "VBC-001"),                                                // placed 30 days ago
      child("s7", "VBC-007", {{"active", false}}), child("s8", "VBC-008"),   // already assessed this week
  });
  Json assessments = Json::array({
      done("a2", "s2", "2026-02-14", 3),
      done("a3", "s3", "2026-02-20", 4),
      done("a4", "s4", "2026-02-20", 4),
      done("a5", "s5", "2026-02-24", 5),
      done("a6", "s6", "2026-02-04", 2),
      done("a6b", "s6", "2026-01-28", 1),
      done("a8", "s8", "2026-03-06", 6),
      // A practice run is no placement: s1 stays new.
      done("p1", "s1", "2026-02-20", 4, {{"is_irr_practice", true}}),
  });
  // buildQueue never reads the chooseForm key, so it has no effect on the result.
  Json q = buildQueue({{"presentStudents", students},
                       {"assessments", assessments},
                       {"week", 6},
                       {"sessionDate", "2026-03-06"},
                       {"config", {{"queue_window_min", 12}, {"min_per_student", 3}}},
                       {"chooseForm", "ignored"},
                       {"deviceLastForm", "FORM_A"},
                       {"watchFirst", {"s4"}}});
  // s4 comes before s3 in WATCH only because watchFirst lists it. s1 is NEW although it has a
  // practice run, and its days are null for lack of a placement.
  Json expectQueue = Json::parse(R"([
    {"student_id":"s1","learner_code":"VBC-006","tier":"NEW","form_id":"FORM_B","days_since_last":null},
    {"student_id":"s2","learner_code":"VBC-002","tier":"CATCH_UP","form_id":"FORM_A","days_since_last":20},
    {"student_id":"s4","learner_code":"VBC-004","tier":"WATCH","form_id":"FORM_B","days_since_last":14},
    {"student_id":"s3","learner_code":"VBC-003","tier":"WATCH","form_id":"FORM_B","days_since_last":14}])");
  EXPECT_EQ(q["queue"], expectQueue);
  // s6 has two placements, and its 30 days count from the later one.
  Json expectRest = Json::parse(R"([
    {"student_id":"s6","learner_code":"VBC-001","tier":"DUE","form_id":"FORM_A","days_since_last":30},
    {"student_id":"s5","learner_code":"VBC-005","tier":"DUE","form_id":"FORM_B","days_since_last":10}])");
  EXPECT_EQ(q["rest"], expectRest);
  EXPECT_EQ(queueReason(q["rest"][0]), "Last placed 30 days ago");
  EXPECT_EQ(queueReason(q["queue"][0]), "Not placed yet");

  // Equal waits fall back to learner code; a broken setting falls back to its default capacity (10).
  Json same = buildQueue({{"presentStudents", {child("x", "VBC-020"), child("y", "VBC-010")}},
                          {"assessments", {done("b1", "x", "2026-02-20", 4), done("b2", "y", "2026-02-20", 4)}},
                          {"week", 6},
                          {"sessionDate", "2026-03-06"},
                          {"config", {{"min_per_student", -2}}}});
  EXPECT_EQ(same["queue"][0]["student_id"], "y");
  // Both children fit, so the -2 setting did not shrink the capacity to zero.
  EXPECT_EQ(same["queue"].size(), 2u);
}

TEST(Queue, SnapshotRefillAndStatus) {
  // Only s1 and s2 are marked present, so the snapshot queues just them, in student order.
  Json students = {child("s1", "VBC-001"), child("s2", "VBC-002"), child("s3", "VBC-003")};
  Json session = {{"class_session_id", "cs5"},
                  {"week_number", 5},
                  {"session_date", "2026-02-27"},
                  {"scheduled_assessment_queue", Json::array()},
                  {"attendance_records",
                   {{{"student_id", "s1"}, {"status", "P"}},
                    {{"student_id", "s2"}, {"status", "P"}},
                    {{"student_id", "s3"}, {"status", "A"}}}}};
  Json data = {{"students", students}, {"assessments", Json::array()}};
  Json snap = snapshotQueue(session, data, Json::object());
  EXPECT_EQ(snap["scheduled_assessment_queue"], Json({"s1", "s2"}));
  EXPECT_TRUE(snapshotQueue(snap, data, Json::object()).is_null());  // filled once
  // Nobody present, or a wave window open: the queue is left alone.
  Json nobody = session;
  nobody["attendance_records"] = Json::array();
  EXPECT_TRUE(snapshotQueue(nobody, data, Json::object()).is_null());
  Json waves = {{"wave_windows",
                 {{"BASELINE", {{"from_week", 1}, {"to_week", 2}}},
                  {"MIDLINE", {{"from_week", 5}, {"to_week", 6}}},
                  {"ENDLINE", {{"from_week", 24}, {"to_week", 25}}}}}};
  // Week 5 falls inside the MIDLINE window of weeks 5–6, so no routine queue is made.
  EXPECT_TRUE(snapshotQueue(session, data, waves).is_null());

  // b and c were started and stay. d and e fill the two free places, and the fresh b is skipped as
  // already kept.
  EXPECT_EQ(refillQueue({"a", "b", "c"}, {"b", "c"}, {"d", "b", "e", "f"}, 4), Json({"b", "c", "d", "e"}));
  // All three started children stay although the capacity is 2, and the fresh d gets no place.
  EXPECT_EQ(refillQueue({"a", "b", "c"}, {"a", "b", "c"}, {"d"}, 2), Json({"a", "b", "c"}));

  // Each student id exercises a different branch of queueStatus, with s3 given two entries in the
  // same session.
  Json runs = Json::array({
      done("d1", "s1", "2026-02-27", 5, {{"form_id", "FORM_B"}}),
      {{"assessment_id", "r2"},
       {"student_id", "s2"},
       {"status", "IN_PROGRESS"},
       {"started_at", "2026-02-27T10:00Z"},
       {"class_session_id", "cs4"},
       {"form_id", "FORM_A"}},
      {{"assessment_id", "x3"},
       {"student_id", "s3"},
       {"status", "ABANDONED"},
       {"started_at", "2026-02-27T09:00Z"},
       {"class_session_id", "cs5"},
       {"form_id", "FORM_A"}},
      {{"assessment_id", "y3"},
       {"student_id", "s3"},
       {"status", "ABORTED_NO_ASSENT"},
       {"started_at", "2026-02-27T09:30Z"},
       {"class_session_id", "cs5"},
       {"form_id", "FORM_B"}},
      {{"assessment_id", "z4"},
       {"student_id", "s4"},
       {"status", "ABANDONED"},
       {"started_at", "2026-02-20T09:30Z"},
       {"class_session_id", "cs4"},
       {"form_id", "FORM_B"}},
      done("d5", "s5", "2026-02-20", 4),  // last week's: not done this week
  });
  struct Case {
    const char* id;
    Json expect;
  } cases[] = {
      {"s1", {{"status", "DONE"}, {"assessment_id", "d1"}, {"form_id", "FORM_B"}}},
      {"s2", {{"status", "IN_PROGRESS"}, {"assessment_id", "r2"}, {"form_id", "FORM_A"}}},
      {"s3", {{"status", "SAID_NO"}, {"assessment_id", "y3"}, {"form_id", "FORM_B"}}},
      {"s4", {{"status", "TODO"}, {"assessment_id", nullptr}, {"form_id", nullptr}}},  // stopped in another session
      {"s5", {{"status", "TODO"}, {"assessment_id", nullptr}, {"form_id", nullptr}}},
  };
  // s2's run belongs to session cs4 yet still shows IN_PROGRESS. For s3 the later-started entry in
  // cs5 decides. s5's completion is from week 4, so it is not DONE in week 5.
  for (const Case& c : cases) EXPECT_EQ(queueStatus(c.id, 5, "cs5", runs), c.expect) << c.id;
}

TEST(Queue, SplitByWeights) {
  struct Case {
    long long n;
    Json weights, expect;
  } cases[] = {
      {20, {10, 10, 8, 7}, {6, 6, 4, 4}},
      {35, {10, 10, 8, 7}, {10, 10, 8, 7}},
      {4, {3, 13, 4}, {1, 2, 1}},
      {3, {0.1, 0.2}, {1, 2}},  // 3 × 0.1 / 0.3 is a whole 1, not 0.999…
      {0, {1, 1}, {0, 0}},
      {5, {0, 1}, {0, 5}},
  };
  // For {3, 13, 4} with n = 4, the quotients are 0, 2, 0 with remainders 12, 12, 16 (sum 20). The
  // two spare units go to the third weight and then the first, giving 1, 2, 1.
  for (const Case& c : cases) {
    auto r = splitByWeights(c.n, c.weights);
    ASSERT_TRUE(r.ok()) << c.weights;
    EXPECT_EQ(r.value(), c.expect) << c.n << " " << c.weights;
  }
  // Refused in turn: an empty list, a negative weight, an all-zero list and a string weight.
  for (Json bad : {Json::array(), Json{-1, 2}, Json{0, 0}, Json{"1", 2}}) {
    auto r = splitByWeights(3, bad);
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_EQ(r.error().message, "weights must be >= 0 with a positive sum");
  }
  // Weights over many orders of magnitude still give every child a list.
  auto wide = splitByWeights(7, {1e-30, 1e30, 5});
  ASSERT_TRUE(wide.ok());
  // Exponents −30 and 30 are far more than 12 apart, so this runs the double path, and only the
  // total is checked.
  EXPECT_EQ(wide.value()[0].get<long long>() + wide.value()[1].get<long long>() + wide.value()[2].get<long long>(), 7);
}

TEST(Queue, WeekOneSplitHalvesAndMissing) {
  Json students = Json::array(), records = Json::array();
  // Children are added from c20 down to c01, so the expected c01-first order can only come from
  // sorting by learner code.
  for (int i = 20; i >= 1; --i) {
    char id[8], code[12];
    snprintf(id, sizeof id, "c%02d", i);
    snprintf(code, sizeof code, "VBC-%03d", i);
    students.push_back(child(id, code));
    records.push_back({{"student_id", id}, {"status", "P"}});
  }
  students.push_back(child("c99", "VBC-099"));  // assessed already this week
  Json assessed = Json::array({done("w1", "c99", "2026-01-09", 1)});
  Json session = {{"class_session_id", "w1s"},
                  {"week_number", 1},
                  {"scheduled_assessment_queue", Json::array()},
                  {"attendance_records", records}};
  // c99 is present too, but its completed week-1 assessment keeps it out of every list.
  session["attendance_records"].push_back({{"student_id", "c99"}, {"status", "P"}});
  Json snap = snapshotQueue(session, {{"students", students}, {"assessments", assessed}}, Json::object());
  const Json& lists = snap["baseline_waves"];
  ASSERT_EQ(lists.size(), 4u);
  std::vector<size_t> sizes;
  for (const Json& l : lists) sizes.push_back(l["student_ids"].size());
  // 20 children over weights 10, 10, 8, 7 give 6, 6, 4, 4.
  EXPECT_EQ(sizes, (std::vector<size_t>{6, 6, 4, 4}));
  EXPECT_EQ(lists[0], Json({{"wave", 1}, {"seat", "T1"}, {"student_ids", {"c01", "c02", "c03", "c04", "c05", "c06"}}}));
  EXPECT_EQ(lists[3]["seat"], "T3");
  // The last list, wave 2 seat T3, ends with the highest code.
  EXPECT_EQ(lists[3]["student_ids"].back(), "c20");
  EXPECT_EQ(snap["scheduled_assessment_queue"].size(), 20u);
  // The flat queue runs through the lists in order, so position 6 is the first child of the second
  // list.
  EXPECT_EQ(snap["scheduled_assessment_queue"][6], "c07");
  // baseline_waves is now set, so a second snapshot changes nothing.
  EXPECT_TRUE(snapshotQueue(snap, {{"students", students}}, Json::object()).is_null());

  // Moving: the child goes last in the new list and leaves the old one; the same list changes nothing.
  auto moved = moveToHalf(lists, "c02", 3);
  ASSERT_TRUE(moved.ok());
  EXPECT_EQ(moved.value()[0]["student_ids"], Json({"c01", "c03", "c04", "c05", "c06"}));
  EXPECT_EQ(moved.value()[2]["student_ids"].back(), "c02");
  // List 3 is the wave-2 T2 slot, and its seat is kept by the move.
  EXPECT_EQ(moved.value()[2]["seat"], "T2");
  EXPECT_EQ(moveToHalf(lists, "c03", 1).value(), lists);
  // Lists are numbered 1 to 4 here; 0, 5 and −3 are refused with the number in the message.
  for (long long n : {0LL, 5LL, -3LL}) {
    auto r = moveToHalf(lists, "c01", n);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "no list " + std::to_string(n));
  }

  // Not assessed yet in week 1: present in a week-1 session, active, no completed week-1 assessment.
  Json missing = weekOneMissing(students, Json::array({session}), assessed);
  EXPECT_EQ(missing.size(), 20u);
  EXPECT_EQ(missing[0]["student_id"], "c01");
}

TEST(Queue, CatchUpFlags) {
  Json students = {
      child("a", "VBC-001", {{"active_flags", {"FLAG_PROMOTION_WATCH", "FLAG_ROTE_MEMORIZER"}}}),  // missed week 3
      child("b", "VBC-002", {{"active_flags", {"FLAG_ABSENT_CATCHUP"}}}),  // caught up in week 4
      child("c", "VBC-003"),                                               // assessed the same week
      child("d", "VBC-004", {{"active_flags", {"FLAG_ABSENT_CATCHUP"}}}),  // still missing: unchanged
      child("e", "VBC-005"),                                               // only assessed before the queue
  };
  // Every child's latest queue week is 3; e was also queued in week 2, which does not change that.
  Json sessions = {{{"week_number", 3}, {"scheduled_assessment_queue", {"a", "b", "c", "d", "e"}}},
                   {{"week_number", 2}, {"scheduled_assessment_queue", {"e"}}}};
  // b completes in week 4, c in week 3 and e in week 2, so only b and c are at or after their
  // queue week.
  Json assessments = {done("1", "b", "2026-01-30", 4), done("2", "c", "2026-01-23", 3),
                      done("3", "e", "2026-01-16", 2)};
  Json changed = catchUpFlagChanges(students, sessions, assessments);
  // c (not missed, unflagged) and d (missed, flagged) need no change, so three children come back
  // in student order.
  ASSERT_EQ(changed.size(), 3u);
  EXPECT_EQ(changed[0]["student_id"], "a");
  // The catch-up flag is added and all flags are put in kFlagOrder, which moves
  // FLAG_ROTE_MEMORIZER first.
  EXPECT_EQ(changed[0]["active_flags"], Json({"FLAG_ROTE_MEMORIZER", "FLAG_PROMOTION_WATCH", "FLAG_ABSENT_CATCHUP"}));
  EXPECT_EQ(changed[1]["student_id"], "b");
  EXPECT_EQ(changed[1]["active_flags"], Json::array());
  EXPECT_EQ(changed[2]["student_id"], "e");

  Json recent = assessedRecently(students, assessments, 6);
  EXPECT_EQ(recent, Json({{"assessed", 2}, {"total", 5}}));  // weeks 3–6: b and c
}
