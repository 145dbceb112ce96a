// Season lessons: each check against one valid lesson changed in one place, the library's
// refusals and fallback, the lessons of a week with jumps, and the red-alert texts.
#include "programme/seasons.hpp"

#include <gtest/gtest.h>

#include "api/registry.hpp"
#include "programme/course.hpp"

namespace vrd::programme {
namespace {

// One complete lesson L01 that the validator accepts unchanged. It has seven checkpoints, screens
// P1 to P7, and a P3 station that uses all seven widget types, so each check in the next test can
// be broken by a single edit. B1's phonemes match the course outline for B1 L01. The P3 and P4
// right sides each pair one TEACHER_LED card with one SELF_PACED card. Both needs_review flags are
// true.
const char* kLesson = R"({
  "lesson_id": "L01",
  "theme": {"en": "Market Morning", "ig": "Ụtụtụ ahịa"},
  "red_alert": "Listen for a clean last sound.",
  "tracks": {
    "B1": {"focus": "s, a, t", "jolly_group": "Group 1a", "phonemes": ["s", "a", "t"]},
    "B2": {"focus": "ai, j, oa", "phonemes": ["ai", "j", "oa"]},
    "INT": {"focus": "Reading short sentences"},
    "ADV": {"focus": "Reading a passage aloud"}
  },
  "checkpoints": [
    {"chime": "TRANSITION", "banner": "Time to move: into your groups."},
    {"chime": "SOFT_PING", "banner": "Halfway: A3 changes table."},
    {"chime": "ROTATION", "banner": "Children stay. A1 and A2 change groups."},
    {"chime": "SOFT_PING", "banner": "Halfway: A3 changes table."},
    {"chime": "TRANSITION", "banner": "Reading buddies."},
    {"chime": "SOFT_PING", "banner": "Buddies: swap who reads."},
    {"chime": "CELEBRATION", "banner": "Game time, then fold your little book."}
  ],
  "screens": [
    {"screen_id": "P1", "layout_mode": "WHOLE_CLASS",
     "teacher_actions": {"A1": "Show each card.", "A2": "Say each sound.", "A3": "Watch the back rows."},
     "teacher_cues": {"A1": "Card up, sound out.", "A2": "Echo.", "A3": "Look."},
     "student_actions": {"ALL": "Say each sound."},
     "big_screen_ui": {"flashcards": ["s", "a", "t"]}},
    {"screen_id": "P2", "layout_mode": "WHOLE_CLASS",
     "teacher_actions": {"A1": "Read the story.", "A2": "Point to the pictures.", "A3": "Ask the children."},
     "student_actions": {"ALL": "Listen and finish the page."},
     "big_screen_ui": {"flashcards": [], "story": {"title": "Ada at the Market",
       "pages": [{"text": "Ada sat on a mat.", "picture": {"brief": "Ada on a mat.", "placeholder_id": "ph-l01-mat"},
                  "glosses": [{"word": "mat", "ig": "ute"}]}],
       "completion": {"page": 1, "word": "mat"}}}},
    {"screen_id": "P3", "layout_mode": "SPLIT_STATION",
     "teacher_actions": {"A1": "Lead the sound buttons.", "A2": "Run the word chain.", "A3": "Start with the cards."},
     "student_actions": {"B1": "Touch and say."},
     "big_screen_ui": {"left": {"track": "B1", "red_alert": "Stop at the last sound: sat.", "widgets": [
        {"type": "SOUND_BUTTONS", "words": ["s|a|t", {"word": "sat", "segments": [
          {"text": "s", "mark": "dot"}, {"text": "a", "mark": "dot"}, {"text": "t", "mark": "dot", "stop": true}]}]},
        {"type": "WORD_CHAIN", "words": ["s|a|t", "p|a|t", "p|i|t", "p|i|n", "t|i|n"]},
        {"type": "ARM_TAP", "words": [{"word": "sat", "phonemes": ["s", "a", "t"]}]},
        {"type": "MINIMAL_PAIRS", "pairs": [{"left": "sat", "right": "sad"}]},
        {"type": "TRICKY_WORDS", "words": ["the"]},
        {"type": "SENTENCES", "lines": ["Sam sat."], "hide_buttons": false},
        {"type": "MASK_DICTATION", "words": ["a|t"]}]},
       "right": {"INT": {"card_id": "SA-INT-L01", "instruction": "Read the card.", "first_half": "TEACHER_LED"},
                 "ADV": {"card_id": "SA-ADV-L01", "instruction": "Read the passage.", "first_half": "SELF_PACED"}}}},
    {"screen_id": "P4", "layout_mode": "SPLIT_STATION",
     "teacher_actions": {"A1": "Read the sentences.", "A2": "Check each child.", "A3": "Swap tables."},
     "student_actions": {"B2": "Read the sentences."},
     "big_screen_ui": {"left": {"track": "B2", "widgets": [{"type": "SENTENCES", "lines": ["The goat ate."], "hide_buttons": true}]},
       "right": {"INT": {"card_id": "SA-INT-L01", "instruction": "Finish the card.", "first_half": "SELF_PACED"},
                 "ADV": {"card_id": "SA-ADV-L01", "instruction": "Talk about it.", "first_half": "TEACHER_LED"}}}},
    {"screen_id": "P5", "layout_mode": "BUDDY_ENGINE",
     "teacher_actions": {"A1": "Pair the readers.", "A2": "Listen in.", "A3": "Listen in."},
     "student_actions": {"ALL": "Read to your buddy."},
     "big_screen_ui": {"reading": {"B1": "Sam Sat", "B2": "The Goat"}}},
    {"screen_id": "P6", "layout_mode": "GAME_AND_FOLD",
     "teacher_actions": {"A1": "Call the words.", "A2": "Keep score.", "A3": "Help the slow readers."},
     "student_actions": {"ALL": "Real or made up?"},
     "big_screen_ui": {"part": "GAME", "game_id": "REAL_OR_ALIEN",
       "tiers": {"B1": ["sat", "tas"], "B2": [], "INT_ADV": ["goat", "doat"]}, "alien_words": ["tas", "doat"]}},
    {"screen_id": "P7", "layout_mode": "GAME_AND_FOLD",
     "teacher_actions": {"A1": "Fold the books.", "A2": "Hand them out.", "A3": "Tidy up."},
     "student_actions": {"ALL": "Fold your little book."},
     "big_screen_ui": {"part": "FOLD", "reminder": "Read the little book with your family this week."}}
  ],
  "minibooks": {
    "B1": {"title": "Sam Sat", "warmup": ["sat", "Sam"], "pages": ["Sam sat.", "Sat, Sam.", "a", "b", "c", "d", "e", "f"],
           "pictures": ["sa-b1-l01-p1", null, "x", "x", "x", "x", "x", null]},
    "B2": {"title": "The Goat", "pages": ["a", "b", "c", "d", "e", "f", "g", "h"]}
  },
  "tiered_qa": {"story_title": "Ada at the Market", "moral": "Sharing makes the day bright.",
    "tiers": {"LITERAL": {"question": "Where did Ada sit?", "answer": "On a mat.", "igbo_hint": [{"word": "mat", "ig": "ute"}]},
              "SEQUENCE": {"question": "What happened next?", "listen_for": "She went home."},
              "INFERENCE": {"question": "Why was Ada happy?", "listen_for": "She had a friend."},
              "MORAL": {"question": "What can we learn?", "listen_for": "Share with others."}},
    "needs_review": true},
  "needs_review": true
})";

