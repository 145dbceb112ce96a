// The store's pure rules: ids, write preparation, queries, child deletion and its session scrub,
// merge plans, sent marking, unsent listing, dump checks and the story pack move.
#include "store/records.hpp"

#include <gtest/gtest.h>

#include "api/registry.hpp"
#include "roster/scrub.hpp"
#include "store/catalogue.hpp"
#include "store/envelope.hpp"
#include "store/ids.hpp"
#include "store/query.hpp"
#include "store/sync.hpp"
#include "store/unsent.hpp"

using vrd::text::Json;
namespace store = vrd::store;

namespace {
// Ten bytes, the count uuidv7 asks for. The expected ids below show where each one lands.
const std::vector<uint8_t> kBytes{0xAB, 0xCD, 0xEF, 1, 2, 3, 4, 5, 6, 7};

Json parse(const char* s) { return Json::parse(s); }
}  // namespace

TEST(StoreIds, BuildsVersion7FromTimestampAndBytes) {
  // The first twelve hex digits are the millisecond timestamp. Byte 0's low nibble b and byte 1's
  // cd give 7bcd. Byte 2 (0xEF) becomes 0xAF under the variant bits and is followed by byte 3
  // (01). Bytes 4 to 9 fill the last twelve digits.
  auto id = store::uuidv7(1700000000000.0, kBytes);
  ASSERT_TRUE(id.ok());
  // Version nibble 7 over the low nibble of byte 0; variant bits 10 over byte 2.
  EXPECT_EQ(id.value(), "018bcfe5-6800-7bcd-af01-020304050607");
  // 0 and 2^48 − 1 (281474976710655) are the two ends of the 48-bit timestamp.
  EXPECT_EQ(store::uuidv7(0, kBytes).value().substr(0, 13), "00000000-0000");
  EXPECT_EQ(store::uuidv7(281474976710655.0, kBytes).value().substr(0, 13), "ffffffff-ffff");
}

TEST(StoreIds, RangeErrors) {
  // 2^48 is one past the range; negative and fractional times are refused as well.
  for (double t : {281474976710656.0, -1.0, 1.5}) {
    auto r = store::uuidv7(t, kBytes);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, "RangeError");
  }
  // The message echoes the refused time as given, 1.5 or -1.
  EXPECT_EQ(store::uuidv7(1.5, kBytes).error().message, "uuidv7: timestamp out of range: 1.5");
  EXPECT_EQ(store::uuidv7(-1, kBytes).error().message, "uuidv7: timestamp out of range: -1");
  // The byte count has its own message: nine bytes instead of ten.
  EXPECT_EQ(store::uuidv7(5, std::vector<uint8_t>(9, 0)).error().message, "uuidv7: need 10 random bytes, got 9");
}

TEST(StoreIds, FixedAndDerived) {
  // fixedId puts its counter in the last digits of an id with a zero timestamp: 0x1234 shows as
  // 1234.
  EXPECT_EQ(store::fixedId(0, 1).value(), "00000000-0000-7000-8000-000000000001");
  EXPECT_EQ(store::fixedId(0, 0x1234).value(), "00000000-0000-7000-8000-000000001234");
  // derivedId puts an 0xFF byte before its counter: 100 is 0x64, giving ff64.
  EXPECT_EQ(store::derivedId(0, 1).value(), "00000000-0000-7000-8000-00000000ff01");
  EXPECT_EQ(store::derivedId(0, 100).value(), "00000000-0000-7000-8000-00000000ff64");
  // Counters below 0xFF00 never reach the 0xFF of a derived id's byte 8.
  EXPECT_NE(store::fixedId(0, 65279).value(), store::derivedId(0, 255).value());
  // At 0xFF00 and above the two forms meet: 65281 is 0xFF01, the same id as derivedId(0, 1).
  EXPECT_EQ(store::fixedId(0, 65281).value(), store::derivedId(0, 1).value());
}

