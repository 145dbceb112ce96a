// Class notes: tags and suggestions, note records, "To check today" across weeks, settling,
// launch runs, cancelling, the block list and seat focus.
#include "assess/notes.hpp"

#include <gtest/gtest.h>

using namespace vrd::assess;
using Json = vrd::text::Json;

namespace {
// Collects each suggestion's "id" in order, so the checks compare ordered id lists instead of
// whole definitions.
std::vector<std::string> ids(const Json& defs) {
  std::vector<std::string> out;
  for (const Json& d : defs) out.push_back(d["id"].get<std::string>());
  return out;
}
// Builds a minimal note record. recorded_at and updated_at share one stamp, so settling and the
// "today" checks can be measured against it. The observer role is always "A2", which
// checkEntryTexts later echoes in its "who" text.
Json note(const char* id, const char* student, const char* session, int week, const char* at, Json trigger) {
  return Json{{"id", id},          {"student_id", student}, {"session_id", session}, {"week_number", week},
              {"recorded_at", at}, {"updated_at", at},      {"trigger", trigger},    {"observer_role", "A2"}};
}
// Builds a TYPE2_EGRA skill-check trigger. The status defaults to QUEUED, which is the state that
// checksForSession lists and that cancelTrigger changes.
Json skill(const char* mode, const char* status = "QUEUED", Json prefill = Json::array()) {
  return Json{{"type", "TYPE2_EGRA"}, {"mode", mode}, {"prefill_subtests", prefill}, {"status", status}};
}
// Marks every named child present ("P") and always adds a child called "absent" with status "A".
// Every session therefore also holds one child who is not here.
Json session(const char* id, int week, const char* date, std::vector<std::string> present) {
  Json recs = Json::array();
  for (const auto& p : present) recs.push_back(Json{{"student_id", p}, {"status", "P"}});
  recs.push_back(Json{{"student_id", "absent"}, {"status", "A"}});
  return Json{{"class_session_id", id}, {"week_number", week}, {"session_date", date}, {"attendance_records", recs}};
}
}  // namespace

// Fixed tags carry their own item lists. "sound:" and "word:" tags are built from their suffix:
// the word is trimmed and lower-cased, so "Vop " becomes label “vop” and item "vop". An empty
// suffix gives null.
TEST(NoteTags, FixedSoundAndWordTags) {
  EXPECT_EQ(tagDefinition("letter_b_d")["items"],
            Json::parse(R"({"letters":["b","d"],"phonemes":[],"words":[],"grammar":[]})"));
  EXPECT_EQ(tagDefinition("sound:ck")["label"], "Sound ck");
  EXPECT_EQ(tagDefinition("word:Vop ")["label"], "“vop”");
  EXPECT_EQ(tagDefinition("word:Vop ")["items"]["words"], Json::array({"vop"}));
  EXPECT_EQ(tagDefinition("sound:"), nullptr);
  EXPECT_EQ(tagDefinition("word:"), nullptr);
  EXPECT_EQ(tagLabel("sat_quietly"), "sat quietly");
  EXPECT_EQ(tagSound("c_k"), "ck");
  EXPECT_EQ(tagSound("th_voiced"), "th");
  EXPECT_EQ(tagSound("oo_short"), "oo");

  // The unknown tag adds nothing. The other tags merge their domains and prefill subtests, each
  // once, in the order shown. "read" appears as a domain with no matching prefill subtest, so
  // domains and subtests are not one-to-one.
  Json s = summariseTags(
      Json::array({"possible_memorisation", "letter_b_d", "unknown_tag", "sound:th", "th_to_t_d", "capital_letters"}));
  EXPECT_EQ(s["skill_domains"], Json::array({"letters", "sounds", "blend", "read", "grammar"}));
  EXPECT_EQ(s["prefill_subtests"],
            Json::array({"subtest1_letters", "subtest2_sounds", "subtest3_blend", "subtest6_grammar"}));
  EXPECT_EQ(s["suspected_items"]["phonemes"], Json::array({"th"}));
  EXPECT_EQ(s["suspected_items"]["grammar"], Json::array({"capital letters"}));
}

