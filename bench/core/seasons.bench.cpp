// Building the season library from the shipped seasons: every lesson, red alert and little book checked,
// through the boundary as the pages call it, and the lessons browser's view of one lesson.
#include <benchmark/benchmark.h>

#include <string>

#include "api/registry.hpp"
#include "programme/seasons.hpp"
#include "text/json.hpp"

namespace {
using vrd::text::Json;

void BM_SeasonLibraryBuild(benchmark::State& state) {
  // The written seasons, as bench/programme/curriculum.bench.mjs reads them back in the browser.
  const auto& lib = vrd::programme::shippedSeasonLibrary();
  if (!lib.ok()) {
    state.SkipWithError(lib.error().message.c_str());
    return;
  }
  Json contents = Json::array();
  for (const std::string& id : lib.value().written) contents.push_back(lib.value().seasonOf(id));
  const std::string args = "[" + vrd::text::stringify(contents) + "]";
  size_t lessons = 0;
  for (const Json& s : contents) lessons += s.value("lessons", Json::array()).size();
  for (auto _ : state) benchmark::DoNotOptimize(vrd::api::call("programme.seasonLibrary", args));
  state.counters["lessons"] = static_cast<double>(lessons);
}
BENCHMARK(BM_SeasonLibraryBuild)->Unit(benchmark::kMicrosecond);

void BM_CurriculumView(benchmark::State& state) {
  const std::string args = R"([null, 6, {"level": "B2", "lesson": "L06"}])";
  for (auto _ : state) benchmark::DoNotOptimize(vrd::api::call("programme.curriculumView", args));
}
BENCHMARK(BM_CurriculumView)->Unit(benchmark::kMicrosecond);

}  // namespace
