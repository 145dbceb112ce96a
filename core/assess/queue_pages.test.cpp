// The testing pages' view and session changes: list and cards of a session, update the list, adding a
// started child, moving between the week-1 halves, catch-up removals and the big assessment's tab.
#include "assess/queue_pages.hpp"

#include <gtest/gtest.h>

#include <map>

#include "assess/queue.hpp"
#include "assess/waves.hpp"

using namespace vrd::assess;
using Json = vrd::text::Json;

namespace {
Json child(const char* id, const char* code, Json extra = Json::object()) {
  Json s = {{"student_id", id}, {"learner_code", code},          {"display_name", std::string("Child ") + code},
            {"active", true},   {"active_flags", Json::array()}, {"last_form_used", nullptr}};
  s.update(extra);
  return s;
}
Json run(const char* id, const char* student, const char* status, int week, const char* day,
         Json extra = Json::object()) {
  Json a = {{"assessment_id", id},
            {"student_id", student},
            {"status", status},
            {"assessed_on", day},
            {"week_number", week},
            {"is_irr_practice", false},
            {"started_at", std::string(day) + "T09:00:00.000Z"},
            {"entered_at", std::string(day) + "T09:00:00.000Z"},
            {"form_id", "FORM_A"}};
  a.update(extra);
  return a;
}
Json checkIn(std::initializer_list<std::pair<const char*, const char*>> marks) {
  Json out = Json::array();
  for (auto& [id, st] : marks) out.push_back({{"student_id", id}, {"status", st}});
  return out;
}
Json session(const char* id, int week, const char* date, Json records, Json queue = Json::array()) {
  return {{"class_session_id", id},
          {"week_number", week},
          {"session_date", date},
          {"created_at", std::string(date) + "T08:00:00.000Z"},
          {"attendance_records", records},
          {"scheduled_assessment_queue", queue},
          {"note", "kept"}};
}
const Json kTwo = {{"queue_window_min", 6}, {"min_per_student", 3}};  // two children per session

std::vector<std::string> ids(const Json& list, const char* key = "student_id") {
  std::vector<std::string> out;
  for (const Json& e : list) out.push_back(e[key].get<std::string>());
  return out;
}
}  // namespace

TEST(ToAssess, ListRowsCardsAndButtons) {
  // Five children; c is placed long ago, d is new, e was absent last time, b is in a run, a is done this week.
  Json students = Json::array({child("a", "C01"), child("b", "C02"), child("c", "C03"), child("d", "C04"),
                               child("e", "C05"), child("z", "C06", {{"active", false}})});
  Json assessments = Json::array({
      run("a1", "a", "COMPLETED", 3, "2026-01-17"),
      run("a2", "a", "COMPLETED", 5, "2026-01-31", {{"class_session_id", "s5"}}),
      run("b1", "b", "COMPLETED", 3, "2026-01-17"),
      run("b2", "b", "IN_PROGRESS", 5, "2026-01-31", {{"class_session_id", "s5"}, {"form_id", "FORM_B"}}),
      run("c1", "c", "COMPLETED", 1, "2026-01-03"),
      run("e1", "e", "COMPLETED", 2, "2026-01-10"),
      run("e2", "e", "ABORTED_NO_ASSENT", 5, "2026-01-31", {{"class_session_id", "s5"}}),
  });
  Json s4 = session("s4", 4, "2026-01-24", checkIn({{"a", "P"}, {"e", "A"}}));
  Json s5 =
      session("s5", 5, "2026-01-31", checkIn({{"a", "P"}, {"b", "P"}, {"c", "P"}, {"d", "P"}, {"e", "P"}, {"z", "P"}}),
              Json::array({"a", "b", "e", "gone"}));
  Json view = toAssessView({{"session", s5},
                            {"students", students},
                            {"sessions", Json::array({s4, s5})},
                            {"assessments", assessments},
                            {"config", kTwo}});
  EXPECT_EQ(view["mode"], "LIST");
  EXPECT_EQ(view["notice"], nullptr);
  EXPECT_EQ(view["capacity_text"], "About 2 children in 6 minutes.");
  EXPECT_EQ(view["assessed_text"], "Assessed in the last 4 weeks: 3 of 5");
  // The snapshot's order, unknown ids left out; each row's button follows its status.
  EXPECT_EQ(ids(view["rows"]), (std::vector<std::string>{"a", "b", "e"}));
  struct Want {
    const char* status;
    const char* label;
    Json query;
  } want[] = {{"DONE", "View", {{"id", "a2"}}},
              {"IN_PROGRESS", "Resume", {{"id", "b2"}}},
              {"SAID_NO", "Try again", {{"student", "e"}, {"class_session", "s5"}}}};
  for (size_t i = 0; i < 3; ++i) {
    const Json& r = view["rows"][i];
    EXPECT_EQ(r["status"], want[i].status) << r;
    EXPECT_EQ(r["start"]["label"], want[i].label) << r;
    EXPECT_EQ(r["start"]["route"], "/assess");
    EXPECT_EQ(r["start"]["query"], want[i].query) << r;
  }
  EXPECT_EQ(view["rows"][1]["form_id"], "FORM_B");  // the run's own form
  EXPECT_EQ(view["rows"][2]["tier_short"], "Due");
  EXPECT_EQ(view["rows"][2]["reason"], "Last placed 21 days ago");
  // Cards: the list first, then "Later" for the present children left out in queue order (new, then longest wait).
  EXPECT_EQ(ids(view["cards"]), (std::vector<std::string>{"a", "b", "e", "d", "c"}));
  const Json& d = view["cards"][3];
  EXPECT_EQ(d["later"], true);
  EXPECT_EQ(d["todos"][0]["reason_text"], "New");
  EXPECT_EQ(d["todos"][0]["detail"], "Not placed yet");
  EXPECT_EQ(d["todos"][0]["start"]["label"], "Start placement");
  EXPECT_EQ(view["cards"][2]["missed_last_time"], true);
  EXPECT_EQ(view["cards"][0]["missed_last_time"], false);
}

