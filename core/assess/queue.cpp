// Queue rules. Records come from other devices, so every field is read through the typed helpers
// and a malformed entry is skipped, never fatal.
#include "assess/queue.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "assess/machine.hpp"
#include "assess/placement.hpp"
#include "assess/waves.hpp"
#include "programme/calendar.hpp"
#include "roster/config.hpp"
#include "roster/util.hpp"
#include "text/number.hpp"
#include "text/utf.hpp"

namespace vrd::assess {
namespace {

using roster::arrOf;
using roster::strOf;
using roster::wholeOf;

// A finite double as the decimal a page prints for it: mantissa × 10^exp, at most 17 digits of mantissa.
struct Decimal {
  // Digits of the printed number with the point removed, at most 17 of them, so scaling by up to
  // 10^20 stays below the __int128 limit of about 1.7 × 10^38.
  __int128 m = 0;
  // Power of ten applied to m; 3.75 reads as m = 375, e = −2, and 1.1 as m = 11, e = −1.
  int e = 0;
};
// Walks the text from text::numberToString one character at a time: digits feed m, a '.' starts
// counting fraction digits, and an 'e' ends the digits. The sign is skipped, so the result is the
// magnitude.
Decimal decimalOf(double x) {
  std::string s = text::numberToString(x);
  Decimal d;
  int frac = 0;
  bool inFrac = false;
  size_t i = 0;
  if (!s.empty() && s[0] == '-') i = 1;
  for (; i < s.size() && s[i] != 'e'; ++i) {
    if (s[i] == '.') {
      inFrac = true;
      continue;
    }
    d.m = d.m * 10 + (s[i] - '0');
    if (inFrac) ++frac;
  }
  // The text after 'e' is read by std::stoi as the exponent; with no 'e' it is 0.
  int exp = i < s.size() ? std::stoi(s.substr(i + 1)) : 0;
  // Each fraction digit lowers the exponent by one, so m × 10^e equals the printed value.
  d.e = exp - frac;
  // Large whole numbers print every digit ("123456789012345680000"): keep the mantissa short.
  while (d.m != 0 && d.m % 10 == 0) {
    d.m /= 10;
    ++d.e;
  }
  return d;
}
// 10^n by repeated multiplication, and 1 for n ≤ 0. Callers keep n at 20 or less, which holds the
// product in range.
__int128 pow10(int n) {
  __int128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}
// ⌊a / b⌋ for a ≥ 0, b > 0 on their printed decimals; beyond 10^21 the double quotient is exact enough.
double floorDivDecimal(double a, double b) {
  Decimal da = decimalOf(a), db = decimalOf(b);
  // d is the power of ten of the quotient, a / b = (ma / mb) × 10^d. For 33 / 1.1: ma = 33, mb =
  // 11, d = 0 − (−1) = 1, so num = 330, den = 11 and the integer quotient is exactly 30.
  const int d = da.e - db.e;
  // A zero dividend answers 0 before any scaling.
  if (da.m == 0) return 0;
  if (d > 20) return std::floor(a / b);
  // With mantissas below 10^17, a quotient scaled by 10^d for d < −20 stays below 10^−4, so its
  // floor is 0.
  if (d < -20) return 0;
  __int128 num = da.m, den = db.m;
  // The side with the smaller exponent absorbs the difference, so both become whole numbers on one
  // scale and integer division of these non-negative values floors exactly.
  if (d >= 0)
    num *= pow10(d);
  else
    den *= pow10(-d);
  return static_cast<double>(num / den);
}

// Values below 9e15 in magnitude become JSON integers, truncated toward zero; larger ones stay
// doubles, since past about 2^53 a double no longer holds every integer.
Json number(double v) {
  if (std::fabs(v) < 9e15) return Json(static_cast<long long>(v));
  return Json(v);
}

// Only a JSON true counts: a missing field, a string or a number all leave the child inactive.
bool isActive(const Json& s) { return s.is_object() && s.value("active", Json(false)) == true; }

// Completed assessments that count for a child, grouped by child.
std::map<std::string, std::vector<const Json*>> completedByChild(const Json& assessments) {
  // Keyed by student_id. Each vector holds pointers into assessments, so the map must not outlive
  // that array. Entries without a string student_id are dropped.
  std::map<std::string, std::vector<const Json*>> out;
  if (!assessments.is_array()) return out;
  for (const Json& a : assessments)
    if (countsForChild(a) && roster::hasStr(a, "student_id")) out[strOf(a, "student_id")].push_back(&a);
  return out;
}
// True when any listed assessment carries the same whole week as week. A null list or a week that
// wholeOf cannot read gives false, so such a child is never treated as done.
bool completedInWeek(const std::vector<const Json*>* list, const Json& week) {
  auto w = wholeOf(week);
  if (!list || !w) return false;
  for (const Json* a : *list)
    if (a->contains("week_number") && wholeOf((*a)["week_number"]) == *w) return true;
  return false;
}

// Indexed by Cand::tier in buildQueue: 0 NEW, 1 CATCH_UP, 2 WATCH, 3 DUE. This is also the order
// in which tiers are queued.
const char* const kTiers[] = {"NEW", "CATCH_UP", "WATCH", "DUE"};

bool hasFlag(const Json& s, std::string_view flag) {
  for (const Json& f : arrOf(s, "active_flags"))
    if (f.is_string() && f.get<std::string>() == flag) return true;
  return false;
}

// The order active_flags are put in when catchUpFlagChanges rewrites them.
const char* const kFlagOrder[] = {"FLAG_ROTE_MEMORIZER",     "FLAG_SYLLABLE_TRANSFER", "FLAG_DECODE_LOW_COMP",
                                  "FLAG_COMP_LOW_EN_OUTPUT", "FLAG_PROMOTION_WATCH",   "FLAG_ABSENT_CATCHUP"};
// Position in kFlagOrder. Any other value ranks 6, after every listed flag, and the stable sort
// keeps such values in their input order.
int flagRank(const Json& f) {
  for (int i = 0; i < 6; ++i)
    if (f == kFlagOrder[i]) return i;
  return 6;
}

// Active students whose id appears with status "P" in the session's attendance records, kept in
// the order of students. Absent or unmarked children are left out.
Json presentActive(const Json& session, const Json& students) {
  std::set<std::string> present;
  for (const Json& r : arrOf(session, "attendance_records"))
    if (strOf(r, "status") == "P" && roster::hasStr(r, "student_id")) present.insert(strOf(r, "student_id"));
  Json out = Json::array();
  if (students.is_array())
    for (const Json& s : students)
      if (isActive(s) && present.count(strOf(s, "student_id"))) out.push_back(s);
  return out;
}

// Object entries only, ordered by programme::compareCodes on learner_code. The sort is stable, so
// equal codes keep their input order. The pointers refer into students.
std::vector<const Json*> byCode(const Json& students) {
  std::vector<const Json*> v;
  if (students.is_array())
    for (const Json& s : students)
      if (s.is_object()) v.push_back(&s);
  std::stable_sort(v.begin(), v.end(), [](const Json* a, const Json* b) {
    return programme::compareCodes(strOf(*a, "learner_code"), strOf(*b, "learner_code")) < 0;
  });
  return v;
}

}  // namespace

Result<Json> queueCapacity(const Json& config) {
  const Error bad{"BAD_SETTINGS", "queue_window_min must be >= 0 and min_per_student > 0"};
  // A non-object config is read as empty, so both defaults apply.
  Json c = config.is_object() ? config : Json::object();
  // A missing or null value takes its default: 40 / 3.75 gives ⌊10.67⌋ = 10.
  Json w = c.contains("queue_window_min") && !c["queue_window_min"].is_null() ? c["queue_window_min"] : Json(40);
  Json p = c.contains("min_per_student") && !c["min_per_student"].is_null() ? c["min_per_student"] : Json(3.75);
  auto wv = roster::numOf(w), pv = roster::numOf(p);
  // Refused when either value is not read as a number (a string "40" included), when the window is
  // negative, or when the per-student time is zero or negative.
  if (!wv || !pv || *wv < 0 || *pv <= 0) return bad;
  // No club seats a billion children; the cap keeps absurd settings from printing as Infinity.
  return number(std::min(floorDivDecimal(*wv, *pv), 1e9));
}

Json buildQueue(const Json& input) {
  const Json& students = input.contains("presentStudents") ? input["presentStudents"] : Json();
  const Json& assessments = input.contains("assessments") ? input["assessments"] : Json();
  const Json week = input.value("week", Json(nullptr));
  const Json config = roster::resolvedConfig(input.value("config", Json::object()));
  // A refused capacity falls back to 10 children. A valid one is capped again at 1e9 before
  // conversion to long long.
  auto cap = queueCapacity(config);
  const long long capacity = cap ? static_cast<long long>(std::min(cap.value().get<double>(), 1e9)) : 10;
  // Stays empty when sessionDate is missing or unreadable, and days_since_last is then null for
  // every child.
  std::optional<long long> sessionDay;
  if (input.contains("sessionDate") && input["sessionDate"].is_string()) {
    auto d = programme::dayNumber(input["sessionDate"].get<std::string>());
    if (d) sessionDay = d.value();
  }
  // Ids listed here move ahead only within the WATCH tier.
  std::set<std::string> watchFirst;
  for (const Json& id : arrOf(input, "watchFirst"))
    if (id.is_string()) watchFirst.insert(id.get<std::string>());

  auto done = completedByChild(assessments);
  struct Cand {
    const Json* s;
    int tier;
    bool first;
    std::optional<long long> lastDay;
  };
  std::vector<Cand> cands;
  std::set<std::string> seen;
  if (students.is_array())
    for (const Json& s : students) {
      if (!isActive(s) || !roster::hasStr(s, "student_id")) continue;
      std::string id = strOf(s, "student_id");
      // A student_id met earlier in presentStudents is skipped, so the first record of a child
      // wins.
      if (!seen.insert(id).second) continue;
      auto it = done.find(id);
      const std::vector<const Json*>* list = it == done.end() ? nullptr : &it->second;
      // A child with a completed assessment in this week goes into neither queue nor rest.
      if (completedInWeek(list, week)) continue;
      // Starts as DUE (3); the branches below may lower the tier.
      Cand c{&s, 3, false, std::nullopt};
      // With no counting assessment at all, the child is NEW (0), whatever flags it carries.
      if (!list || list->empty()) {
        c.tier = 0;
      } else {
        // The assessment that comparePlacements ranks first supplies the last placement day. An
        // unreadable assessed_on leaves lastDay empty.
        const Json* latest = *std::min_element(
            list->begin(), list->end(), [](const Json* a, const Json* b) { return comparePlacements(*a, *b) < 0; });
        auto d = programme::dayNumber(strOf(*latest, "assessed_on"));
        if (d) c.lastDay = d.value();
        // Flags only decide among placed children: FLAG_ABSENT_CATCHUP beats FLAG_PROMOTION_WATCH,
        // and a child with neither is DUE.
        c.tier = hasFlag(s, "FLAG_ABSENT_CATCHUP") ? 1 : hasFlag(s, "FLAG_PROMOTION_WATCH") ? 2 : 3;
      }
      c.first = c.tier == 2 && watchFirst.count(id);
      cands.push_back(c);
    }
  // Order is tier, then watchFirst within WATCH, then the oldest lastDay for DUE, and finally
  // learner code. Two DUE children placed on the same day fall through to compareCodes.
  std::stable_sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) {
    if (a.tier != b.tier) return a.tier < b.tier;
    if (a.first != b.first) return a.first;
    // The date rule applies only to DUE. In other tiers, children with different dates go straight
    // to learner code.
    if (a.tier == 3 && a.lastDay != b.lastDay) {
      // Longest wait first; an unreadable date goes after the known ones.
      if (!a.lastDay || !b.lastDay) return a.lastDay.has_value();
      return *a.lastDay < *b.lastDay;
    }
    return programme::compareCodes(strOf(*a.s, "learner_code"), strOf(*b.s, "learner_code")) < 0;
  });

  // Form choice is chained. Each child's chosen form becomes the running form for the next child,
  // starting from the device's last form, so the sort above decides the forms. Entries in rest get
  // forms too and continue the chain.
  Json running = input.value("deviceLastForm", Json(nullptr));
  Json queue = Json::array(), rest = Json::array();
  // The first capacity entries form queue and the remainder goes to rest, both in sorted order. A
  // capacity of 0 puts every child in rest.
  for (const Cand& c : cands) {
    std::string form = chooseForm(c.s->value("last_form_used", Json(nullptr)), running);
    running = form;
    // Days between placement and session: day numbers 100 and 70 give 30. The value is null when
    // either day is unknown.
    Json days = c.lastDay && sessionDay ? Json(*sessionDay - *c.lastDay) : Json(nullptr);
    Json e = {{"student_id", strOf(*c.s, "student_id")},
              {"learner_code", strOf(*c.s, "learner_code")},
              {"tier", kTiers[c.tier]},
              {"form_id", form},
              {"days_since_last", days}};
    (static_cast<long long>(queue.size()) < capacity ? queue : rest).push_back(std::move(e));
  }
  return {{"queue", queue}, {"rest", rest}};
}

