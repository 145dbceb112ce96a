// Reading buddies: the suggestion's placement and rotation, blocked third weeks, reconciling a saved plan,
// teacher moves, big-screen grids and labels, quick-check lists and the four-week trial.
#include "classes/buddies.hpp"

#include <gtest/gtest.h>

using namespace vrd::classes;
using Json = vrd::text::Json;

namespace {
// Builds a roster child with default fields: age 9, active, not a table captain, and a learner
// code of "VBC-" followed by the id. The group string is used exactly as given.
Json kid(const char* id, const char* group, Json extra = Json::object()) {
  Json s{{"student_id", id},         {"learner_code", std::string("VBC-") + id},
         {"display_name", id},       {"current_group", group},
         {"age_years", 9},           {"active", true},
         {"is_table_captain", false}};
  // Keys in extra overwrite the defaults one by one, so each test changes only what it needs, such
  // as age_years, is_table_captain or mentor_since.
  for (auto& [k, v] : extra.items()) s[k] = v;
  return s;
}
// Builds a group the way the plans compare it: the leading buddy's id, the reader ids, and a book
// that defaults to B2.
Json group(const char* buddy, Json readers, const char* book = "B2") {
  return Json{{"buddy_id", buddy}, {"reader_ids", readers}, {"book", book}};
}
// Builds a history entry: a session of the given week whose saved buddy plan holds these groups
// and has nobody waiting with A3.
Json sessionWithPlan(long long week, Json groups) {
  return Json{{"week_number", week}, {"buddy_plan", {{"groups", groups}, {"with_a3", Json::array()}}}};
}
// Runs the suggestion with an empty history unless a history is passed in.
Json plan(const Json& children, long long week, const Json& history = Json::array()) {
  return makeBuddyGroups(Json{{"children", children}, {"week", week}, {"history", history}});
}
}  // namespace

TEST(Buddies, TwoAdvancedBuddiesShareTheReadersByCost) {
  Json p = plan({kid("001", "ENYI_C"), kid("002", "ENYI_C"), kid("003", "UGO_A1"), kid("004", "UGO_A2")}, 2);
  // The F2 reader goes first and takes the first buddy (5 with either); the F1 reader then costs 0 with
  // the second buddy against 7 with the first.
  EXPECT_EQ(p["groups"], (Json{group("001", {"004"}, "B2"), group("002", {"003"}, "B1")}));
  // Both readers are placed, so nobody waits with A3.
  EXPECT_EQ(p["with_a3"], Json::array());
}

TEST(Buddies, TheWeekRotatesWhoPicksFirst) {
  Json kids = {kid("004", "ODUM_B"), kid("001", "ODUM_B"), kid("005", "ODUM_B"),
               kid("002", "ODUM_B"), kid("003", "ODUM_B"), kid("100", "UGO_A2")};
  Json p = plan(kids, 7);
  // 7 mod 5 = 2: the third buddy in code order has first pick; the others pair among themselves.
  EXPECT_EQ(p["groups"], (Json{group("001", {"002"}), group("003", {"100"}), group("004", {"005"})}));
  // In week 8, 8 mod 5 = 3, so the fourth buddy in code order, 004, has first pick and takes the
  // only A2 reader.
  Json p8 = plan(kids, 8);
  EXPECT_EQ(p8["groups"][1], group("004", {"100"}));
}

// A child with mentor_since counts as a mentor here, and is_table_captain marks the captain.
TEST(Buddies, MentorsAndTableCaptainsLeadFirstAndTakeTheYoungestReaders) {
  Json kids = {kid("001", "ODUM_B"),
               kid("002", "ODUM_B", {{"is_table_captain", true}}),
               kid("003", "ENYI_C", {{"mentor_since", "2026-01-10"}}),
               kid("004", "UGO_A1"),
               kid("005", "UGO_A1"),
               kid("006", "UGO_A1")};
  Json p = plan(kids, 3);
  // F1 readers go to mentors first; the captain leads before the other INT buddy, who is left alone.
  EXPECT_EQ(p["groups"], (Json{group("003", {"004", "005"}, "B1"), group("002", {"006"}, "B1")})) << p.dump();
  // 001 is neither mentor nor captain and no reader is left for him, so he waits with A3 instead
  // of leading an empty group.
  EXPECT_EQ(p["with_a3"], Json{"001"});
}