TEST(ToAssess, PreviewNoCheckInNoSessionAndRound) {
  Json students = Json::array({child("a", "C01"), child("b", "C02"), child("c", "C03")});
  Json assessments =
      Json::array({run("a1", "a", "COMPLETED", 1, "2026-01-03"), run("b1", "b", "COMPLETED", 2, "2026-01-10")});
  struct Case {
    Json session;
    const char* mode;
    const char* notice;
    std::vector<std::string> rows;
    std::vector<std::string> later;
  } cases[] = {
      // Check-in taken: only the present children, up to the capacity; the rest is "Later".
      {session("s", 4, "2026-01-24", checkIn({{"a", "P"}, {"b", "P"}, {"c", "P"}})),
       "PREVIEW",
       nullptr,
       {"c", "a"},
       {"b"}},
      {session("s", 4, "2026-01-24", checkIn({{"a", "P"}, {"c", "A"}})), "PREVIEW", nullptr, {"a"}, {}},
      {session("s", 4, "2026-01-24", Json::array()),
       "PREVIEW",
       "Check-in not taken yet: everyone is shown.",
       {"c", "a"},
       {"b"}},
      // No session: everyone, by who has waited longest.
      {nullptr,
       "NO_SESSION",
       "No session planned. Children are listed by who has waited longest.",
       {"c", "a", "b"},
       {}},
  };
  for (const Case& c : cases) {
    Json view = toAssessView({{"session", c.session},
                              {"students", students},
                              {"assessments", assessments},
                              {"config", kTwo},
                              {"today", "2026-01-24"},
                              {"week", 4}});
    EXPECT_EQ(view["mode"], c.mode) << c.session;
    EXPECT_EQ(view["notice"], c.notice ? Json(c.notice) : Json(nullptr)) << c.session;
    EXPECT_EQ(ids(view["rows"]), c.rows) << c.session;
    std::vector<std::string> later;
    for (const Json& k : view["cards"])
      if (k["later"] == true) later.push_back(k["student_id"]);
    EXPECT_EQ(later, c.later) << c.session;
  }

  // In a round's window no placement list is built: the present children due for the round have a big to-do.
  Json on = {{"club_season_start_week", 1}, {"wave_windows", defaultWaveWindows()}};
  Json big = run("w", "a", "COMPLETED", 12, "2026-03-21", {{"wave", {{"wave", "MIDLINE"}, {"form_id", "WAVE_B"}}}});
  Json view = toAssessView({{"session", session("s", 12, "2026-03-21", checkIn({{"a", "P"}, {"b", "P"}}))},
                            {"students", students},
                            {"assessments", Json::array({big})},
                            {"config", on}});
  EXPECT_EQ(view["mode"], "ROUND");
  EXPECT_EQ(view["wave_label"], "Midline (week 12)");
  EXPECT_EQ(ids(view["cards"]), (std::vector<std::string>{"b", "c"}));
  EXPECT_TRUE(view["rows"].empty());
  const Json& todo = view["cards"][0]["todos"][0];
  EXPECT_EQ(todo["kind"], "BIG");
  EXPECT_EQ(todo["reason_text"], "This round");
  EXPECT_EQ(todo["detail"], "Midline round");
  EXPECT_EQ(todo["start"]["label"], "Start big assessment");
  EXPECT_EQ(todo["start"]["route"], "/assess/wave");
  EXPECT_EQ(view["cards"][1]["later"], true);  // c is due but not here

  // A child who joined after the start round has a "Joined late" to-do on its card, before the placement.
  Json late = toAssessView({{"session", session("s", 5, "2026-01-31", checkIn({{"c", "P"}}))},
                            {"students", students},
                            {"assessments", Json::array()},
                            {"config", on}});
  ASSERT_EQ(late["cards"][0]["todos"].size(), 2u);
  EXPECT_EQ(late["cards"][0]["todos"][0]["reason_text"], "Joined late");
  EXPECT_EQ(late["cards"][0]["todos"][1]["kind"], "PLACEMENT");
}

