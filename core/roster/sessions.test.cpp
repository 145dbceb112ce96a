// Club settings and class sessions: rule messages, session dates and labels, seat duties, check-in
// marks and their effects (missed-week counts, catch-up cards, returnees), date suggestions.
#include "roster/sessions.hpp"

#include <gtest/gtest.h>

#include "roster/config.hpp"

using namespace vrd::roster;
using Json = vrd::text::Json;

// Tests for the roster's club settings and class-session functions. Each test builds small session
// and student records by hand as plain Json and compares what the functions return. The settings
// test takes each key from the defaults, breaks it, then repairs it, checking both validateConfig
// and configValue. The session tests follow a session from its date check and creation (label,
// seat duties, phonics targets), through check-in marks and what they change on the children, to
// picking, suggesting and deleting sessions. Several checks call a function a second time and
// expect an equal record back, which shows that a repeated or empty change leaves the record as it
// was.
TEST(ClubSettings, EachKeyHasItsMessageAndReadersFallBack) {
  // Each row gives a key, a value validateConfig must reject, a value it must accept, and the
  // exact message expected for the rejected value.
  struct Case {
    const char* key;
    Json bad;
    Json good;
    const char* message;
  } cases[] = {
      {"queue_window_min", 40.5, 240, "Whole minutes, 1–240."},
      {"min_per_student", 0.4, 0.5, "Minutes per child, 0.5–60."},
      {"imbalance_a_ratio", 0, 1, "A share between 0.01 and 1 (0.55 = 55%)."},
      {"imbalance_a_count", 501, 1, "A whole number of children, 1–500."},
      {"imbalance_c_max", -1, 0, "A whole number of children, 0–500."},
      {"group_size_ref",
       {{"min", 21}, {"max", 20}},
       {{"min", 20}, {"max", 20}},
       "Whole numbers 1–100, and the smallest size is not above the largest."},
      {"p1_bd_nm_min", "2", 50, "A whole number, 1–50."},
      {"fluency_ref_cwpm", 301, nullptr, "Words per minute, 1–300, or leave empty to use the assessment content."},
      {"comp_ref_ratio", 1.5, 0.01, "A share between 0.01 and 1, or leave empty to use the assessment content."},
      {"auto_lock_min", 61, 60, "Whole minutes, 1–60."},
      {"storage_warn_mb", 0, 100000, "Whole megabytes, at least 1."},
      {"qr_chunk_chars", 99, 1500, "Whole number of characters, 100–1500."},
      {"hesitation_bar", "yes", false, "On or off."},
      {"club_season_start_week", 61, 1, "A week number, 1–60."},
      {"club_lesson_jumps",
       {{{"week", 3}, {"season", 1}, {"lesson_no", 13}}},
       {{{"week", 200}, {"season", 20}, {"lesson_no", 12}}},
       "A week, a season and a lesson 1–12."},
      {"club_track_lesson_jumps",
       {{"MENTOR", Json::array()}},
       {{"B1", {{{"week", 2}, {"season", 1}, {"lesson_no", 1}}}}},
       "For each class, a week, a season and a lesson 1–12."},
      {"phonics_plan",
       {{"UGO", {{"start_week", 2}, {"start_jolly_group", 8}}}},
       {{"UGO", {{"start_week", 60}, {"start_jolly_group", 7}}}, {"ENYI", nullptr}},
       "Each level starts in week 1–60 at Jolly group 1–7, or does not follow the phonics course."},
      {"bigscreen_template", "BIGSCREEN_45", "BIGSCREEN_60", "The 90-minute or the 60-minute big-screen lesson."},
      {"rti_cutoffs",
       {{"beginner_max_cwpm", 0}, {"next_level_min_comp_ratio", 0.8}},
       {{"beginner_max_cwpm", 300}, {"next_level_min_comp_ratio", 1}},
       "Words per minute 1–300 and a share between 0.01 and 1."},
      {"club_cycles",
       {{{"cycle_no", 1}, {"start_week", 1}, {"theme_pack", "SEASON_A"}},
        {{"cycle_no", 2}, {"start_week", 1}, {"theme_pack", "SEASON_C"}}},
       {{{"cycle_no", 1}, {"start_week", 1}, {"theme_pack", "SEASON_A"}},
        {{"cycle_no", 2}, {"start_week", 25}, {"theme_pack", "SEASON_C"}}},
       "Cycles are numbered 1, 2, 3… and each one starts in a later week (1–200)."},
  };
  // A config of defaults with only this key broken must give exactly one message, keyed by the
  // key. The broken value must read the same as the default, which comes from configValue on an
  // empty object.
  for (const auto& c : cases) {
    Json config = configDefaults();
    config[c.key] = c.bad;
    EXPECT_EQ(validateConfig(config), (Json{{c.key, c.message}})) << c.key;
    // A broken stored value reads as the default; a good one as itself.
    Json fallback = configValue(Json::object(), c.key);
    EXPECT_EQ(configValue(config, c.key), fallback) << c.key;
    config[c.key] = c.good;
    EXPECT_TRUE(validateConfig(config).empty()) << c.key;
    // A null good value, as in fluency_ref_cwpm's "leave empty" case, must pass validation, but
    // its read value is not compared.
    if (!c.good.is_null()) EXPECT_EQ(configValue(config, c.key), c.good) << c.key;
  }
  EXPECT_TRUE(validateConfig(configDefaults()).empty());
  // A stored 50 does not come back as itself but reads as 100, while 60 is kept.
  EXPECT_EQ(configValue(Json{{"storage_warn_mb", 50}}, "storage_warn_mb"), 100);
  EXPECT_EQ(configValue(Json{{"storage_warn_mb", 60}}, "storage_warn_mb"), 60);
  EXPECT_EQ(configValue(Json::object(), "bigscreen_template"), "BIGSCREEN_90");
  // A null config gives the default too, so callers can read settings before any config is stored.
  EXPECT_EQ(configValue(nullptr, "auto_lock_min"), 10);
  // Several broken values: every message together.
  EXPECT_EQ(validateConfig({{"auto_lock_min", 0}, {"qr_chunk_chars", 5000}, {"story_reviews", 1}}).size(), 2u);
}