TEST(Buddies, NoPairReadsTogetherAThirdWeekRunning) {
  Json kids = {kid("001", "ODUM_B"), kid("002", "ODUM_B"), kid("003", "UGO_A2")};
  EXPECT_EQ(plan(kids, 8)["groups"][0], group("001", {"003"})) << "without history the first buddy picks";
  // Here 001 led 003 in weeks 6 and 7, so week 8 would make a third week running.
  Json twoWeeks = {sessionWithPlan(6, {group("001", {"003"})}), sessionWithPlan(7, {group("001", {"003"})})};
  Json p = plan(kids, 8, twoWeeks);
  EXPECT_EQ(p["groups"], Json{group("002", {"003"})});
  EXPECT_EQ(p["with_a3"], Json{"001"}) << "a buddy left without readers waits with A3";
  // Alone, the blocked pair is not formed at all: both wait with A3.
  Json alone = plan({kids[0], kids[2]}, 8, twoWeeks);
  EXPECT_EQ(alone["groups"], Json::array());
  EXPECT_EQ(alone["with_a3"], Json({"001", "003"}));
  // Weeks 5 and 7 are not consecutive, so the pair may read together again in week 8.
  Json apart = {sessionWithPlan(5, {group("001", {"003"})}), sessionWithPlan(7, {group("001", {"003"})})};
  EXPECT_EQ(plan({kids[0], kids[2]}, 8, apart)["groups"], Json{group("001", {"003"})});
  // repeatsOf reports each pair in the plan that would read together a third week running, and
  // lists under alone each buddy whose group has no readers.
  Json r = repeatsOf(Json{{"groups", {group("001", {"003"}), group("002", Json::array())}}}, 8, twoWeeks);
  EXPECT_EQ(r, (Json{{"repeats", Json::array({Json::array({"001", "003"})})}, {"alone", {"002"}}}));
}

TEST(Buddies, LittleChildrenAndEmptyListsStayWithA3) {
  Json p = plan({kid("001", "ENYI_C", {{"age_years", 6}}), kid("002", "UGO_A1", {{"age_years", 5}}),
                 kid("003", "UGO_A1"), kid("004", "UGO_A1"), kid("005", "UGO_A1")},
                4);
  // Both the six-year-old advanced child and the five-year-old reader wait with A3.
  EXPECT_EQ(p["with_a3"], Json({"001", "002"})) << p.dump();
  // Readers without buddies pair up; the one left over joins the smallest group.
  EXPECT_EQ(p["groups"], Json{group("004", {"003", "005"}, "B1")});
  // With no children, both lists come back empty.
  EXPECT_EQ(plan(Json::array(), 9), (Json{{"groups", Json::array()}, {"with_a3", Json::array()}}));
  // A lone advanced child with no readers to lead waits with A3.
  EXPECT_EQ(plan(Json::array({kid("001", "ENYI_C")}), 9)["with_a3"], Json{"001"});
}