TEST(StoreCatalogue, FifteenTablesInCanonicalOrderAndEightVersions) {
  const auto& t = store::recordTables();
  // Fifteen record tables, from cohorts first to teams last. Their order also sets the order of
  // unsentList's output below.
  ASSERT_EQ(t.size(), 15u);
  EXPECT_EQ(t.front().table, "cohorts");
  EXPECT_EQ(t.back().table, "teams");
  EXPECT_EQ(store::findRecordTable("quizAttempts")->id_field, "attempt_id");
  Json schema = store::schemaJson();
  ASSERT_EQ(schema.size(), 8u);
  // The sixth schema version (index 5) is the one that moves old story packs.
  EXPECT_EQ(schema[5]["move_story_packs"], true);
  size_t stores = 0;
  // Summed over all versions, the stores created equal the full table list.
  for (const auto& s : schema) stores += s["create"].size();
  EXPECT_EQ(stores, store::allTables().size());
}

TEST(StoreEnvelope, StampsCopiesAndText) {
  store::Stamp stamp{"2026-03-05T08:00:00.000Z", "dev"};
  Json changes = parse(R"([{"table":"assessments","put":{"assessment_id":"a1","cohort_id":"c1","week_number":2,
    "status":null,"source":{"x":1},"updated_at":"old"}},{"table":"cohorts","delete":"c9"}])");
  auto r = store::prepareWrite(changes, {}, stamp);
  ASSERT_TRUE(r.ok());
  const Json& p = r.value()[0];
  // The clear row holds the id taken from assessment_id, the new stamp, exported 0, and the cohort
  // and week copies. The null status and the nested source stay out of it.
  EXPECT_EQ(p["row"], parse(R"({"id":"a1","updated_at":"2026-03-05T08:00:00.000Z","exported":0,
    "cohort_id":"c1","week_number":2})"));
  // updated_at keeps its place in the record; updated_by_device is appended.
  EXPECT_EQ(p["text"], R"({"assessment_id":"a1","cohort_id":"c1","week_number":2,"status":null,"source":{"x":1},)"
                       R"("updated_at":"2026-03-05T08:00:00.000Z","updated_by_device":"dev"})");
  // A delete becomes {table, id, delete: true} with no row or text.
  EXPECT_EQ(r.value()[1], parse(R"({"table":"cohorts","id":"c9","delete":true})"));
}

TEST(StoreEnvelope, RefusalsNameTheProblem) {
  store::Stamp stamp{"t", "d"};
  struct Case {
    const char* changes;
    store::WriteOptions options;
    const char* code;
    const char* message;
  };
  // In order, the cases are: a whitespace-only consent reference; a consent flag of 1 rather than
  // true; an empty id; a kept stamp without updated_by_device; a table that is not a record table;
  // and a bad table after a good change, which still fails the whole batch.
  const Case cases[] = {
      {R"([{"table":"students","put":{"student_id":"s1","guardian_consent_verified":true,"guardian_consent_ref":"  \t"}}])",
       {},
       "ConsentRequiredError",
       "Student s1 cannot be saved without verified guardian consent and a consent form reference."},
      {R"([{"table":"students","put":{"student_id":"s1","guardian_consent_verified":1,"guardian_consent_ref":"x"}}])",
       {},
       "ConsentRequiredError",
       "Student s1 cannot be saved without verified guardian consent and a consent form reference."},
      {R"([{"table":"students","put":{"student_id":""}}])",
       {},
       "StoreValidationError",
       "students: student_id is required."},
      {R"([{"table":"teams","put":{"team_id":"t","updated_at":"x"}}])",
       {true, false},
       "StoreValidationError",
       "teams t: keepStamp needs updated_at and updated_by_device."},
      {R"([{"table":"auditLog","put":{}}])", {}, "StoreValidationError", "Unknown record table auditLog."},
      {R"([{"table":"cohorts","put":{"cohort_id":"ok"}},{"table":7,"delete":"x"}])",
       {},
       "StoreValidationError",
       "Unknown record table 7."},
  };
  for (const auto& c : cases) {
    // Each case must fail with exactly its code and message.
    auto r = store::prepareWrite(parse(c.changes), c.options, stamp);
    ASSERT_FALSE(r.ok()) << c.changes;
    EXPECT_EQ(r.error().code, c.code);
    EXPECT_EQ(r.error().message, c.message);
  }
  // With the stamp kept, the record's own updated_at stays in the row and the row counts as
  // already exported (1).
  auto kept = store::prepareWrite(parse(R"([{"table":"teams","put":{"team_id":"t","updated_at":"a",
    "updated_by_device":"b"}}])"),
                                  {true, false}, stamp);
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(kept.value()[0]["row"]["exported"], 1);
  EXPECT_EQ(kept.value()[0]["row"]["updated_at"], "a");
}

