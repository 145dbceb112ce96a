// Wave rules. Cycles come from the club's stored settings (season start and cycle list); every
// record field is checked before use since records arrive from other devices.
#include "assess/waves.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "assess/placement.hpp"
#include "programme/calendar.hpp"
#include "programme/cycles.hpp"
#include "roster/util.hpp"
#include "text/number.hpp"
#include "text/utf.hpp"

namespace vrd::assess {
namespace {

using roster::arrOf;
using roster::strOf;
using roster::wholeOf;

// waveRank is an index into this array, which also fixes the round order.
const char* const kWaves[] = {"BASELINE", "MIDLINE", "ENDLINE"};
const char* const kForms[] = {"WAVE_A", "WAVE_B", "WAVE_C"};

// Callers pass 0 to 2: rotation(1) gives WAVE_B, WAVE_C, WAVE_A.
Json rotation(int first) {
  Json r = Json::array();
  for (int i = 0; i < 3; ++i) r.push_back(kForms[(first + i) % 3]);
  return r;
}
int formRank(const Json& f) {
  for (int i = 0; i < 3; ++i)
    if (f == kForms[i]) return i;
  return -1;
}

// Only an explicit boolean true marks a child active.
bool isActive(const Json& s) { return s.is_object() && s.value("active", Json(false)) == true; }

// Week numbers from outside are bounded before any arithmetic; a club runs for a few hundred weeks.
constexpr long long kWeekBound = 1000000;
// A value that wholeOf rejects or that lies beyond ±1,000,000 gives no week.
std::optional<long long> boundedWeek(const Json& v) {
  auto w = wholeOf(v);
  if (!w || *w < -kWeekBound || *w > kWeekBound) return std::nullopt;
  return w;
}
// Passes a bounded week through unchanged and turns anything else into null before it reaches
// cycleForWeek.
Json weekArg(const Json& v) { return boundedWeek(v) ? v : Json(nullptr); }

// A completed big assessment with a result that counts for its child.
bool isBigResult(const Json& a) {
  // The student_id string is required too, so grouping and filtering by child always have a key.
  return countsForChild(a) && a.contains("wave") && a["wave"].is_object() && isWave(a["wave"].value("wave", Json())) &&
         roster::hasStr(a, "student_id");
}
// Called only on records that passed isBigResult, where wave.wave is a known round string.
std::string waveOf(const Json& a) { return a["wave"]["wave"].get<std::string>(); }
std::optional<long long> weekOf(const Json& a) {
  return a.contains("week_number") ? boundedWeek(a["week_number"]) : std::nullopt;
}
// Weeks before the season start belong to no cycle: they group together as cycle 0.
long long cycleKey(const Json& config, const Json& a) {
  // A missing or unbounded week also lands in cycle 0, since weekArg turns it into null.
  auto p = programme::cycleForWeek(config, weekArg(a.value("week_number", Json(nullptr))));
  return p ? p->cycle.cycle_no : 0;
}
programme::Cycle cycleOrFirst(const Json& config, const Json& week) {
  auto p = programme::cycleForWeek(config, weekArg(week));
  // A week with no cycle falls back to cycle 1, so callers always get a span.
  return p ? p->cycle : programme::cycleNumber(config, 1);
}
std::string finishedAt(const Json& a) {
  // completed_at is preferred and entered_at is the fallback; this string orders runs when
  // choosing which one is kept.
  return roster::hasStr(a, "completed_at") ? strOf(a, "completed_at") : strOf(a, "entered_at");
}

std::set<std::string> replacedIds(const Json& assessments, const Json& config) {
  std::set<std::string> out;
  for (const Json& g : replacedWaves(assessments, config))
    for (const Json& id : g["replaced_ids"]) out.insert(id.get<std::string>());
  return out;
}
// The child's kept big results, ordered by week then start time.
std::vector<const Json*> keptResults(std::string_view studentId, const Json& assessments, const Json& config) {
  std::vector<const Json*> v;
  if (!assessments.is_array()) return v;
  auto replaced = replacedIds(assessments, config);
  for (const Json& a : assessments)
    if (isBigResult(a) && strOf(a, "student_id") == studentId && !replaced.count(strOf(a, "assessment_id")))
      v.push_back(&a);
  // A missing week sorts as 0; records with the same week and started_at keep their input order.
  std::stable_sort(v.begin(), v.end(), [](const Json* a, const Json* b) {
    auto wa = weekOf(*a).value_or(0), wb = weekOf(*b).value_or(0);
    if (wa != wb) return wa < wb;
    return text::compareUtf16(strOf(*a, "started_at"), strOf(*b, "started_at")) < 0;
  });
  return v;
}
// Both ends must be bounded weeks and both are inclusive; a non-object range contains nothing.
bool within(long long w, const Json& range) {
  if (!range.is_object()) return false;
  auto f = boundedWeek(range.value("from", Json())), t = boundedWeek(range.value("to", Json()));
  return f && t && w >= *f && w <= *t;
}

}  // namespace

bool isWave(const Json& v) { return v.is_string() && waveRank(v.get<std::string>()) >= 0; }
int waveRank(std::string_view wave) {
  for (int i = 0; i < 3; ++i)
    if (wave == kWaves[i]) return i;
  return -1;
}

// Windows are session weeks within a cycle, not absolute weeks; waveSpan and currentWave add the
// cycle position.
Json defaultWaveWindows() {
  return {{"BASELINE", {{"from_week", 1}, {"to_week", 2}}},
          {"MIDLINE", {{"from_week", 12}, {"to_week", 13}}},
          {"ENDLINE", {{"from_week", 24}, {"to_week", 25}}}};
}

// Stored windows that are present but invalid still switch rounds on; waveWindows then uses the
// defaults.
bool wavesEnabled(const Json& config) {
  return config.is_object() && config.contains("wave_windows") && !config["wave_windows"].is_null();
}

// Each round needs whole weeks with from_week at least 1, to_week at most 60 and from ≤ to. A
// shape fault returns at once, while overlap only sets a flag, so a later shape fault wins over an
// order fault: BASELINE 1–2 then MIDLINE 2–3 gives the order message.
std::optional<std::string> waveWindowsProblem(const Json& windows) {
  if (!windows.is_object()) return kWaveWeeksMessage;
  long long prevTo = 0;
  bool ordered = true;
  for (const char* w : kWaves) {
    auto it = windows.find(w);
    if (it == windows.end() || !it->is_object()) return kWaveWeeksMessage;
    auto f = wholeOf(it->value("from_week", Json())), t = wholeOf(it->value("to_week", Json()));
    if (!f || !t || *f < 1 || *t > 60 || *f > *t) return kWaveWeeksMessage;
    if (*f <= prevTo) ordered = false;
    prevTo = *t;
  }
  if (!ordered) return kWaveOrderMessage;
  return std::nullopt;
}

Json waveWindows(const Json& config) {
  if (wavesEnabled(config) && !waveWindowsProblem(config["wave_windows"])) {
    Json out = Json::object();
    for (const char* w : kWaves)
      out[w] = {{"from_week", config["wave_windows"][w]["from_week"]},
                {"to_week", config["wave_windows"][w]["to_week"]}};
    return out;
  }
  return defaultWaveWindows();
}

// The week's session within its cycle is tested against each window in round order; the result is
// empty when rounds are off, the week has no cycle, or it falls between windows.
std::string currentWave(const Json& config, const Json& week) {
  if (!wavesEnabled(config)) return {};
  auto p = programme::cycleForWeek(config, weekArg(week));
  if (!p) return {};
  Json windows = waveWindows(config);
  for (const char* w : kWaves)
    if (p->session >= windows[w]["from_week"].get<long long>() && p->session <= windows[w]["to_week"].get<long long>())
      return w;
  return {};
}

// An unknown round name uses the BASELINE window. If a cycle starts at week 27, MIDLINE 12–13
// becomes 38–39, and the end is clipped to the cycle's last week.
Json waveSpan(const Json& config, std::string_view wave, const Json& week) {
  const int r = waveRank(wave);
  const Json win = waveWindows(config)[kWaves[r < 0 ? 0 : r]];
  programme::Cycle c = cycleOrFirst(config, week);
  const long long end = programme::cycleEndWeek(config, c.cycle_no);
  return {{"from", c.start_week + win["from_week"].get<long long>() - 1},
          {"to", std::min(c.start_week + win["to_week"].get<long long>() - 1, end)}};
}

Json cycleSpan(const Json& config, const Json& week) {
  programme::Cycle c = cycleOrFirst(config, week);
  return {{"from", c.start_week}, {"to", programme::cycleEndWeek(config, c.cycle_no)}};
}

// Big results that have an id are grouped by child, round rank and cycle. In each group of two or
// more, the latest finish is kept, ties going to the larger assessment_id, and the rest are
// replaced. Rows are ordered by child, round rank and kept id.
Json replacedWaves(const Json& assessments, const Json& config) {
  std::map<std::tuple<std::string, int, long long>, std::vector<const Json*>> groups;
  if (assessments.is_array())
    for (const Json& a : assessments)
      if (isBigResult(a) && roster::hasStr(a, "assessment_id"))
        groups[{strOf(a, "student_id"), waveRank(waveOf(a)), cycleKey(config, a)}].push_back(&a);
  struct Row {
    std::string student, kept;
    int wave;
    Json replaced;
  };
  std::vector<Row> rows;
  for (auto& [key, list] : groups) {
    // A single run replaces nothing and yields no row.
    if (list.size() < 2) continue;
    auto newer = [](const Json* a, const Json* b) {
      int c = text::compareUtf16(finishedAt(*a), finishedAt(*b));
      if (c != 0) return c > 0;
      return text::compareUtf16(strOf(*a, "assessment_id"), strOf(*b, "assessment_id")) > 0;
    };
    std::stable_sort(list.begin(), list.end(), newer);
    Row r{std::get<0>(key), strOf(*list[0], "assessment_id"), std::get<1>(key), Json::array()};
    std::vector<std::string> ids;
    for (size_t i = 1; i < list.size(); ++i) ids.push_back(strOf(*list[i], "assessment_id"));
    std::sort(ids.begin(), ids.end(), text::lessUtf16);
    for (auto& id : ids) r.replaced.push_back(id);
    rows.push_back(std::move(r));
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (int c = text::compareUtf16(a.student, b.student)) return c < 0;
    if (a.wave != b.wave) return a.wave < b.wave;
    return text::compareUtf16(a.kept, b.kept) < 0;
  });
  Json out = Json::array();
  for (auto& r : rows)
    out.push_back(
        {{"student_id", r.student}, {"wave", kWaves[r.wave]}, {"kept_id", r.kept}, {"replaced_ids", r.replaced}});
  return out;
}

