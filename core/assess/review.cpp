// The session review. Decisions live on the class session, the group change on the child; the
// page writes both in one transaction, so these rules return both.
#include "assess/review.hpp"

#include <algorithm>
#include <map>

#include "assess/content.hpp"
#include "assess/placement.hpp"
#include "programme/calendar.hpp"
#include "programme/course.hpp"
#include "roster/sessions.hpp"
#include "roster/util.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::assess {

using programme::wholeNumber;
using roster::arrOf;
using roster::strOf;

namespace {
// Returns a reference either into o or to one function-level static empty object, so callers can
// chain lookups such as obj(obj(a, "x"), "y") without checking each level; a missing key, a
// non-object value or a non-object o all give the empty object.
const Json& obj(const Json& o, const char* key) {
  static const Json empty = Json::object();
  if (!o.is_object()) return empty;
  auto it = o.find(key);
  return it != o.end() && it->is_object() ? *it : empty;
}
bool hasFlag(const Json& s, std::string_view f) {
  for (const Json& x : arrOf(s, "active_flags"))
    if (x.is_string() && x.get_ref<const std::string&>() == f) return true;
  return false;
}
// Rebuilds active_flags without any FLAG_PROMOTION_WATCH and drops non-string entries. When on, it
// puts one watch flag before the first flag ranked above 4, which is FLAG_ABSENT_CATCHUP or any
// unlisted flag, or at the end if there is none. Example: [ROTE_MEMORIZER, ABSENT_CATCHUP] with on
// gives [ROTE_MEMORIZER, PROMOTION_WATCH, ABSENT_CATCHUP]. The other flags keep their order; only
// the watch flag is placed by rank.
Json withWatch(const Json& s, bool on) {
  Json out = s;
  Json flags = Json::array();
  bool placed = false;
  static const char* const order[] = {"FLAG_ROTE_MEMORIZER",     "FLAG_SYLLABLE_TRANSFER", "FLAG_DECODE_LOW_COMP",
                                      "FLAG_COMP_LOW_EN_OUTPUT", "FLAG_PROMOTION_WATCH",   "FLAG_ABSENT_CATCHUP"};
  auto rank = [&](const std::string& f) {
    for (int i = 0; i < 6; ++i)
      if (f == order[i]) return i;
    return 6;
  };
  for (const Json& x : arrOf(s, "active_flags")) {
    if (!x.is_string() || x == "FLAG_PROMOTION_WATCH") continue;
    if (on && !placed && rank(x.get<std::string>()) > 4) {
      flags.push_back("FLAG_PROMOTION_WATCH");
      placed = true;
    }
    flags.push_back(x);
  }
  if (on && !placed) flags.push_back("FLAG_PROMOTION_WATCH");
  out["active_flags"] = flags;
  return out;
}
// A missing "active" counts as active, but only a literal true passes. The stable sort keeps input
// order for equal learner codes. The returned pointers point into students and must not outlive
// it.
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
  // Keyed by student_id, so if latestPlacements yields two entries for one child, the later one
  // wins.
  for (const Json& a : latestPlacements(assessments)) m[strOf(a, "student_id")] = a;
  return m;
}
// -1000000 marks a missing or non-whole week_number. inWeek relies on it to exclude such records.
long long weekOf(const Json& a) { return wholeNumber(a.value("week_number", Json())).value_or(-1000000); }
// Week 1 or earlier also takes in every lower week. With w=1, a record in week 0 or -3 matches,
// but one with no week does not. Later weeks need an exact match: with w=2, week 1 is excluded.
bool inWeek(const Json& a, long long w) { return w <= 1 ? weekOf(a) <= 1 && weekOf(a) > -1000000 : weekOf(a) == w; }
}  // namespace

// Keeps one decision per student_id, the one with the greatest decided_at compared as UTF-16
// strings (string order, not parsed time). On equal stamps the larger decision string wins, so the
// result does not depend on session order. Decisions without a student_id are skipped.
Json latestDecisions(const Json& sessions) {
  std::map<std::string, Json> best;
  std::vector<std::string> order;
  for (const Json& s : listOr(sessions))
    for (const Json& d : arrOf(obj(s, "huddle_summary"), "promotion_decisions")) {
      std::string id = strOf(d, "student_id");
      if (id.empty()) continue;
      auto it = best.find(id);
      if (it == best.end()) {
        order.push_back(id);
        best[id] = d;
        continue;
      }
      int c = text::compareUtf16(strOf(d, "decided_at"), strOf(it->second, "decided_at"));
      if (c > 0 || (c == 0 && text::compareUtf16(strOf(d, "decision"), strOf(it->second, "decision")) > 0))
        it->second = d;
    }
  Json out = Json::object();
  for (const auto& id : order) out[id] = best[id];
  return out;
}