TEST(StoreQuery, PlanAndMatch) {
  // The compound index is chosen even though week_number is written first, and the key lists
  // cohort_id first.
  auto both = store::queryPlan("classSessions", parse(R"({"week_number":1,"cohort_id":"c"})"));
  EXPECT_EQ(both.value()["index"], "cohort_id+week_number");
  EXPECT_EQ(both.value()["key"], parse(R"(["c",1])"));
  // The only filter is null, so none remain and every row is scanned.
  auto none = store::queryPlan("students", parse(R"({"cohort_id":null})"));
  EXPECT_EQ(none.value()["index"], "");
  EXPECT_EQ(store::queryPlan("students", parse(R"({"id":"s"})")).value()["index"], "id");
  // false cannot be an index key, so the plan is marked empty instead of failing.
  EXPECT_TRUE(store::queryPlan("students", parse(R"({"cohort_id":false})")).value()["empty"]);
  // display_name has no index, and device is not a record table; both plans fail.
  EXPECT_FALSE(store::queryPlan("students", parse(R"({"display_name":"x"})")).ok());
  EXPECT_FALSE(store::queryPlan("device", Json::object()).ok());

  // The records are: an exact match, a string "1", a float 1.0 with a different s, one without w,
  // and one whose w is a structure.
  Json recs = parse(R"([{"w":1,"s":"A"},{"w":"1","s":"A"},{"w":1.0,"s":"B"},{"s":"A"},{"w":{"a":1},"s":"A"}])");
  EXPECT_EQ(store::queryMatch(parse(R"({"w":1,"s":"A"})"), recs), (std::vector<size_t>{0}));
  // 1.0 equals 1, so record 2 joins record 0 once s is not filtered.
  EXPECT_EQ(store::queryMatch(parse(R"({"w":1})"), recs), (std::vector<size_t>{0, 2}));
  // Structures never compare equal, even to an identical one.
  EXPECT_TRUE(store::queryMatch(parse(R"({"w":{"a":1}})"), recs).empty());
}

TEST(StoreScrub, RemovesTheChildEverywhereAndRebuildsBuddyGroups) {
  Json s = parse(R"({"class_session_id":"cs1","week_number":1,
    "attendance_records":[{"student_id":"x","status":"P"},{"student_id":"k","status":"A"}],
    "scheduled_assessment_queue":["k","x"],
    "huddle_summary":{"promoted_student_ids":["x"],"new_rote_memorizer_ids":["x","k"],
      "promotion_decisions":[{"student_id":"x","decision":"APPROVED"},{"student_id":"k"}]},
    "buddy_plan":{"groups":[{"buddy_id":"x","reader_ids":["a","b"],"book":"B1"},{"buddy_id":"x","reader_ids":[]},
      {"buddy_id":"c","reader_ids":["x"]},{"buddy_id":"d","reader_ids":["e"]}],"with_a3":["x","f"]},
    "baseline_waves":[{"wave":1,"seat":"T1","student_ids":["x"]},{"wave":2,"seat":"T2","student_ids":["x","g"]}]})");
  // The child x appears in attendance, the queue, the huddle lists, the buddy groups and the
  // baseline waves.
  auto r = vrd::roster::scrubStudentFromClassSession(s, "x");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ((*r)["attendance_records"], parse(R"([{"student_id":"k","status":"A"}])"));
  EXPECT_EQ((*r)["scheduled_assessment_queue"], parse(R"(["k"])"));
  EXPECT_EQ((*r)["huddle_summary"]["promoted_student_ids"], Json::array());
  EXPECT_EQ((*r)["huddle_summary"]["new_rote_memorizer_ids"], parse(R"(["k"])"));
  EXPECT_EQ((*r)["huddle_summary"]["promotion_decisions"], parse(R"([{"student_id":"k"}])"));
  // x's first group passes leadership to its first reader a, keeping the book. x's readerless
  // group disappears, and x leaves c's readers.
  EXPECT_EQ((*r)["buddy_plan"]["groups"], parse(R"([{"buddy_id":"a","reader_ids":["b"],"book":"B1"},
    {"buddy_id":"c","reader_ids":[]},{"buddy_id":"d","reader_ids":["e"]}])"));
  EXPECT_EQ((*r)["buddy_plan"]["with_a3"], parse(R"(["f"])"));
  // Waves stay even when emptied; only the id is removed.
  EXPECT_EQ((*r)["baseline_waves"], parse(R"([{"wave":1,"seat":"T1","student_ids":[]},
    {"wave":2,"seat":"T2","student_ids":["g"]}])"));

  // A child mentioned nowhere gives no value, meaning no rewrite.
  EXPECT_FALSE(vrd::roster::scrubStudentFromClassSession(s, "nobody").has_value());
  // A week-1 session that mentions the child only in its split still changes.
  Json onlyWaves = parse(R"({"baseline_waves":[{"wave":1,"student_ids":["x"]}]})");
  EXPECT_TRUE(vrd::roster::scrubStudentFromClassSession(onlyWaves, "x").has_value());
}

