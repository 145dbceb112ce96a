// Placement results, group changes and move-up advice. All pure: the pages that call these write
// the child and the assessment back.
#include "assess/placement.hpp"

#include <algorithm>
#include <set>

#include "assess/content.hpp"
#include "assess/marks.hpp"
#include "programme/calendar.hpp"
#include "programme/course.hpp"
#include "roster/config.hpp"
#include "roster/students.hpp"
#include "roster/util.hpp"
#include "text/number.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::assess {

using programme::wholeNumber;
using roster::arrOf;
using roster::strOf;

namespace {

// The order in which flags are listed. A flag not in this table ranks 6, after all of these.
const char* const kFlagOrder[] = {"FLAG_ROTE_MEMORIZER",     "FLAG_SYLLABLE_TRANSFER", "FLAG_DECODE_LOW_COMP",
                                  "FLAG_COMP_LOW_EN_OUTPUT", "FLAG_PROMOTION_WATCH",   "FLAG_ABSENT_CATCHUP"};
int flagRank(std::string_view f) {
  for (int i = 0; i < 6; ++i)
    if (f == kFlagOrder[i]) return i;
  return 6;
}
// Sorts flags by rank, then drops adjacent repeats. Known flags group together, so their repeats
// are removed. Unknown flags share rank 6 and keep their input order, so a non-adjacent repeat
// among them survives.
Json sortedFlags(std::vector<std::string> flags) {
  std::stable_sort(flags.begin(), flags.end(),
                   [](const std::string& a, const std::string& b) { return flagRank(a) < flagRank(b); });
  flags.erase(std::unique(flags.begin(), flags.end()), flags.end());
  Json out = Json::array();
  for (auto& f : flags) out.push_back(f);
  return out;
}
// Keeps only the string entries. Anything that is not an array gives an empty list.
std::vector<std::string> strings(const Json& list) {
  std::vector<std::string> out;
  if (list.is_array())
    for (const Json& x : list)
      if (x.is_string()) out.push_back(x.get<std::string>());
  return out;
}
bool contains(const Json& list, std::string_view v) {
  if (!list.is_array()) return false;
  for (const Json& x : list)
    if (x.is_string() && x.get_ref<const std::string&>() == v) return true;
  return false;
}
// A missing or non-whole count reads as 0, and negative counts are clamped to 0.
long long count(const Json& tags, const char* key) {
  if (!tags.is_object() || !tags.contains(key)) return 0;
  return std::max(0LL, wholeNumber(tags[key]).value_or(0));
}
// Returns a shared static empty object when the key is missing or not an object, so lookups can be
// chained without checks.
const Json& obj(const Json& o, const char* key) {
  static const Json empty = Json::object();
  if (!o.is_object()) return empty;
  auto it = o.find(key);
  return it != o.end() && it->is_object() ? *it : empty;
}
// Missing keys use the fallback. Present values that are not whole numbers also fall back.
long long ruleOf(const Json& rules, const char* key, long long fallback) {
  if (!rules.is_object() || !rules.contains(key)) return fallback;
  return wholeNumber(rules[key]).value_or(fallback);
}
double ratioRule(const Json& rules, const char* key, double fallback) {
  if (!rules.is_object() || !rules.contains(key) || !rules[key].is_number()) return fallback;
  return rules[key].get<double>();
}
// Uses the record's own l1_flags array if present, otherwise the one under "wave".
Json l1FlagsOf(const Json& record) {
  if (!record.is_object()) return Json::array();
  if (record.contains("l1_flags") && record["l1_flags"].is_array()) return record["l1_flags"];
  return arrOf(obj(record, "wave"), "l1_flags");
}
// Adds the E-cd and E-ep counts. The L1-EP flag raises the score to at least 1. Example: no tags
// plus L1-EP gives 1; with a previous session also at 1, the total is 2, which gives P3.
long long transferScore(const Json& tags, const Json& l1) {
  long long t = count(tags, "E-cd") + count(tags, "E-ep");
  if (contains(l1, "L1-EP")) t = std::max(t, 1LL);
  return t;
}
std::optional<double> comprehensionRatio(const Json& subtasks) {
  const Json& c = obj(subtasks, "comprehension");
  auto it = c.find("accuracy_ratio");
  if (it == c.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}
// Takes the first ten characters, the date part of an ISO timestamp. Anything that is not a string
// gives "".
std::string dateOf(const Json& v) {
  if (!v.is_string()) return {};
  return v.get<std::string>().substr(0, std::min<size_t>(10, v.get<std::string>().size()));
}

}  // namespace

// "L0" to "L4" map to 0 to 4. Anything else maps to -1, which is below every level.
int levelRank(std::string_view level) {
  if (level.size() == 2 && level[0] == 'L' && level[1] >= '0' && level[1] <= '4') return level[1] - '0';
  return -1;
}

// Only completed assessments count, and IRR practice runs are excluded.
bool countsForChild(const Json& a) {
  return a.is_object() && strOf(a, "status") == "COMPLETED" && a.value("is_irr_practice", Json(false)) != true;
}

// Compares assessed_on, then entered_at, then assessment_id in UTF-16 order. The sign is negated,
// so a negative result means a is newer and sorts first.
int comparePlacements(const Json& a, const Json& b) {
  for (const char* k : {"assessed_on", "entered_at", "assessment_id"}) {
    int c = text::compareUtf16(strOf(a, k), strOf(b, k));
    if (c != 0) return -c;
  }
  return 0;
}

// Builds the input that readerProfiles and canMoveUp read from a stored assessment record.
Json placementInput(const Json& record) {
  const Json& r = obj(record, "computed_result");
  return Json{{"level", r.value("assigned_level", Json(nullptr))},
              {"subtasks", obj(record, "subtasks")},
              {"tag_counts", obj(record, "tag_counts")},
              {"l1_flags", l1FlagsOf(record)}};
}

// Profiles are added in order P1 to P5, so placementResult's persona is the first that applies.
Json readerProfiles(const Json& input, const Json& rules, const Json& config) {
  Json out = Json::array();
  const std::string level = strOf(input, "level");
  const Json& tags = obj(input, "tag_counts");
  const Json& subtasks = obj(input, "subtasks");
  // The minimum b/d plus n/m errors comes from config and defaults to 2. L0 and L1 count as a
  // phoneme gap regardless.
  long long p1min = wholeNumber(roster::configValue(config, "p1_bd_nm_min")).value_or(2);
  if (level == "L0" || level == "L1" || count(tags, "E-bd") + count(tags, "E-nm") >= p1min)
    out.push_back("P1_PHONEME_GAP");
  // Both subtasks must exist. With the default rules, 5 real words and 2 nonwords (real ≥ 4,
  // nonwords < 3) mark a rote memoriser.
  if (subtasks.contains("real_words") && subtasks.contains("nonwords")) {
    long long real = wholeNumber(obj(subtasks, "real_words").value("correct_count", Json(0))).value_or(0);
    long long non = wholeNumber(obj(subtasks, "nonwords").value("correct_count", Json(0))).value_or(0);
    if (real >= ruleOf(rules, "real_words_min_for_L2", 4) && non < ruleOf(rules, "nonwords_min_for_decoding_pass", 3))
      out.push_back("P2_ROTE_MEMORIZER");
  }
  long long transfer = transferScore(tags, arrOf(input, "l1_flags"));
  const Json& prev = obj(input, "previousSession");
  // A previous session, when given, adds its own transfer score to this one.
  if (!prev.empty()) transfer += transferScore(obj(prev, "tag_counts"), l1FlagsOf(prev));
  if (transfer >= 2) out.push_back("P3_SYLLABLE_TRANSFER");
  // Comprehension profiles apply only at L4. Below 0.6 gives P4. At 0.8 or more (the default rule)
  // with mostly Igbo answers gives P5. From 0.6 to under 0.8 gives neither.
  if (level == "L4") {
    if (auto ratio = comprehensionRatio(subtasks)) {
      if (*ratio < 0.6) out.push_back("P4_DECODE_NO_COMP");
      if (*ratio >= ratioRule(rules, "comprehension_sufficient_ratio", 0.8) &&
          dominantLanguage(obj(subtasks, "comprehension").value("responses", Json::array())) == "IG")
        out.push_back("P5_COMP_L2_OUTPUT_GAP");
    }
  }
  return out;
}

// P1 has no flag. Of the machine flags, only FLAG_ROTE_MEMORIZER is carried over.
Json flagsFromProfiles(const Json& profiles, const Json& machineFlags) {
  static const std::map<std::string, std::string> flagOf = {{"P2_ROTE_MEMORIZER", "FLAG_ROTE_MEMORIZER"},
                                                            {"P3_SYLLABLE_TRANSFER", "FLAG_SYLLABLE_TRANSFER"},
                                                            {"P4_DECODE_NO_COMP", "FLAG_DECODE_LOW_COMP"},
                                                            {"P5_COMP_L2_OUTPUT_GAP", "FLAG_COMP_LOW_EN_OUTPUT"}};
  std::vector<std::string> flags;
  for (const auto& p : strings(profiles))
    if (auto it = flagOf.find(p); it != flagOf.end()) flags.push_back(it->second);
  if (contains(machineFlags, "FLAG_ROTE_MEMORIZER")) flags.push_back("FLAG_ROTE_MEMORIZER");
  return sortedFlags(flags);
}

// B1 needs L2 or more and no E-ep errors or L1-EP flag. B2 needs L3. INT needs L4, comprehension
// of 0.8 or more and, if story_orf is present, at least 35 correct words per minute. ADV and
// unknown bands never move up.
bool canMoveUp(std::string_view band, const Json& input) {
  int level = levelRank(strOf(input, "level"));
  const Json& subtasks = obj(input, "subtasks");
  if (band == "B1")
    return level >= 2 && count(obj(input, "tag_counts"), "E-ep") == 0 && !contains(arrOf(input, "l1_flags"), "L1-EP");
  if (band == "B2") return level >= 3;
  if (band == "INT") {
    if (level != 4) return false;
    auto ratio = comprehensionRatio(subtasks);
    if (!ratio || *ratio < 0.8) return false;
    if (subtasks.contains("story_orf") && subtasks["story_orf"].is_object()) {
      auto rate = wholeNumber(subtasks["story_orf"].value("cwpm", Json()));
      if (!rate || *rate < 35) return false;
    }
    return true;
  }
  return false;
}

// An empty level recommends UGO_A, the same as L0 to L2. Eligibility also needs the current group
// to map to a band.
Json placementResult(const Json& input, const Json& rules, const Json& config) {
  Json profiles = readerProfiles(input, rules, config);
  Json flags = flagsFromProfiles(profiles, arrOf(input, "machineFlags"));
  std::string level = strOf(input, "level");
  auto band = programme::bandOfGroup(strOf(obj(input, "current"), "current_group"));
  bool eligible = !contains(flags, "FLAG_ROTE_MEMORIZER") && band && canMoveUp(*band, input);
  return Json{{"assigned_level", level.empty() ? Json(nullptr) : Json(level)},
              {"recommended_group", level == "L3" ? "ODUM_B" : level == "L4" ? "ENYI_C" : "UGO_A"},
              {"diagnostic_persona", profiles.empty() ? Json("P0_ON_TRACK") : profiles[0]},
              {"diagnostic_flags", flags},
              {"promotion_eligible", eligible}};
}

// Prefers the stored diagnostic_flags, re-sorted. Without them, it derives flags from the persona
// alone.
Json resultFlags(const Json& result) {
  if (!result.is_object()) return Json::array();
  if (result.contains("diagnostic_flags") && result["diagnostic_flags"].is_array())
    return sortedFlags(strings(result["diagnostic_flags"]));
  return flagsFromProfiles(Json::array({strOf(result, "diagnostic_persona")}), Json::array());
}

// Keeps each child's newest counting assessment, with children in the order they first appear. The
// map holds pointers into assessments, and the records are copied out before returning.
Json latestPlacements(const Json& assessments) {
  std::vector<std::string> order;
  std::map<std::string, const Json*> best;
  for (const Json& a : listOr(assessments)) {
    if (!countsForChild(a)) continue;
    std::string id = strOf(a, "student_id");
    auto it = best.find(id);
    if (it == best.end()) {
      order.push_back(id);
      best[id] = &a;
    } else if (comparePlacements(a, *it->second) < 0) {
      it->second = &a;
    }
  }
  Json out = Json::array();
  for (const auto& id : order) out.push_back(*best[id]);
  return out;
}

// Counts each child's latest placement by level. A placement with no readable level goes into
// "missing", and any missing one fails the check.
Json parityCheck(const Json& assessments) {
  Json counts = Json{{"L0", 0}, {"L1", 0}, {"L2", 0}, {"L3", 0}, {"L4", 0}};
  Json missing = Json::array();
  long long total = 0;
  for (const Json& a : latestPlacements(assessments)) {
    ++total;
    std::string lv = strOf(obj(a, "computed_result"), "assigned_level");
    if (levelRank(lv) >= 0)
      counts[lv] = counts[lv].get<long long>() + 1;
    else
      missing.push_back(Json{{"assessment_id", strOf(a, "assessment_id")},
                             {"student_id", strOf(a, "student_id")},
                             {"message", "Assessed but no level: check the result"}});
  }
  return Json{{"total", total}, {"counts", counts}, {"passed", missing.empty()}, {"missing", missing}};
}

namespace {
// A student with no "active" key counts as active. Stable sorting keeps input order among equal
// learner codes.
std::vector<const Json*> activeByCode(const Json& students) {
  std::vector<const Json*> out;
  for (const Json& s : listOr(students))
    if (s.is_object() && s.value("active", Json(true)) == true) out.push_back(&s);
  std::stable_sort(out.begin(), out.end(), [](const Json* a, const Json* b) {
    return programme::compareCodes(strOf(*a, "learner_code"), strOf(*b, "learner_code")) < 0;
  });
  return out;
}
std::map<std::string, Json> latestByChild(const Json& assessments) {
  std::map<std::string, Json> m;
  for (const Json& a : latestPlacements(assessments)) m[strOf(a, "student_id")] = a;
  return m;
}
}  // namespace

// ELIGIBLE comes from the latest placement's promotion_eligible. Otherwise FLAG_PROMOTION_WATCH
// gives WATCH. Either way it carries the latest assessment id, or null.
Json promotionCandidates(const Json& students, const Json& assessments) {
  auto latest = latestByChild(assessments);
  Json out = Json::array();
  for (const Json* s : activeByCode(students)) {
    std::string id = strOf(*s, "student_id");
    auto it = latest.find(id);
    bool eligible = it != latest.end() && obj(it->second, "computed_result").value("promotion_eligible", Json()) == true;
    Json aid = it != latest.end() ? Json(strOf(it->second, "assessment_id")) : Json(nullptr);
    if (eligible)
      out.push_back(Json{{"student_id", id}, {"kind", "ELIGIBLE"}, {"assessment_id", aid}});
    else if (contains(arrOf(*s, "active_flags"), "FLAG_PROMOTION_WATCH"))
      out.push_back(Json{{"student_id", id}, {"kind", "WATCH"}, {"assessment_id", aid}});
  }
  return out;
}

// An eligible child already decided, or whose group_assigned_at is not before the assessment's
// completed_at, becomes WATCH if flagged and is otherwise dropped.
Json moveUpStates(const Json& students, const Json& assessments, const Json& decided) {
  auto latest = latestByChild(assessments);
  std::map<std::string, const Json*> byId;
  for (const Json& s : listOr(students)) byId[strOf(s, "student_id")] = &s;
  Json out = Json::array();
  for (const Json& c : promotionCandidates(students, assessments)) {
    std::string id = strOf(c, "student_id");
    if (c["kind"] == "ELIGIBLE") {
      // Candidates come from this same students list, so the id is always in byId.
      const Json& s = *byId[id];
      std::string assigned = strOf(s, "group_assigned_at");
      std::string completed = strOf(latest[id], "completed_at");
      bool moved = !assigned.empty() && text::compareUtf16(assigned, completed) >= 0;
      if (contains(decided, id) || moved) {
        if (!contains(arrOf(s, "active_flags"), "FLAG_PROMOTION_WATCH")) continue;
        Json w = c;
        w["kind"] = "WATCH";
        out.push_back(w);
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

// Clears any earlier override first. Choosing the result's own band therefore just removes the
// override and needs no reason. Any other band needs a trimmed, NFC-normalised reason.
Result<Json> overrideGroup(const Json& record, std::string_view band, const Json& reason) {
  if (!programme::isBand(band)) return Error{"BAD_BAND", "Choose one of the levels."};
  if (!record.is_object() || !obj(record, "computed_result").size())
    return Error{"NO_RESULT", "This assessment has no result to change."};
  Json r = record;
  Json result = r["computed_result"];
  result.erase("teacher_override_group");
  result.erase("teacher_override_reason");
  if (programme::bandOfResult(result) != std::optional<std::string>(std::string(band))) {
    std::string why = reason.is_string() ? text::trim(text::nfc(reason.get<std::string>())) : std::string();
    if (why.empty()) return Error{"NO_REASON", "Write one sentence on why."};
    result["teacher_override_group"] = *programme::groupOfBand(band);
    result["teacher_override_reason"] = why;
  }
  r["computed_result"] = result;
  return r;
}

// A teacher's override wins over the recommended group. If neither is a string, the result is
// null.
Json effectiveGroup(const Json& result) {
  if (roster::hasStr(result, "teacher_override_group")) return strOf(result, "teacher_override_group");
  if (roster::hasStr(result, "recommended_group")) return strOf(result, "recommended_group");
  return nullptr;
}

// Sets a group only for a child not yet placed, from a completed record with a result. Otherwise
// the derived student comes back as it is.
Json applyFirstPlacement(const Json& student, const Json& assessments, const Json& record, const Json& at) {
  Json s = roster::deriveFromAssessments(student, assessments);
  if (!s.is_object()) return s;
  bool placed = s.contains("current_group") && s["current_group"].is_string() && !strOf(s, "current_group").empty();
  if (placed || strOf(record, "status") != "COMPLETED" || obj(record, "computed_result").empty()) return s;
  auto band = programme::bandOfResult(record["computed_result"]);
  if (!band) return s;
  s["current_group"] = *programme::groupOfBand(*band);
  s["group_assigned_at"] = at;
  return s;
}

// Leaves the student untouched when the group is already right, so group_assigned_at keeps its
// earlier time.
Json applyResultGroup(const Json& student, const Json& record, const Json& at) {
  auto band = programme::bandOfResult(obj(record, "computed_result"));
  if (!band || !student.is_object()) return student;
  std::string group = *programme::groupOfBand(*band);
  if (strOf(student, "current_group") == group) return student;
  Json s = student;
  s["current_group"] = group;
  s["group_assigned_at"] = at;
  return s;
}

// Advice is built from the child's placements, newest first. A rote flag or a level below the
// track's minimum asks for a diagnostic. Meeting canMoveUp means ready. Otherwise it checks for
// four weeks without progress.
Json moveUpAdvice(const Json& student, const Json& assessments) {
  std::string id = strOf(student, "student_id");
  auto band = programme::bandOfGroup(strOf(student, "current_group"));
  Json advice = Json{{"student_id", id},
                     {"track", band ? Json(*band) : Json(nullptr)},
                     {"to_track", nullptr},
                     {"assessment_id", nullptr},
                     {"state", "STAY"},
                     {"reasons", Json::array()}};
  if (!band) {
    advice["reasons"].push_back("NO_TRACK");
    return advice;
  }
  std::vector<const Json*> mine;
  for (const Json& a : listOr(assessments))
    if (countsForChild(a) && strOf(a, "student_id") == id && !obj(a, "computed_result").empty()) mine.push_back(&a);
  std::stable_sort(mine.begin(), mine.end(), [](const Json* a, const Json* b) { return comparePlacements(*a, *b) < 0; });
  if (mine.empty()) {
    advice["reasons"].push_back("NO_PLACEMENT");
    return advice;
  }
  const Json& latest = *mine.front();
  advice["assessment_id"] = strOf(latest, "assessment_id");
  const Json& result = latest["computed_result"];
  int level = levelRank(strOf(result, "assigned_level"));
  // Example: a B2 child whose latest placement is L1 (below 2) gets BELOW_TRACK.
  static const std::map<std::string, int> minLevel = {{"B1", 0}, {"B2", 2}, {"INT", 3}, {"ADV", 4}};
  Json reasons = Json::array();
  if (contains(resultFlags(result), "FLAG_ROTE_MEMORIZER")) reasons.push_back("ROTE_MEMORIZER");
  if (level < minLevel.at(*band)) reasons.push_back("BELOW_TRACK");
  if (!reasons.empty()) {
    advice["state"] = "FLAG_FOR_DIAGNOSTIC";
    advice["reasons"] = reasons;
    return advice;
  }
  if (canMoveUp(*band, placementInput(latest))) {
    advice["state"] = "READY_TO_MOVE_UP";
    advice["reasons"].push_back("MET_THRESHOLD");
    auto next = programme::nextBand(*band);
    advice["to_track"] = next ? Json(*next) : Json(nullptr);
    return advice;
  }
  // Only placements on or after the group date count. The newest is compared with the first one at
  // least 28 days older; only that one is checked. Example: L2 now and L2 thirty days ago gives
  // NO_PROGRESS.
  std::string since = dateOf(student.value("group_assigned_at", Json()));
  std::vector<const Json*> window;
  for (const Json* a : mine)
    if (since.empty() || text::compareUtf16(strOf(*a, "assessed_on"), since) >= 0) window.push_back(a);
  if (!window.empty()) {
    const Json& last = *window.front();
    auto lastDay = programme::dayNumber(strOf(last, "assessed_on"));
    if (lastDay.ok())
      for (const Json* a : window) {
        auto d = programme::dayNumber(strOf(*a, "assessed_on"));
        if (!d.ok() || d.value() > lastDay.value() - 28) continue;
        if (levelRank(strOf(obj(last, "computed_result"), "assigned_level")) <=
            levelRank(strOf(obj(*a, "computed_result"), "assigned_level"))) {
          advice["state"] = "FLAG_FOR_DIAGNOSTIC";
          advice["reasons"].push_back("NO_PROGRESS");
          return advice;
        }
        break;
      }
  }
  // With no reason found, ADV reports TOP_TRACK and every other track BELOW_THRESHOLD.
  advice["reasons"].push_back(*band == "ADV" ? "TOP_TRACK" : "BELOW_THRESHOLD");
  return advice;
}

// Picks the newest completed MOVE_UP_CHECK for the child, dated on or after since's date. Ties are
// broken by updated_at, then id.
Json moveUpCheck(const Json& diagnostics, std::string_view studentId, const Json& since) {
  std::string from = dateOf(since);
  const Json* best = nullptr;
  auto newer = [](const Json& a, const Json& b) {
    for (const char* k : {"assessed_on", "updated_at", "id"}) {
      int c = text::compareUtf16(strOf(a, k), strOf(b, k));
      if (c != 0) return c > 0;
    }
    return false;
  };
  for (const Json& d : listOr(diagnostics)) {
    if (!d.is_object() || strOf(d, "student_id") != studentId || strOf(d, "status") != "COMPLETED" ||
        strOf(d, "purpose") != "MOVE_UP_CHECK")
      continue;
    if (!from.empty() && text::compareUtf16(strOf(d, "assessed_on"), from) < 0) continue;
    if (!best || newer(d, *best)) best = &d;
  }
  if (!best) return Json{{"state", "NEEDS_CHECK"}, {"check_id", nullptr}, {"nonword_pct", nullptr}, {"date", nullptr}};
  const Json& blend = obj(obj(*best, "subtests"), "subtest3_blend");
  long long pct = 0;
  // A stored nonword_pct is clamped to 0–100 and rounded. Otherwise it is counted from responses,
  // where nulls and unrecognised answers are left out. Example: 7 right of 10 gives 70, which
  // passes.
  if (blend.contains("nonword_pct") && blend["nonword_pct"].is_number()) {
    pct = static_cast<long long>(text::mathRound(std::clamp(blend["nonword_pct"].get<double>(), 0.0, 100.0)));
  } else {
    long long right = 0, answered = 0;
    for (const Json& r : arrOf(blend, "responses")) {
      if (r.is_null()) continue;
      bool ok = r == true || r == "RIGHT" || r == "right" || (r.is_object() && r.value("correct", Json()) == true);
      bool wrong = r == false || r == "WRONG" || r == "wrong" || (r.is_object() && r.value("correct", Json()) == false);
      if (ok || wrong) ++answered;
      if (ok) ++right;
    }
    pct = answered ? static_cast<long long>(text::mathRound(100.0 * right / answered)) : 0;
  }
  return Json{{"state", pct >= 70 ? "PASSED" : "MEMORISATION_ALERT"},
              {"check_id", strOf(*best, "id")},
              {"nonword_pct", pct},
              {"date", strOf(*best, "assessed_on")}};
}

// Needs ready advice for this same child and a PASSED check. On success it adds
// FLAG_PROMOTION_WATCH and returns a note with the percentage.
Result<Json> sendToLead(const Json& student, const Json& advice, const Json& check) {
  if (strOf(advice, "state") != "READY_TO_MOVE_UP" || strOf(advice, "student_id") != strOf(student, "student_id"))
    return Error{"NOT_READY", "This child is not ready to move up."};
  std::string st = strOf(check, "state");
  if (st.empty() || st == "NEEDS_CHECK") return Error{"CHECK_NEEDED", "Run the 30-second made-up-word check first."};
  long long pct = wholeNumber(check.value("nonword_pct", Json(0))).value_or(0);
  if (st != "PASSED")
    return Error{"CHECK_FAILED", "Possible memorisation alert: made-up words " + std::to_string(pct) +
                                     "% (under 70%). Hold the move-up for now."};
  Json s = student;
  std::vector<std::string> flags = strings(arrOf(student, "active_flags"));
  flags.push_back("FLAG_PROMOTION_WATCH");
  s["active_flags"] = sortedFlags(flags);
  return Json{{"student", s}, {"note", "Move-up check: made-up words " + std::to_string(pct) + "% (pass is 70%)."}};
}

// ODUM_B and ENYI_C both lead to ENYI_C. The four-track layout splits UGO into A1 and A2 before
// ODUM_B. Other layouts send UGO_A1, UGO_A2 and MIXED_BC to MIXED_BC.
Json nextGroup(std::string_view g, std::string_view layout) {
  if (g == "ODUM_B" || g == "ENYI_C") return "ENYI_C";
  if (layout == "SPLIT_BASE_4_TRACKS") {
    if (g == "UGO_A" || g == "UGO_A1") return "UGO_A2";
    if (g == "UGO_A2") return "ODUM_B";
    return nullptr;
  }
  if (g == "UGO_A") return "ODUM_B";
  if (g == "UGO_A1" || g == "UGO_A2" || g == "MIXED_BC") return "MIXED_BC";
  return nullptr;
}

Json resultLabels() {
  Json groups = Json::object();
  for (const auto& g : programme::groups()) groups[g.code] = g.full;
  return Json{
      {"profiles",
       {{"P1_PHONEME_GAP", "P1 · Phoneme gap"},
        {"P2_ROTE_MEMORIZER", "P2 · Rote memorizer"},
        {"P3_SYLLABLE_TRANSFER", "P3 · Igbo syllable transfer"},
        {"P4_DECODE_NO_COMP", "P4 · Decodes, low comprehension"},
        {"P5_COMP_L2_OUTPUT_GAP", "P5 · Understands, answers in Igbo"},
        {"P0_ON_TRACK", "P0 · On track"}}},
      {"flags",
       {{"FLAG_ROTE_MEMORIZER", "Rote memorizer — reads known words, cannot blend new ones"},
        {"FLAG_SYLLABLE_TRANSFER", "Igbo syllable transfer — adds vowels or drops end sounds"},
        {"FLAG_DECODE_LOW_COMP", "Decodes but understands little"},
        {"FLAG_COMP_LOW_EN_OUTPUT", "Understands, answers in Igbo"}}},
      {"groups", groups},
      {"languages", {{"EN", "English"}, {"IG", "Igbo"}, {"MIX", "English and Igbo"}, {"NONE", "No answer"}}},
      {"reasons",
       {{"ROTE_MEMORIZER", "Reads from memory, not by sounding out"},
        {"BELOW_TRACK", "Last placement is below the class level"},
        {"NO_PROGRESS", "No progress in 4 weeks"}}},
      {"kinds", {{"ELIGIBLE", "Ready to move up"}, {"WATCH", "Watch: check before moving up"}}}};
}

// Turns a valid YYYY-MM-DD prefix into day then month, without a leading zero: day 05 of month 03
// gives "5 Mar". Anything else comes back unchanged.
std::string dayMonth(std::string_view date) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (date.size() < 10 || !programme::dayNumber(date.substr(0, 10)).ok()) return std::string(date);
  int m = (date[5] - '0') * 10 + (date[6] - '0');
  int d = (date[8] - '0') * 10 + (date[9] - '0');
  return std::to_string(d) + " " + months[m - 1];
}

// Fills the headline and reasons from the advice state, then the check texts from the check state.
// Any other state leaves those fields null.
Json adviceTexts(const Json& advice, const Json& check, const Json& assessments) {
  Json out = Json{{"headline", nullptr}, {"reasons", Json::array()}, {"check_roster", nullptr},
                  {"check_review", nullptr}, {"lines", Json::array()}};
  std::string st = strOf(advice, "state");
  Json labels = resultLabels()["reasons"];
  if (st == "FLAG_FOR_DIAGNOSTIC") {
    out["headline"] = "Skill check suggested";
    for (const auto& r : strings(arrOf(advice, "reasons")))
      if (labels.contains(r)) out["reasons"].push_back(labels[r]);
  } else if (st == "READY_TO_MOVE_UP") {
    std::string to = strOf(advice, "to_track");
    // INT and ADV use fixed wording. Other target tracks use bandName's display name.
    out["headline"] = to == "INT"   ? "Ready → Intermediate?"
                      : to == "ADV" ? "Ready → Advanced?"
                                    : "Ready → " + programme::bandName(to).second + "?";
    // The placement line is added only when the advice names an assessment and that id is found in
    // the list.
    for (const Json& a : listOr(assessments))
      if (strOf(a, "assessment_id") == strOf(advice, "assessment_id") && !strOf(advice, "assessment_id").empty()) {
        out["lines"].push_back("Placement " + strOf(obj(a, "computed_result"), "assigned_level") + " on " +
                               dayMonth(strOf(a, "assessed_on")) + " met the " +
                               programme::bandName(strOf(advice, "track")).second + " → " +
                               programme::bandName(to).second + " mark.");
        break;
      }
  }
  std::string cs = strOf(check, "state");
  if (cs == "PASSED" || cs == "MEMORISATION_ALERT") {
    std::string p = std::to_string(wholeNumber(check.value("nonword_pct", Json(0))).value_or(0));
    std::string day = dayMonth(strOf(check, "date"));
    bool ok = cs == "PASSED";
    // The roster gets a short form, "OK" or "Memo". The review text names the day.
    out["check_roster"] = ok ? "Made-up words " + p + "% · OK" : "Blend " + p + "% · Memo";
    out["check_review"] = ok ? "Made-up words " + p + "% ✓ · " + day : "Made-up words " + p + "% (under 70%) · " + day;
    out["lines"].push_back("Made-up words " + p + "% on " + day + " (pass is 70%).");
  } else if (cs == "NEEDS_CHECK") {
    out["check_review"] = "Made-up word check not done yet";
  }
  return out;
}

}  // namespace vrd::assess
