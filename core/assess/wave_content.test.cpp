// Big-assessment content: the built-in set passes, and each rule catches its own defect.
#include "assess/wave_content.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace vrd::assess;
using Json = vrd::text::Json;

// Null content passed to waveContentProblems means the built-in set, which must load as an object
// and break no rule.
TEST(WaveContent, BuiltInSetPasses) {
  const Json& c = waveContent();
  ASSERT_TRUE(c.is_object());
  EXPECT_EQ(waveContentProblems(nullptr), Json::array());
  EXPECT_EQ(c["bundle_id"], "IG_EN_WAVE_TARL_EGRA_V1");
  ASSERT_EQ(c["forms"].size(), 3u);
  for (const Json& f : c["forms"]) {
    EXPECT_EQ(f["needs_review"], true);
    // Gate letters are shown as their grapheme.
    for (const Json& l : f["gate"]["letter_sounds"]) EXPECT_EQ(l["display_alt"], l["grapheme"]);
  }
  // gateForm exposes the passage as story_orf and keeps the gate paragraph unchanged.
  Json gate = gateForm(c["forms"][0]);
  EXPECT_EQ(gate["story_orf"]["title"], "Uche Plants Corn");
  EXPECT_EQ(gate["paragraph"]["tokens"][0], "Emeka");
}

// Each case applies one defect to a fresh copy of the built-in set and expects that exact { path,
// message } among the problems. Other problems caused by the same edit are allowed.
TEST(WaveContent, OneDefectPerRule) {
  using Edit = std::function<void(Json&)>;
  // The tokens[54] and tokens[31] cases replace the last token of each passage, since passageEnd
  // looks only at the last token. The "kad" case reuses a word already present earlier in the set.
  // The total_words and NFC cases show placement problems reported under the big form's own paths.
  struct Case {
    Edit edit;
    const char* path;
    const char* message;
  } cases[] = {
      {[](Json& c) { c["forms"][0]["letter_grid"]["time_limit_sec"] = 45; }, "$.forms[0].letter_grid.time_limit_sec",
       "must be 60"},
      {[](Json& c) { c["forms"][2]["orf"]["time_limit_sec"] = 90; }, "$.forms[2].orf.time_limit_sec", "must be 60"},
      {[](Json& c) { c["forms"][0]["letter_grid"]["row_length"] = 5; }, "$.forms[0].letter_grid.row_length",
       "must be 10"},
      {[](Json& c) { c["forms"][1]["nonword_grid"]["row_length"] = 10; }, "$.forms[1].nonword_grid.row_length",
       "must be 5"},
      {[](Json& c) { c["forms"][0]["letter_grid"]["items"].erase(0); }, "$.forms[0].letter_grid.items",
       "must hold 50 items"},
      {[](Json& c) { c["forms"][2]["nonword_grid"]["items"].push_back("zem"); }, "$.forms[2].nonword_grid.items",
       "must hold 30 items"},
      {[](Json& c) { c["forms"][0]["letter_grid"]["items"][3] = "I"; }, "$.forms[0].letter_grid.items[3]",
       "must be lower case"},
      {[](Json& c) { c["forms"][1]["gate"]["letter_sounds"][0]["grapheme"] = "P"; },
       "$.forms[1].gate.letter_sounds[0].grapheme", "must be lower case"},
      {[](Json& c) { c["forms"][0]["orf"]["tokens"][54] = "orange"; }, "$.forms[0].orf.tokens[54]",
       "must end with . ? or !"},
      {[](Json& c) { c["forms"][1]["gate"]["paragraph"]["tokens"][31] = "clean"; },
       "$.forms[1].gate.paragraph.tokens[31]", "must end with . ? or !"},
      {[](Json& c) { c["forms"][0]["gate"]["paragraph"]["early_stop_sentence_end_index"] = 6; },
       "$.forms[0].gate.paragraph.early_stop_sentence_end_index", "must be the end of the first sentence"},
      {[](Json& c) { c["forms"][0]["orf"]["first_line_words"] = 8; }, "$.forms[0].orf.first_line_words",
       "must be the first line break + 1"},
      {[](Json& c) { c["forms"][0]["orf"]["comprehension_questions"][1]["unlock_after_word_index"] = 14; },
       "$.forms[0].orf.comprehension_questions[1].unlock_after_word_index", "unlocks before its answer sentence ends"},
      {[](Json& c) { c["forms"][2]["orf"]["comprehension_questions"][4]["expected_concepts"] = Json::array(); },
       "$.forms[2].orf.comprehension_questions[4].expected_concepts", "needs an expected answer"},
      {[](Json& c) { c["forms"][0]["gate"]["nonwords"]["items"][0]["word"] = "Kad"; },
       "$.forms[0].gate.nonwords.items[0].word", "must be letters a–z"},
      {[](Json& c) { c["forms"][1]["nonword_grid"]["items"][0] = "kad"; }, "$.forms[1].nonword_grid.items[0]",
       "is used twice"},
      {[](Json& c) { c["forms"][2]["gate"]["nonwords"]["practice_item"] = "mab"; },
       "$.forms[2].gate.nonwords.practice_item", "is used by a placement form"},
      // The gate keeps the placement rules too.
      {[](Json& c) { c["forms"][0]["gate"]["paragraph"]["total_words"] = 31; }, "$.forms[0].gate.paragraph.total_words",
       "must equal the number of tokens (32)"},
      {[](Json& c) { c["forms"][1]["orf"]["tokens"][2] = "e\u0301"; }, "$.forms[1].orf.tokens[2]",
       "text is not in NFC"},
  };
  // Every case starts again from the unedited built-in set, so one defect cannot hide or cause
  // another.
  for (const Case& k : cases) {
    Json c = waveContent();
    k.edit(c);
    Json want = {{"path", k.path}, {"message", k.message}};
    Json got = waveContentProblems(c);
    bool found = false;
    for (const Json& p : got) found = found || p == want;
    EXPECT_TRUE(found) << want << " not in " << got;
  }
  // With forms set to a string, no string value exists to fail NFC and the top-level rules run
  // first. So bundle_id is the first problem, ahead of the $.forms list problem that ends the
  // check.
  EXPECT_EQ(waveContentProblems(Json::object({{"forms", "x"}}))[0]["path"], "$.bundle_id");
}