namespace {
// Builds the smallest session record the roster functions read: an id, a week number, a date and
// the attendance records.
Json session(const char* id, long long week, const char* date, Json records) {
  return Json{{"class_session_id", id}, {"week_number", week}, {"session_date", date}, {"attendance_records", records}};
}
// One attendance record; the tests use "P" for present and "A" for absent, as checkInCounts'
// present and absent totals show.
Json rec(const char* student, const char* status) { return Json{{"student_id", student}, {"status", status}}; }
}  // namespace

TEST(SessionDates, ChecksLabelsAndNames) {
  Json sessions = {session("s1", 2, "2026-01-17", Json::array())};
  const char* start = "2026-01-05";
  // February has no 30th, so the date itself is refused with the INVALID code before any other
  // check.
  EXPECT_EQ(checkSessionDate("2026-02-30", start, sessions)->code, "INVALID");
  // The day before the start date 2026-01-05 falls before week 1.
  EXPECT_EQ(checkSessionDate("2026-01-04", start, sessions)->message, "This date is before week 1 of the club.");
  EXPECT_EQ(checkSessionDate("2026-01-17", start, sessions)->message, "There is already a session on this date.");
  // The start date itself is accepted, so no error comes back.
  EXPECT_FALSE(checkSessionDate("2026-01-05", start, sessions));

  // The label is the weekday, day, short month and year; a name, when set, follows after " · ".
  EXPECT_EQ(sessionLabel(Json{{"session_date", "2025-07-05"}}).value(), "Sat 5 Jul 2025");
  EXPECT_EQ(sessionLabel(Json{{"session_date", "2025-07-05"}, {"session_name", "Parents' day"}}).value(),
            "Sat 5 Jul 2025 · Parents' day");
  // A date that is not in YYYY-MM-DD form gives an error instead of a label.
  EXPECT_FALSE(sessionLabel(Json{{"session_date", "5 Jul"}}).ok());
  // Runs of spaces, tabs and newlines become one space, and the ends are trimmed.
  EXPECT_EQ(cleanSessionName("  Parents'\t\n  day  "), "Parents' day");
  // Text made only of blanks, a no-break space among them, gives no name.
  EXPECT_FALSE(cleanSessionName(" \u00a0 "));
  // A 62-character name comes back as its first 59 characters, with neither the space nor any part
  // of "bc" kept.
  EXPECT_EQ(cleanSessionName(std::string(59, 'a') + " bc"), std::string(59, 'a'));
  Json named = setSessionName(sessions[0], "Open day");
  // The extra spaces clean down to the stored name, so the record comes back equal.
  EXPECT_EQ(setSessionName(named, " Open   day "), named);
  // Empty text removes the session_name key instead of storing an empty name.
  EXPECT_FALSE(setSessionName(named, "").contains("session_name"));

  // buildSession refuses a date that checkSessionDate rejects, and its message carries the code,
  // here BEFORE_WEEK1.
  auto made = buildSession({{"cohort_id", "c"}, {"start_date", start}}, "2026-01-04", {{"sessions", Json::array()}});
  EXPECT_EQ(made.error().message, "The date can’t be used for a session (BEFORE_WEEK1).");
}