// The context gives the block in hand, taught sounds, the lesson's sounds and words, and whether
// the children are older. Sound ids go through tagSound, so c_k and th_unvoiced become ck and th.
TEST(NoteTags, SuggestionsPerBlockCategory) {
  Json ctx{{"block", "station_split"},
           {"taught", {"th_voiced", "s"}},
           {"sounds", {"c_k", "e", "th_unvoiced", "ng", "a", "t", "i", "p"}},
           {"words", {"Vop", "zin", "jeb", "shom", "chab", "thip", "yeck"}},
           {"older", true}};
  auto got = ids(tagSuggestions("SUSPECTED_GAP", ctx));
  // The expected order is the block's fixed tags, then sound tags, then word tags. Here six sounds
  // (i and p dropped) and six words (yeck dropped) remain. Taught "th_voiced" does not remove
  // sound:th.
  std::vector<std::string> want = {
      "th_to_t_d",        "ng_extra",   "uh_added",    "blending_slow",   "possible_memorisation",
      "coda_vowel_added", "letter_b_d", "tricky_word", "capital_letters", "sound:ck",
      "sound:e",          "sound:th",   "sound:ng",    "sound:a",         "sound:t",
      "word:vop",         "word:zin",   "word:jeb",    "word:shom",       "word:chab",
      "word:thip"};
  EXPECT_EQ(got, want);
  // Storytelling has its own fixed tags. It gets four word tags and no sound tags.
  ctx["block"] = "storytelling";
  EXPECT_EQ(ids(tagSuggestions("SUSPECTED_GAP", ctx)),
            (std::vector<std::string>{"literal_gap", "inferential_gap", "tricky_word", "guessed_from_picture",
                                      "possible_memorisation", "blending_slow", "word:vop", "word:zin", "word:jeb",
                                      "word:shom"}));
  // With no block, the general list starts at th_to_t_d and ends at not_joining_in.
  ctx["block"] = nullptr;
  EXPECT_EQ(ids(tagSuggestions("SUSPECTED_GAP", ctx)).front(), "th_to_t_d");
  EXPECT_EQ(ids(tagSuggestions("SUSPECTED_GAP", ctx)).back(), "not_joining_in");
  // STRONG_PROGRESS returns a different order for each block. In tiered Q&A inference comes first;
  // in a break buddy_potential comes first.
  EXPECT_EQ(ids(tagSuggestions("STRONG_PROGRESS", Json{{"block", "tiered_qa"}})),
            (std::vector<std::string>{"strong_inference", "ready_for_next_step", "buddy_potential"}));
  EXPECT_EQ(ids(tagSuggestions("STRONG_PROGRESS", Json{{"block", "break"}})),
            (std::vector<std::string>{"buddy_potential", "clean_blending", "ready_for_next_step"}));
  EXPECT_EQ(ids(tagSuggestions("LEARNING_NOTE", Json{{"block", "break"}})).size(), 4u);
}

// L01 alone gives s, a, t. With B1 mapped to L03 through the per-track lessons, the sounds change
// and "ck" is also reported as taught.
TEST(NoteTags, LessonSoundsAddThePreviousLessonFromL02) {
  Json one = lessonSoundsFor(Json::array({"B1"}), "L01", Json::object());
  EXPECT_EQ(one["sounds"], Json::array({"s", "a", "t"}));
  Json s = lessonSoundsFor(Json::array({"B1", "INT"}), "L01", Json{{"B1", "L03"}});
  EXPECT_EQ(s["sounds"], Json::array({"ck", "e", "i", "p", "n"}));
  EXPECT_TRUE(std::find(s["taught"].begin(), s["taught"].end(), Json("ck")) != s["taught"].end());
}

