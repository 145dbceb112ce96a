// Cost of one boundary call (JSON text in, JSON text out) in the native build.
#include <benchmark/benchmark.h>

#include <string>

#include "api/registry.hpp"

static void BM_BoundaryCompare(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vrd::api::call("text.compare", R"(["Ọlá","Ola"])"));
}
BENCHMARK(BM_BoundaryCompare);

static void BM_BoundaryStringifyRecord(benchmark::State& state) {
  const std::string args =
      R"([{"student_id":"0190d5c2-7a4e-7000-8000-00000000002a","cohort_id":"c1","learner_code":"VBC-042",)"
      R"("display_name":"Ada","guardian_consent_verified":true,"guardian_consent_ref":"F-12","tier":"B1",)"
      R"("active":true,"consecutive_absences":0,"updated_at":"2026-03-05T08:00:00.000Z"}])";
  for (auto _ : state) benchmark::DoNotOptimize(vrd::api::call("text.stringify", args));
}
BENCHMARK(BM_BoundaryStringifyRecord);

// One operation over 500 items in one call: what a page pays per item when it batches.
static void BM_BoundaryBatch500(benchmark::State& state) {
  std::string args = R"(["text.compare",[)";
  for (int i = 0; i < 500; i++)
    args += (i ? "," : "") + std::string(R"([")") + "Ọlá " + std::to_string(i) + R"(","Ola )" + std::to_string(i % 7) + R"("])";
  args += "]]";
  for (auto _ : state) benchmark::DoNotOptimize(vrd::api::call("api.batch", args));
}
BENCHMARK(BM_BoundaryBatch500);

BENCHMARK_MAIN();