TEST(Buddies, ReconcileKeepsASavedPlanAndSplitsOnlyBrokenGroups) {
  Json kids = {kid("001", "ENYI_C"), kid("002", "ODUM_B"), kid("003", "UGO_A1"),
               kid("004", "UGO_A2"), kid("005", "UGO_A2"), kid("006", "UGO_A1", {{"age_years", 6}})};
  Json saved{{"groups", {group("002", {"003", "004"}, "B2"), group("001", {"005"}, "B1")}},
             {"with_a3", {"006"}},
             {"edited", true},
             {"saved_at", "2026-03-07T09:00:00.000Z"}};
  Json args{{"children", kids}, {"week", 5}, {"history", Json::array()}};
  // Everyone is present, so the saved groups and waiting list come back unchanged, including the
  // B2 book on 002's group.
  Json same = reconcileBuddyPlan(saved, args);
  EXPECT_EQ(same["groups"], saved["groups"]) << "the teacher's book choice stands";
  EXPECT_EQ(same["with_a3"], saved["with_a3"]);

  // 002 is away: the trio keeps two members, the F2 reader leading; 005's pair stays whole with its book.
  Json noBuddy = args;
  // Index 1 of kids is 002, the buddy who leads the saved trio.
  noBuddy["children"].erase(1);
  Json r = reconcileBuddyPlan(saved, noBuddy);
  // The split group gets book B1 instead of the saved B2, while the untouched pair keeps its B1.
  EXPECT_EQ(r["groups"], (Json{group("001", {"005"}, "B1"), group("004", {"003"}, "B1")})) << r.dump();
  // 005 is away: 001 is alone, so joins the others as a fresh suggestion would place him.
  Json noReader = args;
  // Index 4 of kids is 005, the only reader in 001's saved pair.
  noReader["children"].erase(4);
  Json r2 = reconcileBuddyPlan(saved, noReader);
  // 001 becomes a reader under 002 rather than keeping a group of his own, and 006 still waits
  // with A3.
  EXPECT_EQ(r2["groups"], (Json{group("002", {"001", "003", "004"}, "B1")})) << r2.dump();
  EXPECT_EQ(r2["with_a3"], Json{"006"});
}

TEST(Buddies, TeacherMoves) {
  // tracks maps each student id to a band, which the expected book changes below follow.
  Json tracks{{"001", "ADV"}, {"002", "INT"}, {"003", "B1"}, {"004", "B2"}};
  Json p{{"groups", {group("001", {"003"}, "B1"), group("002", {"004"}, "B2")}}, {"with_a3", Json::array()}};
  // A group that is not in the plan keeps everyone where they are.
  EXPECT_EQ(moveChild(p, "003", Json{{"kind", "GROUP"}, {"buddy_id", "999"}}, tracks).value(), p);
  // Moving a buddy into their own group also leaves the plan unchanged.
  EXPECT_EQ(moveChild(p, "001", Json{{"kind", "GROUP"}, {"buddy_id", "001"}}, tracks).value(), p);
  Json moved = moveChild(p, "003", Json{{"kind", "GROUP"}, {"buddy_id", "002"}}, tracks).value();
  // 003 joins after 004 and the destination's book becomes B1, while 001's group, now without
  // readers, switches to B2.
  EXPECT_EQ(moved["groups"], (Json{group("001", Json::array(), "B2"), group("002", {"004", "003"}, "B1")}));
  Json lead = moveChild(p, "001", "A3", tracks).value();
  EXPECT_EQ(lead["groups"][0], group("003", Json::array(), "B1")) << "the next member leads";
  EXPECT_EQ(lead["with_a3"], Json{"001"});
  // "NEW" puts 004 at the head of a new group with book B2, appended last; 002's group stays
  // behind with no readers.
  Json fresh = moveChild(lead, "004", "NEW", tracks).value();
  EXPECT_EQ(fresh["groups"], (Json{group("003", Json::array(), "B1"), group("002", Json::array(), "B2"),
                                   group("004", Json::array(), "B2")}));
  // 003 led a group with no readers, so sending 003 to A3 removes that group.
  Json gone = moveChild(fresh, "003", "A3", tracks).value();
  EXPECT_EQ(gone["groups"].size(), 2u) << "a group left empty disappears";
  // A string target other than "A3" or "NEW" is rejected with BAD_TARGET.
  EXPECT_EQ(moveChild(p, "003", "SOMEWHERE", tracks).error().code, "BAD_TARGET");

  // makeBuddy puts the reader 003 at the head of its group, and the former leader 001 becomes its
  // reader.
  EXPECT_EQ(makeBuddy(p, "003")["groups"][0], group("003", {"001"}, "B1"));
  // A child who already leads gives back the plan unchanged.
  EXPECT_EQ(makeBuddy(p, "001"), p);
  EXPECT_EQ(setBook(p, "002", "B1").value()["groups"][1]["book"], "B1");
  // B1 is accepted as a book, but B3 is rejected with BAD_BOOK.
  EXPECT_EQ(setBook(p, "002", "B3").error().code, "BAD_BOOK");
  // savedPlan stamps the plan with the edited flag and the given time as saved_at.
  Json s = savedPlan(p, true, "2026-03-07T09:00:00.000Z");
  EXPECT_EQ(s["edited"], true);
  EXPECT_EQ(s["saved_at"], "2026-03-07T09:00:00.000Z");
}