TEST(StoreDeletion, BuildsChangesEntryAndTombstone) {
  // x is in club c1. Its records are spread over c1 and c2, next to another child y, to show which
  // deletions cross clubs.
  Json input = parse(R"({"student_id":"x","deleted_at":"2026-03-05T08:00:00.000Z","by_seat":"T1","by_roles":["ADMIN"],
    "student":{"student_id":"x","cohort_id":"c1"},
    "cohort":{"cohort_id":"c1","home_ref_max":3},
    "assessments":[{"assessment_id":"a1","student_id":"x","cohort_id":"c1"},
                   {"assessment_id":"a2","student_id":"x","cohort_id":"c2"},
                   {"assessment_id":"a3","student_id":"y","cohort_id":"c1"}],
    "veskForms":[{"vesk_form_id":"v1","student_id":"x"}],
    "classSessions":[{"class_session_id":"cs1","cohort_id":"c1","scheduled_assessment_queue":["x"]},
                     {"class_session_id":"cs2","cohort_id":"c1","scheduled_assessment_queue":["y"]}],
    "quizAttempts":[{"attempt_id":"q1","student_id":"x","cohort_id":"c1"}],
    "bookLoans":[{"loan_id":"l1","student_id":"x","cohort_id":"c2"}],
    "diagnostics":[{"id":"d1","student_id":"x","cohort_id":"c1"}],
    "homeLinks":[{"id":"h1","student_id":"x","cohort_id":"c1","ref":"C12"},
                 {"id":"h2","student_id":"y","cohort_id":"c1","ref":"C007"},
                 {"id":"h3","student_id":"y","cohort_id":"c1","ref":"C1x"}]})");
  auto r = store::studentDeletion(input);
  ASSERT_TRUE(r.ok());
  const Json& v = r.value();
  // a2 goes although it is in c2; a3 belongs to y. cs2 does not mention x, so it is not rewritten.
  // The club's mark rises from 3 to 12 through x's own link C12.
  EXPECT_EQ(v["changes"], parse(R"([{"table":"students","delete":"x"},{"table":"assessments","delete":"a1"},
    {"table":"assessments","delete":"a2"},{"table":"veskForms","delete":"v1"},{"table":"quizAttempts","delete":"q1"},
    {"table":"diagnostics","delete":"d1"},{"table":"homeLinks","delete":"h1"},
    {"table":"classSessions","put":{"class_session_id":"cs1","cohort_id":"c1","scheduled_assessment_queue":[]}},
    {"table":"cohorts","put":{"cohort_id":"c1","home_ref_max":12}}])"));
  // assess_home_deleted is 2, from d1 and h1. book_loans_deleted is 0 because l1 is in c2.
  EXPECT_EQ(v["entry"], parse(R"({"deleted_at":"2026-03-05T08:00:00.000Z","reason":"GUARDIAN_WITHDREW_CONSENT",
    "cohort_id":"c1","by_seat":"T1","by_roles":["ADMIN"],"assessments_deleted":2,"vesk_forms_deleted":1,
    "class_sessions_updated":1,"quiz_attempts_deleted":1,"book_loans_deleted":0,"assess_home_deleted":2})"));
  EXPECT_EQ(v["tombstone"], parse(R"({"cohort_id":"c1","student_id":"x","deleted_at":"2026-03-05T08:00:00.000Z",
    "exported":0})"));

  // Without the child record the deletion is refused.
  input.erase("student");
  EXPECT_EQ(store::studentDeletion(input).error().message, "No child with id x.");
}