// Parses afresh on every call, so each case edits its own copy and the fixture text never changes.
Json lesson() { return Json::parse(kLesson); }

// A successful answer has no errors key, so this yields an empty array; one comparison then covers
// both outcomes.
Json errorsOf(const Json& answer) { return answer.value("errors", Json::array()); }

TEST(SeasonLessons, TheFixtureIsValid) {
  // On success the validator hands the lesson back as given; dump(1) prints any errors when it
  // fails.
  Json v = validateSeasonLesson(lesson());
  EXPECT_EQ(v["ok"], true) << v.dump(1);
  EXPECT_EQ(v["lesson"], lesson());
}

// One change per message: the error list must hold exactly {path, message}.
TEST(SeasonLessons, EachFaultIsNamedAtItsPlace) {
  // One row per check: apply one edit to the fixture, then expect exactly one error with this path
  // and message.
  struct Case {
    const char* pointer;  // JSON pointer into the lesson; "" leaves it
    Json value;           // the new value (discarded = remove)
    const char* path;
    const char* message;
  };
  // A discarded value serves as a sentinel rather than data: the loop checks is_discarded and
  // erases the addressed key or element instead of assigning.
  const Json gone = Json::value_t::discarded;
  // Four words, one short of the 5 to 7 that a word chain allows.
  const Json chain4 = {"s|a|t", "p|a|t", "p|i|t", "p|i|n"};
  // Five sounds for "stamp", one over the arm-tap limit of 4. The error lands on
  // words[0].phonemes, not on the widget.
  const Json tap5 = {{{"word", "stamp"}, {"phonemes", {"s", "t", "a", "m", "p"}}}};
  // Marks the single letter "t" with a dash; a dash needs two or more letters.
  const Json dashT = {
      {{"word", "sat"},
       {"segments",
        {{{"text", "s"}, {"mark", "dot"}}, {{"text", "a"}, {"mark", "dot"}}, {{"text", "t"}, {"mark", "dash"}}}}}};
  // Marks the two letters "sh" with a dot, which may cover only one letter.
  const Json dotSh = {{{"word", "sh"}, {"segments", {{{"text", "sh"}, {"mark", "dot"}, {"stop", true}}}}}};
  // Several faults are reported on a parent node: a removed checkpoint gives "$.checkpoints" with
  // "expected 7 items, got 6", and empty flashcards give big_screen_ui. A page of 1.5 or -1 fails
  // the type check, while the largest 64-bit page is a valid integer and fails only as "not a
  // page". The moral limit counts every character, spaces and full stop included: this moral is
  // 33. An empty B2 game tier passes in the fixture, but a non-empty tier needs both a real word
  // and a made-up one.
  const Case cases[] = {
      {"/lesson_id", "L13", "$.lesson_id",
       "expected one of L01, L02, L03, L04, L05, L06, L07, L08, L09, L10, L11, L12"},
      {"/theme/ig", "  ", "$.theme.ig", "must not be empty"},
      {"/theme/en", "Cafe\xCC\x81", "$.theme.en", "string is not Unicode NFC"},
      {"/red_alert", 3, "$.red_alert", "expected a string"},
      {"/theme", "x", "$.theme", "expected an object"},
      {"/tracks/B1/phonemes", Json({"s", "a", "p"}), "$.tracks.B1.phonemes",
       "must match the course outline for B1 L01: [s, a, t]"},
      {"/tracks/INT/phonemes", Json({"zz"}), "$.tracks.INT.phonemes[0]", "unknown phoneme id \"zz\""},
      {"/tracks/MENTOR", Json({{"focus", "x"}}), "$.tracks.MENTOR", "expected one of B1, B2, INT, ADV"},
      {"/checkpoints/6", gone, "$.checkpoints", "expected 7 items, got 6"},
      {"/checkpoints/2/chime", "SOFT_PING", "$.checkpoints[2].chime", "expected one of ROTATION"},
      {"/screens/2/screen_id", "P4", "$.screens[2].screen_id", "screen 3 must be P3"},
      {"/screens/4/layout_mode", "WHOLE_CLASS", "$.screens[4].layout_mode", "P5 uses BUDDY_ENGINE"},
      {"/screens/0/teacher_cues/A1",
       "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen",
       "$.screens[0].teacher_cues.A1", "must be at most 15 words"},
      {"/screens/0/student_actions/MENTOR", "x", "$.screens[0].student_actions.MENTOR",
       "expected one of ALL, B1, B2, INT, ADV"},
      {"/screens/0/big_screen_ui/flashcards", Json::array(), "$.screens[0].big_screen_ui",
       "needs flashcards or a story"},
      {"/screens/1/big_screen_ui/story/pages/0/glosses/0/word", "market",
       "$.screens[1].big_screen_ui.story.pages[0].glosses[0].word", "is not in the page text"},
      {"/screens/1/big_screen_ui/story/completion/word", "sat", "$.screens[1].big_screen_ui.story.completion.word",
       "must be the last word of page 1 (\"mat\")"},
      {"/screens/1/big_screen_ui/story/completion/page", 2, "$.screens[1].big_screen_ui.story.completion.page",
       "is not a page of the story"},
      {"/screens/1/big_screen_ui/story/completion/page", Json(18446744073709551615ULL),
       "$.screens[1].big_screen_ui.story.completion.page", "is not a page of the story"},
      {"/screens/1/big_screen_ui/story/completion/page", 1.5, "$.screens[1].big_screen_ui.story.completion.page",
       "expected a non-negative integer"},
      {"/screens/1/big_screen_ui/story/completion/page", -1, "$.screens[1].big_screen_ui.story.completion.page",
       "expected a non-negative integer"},
      {"/screens/3/big_screen_ui/left/track", "B1", "$.screens[3].big_screen_ui.left.track", "P4 left side is B2"},
      {"/screens/2/big_screen_ui/right/ADV/first_half", "TEACHER_LED", "$.screens[2].big_screen_ui.right",
       "A3 is with one group at a time: one TEACHER_LED, one SELF_PACED"},
      {"/screens/2/big_screen_ui/left/widgets/1/words", chain4, "$.screens[2].big_screen_ui.left.widgets[1].words",
       "a word chain has 5 to 7 words"},
      {"/screens/2/big_screen_ui/left/widgets/2/words", tap5,
       "$.screens[2].big_screen_ui.left.widgets[2].words[0].phonemes", "an arm tap has 2 to 4 sounds"},
      {"/screens/2/big_screen_ui/left/widgets/0/words", dashT,
       "$.screens[2].big_screen_ui.left.widgets[0].words[0].segments[2]", "a dash marks two or more letters"},
      {"/screens/2/big_screen_ui/left/widgets/0/words/1/segments/0/mark", "dash",
       "$.screens[2].big_screen_ui.left.widgets[0].words[1].segments[0]", "a dash marks two or more letters"},
      {"/screens/2/big_screen_ui/left/widgets/0/words", dotSh,
       "$.screens[2].big_screen_ui.left.widgets[0].words[0].segments[0]", "a dot marks one letter"},
      {"/screens/2/big_screen_ui/left/widgets/0/words/1/segments/0/mark", "arc",
       "$.screens[2].big_screen_ui.left.widgets[0].words[1].segments", "arc ends come in a pair"},
      {"/screens/2/big_screen_ui/left/widgets/0/words/1/word", "sad",
       "$.screens[2].big_screen_ui.left.widgets[0].words[1].segments", "segments spell \"sat\", not \"sad\""},
      {"/screens/2/big_screen_ui/left/widgets/0/words/1/segments/0/stop", true,
       "$.screens[2].big_screen_ui.left.widgets[0].words[1].segments[0].stop", "only the last segment can stop"},
      {"/screens/2/big_screen_ui/left/widgets/0/words/1/tricky", false,
       "$.screens[2].big_screen_ui.left.widgets[0].words[1].tricky", "must be true or left out"},
      {"/screens/2/big_screen_ui/left/widgets/0/words/0", "s||t", "$.screens[2].big_screen_ui.left.widgets[0].words[0]",
       "must not be empty"},
      {"/screens/2/big_screen_ui/left/widgets/5/hide_buttons", "no",
       "$.screens[2].big_screen_ui.left.widgets[5].hide_buttons", "expected a boolean"},
      {"/screens/2/big_screen_ui/left/widgets/3/type", "BINGO", "$.screens[2].big_screen_ui.left.widgets[3].type",
       "expected one of SOUND_BUTTONS, MASK_DICTATION, ARM_TAP, MINIMAL_PAIRS, TRICKY_WORDS, SENTENCES, WORD_CHAIN"},
      {"/screens/2/big_screen_ui/left/widgets", Json::array(), "$.screens[2].big_screen_ui.left.widgets",
       "must not be empty"},
      {"/screens/5/big_screen_ui/part", "FOLD", "$.screens[5].big_screen_ui.part", "P6 is GAME"},
      {"/screens/5/big_screen_ui/game_id", "SOUND_SNAP", "$.screens[5].big_screen_ui.alien_words",
       "only REAL_OR_ALIEN has made-up words"},
      {"/screens/5/big_screen_ui/alien_words/2", "zog", "$.screens[5].big_screen_ui.alien_words[2]",
       "zog is not in any tier"},
      {"/screens/5/big_screen_ui/tiers/B2", Json({"goat"}), "$.screens[5].big_screen_ui.tiers.B2",
       "needs at least one real word and one made-up word"},
      {"/minibooks/B1/warmup", Json({"a", "b", "c", "d", "e", "f", "g"}), "$.minibooks.B1.warmup",
       "at most 6 warm-up words"},
      {"/minibooks/B2/pages/7", gone, "$.minibooks.B2.pages", "expected 8 items, got 7"},
      {"/minibooks/B1/pictures/7", gone, "$.minibooks.B1.pictures", "needs 8 entries, a picture id or null"},
      {"/tiered_qa/moral", "A kind heart makes a market glow.", "$.tiered_qa.moral",
       "must be at most 32 letters (it is 33)"},
      {"/tiered_qa/tiers/INFERENCE/answer", "Yes.", "$.tiered_qa.tiers.INFERENCE.answer",
       "only the first question has an answer on the big screen; use listen_for"},
      {"/tiered_qa/tiers/MORAL/listen_for", gone, "$.tiered_qa.tiers.MORAL", "needs an answer or listen_for"},
      {"/tiered_qa/tiers/LITERAL/igbo_hint", Json::array(), "$.tiered_qa.tiers.LITERAL.igbo_hint",
       "expected 1–2 words"},
      {"/tiered_qa/tiers/MORAL/igbo_hint", Json({{{"word", "a"}, {"ig", "b"}}}), "$.tiered_qa.tiers.MORAL.igbo_hint",
       "only the first question and the What Happened question have Igbo hints"},
      {"/tiered_qa/tiers/GUESS", Json({{"question", "?"}, {"listen_for", "x"}}), "$.tiered_qa.tiers.GUESS",
       "expected one of LITERAL, SEQUENCE, INFERENCE, MORAL"},
      {"/tiered_qa/tiers/LITERAL/question", "Which Levels did the B1 readers reach?",
       "$.tiered_qa.tiers.LITERAL.question", "must not name a level on the big screen (Levels, B1)"},
      {"/tiered_qa/needs_review", false, "$.tiered_qa.needs_review", "must be true until the questions are reviewed"},
      {"/needs_review", gone, "$.needs_review", "must be true until the content is reviewed"},
  };
  // Every case starts from a fresh fixture, so earlier edits never leak into later cases.
  for (const Case& c : cases) {
    Json l = lesson();
    const Json::json_pointer ptr(c.pointer);
    // For an array parent the last pointer token is an index (stoul). For an object parent it is a
    // key. The void cast gives both branches of the conditional the same type, because index erase
    // returns nothing and key erase returns a count.
    if (c.value.is_discarded()) {
      l[ptr.parent_pointer()].is_array() ? l[ptr.parent_pointer()].erase(std::stoul(ptr.back()))
                                         : (void)l[ptr.parent_pointer()].erase(ptr.back());
    } else {
      // Assigning through a pointer creates missing keys. That is how the MENTOR, GUESS and tricky
      // cases add members the fixture lacks.
      l[ptr] = c.value;
    }
    // Comparing the whole error list proves that one edit yields one error and no follow-on
    // errors; the pointer in the stream names the failing case.
    Json v = validateSeasonLesson(l);
    EXPECT_EQ(v["ok"], false) << c.pointer;
    EXPECT_EQ(errorsOf(v), Json::array({{{"path", c.path}, {"message", c.message}}})) << c.pointer;
  }
}