// From B1's side of screen P3: "s|a|t" joins to "sat", and "Tap " is trimmed and lower-cased.
// Minimal-pair words are not taken, tricky "the" is. The game's B1 tier adds "pin": "sat" is
// already listed and "tas" is an alien word.
TEST(NoteTags, WeekWordsFromTheLessonsOfTheTracks) {
  // Station words of the band's own side of the screen, then its game tier without the made-up words.
  Json lesson = Json::parse(R"({"screens":[
    {"screen_id":"P3","big_screen_ui":{"left":{"track":"B1","widgets":[
      {"type":"SOUND_BUTTONS","words":["s|a|t",{"word":"Tap ","segments":[]}]},
      {"type":"MINIMAL_PAIRS","pairs":[{"left":"sat","right":"sa"}]},
      {"type":"TRICKY_WORDS","words":["the"]}]}}},
    {"screen_id":"P4","big_screen_ui":{"left":{"track":"B2","widgets":[
      {"type":"ARM_TAP","words":[{"word":"rain","phonemes":["r","ai","n"]}]}]}}},
    {"screen_id":"P6","big_screen_ui":{"part":"GAME","tiers":{"B1":["sat","tas","pin"],"B2":["goat"],
      "INT_ADV":["coat","toaj"]},"alien_words":["tas","toaj"]}}]})");
  Json lessons{{"B1", lesson}, {"B2", lesson}, {"INT", lesson}, {"ADV", nullptr}};
  EXPECT_EQ(lessonWordsFor(Json::array({"B1"}), lessons), Json::array({"sat", "tap", "the", "pin"}));
  // B2 gives rain from its station and goat from its tier. INT uses the INT_ADV tier: coat is kept
  // and the alien "toaj" is dropped. ADV's null lesson adds nothing.
  EXPECT_EQ(lessonWordsFor(Json::array({"B2", "INT", "ADV"}), lessons), Json::array({"rain", "goat", "coat"}));
  EXPECT_EQ(lessonWordsFor(Json::array({"B1"}), Json::object()), Json::array());

  // With the club's phonics plan, each track's team's unit lesson of the week comes first: week 6 of the
  // default plan is the UGO team's G2W1 (B1 and B2); the ODUM team (INT) is on G5W1; ENYI (ADV) has none.
  Json cohort{{"config", Json::object()}};
  // The first three words come from the UGO unit lesson. The season lesson's words still end the
  // list, with "pin" last.
  Json b1 = lessonWordsFor(Json::array({"B1"}), lessons, cohort, 6);
  EXPECT_EQ(std::vector<Json>(b1.begin(), b1.begin() + 3), (std::vector<Json>{"cat", "neck", "pet"}));
  EXPECT_EQ(b1.back(), "pin");
  EXPECT_EQ(lessonWordsFor(Json::array({"INT"}), Json::object(), cohort, 6)[0], "zip");
  EXPECT_EQ(lessonWordsFor(Json::array({"ADV"}), Json::object(), cohort, 6), Json::array());

  // Words from lessonWordsFor feed the suggestions directly. They end up as the last word tags, in
  // the same order.
  Json ctx{{"block", "station_split"}, {"words", lessonWordsFor(Json::array({"B1"}), lessons)}};
  auto got = ids(tagSuggestions("SUSPECTED_GAP", ctx));
  EXPECT_EQ(std::vector<std::string>(got.end() - 4, got.end()),
            (std::vector<std::string>{"word:sat", "word:tap", "word:the", "word:pin"}));
}