TEST(SessionSeats, SecondSessionKeepsTheOverriddenAssessor) {
  const Json cohort = {{"cohort_id", "c"}, {"start_date", "2026-01-05"}};
  Json base = {{"now", "2026-01-01T00:00:00.000Z"}, {"device_id", "d"}, {"class_session_id", "a"}};
  // Week 3's rotation seat is T1; the first session chose T2.
  Json opts = base;
  opts["sessions"] = Json::array();
  opts["duty_seat"] = "T2";
  // With weeks running Monday to Sunday from 2026-01-05, the 23rd falls in week 3 (the 19th to the
  // 25th). T2, chosen as duty seat, assesses, and T1 moves to zone A with core group UGO_A1.
  Json first = buildSession(cohort, "2026-01-23", opts).value();
  EXPECT_EQ(first["teacher_roles"]["T2"]["station_duty"], "ASSESSOR");
  EXPECT_EQ(first["teacher_roles"]["T1"]["station_duty"], "ZONE_A");
  EXPECT_EQ(first["teacher_roles"]["T1"]["core_group"], "UGO_A1");
  // The duty seat reads back as a single overridden seat, which a later session of the same week
  // can pick up.
  EXPECT_EQ(dutySeatOf(first), (Json{{"kind", "SINGLE"}, {"seat", "T2"}, {"overridden", true}}));
  opts = base;
  opts["class_session_id"] = "b";
  // The second session gets no duty_seat of its own; it finds the first session of week 3 in the
  // sessions list and keeps T2 as assessor.
  opts["sessions"] = Json{first};
  Json second = buildSession(cohort, "2026-01-24", opts).value();
  EXPECT_EQ(second["teacher_roles"]["T2"]["station_duty"], "ASSESSOR");
  // Without an override, the rotation seat.
  opts["sessions"] = Json::array();
  EXPECT_EQ(buildSession(cohort, "2026-01-24", opts).value()["teacher_roles"]["T1"]["station_duty"], "ASSESSOR");
  // Week 1: T1 and T2 assess, T3 takes zone A.
  Json w1 = buildSession(cohort, "2026-01-10", opts).value();
  EXPECT_EQ(w1["mode"], "WEEK1_BASELINE");
  EXPECT_EQ(w1["teacher_roles"]["T2"]["station_duty"], "ASSESSOR");
  EXPECT_EQ(w1["teacher_roles"]["T3"]["station_duty"], "ZONE_A");
  EXPECT_EQ(dutySeatOf(w1), (Json{{"kind", "BASELINE"}}));
}