// Values exactly at the limits, which must pass.
TEST(SeasonLessons, EdgesThatPass) {
  // The seven-word chain is the top of the 5 to 7 range.
  Json l = lesson();
  // A seven-word chain, a gloss word with different case, and an arc pair.
  l["screens"][2]["big_screen_ui"]["left"]["widgets"][1]["words"] = {"s|a|t", "p|a|t", "p|i|t", "p|i|n",
                                                                     "t|i|n", "t|a|n", "p|a|n"};
  // "Mat" still matches the page word "mat", so the gloss check ignores case.
  l["screens"][1]["big_screen_ui"]["story"]["pages"][0]["glosses"][0]["word"] = "Mat";
  // Two arc marks in one word form the pair that a lone arc lacks. The word has no stop segment,
  // so a stop is optional.
  l["screens"][2]["big_screen_ui"]["left"]["widgets"][0]["words"] = {{{"word", "cake"},
                                                                      {"segments",
                                                                       {{{"text", "c"}, {"mark", "dot"}},
                                                                        {{"text", "a"}, {"mark", "arc"}},
                                                                        {{"text", "k"}, {"mark", "dot"}},
                                                                        {{"text", "e"}, {"mark", "arc"}}}}}};
  // A(1) kind(6) heart(12) makes(18) a(20) bright(27) day(31) plus the full stop gives 32, exactly
  // the limit.
  l["tiered_qa"]["moral"] = "A kind heart makes a bright day.";  // 32 letters
  EXPECT_EQ(validateSeasonLesson(l)["ok"], true) << validateSeasonLesson(l).dump(1);
}