TEST(Notes, OneRecordPerChildWithTheTrigger) {
  // Three children, a repeated tag, an unknown tag, and a 150-character note padded with spaces.
  Json draft{{"student_ids", {"s1", "s2", "s3"}},
             {"signal", "SUSPECTED_GAP"},
             {"tags", {"th_to_t_d", "blending_slow", "th_to_t_d", "mystery"}},
             {"note", "  " + std::string(150, 'x') + " "},
             {"trigger", {{"type", "TYPE2_EGRA"}}}};
  Json ctx{{"cohort_id", "c1"},
           {"session_id", "cs1"},
           {"week_number", 4},
           {"lesson_ref", "L03"},
           {"block", {{"instance_id", nullptr}, {"block_type", "station_split"}}},
           {"observer_teacher_id", "t1"},
           {"observer_role", "A2"},
           {"device_id", "d1"},
           {"now", "2026-03-05T08:10:00.000Z"}};
  // ids holds one id per child and is matched by position: child three gets "n3".
  Json notes = makeClassNotes(draft, ctx, Json::array({"n1", "n2", "n3"})).value();
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[2]["id"], "n3");
  EXPECT_EQ(notes[2]["student_id"], "s3");
  for (const Json& n : notes) EXPECT_EQ(n["recorded_at"], "2026-03-05T08:10:00.000Z");
  const Json& n = notes[0];
  // The repeat of th_to_t_d is dropped and the first position kept. "mystery" stays in tags but
  // gives no skill domain.
  EXPECT_EQ(n["tags"], Json::array({"th_to_t_d", "blending_slow", "mystery"}));
  EXPECT_EQ(n["skill_domains"], Json::array({"sounds", "blend"}));
  // The note is trimmed first, then cut to 140 characters.
  EXPECT_EQ(n["note"].get<std::string>().size(), 140u);
  // A null block instance_id leaves the key out entirely, while block_type is still copied.
  EXPECT_FALSE(n.contains("block_instance_id"));
  EXPECT_EQ(n["block_type"], "station_split");
  // A trigger with only a type gets mode QUEUE_FOR_BUDDY, status QUEUED, and prefill subtests
  // taken from the tags' domains.
  EXPECT_EQ(n["trigger"], Json::parse(R"({"type":"TYPE2_EGRA","mode":"QUEUE_FOR_BUDDY",
      "prefill_subtests":["subtest2_sounds","subtest3_blend"],"status":"QUEUED"})"));
  // A whitespace-only note is left out. A NONE trigger keeps only its type and an empty prefill
  // list.
  draft["note"] = "   ";
  draft["trigger"] = {{"type", "NONE"}};
  Json plain = makeClassNotes(draft, ctx, Json::array({"a", "b", "c"})).value()[0];
  EXPECT_FALSE(plain.contains("note"));
  EXPECT_EQ(plain["trigger"], Json::parse(R"({"type":"NONE","prefill_subtests":[]})"));
  // Three children with only one id is refused with "one id per child".
  EXPECT_EQ(makeClassNotes(draft, ctx, Json::array({"a"})).error().message, "one id per child");

  // A NONE trigger gives "Saved for". Names are joined with commas and a final "and". A placement
  // with no mode reads as today's buddy check-in, and LAUNCH_NOW returns null because the check
  // opens at once.
  EXPECT_EQ(noteConfirmation(draft, Json::array({"Ada"})), "Saved for Ada.");
  draft["trigger"] = {{"type", "TYPE2_EGRA"}, {"mode", "QUEUE_NEXT_WEEK"}};
  EXPECT_EQ(noteConfirmation(draft, Json::array({"Ada", "Obi"})), "Skill check queued (Next week) for Ada and Obi.");
  draft["trigger"] = {{"type", "TYPE1_TARL"}};
  EXPECT_EQ(noteConfirmation(draft, Json::array({"Ada", "Obi", "Chika"})),
            "Placement queued (Today’s buddy check-in) for Ada, Obi and Chika.");
  draft["trigger"]["mode"] = "LAUNCH_NOW";
  EXPECT_EQ(noteConfirmation(draft, Json::array({"Ada"})), nullptr);
}