// DONE if a kept result in this cycle belongs to this round or lies in its weeks; SKIPPED if the
// latest kept result before the span's first week is fewer than 4 weeks earlier; otherwise DUE.
std::string waveStatus(std::string_view wave, const Json& span, const Json& child, const Json& assessments,
                       const Json& sameCycle, const Json& config) {
  auto from = span.is_object() ? boundedWeek(span.value("from", Json())) : std::nullopt;
  const std::string id = strOf(child, "student_id");
  const Json* lastBefore = nullptr;
  for (const Json* a : keptResults(id, assessments, config)) {
    auto w = weekOf(*a);
    if (!w) continue;
    // A result inside the round's weeks counts as DONE even when it is labelled another round.
    if (within(*w, sameCycle) && (waveOf(*a) == wave || within(*w, span))) return "DONE";
    // keptResults is sorted by week, so this ends as the latest result before from, from any
    // cycle; it is set only when from exists.
    if (from && *w < *from) lastBefore = a;
  }
  // If the span starts at week 38, a result at week 35 (3 weeks) gives SKIPPED, one at week 34
  // gives DUE.
  if (lastBefore && *from - *weekOf(*lastBefore) < 4) return "SKIPPED";
  return "DUE";
}

// Only active children are listed, ordered by learner code, each in exactly one of the three
// lists.
Json waveLists(const Json& config, std::string_view wave, const Json& week, const Json& students,
               const Json& assessments) {
  Json out = {{"done", Json::array()}, {"skipped", Json::array()}, {"due", Json::array()}};
  const Json span = waveSpan(config, wave, week), cycle = cycleSpan(config, week);
  std::vector<const Json*> kids;
  if (students.is_array())
    for (const Json& s : students)
      if (isActive(s)) kids.push_back(&s);
  std::stable_sort(kids.begin(), kids.end(), [](const Json* a, const Json* b) {
    return programme::compareCodes(strOf(*a, "learner_code"), strOf(*b, "learner_code")) < 0;
  });
  for (const Json* s : kids) {
    std::string st = waveStatus(wave, span, *s, assessments, cycle, config);
    out[st == "DONE" ? "done" : st == "SKIPPED" ? "skipped" : "due"].push_back(*s);
  }
  return out;
}