TEST(StoreDeletion, HomeRefMark) {
  // Only C9 and C10 are usable. c11 is lower case, C has no digits, and the 23-digit reference is
  // over the fifteen-digit limit.
  Json links = parse(R"([{"ref":"C9"},{"ref":"C10"},{"ref":"c11"},{"ref":"C"},{"ref":"C99999999999999999999999"}])");
  // A club with no mark counts as 0, so it rises to 10.
  EXPECT_EQ((*store::raiseHomeRefMaxFromLinks(parse(R"({"cohort_id":"c"})"), links))["home_ref_max"], 10);
  // A mark already at 10 is not raised, so nothing is returned.
  EXPECT_FALSE(store::raiseHomeRefMaxFromLinks(parse(R"({"home_ref_max":10})"), links).has_value());
  EXPECT_FALSE(store::raiseHomeRefMaxFromLinks(Json(), links).has_value());
}

TEST(StoreDeletion, SessionTombstonesReplaceEarlierOnes) {
  Json existing = parse(R"([{"cohort_id":"c1","class_session_id":"s1","deleted_at":"old","exported":1},
    {"cohort_id":"c1","class_session_id":"s2","deleted_at":"old","exported":1}])");
  // s1's old tombstone is replaced by the new one at the end, unsent. s2 keeps its place.
  auto r = store::sessionTombstones(existing, parse(R"({"cohort_id":"c1"})"), "s1", "new");
  EXPECT_EQ(r.value(), parse(R"([{"cohort_id":"c1","class_session_id":"s2","deleted_at":"old","exported":1},
    {"cohort_id":"c1","class_session_id":"s1","deleted_at":"new","exported":0}])"));
  EXPECT_EQ(store::sessionTombstones(existing, Json(), "s9", "t").error().message, "No session with id s9.");
}

TEST(StoreSync, PlanChecksTablesAndShapes) {
  // Empty put records are accepted here; only the table names and list shapes are checked.
  auto ok = store::syncPlan("c1", parse(R"({"keep":[{"table":"students","put":{}}],"fresh":[],
    "deletes":[{"table":"teams","id":"t1"}],"tombstones":[]})"));
  ASSERT_TRUE(ok.ok());
  // Deletions come back in change form {table, delete}, and an absent tombstones list becomes
  // null.
  EXPECT_EQ(ok.value()["deletes"], parse(R"([{"table":"teams","delete":"t1"}])"));
  EXPECT_TRUE(ok.value()["tombstones"].is_null());
  // Non-record tables are refused in keep, deletes and fresh alike. A tombstone without deleted_at
  // and a keep that is a map are refused too.
  const char* bad[][2] = {
      {R"({"keep":[{"table":"teachers","put":{}}]})", "Unknown record table teachers."},
      {R"({"deletes":[{"table":"meta","id":"kdf"}]})", "Unknown record table meta."},
      {R"({"fresh":[{"table":"device","put":{}}]})", "Unknown record table device."},
      {R"({"tombstones":[{"student_id":"s"}]})",
       "Every entry of the merge plan's tombstones needs student_id and deleted_at."},
      {R"({"keep":{}})", "The merge plan's keep must be a list."},
  };
  for (auto& b : bad) {
    auto r = store::syncPlan("c1", parse(b[0]));
    ASSERT_FALSE(r.ok()) << b[0];
    EXPECT_EQ(r.error().message, b[1]);
  }
}

