// Classes: the form's checks, default classes and the class check, member saves and moves, waiting
// children, order and labels, and seat layouts.
#include "classes/teams.hpp"

#include <gtest/gtest.h>

#include "api/registry.hpp"

using namespace vrd::classes;
using Json = vrd::text::Json;

namespace {
// Fields in extra are added or override the defaults, which is how a test marks a class deleted.
Json team(const char* id, const char* name, const char* level, Json extra = Json::object()) {
  Json t{{"team_id", id},
         {"cohort_id", "c1"},
         {"name", name},
         {"level", level},
         {"logo", {{"icon", "sun"}, {"color", "GREEN"}}},
         {"created_at", "2026-01-01T00:00:00.000Z"},
         {"updated_at", "2026-01-01T00:00:00.000Z"},
         {"updated_by_device", "d1"}};
  for (auto& [k, v] : extra.items()) t[k] = v;
  return t;
}
// Children are active by default; a null group gets a null group_assigned_at, so ensureTeams must
// give such a child the default stamp.
Json child(const char* id, const char* code, Json group, Json extra = Json::object()) {
  Json s{{"student_id", id},
         {"cohort_id", "c1"},
         {"learner_code", code},
         {"display_name", std::string("Child ") + code},
         {"active", true},
         {"enrollment_status", "ACTIVE"},
         {"current_group", group},
         {"group_assigned_at", group.is_null() ? Json(nullptr) : Json("2026-02-01T10:00:00.000Z")},
         {"updated_at", "2026-02-01T10:00:00.000Z"},
         {"updated_by_device", "d1"}};
  for (auto& [k, v] : extra.items()) s[k] = v;
  return s;
}
// Level, icon and colour default to valid values, so only the name decides the outcome unless a
// test overrides them.
Json values(const std::string& name, const char* level = "B1", const char* icon = "sun", const char* color = "GREEN") {
  return Json{{"name", name}, {"level", level}, {"logo", {{"icon", icon}, {"color", color}}}};
}
std::vector<std::string> codes(const Json& errors) {
  std::vector<std::string> out;
  for (const Json& e : errors) out.push_back(e["code"]);
  return out;
}
// Later than every fixture stamp, so a test can tell a fresh stamp from a kept one.
const char* kNow = "2026-03-07T09:00:00.000Z";
}  // namespace

TEST(ValidateTeam, CollectsEveryProblemInOrder) {
  const Json teams = {team("t1", "Sunrise", "B1"), team("t2", "Gone", "B1", {{"deleted_at", kNow}})};
  using V = std::vector<std::string>;
  // An empty form fails name, level and logo, always in that order.
  EXPECT_EQ(codes(validateTeam(Json::object(), teams, "")), (V{"NO_NAME", "BAD_LEVEL", "BAD_LOGO"}));
  EXPECT_EQ(validateTeam(Json::object(), teams, "")[0]["message"], "Give the class a name.");
  // Spaces are trimmed and case ignored before the clash check.
  EXPECT_EQ(codes(validateTeam(values("  sunrise "), teams, "")), V{"NAME_TAKEN"});
  EXPECT_EQ(codes(validateTeam(values("Sunrise"), teams, "t1")), V{}) << "its own name is not taken";
  EXPECT_EQ(codes(validateTeam(values("Sunrise 2"), teams, "")), V{});
  EXPECT_EQ(codes(validateTeam(values("gone"), teams, "")), V{}) << "deleted classes free their names";
  // 21 letters is one over kTeamNameMax; 20 passes on the next line.
  EXPECT_EQ(codes(validateTeam(values(std::string(21, 'a')), teams, "")), V{"NAME_TOO_LONG"});
  EXPECT_EQ(codes(validateTeam(values(std::string(20, 'a')), teams, "")), V{});
  // Twenty letters with combining accents are twenty characters once composed.
  std::string accented;
  for (int i = 0; i < 20; ++i) accented += "e\xCC\x81";
  EXPECT_EQ(codes(validateTeam(values(accented), teams, "")), V{});
  // The name is fine; MENTOR is not a level and PINK is not a colour.
  EXPECT_EQ(codes(validateTeam(values("Kites", "MENTOR", "kite", "PINK"), teams, "")), (V{"BAD_LEVEL", "BAD_LOGO"}));
  // "Ọ" typed decomposed matches the composed name already stored.
  const Json igbo = {team("t3",
                          "\xE1\xBB\x8C"
                          "d\xE1\xBB\xA5",
                          "B2")};
  EXPECT_EQ(codes(validateTeam(values("\xE1\xBB\x8D"
                                      "d\xE1\xBB\xA5"),
                               igbo, "")),
            V{"NAME_TAKEN"});
  EXPECT_EQ(codes(validateTeam(values("O\xCC\xA3"
                                      "d\xE1\xBB\xA5"),
                               igbo, "")),
            V{"NAME_TAKEN"});
}

