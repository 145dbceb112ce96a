// Children on the list: learner codes, the form's messages, search and code order, enrollment and mentors.
#include "roster/students.hpp"

#include <gtest/gtest.h>

#include "roster/cohort.hpp"

using namespace vrd::roster;
using Json = vrd::text::Json;

// Each row pairs a list of stored codes with the code nextLearnerCode must return. In the fifth
// row only "VBC-7" has the right shape: the empty number, the trailing letter, the other prefix,
// the double dash, the number and the null are all passed over, so the next code is 8, padded to
// "VBC-008". Case and surrounding spaces are ignored ("vbc-012 " counts as 12), and numbers past
// 999 simply grow a digit.
TEST(LearnerCodes, NextCodeTakesTheLargestOfTheRightShape) {
  struct Case {
    Json codes;
    const char* next;
  } cases[] = {
      {Json::array(), "VBC-001"},
      {{"VBC-009", "vbc-012 ", "X-99"}, "VBC-013"},
      {{"VBC-009"}, "VBC-010"},
      {{"VBC-999"}, "VBC-1000"},
      {{"VBC-7", "VBC-", "VBC-1a", "VBCX-50", "VBC--4", 17, nullptr}, "VBC-008"},
      // Digit runs longer than any machine integer are counted as text.
      {{"VBC-99999999999999999999999999"}, "VBC-100000000000000000000000000"},
      {{"VBC-0000000000000000000000000041", "VBC-9"}, "VBC-042"},
  };
  // The list's dump is attached so a failing row names its own input.
  for (const auto& c : cases) EXPECT_EQ(nextLearnerCode(c.codes), c.next) << c.codes.dump();
  // With a custom prefix the number is still padded to three digits: "AB-4" gives "AB-005".
  EXPECT_EQ(nextLearnerCode(Json{"AB-4"}, "AB"), "AB-005");
  // Normalizing trims and upper-cases but leaves the number unpadded.
  EXPECT_EQ(normalizeLearnerCode("  vbc-7 "), "VBC-7");
}

// Each case changes one field of an otherwise valid draft and expects exactly one message, keyed
// by that field.
TEST(StudentDraft, EveryFieldHasItsMessage) {
  // "vbc-002" among the other codes rejects "VBC-002" below, so the duplicate check ignores case.
  const Json opts = {{"otherCodes", {"VBC-001", "vbc-002"}}, {"today", "2026-03-10"}, {"isNew", true}};
  // A lambda builds a fresh draft on each call, so one case's change cannot leak into the next.
  auto valid = [] {
    return Json{{"display_name", "Ada"},       {"age_years", 7},          {"igbo_dialect_note", ""},
                {"learner_code", "vbc-7"},     {"consent_checked", true}, {"consent_ref", "F-12"},
                {"consent_date", "2026-03-10"}};
  };
  // An empty result object means the draft is valid.
  EXPECT_TRUE(validateStudentDraft(valid(), opts).empty());

  struct Case {
    const char* field;
    Json value;
    const char* message;
  } cases[] = {
      {"display_name", "  ", "Enter the child's name."},
      {"display_name", std::string(61, 'a'), "Keep the name under 60 characters."},
      {"age_years", 2, "Age must be a whole number from 3 to 14."},
      {"age_years", 15, "Age must be a whole number from 3 to 14."},
      {"age_years", 7.5, "Age must be a whole number from 3 to 14."},
      {"age_years", nullptr, "Age must be a whole number from 3 to 14."},
      {"learner_code", " ", "Enter a learner code."},
      {"learner_code", "VBC--7", "Use letters, numbers and dashes only, like VBC-001."},
      {"learner_code", "-VBC", "Use letters, numbers and dashes only, like VBC-001."},
      {"learner_code", "VBC-", "Use letters, numbers and dashes only, like VBC-001."},
      {"learner_code", "VBC_7", "Use letters, numbers and dashes only, like VBC-001."},
      {"learner_code", "VBC-12345678901234567", "Use letters, numbers and dashes only, like VBC-001."},
      {"learner_code", "VBC-002", "Another child already has this code."},
      {"consent_checked", false, "A parent or guardian must agree before you add a child."},
      {"consent_ref", " ", "Enter the number on the signed consent form."},
      {"consent_ref", std::string(41, 'x'), "Keep it under 40 characters."},
      {"consent_date", "2026-02-30", "Pick the date on the consent form."},
      {"consent_date", "2026-03-11", "The consent date cannot be in the future."},
  };
  for (const auto& c : cases) {
    Json d = valid();
    d[c.field] = c.value;
    Json m = validateStudentDraft(d, opts);
    // ASSERT stops this case at once when the message count is wrong, before m[c.field] is read.
    ASSERT_EQ(m.size(), 1u) << c.field << " " << c.value.dump() << " " << m.dump();
    EXPECT_EQ(m[c.field], c.message) << c.value.dump();
  }
  // Ages 3 and 14 and a 60-character name or 20-character code are fine.
  for (auto [field, value] :
       std::initializer_list<std::pair<const char*, Json>>{{"age_years", 3},
                                                           {"age_years", 14},
                                                           {"display_name", std::string(60, 'b')},
                                                           {"learner_code", "VBC-1234567890123456"}}) {
    // Each boundary value is also checked on a fresh copy of the valid draft.
    Json d = valid();
    d[field] = value;
    EXPECT_TRUE(validateStudentDraft(d, opts).empty()) << value.dump();
  }
  // Editing never asks for consent again.
  Json edit = valid();
  // With isNew false, a blank consent reference and an unchecked box still produce no messages.
  edit["consent_checked"] = false;
  edit["consent_ref"] = "";
  EXPECT_TRUE(
      validateStudentDraft(edit, {{"otherCodes", Json::array()}, {"today", "2026-03-10"}, {"isNew", false}}).empty());
}