TEST(Notes, ToCheckTodayAcrossWeeksAndSettling) {
  Json notes = Json::array({
      note("n1", "s1", "w3", 3, "2026-02-26T08:00:00.000Z", skill("QUEUE_FOR_BUDDY")),  // last week, rolls over
      note("n2", "s2", "w4", 4, "2026-03-05T08:05:00.000Z", skill("QUEUE_FOR_BUDDY")),  // today, for the buddy check-in
      note("n3", "s3", "w4", 4, "2026-03-05T08:06:00.000Z", skill("QUEUE_NEXT_WEEK")),  // not before next week
      note("n4", "s4", "w4", 4, "2026-03-05T08:07:00.000Z", skill("LAUNCH_NOW")),  // never listed for its own session
      note("n5", "s5", "w3", 3, "2026-02-26T08:00:00.000Z", skill("QUEUE_NEXT_WEEK", "CANCELLED")),
      note("n6", "s6", "w3", 3, "2026-02-26T08:00:00.000Z",
           Json{{"type", "NONE"}, {"prefill_subtests", Json::array()}}),
  });
  Json today = session("w4", 4, "2026-03-05", {"s1", "s2", "s3", "s4", "s5", "s6"});
  Json list = checksForSession(notes, today, 0);
  // Only n1 (rolled from week 3, listed first) and n2 qualify. n3 waits for next week, n4 is
  // launch-now, n5 is cancelled and n6 has no trigger.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], Json::parse(R"({"student_id":"s1","observation_id":"n1","type":"TYPE2_EGRA","rolled":true})"));
  EXPECT_EQ(list[1]["observation_id"], "n2");
  // Last week's note shows only while its child is here.
  EXPECT_EQ(checksForSession(notes, session("w4", 4, "2026-03-05", {"s2"}), 0).size(), 1u);
  // With nobody checked in, only the session's own notes.
  Json empty = session("w4", 4, "2026-03-05", {});
  EXPECT_EQ(checksForSession(notes, empty, 0)[0]["observation_id"], "n2");
  // In week 5, n2, n3 and n4 all roll over because s2, s3 and s4 are present.
  Json nextWeek = checksForSession(notes, session("w5", 5, "2026-03-12", {"s2", "s3", "s4"}), 0);
  EXPECT_EQ(nextWeek.size(), 3u);

  // A completed check after the note settles it; it still shows today but not a week later.
  Json checks = Json::array({
      Json{{"id", "k0"},
           {"student_id", "s1"},
           {"status", "COMPLETED"},
           {"purpose", "ON_DEMAND"},
           {"updated_at", "2026-02-20T08:00:00.000Z"}},
      Json{{"id", "k1"},
           {"student_id", "s1"},
           {"status", "COMPLETED"},
           {"purpose", "MOVE_UP_CHECK"},
           {"updated_at", "2026-03-05T08:20:00.000Z"}},
      Json{{"id", "k2"},
           {"student_id", "s1"},
           {"status", "COMPLETED"},
           {"purpose", "TRIGGERED"},
           {"updated_at", "2026-03-05T09:00:00.000Z"}},
      Json{{"id", "k3"},
           {"student_id", "s1"},
           {"status", "IN_PROGRESS"},
           {"purpose", "TRIGGERED"},
           {"updated_at", "2026-03-05T08:30:00.000Z"}},
  });
  // Only changed notes come back. n1 settles to DONE, is linked to k2, and takes k2's update time.
  Json settled = settleTriggers(notes, Json::array(), checks);
  ASSERT_EQ(settled.size(), 1u);
  EXPECT_EQ(settled[0]["trigger"]["status"], "DONE");
  EXPECT_EQ(settled[0]["trigger"]["linked_assessment_id"], "k2");
  EXPECT_EQ(settled[0]["updated_at"], "2026-03-05T09:00:00.000Z");
  // Puts the settled n1 back into the list, as a caller would store it.
  Json after = notes;
  after[0] = settled[0];
  // A note settled today stays on today's list, but no longer appears in week 5.
  EXPECT_EQ(checksForSession(after, today, 0)[0]["observation_id"], "n1");
  EXPECT_EQ(checksForSession(after, session("w5", 5, "2026-03-12", {"s1"}), 0).size(), 0u);
  // The local date decides "today": 23:30 UTC is the next day at +60 minutes.
  after[0]["updated_at"] = "2026-03-04T23:30:00.000Z";
  // At +60 minutes, 23:30 UTC falls on the session's own local day, so n1 still shows: 2 entries.
  // At offset 0 it settled the day before, leaving 1.
  EXPECT_EQ(checksForSession(after, today, 60).size(), 2u);
  EXPECT_EQ(checksForSession(after, today, 0).size(), 1u);

  // A check naming the note settles it even when its clock was behind; placements need a later start.
  Json named = Json::array({Json{{"id", "k9"},
                                 {"student_id", "s2"},
                                 {"status", "COMPLETED"},
                                 {"purpose", "TRIGGERED"},
                                 {"trigger_observation_id", "n2"},
                                 {"updated_at", "2026-03-05T08:00:00.000Z"}}});
  // k9 is stamped 08:00, before n2 was recorded at 08:05. It settles n2 anyway because it names
  // the note.
  EXPECT_EQ(settleTriggers(notes, Json::array(), named)[0]["id"], "n2");
  Json placement = notes;
  placement[1]["trigger"]["type"] = "TYPE1_TARL";
  // a1 started before the note, and a2 is IRR practice, so neither counts. a3 is the assessment
  // that settles the placement.
  Json assessments = Json::array({
      Json{{"assessment_id", "a1"},
           {"student_id", "s2"},
           {"status", "COMPLETED"},
           {"started_at", "2026-03-05T08:04:00.000Z"}},
      Json{{"assessment_id", "a2"},
           {"student_id", "s2"},
           {"status", "COMPLETED"},
           {"is_irr_practice", true},
           {"started_at", "2026-03-05T08:30:00.000Z"}},
      Json{{"assessment_id", "a3"},
           {"student_id", "s2"},
           {"status", "COMPLETED"},
           {"started_at", "2026-03-05T08:40:00.000Z"}},
  });
  EXPECT_EQ(settleTriggers(placement, assessments, Json::array())[0]["trigger"]["linked_assessment_id"], "a3");
}