TEST(Teams, CreateUpdateAndDelete) {
  auto made = createTeam(values("  Kites "), Json::array(),
                         {{"team_id", "t9"}, {"cohort_id", "c1"}, {"now", kNow}, {"device_id", "d1"}});
  ASSERT_TRUE(made.ok());
  // The stored name is trimmed.
  EXPECT_EQ(made.value()["name"], "Kites");
  EXPECT_EQ(made.value()["updated_at"], kNow);
  EXPECT_EQ(createTeam(values(""), Json::array(), {{"team_id", "t9"}}).error().code, "NO_NAME");

  // A level change moves every member, paused ones too, and stamps the move; a rename moves nobody.
  const Json t = team("t1", "Sunrise", "B1");
  const Json kids = {child("s1", "VBC-001", "UGO_A1", {{"team_id", "t1"}}),
                     child("s2", "VBC-002", "UGO_A", {{"team_id", "t1"}, {"active", false}}),
                     child("s3", "VBC-003", "UGO_A1")};
  // s1 moves from UGO_A1 and s2 from UGO_A, both to UGO_A2 with kNow, because the band changes; s3
  // is not a member.
  auto up = updateTeam(t, values("Sunrise", "B2"), Json{t}, kids, {{"now", kNow}, {"device_id", "d2"}});
  ASSERT_TRUE(up.ok());
  EXPECT_EQ(up.value()["team"]["level"], "B2");
  EXPECT_EQ(up.value()["team"]["created_at"], t["created_at"]);
  EXPECT_EQ(up.value()["team"]["updated_by_device"], "d2");
  ASSERT_EQ(up.value()["students"].size(), 2u);
  for (const Json& s : up.value()["students"]) {
    EXPECT_EQ(s["current_group"], "UGO_A2");
    EXPECT_EQ(s["group_assigned_at"], kNow);
  }
  // Level stays B1 by default, so a rename moves nobody.
  auto renamed = updateTeam(t, values("Sunrays"), Json{t}, kids, {{"now", kNow}});
  EXPECT_TRUE(renamed.value()["students"].empty());

  // Paused s2 still counts as a member and blocks the delete.
  auto refused = deleteTeam(t, kids, {{"now", kNow}});
  EXPECT_EQ(refused.error().message, "Only an empty class can be deleted.");
  // Only s3, who has no team, is given, so the class is empty.
  auto gone = deleteTeam(t, Json{kids[2]}, {{"now", kNow}, {"device_id", "d1"}});
  EXPECT_EQ(gone.value()["deleted_at"], kNow);
  EXPECT_TRUE(liveTeams(Json{gone.value()}).empty());
}

TEST(Teams, LevelGroupAndJoining) {
  // UGO_A to a B1 class keeps the time the band was given; a new band takes now.
  const Json ugo = child("s1", "VBC-001", "UGO_A");
  Json joined = joinTeam(ugo, team("t1", "Sunrise", "B1"), kNow);
  EXPECT_EQ(joined["current_group"], "UGO_A1");
  EXPECT_EQ(joined["group_assigned_at"], "2026-02-01T10:00:00.000Z");
  EXPECT_EQ(joined["team_id"], "t1");
  Json up = joinTeam(ugo, team("t2", "Drummers", "INT"), kNow);
  EXPECT_EQ(up["current_group"], "ODUM_B");
  EXPECT_EQ(up["group_assigned_at"], kNow);
  // Joining the same class again changes nothing.
  EXPECT_EQ(joinTeam(joined, team("t1", "Sunrise", "B1"), kNow), joined);
  EXPECT_TRUE(leaveTeam(joined)["team_id"].is_null());
  // Leaving without a class returns the record unchanged.
  EXPECT_EQ(leaveTeam(ugo), ugo);
}