// Returns null whenever the session should stay as it is. Otherwise it returns a copy of session
// with the new fields set.
Json snapshotQueue(const Json& session, const Json& data, const Json& config) {
  if (!session.is_object()) return nullptr;
  // Missing students or assessments are read as empty arrays. A bare data object therefore has no
  // present children and gives null.
  const Json students = data.is_object() && data.contains("students") ? data["students"] : Json::array();
  const Json assessments = data.is_object() && data.contains("assessments") ? data["assessments"] : Json::array();
  Json present = presentActive(session, students);
  if (present.empty()) return nullptr;
  const Json week = session.value("week_number", Json(nullptr));
  Json out = session;
  // Week-1 sessions get the weighted seat split instead of the ranked queue. A session that
  // already has baseline_waves is never split again.
  if (programme::weekModeOf(week) == "WEEK1_BASELINE") {
    if (session.contains("baseline_waves")) return nullptr;
    auto lists = weekOneSplit(present, assessments, week, nullptr);
    // A split error, such as bad slot weights, leaves the session unchanged rather than failing.
    if (!lists) return nullptr;
    Json ids = Json::array();
    std::set<std::string> seen;
    // The flat queue lists each child once, in list order and then by position within the list, so
    // the first slot's children lead.
    for (const Json& l : lists.value())
      for (const Json& id : l["student_ids"])
        if (seen.insert(id.get<std::string>()).second) ids.push_back(id);
    out["baseline_waves"] = lists.value();
    out["scheduled_assessment_queue"] = ids;
    return out;
  }
  // A non-empty queue is never rebuilt here; refillQueue works on an existing one.
  if (!arrOf(session, "scheduled_assessment_queue").empty()) return nullptr;
  // While currentWave reports a wave for this week, no routine queue is made.
  if (!currentWave(config, week).empty()) return nullptr;
  Json input = {{"presentStudents", present},
                {"assessments", assessments},
                {"week", week},
                {"sessionDate", session.value("session_date", Json(nullptr))},
                {"config", config},
                {"deviceLastForm", data.is_object() ? data.value("deviceLastForm", Json(nullptr)) : Json(nullptr)},
                {"watchFirst", data.is_object() ? data.value("watchFirst", Json::array()) : Json::array()}};
  Json q = buildQueue(input);
  Json ids = Json::array();
  for (const Json& e : q["queue"]) ids.push_back(e["student_id"]);
  // An empty queue, with everyone done this week or a capacity of 0, leaves the session unchanged.
  if (ids.empty()) return nullptr;
  out["scheduled_assessment_queue"] = ids;
  return out;
}