TEST(SessionSeats, NewSessionTakesTheWeeksPhonicsTargets) {
  Json opts = {{"now", "2026-01-01T00:00:00.000Z"}, {"device_id", "d"}, {"class_session_id", "a"}};
  opts["sessions"] = Json::array();
  // Default plan: Fundamental from week 2 at group 1, Intermediate from week 2 at group 4. Week 3: second pair.
  Json s = buildSession({{"cohort_id", "c"}, {"start_date", "2026-01-05"}}, "2026-01-24", opts).value();
  EXPECT_EQ(s["ssp_target_phonemes"], Json({"t", "i"}));
  // The top-level ssp_target_phonemes equals the UGO team's pair; ODUM has its own pair.
  EXPECT_EQ(s["ssp_targets_by_team"], Json({{"UGO", {"t", "i"}}, {"ODUM", {"oa", "ie"}}}));
  EXPECT_EQ(s["is_spiral_review_week"], false);
  // A club whose Fundamental team does not follow the course, and a broken entry read as its default.
  const Json config = {{"phonics_plan", {{"UGO", nullptr}, {"ODUM", {{"start_week", 2}, {"start_jolly_group", 4}}}}}};
  Json own =
      buildSession({{"cohort_id", "c"}, {"start_date", "2026-01-05"}, {"config", config}}, "2026-01-24", opts).value();
  // With UGO off the course, the top-level targets are empty and ODUM alone keeps its pair.
  EXPECT_EQ(own["ssp_target_phonemes"], Json::array());
  EXPECT_EQ(own["ssp_targets_by_team"], Json({{"ODUM", {"oa", "ie"}}}));
  // A start_week of 0 is broken and reads as the default entry, so the targets match the default
  // plan.
  const Json broken = {{"phonics_plan", {{"UGO", {{"start_week", 0}}}}}};
  Json fallback =
      buildSession({{"cohort_id", "c"}, {"start_date", "2026-01-05"}, {"config", broken}}, "2026-01-24", opts).value();
  EXPECT_EQ(fallback["ssp_target_phonemes"], Json({"t", "i"}));
}

TEST(CheckIn, MarkingClearsExtrasAndSetsCatchUpCards) {
  const Json ctx0 = {{"now", "2026-01-24T09:00:00.000Z"}, {"device_id", "d"}};
  Json w2 = session("w2", 2, "2026-01-17", {rec("a", "A")});
  Json w3 = session("w3", 3, "2026-01-24", Json::array());
  Json ctx = ctx0;
  // The context carries the sessions list, so the new marks can look back at week 2 when setting
  // catch-up cards.
  ctx["sessions"] = {w2, w3};
  // The repeated "a" gives a single record, so two records come back, one each for a and b.
  Json marked = markAttendance(w3, {"a", "b", "a"}, "P", ctx);
  ASSERT_EQ(marked["attendance_records"].size(), 2u);
  EXPECT_EQ(marked["attendance_records"][0]["needs_catchup_card"], true);   // absent in week 2
  EXPECT_EQ(marked["attendance_records"][1]["needs_catchup_card"], false);  // no record in week 2
  EXPECT_EQ(markAttendance(marked, {"a"}, "P", ctx), marked);               // already P: no new stamp

  Json extras = setHomePractised(marked, "a", true, ctx0);
  extras["attendance_records"][0]["returnee"] = false;
  extras["attendance_records"][0]["read_to_three"] = true;
  // Marking a child absent drops home_practised, the returnee correction and read_to_three, and
  // clears the catch-up card.
  Json absent = markAttendance(extras, {"a"}, "A", ctx);
  const Json& r = absent["attendance_records"][0];
  EXPECT_FALSE(r.contains("home_practised") || r.contains("returnee") || r.contains("read_to_three"));
  EXPECT_EQ(r["needs_catchup_card"], false);
  EXPECT_EQ(setHomePractised(absent, "a", true, ctx0), absent);  // only for present children

  // The inactive child d is left out of every count.
  Json kids = {{{"student_id", "a"}, {"active", true}},
               {{"student_id", "b"}, {"active", true}},
               {{"student_id", "c"}, {"active", true}},
               {{"student_id", "d"}, {"active", false}}};
  // b is present and a absent, c has no record, and home is 0 because a's home_practised flag was
  // dropped.
  EXPECT_EQ(checkInCounts(absent, kids), (Json{{"present", 1}, {"absent", 1}, {"unmarked", 1}, {"home", 0}}));
  EXPECT_EQ(unmarkedChildren(absent, kids).size(), 1u);
  // An empty id list leaves the session unchanged.
  EXPECT_EQ(markAttendance(absent, Json::array(), "A", ctx), absent);
}