TEST(Teams, SetMembersSkipsPausedAndListsCrossLevelMoves) {
  const Json teams = {team("t1", "Sunrise", "B1"), team("t2", "Drummers", "INT")};
  const Json kids = {
      child("s3", "VBC-003", "ODUM_B", {{"team_id", "t2"}}),                     // joins from INT: cross-level
      child("s1", "VBC-001", "UGO_A1", {{"team_id", "t1"}}),                     // stays
      child("s2", "VBC-002", "UGO_A1", {{"team_id", "t1"}}),                     // not chosen: leaves
      child("s4", "VBC-004", "UGO_A1", {{"team_id", "t1"}, {"active", false}}),  // paused: untouched
      child("s5", "VBC-005", nullptr),                                           // waiting, no level
  };
  // s1 is already a member and is left out; s4 is not chosen but paused, so it stays.
  Json r = setMembers(teams[0], {"s1", "s3", "s5"}, kids, teams, kNow);
  std::vector<std::string> changed;
  for (const Json& s : r["students"]) changed.push_back(s["student_id"]);
  // Learner-code order: s2 leaving, s3 and s5 joining.
  EXPECT_EQ(changed, (std::vector<std::string>{"s2", "s3", "s5"}));
  EXPECT_EQ(r["cross_level"], Json{"s3"});
  EXPECT_EQ(r["moved"], Json({"s2", "s3", "s5"}));
  EXPECT_TRUE(r["students"][0]["team_id"].is_null());
  // s3 drops from ODUM_B to the B1 group when it joins.
  EXPECT_EQ(r["students"][1]["current_group"], "UGO_A1");
  EXPECT_EQ(r["students"][2]["current_group"], "UGO_A1");
}

TEST(Teams, OverrideForMoveGoesOnTheLatestPlacement) {
  auto a = [](const char* id, const char* on, const char* entered, Json extra = Json::object()) {
    Json x{{"assessment_id", id}, {"student_id", "s1"},    {"status", "COMPLETED"},
           {"assessed_on", on},   {"entered_at", entered}, {"computed_result", {{"assigned_level", "L1"}}}};
    for (auto& [k, v] : extra.items()) x[k] = v;
    return x;
  };
  const Json list = {a("a1", "2026-03-01", "2026-03-01T09:00:00.000Z"),
                     a("a2", "2026-03-01", "2026-03-01T10:00:00.000Z"),
                     a("a3", "2026-03-05", "2026-03-05T09:00:00.000Z", {{"is_irr_practice", true}}),
                     a("a4", "2026-03-06", "2026-03-06T09:00:00.000Z", {{"status", "IN_PROGRESS"}})};
  // a1 and a2 share a date and a2 was entered later; a3 and a4 are later but do not count.
  EXPECT_EQ(latestPlacement("s1", list)["assessment_id"], "a2");
  EXPECT_TRUE(latestPlacement("s2", list).is_null());
  auto o = overrideForMove(list[1], "MIXED_BC", "  Reads  fluently. ");
  ASSERT_TRUE(o.ok());
  // MIXED_BC is stored as ODUM_B.
  EXPECT_EQ(o.value()["computed_result"]["teacher_override_group"], "ODUM_B");
  EXPECT_EQ(o.value()["computed_result"]["teacher_override_reason"], "Reads  fluently.");
  // A reason of only spaces is empty once trimmed.
  EXPECT_EQ(overrideForMove(list[1], "ENYI_C", " ").error().code, "NO_REASON");
  EXPECT_EQ(overrideForMove(Json{{"assessment_id", "x"}}, "ENYI_C", "Why").error().code, "NO_RESULT");
}

