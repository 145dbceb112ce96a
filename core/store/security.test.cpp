// Device security rules: permissions per role, PIN throttle, idle lock, calibration, profile checks.
#include <gtest/gtest.h>

#include "store/idle_lock.hpp"
#include "store/permissions.hpp"
#include "store/profiles.hpp"
#include "store/throttle.hpp"

using namespace vrd::store;
using vrd::text::Json;

// Each row names a permission and the expected answer of can() for the teacher, lead teacher and
// admin role lists, checked in that order.
TEST(Permissions, TablePerRole) {
  const std::vector<std::string> teacher{"TEACHER"}, lead{"LEAD_TEACHER"}, admin{"ADMIN"};
  // A sample across the table: classroom work, lead-only, shared with admin, admin-only.
  struct Row {
    // The permission name is also streamed into every failure message, so a broken expectation
    // names its row.
    const char* p;
    bool t, l, a;
  } rows[] = {
      {"roster.view", true, true, true},
      {"attendance.take", true, true, false},
      {"session.delete", true, true, false},
      {"promotion.approve", false, true, false},
      {"irr.lead", false, true, false},
      {"export.csv", false, true, true},
      {"teams.edit", false, true, true},
      {"settings.open", false, false, true},
      {"device.wipe", false, false, true},
      {"audit.view", false, false, true},
      {"no.such.permission", false, false, false},
  };
  // The unknown permission expects false for all three roles, so can() must deny any name outside
  // the table.
  for (const auto& r : rows) {
    EXPECT_EQ(can(teacher, r.p), r.t) << r.p;
    EXPECT_EQ(can(lead, r.p), r.l) << r.p;
    EXPECT_EQ(can(admin, r.p), r.a) << r.p;
  }
  // These counts pin the table's size: 35 names in all. The per-role totals overlap because rows
  // such as export.csv belong to two roles, so moving a permission between roles changes them.
  EXPECT_EQ(permissionNames().size(), 35u);
  EXPECT_EQ(permissionsOf(teacher).size(), 13u);
  EXPECT_EQ(permissionsOf(lead).size(), 26u);
  EXPECT_EQ(permissionsOf(admin).size(), 20u);
  // Lead teacher carries every teacher permission.
  for (const auto& p : permissionsOf(teacher)) EXPECT_TRUE(can(lead, p)) << p;
  // A profile holding several roles gets the union of their permissions: ADMIN grants device.wipe
  // although TEACHER alone does not. An unknown role such as GUEST grants nothing.
  EXPECT_TRUE(can({"TEACHER", "ADMIN"}, "device.wipe"));
  EXPECT_FALSE(can({"GUEST"}, "roster.view"));
  // canonicalRoles drops duplicates and unknown names and returns a fixed order, with TEACHER
  // before ADMIN, whatever the input order.
  EXPECT_EQ(canonicalRoles({"ADMIN", "TEACHER", "ADMIN", "X"}), (std::vector<std::string>{"TEACHER", "ADMIN"}));
  // The seat code is shown by its catalogue label rather than as given. Without brackets the name
  // follows a separator; with brackets it is parenthesised.
  EXPECT_EQ(seatWithName("T1", "Ada", false), "A1 \xC2\xB7 Ada");
  EXPECT_EQ(seatWithName("T3", "Ada", true), "A3 (Ada)");
  EXPECT_EQ(seatLabel(std::nullopt), "No seat");
}

