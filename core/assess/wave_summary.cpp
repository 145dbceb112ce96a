// The rounds compared: per round what the children scored, and per pair of rounds how they moved.
// Only kept runs count (a redone round replaces the earlier one), one cycle at a time.
#include <cmath>
#include <map>
#include <set>

#include "api/registry.hpp"
#include "assess/placement.hpp"
#include "assess/waves.hpp"
#include "roster/util.hpp"
#include "text/number.hpp"

namespace vrd::assess {
namespace {

using roster::numOf;
using roster::strOf;

// Rounds in the order they are reported; consecutive entries also define the two compared pairs.
const char* const kWaveOrder[] = {"BASELINE", "MIDLINE", "ENDLINE"};
const char* const kMeasures[] = {"letter", "nonword", "orf"};
// Count buckets for levels and profiles; a record whose level or profile string is not listed here
// adds to no bucket.
const char* const kLevels[] = {"L0", "L1", "L2", "L3", "L4"};
const char* const kProfiles[] = {"NONREADER", "BEGINNER", "INSTRUCTIONAL", "FLUENT", "NEXT_LEVEL_READY"};

// An absent or non-object measure, or one without a numeric rate_per_min, gives 0, so a skipped
// passage adds 0 to the mean and to the zero count.
double rateOf(const Json& wave, const char* measure) {
  const Json& m = wave.contains(measure) ? wave[measure] : Json();
  return m.is_object() ? numOf(m.value("rate_per_min", Json())).value_or(0) : 0;
}
std::string levelOf(const Json& a) {
  const Json& r = a.contains("computed_result") ? a["computed_result"] : Json();
  return r.is_object() ? strOf(r, "assigned_level") : std::string();
}
// A ratio exists only when asked is a number above 0 and correct is a number: asked 5, correct 4
// gives 0.8. A child without one cannot meet the benchmark.
std::optional<double> compRatio(const Json& wave) {
  const Json& c = wave.contains("comprehension") ? wave["comprehension"] : Json();
  if (!c.is_object()) return std::nullopt;
  auto asked = numOf(c.value("asked", Json())), right = numOf(c.value("correct", Json()));
  if (!asked || *asked <= 0 || !right) return std::nullopt;
  return *right / *asked;
}
// An empty list gives 0; otherwise the mean is rounded to one decimal, e.g. 5, 20, 10 gives 35/3 =
// 11.666… and so 11.7.
double mean(const std::vector<double>& v) {
  if (v.empty()) return 0;
  double s = 0;
  for (double x : v) s += x;
  return text::roundTo1(s / static_cast<double>(v.size()));
}
std::string changeText(double d) {
  if (d == 0) return "no change";
  return (d > 0 ? "+" : "\u2212") + text::numberToString(std::fabs(d));
}

}  // namespace

Json waveSummary(const Json& students, const Json& assessments, const Json& benchmark, const Json& config,
                 const Json& week) {
  // Only children listed in students count; records of anyone else are dropped.
  std::set<std::string> ids;
  if (students.is_array())
    for (const Json& s : students)
      if (roster::hasStr(s, "student_id")) ids.insert(strOf(s, "student_id"));
  std::set<std::string> replaced;
  for (const Json& g : replacedWaves(assessments, config))
    for (const Json& id : g["replaced_ids"]) replaced.insert(id.get<std::string>());
  // Records count only if their week_number lies in the cycle that contains week, both ends
  // inclusive.
  const Json cycle = cycleSpan(config, week);
  const long long from = cycle["from"].get<long long>(), to = cycle["to"].get<long long>();

  // Benchmark defaults are 45 per minute on the passage and a 0.8 comprehension ratio; numeric
  // benchmark fields override each one separately.
  double fluency = 45, comp = 0.8;
  if (benchmark.is_object()) {
    if (auto v = numOf(benchmark.value("fluency_ref_cwpm", Json()))) fluency = *v;
    if (auto v = numOf(benchmark.value("comp_ref_ratio", Json()))) comp = *v;
  }
  // wave → child → kept record
  std::map<std::string, std::map<std::string, const Json*>> byWave;
  if (assessments.is_array())
    for (const Json& a : assessments) {
      if (!countsForChild(a) || !a.contains("wave") || !a["wave"].is_object() ||
          !isWave(a["wave"].value("wave", Json())))
        continue;
      if (!ids.count(strOf(a, "student_id")) || replaced.count(strOf(a, "assessment_id"))) continue;
      auto w = roster::wholeOf(a.value("week_number", Json()));
      if (!w || *w < from || *w > to) continue;
      // One record per child per round; if several records for a child and round survive the
      // filters, the one later in the input overwrites the earlier.
      byWave[a["wave"]["wave"].get<std::string>()][strOf(a, "student_id")] = &a;
    }

  Json waves = Json::object();
  for (const char* w : kWaveOrder) {
    // operator[] creates an empty map for a round with no records, so all three rounds appear in
    // the output, each with tested 0 when empty.
    const auto& recs = byWave[w];
    Json measures = Json::object();
    for (const char* m : kMeasures) {
      long long zero = 0, skipped = 0;
      std::vector<double> rates;
      for (const auto& [id, a] : recs) {
        const Json& wave = (*a)["wave"];
        double r = rateOf(wave, m);
        rates.push_back(r);
        if (r <= 0) ++zero;
        // Only an explicit true marks a measure skipped; a skipped measure is also counted in zero
        // because its rate is 0.
        if (wave.contains(m) && wave[m].is_object() && wave[m].value("skipped_by_rule", Json(false)) == true) ++skipped;
      }
      measures[m] = {{"zero", zero}, {"skipped", skipped}, {"mean_rate", mean(rates)}};
    }
    Json levels = Json::object(), profiles = Json::object();
    for (const char* l : kLevels) levels[l] = 0;
    for (const char* p : kProfiles) profiles[p] = 0;
    long long bench = 0;
    for (const auto& [id, a] : recs) {
      std::string l = levelOf(*a);
      if (levels.contains(l)) levels[l] = levels[l].get<long long>() + 1;
      std::string p = strOf((*a)["wave"], "rti_profile");
      if (profiles.contains(p)) profiles[p] = profiles[p].get<long long>() + 1;
      auto ratio = compRatio((*a)["wave"]);
      // The benchmark needs both a passage rate at or above fluency and a comprehension ratio at
      // or above comp.
      if (rateOf((*a)["wave"], "orf") >= fluency && ratio && *ratio >= comp) ++bench;
    }
    const long long tested = static_cast<long long>(recs.size());
    std::string benchText = "—";
    // With nobody tested the text stays a dash and no division happens; 1 of 3 gives 33.33,
    // rounded to 33, so "1 of 3 (33%)".
    if (tested > 0)
      benchText =
          std::to_string(bench) + " of " + std::to_string(tested) + " (" +
          text::numberToString(text::mathRound(static_cast<double>(bench) * 100 / static_cast<double>(tested))) + "%)";
    waves[w] = {{"tested", tested},
                {"measures", measures},
                {"levels", levels},
                {"profiles", profiles},
                {"benchmark", {{"count", bench}, {"of", tested}, {"text", benchText}}}};
  }

  Json pairs = Json::array();
  // i = 0 compares BASELINE with MIDLINE, i = 1 compares MIDLINE with ENDLINE.
  for (int i = 0; i < 2; ++i) {
    const auto& a = byWave[kWaveOrder[i]];
    const auto& b = byWave[kWaveOrder[i + 1]];
    Json matrix = Json::array();
    // Row is the earlier round's level rank, column the later one's.
    for (int r = 0; r < 5; ++r) matrix.push_back(Json(std::vector<long long>(5, 0)));
    long long up = 0, same = 0, down = 0, both = 0;
    std::map<std::string, std::vector<double>> fromRates, toRates;
    // Only children tested in both rounds count; their rates enter the means even when a level
    // cannot be ranked, but such children are left out of the matrix and of up/same/down.
    for (const auto& [id, ra] : a) {
      auto it = b.find(id);
      if (it == b.end()) continue;
      ++both;
      for (const char* m : kMeasures) {
        fromRates[m].push_back(rateOf((*ra)["wave"], m));
        toRates[m].push_back(rateOf((*it->second)["wave"], m));
      }
      int la = levelRank(levelOf(*ra)), lb = levelRank(levelOf(*it->second));
      if (la < 0 || lb < 0) continue;
      matrix[la][lb] = matrix[la][lb].get<long long>() + 1;
      (lb > la ? up : lb == la ? same : down)++;
    }
    Json means = Json::object();
    for (const char* m : kMeasures) {
      double x = mean(fromRates[m]), y = mean(toRates[m]);
      // The difference of two rounded means is rounded again so floating residue does not show in
      // the change text.
      double d = text::roundTo1(y - x);
      means[m] = {{"from", x}, {"to", y}, {"change", d}, {"change_text", changeText(d)}};
    }
    pairs.push_back({{"from", kWaveOrder[i]},
                     {"to", kWaveOrder[i + 1]},
                     {"children", both},
                     {"means", means},
                     {"levels", matrix},
                     {"up", up},
                     {"same", same},
                     {"down", down}});
  }
  return {{"cycle", cycle}, {"waves", waves}, {"pairs", pairs}};
}

namespace {
using api::Args;
VRD_OP("assess.waveSummary", 3, 5, "(students, assessments, benchmark, config = {}, week = null)",
       [](const Args& a) -> Json {
         static const Json empty = Json::array();
         // Omitted students or assessments become empty arrays; benchmark and week are passed raw,
         // and waveSummary falls back to defaults for a non-object benchmark.
         return waveSummary(a.missing(0) ? empty : a.arr(0, "students"), a.missing(1) ? empty : a.arr(1, "assessments"),
                            a.at(2), a.optObj(3, "config"), a.at(4));
       });
}  // namespace

}  // namespace vrd::assess