// A late baseline is due only when rounds are on, the child is active, the week is valid and
// inside a cycle, no round is open, the baseline window has passed, the child has no kept result
// in this cycle, and the baseline would not be SKIPPED.
bool lateBaselineDue(const Json& config, const Json& week, const Json& child, const Json& assessments) {
  if (!wavesEnabled(config) || !isActive(child)) return false;
  auto w = boundedWeek(week);
  if (!w || !programme::cycleForWeek(config, week) || !currentWave(config, week).empty()) return false;
  const Json base = waveSpan(config, "BASELINE", week), cycle = cycleSpan(config, week);
  if (*w <= base["to"].get<long long>()) return false;
  for (const Json* a : keptResults(strOf(child, "student_id"), assessments, config))
    if (auto aw = weekOf(*a); aw && within(*aw, cycle)) return false;
  return waveStatus("BASELINE", base, child, assessments, cycle, config) != "SKIPPED";
}

// Only the three exact rotations pass, e.g. [WAVE_B, WAVE_C, WAVE_A]; [WAVE_A, WAVE_C, WAVE_B]
// fails.
bool isRotation(const Json& v) {
  if (!v.is_array() || v.size() != 3) return false;
  int f = formRank(v[0]);
  return f >= 0 && v == rotation(f);
}