TEST(Throttle, FiveWrongStartAWaitThenCountResets) {
  ThrottleState s;
  double now = 1'000'000;
  // Each of the first four wrong PINs leaves 5 - i tries and no wait: 4 tries after the first, 1
  // after the fourth.
  for (int i = 1; i <= 4; ++i) {
    auto o = throttleAfterPin(normalizeThrottle(s, now), now, false);
    EXPECT_FALSE(o.lockout);
    EXPECT_EQ(o.answer.attempts_left, 5 - i);
    EXPECT_EQ(o.answer.wait_ms, 0);
    s = o.state;
  }
  // A correct PIN, even with four failures already counted, produces an empty message.
  EXPECT_EQ(pinAnswerMessage(throttleAfterPin(s, now, true).answer, "unlock"), "");
  auto fifth = throttleAfterPin(s, now, false);
  EXPECT_TRUE(fifth.lockout);
  EXPECT_EQ(fifth.answer.attempts_left, 0);
  EXPECT_EQ(fifth.answer.wait_ms, 30000);
  EXPECT_EQ(pinAnswerMessage(fifth.answer, "unlock"), "Too many wrong PINs.");
  s = fifth.state;
  // During the wait nothing is tried; the wait counts down; afterwards the count starts from 0.
  auto n = normalizeThrottle(s, now + 1500);
  // The remaining wait is locked_until minus now, 30000 - 1500 = 28500 ms. The message rounds up
  // to whole seconds, so 28.5 s reads as 29.
  EXPECT_EQ(*throttleWaitMs(n, now + 1500), 28500);
  EXPECT_EQ(pinWaitMessage(28500), "Too many wrong PINs. Try again in 29 seconds.");
  // Once now reaches locked_until, normalizing clears both the lock and the failure count, so the
  // next wrong PIN starts a fresh run of five.
  auto after = normalizeThrottle(s, now + 30000);
  EXPECT_EQ(after.failures, 0);
  EXPECT_FALSE(throttleWaitMs(after, now + 30000));
}

TEST(Throttle, CorrectPinAfterFourWrongResets) {
  ThrottleState s{4, std::nullopt};
  auto o = throttleAfterPin(s, 0, true);
  EXPECT_TRUE(o.answer.ok);
  EXPECT_EQ(o.state.failures, 0);
  EXPECT_FALSE(o.state.locked_until);
}

TEST(Throttle, CountPastTheLimitWaitsAndNeverShowsNegativeTries) {
  // Another window may have left a count above five without a wait.
  auto o = throttleAfterPin(ThrottleState{7, std::nullopt}, 100, false);
  EXPECT_TRUE(o.lockout);
  EXPECT_EQ(o.state.failures, 8);
  EXPECT_EQ(*o.state.locked_until, 30100);
  EXPECT_EQ(o.answer.attempts_left, 0);
}

