// Calendar rules: day numbers, weeks around year ends and the start week, seats, attendance folding.
#include "programme/calendar.hpp"

#include <gtest/gtest.h>

#include "api/registry.hpp"

namespace vrd::programme {
namespace {

// Runs a registered operation by name through api::callJson, so these checks cover the JSON
// wrapping as well as the functions.
Json call(const std::string& op, const Json& args) { return api::callJson(op, args); }
Json ok(const Json& v) { return Json{{"ok", true}, {"value", v}}; }
// Failures come back with ok false, the RangeError code and the exact message.
Json rangeFail(const std::string& message) { return Json{{"ok", false}, {"code", "RangeError"}, {"message", message}}; }

// weekday uses the numbering of weekdayOf, so 3 is Thursday; 0100-01-01 and 9999-12-31 are the
// first and last dates dayNumber accepts, and each case also round-trips through dateOfDay.
TEST(Calendar, DayNumbersOfDates) {
  struct Case {
    const char* date;
    long long day;
    int weekday;
  } cases[] = {
      {"1970-01-01", 0, 3},       {"1969-12-29", -3, 0},      {"1969-12-31", -1, 2},
      {"2000-02-29", 11016, 1},   {"2026-12-17", 20804, 3},   {"9999-12-31", 2932896, 4},
      {"0100-01-01", -683003, 4}, {"1600-03-01", -135080, 2}, {"2024-02-29", 19782, 3},
  };
  for (const Case& c : cases) {
    auto d = dayNumber(c.date);
    ASSERT_TRUE(d.ok()) << c.date;
    EXPECT_EQ(d.value(), c.day) << c.date;
    EXPECT_EQ(weekdayOf(c.day), c.weekday) << c.date;
    EXPECT_EQ(dateOfDay(c.day).value(), c.date);
  }
}

TEST(Calendar, DateOfDayRoundTripsAcrossCenturies) {
  // Steps of 997 days sample the whole accepted range without visiting every day; each sample must
  // round-trip and its Monday must have weekday 0.
  for (long long day = -683003; day <= 2932896; day += 997) {
    auto text = dateOfDay(day);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(dayNumber(text.value()).value(), day) << text.value();
    EXPECT_EQ(weekdayOf(mondayOf(day)), 0);
  }
}

// Each message repeats the input exactly, so the leading space and the empty input show in it;
// non-ASCII bytes in the year fail the shape check.
TEST(Calendar, BadDatesFailWithTheirMessage) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"2025-02-29", "no such date: 2025-02-29"},
      {"1900-02-29", "no such date: 1900-02-29"},
      {"0099-01-01", "no such date: 0099-01-01"},
      {"2025-13-01", "no such date: 2025-13-01"},
      {"2025-00-10", "no such date: 2025-00-10"},
      {"2025-01-00", "no such date: 2025-01-00"},
      {"2025-04-31", "no such date: 2025-04-31"},
      {"2025-1-05", "not a YYYY-MM-DD date: 2025-1-05"},
      {" 2025-01-05", "not a YYYY-MM-DD date:  2025-01-05"},
      {"2025-01-05T00:00", "not a YYYY-MM-DD date: 2025-01-05T00:00"},
      {"2025/01/05", "not a YYYY-MM-DD date: 2025/01/05"},
      {"", "not a YYYY-MM-DD date: "},
      {"\xef\xbc\x92"
       "025-01-05",
       "not a YYYY-MM-DD date: \xef\xbc\x92"
       "025-01-05"},
  };
  for (const Case& c : cases) {
    auto d = dayNumber(c.text);
    ASSERT_FALSE(d.ok()) << c.text;
    EXPECT_EQ(d.error(), (Error{"RangeError", c.message}));
  }
  // Operations built on day numbers fail the same way, at the boundary too.
  EXPECT_EQ(call("programme.weekNumberOf", {"2025-02-29", "2025-01-06"}), rangeFail("no such date: 2025-02-29"));
  EXPECT_EQ(call("programme.weekNumberOf", {"2025-03-01", "2025-1-6"}), rangeFail("not a YYYY-MM-DD date: 2025-1-6"));
  EXPECT_EQ(call("programme.weekStartDate", {1, "2025-02-30"}), rangeFail("no such date: 2025-02-30"));
  EXPECT_EQ(call("programme.dayKindOf", {"0050-06-06"}), rangeFail("no such date: 0050-06-06"));
  // A number given instead of text is refused with the shape message, the number printed as given.
  EXPECT_EQ(call("programme.dayNumber", {20250105}), rangeFail("not a YYYY-MM-DD date: 20250105"));
}

