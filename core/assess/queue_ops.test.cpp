// The queue and round operations answer odd input with a plain refusal, never an internal error.
#include <gtest/gtest.h>

#include "api/registry.hpp"

using Json = vrd::text::Json;

TEST(QueueOps, OddArgumentsAreRefusedCleanly) {
  // A student-like record with mistyped fields: a numeric id, a text week number and a flag list
  // given as a single string.
  const Json record = {{"student_id", 5},
                       {"active", true},
                       {"week_number", "x"},
                       {"status", "COMPLETED"},
                       {"wave", {{"wave", "BASELINE"}, {"form_id", 3}}},
                       {"learner_code", nullptr},
                       {"active_flags", "FLAG_ABSENT_CATCHUP"}};
  // Twelve values: null, numeric extremes, text, empty and mixed containers, the record above, a
  // list of it, and config-like objects holding out-of-range numbers.
  const Json junk = {
      nullptr,
      -1,
      9223372036854775807LL,
      -1e308,
      "x",
      Json::array(),
      Json::object(),
      Json::array({1, "a", nullptr}),
      record,
      Json::array({record, record}),
      {{"from", -9223372036854775807LL}, {"to", "x"}, {"queue_window_min", 1e308}, {"min_per_student", 1e-308}},
      {{"wave_windows", {{"BASELINE", {{"from_week", 1}, {"to_week", 2}}}}}, {"club_season_start_week", 1e300}}};
  size_t checked = 0;
  for (const auto& [name, op] : vrd::api::table()) {
    // These are prefixes rather than full names: any registered operation whose name starts with
    // one of them is called.
    static const char* const kMine[] = {"assess.queue",
                                        "assess.buildQueue",
                                        "assess.snapshotQueue",
                                        "assess.refill",
                                        "assess.split",
                                        "assess.weekOne",
                                        "assess.moveToHalf",
                                        "assess.catchUp",
                                        "assess.assessedRecently",
                                        "assess.wave",
                                        "assess.currentWave",
                                        "assess.cycleSpan",
                                        "assess.lateBaseline",
                                        "assess.formSequences",
                                        "assess.nextWaveForm",
                                        "assess.replacedWaves",
                                        "assess.timed",
                                        "assess.rtiProfile",
                                        "assess.gateForm",
                                        "assess.suggestedL1Flags",
                                        "assess.toAssess",
                                        "assess.appendToQueue",
                                        "assess.moveSessionHalf",
                                        "assess.bigTab"};
    bool mine = false;
    for (const char* m : kMine) mine = mine || name.rfind(m, 0) == 0;
    if (!mine) continue;
    ++checked;
    // Every permitted argument count is tried from each of the twelve starting offsets.
    for (size_t n = op.min_args; n <= op.max_args; ++n)
      for (size_t start = 0; start < junk.size(); ++start) {
        Json args = Json::array();
        // Arguments step through junk five at a time modulo its size; since 5 and 12 share no
        // factor, up to twelve arguments are all different values, e.g. start 0 with three
        // arguments gives items 0, 5 and 10.
        for (size_t k = 0; k < n; ++k) args.push_back(junk[(start + k * 5) % junk.size()]);
        Json answer = vrd::api::callJson(name, args);
        // Every answer, refused or not, must carry ok; a refusal must not be coded INTERNAL nor
        // blame malformed arguments.
        ASSERT_TRUE(answer.contains("ok")) << name << args;
        if (answer["ok"] == false) {
          EXPECT_NE(answer["code"], "INTERNAL") << name << args << answer;
          EXPECT_EQ(answer["message"].get<std::string>().find("malformed arguments"), std::string::npos)
              << name << args << answer;
        }
      }
  }
  // Guards the prefix list: if renamed operations stopped matching, fewer than 30 would be called
  // and this fails.
  EXPECT_GE(checked, 30u);  // every queue and round operation was called
}
