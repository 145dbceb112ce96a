// A large lesson plan (40 blocks, 40 class parts, 400 lessons) read, timed and laid out as a timeline,
// through the boundary as the pages call it.
#include <benchmark/benchmark.h>

#include <string>

#include "api/registry.hpp"
#include "text/json.hpp"

namespace {
using vrd::text::Json;

// Reads the answer's value field; a failure answer has none, so a failed call yields null here
// instead of throwing.
Json value(const char* op, const Json& args) { return vrd::api::callJson(op, args)["value"]; }

// The same plan bench/programme/plans.bench.mjs builds in the browser.
const std::string& bigPlanText() {
  // A function-local static, so the plan is built once per process and its many boundary calls
  // never fall inside a timed loop.
  static const std::string text = [] {
    Json plan = value("programme.newPlan", {"club_standard_120", "L01"});
    const char* cycle[] = {"station_split", "storytelling", "buddy_reading", "tiered_qa"};
    // The loop stops on the block count, not on i, so it ends at exactly 40 blocks whatever
    // newPlan starts with, cycling through the four block kinds.
    for (int i = 0; plan["blocks"].size() < 40; ++i) plan = value("programme.addBlock", {plan, cycle[i % 4]});
    Json classes = Json::array(), pick = {{"", {{"pack", "SEASON_A"}, {"lesson", "L02"}}}};
    // Thirteen classes, the first five at B1 and the rest at INT; only the first ten get four
    // extra parts each, 40 addClassPart calls in all.
    for (int c = 0; c < 13; ++c) {
      std::string key = "team-" + std::to_string(c);
      classes.push_back({{"key", key}, {"level", c < 5 ? "B1" : "INT"}});
      pick[key] = {{"pack", "SEASON_B"}, {"lesson", "L03"}};
      for (int k = 0; k < 4 && c < 10; ++k) plan = value("programme.addClassPart", {plan, key, "", "EXTRA_PRACTICE"});
    }
    plan = value("programme.fillDefaultLessons", {plan, classes, pick});
    return vrd::text::stringify(plan);
  }();
  return text;
}

void BM_PlanReadTimingTimeline(benchmark::State& state) {
  const std::string plan = bigPlanText();
  // Built by plain concatenation so the plan text is not serialised again; readPlan and planTiming
  // share these arguments.
  const std::string readArgs = "[" + plan + ",null]";
  const Json parsed = Json::parse(plan);
  const std::string timelineArgs = "[" + vrd::text::stringify(parsed["blocks"]) + ",\"3_ADULTS\",null]";
  for (auto _ : state) {
    benchmark::DoNotOptimize(vrd::api::call("programme.readPlan", readArgs));
    benchmark::DoNotOptimize(vrd::api::call("programme.planTiming", readArgs));
    benchmark::DoNotOptimize(vrd::api::call("programme.buildTimeline", timelineArgs));
  }
  state.counters["lessons"] = static_cast<double>(parsed["lessons"].size());
  state.counters["parts"] = static_cast<double>(parsed["class_blocks"].size());
}
BENCHMARK(BM_PlanReadTimingTimeline)->Unit(benchmark::kMicrosecond);

}  // namespace