// Weeks before the start go to 0 and below; e.g. 2024-11-01 lies in the week of Monday 2024-10-28,
// 70 days or 10 weeks before Monday 2025-01-06, giving -10 + 1 = -9.
TEST(Calendar, WeekNumbersAroundTheStartWeekAndYearEnds) {
  struct Case {
    const char* date;
    const char* start;
    long long week;
  } cases[] = {
      // A Wednesday start: its Monday and Tuesday belong to week 1 too.
      {"2025-01-06", "2025-01-08", 1},
      {"2025-01-08", "2025-01-08", 1},
      {"2025-01-12", "2025-01-08", 1},
      {"2025-01-13", "2025-01-08", 2},
      {"2025-01-05", "2025-01-08", 0},
      {"2024-12-30", "2025-01-08", 0},
      {"2024-12-29", "2025-01-08", -1},
      {"2024-11-01", "2025-01-08", -9},
      // Weeks that straddle a year end.
      {"2024-12-30", "2024-12-30", 1},
      {"2025-01-05", "2024-12-30", 1},
      {"2025-01-06", "2024-12-30", 2},
      {"2021-01-03", "2020-12-28", 1},
      {"2021-01-04", "2020-12-28", 2},
      {"2026-01-04", "2025-09-01", 18},
      {"2026-01-05", "2025-09-01", 19},
      {"2024-03-04", "2024-02-26", 2},
      {"2025-03-03", "2024-02-26", 54},
  };
  // The last case spans a leap day: 2024-02-26 to 2025-03-03 is 371 days, 53 weeks, so week 54.
  for (const Case& c : cases) {
    auto w = weekNumberOf(c.date, c.start);
    ASSERT_TRUE(w.ok()) << c.date;
    EXPECT_EQ(w.value(), c.week) << c.date << " from " << c.start;
  }
}