TEST(ToAssess, WeekOneHalvesAndMissing) {
  Json students = Json::array();
  Json marks = Json::array();
  for (int i = 1; i <= 6; ++i) {
    std::string id = "k" + std::to_string(i), code = "K0" + std::to_string(i);
    students.push_back(child(id.c_str(), code.c_str()));
    marks.push_back({{"student_id", id}, {"status", "P"}});
  }
  Json s1 = session("w1", 1, "2026-01-03", marks);
  s1["mode"] = "WEEK1_BASELINE";
  // The week-1 snapshot the page takes on opening, then a move into the second half.
  Json snap = snapshotQueue(s1, {{"students", students}, {"assessments", Json::array()}}, Json::object());
  ASSERT_TRUE(snap.is_object());
  Json view = toAssessView({{"session", snap}, {"students", students}, {"sessions", Json::array({snap})}});
  ASSERT_EQ(view["halves"].size(), 4u);
  EXPECT_EQ(view["halves"][0]["label"], "First half");
  EXPECT_EQ(view["halves"][3]["label"], "Second half");
  EXPECT_EQ(view["rows"][0]["half"], 1);
  EXPECT_EQ(view["week_one_missing"].size(), 6u);
  EXPECT_EQ(view["week_one_missing_text"], "");

  auto moved = moveSessionHalf(snap, "k1", 2);
  ASSERT_TRUE(moved.ok());
  // Sizes 2, 2, 1, 1: the first of the smaller second-half lists takes the child, and goes last in it.
  EXPECT_EQ(moved.value()["baseline_waves"][2]["student_ids"], Json::array({"k5", "k1"}));
  EXPECT_EQ(moved.value()["scheduled_assessment_queue"], Json::array({"k2", "k3", "k4", "k5", "k1", "k6"}));
  EXPECT_EQ(moved.value()["attendance_records"], marks);
  EXPECT_TRUE(moveSessionHalf(moved.value(), "k1", 2).value().is_null());  // already there
  EXPECT_EQ(moveSessionHalf(snap, "k1", 3).error().message, "no half 3");

  Json allDone = Json::array();
  for (int i = 1; i <= 6; ++i)
    allDone.push_back(
        run(("r" + std::to_string(i)).c_str(), ("k" + std::to_string(i)).c_str(), "COMPLETED", 1, "2026-01-03"));
  Json after = toAssessView(
      {{"session", snap}, {"students", students}, {"sessions", Json::array({snap})}, {"assessments", allDone}});
  EXPECT_EQ(after["week_one_missing_text"], "Everyone who came in week 1 has been assessed.");
}