// Children in both old and started keep their places, in old order, even beyond capacity. Fresh
// ids not already kept then fill up to capacity. For old x, y, started y, fresh z, y, w and
// capacity 2, the result is y, z. Non-string ids are ignored.
Json refillQueue(const Json& old, const Json& started, const Json& fresh, long long capacity) {
  std::set<std::string> startedIds, kept;
  for (const Json& id : started)
    if (id.is_string()) startedIds.insert(id.get<std::string>());
  Json out = Json::array();
  for (const Json& id : old)
    if (id.is_string() && startedIds.count(id.get<std::string>()) && kept.insert(id.get<std::string>()).second)
      out.push_back(id);
  for (const Json& id : fresh) {
    if (static_cast<long long>(out.size()) >= capacity) break;
    if (id.is_string() && kept.insert(id.get<std::string>()).second) out.push_back(id);
  }
  return out;
}

Json queueStatus(std::string_view studentId, const Json& week, const Json& classSessionId, const Json& assessments) {
  const Json* done = nullptr;
  const Json* running = nullptr;
  const Json* inSession = nullptr;
  // started_at strings are compared as UTF-16 text, so ISO timestamps order by time. The >= lets a
  // later array entry win a tie.
  auto later = [](const Json* cur, const Json& a) {
    return !cur || text::compareUtf16(strOf(a, "started_at"), strOf(*cur, "started_at")) >= 0;
  };
  auto w = wholeOf(week);
  if (assessments.is_array())
    for (const Json& a : assessments) {
      if (!a.is_object() || strOf(a, "student_id") != studentId) continue;
      const std::string st = strOf(a, "status");
      // A week that wholeOf cannot read means nothing counts as DONE. An assessment taken as done
      // here is not also considered as running.
      if (countsForChild(a) && w && a.contains("week_number") && wholeOf(a["week_number"]) == *w) {
        if (later(done, a)) done = &a;
      } else if (st == "IN_PROGRESS") {
        if (later(running, a)) running = &a;
      }
      // inSession tracks entries of every status, and only the latest one's status is tested
      // below. A later entry of another status in this session therefore hides an earlier refusal.
      if (classSessionId.is_string() && a.value("class_session_id", Json(nullptr)) == classSessionId &&
          later(inSession, a))
        inSession = &a;
    }
  auto answer = [](const char* status, const Json* a) {
    return Json{{"status", status},
                {"assessment_id", a ? a->value("assessment_id", Json(nullptr)) : Json(nullptr)},
                {"form_id", a ? a->value("form_id", Json(nullptr)) : Json(nullptr)}};
  };
  if (done) return answer("DONE", done);
  if (running) return answer("IN_PROGRESS", running);
  if (inSession) {
    const std::string st = strOf(*inSession, "status");
    if (st == "ABORTED_NO_ASSENT") return answer("SAID_NO", inSession);
    if (st == "ABANDONED") return answer("STOPPED", inSession);
  }
  return answer("TODO", nullptr);
}