TEST(Buddies, ShapesLabelsAndGrids) {
  Json p{{"groups", {group("001", {"003"}), group("002", {"004", "005"})}}};
  // There is one shape list per group, leader first. INT gives TRIANGLE, B2 gives SQUARE and ADV
  // gives DIAMOND. In the first group, both the mentor 001 and 003, who has no band in tracks, get
  // CIRCLE.
  EXPECT_EQ(groupShapes(p, Json{{"002", "INT"}, {"004", "B2"}, {"005", "ADV"}}, Json{"001"}),
            (Json{{"CIRCLE", "CIRCLE"}, {"TRIANGLE", "SQUARE", "DIAMOND"}}));
  // For sizes 2, 3, 2 and 4, the groups larger than two come first, as T1 and T2 in index order,
  // and then the pairs, as P1 and P2.
  EXPECT_EQ(groupLabels(Json{2, 3, 2, 4}), (Json{{{"index", 1}, {"label", "T1"}},
                                                 {{"index", 3}, {"label", "T2"}},
                                                 {{"index", 0}, {"label", "P1"}},
                                                 {{"index", 2}, {"label", "P2"}}}));
  // Each row gives the expected grid and scale for n groups. Zero and one group both give a 1×1
  // grid, scale falls to 0.9 from 16 groups, and 40 groups give 4 columns by 10 rows at 0.5.
  struct Case {
    long long n, columns, rows;
    double scale;
  } cases[] = {{0, 1, 1, 1},    {1, 1, 1, 1},    {6, 2, 3, 1},    {15, 3, 5, 1},
               {16, 4, 4, 0.9}, {20, 4, 5, 0.9}, {40, 4, 10, 0.5}};
  for (const auto& c : cases) {
    Json g = boardGrid(c.n);
    EXPECT_EQ(g["columns"], c.columns) << c.n;
    EXPECT_EQ(g["rows"], c.rows) << c.n;
    EXPECT_DOUBLE_EQ(g["scale"].get<double>(), c.scale) << c.n;
  }
}