// Each child's rotation comes from a valid stored sequence, else from the form of their earliest
// big result, else, for active children, from the start form handed out least so far (ties go to
// the lowest). Children with none of these are left out.
Json formSequences(const Json& students, const Json& assessments) {
  std::vector<const Json*> kids;
  if (students.is_array())
    for (const Json& s : students)
      if (roster::hasStr(s, "student_id")) kids.push_back(&s);
  std::stable_sort(kids.begin(), kids.end(), [](const Json* a, const Json* b) {
    return programme::compareCodes(strOf(*a, "learner_code"), strOf(*b, "learner_code")) < 0;
  });
  // The first form of each child's earliest completed big assessment.
  std::map<std::string, std::pair<std::tuple<long long, std::string>, int>> first;
  if (assessments.is_array())
    for (const Json& a : assessments) {
      if (!isBigResult(a)) continue;
      // The form is read from wave.form_id, falling back to the record's own form_id.
      int f = formRank(a["wave"].value("form_id", a.value("form_id", Json())));
      if (f < 0) continue;
      // Earliest means lowest week, then lowest started_at; a missing week counts as 0. Replaced
      // runs take part here too.
      auto key = std::make_tuple(weekOf(a).value_or(0), strOf(a, "started_at"));
      auto it = first.find(strOf(a, "student_id"));
      if (it == first.end() || key < it->second.first) first[strOf(a, "student_id")] = {key, f};
    }
  // Counts per start form, built up in learner-code order, so the list order changes which form a
  // new child gets.
  int handed[3] = {0, 0, 0};
  Json out = Json::object();
  for (const Json* s : kids) {
    const std::string id = strOf(*s, "student_id");
    // A repeated student_id is assigned only once.
    if (out.contains(id)) continue;
    int f = -1;
    if (s->contains("wave_form_sequence") && isRotation((*s)["wave_form_sequence"]))
      f = formRank((*s)["wave_form_sequence"][0]);
    else if (auto it = first.find(id); it != first.end())
      f = it->second.second;
    else if (isActive(*s))
      f = static_cast<int>(std::min_element(handed, handed + 3) - handed);
    if (f < 0) continue;
    ++handed[f];
    out[id] = rotation(f);
  }
  return out;
}

// Returns the first form in the sequence that no kept result in this cycle used, or null when
// every form is used or the sequence is not an array.
Json nextWaveForm(const Json& sequence, std::string_view studentId, const Json& assessments, const Json& config,
                  const Json& week) {
  if (!sequence.is_array()) return nullptr;
  const Json cycle = cycleSpan(config, week);
  std::set<int> used;
  for (const Json* a : keptResults(studentId, assessments, config))
    if (auto w = weekOf(*a); w && within(*w, cycle))
      used.insert(formRank((*a)["wave"].value("form_id", a->value("form_id", Json()))));
  for (const Json& f : sequence)
    if (formRank(f) >= 0 && !used.count(formRank(f))) return f;
  return nullptr;
}