// Gives one row per active child in learner-code order. A stored decision produces a row if it is
// APPROVED or names this week's latest placement. Otherwise a REJECTED or REASSESS decision on an
// older placement is ignored, and the child falls through to the watch-flag check. A child with
// neither gets no row.
Json reviewRows(const Json& students, const Json& weekPlacements, const Json& weekSessions, std::string_view layout) {
  Json decisions = latestDecisions(weekSessions);
  auto latest = latestByChild(weekPlacements);
  Json rows = Json::array();
  for (const Json* s : activeByCode(students)) {
    std::string id = strOf(*s, "student_id");
    auto pl = latest.find(id);
    Json placementId = pl != latest.end() ? Json(strOf(pl->second, "assessment_id")) : Json(nullptr);
    if (decisions.contains(id)) {
      const Json& d = decisions[id];
      if (strOf(d, "decision") == "APPROVED" || (!placementId.is_null() && d.value("assessment_id", Json()) == placementId)) {
        // An approved decision already carries to_group. For the others the target is worked out
        // from the child's current group and the layout.
        Json target = roster::hasStr(d, "to_group") ? Json(strOf(d, "to_group"))
                                                    : nextGroup(strOf(*s, "current_group"), layout);
        rows.push_back(Json{{"student_id", id},
                            {"kind", d.value("kind", Json("WATCH"))},
                            {"assessment_id", d.value("assessment_id", Json(nullptr))},
                            {"target", target},
                            {"decision", d}});
        continue;
      }
    }
    if (hasFlag(*s, "FLAG_PROMOTION_WATCH")) {
      // Needs computed_result.promotion_eligible to be exactly true on the latest placement this
      // week. A child with no placement this week stays WATCH.
      bool eligible = pl != latest.end() && obj(pl->second, "computed_result").value("promotion_eligible", Json()) == true;
      rows.push_back(Json{{"student_id", id},
                          {"kind", eligible ? "ELIGIBLE" : "WATCH"},
                          {"assessment_id", placementId},
                          {"target", nextGroup(strOf(*s, "current_group"), layout)},
                          {"decision", nullptr}});
    }
  }
  return rows;
}

// Checks run in order, and any error returns before a student copy is built. REASSESS sets the
// watch flag and REJECTED clears it; neither moves the child. APPROVED needs a current group with
// a next group, and a WATCH row also needs a reason. A move then needs a whole week within ±10000.
Result<Json> decide(const Json& in) {
  const Json& student = obj(in, "student");
  const Json& row = obj(in, "row");
  std::string decision = strOf(in, "decision");
  if (decision != "APPROVED" && decision != "REJECTED" && decision != "REASSESS")
    return Error{"BAD_DECISION", "decision must be APPROVED, REJECTED or REASSESS"};
  if (strOf(student, "student_id").empty() || strOf(student, "student_id") != strOf(row, "student_id"))
    return Error{"BAD_ROW", "The row is not for this child."};
  // NFC and trim run before the emptiness test, so a reason of only spaces counts as missing for
  // NO_REASON.
  std::string reason = roster::hasStr(in, "reason") ? text::trim(text::nfc(strOf(in, "reason"))) : std::string();
  // Any row kind other than ELIGIBLE, including none, is stored as WATCH.
  std::string kind = strOf(row, "kind") == "ELIGIBLE" ? "ELIGIBLE" : "WATCH";
  Json d = Json{{"student_id", strOf(student, "student_id")},
                {"decision", decision},
                {"kind", kind},
                {"assessment_id", row.value("assessment_id", Json(nullptr))},
                {"decided_at", strOf(in, "now")}};
  if (!reason.empty()) d["reason"] = reason;
  Json s = student;
  if (decision == "REASSESS") return Json{{"student", withWatch(s, true)}, {"decision", d}};
  if (decision == "REJECTED") return Json{{"student", withWatch(s, false)}, {"decision", d}};
  std::string from = strOf(student, "current_group");
  // An empty current group and a null from nextGroup both end in NO_TEAM below.
  Json to = from.empty() ? Json(nullptr) : nextGroup(from, strOf(in, "layout"));
  if (to.is_null()) return Error{"NO_TEAM", "Place this child in a class first."};
  if (kind == "WATCH" && reason.empty()) return Error{"NO_REASON", "Write one sentence on why this child is ready."};
  d["from_group"] = from;
  d["to_group"] = to;
  s = withWatch(s, false);
  // When the next group equals the current one, current_group and group_assigned_at stay untouched
  // and week is never read. Otherwise the new group starts at the end instant of the given week.
  if (to != from) {
    auto week = wholeNumber(in.value("week", Json()));
    if (!week || *week < -10000 || *week > 10000) return Error{"BAD_WEEK", "week must be a whole number"};
    auto at = programme::weekEndInstant(*week, strOf(in, "cohortStart"));
    if (!at.ok()) return at.error();
    s["current_group"] = to;
    s["group_assigned_at"] = at.value();
  }
  return Json{{"student", s}, {"decision", d}};
}