// In the list validator every path gets a "$[i]" prefix. The second lesson also uses L01, so it is
// flagged at $[1].lesson_id.
TEST(SeasonLessons, ListPathsAndDuplicates) {
  Json second = lesson();
  // A number among the words is neither a "s|a|t" string nor a word object, and it is reported as
  // "expected an object".
  second["screens"][2]["big_screen_ui"]["left"]["widgets"][0]["words"] = Json::array({"s|a|t", 7});
  Json v = validateSeasonLessons(Json::array({lesson(), second}));
  // The lesson's own errors come before the duplicate error for that same element.
  EXPECT_EQ(
      errorsOf(v),
      (Json{{{"path", "$[1].screens[2].big_screen_ui.left.widgets[0].words[1]"}, {"message", "expected an object"}},
            {{"path", "$[1].lesson_id"}, {"message", "duplicate lesson L01"}}}));
  // A non-array list is refused with a single error at the root.
  EXPECT_EQ(errorsOf(validateSeasonLessons(Json("x"))), (Json{{{"path", "$"}, {"message", "expected an array"}}}));
  EXPECT_EQ(errorsOf(validateSeasonLesson(Json::array())), (Json{{{"path", "$"}, {"message", "expected an object"}}}));
  Json k = lesson();
  // A key that is not NFC is reported on the object that holds it, with the key quoted in the
  // message.
  k["theme"]["e\xCC\x81"] = "x";
  EXPECT_EQ(errorsOf(validateSeasonLesson(k)),
            (Json{{{"path", "$.theme"}, {"message", "key \"e\xCC\x81\" is not Unicode NFC"}}}));
  // An empty list is valid: there are no lessons to check and no duplicates.
  EXPECT_EQ(validateSeasonLessons(Json::array())["ok"], true);
}