// Rows follow the session's queue order. Ids not found among students, non-strings and repeats are
// skipped.
Json queueRows(const Json& session, const Json& students, const Json& assessments) {
  std::map<std::string, const Json*> byId;
  if (students.is_array())
    for (const Json& s : students)
      if (roster::hasStr(s, "student_id")) byId[strOf(s, "student_id")] = &s;
  Json rows = Json::array();
  std::set<std::string> seen;
  const Json week = session.is_object() ? session.value("week_number", Json(nullptr)) : Json(nullptr);
  const Json sid = session.is_object() ? session.value("class_session_id", Json(nullptr)) : Json(nullptr);
  for (const Json& id : arrOf(session, "scheduled_assessment_queue")) {
    if (!id.is_string() || !byId.count(id.get<std::string>()) || !seen.insert(id.get<std::string>()).second) continue;
    Json st = queueStatus(id.get<std::string>(), week, sid, assessments);
    rows.push_back({{"student_id", id},
                    {"learner_code", strOf(*byId[id.get<std::string>()], "learner_code")},
                    {"status", st["status"]},
                    {"assessment_id", st["assessment_id"]},
                    {"form_id", st["form_id"]}});
  }
  return rows;
}

// Largest-remainder split of n across the weights. Each share gets ⌊n × w / sum⌋, then leftover
// units go one each to the largest remainders, with ties going to the earlier weight.
Result<Json> splitByWeights(long long n, const Json& weights) {
  const Error bad{"BAD_WEIGHTS", "weights must be >= 0 with a positive sum"};
  if (!weights.is_array() || weights.empty()) return bad;
  std::vector<Decimal> ds;
  int minE = 0;
  bool any = false;
  for (const Json& w : weights) {
    auto v = roster::numOf(w);
    // Any unreadable or negative weight refuses the whole split.
    if (!v || *v < 0) return bad;
    Decimal d = decimalOf(*v);
    // Zero weights get e = 0 so they do not pull minE down.
    if (d.m == 0)
      d.e = 0;
    else
      any = true;
    ds.push_back(d);
    // minE starts at 0, so weights of 1 or more are scaled relative to 10^0.
    if (d.m != 0) minE = std::min(minE, d.e);
  }
  if (!any) return bad;
  // Scale every weight to whole units of the finest decimal so quotas and remainders compare exactly.
  int maxE = minE;
  for (const Decimal& d : ds)
    if (d.m != 0) maxE = std::max(maxE, d.e);
  // These bounds keep the integer arithmetic inside __int128. Units stay below 10^17 × 10^12 =
  // 10^29, n × unit below 10^35, and a sum of at most 1000 units below 10^32, all under about 1.7
  // × 10^38.
  const bool exact = maxE - minE <= 12 && n <= 1000000 && ds.size() <= 1000;
  Json out = Json::array();
  if (!exact) {
    // Weights spread over many orders of magnitude: shares in doubles are as good as the inputs.
    double sum = 0;
    for (const Json& w : weights) sum += w.get<double>();
    std::vector<double> frac;
    long long given = 0;
    for (const Json& w : weights) {
      double q = static_cast<double>(n) * w.get<double>() / sum;
      double f = std::floor(q);
      out.push_back(static_cast<long long>(f));
      given += static_cast<long long>(f);
      frac.push_back(q - f);
    }
    std::vector<size_t> order(frac.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The sort is stable, so equal fractions keep weight order and earlier weights get the extra
    // unit first.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return frac[a] > frac[b]; });
    for (size_t k = 0; given < n && k < order.size(); ++k, ++given) out[order[k]] = out[order[k]].get<long long>() + 1;
    return out;
  }
  std::vector<__int128> units;
  __int128 sum = 0;
  for (const Decimal& d : ds) {
    // Weights 0.1 and 0.2 read as m = 1, e = −1 and m = 2, e = −1. With minE = −1 they become
    // units 1 and 2, so n = 3 splits exactly into 1 and 2.
    __int128 u = d.m == 0 ? 0 : d.m * pow10(d.e - minE);
    units.push_back(u);
    sum += u;
  }
  std::vector<__int128> rem;
  long long given = 0;
  for (__int128 u : units) {
    // For n = 20 over 10, 10, 8, 7 (sum 35), the quotients are 5, 5, 4, 4 with remainders 25, 25,
    // 20, 0. The two missing units go to the first two weights.
    __int128 q = static_cast<__int128>(n) * u;
    out.push_back(static_cast<long long>(q / sum));
    given += static_cast<long long>(q / sum);
    rem.push_back(q % sum);
  }
  std::vector<size_t> order(rem.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rem[a] > rem[b]; });
  for (size_t k = 0; given < n && k < order.size(); ++k, ++given) out[order[k]] = out[order[k]].get<long long>() + 1;
  return out;
}