TEST(StoreSync, MergeTombstonesPerClub) {
  Json existing = parse(R"([{"cohort_id":"c1","student_id":"a","deleted_at":"1","exported":0},
    {"cohort_id":"c2","student_id":"b","deleted_at":"1","exported":0}])");
  // a is already tombstoned in c1 and is left as it was. b is new to c1 (its existing tombstone is
  // in c2), so it is added once, taking the first incoming time 3 and marked exported 1.
  auto r = store::mergeTombstones(existing, "c1",
                                  parse(R"([{"student_id":"a","deleted_at":"2"},{"student_id":"b","deleted_at":"3"},
                                    {"student_id":"b","deleted_at":"4"}])"),
                                  "student_id");
  ASSERT_TRUE(r.has_value());
  ASSERT_EQ(r->size(), 3u);
  EXPECT_EQ((*r)[2], parse(R"({"cohort_id":"c1","student_id":"b","deleted_at":"3","exported":1})"));
  // An incoming tombstone for a child already tombstoned in the club changes nothing, whatever its
  // time.
  EXPECT_FALSE(store::mergeTombstones(existing, "c1", parse(R"([{"student_id":"a","deleted_at":"9"}])"), "student_id"));
}

TEST(StoreSync, MarkingAndUnsentListing) {
  // Later entries win for a repeated id, so r1 refers to B.
  auto refs = store::exportRefs(parse(R"([{"id":"r1","updated_at":"A"},{"id":"r1","updated_at":"B"},
    {"id":"r2","updated_at":"X"},{"id":"s1","updated_at":"D"}])"));
  EXPECT_EQ(refs["r1"], "B");
  Json rows = parse(R"([{"id":"r1","updated_at":"B","exported":0},{"id":"r2","updated_at":"Y","exported":0},
    {"id":"r3","updated_at":"Z","exported":0}])");
  // Only r1 matches its reference time; r2's Y differs from X, and r3 has no reference.
  EXPECT_EQ(store::markRows(rows, refs), (std::vector<std::string>{"r1"}));
  Json tombs =
      parse(R"([{"student_id":"s1","deleted_at":"D","exported":0},{"student_id":"s2","deleted_at":"E","exported":0}])");
  // s1's deleted_at D matches the s1 reference, so it is marked; s2 has no reference and stays
  // unsent.
  auto marked = store::markTombstones(tombs, refs, "student_id");
  ASSERT_TRUE(marked.has_value());
  EXPECT_EQ((*marked)[0]["exported"], 1);
  EXPECT_EQ((*marked)[1]["exported"], 0);
  // Marking again changes nothing and gives no value.
  EXPECT_FALSE(store::markTombstones(*marked, refs, "student_id").has_value());

  // Record ids come out table by table in catalogue order, sorted within each table, and the
  // unknown table bogus is dropped. The still-unsent student tombstone s2 comes next, then the
  // session tombstones.
  Json listed = store::unsentList(parse(R"([["teams",["t1"]],["cohorts",["c2","c1"]],["bogus",["z"]]])"), *marked,
                                  parse(R"([{"class_session_id":"cs","deleted_at":"A","exported":0}])"));
  EXPECT_EQ(listed, parse(R"([{"table":"cohorts","id":"c1"},{"table":"cohorts","id":"c2"},{"table":"teams","id":"t1"},
    {"table":"tombstones","id":"s2"},{"table":"sessionTombstones","id":"cs"}])"));
  // "2026-02" is smaller as a string than s2's "E", so it is the oldest.
  EXPECT_EQ(store::oldestUnsent(parse(R"(["2026-02","2026-03"])"), *marked, Json()).value(), "2026-02");
  // With nothing marked, s1's D is smaller than s2's E.
  EXPECT_EQ(store::oldestUnsent(Json::array(), tombs, Json()).value(), "D");
  // With nothing unsent there is no answer.
  EXPECT_FALSE(store::oldestUnsent(Json::array(), Json(), Json()).has_value());
  // Only club c's tombstones are listed, sent or not, reduced to id and time and sorted by
  // student_id.
  EXPECT_EQ(store::tombstonesOf(parse(R"([{"cohort_id":"c","student_id":"b","deleted_at":"1","exported":0},
    {"cohort_id":"c","student_id":"a","deleted_at":"2","exported":1},{"cohort_id":"d","student_id":"c"}])"),
                                "c", "student_id"),
            parse(R"([{"student_id":"a","deleted_at":"2"},{"student_id":"b","deleted_at":"1"}])"));
}