TEST(ToAssess, RefillAppendAndCatchUpRemovals) {
  Json students = Json::array({child("a", "C01"), child("b", "C02"), child("c", "C03"), child("d", "C04")});
  // a is done, b is left to do, c and d came later in the morning (present now, never placed).
  Json s =
      session("s", 5, "2026-01-31", checkIn({{"a", "P"}, {"b", "P"}, {"c", "P"}, {"d", "P"}}), Json::array({"b", "a"}));
  Json assessments = Json::array({run("a1", "a", "COMPLETED", 5, "2026-01-31", {{"class_session_id", "s"}}),
                                  run("b1", "b", "COMPLETED", 2, "2026-01-10")});
  Json data = {{"students", students}, {"assessments", assessments}};
  Json refilled = refillSession(s, data, kTwo);
  // The started child is kept, then the fresh queue (new children first) up to two.
  EXPECT_EQ(refilled["scheduled_assessment_queue"], Json::array({"a", "c"}));
  EXPECT_EQ(refilled["note"], "kept");
  EXPECT_EQ(refilled["attendance_records"], s["attendance_records"]);

  Json appended = appendToQueue(refilled, "b");
  EXPECT_EQ(appended["scheduled_assessment_queue"], Json::array({"a", "c", "b"}));
  EXPECT_TRUE(appendToQueue(appended, "b").is_null());

  // Catch-up: b was queued in week 3 and never assessed after (to be flagged, which the page leaves to the
  // end of the session); c carries a stale flag (assessed since): only c is cleared.
  Json flagged = Json::array({child("b", "C02"), child("c", "C03", {{"active_flags", {"FLAG_ABSENT_CATCHUP"}}})});
  Json sessions = Json::array({session("q", 3, "2026-01-17", Json::array(), Json::array({"b", "c"}))});
  Json done = Json::array({run("c1", "c", "COMPLETED", 4, "2026-01-24")});
  EXPECT_EQ(catchUpRemovals(flagged, sessions, done), Json::array({"c"}));
}

TEST(BigTab, ListsRoundAndLateJoiners) {
  Json on = {{"club_season_start_week", 1}, {"wave_windows", defaultWaveWindows()}};
  auto big = [](const char* id, const char* student, const char* wave, int week) {
    return run(id, student, "COMPLETED", week, "2026-01-03", {{"wave", {{"wave", wave}, {"form_id", "WAVE_A"}}}});
  };
  Json students = Json::array({child("a", "C01"), child("b", "C02"), child("c", "C03")});
  // a did Baseline in week 1 and Midline in week 12; b did Baseline only in week 9 (3 weeks before: skipped).
  Json assessments =
      Json::array({big("a1", "a", "BASELINE", 1), big("a2", "a", "MIDLINE", 12), big("b1", "b", "BASELINE", 9)});
  Json view = bigTabView({{"config", on}, {"week", 12}, {"students", students}, {"assessments", assessments}});
  EXPECT_EQ(view["wave"], "MIDLINE");
  EXPECT_EQ(view["window_text"], "Weeks 12–13");
  EXPECT_EQ(ids(view["done"]), std::vector<std::string>{"a"});
  EXPECT_EQ(ids(view["skipped"]), std::vector<std::string>{"b"});
  EXPECT_EQ(ids(view["due"]), std::vector<std::string>{"c"});
  // Between rounds: the latest begun round, and the child with no big assessment this cycle joined late.
  Json between = bigTabView({{"config", on}, {"week", 6}, {"students", students}, {"assessments", assessments}});
  EXPECT_EQ(between["wave"], "BASELINE");
  EXPECT_EQ(ids(between["late"]), std::vector<std::string>{"c"});
  EXPECT_EQ(bigTabView({{"week", 6}, {"students", students}})["enabled"], false);
}