// Checks run in order: rounds off, child not active, no open round, no form left. A child with no
// kept result in this cycle gets BASELINE whatever the week; others get the round open this week.
Result<Json> waveLaunch(const Json& config, const Json& week, const Json& child, const Json& students,
                        const Json& assessments) {
  if (!wavesEnabled(config)) return Error{"WAVES_OFF", "The big assessment is not switched on for this club."};
  if (!isActive(child)) return Error{"NOT_ACTIVE", "This child is not active."};
  const std::string id = strOf(child, "student_id");
  const Json cycle = cycleSpan(config, week);
  bool anyInCycle = false;
  for (const Json* a : keptResults(id, assessments, config))
    if (auto w = weekOf(*a); w && within(*w, cycle)) anyInCycle = true;
  std::string wave = anyInCycle ? currentWave(config, week) : "BASELINE";
  if (wave.empty()) return Error{"NO_WAVE", "No big assessment round is open this week."};
  Json all = students.is_array() ? students : Json::array();
  bool listed = false;
  for (const Json& s : all) listed = listed || strOf(s, "student_id") == id;
  // The child is added when missing so formSequences can give them a rotation; a child still
  // without one falls back to rotation(0).
  if (!listed) all.push_back(child);
  Json seqs = formSequences(all, assessments);
  Json seq = seqs.contains(id) ? seqs[id] : rotation(0);
  Json form = nextWaveForm(seq, id, assessments, config, week);
  if (form.is_null()) return Error{"NO_FORM", "This child has done all three big forms this cycle."};
  // store_sequence is true when the child has no valid stored rotation, so the chosen sequence is
  // new.
  const bool store = !(child.contains("wave_form_sequence") && isRotation(child["wave_form_sequence"]));
  return Json{{"wave", wave}, {"form_id", form}, {"sequence", seq}, {"store_sequence", store}};
}

double timedRate(double correct, double seconds) {
  if (!(correct > 0)) return 0;
  // Seconds are clamped to 1–60 and a non-finite value counts as 60: 25 correct in 30 s gives
  // 50.0, and in 90 s gives 25.0. A correct count that is not above 0 gives 0.
  double s = std::min(60.0, std::max(1.0, std::isfinite(seconds) ? seconds : 60.0));
  return text::roundTo1(correct * 60 / s);
}

Result<Json> timedResult(const Json& timed) {
  const Error bad{"BAD_TIMED", "a timed result needs elapsed_sec, last_index and incorrect"};
  if (!timed.is_object()) return bad;
  // A skipped measure gives a zero result whatever the other fields say.
  if (timed.value("skipped_by_rule", Json(false)) == true)
    return Json{{"skipped_by_rule", true},
                {"early_stop", false},
                {"elapsed_sec", 0},
                {"last_item_index", 0},
                {"incorrect_indices", Json::array()},
                {"correct_count", 0},
                {"rate_per_min", 0}};
  auto elapsed = roster::numOf(timed.value("elapsed_sec", Json()));
  // Elapsed time must be a number from 0 to 86400 seconds.
  if (!elapsed || *elapsed < 0 || *elapsed > 86400) return bad;
  // An early stop marks every item of the first row wrong: row_size 3 gives indices 1, 2, 3,
  // correct 0 and rate 0.
  if (timed.value("early_stop", Json(false)) == true) {
    auto row = wholeOf(timed.value("row_size", Json()));
    if (!row || *row < 1 || *row > 10000) return bad;
    Json wrong = Json::array();
    for (long long i = 1; i <= *row; ++i) wrong.push_back(i);
    return Json{{"skipped_by_rule", false}, {"early_stop", true},         {"elapsed_sec", *elapsed},
                {"last_item_index", *row},  {"incorrect_indices", wrong}, {"correct_count", 0},
                {"rate_per_min", 0}};
  }
  // last_index is zero-based; the output last_item_index is the count of items reached.
  auto last = wholeOf(timed.value("last_index", Json()));
  if (!last || *last < 0 || *last > 100000 || !timed.contains("incorrect") || !timed["incorrect"].is_array())
    return bad;
  std::set<long long> wrong;
  for (const Json& i : timed["incorrect"]) {
    auto v = wholeOf(i);
    if (!v) return bad;
    // Incorrect indices are zero-based; negative ones or ones past last are ignored, and the set
    // stores them one-based with duplicates merged. With last 9 and incorrect [2, 2, 15], only 3
    // is wrong and correct is 10 − 1 = 9.
    if (*v >= 0 && *v <= *last) wrong.insert(*v + 1);
  }
  const long long correct = *last + 1 - static_cast<long long>(wrong.size());
  return Json{{"skipped_by_rule", false},
              {"early_stop", false},
              {"elapsed_sec", *elapsed},
              {"last_item_index", *last + 1},
              {"incorrect_indices", Json(std::vector<long long>(wrong.begin(), wrong.end()))},
              {"correct_count", correct},
              {"rate_per_min", timedRate(static_cast<double>(correct), *elapsed)}};
}