// Four seats over two waves with weights summing to 35, so 35 present children split exactly 10,
// 10, 8, 7.
Json defaultWeekOneSlots() {
  return Json::array({{{"wave", 1}, {"seat", "T1"}, {"weight", 10}},
                      {{"wave", 1}, {"seat", "T2"}, {"weight", 10}},
                      {{"wave", 2}, {"seat", "T2"}, {"weight", 8}},
                      {{"wave", 2}, {"seat", "T3"}, {"weight", 7}}});
}

// Present, active children not yet done this week are taken in learner-code order and cut into
// consecutive runs. Each run is sized by splitByWeights, one run per slot in slot order.
Result<Json> weekOneSplit(const Json& presentStudents, const Json& assessments, const Json& week, const Json& slots) {
  const Json useSlots = slots.is_array() ? slots : defaultWeekOneSlots();
  Json weights = Json::array();
  for (const Json& s : useSlots) {
    // Every slot needs a weight. A missing one refuses the split with the same error that
    // splitByWeights gives.
    if (!s.is_object() || !s.contains("weight"))
      return Error{"BAD_WEIGHTS", "weights must be >= 0 with a positive sum"};
    weights.push_back(s["weight"]);
  }
  auto done = completedByChild(assessments);
  std::vector<std::string> ids;
  std::set<std::string> seen;
  for (const Json* s : byCode(presentStudents)) {
    if (!isActive(*s) || !roster::hasStr(*s, "student_id")) continue;
    std::string id = strOf(*s, "student_id");
    auto it = done.find(id);
    if (completedInWeek(it == done.end() ? nullptr : &it->second, week) || !seen.insert(id).second) continue;
    ids.push_back(id);
  }
  auto sizes = splitByWeights(static_cast<long long>(ids.size()), weights);
  if (!sizes) return sizes.error();
  Json lists = Json::array();
  size_t at = 0;
  for (size_t i = 0; i < useSlots.size(); ++i) {
    // A slot without a wave defaults to wave 1, and one without a seat gets a null seat.
    Json l = {{"wave", useSlots[i].value("wave", Json(1))},
              {"seat", useSlots[i].value("seat", Json(nullptr))},
              {"student_ids", Json::array()}};
    for (long long k = 0; k < sizes.value()[i].get<long long>(); ++k) l["student_ids"].push_back(ids[at++]);
    lists.push_back(std::move(l));
  }
  return lists;
}

