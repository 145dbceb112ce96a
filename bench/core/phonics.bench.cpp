// Decodability of a 300-word story and the start-up check of the phonics content, natively.
#include <benchmark/benchmark.h>

#include <string>

#include "api/registry.hpp"
#include "programme/phonics_content.hpp"
#include "text/json.hpp"

namespace {

// A 300-word story built from bank words, tricky words, names and words the rules must cut.
std::string story300() {
  const char* words[] = {"Ada",     "and", "Obi",  "sat",   "on",   "the",   "mat",  "by",  "the",  "rain",
                         "shelter", "a",   "goat", "ran",   "past", "with",  "a",    "big", "drum", "they",
                         "jumped",  "and", "sang", "quite", "a",    "great", "song", "in",  "the",  "market"};
  std::string s;
  for (int i = 0; i < 300; ++i) s += std::string(i ? " " : "") + words[i % 30] + (i % 12 == 11 ? "." : "");
  return s;
}

}  // namespace

static void BM_CheckDecodableAt300Words(benchmark::State& state) {
  const std::string args = vrd::text::stringify(vrd::text::Json::array({story300(), "INT", "L05", nullptr}));
  for (auto _ : state) benchmark::DoNotOptimize(vrd::api::call("programme.checkDecodableAt", args));
  state.counters["words/ms"] = benchmark::Counter(300.0 * state.iterations() / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CheckDecodableAt300Words);

// A caller's own lexicon is indexed on every call: the cost of building the checker's tables.
static void BM_CheckWithOwnLexicon(benchmark::State& state) {
  const vrd::text::Json catalog = vrd::api::callJson("programme.phonicsCatalog", vrd::text::Json::array())["value"];
  const vrd::text::Json lexicon = {{"layer1", catalog["layer1"]}, {"layer2", catalog["layer2"]}};
  const std::string args = vrd::text::stringify(vrd::text::Json::array({"cat", {{"sounds", {"c_k"}}}, lexicon}));
  for (auto _ : state) benchmark::DoNotOptimize(vrd::api::call("programme.checkDecodable", args));
}
BENCHMARK(BM_CheckWithOwnLexicon);

static void BM_ValidatePhonicsContent(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vrd::programme::validatePhonicsContent());
}
BENCHMARK(BM_ValidatePhonicsContent)->Unit(benchmark::kMillisecond);
