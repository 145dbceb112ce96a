// The class check on a club of 300 children with nothing to change, and a buddy suggestion for 60 children
// with 20 earlier plans, each beside one check-in mark (the step a teacher waits on most often).
#include <benchmark/benchmark.h>

#include <string>

#include "classes/buddies.hpp"
#include "classes/teams.hpp"
#include "roster/sessions.hpp"
#include "text/unicode.hpp"

namespace {
using Json = vrd::text::Json;
// Both tables are read with i % 4, so every fourth child shares a group and a band, and the band
// also goes into the child's team id below.
const char* kGroups[] = {"UGO_A1", "UGO_A2", "ODUM_B", "ENYI_C"};
const char* kBands[] = {"B1", "B2", "INT", "ADV"};

// Pads the number with zeros to three digits: code(7) gives "VBC-007", code(42) gives "VBC-042",
// and code(1234) needs no padding and gives "VBC-1234".
std::string code(int i) {
  std::string n = std::to_string(i);
  return "VBC-" + std::string(n.size() < 3 ? 3 - n.size() : 0, '0') + n;
}

// Children s1 to sn, all active in cohort c1, aged 6 + i % 7 (so 6 to 12); every 11th is a table
// captain and every 17th has mentor_since, and only when inClasses is true does a child get a
// team_id.
Json club(int n, bool inClasses) {
  Json kids = Json::array();
  for (int i = 1; i <= n; ++i) {
    Json s{{"student_id", "s" + std::to_string(i)},
           {"cohort_id", "c1"},
           {"learner_code", code(i)},
           {"display_name", "Child " + std::to_string(i)},
           {"age_years", 6 + i % 7},
           {"active", true},
           {"current_group", kGroups[i % 4]},
           {"group_assigned_at", "2026-02-01T10:00:00.000Z"},
           {"is_table_captain", i % 11 == 0},
           {"updated_at", "2026-02-01T10:00:00.000Z"},
           {"updated_by_device", "d1"}};
    if (i % 17 == 0) s["mentor_since"] = "2026-01-10";
    // For i = 5 the band is kBands[1], "B2", passed through text::toLower and set between "team-"
    // and "-c1".
    if (inClasses) s["team_id"] = std::string("team-") + vrd::text::toLower(kBands[i % 4]) + "-c1";
    kids.push_back(std::move(s));
  }
  return kids;
}
}  // namespace

static void BM_ClassCheckNothingToChange(benchmark::State& state) {
  Json kids = club(300, true);
  Json teams = Json::array();
  // One team per band, four in all; each defaultTeam call is given the teams made so far.
  for (const char* b : kBands) teams.push_back(vrd::classes::defaultTeam("c1", b, teams, "").value());
  for (auto _ : state) benchmark::DoNotOptimize(vrd::classes::ensureTeams("c1", teams, kids));
}
BENCHMARK(BM_ClassCheckNothingToChange)->Unit(benchmark::kMicrosecond);

static void BM_BuddySuggestion60With20Plans(benchmark::State& state) {
  Json kids = club(60, false);
  Json history = Json::array();
  // Twenty weekly plans are made first, each call seeing the plans of the weeks before it, so the
  // timed call for week 21 works against a history of 20.
  for (int w = 1; w <= 20; ++w) {
    Json args{{"children", kids}, {"week", w}, {"history", history}};
    history.push_back(Json{{"week_number", w}, {"buddy_plan", vrd::classes::makeBuddyGroups(args)}});
  }
  const Json args{{"children", kids}, {"week", 21}, {"history", history}};
  for (auto _ : state) benchmark::DoNotOptimize(vrd::classes::makeBuddyGroups(args));
}
BENCHMARK(BM_BuddySuggestion60With20Plans)->Unit(benchmark::kMicrosecond);

static void BM_OneCheckInMark(benchmark::State& state) {
  Json kids = club(60, false);
  Json session{{"class_session_id", "x"},
               {"week_number", 21},
               {"session_date", "2026-05-30"},
               {"attendance_records", Json::array()}};
  const Json ctx{{"sessions", Json::array({session})}, {"now", "2026-05-30T09:00:00.000Z"}, {"device_id", "d1"}};
  // Session and context are built once outside the loop, so only markAttendance itself is timed.
  for (auto _ : state) benchmark::DoNotOptimize(vrd::roster::markAttendance(session, Json{"s1"}, "P", ctx));
}
BENCHMARK(BM_OneCheckInMark)->Unit(benchmark::kMicrosecond);