// Cancelling a queued trigger sets CANCELLED and stamps updated_at. A DONE trigger comes back
// unchanged.
TEST(Notes, CancelOnlyQueuedAndEntryTexts) {
  Json q = note("n1", "s1", "w3", 3, "2026-02-26T08:00:00.000Z", skill("QUEUE_FOR_BUDDY"));
  Json c = cancelTrigger(q, "2026-03-05T08:00:00.000Z");
  EXPECT_EQ(c["trigger"]["status"], "CANCELLED");
  EXPECT_EQ(c["updated_at"], "2026-03-05T08:00:00.000Z");
  Json done = q;
  done["trigger"]["status"] = "DONE";
  done["trigger"]["linked_assessment_id"] = "k1";
  EXPECT_EQ(cancelTrigger(done, "2026-03-05T08:00:00.000Z"), done);

  Json withParts =
      note("n2", "s1", "w3", 3, "x", skill("QUEUE_FOR_BUDDY", "QUEUED", {"subtest2_sounds", "subtest4_read"}));
  // Prefill subtests are named in "what". A rolled entry adds the note's week to "who".
  EXPECT_EQ(checkEntryTexts(Json{{"rolled", true}}, withParts),
            Json({{"what", "Skill check: Sounds, Read"}, {"who", "A2 · from phone (week 3)"}}));
  // With no observer role, "who" is just "from phone". A TYPE1_TARL note reads as "Placement:
  // move-up".
  withParts.erase("observer_role");
  withParts["trigger"]["type"] = "TYPE1_TARL";
  EXPECT_EQ(checkEntryTexts(Json{{"rolled", false}}, withParts),
            Json({{"what", "Placement: move-up"}, {"who", "from phone"}}));
}