// n is 1-based. A child already in list n gets the lists back unchanged. Otherwise the child is
// removed from every list and appended to list n, and the other fields of each list are kept.
Result<Json> moveToHalf(const Json& lists, std::string_view studentId, long long n) {
  if (!lists.is_array() || n < 1 || n > static_cast<long long>(lists.size()))
    return Error{"NO_LIST", "no list " + std::to_string(n)};
  const Json& target = lists[static_cast<size_t>(n - 1)];
  for (const Json& id : arrOf(target, "student_ids"))
    if (id == studentId) return lists;
  Json out = Json::array();
  for (size_t i = 0; i < lists.size(); ++i) {
    // A non-object list entry becomes an object holding only student_ids.
    Json l = lists[i].is_object() ? lists[i] : Json::object();
    Json ids = Json::array();
    for (const Json& id : arrOf(lists[i], "student_ids"))
      if (id != studentId) ids.push_back(id);
    if (static_cast<long long>(i) == n - 1) ids.push_back(studentId);
    l["student_ids"] = std::move(ids);
    out.push_back(std::move(l));
  }
  return out;
}

// Returns the whole records of active children present (status "P") in any week-1 session who have
// no completed week-1 assessment, in learner-code order.
Json weekOneMissing(const Json& students, const Json& sessions, const Json& assessments) {
  std::set<std::string> came;
  if (sessions.is_array())
    for (const Json& s : sessions)
      if (s.is_object() && s.contains("week_number") && wholeOf(s["week_number"]) == 1)
        for (const Json& r : arrOf(s, "attendance_records"))
          if (strOf(r, "status") == "P") came.insert(strOf(r, "student_id"));
  auto done = completedByChild(assessments);
  Json out = Json::array();
  for (const Json* s : byCode(students)) {
    std::string id = strOf(*s, "student_id");
    if (!isActive(*s) || !came.count(id)) continue;
    auto it = done.find(id);
    if (!completedInWeek(it == done.end() ? nullptr : &it->second, Json(1))) out.push_back(*s);
  }
  return out;
}