// Each end is the next Monday's midnight and each Monday maps back to its week; a Sunday start,
// 2025-01-12, still puts week 1 on Monday 2025-01-06.
TEST(Calendar, WeekStartsAndEnds) {
  struct Case {
    long long week;
    const char* start;
    const char* monday;
    const char* end;
  } cases[] = {
      {1, "2025-01-08", "2025-01-06", "2025-01-13T00:00:00.000Z"},
      {0, "2025-01-08", "2024-12-30", "2025-01-06T00:00:00.000Z"},
      {-1, "2025-01-08", "2024-12-23", "2024-12-30T00:00:00.000Z"},
      {52, "2025-01-08", "2025-12-29", "2026-01-05T00:00:00.000Z"},
      {2, "2024-12-30", "2025-01-06", "2025-01-13T00:00:00.000Z"},
      {1, "2025-01-12", "2025-01-06", "2025-01-13T00:00:00.000Z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(weekStartDate(c.week, c.start).value(), c.monday) << c.week;
    EXPECT_EQ(weekEndInstant(c.week, c.start).value(), c.end) << c.week;
    EXPECT_EQ(weekNumberOf(c.monday, c.start).value(), c.week);
  }
}

// 2025-01-10 is a Friday and 2025-01-11 a Saturday; Sunday 01-12 and Monday 01-06 are both OTHER.
TEST(Calendar, DayKindsAndWeekModes) {
  EXPECT_EQ(dayKindOf("2025-01-10").value(), "FRI");
  EXPECT_EQ(dayKindOf("2025-01-11").value(), "SAT");
  EXPECT_EQ(dayKindOf("2025-01-12").value(), "OTHER");
  EXPECT_EQ(dayKindOf("2025-01-06").value(), "OTHER");
  EXPECT_EQ(weekModeOf(1), "WEEK1_BASELINE");
  EXPECT_EQ(weekModeOf(1.0), "WEEK1_BASELINE");
  // Only a whole 1 is the baseline: 1.5 and the text "1" are routine like 0, -1 and 2.
  for (const Json& w : {Json(2), Json(0), Json(-1), Json(1.5), Json("1")}) EXPECT_EQ(weekModeOf(w), "ROUTINE");
  EXPECT_EQ(sessionDateLabel("2026-03-06").value(), "Fri 6 Mar");
  EXPECT_EQ(sessionDateLabel("2025-12-29").value(), "Mon 29 Dec");
}

TEST(Calendar, SeatRotationAndOverrides) {
  const Json none = Json::object();
  EXPECT_EQ(seatForWeek(1, none).value(), (Json{{"kind", "BASELINE"}}));
  // The rotation repeats every three weeks from week 2; week 302 is 300 weeks on, a multiple of 3,
  // so T3 again.
  const std::pair<int, const char*> rotation[] = {{2, "T3"}, {3, "T1"}, {4, "T2"}, {5, "T3"},
                                                  {6, "T1"}, {7, "T2"}, {8, "T3"}, {302, "T3"}};
  for (auto [week, seat] : rotation)
    EXPECT_EQ(seatForWeek(week, none).value(), (Json{{"kind", "SINGLE"}, {"seat", seat}, {"overridden", false}}))
        << week;

  // The override "T9" for week 7 is ignored; the rotation happens to give week 7 T2 as well, so
  // only overridden=false shows the override was not used.
  const Json overrides = {{"6", "T2"}, {"7", "T9"}, {"1", "T3"}};
  EXPECT_EQ(seatForWeek(6, overrides).value(), (Json{{"kind", "SINGLE"}, {"seat", "T2"}, {"overridden", true}}));
  // Week 1 has no single seat whatever is stored; an override that is not a seat is not one.
  EXPECT_EQ(seatForWeek(1, overrides).value(), (Json{{"kind", "BASELINE"}}));
  EXPECT_EQ(seatForWeek(7, overrides).value()["seat"], "T2");
  EXPECT_EQ(seatForWeek(7, overrides).value()["overridden"], false);
  // A null overrides value is not an object, so week 6, given as 6.0, falls back to the rotation's
  // T1.
  EXPECT_EQ(seatForWeek(6.0, Json()).value()["seat"], "T1");

  // 0, 2.5, -3, the text "4" and null are all refused; the message prints strings bare and null as
  // null.
  EXPECT_EQ(call("programme.seatForWeek", {0}), rangeFail("week must be an integer >= 1: 0"));
  EXPECT_EQ(call("programme.seatForWeek", {2.5}), rangeFail("week must be an integer >= 1: 2.5"));
  EXPECT_EQ(call("programme.seatForWeek", {-3, Json::object()}), rangeFail("week must be an integer >= 1: -3"));
  EXPECT_EQ(call("programme.seatForWeek", {"4"}), rangeFail("week must be an integer >= 1: 4"));
  EXPECT_EQ(call("programme.seatForWeek", {nullptr}), rangeFail("week must be an integer >= 1: null"));
  EXPECT_EQ(call("programme.seatForWeek", {6, {{"6", "T2"}}}),
            ok({{"kind", "SINGLE"}, {"seat", "T2"}, {"overridden", true}}));
}

// Builds a class-session record with one attendance entry per child and status pair.
Json session(const char* id, long long week, const char* date, std::vector<std::pair<const char*, const char*>> recs) {
  Json list = Json::array();
  for (auto [child, status] : recs) list.push_back({{"student_id", child}, {"status", status}});
  return {{"class_session_id", id}, {"week_number", week}, {"session_date", date}, {"attendance_records", list}};
}

// ann is A then P and ben P then A: both fold to P, since a presence is never overwritten.
TEST(Attendance, FoldKeepsAnyPresence) {
  Json sessions = {session("s1", 3, "2025-01-24", {{"ann", "A"}, {"ben", "P"}, {"cy", "A"}}),
                   session("s2", 3, "2025-01-25", {{"ann", "P"}, {"ben", "A"}, {"cy", "A"}, {"dee", "A"}})};
  EXPECT_EQ(text::stringify(foldAttendance(sessions)), R"({"ann":"P","ben":"P","cy":"A","dee":"A"})");
  EXPECT_EQ(foldAttendance(Json::array()), Json::object());
  EXPECT_EQ(foldAttendance(Json("not a list")), Json::object());
  // Malformed entries are skipped rather than failing the page.
  Json messy = {Json(), {{"attendance_records", {{{"student_id", 7}}, {{"student_id", "ann"}, {"status", "A"}}}}}};
  // The null session and the record with a numeric student_id and no status are skipped; only
  // ann's well-formed record remains.
  EXPECT_EQ(foldAttendance(messy), (Json{{"ann", "A"}}));

  // Week 4 appears first so it comes first, and its two sessions fold together even though week 2
  // sits between them.
  Json byWeek = attendanceByWeek({session("a", 4, "", {{"ann", "A"}}), session("b", 2, "", {{"ann", "P"}}),
                                  session("c", 4, "", {{"ann", "P"}, {"ben", "A"}})});
  EXPECT_EQ(text::stringify(byWeek),
            R"([{"week":4,"attendance":{"ann":"P","ben":"A"}},{"week":2,"attendance":{"ann":"P"}}])");
}

TEST(Attendance, AbsenceStreaksCountBackFromTheLatestWeek) {
  // Sessions are not in week order, since absenceStreaks sorts them itself; dee has only a week-5
  // presence, so 0.
  Json sessions = {session("w1", 1, "", {{"ann", "A"}, {"ben", "A"}}),
                   session("w5", 5, "", {{"ann", "A"}, {"ben", "P"}}),
                   session("w3", 3, "", {{"ann", "A"}, {"ben", "A"}, {"cy", "A"}}),
                   session("w2", 2, "", {{"ann", "P"}, {"cy", "A"}}), session("w5b", 5, "", {{"dee", "P"}})};
  // ann: 5 A, 4 none, 3 A, 2 P, 1 A → 2; ben: latest week present → 0; cy: never present → 2.
  EXPECT_EQ(absenceStreaks(sessions), (Json{{"ann", 2}, {"ben", 0}, {"dee", 0}, {"cy", 2}}));
  EXPECT_EQ(absenceStreaks(Json::array()), Json::object());
}

TEST(Attendance, ReturnAfterAbsence) {
  // all lists x6b before x6a, so order comes from dates: x6a (the 14th) precedes x6b (the 15th) in
  // week 6, and week 5 marks ann and ben absent.
  const Json week5 = session("x5", 5, "2025-02-07", {{"ann", "A"}, {"ben", "A"}});
  const Json first = session("x6a", 6, "2025-02-14", {{"ann", "A"}, {"ben", "P"}, {"cy", "P"}});
  const Json second = session("x6b", 6, "2025-02-15", {{"ann", "P"}, {"ben", "P"}, {"cy", "P"}});
  const Json all = {week5, second, first};
  // ann is absent in x6a, so no return there; in x6b she is present for the first time that week
  // after an absence. ben was already present in x6a, so x6b is not his return.
  EXPECT_FALSE(isReturnAfterAbsence("ann", first, all));
  EXPECT_TRUE(isReturnAfterAbsence("ann", second, all));
  EXPECT_TRUE(isReturnAfterAbsence("ben", first, all));
  EXPECT_FALSE(isReturnAfterAbsence("ben", second, all));
  // No record at all in the week before: not a return.
  EXPECT_FALSE(isReturnAfterAbsence("cy", first, all));
  EXPECT_FALSE(isReturnAfterAbsence("cy", second, all));

  // Same date: the smaller session id comes first.
  const Json sameA = session("id-a", 6, "2025-02-14", {{"ann", "P"}});
  // With equal dates the ids decide: id-a precedes id-b, so only id-a is ann's return.
  const Json sameB = session("id-b", 6, "2025-02-14", {{"ann", "P"}});
  const Json both = {week5, sameB, sameA};
  EXPECT_TRUE(isReturnAfterAbsence("ann", sameA, both));
  EXPECT_FALSE(isReturnAfterAbsence("ann", sameB, both));
  EXPECT_EQ(call("programme.isReturnAfterAbsence", {"ann", sameA, both}), ok(true));
}

TEST(Attendance, FollowUpsOrderedByAbsencesThenCode) {
  auto student = [](const char* code, Json absences, Json active) {
    return Json{{"learner_code", code}, {"consecutive_absences", absences}, {"active", active}};
  };
  // Excluded: C4 (1 absence), C5 (inactive), C6 (active is 1, not true) and C7 (count is the text
  // "3"); C3 leads with 4, then C2 with 3.
  Json students = {student("C9", 2, true),  student("C10", 2, true), student("C3", 4, true),   student("C4", 1, true),
                   student("C5", 5, false), student("C6", 3, 1),     student("C7", "3", true), student("C2", 3, true)};
  Json got = absenceFollowUps(students);
  std::vector<std::string> codes;
  for (const Json& s : got) codes.push_back(s["learner_code"]);
  // Code-unit order, not numeric: "C10" before "C9".
  EXPECT_EQ(codes, (std::vector<std::string>{"C3", "C2", "C10", "C9"}));
  // The whole student object is returned, not just its code.
  EXPECT_EQ(got[0], students[2]);
}

TEST(Attendance, CompareCodesInUtf16Order) {
  EXPECT_EQ(compareCodes("A1", "A2"), -1);
  // Code-unit order puts upper case before lower, so "b" against "B" gives 1.
  EXPECT_EQ(compareCodes("b", "B"), 1);
  EXPECT_EQ(compareCodes("same", "same"), 0);
  EXPECT_EQ(compareCodes("C10", "C9"), -1);
  // A page's `<` puts an astral character (surrogates) before U+FF21.
  EXPECT_EQ(compareCodes("\xf0\x9f\x98\x80", "\xef\xbc\xa1"), -1);
}

}  // namespace
}  // namespace vrd::programme