TEST(Notes, LaunchRoutesAndRuns) {
  Json a = note("n1", "s1", "w4", 4, "t", skill("LAUNCH_NOW", "QUEUED", {"subtest2_sounds", "subtest3_blend"}));
  Json b = note("n2", "s2", "w4", 4, "t", skill("LAUNCH_NOW"));
  Json c = note("n3", "s3", "w4", 4, "t", skill("LAUNCH_NOW"));
  // Skill checks go to /student/assess with the prefill joined by commas. Notes with an empty
  // prefill have no prefill key, as n3's route shows.
  EXPECT_EQ(
      launchRouteFor(a, "w4"),
      Json::parse(
          R"({"path":"/student/assess","query":{"id":"s1","obs":"n1","prefill":"subtest2_sounds,subtest3_blend"}})"));
  Json p = b;
  p["trigger"]["type"] = "TYPE1_TARL";
  // Placements go to /assess, keyed by student and class session. The session id passed in is
  // used, not the note's own.
  EXPECT_EQ(launchRouteFor(p, "w9"),
            Json::parse(R"({"path":"/assess","query":{"student":"s2","class_session":"w9"}})"));

  // The run lists note ids in order, with a zero-based "at". The label is one-based: "1 of 3".
  Json route = launchRunRoute(Json::array({a, b, c}), "w4");
  EXPECT_EQ(route["query"]["run"], "n1,n2,n3");
  EXPECT_EQ(route["query"]["at"], "0");
  EXPECT_EQ(readLaunchRun(route["query"])["label"], "1 of 3");
  // The next waiting note: n2 is done already, so the run moves to n3.
  Json notes = Json::array({a, b, c});
  // Notes already DONE are skipped, so from position 0 the run jumps to n3 at "2". From the last
  // position nextInRun returns null.
  notes[1]["trigger"]["status"] = "DONE";
  Json next = nextInRun(route["query"], notes);
  EXPECT_EQ(next["query"], Json::parse(R"({"id":"s3","obs":"n3","run":"n1,n2,n3","at":"2"})"));
  EXPECT_EQ(readLaunchRun(next["query"])["label"], "3 of 3");
  EXPECT_EQ(nextInRun(next["query"], notes), nullptr);
  // Leaving a run keeps the route's id and obs and drops run and at.
  EXPECT_EQ(leaveRun(next["query"]), Json::parse(R"({"id":"s3","obs":"n3"})"));

  // Rejected runs: a single note, a duplicate id, an empty id, "at" out of range, negative or not
  // a number, and 13 ids.
  for (Json bad :
       {Json{{"run", "n1"}, {"at", "0"}}, Json{{"run", "n1,n1"}, {"at", "0"}}, Json{{"run", "n1,,n2"}, {"at", "0"}},
        Json{{"run", "n1,n2"}, {"at", "2"}}, Json{{"run", "n1,n2"}, {"at", "-1"}}, Json{{"run", "n1,n2"}, {"at", "x"}},
        Json{{"run", "a,b,c,d,e,f,g,h,i,j,k,l,m"}, {"at", "0"}}})
    EXPECT_EQ(readLaunchRun(bad), nullptr) << bad.dump();
  // Fourteen notes are cut to a run of twelve.
  Json many = Json::array();
  for (int i = 0; i < 14; ++i) {
    Json n = b;
    n["id"] = "x" + std::to_string(i);
    many.push_back(n);
  }
  EXPECT_EQ(readLaunchRun(launchRunRoute(many, "w4")["query"])["label"], "1 of 12");
}