TEST(Teams, PlacementOptionsFollowTheLatestResultForTheUndividedBase) {
  // Teams are listed out of order to show the options come back in class order.
  const Json teams = {team("t2", "Comets", "B2"), team("t1", "Sunrise", "B1"), team("t0", "Avocado", "B1")};
  const Json kids = {child("s1", "VBC-001", "UGO_A"),  child("s2", "VBC-002", "UGO_A"),
                     child("s3", "VBC-003", nullptr),  child("s4", "VBC-004", nullptr),
                     child("s5", "VBC-005", "ENYI_C"), child("s6", "VBC-006", "UGO_A1", {{"team_id", "t1"}})};
  auto res = [](const char* sid, const char* level) {
    return Json{{"assessment_id", std::string("a-") + sid},
                {"student_id", sid},
                {"status", "COMPLETED"},
                {"assessed_on", "2026-03-01"},
                {"entered_at", "x"},
                {"computed_result", {{"assigned_level", level}}}};
  };
  // s1 has a result, s2 does not, s3 has a result with no group, and s4 has neither; s6 is in a
  // class and is skipped.
  Json out = placementOptions(kids, teams, Json{res("s1", "L2"), res("s3", "L4")});
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], (Json{{"student_id", "s1"}, {"level", "B2"}, {"options", {"t2"}}}));
  // s2 keeps UGO_A's band B1 and lists both B1 classes, Avocado first.
  EXPECT_EQ(out[1], (Json{{"student_id", "s2"}, {"level", "B1"}, {"options", {"t0", "t1"}}}));
  // No ADV class exists, yet s3 is listed with no options.
  EXPECT_EQ(out[2], (Json{{"student_id", "s3"}, {"level", "ADV"}, {"options", Json::array()}}));
  EXPECT_EQ(out[3]["student_id"], "s5") << "s4 has no level and waits outside the list";
}

TEST(Teams, ClassOrderUsesFoldedNamesThenIds) {
  const Json teams = {team("t5", "Zebra", "B1"),
                      team("t4", "\xE1\xBB\x8Cka", "B1"),
                      team("t3", "oka", "B1"),
                      team("t2", "Ada", "ADV"),
                      team("t1", "Ebe", "B1"),
                      team("t0", "Ebe", "B1"),
                      team("t9", "Old", "B1", {{"deleted_at", kNow}})};
  std::vector<std::string> ids;
  for (const Json& t : liveTeams(teams)) ids.push_back(t["team_id"]);
  // Ọka and oka fold alike; the plain spelling comes first, Ebe twins by id, Advanced last.
  EXPECT_EQ(ids, (std::vector<std::string>{"t0", "t1", "t3", "t4", "t5", "t2"}));
  EXPECT_EQ(teamLabel(teams[0]), (Json{{"label", "Zebra · F1"}, {"title", "Zebra · Fundamental 1"}}));
  // B2 and INT have no live class, so each band stands as its own key; MENTOR is appended last.
  EXPECT_EQ(classKeys(Json{teams[3], teams[0]}, true), (Json{{{"key", "t5"}, {"name", "Zebra"}},
                                                             {{"key", "B2"}, {"name", "Fundamental 2"}},
                                                             {{"key", "INT"}, {"name", "Intermediate"}},
                                                             {{"key", "t2"}, {"name", "Ada"}},
                                                             {{"key", "MENTOR"}, {"name", "Mentors"}}}));
}

TEST(Teams, FilterOptionsAndFilter) {
  const Json teams = {team("t1", "Sunrise", "B1"), team("t2", "Gone", "B2", {{"deleted_at", kNow}})};
  const Json kids = {child("s1", "VBC-001", "UGO_A1", {{"team_id", "t1"}}),
                     child("s2", "VBC-002", "UGO_A2", {{"team_id", "t2"}}), child("s3", "VBC-003", nullptr)};
  // s2's class is deleted, so s2 counts under NONE with s3, and t2 gets no entry.
  EXPECT_EQ(teamFilterOptions(kids, teams), (Json{{{"value", "ALL"}, {"label", "All classes"}, {"count", 3}},
                                                  {{"value", "t1"}, {"label", "Sunrise · F1"}, {"count", 1}},
                                                  {{"value", "NONE"}, {"label", "Not in a class yet"}, {"count", 2}}}));
  EXPECT_EQ(filterByTeam(kids, teams, "NONE").size(), 2u);
  EXPECT_EQ(filterByTeam(kids, teams, "t1").size(), 1u);
  EXPECT_EQ(filterByTeam(kids, teams, "t2").size(), 3u) << "a deleted class is not a filter";
  EXPECT_EQ(filterByTeam(kids, teams, "ALL").size(), 3u);
}