TEST(ToAssess, TeacherNominatedChecks) {
  // Waiting class-note requests become to-dos; settled, cancelled and not-yet-due ones do not.
  auto note = [](const char* id, const char* student, const char* type, const char* status, int week,
                 const char* at, Json extra = Json::object()) {
    Json n = {{"id", id},
              {"student_id", student},
              {"week_number", week},
              {"session_id", "s" + std::to_string(week)},
              {"recorded_at", at},
              {"observer_teacher_id", "t1"},
              {"trigger",
               {{"type", type}, {"mode", "QUEUE_FOR_BUDDY"}, {"status", status}, {"prefill_subtests", Json::array()}}}};
    n.update(extra, true);
    return n;
  };
  Json notes = Json::array({
      note("n1", "b", "TYPE2_EGRA", "QUEUED", 4, "2026-01-24T10:00:00.000Z",
           {{"note", "Mixes b and d"}, {"trigger", {{"prefill_subtests", {"subtest1_letters"}}}}}),
      note("n7", "b", "TYPE2_EGRA", "QUEUED", 3, "2026-01-17T10:00:00.000Z", {{"note", "older"}}),
      note("n2", "c", "TYPE1_TARL", "QUEUED", 5, "2026-01-31T09:30:00.000Z", {{"observer_teacher_id", "t9"}}),
      note("n3", "a", "TYPE2_EGRA", "DONE", 4, "2026-01-24T10:00:00.000Z"),
      note("n4", "a", "TYPE1_TARL", "QUEUED", 6, "2026-02-07T10:00:00.000Z"),
      note("n5", "b", "TYPE1_TARL", "QUEUED", 5, "2026-01-31T09:30:00.000Z",
           {{"trigger", {{"mode", "QUEUE_NEXT_WEEK"}}}}),
      note("n6", "c", "TYPE2_EGRA", "CANCELLED", 4, "2026-01-24T10:00:00.000Z"),
      note("n8", "d", "TYPE2_EGRA", "QUEUED", 4, "2026-01-24T10:00:00.000Z"),
  });
  Json s5 = session("s5", 5, "2026-01-31", checkIn({{"a", "P"}, {"b", "P"}, {"c", "P"}, {"d", "A"}}),
                    Json::array({"a"}));
  Json view = toAssessView({{"session", s5},
                            {"students", Json::array({child("a", "C01"), child("b", "C02"), child("c", "C03"),
                                                      child("d", "C04")})},
                            {"sessions", Json::array({s5})},
                            {"assessments", Json::array()},
                            {"config", kTwo},
                            {"notes", notes},
                            {"teachers", Json::array({{{"teacher_id", "t1"}, {"display_name", "Ms Ada"}}})}});
  EXPECT_EQ(ids(view["cards"]), (std::vector<std::string>{"a", "b", "c", "d"}));
  struct Want {
    const char* child;
    std::vector<std::string> kinds;  // "KIND/reason"
  } want[] = {{"a", {"PLACEMENT/NEW"}},
              {"b", {"SKILL/NOMINATED", "PLACEMENT/NEW"}},
              {"c", {"PLACEMENT/NOMINATED"}},
              {"d", {"SKILL/NOMINATED"}}};
  for (size_t i = 0; i < 4; ++i) {
    std::vector<std::string> got;
    for (const Json& t : view["cards"][i]["todos"])
      got.push_back(t["kind"].get<std::string>() + "/" + t["reason"].get<std::string>());
    EXPECT_EQ(got, want[i].kinds) << want[i].child;
  }
  // The newest request's note and the teacher's name; the start opens the skill check with its parts.
  const Json& skill = view["cards"][1]["todos"][0];
  EXPECT_EQ(skill["reason_text"], "Teacher nominated");
  EXPECT_EQ(skill["detail"], "Mixes b and d");
  EXPECT_EQ(skill["by"], "Ms Ada");
  EXPECT_EQ(skill["start"], Json({{"label", "Start skill check"},
                                  {"route", "/student/assess"},
                                  {"query", {{"id", "b"}, {"obs", "n1"}, {"prefill", "subtest1_letters"}}}}));
  // Without a note: "Suggested in class"; an unknown teacher gives no name. The placement starts as usual.
  const Json& placement = view["cards"][2]["todos"][0];
  EXPECT_EQ(placement["detail"], "Suggested in class");
  EXPECT_EQ(placement["by"], "");
  EXPECT_EQ(placement["start"]["label"], "Start placement");
  EXPECT_EQ(view["cards"][3]["later"], true);
}