// ---- the library

Json redAlert(const std::string& code) {
  // A red alert the library accepts for the given code: its lesson_id equals its key, it has a
  // focus from the allowed three, one pair, and needs_review is true. The screen text carries the
  // code, so tests can tell alerts apart.
  return Json{{"lesson_id", code},
              {"focus", {"FINAL_CONSONANT"}},
              {"screen", "Stop at the last sound: " + code + "."},
              {"teacher", "Listen for the last sound."},
              {"examples", {{{"say", "sat"}, {"not", "satu"}}}},
              {"pairs", {{{"left", "sat"}, {"right", "sad"}, {"focus", "FINAL_CONSONANT"}}}},
              {"accent", {{"let_go", {"a rolled r"}}, {"watch", {"an added vowel"}}}},
              {"needs_review", true}};
}

// A valid lesson for any code. The English theme becomes the text later tests read, such as "A
// L05", to see which season and lesson a lookup returned.
Json lessonFor(const std::string& code, const std::string& theme) {
  Json l = lesson();
  l["lesson_id"] = code;
  l["theme"]["en"] = theme;
  for (const char* band : {"B1", "B2"}) {
    // May return null. B1 and B2 phonemes are copied from the course outline so the outline check
    // passes. Where the outline gives no entry or no sounds, the phonemes key is removed.
    const FocusEntry* f = lessonFocus(band, code);
    if (f && !f->sounds.empty())
      l["tracks"][band]["phonemes"] = f->sounds;
    else
      l["tracks"][band].erase("phonemes");
  }
  return l;
}