TEST(EnsureTeams, MakesDefaultClassesOnlyForBandsInUse) {
  const Json kids = {child("s1", "VBC-001", "UGO_A"), child("s2", "VBC-002", "UGO_A1"),
                     child("s3", "VBC-003", "ENYI_C"), child("s4", "VBC-004", nullptr),
                     child("s5", "VBC-005", "UGO_A2", {{"active", false}, {"group_assigned_at", nullptr}})};
  // Active bands in use are B1 (s1, s2) and ADV (s3); s4 has no band and paused s5 decides
  // nothing.
  Json r = ensureTeams("c1", Json::array(), kids);
  ASSERT_EQ(r["teams"].size(), 2u) << r.dump();
  EXPECT_EQ(r["teams"][0]["name"], "Sunrise");
  EXPECT_EQ(r["teams"][0]["team_id"], "team-b1-c1");
  EXPECT_EQ(r["teams"][0]["updated_at"], "2000-01-01T00:00:00.000Z");
  EXPECT_EQ(r["teams"][0]["updated_by_device"], "auto-teams");
  EXPECT_EQ(r["teams"][1]["name"], "Bookworms");
  EXPECT_EQ(r["teams"][1]["logo"], (Json{{"icon", "book"}, {"color", "PURPLE"}}));
  ASSERT_EQ(r["students"].size(), 3u) << "the child without a level and the paused F2 child wait";
  for (const Json& s : r["students"]) {
    EXPECT_EQ(s["updated_at"], "2026-02-01T10:00:00.000Z") << "stamps are kept";
    EXPECT_EQ(s["group_assigned_at"], "2026-02-01T10:00:00.000Z");
  }
  // Joining moves s1 from UGO_A to UGO_A1 without a new stamp.
  EXPECT_EQ(r["students"][0]["current_group"], "UGO_A1");
  // Nothing to change the second time round.
  Json teams2 = r["teams"];
  Json kids2 = kids;
  for (const Json& s : r["students"])
    for (Json& k : kids2)
      if (k["student_id"] == s["student_id"]) k = s;
  // With classes present no defaults are made, and every child already agrees with its class.
  Json again = ensureTeams("c1", teams2, kids2);
  EXPECT_TRUE(again["teams"].empty());
  EXPECT_TRUE(again["students"].empty());
}

TEST(EnsureTeams, DeletedClassesNeverComeBackAndMembersFollowTheirBand) {
  const Json deleted = team("team-b1-c1", "Sunrise", "B1", {{"deleted_at", kNow}});
  const Json kids = {child("s1", "VBC-001", "UGO_A1")};
  // A deleted class alone counts as a class, so no defaults appear.
  EXPECT_TRUE(ensureTeams("c1", Json{deleted}, kids)["teams"].empty());

  const Json teams = {deleted, team("t2", "Comets", "B2"), team("t3", "Kites", "B2"), team("t4", "Drummers", "INT")};
  const Json members = {
      child("s1", "VBC-001", "UGO_A1", {{"team_id", "team-b1-c1"}}),  // class deleted elsewhere: leaves
      child("s2", "VBC-002", nullptr, {{"team_id", "t4"}}),           // no band: takes the class's level
      child("s3", "VBC-003", "UGO_A2", {{"team_id", "t4"}}),          // band differs: first live B2 class
      child("s4", "VBC-004", "ENYI_C", {{"team_id", "t2"}}),          // no ADV class: leaves
      child("s5", "VBC-005", "UGO_A2", {{"team_id", "t3"}}),          // agrees: unchanged
      child("s6", "VBC-006", "UGO_A2", {{"team_id", "elsewhere"}}),   // unknown class: untouched
  };
  Json r = ensureTeams("c1", teams, members);
  // s5 agrees and s6 names an unknown class, so only s1 to s4 change.
  ASSERT_EQ(r["students"].size(), 4u) << r.dump();
  EXPECT_TRUE(r["students"][0]["team_id"].is_null());
  EXPECT_EQ(r["students"][1]["current_group"], "ODUM_B");
  // s2 had no stamp, so it takes the default stamp.
  EXPECT_EQ(r["students"][1]["group_assigned_at"], "2000-01-01T00:00:00.000Z");
  // s3's band B2 has two live classes; Comets comes before Kites.
  EXPECT_EQ(r["students"][2]["team_id"], "t2");
  EXPECT_TRUE(r["students"][3]["team_id"].is_null());
}