TEST(Notes, BlockListSeatFocusAndSplit) {
  // The 10–12 minute gap has no club block. The second station segment has no instance.
  Json timeline = Json::parse(R"({"segments":[
    {"from_min":0,"to_min":10,"club_block":"silent_signal","club_instance":"silent_signal-1"},
    {"from_min":10,"to_min":12},
    {"from_min":12,"to_min":40,"club_block":"station_split","club_instance":"station_split-1","club_screen":"P3"},
    {"from_min":40,"to_min":68,"club_block":"station_split","club_screen":"P4"},
    {"from_min":68,"to_min":90,"club_block":"buddy_reading","club_instance":"buddy_reading-1"}]})");
  // The gap segment is dropped, leaving four blocks. Station segments are numbered in order:
  // R1·F1, R2·F2.
  Json list = blockListOf(timeline);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0]["label"], "Silent signal");
  EXPECT_EQ(list[1]["label"], "Station R1 · F1");
  // A segment without an instance is keyed by its index, "seg:3". Its left group comes from screen
  // P4's left track, B2.
  EXPECT_EQ(list[2]["key"], "seg:3");
  EXPECT_EQ(list[2]["left_group"], "B2");
  EXPECT_EQ(list[2]["label"], "Station R2 · F2");
  EXPECT_EQ(list[3]["label"], "Reading buddies");

  // Seat T1 with three adults takes B2 here. T2 with two adults takes the other tracks.
  EXPECT_EQ(seatFocus(list[2], "T1", "3_ADULTS")["tracks"], Json::array({"B2"}));
  EXPECT_EQ(seatFocus(list[2], "T2", "2_ADULTS")["tracks"], Json::array({"B1", "INT", "ADV"}));
  EXPECT_EQ(focusLabel(seatFocus(list[1], "T3", "3_ADULTS")), "Your group: Intermediate, Advanced");
  // In buddy reading, the seat and staff mode decide a half (A1), the little ones, or everyone.
  EXPECT_EQ(seatFocus(list[3], "T1", "3_ADULTS")["half"], "A1");
  EXPECT_EQ(seatFocus(list[3], "T2", "2_ADULTS")["kind"], "LITTLE");
  EXPECT_EQ(seatFocus(list[3], "T1", "2_ADULTS")["kind"], "ALL");
  // No entry means the whole room.
  EXPECT_EQ(focusLabel(seatFocus(nullptr, "T1", "3_ADULTS")), "Everyone here");
  EXPECT_EQ(seatFocus(list[0], "T2", "3_ADULTS")["kind"], "ALL");

  Json kids = Json::parse(R"([
    {"student_id":"a","current_group":"UGO_A1","age_years":6},
    {"student_id":"b","current_group":"MIXED_BC","age_years":11},
    {"student_id":"c","current_group":null,"age_years":null},
    {"student_id":"d","current_group":"ENYI_C","age_years":12}])");
  // Returns only the ids of the pinned children, in the order splitByFocus gives them.
  auto pinned = [&](Json focus, Json halves = Json::object()) {
    std::vector<std::string> out;
    Json split = splitByFocus(kids, focus, halves);
    for (const Json& k : split["pinned"]) out.push_back(k["student_id"]);
    return out;
  };
  // A B1 focus pins the UGO child and the child with no group. INT pins MIXED_BC, and LITTLE pins
  // the six-year-old.
  EXPECT_EQ(pinned(Json{{"kind", "TRACKS"}, {"tracks", {"B1"}}}), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(pinned(Json{{"kind", "TRACKS"}, {"tracks", {"INT"}}}), (std::vector<std::string>{"b"}));
  EXPECT_EQ(pinned(Json{{"kind", "LITTLE"}}), (std::vector<std::string>{"a"}));
  // A check-in half keeps the halves list's order, d then b, and skips the unknown "zz".
  EXPECT_EQ(pinned(Json{{"kind", "CHECK_IN"}, {"half", "A2"}}, Json{{"A2", {"d", "zz", "b"}}}),
            (std::vector<std::string>{"d", "b"}));
  EXPECT_EQ(pinned(Json{{"kind", "ALL"}}).size(), 4u);
}