Json catchUpFlagChanges(const Json& students, const Json& sessions, const Json& assessments) {
  // For each child, the earliest week whose session queued them; they missed it unless a completed
  // assessment came in that week or later, so only the latest completed week matters.
  std::map<std::string, long long> latestDone;
  // Only the latest counting week per child is kept; an unreadable week_number is ignored.
  auto done = completedByChild(assessments);
  for (const auto& [id, list] : done)
    for (const Json* a : list)
      if (a->contains("week_number"))
        if (auto w = wholeOf((*a)["week_number"])) {
          auto it = latestDone.find(id);
          if (it == latestDone.end() || *w > it->second) latestDone[id] = *w;
        }
  // Latest week whose session queue listed the child. Sessions without a readable week are
  // skipped.
  std::map<std::string, long long> latestQueued;
  if (sessions.is_array())
    for (const Json& s : sessions) {
      if (!s.is_object() || !s.contains("week_number")) continue;
      auto w = wholeOf(s["week_number"]);
      if (!w) continue;
      for (const Json& id : arrOf(s, "scheduled_assessment_queue"))
        if (id.is_string()) {
          auto it = latestQueued.find(id.get<std::string>());
          if (it == latestQueued.end() || *w > it->second) latestQueued[id.get<std::string>()] = *w;
        }
    }
  Json out = Json::array();
  if (!students.is_array()) return out;
  for (const Json& s : students) {
    if (!roster::hasStr(s, "student_id")) continue;
    const std::string id = strOf(s, "student_id");
    // Missed when some queueing week has no completed assessment at or after it: the latest queue week decides.
    auto q = latestQueued.find(id);
    auto d = latestDone.find(id);
    // A child queued in weeks 2 and 3 whose last completed assessment is in week 2 gives 2 < 3, so
    // it is missed. A child completed in week 3 itself is not missed.
    const bool missed = q != latestQueued.end() && (d == latestDone.end() || d->second < q->second);
    // Only children whose flag state must change are returned. A flagged child still missing, or
    // an unflagged child not missing, is skipped.
    if (missed == hasFlag(s, "FLAG_ABSENT_CATCHUP")) continue;
    std::vector<Json> flags;
    // The catch-up flag is dropped and added back at most once. Every other flag is kept, and then
    // all flags are sorted by kFlagOrder.
    for (const Json& f : arrOf(s, "active_flags"))
      if (f != "FLAG_ABSENT_CATCHUP") flags.push_back(f);
    if (missed) flags.push_back("FLAG_ABSENT_CATCHUP");
    std::stable_sort(flags.begin(), flags.end(),
                     [](const Json& a, const Json& b) { return flagRank(a) < flagRank(b); });
    Json changed = s;
    changed["active_flags"] = Json(flags);
    out.push_back(std::move(changed));
  }
  return out;
}