TEST(CheckIn, AbsenceCountsAndFollowUpContact) {
  Json sessions = {session("1", 1, "2026-01-10", {rec("a", "A")}), session("2", 2, "2026-01-17", {rec("a", "P")}),
                   session("3", 3, "2026-01-24", {rec("a", "A"), rec("b", "A")}),
                   session("5", 5, "2026-02-07", {rec("a", "A"), rec("b", "P")})};
  Json students = {{{"student_id", "a"}, {"consecutive_absences", 0}},
                   {{"student_id", "b"}, {"consecutive_absences", 3}, {"follow_up_contacted_on", "2026-02-01"}},
                   {{"student_id", "c"}, {"consecutive_absences", 0}}};
  // Only the students whose count changes come back; c has no records, stays at 0 and is left out.
  Json changed = refreshAbsenceCounts(students, sessions);
  ASSERT_EQ(changed.size(), 2u);
  // Traced from the newest session: week 5 A, week 3 A, week 2 P stops the run at 2.
  EXPECT_EQ(changed[0]["consecutive_absences"], 2);  // weeks 5 and 3 missed; week 4 held no record
  EXPECT_EQ(changed[1]["consecutive_absences"], 0);
  // b came in week 5, so the count drops to 0, and the earlier follow-up contact date is removed
  // with it.
  EXPECT_FALSE(changed[1].contains("follow_up_contacted_on"));
  // A null date leaves the student as it was.
  EXPECT_EQ(setFollowUpContacted(students[0], nullptr), students[0]);
}

TEST(Returnees, RuleAcrossWeeksWithGaps) {
  Json w1 = session("w1", 1, "2026-01-10", {rec("a", "P"), rec("b", "P")});
  Json w2 = session("w2", 2, "2026-01-17", {rec("b", "P")});
  Json w3 = session("w3", 3, "2026-01-24", {rec("a", "P"), rec("b", "P"), rec("n", "P")});
  Json all = {w1, w2, w3};
  EXPECT_TRUE(isReturnee("a", w3, all));   // no record in the held week 2
  EXPECT_FALSE(isReturnee("b", w3, all));  // came in week 2
  EXPECT_FALSE(isReturnee("n", w3, all));  // a new child
  // Week 4 was not held: week 5's previous week is 3.
  Json w5 = session("w5", 5, "2026-02-07", {rec("a", "P"), rec("b", "P")});
  Json w3b = session("w3", 3, "2026-01-24", {rec("a", "A"), rec("b", "P")});
  // a missed week 3, the latest week held before 5, so a counts as returning in week 5.
  EXPECT_TRUE(isReturnee("a", w5, Json{w1, w3b, w5}));
  EXPECT_FALSE(isReturnee("b", w5, Json{w1, w3b, w5}));
  // Two sessions in week 6: the child is a returnee in the first session they attend only.
  Json w6a = session("w6a", 6, "2026-02-13", {rec("a", "P")});
  Json w6b = session("w6b", 6, "2026-02-14", {rec("a", "P")});
  Json w5a = session("w5", 5, "2026-02-07", {rec("a", "A")});
  Json six = {w1, w5a, w6a, w6b};
  EXPECT_TRUE(isReturnee("a", w6a, six));
  EXPECT_FALSE(isReturnee("a", w6b, six));

  // A teacher's correction is stored only when it differs from the rule.
  const Json ctx = {{"now", "2026-01-24T10:00:00.000Z"}, {"device_id", "d"}};
  // false goes against the rule, so it is stored, and the state shows the rule's value (auto)
  // beside the manual mark.
  Json corrected = setReturnee(w3, "a", false, all, ctx);
  EXPECT_EQ(returneeState("a", corrected, all), (Json{{"returnee", false}, {"auto", true}, {"manual", true}}));
  Json back = setReturnee(corrected, "a", true, all, ctx);
  // Setting the value the rule already gives removes the stored correction.
  EXPECT_FALSE(back["attendance_records"][0].contains("returnee"));
  // Since the rule already makes a a returnee, nothing is written.
  EXPECT_EQ(setReturnee(w3, "a", true, all, ctx), w3);
  Json states = returneeStates(corrected, all);
  EXPECT_EQ(states["a"]["manual"], true);
  EXPECT_EQ(states["b"]["returnee"], false);
  // A student with no record in the session leaves it unchanged.
  EXPECT_EQ(setReturnee(w3, "zz", true, all, ctx), w3);
}