// Returns an empty string for any decision other than the three known values. For ENYI_C the
// approved move keeps the same group, so the notice names the reading level, falling back to "L4"
// when current_level is empty.
std::string decisionNotice(const Json& decision, const Json& student) {
  std::string d = strOf(decision, "decision");
  if (d == "REASSESS") return "Re-assess: first in the queue for the next session.";
  if (d == "REJECTED") return "Not this week: stays in the same level.";
  if (d != "APPROVED") return "";
  std::string to = strOf(decision, "to_group");
  if (to == strOf(decision, "from_group") && to == "ENYI_C")
    return "Approved: stays in Advanced, now reading at " +
           (strOf(student, "current_level").empty() ? std::string("L4") : strOf(student, "current_level")) + ".";
  auto name = programme::groupName(to);
  std::string when = strOf(student, "group_assigned_at");
  // Formats only the first 10 characters of group_assigned_at. If formatting fails, the raw value
  // is shown.
  auto date = roster::formatDate(when.substr(0, std::min<size_t>(10, when.size())));
  return "Approved: moves to " + (name ? name->first : to) + " from Monday " + (date.ok() ? date.value() : when) + ".";
}

// Drops any earlier decision for the same student and appends the new one last. It then rebuilds
// promoted_student_ids from the APPROVED entries, so the two lists always agree. A non-object
// session becomes an empty object first.
Json recordDecision(const Json& session, const Json& decision) {
  Json s = session.is_object() ? session : Json::object();
  Json summary = obj(s, "huddle_summary");
  std::string id = strOf(decision, "student_id");
  Json list = Json::array();
  for (const Json& d : arrOf(summary, "promotion_decisions"))
    if (strOf(d, "student_id") != id) list.push_back(d);
  list.push_back(decision);
  summary["promotion_decisions"] = list;
  Json promoted = Json::array();
  for (const Json& d : list)
    if (strOf(d, "decision") == "APPROVED") promoted.push_back(strOf(d, "student_id"));
  summary["promoted_student_ids"] = promoted;
  s["huddle_summary"] = summary;
  return s;
}

// Splits assessments into the target week (by inWeek) and strictly earlier weeks, and takes each
// child's latest in each part. An active child is listed when the latest this week has
// FLAG_ROTE_MEMORIZER and either there is no earlier one or the earlier one lacks the flag.
Json newRoteMemorizers(const Json& students, const Json& assessments, long long week) {
  Json inWeekList = Json::array(), before = Json::array();
  for (const Json& a : listOr(assessments)) {
    if (!a.is_object()) continue;
    if (inWeek(a, week))
      inWeekList.push_back(a);
    else if (weekOf(a) < week)
      before.push_back(a);
  }
  auto now = latestByChild(inWeekList), prev = latestByChild(before);
  auto rote = [](const Json& a) {
    for (const Json& f : resultFlags(obj(a, "computed_result")))
      if (f == "FLAG_ROTE_MEMORIZER") return true;
    return false;
  };
  Json out = Json::array();
  for (const Json* s : activeByCode(students)) {
    std::string id = strOf(*s, "student_id");
    auto n = now.find(id);
    if (n == now.end() || !rote(n->second)) continue;
    auto p = prev.find(id);
    if (p != prev.end() && rote(p->second)) continue;
    out.push_back(id);
  }
  return out;
}

// Sums tag_counts over the latest placements, treating negative values as 0 and non-whole ones as
// 0. Each list keeps its tags with a positive total and takes at most two. The stable sort breaks
// ties by the order of errorTags() or accentTags(). Example: E-cd 3, E-nm 3, E-ep 1 gives
// whichever of E-cd and E-nm comes first in errorTags(), then the other.
Json topTags(const Json& weekPlacements) {
  std::map<std::string, long long> total;
  for (const Json& a : latestPlacements(weekPlacements))
    for (const auto& t : allTags()) total[t] += std::max(0LL, wholeNumber(obj(a, "tag_counts").value(t, Json(0))).value_or(0));
  auto top = [&](const std::vector<std::string>& tags) {
    std::vector<std::string> v;
    for (const auto& t : tags)
      if (total[t] > 0) v.push_back(t);
    std::stable_sort(v.begin(), v.end(), [&](const std::string& a, const std::string& b) { return total[a] > total[b]; });
    Json out = Json::array();
    for (size_t i = 0; i < v.size() && i < 2; ++i) out.push_back(v[i]);
    return out;
  };
  return Json{{"top_error_tags", top(errorTags())}, {"top_accent_tags", top(accentTags())}};
}