// Season content with the given number of lessons, a red alert for each, and empty card and sheet
// lists. Fewer than 12 lessons gives a season that counts as content but not as written.
Json season(const std::string& pack, int lessons, const std::string& theme) {
  Json s = {{"pack", pack},
            {"lessons", Json::array()},
            {"red_alerts", Json::object()},
            {"mission_cards", Json::array()},
            {"mission_sheets", Json::array()}};
  // Written out of order: the library puts them in order.
  for (int n = lessons; n >= 1; --n) {
    // n counts down from `lessons` to 1, so lessons arrive in reverse and the library must sort
    // them; n - 1 turns the one-based lesson number into an index.
    const std::string code = lessonCodes()[static_cast<size_t>(n - 1)];
    s["lessons"].push_back(lessonFor(code, theme + " " + code));
    s["red_alerts"][code] = redAlert(code);
  }
  return s;
}

TEST(SeasonLibrary, RefusalsAndWhatIsWritten) {
  // Two contents for the same pack are refused outright.
  auto twice = seasonLibrary(Json::array({season("SEASON_A", 12, "A"), season("SEASON_A", 12, "A")}));
  ASSERT_FALSE(twice.ok());
  EXPECT_EQ(twice.error().message, "season SEASON_A is given twice");
  // Without Season A the library is refused, since every unwritten season falls back to it.
  auto noA = seasonLibrary(Json::array({season("SEASON_B", 12, "B")}));
  ASSERT_FALSE(noA.ok());
  EXPECT_EQ(noA.error().message, "Season A must be written: unwritten seasons fall back to it");
  Json brokenA = season("SEASON_A", 12, "A");
  // One missing red alert leaves Season A unwritten. Because A must be written, the whole library
  // fails, and seasonProblems names the single gap.
  brokenA["red_alerts"].erase("L07");
  EXPECT_FALSE(seasonLibrary(Json::array({brokenA})).ok());
  EXPECT_EQ(seasonProblems(brokenA), (Json{{{"path", "$.red_alerts.L07"}, {"message", "missing red alert for L07"}}}));

  Json badAlertC = season("SEASON_C", 12, "C");
  // An alert's lesson_id must equal the key it is filed under: only "L03" is accepted here.
  badAlertC["red_alerts"]["L03"]["lesson_id"] = "L04";
  badAlertC["red_alerts"]["L05"]["focus"] = {"LOUDNESS"};
  EXPECT_EQ(seasonProblems(badAlertC),
            (Json{{{"path", "$.red_alerts.L03.lesson_id"}, {"message", "expected one of L03"}},
                  {{"path", "$.red_alerts.L05.focus[0]"},
                   {"message", "expected one of FINAL_CONSONANT, CLUSTER, VOWEL_LENGTH"}}}));
  // A broken C does not sink the library. C counts under with_content only, and the summary lists
  // seasons in A, B, C order whatever the input order.
  auto lib = seasonLibrary(Json::array({badAlertC, season("SEASON_B", 12, "B"), season("SEASON_A", 12, "A")}));
  ASSERT_TRUE(lib.ok());
  EXPECT_EQ(lib.value().summary(),
            (Json{{"written", {"SEASON_A", "SEASON_B"}}, {"with_content", {"SEASON_A", "SEASON_B", "SEASON_C"}}}));
  EXPECT_TRUE(lib.value().isWritten("SEASON_B"));
  EXPECT_FALSE(lib.value().isWritten("SEASON_C"));
  EXPECT_EQ(lib.value().seasonOf("SEASON_B")["lessons"][0]["lesson_id"], "L01");
  // The unwritten C resolves to Season A's content, whose pack reads SEASON_A.
  EXPECT_EQ(lib.value().seasonOf("SEASON_C")["pack"], "SEASON_A");
  EXPECT_EQ(lib.value().lessonOf("SEASON_B", "L12")["theme"]["en"], "B L12");
  // A code outside the season's lessons yields null, not an error.
  EXPECT_TRUE(lib.value().lessonOf("SEASON_B", "L13").is_null());
  // Input that is not a usable list of contents is refused.
  EXPECT_FALSE(seasonLibrary(Json::array({Json{{"pack", "SEASON_D"}}})).ok());
  EXPECT_FALSE(seasonLibrary(Json("x")).ok());
}

