// A whole placement run through the boundary in the native build: the machine's events and the record
// kept in step after each, as the run page makes them (the WebAssembly figure is bench/assess/run.bench.mjs).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "api/registry.hpp"
#include "text/json.hpp"

namespace {
using Json = vrd::text::Json;

// Paragraph: first sentence all wrong and step down; words: five wrong and step down; letters: six wrong, done.
std::vector<Json> touchRunEvents() {
  std::vector<Json> ev;
  int t = 0;
  auto at = [&] { return "2026-03-10T09:00:" + std::string(t < 10 ? "0" : "") + std::to_string(t++ % 60) + ".000Z"; };
  ev.push_back({{"type", "ASSENT"}, {"granted", true}, {"at", at()}});
  for (int i = 0; i < 6; ++i) ev.push_back({{"type", "ITEM"}, {"index", i}, {"action", {{"kind", "tap"}}}, {"at", at()}});
  ev.push_back({{"type", "STEP_DOWN"}, {"at", at()}});
  for (int i = 0; i < 5; ++i) ev.push_back({{"type", "ITEM"}, {"index", i}, {"action", {{"kind", "tap"}}}, {"at", at()}});
  ev.push_back({{"type", "STEP_DOWN"}, {"at", at()}});
  for (int i = 0; i < 6; ++i) ev.push_back({{"type", "ITEM"}, {"index", i}, {"action", {{"kind", "tap"}}}, {"at", at()}});
  ev.push_back({{"type", "LETTERS_DONE"}, {"at", at()}});
  return ev;
}

void BM_PlacementWholeRun(benchmark::State& state) {
  const auto events = touchRunEvents();
  const Json cohort = {{"cohort_id", "c1"}, {"start_date", "2026-03-02"}};
  const Json opts = {{"assessment_id", "a1"}, {"cohort", cohort}, {"student_id", "s1"}, {"device_id", "d1"},
                     {"teacher", nullptr}, {"form_id", "FORM_A"}, {"class_session_id", nullptr},
                     {"now", "2026-03-10T09:00:00.000Z"}, {"today", "2026-03-10"}};
  const Json student = {{"student_id", "s1"}, {"current_group", nullptr}};
  for (auto _ : state) {
    Json rec = Json::parse(vrd::api::call("assess.newAssessment", Json::array({opts}).dump()))["value"];
    for (const Json& e : events) {
      Json st = Json::parse(vrd::api::call("assess.applyEvent", Json::array({nullptr, rec["machine_state"], e}).dump()))["value"];
      Json ctx = {{"student", student}, {"previous", nullptr}, {"config", nullptr}};
      rec = Json::parse(vrd::api::call("assess.syncRecord", Json::array({rec, st, nullptr, ctx, e["at"]}).dump()))["value"];
    }
    benchmark::DoNotOptimize(rec);
  }
}
BENCHMARK(BM_PlacementWholeRun)->Unit(benchmark::kMicrosecond);
}  // namespace