TEST(Buddies, QuickCheckListsSplitTheQueueAndNameClearly) {
  Json roster = {kid("a", "UGO_A1", {{"display_name", "Ada Obi"}}), kid("b", "UGO_A1", {{"display_name", "ada Eze"}}),
                 kid("c", "UGO_A1", {{"display_name", "  Chidi  Nwosu "}}),
                 kid("d", "UGO_A1", {{"display_name", "Emeka"}})};
  // The unknown x and the second a drop out. The remaining a, c, d and b alternate between A1 and
  // A2 in queue order.
  Json session{{"mode", "ROUTINE"}, {"scheduled_assessment_queue", {"a", "c", "x", "a", "d", "b"}}};
  Json lists = checkInLists(Json{{"session", session}, {"plan", nullptr}, {"roster", roster}});
  // Ada Obi and ada Eze share a first name ignoring case, so both keep their full names. Chidi and
  // Emeka show as first names only, with the extra spaces trimmed.
  EXPECT_EQ(lists,
            (Json{{"A1", {{{"student_id", "a"}, {"name", "Ada Obi"}}, {{"student_id", "d"}, {"name", "Emeka"}}}},
                  {"A2", {{{"student_id", "c"}, {"name", "Chidi"}}, {{"student_id", "b"}, {"name", "ada Eze"}}}}}));
  Json week1 = session;
  week1["mode"] = "WEEK1_BASELINE";
  // A baseline-week session gives null, even without a plan.
  EXPECT_TRUE(checkInLists(Json{{"session", week1}, {"roster", roster}}).is_null());
  Json twoAdults{{"staff_mode", "2_ADULTS"}, {"blocks", Json::array()}};
  // A two-adult plan also gives null.
  EXPECT_TRUE(checkInLists(Json{{"session", session}, {"plan", twoAdults}, {"roster", roster}}).is_null());
  // Three adults with a buddy-reading block still give null while quiet_corner is false, and give
  // lists once it is true.
  Json off{{"staff_mode", "3_ADULTS"},
           {"blocks", {{{"block_type", "buddy_reading"}, {"content", {{"quiet_corner", false}}}}}}};
  EXPECT_TRUE(checkInLists(Json{{"session", session}, {"plan", off}, {"roster", roster}}).is_null());
  off["blocks"][0]["content"]["quiet_corner"] = true;
  EXPECT_FALSE(checkInLists(Json{{"session", session}, {"plan", off}, {"roster", roster}}).is_null());
}

TEST(Buddies, TrialIsDueAfterFourRatedWeeksOrFourWeeksOfTime) {
  auto s = [](const char* id, const char* date, long long week, Json extra) {
    Json x{{"class_session_id", id}, {"session_date", date}, {"week_number", week}};
    for (auto& [k, v] : extra.items()) x[k] = v;
    return x;
  };
  // The two week-5 sessions count as a single week, so the log holds four entries starting from
  // week 2.
  Json rated = {s("s4", "2026-02-07", 4, {{"buddy_trial", {{"rating", "FEW"}}}}),
                s("s2", "2026-01-24", 2, {{"buddy_trial", {{"rating", "MOSTLY"}}}, {"buddy_plan", Json::object()}}),
                s("s3", "2026-01-31", 3, {{"buddy_trial", {{"rating", "HALF"}}}}),
                s("s5", "2026-02-14", 5, {{"buddy_trial", {{"rating", "MOSTLY"}}}}),
                s("s5b", "2026-02-15", 5, {{"buddy_trial", {{"rating", "BAD"}}}})};
  Json st = buddyTrialStatus(rated, 5);
  EXPECT_EQ(st["log"][0], (Json{{"class_session_id", "s2"}, {"rating", "MOSTLY"}}));
  EXPECT_EQ(st["log"].size(), 4u);
  EXPECT_EQ(st["weeks"], 4);
  EXPECT_EQ(st["start_week"], 2);
  EXPECT_EQ(st["due"], true);
  // A session with a plan but no rating still starts the trial in week 2. By week 5 the trial is
  // not due yet, and it becomes due four weeks after the start, in week 6.
  Json planned = {s("p1", "2026-01-24", 2, {{"buddy_plan", Json::object()}})};
  EXPECT_EQ(buddyTrialStatus(planned, 5)["due"], false);
  EXPECT_EQ(buddyTrialStatus(planned, 6)["due"], true) << "four weeks after the start";
  // Once a buddy_review records KEEP, its decision is reported and the trial is no longer due.
  rated.push_back(s("s6", "2026-02-21", 6, {{"buddy_review", {{"decision", "KEEP"}}}}));
  EXPECT_EQ(buddyTrialStatus(rated, 6)["decision"], "KEEP");
  EXPECT_EQ(buddyTrialStatus(rated, 6)["due"], false);
  // With no sessions, the log is empty, weeks is 0, start week and decision are null, and nothing
  // is due.
  EXPECT_EQ(
      buddyTrialStatus(Json::array(), 3),
      (Json{{"log", Json::array()}, {"weeks", 0}, {"start_week", nullptr}, {"decision", nullptr}, {"due", false}}));
}