// Season B with only 11 lessons is content but not written.
TEST(SeasonLibrary, AnUnwrittenSeasonFallsBackToSeasonA) {
  const Json config = Json::object();
  auto lib = seasonLibrary(Json::array({season("SEASON_A", 12, "A"), season("SEASON_B", 11, "B")}));
  ASSERT_TRUE(lib.ok());
  EXPECT_EQ(lib.value().summary()["written"], Json({"SEASON_A"}));
  EXPECT_EQ(lib.value().summary()["with_content"], Json({"SEASON_A", "SEASON_B"}));
  // Week 13 is the first week of the second season. With B unwritten, the skin falls back to A and
  // lesson 1 is taken from A, giving "A L01".
  EXPECT_EQ(lib.value().skinForWeek(config, 13), "SEASON_A");
  EXPECT_EQ(lib.value().seasonForWeek(config, 13)["pack"], "SEASON_A");
  EXPECT_EQ(lib.value().lessonForWeek(config, 13)["theme"]["en"], "A L01");
  // With B written, week 13 is Season B's first lesson.
  auto both = seasonLibrary(Json::array({season("SEASON_A", 12, "A"), season("SEASON_B", 12, "B")}));
  // Once B has all 12 lessons, week 13 gives "B L01", while week 5 stays in A as lesson 5.
  EXPECT_EQ(both.value().lessonForWeek(config, 13)["theme"]["en"], "B L01");
  EXPECT_EQ(both.value().lessonForWeek(config, 5)["theme"]["en"], "A L05");
  // A week given as a string, or week 0, selects no lesson and yields null.
  EXPECT_TRUE(both.value().lessonForWeek(config, "5").is_null());
  EXPECT_TRUE(both.value().lessonForWeek(config, 0).is_null());
}

// The jump config moves B1 from week 5 onward to season 2 lesson 2.
TEST(SeasonLibrary, LessonSetsWithABandJump) {
  // B1 jumps at week 5 to season 2 lesson 2: still a Season A week, so a Season A lesson.
  const Json config = {{"club_track_lesson_jumps", {{"B1", {{{"week", 5}, {"season", 2}, {"lesson_no", 2}}}}}}};
  auto lib = seasonLibrary(Json::array({season("SEASON_A", 12, "A"), season("SEASON_B", 12, "B")}));
  ASSERT_TRUE(lib.ok());
  // The other tracks follow the WHOLE slot, L05.
  Json set = lib.value().lessonSetForWeek(config, 5);
  EXPECT_EQ(set["week"], 5);
  EXPECT_EQ(set["pack"], "SEASON_A");
  EXPECT_EQ(set["slots"]["WHOLE"], (Json{{"season", 1}, {"lesson", "L05"}, {"lesson_no", 5}}));
  // The B1 slot records season 2, L02 and lesson_no 2, yet its lesson comes from week 5's own
  // pack, so the theme reads "A L02".
  EXPECT_EQ(set["slots"]["B1"], (Json{{"season", 2}, {"lesson", "L02"}, {"lesson_no", 2}}));
  EXPECT_EQ(set["lessons"]["B1"]["theme"]["en"], "A L02");
  EXPECT_EQ(set["lessons"]["ADV"]["theme"]["en"], "A L05");
  EXPECT_EQ(lib.value().lessonForTrack(config, 5, "B1")["theme"]["en"], "A L02");
  // The week splits because B1's lesson differs from WHOLE's. lessonGroups lists WHOLE's group
  // first, then the jumped tracks.
  EXPECT_TRUE(isSplitWeek(set["slots"]));
  EXPECT_EQ(lessonGroups(set["slots"]), (Json{{{"lesson", "L05"}, {"tracks", {"WHOLE", "B2", "INT", "ADV"}}},
                                              {{"lesson", "L02"}, {"tracks", {"B1"}}}}));
  // The line joins each group's lesson, prefixed for the season, with " · ".
  EXPECT_EQ(lessonGroupsLine(set["slots"], "SEASON_A"), "SA-L05 · SA-L02");
  // Week 4 is before the jump, so it has one lesson for every track and no groups line (null).
  Json plain = lib.value().lessonSetForWeek(config, 4);
  EXPECT_FALSE(isSplitWeek(plain["slots"]));
  EXPECT_TRUE(lessonGroupsLine(plain["slots"], "SEASON_A").is_null());
  // Week 0 still yields a set, with null slots and null lessons rather than a failure.
  Json none = lib.value().lessonSetForWeek(config, 0);
  EXPECT_TRUE(none["slots"]["WHOLE"].is_null());
  EXPECT_TRUE(none["lessons"]["B1"].is_null());
  // Malformed slots give false and an empty group list instead of failing.
  EXPECT_FALSE(isSplitWeek(Json("junk")));
  EXPECT_EQ(lessonGroups(Json(3)), Json::array());
}