// The draft has padded text, a lower-case code and a consent reference with spaces, to check what
// newStudentProfile trims and joins.
TEST(StudentProfile, NewProfileAndEditKeepConsent) {
  Json draft = {{"display_name", " Ngozi "},   {"age_years", 8},          {"igbo_dialect_note", "OWERRI"},
                {"learner_code", "vbc-3"},     {"consent_checked", true}, {"consent_ref", " F 9 "},
                {"consent_date", "2026-03-01"}};
  Json s = newStudentProfile(draft, {{"student_id", "s1"},
                                     {"cohort_id", "c1"},
                                     {"now", "2026-03-31T22:30:00.000Z"},
                                     {"device_id", "d1"},
                                     {"today", "2026-03-31"}});
  // The stored profile upper-cases the code, trims the name and consent reference, and joins
  // reference and date with " · ". The entry cohort comes from ctx.today, so 2026-03-31 gives
  // "2026-Q1".
  EXPECT_EQ(s["learner_code"], "VBC-3");
  EXPECT_EQ(s["display_name"], "Ngozi");
  EXPECT_EQ(s["guardian_consent_ref"], "F 9 · 2026-03-01");
  EXPECT_EQ(s["entry_cohort"], "2026-Q1");
  EXPECT_EQ(s["enrollment_status"], "ACTIVE");
  EXPECT_EQ(s["igbo_dialect_note"], "OWERRI");
  EXPECT_EQ(s["consecutive_absences"], 0);

  // draftFromStudent leaves consent_ref blank, and applyStudentDraft keeps the stored
  // guardian_consent_ref unchanged.
  Json d2 = draftFromStudent(s);
  EXPECT_EQ(d2["consent_ref"], "");
  // A blank dialect note removes the key from the edited record rather than storing empty text.
  d2["igbo_dialect_note"] = "";
  d2["learner_code"] = "vbc-4";
  Json edited = applyStudentDraft(s, d2);
  EXPECT_FALSE(edited.contains("igbo_dialect_note"));
  EXPECT_EQ(edited["learner_code"], "VBC-4");
  EXPECT_EQ(edited["guardian_consent_ref"], s["guardian_consent_ref"]);
}