TEST(Throttle, ClockSetBackNeverLengthensTheWait) {
  ThrottleState s{5, 1'000'000};
  auto n = normalizeThrottle(s, 500'000);  // clock moved back by far more than the wait
  // The stored lock end lies 500000 ms ahead, more than one wait could ever reach. It is cut back
  // to now + 30000 = 530000 while the failure count is kept.
  EXPECT_EQ(*n.locked_until, 530'000);
  EXPECT_EQ(n.failures, 5);
}

TEST(Throttle, MalformedStoredValuesReadAsNoFailures) {
  // Each of these reads as zero failures with no lock: a negative, string or fractional count, a
  // non-object, or a non-numeric locked_until. The "soon" case shows that a bad lock field
  // discards an otherwise valid count.
  for (const char* raw : {R"({"failures":-1,"locked_until":null})", R"({"failures":"3"})", R"({"failures":1.5})",
                          R"([1,2])", R"("x")", R"({"failures":2,"locked_until":"soon"})", "null"}) {
    auto s = readThrottle(Json::parse(raw));
    EXPECT_EQ(s.failures, 0) << raw;
    EXPECT_FALSE(s.locked_until) << raw;
  }
  auto ok = readThrottle(Json::parse(R"({"failures":3,"locked_until":null})"));
  EXPECT_EQ(ok.failures, 3);
}

TEST(Throttle, Messages) {
  PinAnswer a{false, "wrong", 1, 0};
  // The "unlock" context warns of the coming 30-second wait when one try is left, while "again"
  // omits it. "try" is singular only for exactly one.
  EXPECT_EQ(pinAnswerMessage(a, "unlock"), "Wrong PIN. 1 try left before a 30-second wait.");
  EXPECT_EQ(pinAnswerMessage(a, "again"), "Wrong PIN. 1 try left.");
  a.attempts_left = 4;
  EXPECT_EQ(pinAnswerMessage(a, "again"), "Wrong PIN. 4 tries left.");
  // 12001 ms is just over 12 seconds and rounds up to 13, so the wait shown is never shorter than
  // the real one.
  EXPECT_EQ(pinAnswerMessage(PinAnswer{false, "wait", 0, 12001}, "unlock"),
            "Too many wrong PINs. Try again in 13 seconds.");
}

TEST(IdleLock, LockTimeFromClubSettingAndHolds) {
  // The club setting is whole minutes from 1 to 60, so 1 gives 60000 ms and 60 gives 3600000 ms.
  // Zero, over 60, fractions, strings, null, negatives and booleans all fall back to 600000 ms.
  EXPECT_EQ(idleLockMs(Json(1), 0), 60000);
  EXPECT_EQ(idleLockMs(Json(60), 0), 3600000);
  for (const char* bad : {"0", "61", "2.5", "\"5\"", "null", "-3", "true"})
    EXPECT_EQ(idleLockMs(Json::parse(bad), 0), 600000) << bad;
  // The second argument is a floor and the larger value wins. A 1-minute setting therefore yields
  // the 150-minute hold, while 30 minutes beats a 1-minute floor.
  EXPECT_EQ(idleLockMs(Json(1), 150 * 60000), 150 * 60000);  // the classroom screen's hold
  EXPECT_EQ(idleLockMs(Json(30), 60000), 1800000);
  // Remaining time is lastActivity + lockMs - now, e.g. 1000 + 60000 - 31000 = 30000. At exactly
  // the lock time it is zero or less.
  EXPECT_LE(idleRemainingMs(0, 60000, 60000), 0);
  EXPECT_EQ(idleRemainingMs(1000, 60000, 31000), 30000);
}

TEST(Calibration, RoundsToTenThousandsAndClamps) {
  CalibrationOptions o;
  // The count scales inversely with the probe time: since 100 ms gives 300000, 70 ms gives 300000
  // × 100 / 70 ≈ 428571, rounded to the nearest 10000.
  EXPECT_EQ(iterationsFromProbe(100, o), 300000);
  EXPECT_EQ(iterationsFromProbe(70, o), 430000);    // 428571 → nearest 10000
  EXPECT_EQ(iterationsFromProbe(1000, o), 100000);  // slow device: the minimum
  EXPECT_EQ(iterationsFromProbe(1, o), 2000000);    // fast device: the maximum
  // A zero elapsed time is treated like the fastest device and yields the maximum.
  EXPECT_EQ(iterationsFromProbe(0, o), 2000000);
}

TEST(Profiles, StoreValidationInOrder) {
  auto err = [](const char* json) {
    auto r = validateTeacherProfile(Json::parse(json));
    return r.ok() ? std::string("ok") : r.error().message;
  };
  // Checks run in a fixed order and only the first failure is reported: a blank name hides the
  // unknown seat, and an unknown seat hides the empty role list. A null seat is accepted.
  EXPECT_EQ(err(R"({"display_name":"  ","seat":"T9","roles":[]})"), "Teacher name is required.");
  EXPECT_EQ(err(R"({"display_name":"Ada","seat":"T9","roles":[]})"), "Unknown seat T9.");
  EXPECT_EQ(err(R"({"display_name":"Ada","seat":null,"roles":[]})"), "A teacher needs at least one role.");
  EXPECT_EQ(err(R"({"display_name":"Ada","seat":"T1","roles":["ADMIN","ADMIN"]})"),
            "Teacher roles must be distinct known roles.");
  EXPECT_EQ(err(R"({"display_name":"Ada","seat":"T1","roles":["BOSS"]})"),
            "Teacher roles must be distinct known roles.");
  // A valid profile comes back normalised, with the name trimmed and the roles in canonical order.
  auto ok = validateTeacherProfile(Json::parse(R"({"display_name":" Ada ","seat":"T1","roles":["ADMIN","TEACHER"]})"));
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.value()["display_name"], "Ada");
  EXPECT_EQ(ok.value()["roles"], Json::parse(R"(["TEACHER","ADMIN"])"));
  // A PIN must be a JSON string of exactly six digits 0-9. Five or seven digits, a letter, a bare
  // number and digits from another script are all rejected; a leading zero is fine.
  for (const char* pin : {R"("12345")", R"("12345a")", R"("1234567")", R"(123456)", R"("١٢٣٤٥٦")"})
    EXPECT_EQ(validatePin(Json::parse(pin)).error().message, "PIN must be exactly 6 digits.") << pin;
  EXPECT_TRUE(validatePin(Json("012345")).ok());
}

TEST(Profiles, PageRulesFirstFailureWins) {
  // Profile a is the only admin and holds seat T1; b is a teacher on T2.
  Json list = Json::parse(R"([{"teacher_id":"a","seat":"T1","roles":["ADMIN"]},
                              {"teacher_id":"b","seat":"T2","roles":["TEACHER"]}])");
  auto check = [&](const char* change) {
    auto m = checkProfileChange(list, Json::parse(change));
    return m ? *m : std::string("ok");
  };
  EXPECT_EQ(check(R"({"kind":"update","teacher_id":"z","seat":null,"roles":["ADMIN"]})"),
            "This profile is no longer on this device.");
  // Deleting a, or updating it without ADMIN, would leave no admin, so both are refused.
  EXPECT_EQ(check(R"({"kind":"delete","teacher_id":"a"})"), "At least one profile on this device must be an admin.");
  EXPECT_EQ(check(R"({"kind":"update","teacher_id":"a","seat":"T1","roles":["TEACHER"]})"),
            "At least one profile on this device must be an admin.");
  // The add wants b's seat and is refused. The update of b below keeps its own seat T2 and passes,
  // so a profile never clashes with itself.
  EXPECT_EQ(check(R"({"kind":"add","seat":"T2","roles":["TEACHER"]})"),
            "Another profile on this device already has this seat.");
  EXPECT_EQ(check(R"({"kind":"update","teacher_id":"b","seat":"T2","roles":["LEAD_TEACHER"]})"), "ok");
  EXPECT_EQ(check(R"({"kind":"delete","teacher_id":"b"})"), "ok");
  Json one = Json::parse(R"([{"teacher_id":"a","seat":null,"roles":["ADMIN"]}])");
  // With a single profile, deleting it reports the last-profile message rather than the admin one,
  // though both rules are broken.
  EXPECT_EQ(*checkProfileChange(one, Json::parse(R"({"kind":"delete","teacher_id":"a"})")),
            "You cannot delete the last profile on this device.");
  // The checks depend on the form name: "setup" demands a name and an admin role, while "teacher"
  // demands at least one role.
  EXPECT_EQ(*checkProfileForm(Json::parse(R"({"display_name":" ","roles":["ADMIN"]})"), "setup"), "Enter your name.");
  EXPECT_EQ(*checkProfileForm(Json::parse(R"({"display_name":"Ada","roles":["TEACHER"]})"), "setup"),
            "The first profile must be an admin.");
  EXPECT_EQ(*checkProfileForm(Json::parse(R"({"display_name":"Ada","roles":[]})"), "teacher"),
            "Choose at least one role.");
  EXPECT_EQ(*checkDeviceNameForm(Json("  ")),
            "Give this device a name, for example \"Club laptop\" or \"Ada's phone\".");
}