TEST(RedAlerts, NotesBattleLinesAndFocus) {
  Json a = redAlert("L01");
  a["model_only"] = "Model it; do not drill it.";
  // Notes come in a fixed order: the teacher note, then kFinalSoundNote because the focus includes
  // FINAL_CONSONANT, then model_only when present.
  EXPECT_EQ(redAlertNotes(a), (Json{"Listen for the last sound.", kFinalSoundNote, "Model it; do not drill it."}));
  a["focus"] = {"CLUSTER"};
  a.erase("model_only");
  // With a CLUSTER focus and no model_only, only the teacher note remains.
  EXPECT_EQ(redAlertNotes(a), (Json{"Listen for the last sound."}));
  // A non-object alert yields an empty list.
  EXPECT_EQ(redAlertNotes(Json(3)), Json::array());

  // The sentence is chosen by the pair's focus and followed by ": left, right.".
  EXPECT_EQ(pairBattleLine({{"left", "ship"}, {"right", "sheep"}, {"focus", "VOWEL_LENGTH"}}),
            "Make the long one longer: ship, sheep.");
  EXPECT_EQ(pairBattleLine({{"left", "sip"}, {"right", "slip"}, {"focus", "CLUSTER"}}),
            "Glue the sounds, nothing in between: sip, slip.");
  EXPECT_EQ(pairBattleLine({{"left", "cat"}, {"right", "cap"}, {"focus", "FINAL_CONSONANT"}}),
            "Say the last sound, add nothing: cat, cap.");

  // Alerts may be an object keyed by lesson or a plain array. The line and each screen text match
  // after trimming surrounding whitespace, and the first focus of the matching alert is returned.
  const Json alerts = {{"L01", {{"screen", " Pure sounds: s, not suh. "}, {"focus", {"FINAL_CONSONANT", "CLUSTER"}}}},
                       {"L02", {{"screen", "Long and short: ship, sheep."}, {"focus", {"VOWEL_LENGTH"}}}}};
  EXPECT_EQ(redAlertFocusOf("Pure sounds: s, not suh.", alerts), "FINAL_CONSONANT");
  Json list = Json::array({alerts["L01"], alerts["L02"]});
  EXPECT_EQ(redAlertFocusOf(" Long and short: ship, sheep.\n", list), "VOWEL_LENGTH");
  // No match, or an empty line, yields null.
  EXPECT_TRUE(redAlertFocusOf("Something else.", list).is_null());
  EXPECT_TRUE(redAlertFocusOf("", list).is_null());

  // Eight entries, named by the book id plus "-p" and the page number, with null at pages 2 and 8,
  // like the fixture's B1 pictures.
  EXPECT_EQ(littleBookPictures("sa-b1-l01"), (Json{"sa-b1-l01-p1", nullptr, "sa-b1-l01-p3", "sa-b1-l01-p4",
                                                   "sa-b1-l01-p5", "sa-b1-l01-p6", "sa-b1-l01-p7", nullptr}));
}

TEST(SeasonOps, BadArgumentsFailCleanly) {
  // Wrong counts and types of arguments, sent to each listed operation, must still produce an
  // object answer rather than an exception.
  for (const char* args : {"[]", "[1,2,3,4]", "[null]", "[\"x\"]"}) {
    for (const char* op :
         {"programme.buildLessonSet", "programme.lessonGroupsLine", "programme.pairBattleLine",
          "programme.validateSeasonLessons", "programme.seasonLibrary", "programme.littleBookPictures"}) {
      Json r = api::callJson(op, Json::parse(args));
      EXPECT_TRUE(r.is_object()) << op << args;
    }
  }
  // Config {} and week 3 select L03 from the lesson list passed as the lookup. The lesson comes
  // back with its extra field x, so this path does not validate lessons.
  Json r =
      api::callJson("programme.buildLessonSet", Json::parse(R"([{}, 3, "SEASON_A", [{"lesson_id": "L03", "x": 1}]])"));
  EXPECT_EQ(r["value"]["lessons"]["WHOLE"]["x"], 1) << r;
  // An empty contents list has no Season A, so the library call answers ok false.
  EXPECT_EQ(api::callJson("programme.seasonLibrary", Json::parse("[[]]"))["ok"], false);
}

}  // namespace
}  // namespace vrd::programme