// Codes are inserted out of numeric order, so each expected list shows the sort as well as the
// match.
TEST(Search, FoldsIgboLettersAndOrdersCodesNumerically) {
  Json kids = Json::array();
  for (auto [code, name] : std::initializer_list<std::pair<const char*, const char*>>{
           {"VBC-10", "Ọbịageli"}, {"VBC-9", "Obinna"}, {"VBC-100", "Chidi"}, {"VBC-011", "Ụzọ"}})
    kids.push_back(Json{{"learner_code", code}, {"display_name", name}});
  // Only the codes are compared, so the order of the results is what gets checked.
  auto codes = [](const Json& list) {
    std::vector<std::string> out;
    for (const Json& s : list) out.push_back(s["learner_code"]);
    return out;
  };
  // "o" matches Ọbịageli, Obinna and Ụzọ but not Chidi, so dotted vowels fold to plain letters.
  // VBC-9 comes before VBC-10 and VBC-011.
  EXPECT_EQ(codes(searchRoster(kids, "o")), (std::vector<std::string>{"VBC-9", "VBC-10", "VBC-011"}));
  EXPECT_EQ(codes(searchRoster(kids, " OBI ")), (std::vector<std::string>{"VBC-9", "VBC-10"}));
  EXPECT_EQ(codes(searchRoster(kids, "Ọ")), (std::vector<std::string>{"VBC-9", "VBC-10", "VBC-011"}));
  // "vbc-1" matches the codes VBC-10 and VBC-100 but not VBC-011, so the query is matched against
  // the code text as written.
  EXPECT_EQ(codes(searchRoster(kids, "vbc-1")), (std::vector<std::string>{"VBC-10", "VBC-100"}));
  // An empty query returns every child in code order.
  EXPECT_EQ(codes(searchRoster(kids, "")), (std::vector<std::string>{"VBC-9", "VBC-10", "VBC-011", "VBC-100"}));
  // The key is trimmed and lower-cased, and tone marks are stripped as well as dots.
  EXPECT_EQ(searchKey("  Ọ́ZỌ "), "ozo");
  EXPECT_LT(compareByCode("VBC-9", "VBC-10"), 0);
  // Digit runs compare as numbers one run at a time: the first runs give 2 < 10, which decides
  // before 9 and 1 are reached.
  EXPECT_LT(compareByCode("A-2-9", "A-10-1"), 0);
  // Digit runs longer than a machine integer still compare by numeric value.
  EXPECT_LT(compareByCode("VBC-99999999999999999999", "VBC-100000000000000000000"), 0);
  EXPECT_EQ(compareByCode("VBC-1", "VBC-1"), 0);
}

TEST(Enrollment, MovesAndMentors) {
  Json s = {{"student_id", "s"}, {"active", true}, {"enrollment_status", "ACTIVE"}, {"current_group", "ENYI_C"}};
  EXPECT_EQ(enrollmentOf(s), "ACTIVE");
  // Setting the status a record already has returns an equal record.
  EXPECT_EQ(withEnrollment(s, "ACTIVE"), s);
  Json alumni = withEnrollment(s, "ALUMNI");
  EXPECT_EQ(alumni["active"], false);
  EXPECT_EQ(enrollmentOf(alumni), "ALUMNI");
  // Turning off active reads back as PAUSED.
  EXPECT_EQ(enrollmentOf(setActive(s, false)), "PAUSED");

  // The record in group "ENYI_C" can be promoted. One in "MIXED_BC" is refused with NOT_ADV, and a
  // mentor is refused with ALREADY_MENTOR.
  auto m = promoteToMentor(s, "2026-03-01");
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(tierOf(m.value()), "MENTOR");
  EXPECT_EQ(lessonTrackOf(m.value()), "ADV");
  EXPECT_EQ(promoteToMentor(m.value(), "2026-03-02").error().code, "ALREADY_MENTOR");
  Json mixed = s;
  mixed["current_group"] = "MIXED_BC";
  EXPECT_EQ(promoteToMentor(mixed, "2026-03-01").error().code, "NOT_ADV");
  EXPECT_EQ(tierOf(stepBackFromMentor(m.value())), "ADV");

  // Flags keep the order they were set in, and clearing one leaves the rest.
  Json flagged = setFlag(setFlag(s, "FLAG_PROMOTION_WATCH", true), "FLAG_ROTE_MEMORIZER", true);
  EXPECT_EQ(flagged["active_flags"], (Json{"FLAG_PROMOTION_WATCH", "FLAG_ROTE_MEMORIZER"}));
  EXPECT_EQ(setFlag(flagged, "FLAG_PROMOTION_WATCH", false)["active_flags"], Json{"FLAG_ROTE_MEMORIZER"});
}

TEST(Enrollment, EntryCohortLocalDatesAndPresentWeeks) {
  EXPECT_EQ(entryCohortFor("2025-07-01"), "2025-Q3");
  EXPECT_EQ(entryCohortFor("2025-12-31"), "2025-Q4");
  // An impossible month gives no quarter rather than a guess.
  EXPECT_FALSE(entryCohortFor("2025-13-01"));
  // 23:30 UTC on 31 March is 1 April an hour east: the quarter follows the local date.
  Json s = {{"entry_cohort", "2025-Q5"}, {"created_at", "2026-03-31T23:30:00.000Z"}};
  // "2025-Q5" is not a real quarter, so the cohort is recomputed from created_at at the given
  // offset. A valid stored quarter is kept (see 2024-Q4 below).
  EXPECT_EQ(entryCohortOf(s, 0), "2026-Q1");
  EXPECT_EQ(entryCohortOf(s, 60), "2026-Q2");
  // A negative offset moves west: 00:30 UTC on 1 January, an hour west, falls on 31 December.
  EXPECT_EQ(localDateOf("2026-01-01T00:30:00.000Z", -60), "2025-12-31");
  EXPECT_FALSE(localDateOf("yesterday", 0));
  s["entry_cohort"] = "2024-Q4";
  EXPECT_EQ(entryCohortOf(s, 0), "2024-Q4");

  Json sessions = {
      {{"week_number", 1}, {"attendance_records", {{{"student_id", "a"}, {"status", "P"}}}}},
      {{"week_number", 1}, {"attendance_records", {{{"student_id", "a"}, {"status", "P"}}}}},
      {{"week_number", 2}, {"attendance_records", {{{"student_id", "a"}, {"status", "A"}}}}},
      {{"week_number", 3}, {"attendance_records", {{{"student_id", "a"}, {"status", "P"}}}}},
  };
  // Week 1 is marked present in two sessions but counts once, and week 2 is absent, so two weeks.
  EXPECT_EQ(presentWeeksOf("a", sessions), 2);
  EXPECT_EQ(presentWeeksByStudent(sessions), (Json{{"a", 2}}));
  // The ambassador threshold sits at exactly kReadingAmbassadorWeeks.
  EXPECT_FALSE(isReadingAmbassador(47));
  EXPECT_TRUE(isReadingAmbassador(48));
}