TEST(SessionPicks, CurrentNextAndSuggestedDates) {
  Json a = {{"class_session_id", "a"}, {"session_date", "2026-01-17"}, {"created_at", "1"}};
  Json b = {{"class_session_id", "b"}, {"session_date", "2026-01-24"}, {"created_at", "1"}, {"ended_at", "x"}};
  Json c = {{"class_session_id", "c"}, {"session_date", "2026-01-31"}, {"created_at", "1"}};
  Json all = {a, b, c};
  // On the 25th, b, the last session on or before today, is current even though it has ended.
  EXPECT_EQ(currentSession(all, "2026-01-25")["class_session_id"], "b");
  // Before any session date, the earliest session is picked.
  EXPECT_EQ(currentSession(all, "2026-01-01")["class_session_id"], "a");
  // On the 24th, b has ended, so c on the 31st is the next open session.
  EXPECT_EQ(nextOpenSession(all, "2026-01-24")["class_session_id"], "c");
  EXPECT_TRUE(nextOpenSession(all, "2026-02-01").is_null());
  // Saturday sessions in the last two weeks: the next free Saturday.
  EXPECT_EQ(suggestSessionDate(all, "2026-01-26", "2026-01-05").value(), "2026-02-07");
  // None recently: the next Saturday on or after today, never before week 1.
  EXPECT_EQ(suggestSessionDate(Json::array(), "2026-01-07", "2026-01-05").value(), "2026-01-10");
  // Today is before the start date of the 8th, so the first Saturday on or after the start is
  // suggested.
  EXPECT_EQ(suggestSessionDate(Json::array(), "2025-12-01", "2026-01-08").value(), "2026-01-10");
}

TEST(SessionDelete, ContentsWordsAndTombstones) {
  Json s = session("s", 2, "2025-07-05", {rec("a", "P")});
  s["huddle_summary"] = {{"promotion_decisions", {{{"student_id", "a"}}}}};
  Json refs = {{"assessments", {{{"class_session_id", "s"}}}}, {"class_notes", {{{"session_id", "other"}}}}};
  // The check-in comes from the attendance record, the assessment from its matching
  // class_session_id, and the huddle from the promotion decisions; the note that belongs to
  // another session is not counted.
  Json contents = sessionContents(s, refs);
  EXPECT_EQ(contents, (Json{"CHECK_INS", "ASSESSMENTS", "HUDDLE"}));
  Json t = sessionDeleteTexts(s, contents);
  EXPECT_EQ(t["title"], "Delete Sat 5 Jul 2025?");
  EXPECT_EQ(t["lines"][1], "It has check-ins, assessments and moving-up decisions.");
  EXPECT_EQ(t["second_lines"], (Json{"Check-ins and moving-up decisions are deleted with it.",
                                     "Assessments stay on each child’s record."}));
  // With nothing recorded, the second confirmation is not needed.
  Json none = sessionDeleteTexts(session("e", 2, "2025-07-05", Json::array()), Json::array());
  EXPECT_EQ(none["lines"][1], "Nothing has been recorded for any child in this session.");
  EXPECT_EQ(none["needs_second"], false);

  // Both lists name b; the merge keeps one tombstone for it, the one with the earlier deleted_at,
  // 2026-01.
  Json merged = mergeSessionTombstones({{{{"class_session_id", "b"}, {"deleted_at", "2026-02"}}},
                                        {{{"class_session_id", "b"}, {"deleted_at", "2026-01"}},
                                         {{"class_session_id", "a"}, {"deleted_at", "2026-03"}}}});
  EXPECT_EQ(merged, (Json{{{"class_session_id", "a"}, {"deleted_at", "2026-03"}},
                          {{"class_session_id", "b"}, {"deleted_at", "2026-01"}}}));
}