TEST(StoreRecords, DumpCheck) {
  // The audit row's empty enc passes, since audit rows are checked only for seq. An image row with
  // a blob passes, and so does an empty table.
  Json good = parse(R"({"students":[{"id":"s","updated_at":"t","exported":1,"cohort_id":"c",
    "enc":{"iv":{"$bytes":12},"ct":{"$bytes":40}}}],"auditLog":[{"seq":1,"id":"e","enc":{}}],
    "meta":[{"key":"kdf","value":{}}],"storyImages":[{"story_id":"s","name":"a.png","blob":{"$blob":3}}],"teams":[]})");
  EXPECT_TRUE(store::checkDump(good).ok());
  // A list instead of a map, an unknown table, rows given as a map, a student without ciphertext
  // and a sequence number of 0 are each refused.
  const char* bad[][2] = {
      {R"([])", "The data to restore is not a map of tables."},
      {R"({"people":[]})", "The data to restore has an unknown table people."},
      {R"({"meta":{}})", "The data to restore has no list of rows for meta."},
      {R"({"students":[{"id":"s","updated_at":"t","exported":1,"enc":{"iv":{"$bytes":12}}}]})",
       "The data to restore is damaged: row 1 of students has no sealed box."},
      {R"({"auditLog":[{"seq":0}]})", "The data to restore is damaged: row 1 of auditLog has no sequence number."},
  };
  for (auto& b : bad) EXPECT_EQ(store::checkDump(parse(b[0])).error().message, b[1]) << b[0];
}

TEST(StoreRecords, StoryPackMove) {
  // Only a.png and c.webp are valid data URLs. b is not one, d's body of one character cannot
  // decode, and e is not a string.
  Json value = parse(R"({"pack":{"title":"Ọ"},"images":{"a.png":"data:image/png;base64,AAEC","b":"nope",
    "c.webp":"data:image/webp;base64,AAECAw==","d":"data:image/png;base64,A","e":5}})");
  auto r = store::storyPackMove("storypack:st1", value);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ((*r)["story_id"], "st1");
  ASSERT_EQ((*r)["images"].size(), 2u);
  // c.webp follows a.png in the images map's iteration order and keeps its padding in the stored
  // base64.
  EXPECT_EQ((*r)["images"][1], parse(R"({"name":"c.webp","mime":"image/webp","base64":"AAECAw=="})"));
  // {"title":"Ọ"} is 13 UTF-16 code units; the images decode to 3 and 4 bytes.
  EXPECT_EQ((*r)["meta"], parse(R"({"story_id":"st1","pack":{"title":"Ọ"},"imported_at":"","bytes":20})"));
  // A value without an images map, or that is not a map, is not moved.
  EXPECT_FALSE(store::storyPackMove("storypack:x", parse(R"({"pack":{}})")).has_value());
  EXPECT_FALSE(store::storyPackMove("storypack:x", parse(R"("text")")).has_value());
}

TEST(StoreOps, ReachableThroughTheOperationTable) {
  // Operations are called by name with their arguments as a JSON list, and the answer is a JSON
  // envelope with ok.
  EXPECT_EQ(vrd::api::call("store.derivedId", "[0, 2]"),
            R"({"ok":true,"value":"00000000-0000-7000-8000-00000000ff02"})");
  // A failure keeps its code and message in the envelope.
  EXPECT_EQ(vrd::api::call("store.uuidv7", "[-1, [0,0,0,0,0,0,0,0,0,0]]"),
            R"({"ok":false,"code":"RangeError","message":"uuidv7: timestamp out of range: -1"})");
  // A scrub that changes nothing answers with a null value.
  EXPECT_EQ(vrd::api::call("roster.scrubStudentFromClassSession", R"([{"scheduled_assessment_queue":["x"]}, "y"])"),
            R"({"ok":true,"value":null})");
}