// Looks only at sessions of exactly this week that have an array next_week_focus and a string
// next_week_focus_at. It picks the greatest stamp in UTF-16 order, and on a tie the first one seen
// stays. Returns null if none qualify.
Json reviewFocus(const Json& sessions, long long week) {
  const Json* best = nullptr;
  for (const Json& s : listOr(sessions)) {
    if (!s.is_object() || weekOf(s) != week) continue;
    const Json& h = obj(s, "huddle_summary");
    if (!h.contains("next_week_focus") || !h["next_week_focus"].is_array() || !roster::hasStr(h, "next_week_focus_at"))
      continue;
    if (!best || text::compareUtf16(strOf(h, "next_week_focus_at"), strOf(obj(*best, "huddle_summary"), "next_week_focus_at")) > 0)
      best = &s;
  }
  return best ? (*best)["huddle_summary"]["next_week_focus"] : Json(nullptr);
}

Json sessionReview(const Json& in) {
  // A missing or non-whole week becomes 1, and any week is clamped to ±10000.
  long long week = std::clamp(wholeNumber(in.value("week", Json(1))).value_or(1), -10000LL, 10000LL);
  const Json& assessments = listOr(roster::arrOf(in, "assessments"));
  const Json& sessions = listOr(roster::arrOf(in, "sessions"));
  const Json& students = listOr(roster::arrOf(in, "students"));
  Json placements = Json::array(), weekSessions = Json::array();
  for (const Json& a : assessments)
    if (a.is_object() && inWeek(a, week)) placements.push_back(a);
  for (const Json& s : sessions)
    if (s.is_object() && weekOf(s) == week) weekSessions.push_back(s);
  Json tags = topTags(placements);
  Json parity = parityCheck(placements);
  return Json{{"week", week},
              {"rows", reviewRows(students, placements, weekSessions, strOf(in, "layout"))},
              {"top_error_tags", tags["top_error_tags"]},
              {"top_accent_tags", tags["top_accent_tags"]},
              {"new_rote_memorizer_ids", newRoteMemorizers(students, assessments, week)},
              {"parity", parity},
              {"focus", reviewFocus(sessions, week)}};
}

// Builds huddle_summary anew, so keys of the old summary other than the ones written here are
// dropped. Decisions are kept and promoted_student_ids is recomputed from them. A missing parity
// result counts as passed.
Json reviewSummary(const Json& session, const Json& review, const Json& focus, const Json& now) {
  Json s = session.is_object() ? session : Json::object();
  Json h = obj(s, "huddle_summary");
  Json decisions = arrOf(h, "promotion_decisions");
  Json promoted = Json::array();
  for (const Json& d : decisions)
    if (strOf(d, "decision") == "APPROVED") promoted.push_back(strOf(d, "student_id"));
  Json out = Json::object();
  out["promotion_decisions"] = decisions;
  out["promoted_student_ids"] = promoted;
  out["top_accent_tags"] = review.value("top_accent_tags", Json::array());
  out["top_error_tags"] = review.value("top_error_tags", Json::array());
  out["new_rote_memorizer_ids"] = review.value("new_rote_memorizer_ids", Json::array());
  out["parity_check_passed"] = obj(review, "parity").value("passed", Json(true));
  // A chosen focus keeps only string tags that tagRank knows (rank 0 or more) and is stamped with
  // now. Without a chosen focus, the stored focus and its stamp are carried over unchanged.
  if (focus.is_array()) {
    Json tags = Json::array();
    for (const Json& t : focus)
      if (t.is_string() && tagRank(t.get<std::string>()) >= 0) tags.push_back(t);
    out["next_week_focus"] = tags;
    out["next_week_focus_at"] = now;
  } else if (h.contains("next_week_focus")) {
    out["next_week_focus"] = h["next_week_focus"];
    out["next_week_focus_at"] = h.value("next_week_focus_at", Json(nullptr));
  }
  s["huddle_summary"] = out;
  return s;
}

}  // namespace vrd::assess