TEST(DefaultTeam, SuffixAndFreeId) {
  const Json teams = {team("team-b1-c1", "Sunrise", "B1", {{"deleted_at", kNow}}), team("t2", "sunrise", "B2")};
  // The default id is held by a deleted class, so fresh-id is used; live "sunrise" takes the name.
  auto t = defaultTeam("c1", "B1", teams, "fresh-id");
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(t.value()["team_id"], "fresh-id");
  EXPECT_EQ(t.value()["name"], "Sunrise 2");
  EXPECT_EQ(t.value()["created_at"], "2000-01-01T00:00:00.000Z");
  // With the default id taken and no other id given, there is nothing to use.
  EXPECT_EQ(defaultTeam("c1", "B1", teams, "").error().code, "BAD_REQUEST");
  EXPECT_EQ(defaultTeam("c1", "MENTOR", teams, "x").error().code, "BAD_LEVEL");
}

TEST(Layouts, ApplyLayoutSetsEachSeatsCoreGroup) {
  Json s{{"grouping_layout", "STANDARD_3_GROUPS"},
         {"teacher_roles",
          {{"T1", {{"teacher_id", "a"}, {"core_group", "UGO_A"}, {"station_duty", "ASSESSOR"}}},
           {"T2", {{"teacher_id", nullptr}, {"core_group", "ODUM_B"}, {"station_duty", "ZONE_A"}}},
           {"T3", {{"teacher_id", nullptr}, {"core_group", "ENYI_C"}, {"station_duty", "ZONE_B"}}}}}};
  Json hetero = applyLayout(s, "SPLIT_BASE_HETERO_BC").value();
  // teacher_id and station_duty survive; only core_group changes.
  EXPECT_EQ(hetero["teacher_roles"]["T1"],
            (Json{{"teacher_id", "a"}, {"core_group", "UGO_A1"}, {"station_duty", "ASSESSOR"}}));
  EXPECT_EQ(hetero["teacher_roles"]["T3"]["core_group"], "MIXED_BC");
  // The current layout gives back the very same session.
  EXPECT_EQ(applyLayout(s, "STANDARD_3_GROUPS").value(), s);
  EXPECT_EQ(applyLayout(s, "FOUR").error().code, "BAD_LAYOUT");
  EXPECT_EQ(coreGroupFor("SPLIT_BASE_4_TRACKS", "T2"), "UGO_A2");
  // T4 is not a seat.
  EXPECT_EQ(coreGroupFor("SPLIT_BASE_4_TRACKS", "T4"), std::nullopt);
}

TEST(ClassesOps, BadArgumentsAnswerFailures) {
  for (const char* call :
       {R"(["classes.applyLayout", [null, "X"]])", R"(["classes.boardGrid", [1e300]])",
        R"(["classes.repeatsOf", [{}, -5, []]])", R"(["classes.makeBuddyGroups", [{"week": 1e18}]])",
        R"(["classes.moveChild", [{}, "s1", 7, {}]])", R"(["classes.setMembers", [{}, "x", [], [], ""]])"}) {
    Json c = Json::parse(call);
    // Each call goes through the registry with arguments as JSON text, as a client would send
    // them.
    std::string answer = vrd::api::call(c[0].get<std::string>(), c[1].dump());
    EXPECT_NE(answer.find("\"ok\":false"), std::string::npos) << call << " " << answer;
  }
  // A negative count passes the upper-bound check and comes back as a one-by-one grid.
  EXPECT_EQ(vrd::api::call("classes.boardGrid", "[-9000000000]"),
            R"({"ok":true,"value":{"columns":1,"rows":1,"scale":1}})");
}