// A rate of 0 or less is NONREADER, up to beginnerMax (20) BEGINNER, and a passage not read to its
// end (last_item_index below totalWords) INSTRUCTIONAL. Otherwise the comprehension ratio decides:
// rate 50, a 60-word passage finished and 4 of 5 right gives NEXT_LEVEL_READY; 3 of 5 gives
// FLUENT.
Result<std::string> rtiProfile(const Json& orf, const Json& comprehension, long long totalWords, const Json& cutoffs) {
  double beginnerMax = 20, compMin = 0.8;
  if (cutoffs.is_object()) {
    if (auto v = roster::numOf(cutoffs.value("beginner_max_cwpm", Json()))) beginnerMax = *v;
    if (auto v = roster::numOf(cutoffs.value("next_level_min_comp_ratio", Json()))) compMin = *v;
  }
  if (!orf.is_object()) return Error{"BAD_TIMED", "the passage result is missing"};
  const double rate = roster::numOf(orf.value("rate_per_min", Json())).value_or(0);
  if (rate <= 0) return std::string("NONREADER");
  if (rate <= beginnerMax) return std::string("BEGINNER");
  if (wholeOf(orf.value("last_item_index", Json())).value_or(0) < totalWords) return std::string("INSTRUCTIONAL");
  auto asked = comprehension.is_object() ? roster::numOf(comprehension.value("asked", Json())) : std::nullopt;
  auto right = comprehension.is_object() ? roster::numOf(comprehension.value("correct", Json())) : std::nullopt;
  if (asked && *asked > 0 && right && *right / *asked >= compMin) return std::string("NEXT_LEVEL_READY");
  return std::string("FLUENT");
}

// Built once; each row's tag links the flag to a key in the tag counts read by suggestedL1Flags.
Json l1FlagTable() {
  static const Json table = Json::array({
      {{"flag", "L1-TH"},
       {"name", "th sound"},
       {"when", "Said “t” or “d” for th (“tree” for three, “dis” for this)."},
       {"scoring", "Never marked wrong: th is shown, not corrected."},
       {"scoring_code", "NOT_PENALISED"},
       {"tag", "A-th"}},
      {{"flag", "L1-EP"},
       {"name", "Extra vowel"},
       {"when", "Added a vowel at the end or between sounds (“stop” as “sitopu”)."},
       {"scoring", "Right if you could still tell the word; wrong only if you could not."},
       {"scoring_code", "PENALISED_IF_UNRECOGNISABLE"},
       {"tag", "E-ep"}},
      {{"flag", "L1-VOW"},
       {"name", "Vowel sound"},
       {"when", "Igbo-style vowels (“cup” like “cop”, “sit” like “seat”)."},
       {"scoring", "Not marked wrong while the word is clear."},
       {"scoring_code", "NOT_PENALISED"},
       {"tag", "A-vw"}},
      {{"flag", "L1-LET"},
       {"name", "Letter names"},
       {"when", "Said letter names, not sounds (“bee” for b)."},
       {"scoring", "Wrong after one reminder to say the sound."},
       {"scoring_code", "PENALISED_AFTER_ONE_REMINDER"},
       {"tag", "E-nm"}},
  });
  return table;
}

// A flag is suggested when its tag count is above 0; L1-LET is also suggested when the reminder
// was used, even with no count. Output follows table order.
Json suggestedL1Flags(const Json& tagCounts, bool letterNameReminderUsed) {
  Json out = Json::array();
  for (const Json& row : l1FlagTable()) {
    const std::string tag = row["tag"].get<std::string>();
    auto n = tagCounts.is_object() ? roster::numOf(tagCounts.value(tag, Json())) : std::nullopt;
    const bool counted = n && *n > 0;
    if (counted || (row["flag"] == "L1-LET" && letterNameReminderUsed)) out.push_back(row["flag"]);
  }
  return out;
}

}  // namespace vrd::assess