TEST(DerivedFields, LatestCountedAssessmentDecides) {
  Json s = {{"student_id", "s"},
            {"current_level", "UNASSESSED"},
            {"active_flags", {"FLAG_ABSENT_CATCHUP"}},
            {"last_form_used", nullptr},
            {"last_assessed_at", nullptr}};
  // a2 is an inter-rater practice and a3 is still in progress, so neither counts although both are
  // later. a1 decides.
  Json as = {
      {{"assessment_id", "a1"},
       {"status", "COMPLETED"},
       {"assessed_on", "2026-01-10"},
       {"form_id", "FORM_A"},
       {"completed_at", "2026-01-10T09:00:00.000Z"},
       {"computed_result", {{"assigned_level", "L2"}, {"diagnostic_flags", {"FLAG_ROTE_MEMORIZER"}}}}},
      {{"assessment_id", "a2"},
       {"status", "COMPLETED"},
       {"assessed_on", "2026-02-10"},
       {"is_irr_practice", true},
       {"computed_result", {{"assigned_level", "L4"}}}},
      {{"assessment_id", "a3"}, {"status", "IN_PROGRESS"}, {"assessed_on", "2026-03-10"}, {"computed_result", nullptr}},
  };
  Json d = deriveFromAssessments(s, as);
  EXPECT_EQ(d["current_level"], "L2");
  // The assessment's flag comes first, ahead of the flag the student already had.
  EXPECT_EQ(d["active_flags"], (Json{"FLAG_ROTE_MEMORIZER", "FLAG_ABSENT_CATCHUP"}));
  EXPECT_EQ(d["last_form_used"], "FORM_A");
  EXPECT_EQ(d["last_assessed_at"], "2026-01-10T09:00:00.000Z");
  // Deriving again from the same assessments changes nothing.
  EXPECT_EQ(deriveFromAssessments(d, as), d);
}

TEST(NewClub, TransferCodeFromBytesAndWeekOneMonday) {
  // 248 and above are skipped; the rest index the 31 symbols by their value modulo 31.
  std::vector<unsigned char> bytes = {0, 30, 31, 248, 255, 61, 62, 100, 200, 247};
  auto code = transferSecretFrom(bytes);
  ASSERT_TRUE(code.ok());
  EXPECT_EQ(code.value(), "2Z2Z29GZ");
  // Too few usable bytes give the NEED_MORE_BYTES error instead of a short code.
  EXPECT_EQ(transferSecretFrom({250, 251, 1, 2}).error().code, "NEED_MORE_BYTES");

  // Both field messages are reported together, not only the first one found.
  EXPECT_EQ(validateCohortDraft({{"name", " "}, {"start_date", "2026-02-30"}}),
            (Json{{"name", "Enter a name for this club."}, {"start_date", "Pick the date of week 1."}}));
  Json rnd = Json::array();
  for (int i = 0; i < 8; ++i) rnd.push_back(i);
  // A Thursday start date is moved back to the Monday of that week (2026-01-08 becomes
  // 2026-01-05), and the name is trimmed.
  auto c = newCohort({{"name", "  Vesk Saturday club "}, {"start_date", "2026-01-08"}},
                     {{"cohort_id", "c"}, {"now", "2026-01-01T10:00:00.000Z"}, {"random_bytes", rnd}});
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c.value()["start_date"], "2026-01-05");
  EXPECT_EQ(c.value()["name"], "Vesk Saturday club");
  EXPECT_EQ(c.value()["config"]["queue_window_min"], 40);
}