Json assessedRecently(const Json& students, const Json& assessments, const Json& week) {
  auto w = wholeOf(week);
  // Weeks out of range are treated as unreadable, so assessed stays 0.
  if (w && (*w < -1000000 || *w > 1000000)) w.reset();  // bounded before the arithmetic below
  auto done = completedByChild(assessments);
  long long total = 0, assessed = 0;
  if (students.is_array())
    for (const Json& s : students) {
      if (!isActive(s)) continue;
      // Every active child counts in total, whether or not the week is readable.
      ++total;
      auto it = done.find(strOf(s, "student_id"));
      if (!w || it == done.end()) continue;
      for (const Json* a : it->second)
        if (a->contains("week_number"))
          if (auto aw = wholeOf((*a)["week_number"]); aw && *aw >= *w - 3 && *aw <= *w) {
            ++assessed;
            break;
          }
    }
  return {{"assessed", assessed}, {"total", total}};
}

Json queueTierLabels() {
  return {{"NEW", {{"reason", "Not placed yet"}, {"short", "New"}}},
          {"CATCH_UP", {{"reason", "On the list last time, not assessed"}, {"short", "Catch-up"}}},
          {"WATCH", {{"reason", "May be ready to move up"}, {"short", "Watch"}}},
          {"DUE", {{"reason", "Placed longest ago"}, {"short", "Due"}}}};
}

std::string queueReason(const Json& entry) {
  const std::string tier = strOf(entry, "tier");
  // DUE with readable days gives the day sentence. Other tiers, or unreadable days, take the
  // tier's reason, and an unknown tier gives an empty string.
  if (tier == "DUE" && entry.contains("days_since_last"))
    if (auto d = wholeOf(entry["days_since_last"]))
      return "Last placed " + std::to_string(*d) + (*d == 1 ? " day ago" : " days ago");
  Json labels = queueTierLabels();
  return labels.contains(tier) ? labels[tier]["reason"].get<std::string>() : std::string();
}

}  // namespace vrd::assess