TEST(ToAssess, SkillChecksThePlacementsCallFor) {
  // B1 children placed at L2 are ready to move up; B2 children placed at L1 are below their class.
  auto placed = [](const char* id, const char* student, const char* level) {
    return run(id, student, "COMPLETED", 4, "2026-01-24", {{"computed_result", {{"assigned_level", level}}}});
  };
  auto check = [](const char* id, const char* student, const char* purpose, const char* day) {
    return Json{{"id", id},          {"student_id", student}, {"status", "COMPLETED"},
                {"purpose", purpose}, {"assessed_on", day},    {"updated_at", std::string(day) + "T10:00:00.000Z"}};
  };
  const Json b1 = {{"current_group", "UGO_A1"}, {"group_assigned_at", "2026-01-03T00:00:00.000Z"}};
  const Json b2 = {{"current_group", "UGO_A2"}, {"group_assigned_at", "2026-01-03T00:00:00.000Z"}};
  Json students = Json::array({child("m", "C01", b1), child("p", "C02", b1), child("n", "C03", b1),
                               child("s", "C04", b2), child("t", "C05", b2), child("u", "C06", b2)});
  Json assessments = Json::array({placed("m1", "m", "L2"), placed("p1", "p", "L2"), placed("n1", "n", "L2"),
                                  placed("s1", "s", "L1"), placed("t1", "t", "L1"), placed("u1", "u", "L1")});
  Json diagnostics = Json::array({
      check("kp", "p", "MOVE_UP_CHECK", "2026-01-25"),  // p did the move-up check
      check("kt", "t", "ON_DEMAND", "2026-01-25"),      // t had a skill check since the placement
      check("ku", "u", "ON_DEMAND", "2026-01-20"),      // u's check was before it
      check("km", "m", "ON_DEMAND", "2026-01-25"),      // not the move-up check: m still needs one
  });
  Json notes = Json::array({{{"id", "o1"},
                             {"student_id", "n"},
                             {"week_number", 4},
                             {"recorded_at", "2026-01-24T10:00:00.000Z"},
                             {"trigger", {{"type", "TYPE2_EGRA"}, {"mode", "QUEUE_NEXT_WEEK"}, {"status", "QUEUED"}}}}});
  Json view = toAssessView({{"session", nullptr},
                            {"week", 5},
                            {"today", "2026-01-31"},
                            {"students", students},
                            {"assessments", assessments},
                            {"diagnostics", diagnostics},
                            {"notes", notes}});
  std::map<std::string, Json> skill;
  for (const Json& c : view["cards"])
    for (const Json& t : c["todos"])
      if (t["kind"] == "SKILL") skill[c["student_id"].get<std::string>()] = t;
  struct Want {
    const char* child;
    const char* reason;  // nullptr: no skill check to do
    const char* detail;
  } want[] = {{"m", "MOVE_UP_CHECK", "Ready for F2? 30-second made-up word check first"},
              {"p", nullptr, nullptr},
              {"n", "NOMINATED", "Suggested in class"},  // the teacher's request comes first
              {"s", "STUCK", "Last placement is below the class level"},
              {"t", nullptr, nullptr},
              {"u", "STUCK", "Last placement is below the class level"}};
  for (const Want& w : want) {
    if (!w.reason) {
      EXPECT_FALSE(skill.count(w.child)) << w.child << " " << skill[w.child];
      continue;
    }
    ASSERT_TRUE(skill.count(w.child)) << w.child;
    EXPECT_EQ(skill[w.child]["reason"], w.reason) << w.child;
    EXPECT_EQ(skill[w.child]["detail"], w.detail) << w.child;
  }
  EXPECT_EQ(skill["m"]["reason_text"], "Move up?");
  EXPECT_EQ(skill["m"]["start"], Json({{"label", "Start skill check"},
                                       {"route", "/student/assess"},
                                       {"query", {{"id", "m"}, {"purpose", "MOVE_UP_CHECK"}}}}));
  EXPECT_EQ(skill["s"]["reason_text"], "Look closer");
  EXPECT_EQ(skill["s"]["start"]["query"], Json({{"id", "s"}}));
  // The skill check comes before the placement on the card.
  EXPECT_EQ(view["cards"][0]["todos"][0]["kind"], "SKILL");
}
