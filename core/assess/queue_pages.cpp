// The testing pages' view and session changes. Records come from other devices: every field is read
// through the typed helpers and a malformed entry is skipped.
#include "assess/queue_pages.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assess/mastery.hpp"
#include "assess/notes.hpp"
#include "assess/placement.hpp"
#include "assess/queue.hpp"
#include "assess/waves.hpp"
#include "programme/calendar.hpp"
#include "programme/course.hpp"
#include "roster/config.hpp"
#include "roster/util.hpp"
#include "text/number.hpp"
#include "text/utf.hpp"

namespace vrd::assess {
namespace {

using roster::arrOf;
using roster::strOf;
using roster::wholeOf;

// A missing key, a non-array value or a non-object holder all give one shared empty array, so the
// loops below never see null.
const Json& arrayOr(const Json& o, const char* key) {
  static const Json empty = Json::array();
  return o.is_object() && o.contains(key) && o[key].is_array() ? o[key] : empty;
}
// Only an active field equal to true counts; a record without one is inactive.
bool isActive(const Json& s) { return s.is_object() && s.value("active", Json(false)) == true; }

// Any other value, including the empty string when no round is open, gives an empty name.
std::string waveName(const std::string& w) {
  if (w == "BASELINE") return "Baseline";
  if (w == "MIDLINE") return "Midline";
  if (w == "ENDLINE") return "Endline";
  return "";
}
// Same rule as waveName: an unknown round gives an empty label, which the view passes on as is.
std::string waveLabel(const std::string& w) {
  if (w == "BASELINE") return "Baseline (week 1)";
  if (w == "MIDLINE") return "Midline (week 12)";
  if (w == "ENDLINE") return "Endline (week 24)";
  return "";
}

// Children marked P in the session's check-in; records with any other status or without a string
// student_id add nobody.
std::set<std::string> presentIds(const Json& session) {
  std::set<std::string> out;
  for (const Json& r : arrOf(session, "attendance_records"))
    if (strOf(r, "status") == "P" && roster::hasStr(r, "student_id")) out.insert(strOf(r, "student_id"));
  return out;
}

// Active children, each once, in input order.
std::vector<const Json*> activeChildren(const Json& students) {
  std::vector<const Json*> out;
  // A student_id seen again keeps only its first active record.
  std::set<std::string> seen;
  if (students.is_array())
    for (const Json& s : students)
      if (isActive(s) && roster::hasStr(s, "student_id") && seen.insert(strOf(s, "student_id")).second)
        out.push_back(&s);
  return out;
}
// Copies the chosen records into a JSON array, the form that buildQueue's presentStudents takes.
Json asArray(const std::vector<const Json*>& v) {
  Json out = Json::array();
  for (const Json* s : v) out.push_back(*s);
  return out;
}

// stable_sort keeps input order among children whose learner codes compare equal, so the same
// input always gives the same order.
std::vector<const Json*> byCodeOrder(std::vector<const Json*> v) {
  std::stable_sort(v.begin(), v.end(), [](const Json* a, const Json* b) {
    return programme::compareCodes(strOf(*a, "learner_code"), strOf(*b, "learner_code")) < 0;
  });
  return v;
}
// Takes every object record, active or not; callers that want only active children pass them in
// already filtered.
std::vector<const Json*> byCodeOrder(const Json& students) {
  std::vector<const Json*> v;
  if (students.is_array())
    for (const Json& s : students)
      if (s.is_object()) v.push_back(&s);
  return byCodeOrder(std::move(v));
}

// A watchFirst array in the caller's data wins; otherwise it is worked out from the student list
// with masteryWatchFirst.
Json watchFirstOf(const Json& data, const Json& students) {
  if (data.is_object() && data.contains("watchFirst") && data["watchFirst"].is_array()) return data["watchFirst"];
  return masteryWatchFirst(students.is_array() ? students : Json::array());
}

// Builds the one object buildQueue reads; deviceLastForm is taken from data only when data is an
// object and is null otherwise.
Json queueInput(const Json& pool, const Json& assessments, const Json& week, const Json& date, const Json& config,
                const Json& data, const Json& students) {
  return {{"presentStudents", pool},
          {"assessments", assessments},
          {"week", week},
          {"sessionDate", date},
          {"config", config},
          {"deviceLastForm", data.is_object() ? data.value("deviceLastForm", Json(nullptr)) : Json(nullptr)},
          {"watchFirst", watchFirstOf(data, students)}};
}

// Runs queueCapacity on the resolved config; when that fails the capacity is 10, otherwise its
// number is capped at 1e9 and truncated toward zero, so 12.7 gives 12 and 3e9 gives 1000000000.
long long capacityOf(const Json& config) {
  auto cap = queueCapacity(roster::resolvedConfig(config));
  return cap ? static_cast<long long>(std::min(cap.value().get<double>(), 1e9)) : 10;
}

// The half (1 or 2) of a week-1 seat list; anything but 2 is the first half.
long long halfOfList(const Json& l) { return l.is_object() && l.contains("wave") && wholeOf(l["wave"]) == 2 ? 2 : 1; }

// Each child's assessments, so a status looks at one child's records rather than the club's.
std::map<std::string, Json> assessmentsByChild(const Json& assessments) {
  std::map<std::string, Json> out;
  for (const Json& a : assessments)
    if (roster::hasStr(a, "student_id")) {
      Json& list = out[strOf(a, "student_id")];
      // A child's first record finds an empty map slot, which is made an array before the push;
      // records without a string student_id are dropped.
      if (!list.is_array()) list = Json::array();
      list.push_back(a);
    }
  return out;
}
// A child with no records gets the shared empty array, and no map entry is added for it.
const Json& listOf(const std::map<std::string, Json>& by, const std::string& id) {
  static const Json empty = Json::array();
  auto it = by.find(id);
  return it == by.end() ? empty : it->second;
}

// The three identity fields that the page's lists show for a child, each read through strOf.
Json childRef(const Json& s) {
  return {{"student_id", strOf(s, "student_id")},
          {"learner_code", strOf(s, "learner_code")},
          {"display_name", strOf(s, "display_name")}};
}

// The start button of a placement row for its status.
Json placementStart(const std::string& id, const Json& status, const Json& sessionId) {
  const std::string st = strOf(status, "status");
  Json q = Json::object();
  std::string label = "Start placement";
  // An IN_PROGRESS or DONE status links to its record only when assessment_id is a string; a DONE
  // without one falls through to a new placement labelled Start placement. SAID_NO and STOPPED
  // relabel the new start as Try again, and the session id goes in the query only when it is a
  // string.
  if ((st == "IN_PROGRESS" || st == "DONE") && status["assessment_id"].is_string()) {
    label = st == "DONE" ? "View" : "Resume";
    q["id"] = status["assessment_id"];
  } else {
    if (st == "SAID_NO" || st == "STOPPED") label = "Try again";
    q["student"] = id;
    if (sessionId.is_string()) q["class_session"] = sessionId;
  }
  return {{"label", label}, {"route", "/assess"}, {"query", q}};
}

// The latest session before this one (by date, then creation) that took a check-in; null when none.
const Json* lastSessionBefore(const Json& sessions, const Json& current, const std::string& date) {
  const Json* best = nullptr;
  const std::string curId = strOf(current, "class_session_id");
  if (!sessions.is_array()) return nullptr;
  for (const Json& s : sessions) {
    // A session with no check-in records cannot show who missed it, so it is passed over.
    if (!s.is_object() || arrOf(s, "attendance_records").empty()) continue;
    // The page's own session is left out by id, when it has one.
    if (!curId.empty() && strOf(s, "class_session_id") == curId) continue;
    const std::string d = strOf(s, "session_date");
    // Sessions without a date are skipped. With a current session, one on the same date is
    // excluded; without one, sessions dated on the given day still count.
    if (d.empty() || (current.is_object() ? d >= date : d > date)) continue;
    // Dates and created_at are compared as plain strings; on equal dates the later created_at
    // wins, and a full tie keeps the first one seen.
    if (!best || d > strOf(*best, "session_date") ||
        (d == strOf(*best, "session_date") && strOf(s, "created_at") > strOf(*best, "created_at")))
      best = &s;
  }
  return best;
}

// The checks teachers asked for in class and that are still waiting, per child and kind ("TYPE1_TARL" for a
// placement, "TYPE2_EGRA" for a skill check): the newest note of each. A note from a later week than the
// page's, or one asked for next week in this very week, is not due yet.
std::map<std::string, std::map<std::string, const Json*>> nominations(const Json& notes, const Json& week) {
  std::map<std::string, std::map<std::string, const Json*>> out;
  if (!notes.is_array()) return out;
  // When week is not a whole number, no note is held back because of its week.
  const auto w = wholeOf(week);
  for (const Json& n : notes) {
    if (!n.is_object() || !n.contains("trigger") || !n["trigger"].is_object()) continue;
    const Json& tr = n["trigger"];
    const std::string type = strOf(tr, "type");
    if ((type != "TYPE1_TARL" && type != "TYPE2_EGRA") || strOf(tr, "status") != "QUEUED") continue;
    if (!roster::hasStr(n, "student_id")) continue;
    if (w && n.contains("week_number")) {
      const auto nw = wholeOf(n["week_number"]);
      // With the page at week 5: a note from week 6 waits, a week-5 note with mode QUEUE_NEXT_WEEK
      // waits, and a week-4 note with that mode is due.
      if (nw && (*nw > *w || (*nw == *w && strOf(tr, "mode") == "QUEUE_NEXT_WEEK"))) continue;
    }
    const Json*& slot = out[strOf(n, "student_id")][type];
    // Keeps the newest by recorded_at under compareUtf16; a note that ties with the one already
    // held does not replace it.
    if (!slot || text::compareUtf16(strOf(n, "recorded_at"), strOf(*slot, "recorded_at")) > 0) slot = &n;
  }
  return out;
}

// Returns the first teacher whose id matches, or an empty name when none does.
std::string teacherName(const Json& teachers, const std::string& id) {
  if (teachers.is_array())
    for (const Json& t : teachers)
      if (strOf(t, "teacher_id") == id) return strOf(t, "display_name");
  return "";
}

}  // namespace

Json toAssessView(const Json& input) {
  // A non-object input is read as an empty object, so every field below takes its default.
  const Json in = input.is_object() ? input : Json::object();
  const Json& students = arrayOr(in, "students");
  const Json& sessions = arrayOr(in, "sessions");
  const Json& assessments = arrayOr(in, "assessments");
  const Json config = in.contains("config") && in["config"].is_object() ? in["config"] : Json::object();
  const Json session = in.contains("session") && in["session"].is_object() ? in["session"] : Json(nullptr);
  const bool hasSession = session.is_object();
  // With a session, the id, week and date come from it; without one, week and today come from the
  // input and the id is null.
  const Json sessionId = hasSession ? session.value("class_session_id", Json(nullptr)) : Json(nullptr);
  const Json week = hasSession ? session.value("week_number", Json(nullptr)) : in.value("week", Json(nullptr));
  const Json date = hasSession ? session.value("session_date", Json(nullptr)) : in.value("today", Json(nullptr));
  const std::string dateText = date.is_string() ? date.get<std::string>() : "";
  const Json resolved = roster::resolvedConfig(config);
  const long long capacity = capacityOf(config);

  Json out = Json::object();
  out["session_id"] = sessionId;
  out["week"] = wholeOf(week) ? week : Json(nullptr);
  // For example, capacity 10 and a queue_window_min of 40 give About 10 children in 40 minutes.; a
  // window that is not a number reads as 40.
  out["capacity_text"] =
      "About " + std::to_string(capacity) + " children in " +
      text::numberToString(roster::numOf(resolved.value("queue_window_min", Json(40))).value_or(40)) + " minutes.";
  Json recent = assessedRecently(students, assessments, week);
  out["assessed_text"] = "Assessed in the last 4 weeks: " + std::to_string(recent["assessed"].get<long long>()) +
                         " of " + std::to_string(recent["total"].get<long long>());
  // A round is looked up only with a session or a whole week; otherwise wave stays empty, which
  // later means no big-round to-dos and no ROUND mode.
  const std::string wave = hasSession || wholeOf(week) ? currentWave(config, week) : "";
  out["wave"] = wave.empty() ? Json(nullptr) : Json(wave);
  out["wave_label"] = waveLabel(wave);
  out["notice"] = nullptr;

  const std::vector<const Json*> active = activeChildren(students);
  const auto byChildAll = assessmentsByChild(assessments);
  // byId holds only active children; card() skips any id not in it, so queue ids of inactive or
  // unknown children never get a card.
  std::map<std::string, const Json*> byId;
  for (const Json* s : active) byId[strOf(*s, "student_id")] = s;

  const auto nominated = nominations(arrayOr(in, "notes"), week);
  // Finds a child's held note of one kind, or nullptr.
  auto nominationOf = [&](const std::string& id, const char* type) -> const Json* {
    auto it = nominated.find(id);
    if (it == nominated.end()) return nullptr;
    auto jt = it->second.find(type);
    return jt == it->second.end() ? nullptr : jt->second;
  };
  // An empty note reads Suggested in class; by is empty when the observer is not among the
  // teachers.
  auto nominationText = [&](const Json& note) {
    const std::string said = strOf(note, "note");
    return Json{{"detail", said.empty() ? "Suggested in class" : said},
                {"by", teacherName(arrayOr(in, "teachers"), strOf(note, "observer_teacher_id"))},
                {"observation_id", strOf(note, "id")}};
  };

  // Skill checks the placements call for: the check before a move-up not done yet, or a child flagged for a
  // closer look with no skill check since that placement.
  const Json& diagnostics = arrayOr(in, "diagnostics");
  const Json reasonLabels = resultLabels()["reasons"];
  std::map<std::string, Json> skillAdvice;
  // Move-up advice counts only with a string to_track and only while moveUpCheck, looking from
  // group_assigned_at, still wants the check; a closer-look flag is dropped once any completed
  // diagnostic other than a move-up check is dated on or after the placement.
  for (const Json* s : active) {
    const std::string id = strOf(*s, "student_id");
    const Json& mine = listOf(byChildAll, id);
    Json adv = moveUpAdvice(*s, mine);
    const std::string state = strOf(adv, "state");
    if (state == "READY_TO_MOVE_UP" && adv["to_track"].is_string()) {
      if (strOf(moveUpCheck(diagnostics, id, s->value("group_assigned_at", Json(nullptr))), "state") == "NEEDS_CHECK")
        skillAdvice[id] = adv;
    } else if (state == "FLAG_FOR_DIAGNOSTIC") {
      // placedOn is the assessed_on of the record the advice names; it stays empty when no record
      // of this child matches.
      std::string placedOn;
      for (const Json& a : mine)
        if (strOf(a, "assessment_id") == strOf(adv, "assessment_id")) placedOn = strOf(a, "assessed_on");
      bool checked = false;
      for (const Json& c : diagnostics)
        checked = checked || (strOf(c, "student_id") == id && strOf(c, "status") == "COMPLETED" &&
                              strOf(c, "purpose") != "MOVE_UP_CHECK" &&
                              text::compareUtf16(strOf(c, "assessed_on"), placedOn) >= 0);
      if (!checked) skillAdvice[id] = adv;
    }
  }

  // Big-assessment to-dos: due in the round now open, or joined after this cycle's start round.
  std::set<std::string> bigDue, lateDue;
  // The two sets are never both filled: with a round open only its due list counts, and late
  // joiners are looked for only between rounds, with waves on and a whole week.
  if (!wave.empty()) {
    const Json lists = waveLists(config, wave, week, students, assessments);
    for (const Json& s : lists["due"]) bigDue.insert(strOf(s, "student_id"));
  } else if (wavesEnabled(config) && wholeOf(week)) {
    for (const Json* s : active)
      if (lateBaselineDue(config, week, *s, assessments)) lateDue.insert(strOf(*s, "student_id"));
  }

  const std::set<std::string> present = hasSession ? presentIds(session) : std::set<std::string>();
  // Before check-in the pool is every active child; once any check-in record exists, only those
  // marked P.
  const bool checkInTaken = hasSession && !arrOf(session, "attendance_records").empty();
  std::vector<const Json*> pool;  // the children the list is chosen from
  for (const Json* s : active)
    if (!checkInTaken || present.count(strOf(*s, "student_id"))) pool.push_back(s);

  std::vector<std::string> listIds, restIds;
  std::map<std::string, Json> entries;  // tier, form and days of each child the queue rules saw
  // Queue ids always go to the main list; rest ids join it when restToo is set, else the later
  // list. Both parts record their entry, so every child the rules saw has a tier and form.
  auto takeQueue = [&](const Json& q, bool restToo) {
    for (const Json& e : q["queue"]) listIds.push_back(e["student_id"].get<std::string>());
    for (const Json& e : q["rest"]) (restToo ? listIds : restIds).push_back(e["student_id"].get<std::string>());
    for (const char* part : {"queue", "rest"})
      for (const Json& e : q[part]) entries[e["student_id"].get<std::string>()] = e;
  };
  std::vector<std::string> queued;
  {
    // The saved queue keeps its order but drops repeats, non-strings and ids not among the active
    // children.
    std::set<std::string> seen;
    for (const Json& id : arrOf(session, "scheduled_assessment_queue"))
      if (id.is_string() && byId.count(id.get<std::string>()) && seen.insert(id.get<std::string>()).second)
        queued.push_back(id.get<std::string>());
  }

  std::string mode;
  // There are four modes: NO_SESSION ranks every active child with no week, rest included; LIST
  // keeps the saved queue; ROUND lists due children in code order; PREVIEW shows the queue, with
  // its rest as later cards.
  if (!hasSession) {
    mode = "NO_SESSION";
    out["notice"] = "No session planned. Children are listed by who has waited longest.";
    takeQueue(buildQueue(queueInput(asArray(active), assessments, Json(nullptr), date, config, in, students)), true);
  } else if (!queued.empty()) {
    mode = "LIST";
    listIds = queued;
    // Tiers and forms for the listed children and for the present ones left out.
    std::vector<const Json*> seen = pool;
    // Listed children outside the pool, such as absent ones, are added by pointer so buildQueue
    // still gives them a tier and form.
    for (const std::string& id : queued)
      if (std::find(seen.begin(), seen.end(), byId[id]) == seen.end()) seen.push_back(byId[id]);
    Json q = buildQueue(queueInput(asArray(seen), assessments, week, date, config, in, students));
    std::set<std::string> listed(queued.begin(), queued.end());
    for (const char* part : {"queue", "rest"})
      for (const Json& e : q[part]) {
        const std::string id = e["student_id"].get<std::string>();
        entries[id] = e;
        // Only unlisted children go to the later list, and after check-in only present ones.
        if (!listed.count(id) && (!checkInTaken || present.count(id))) restIds.push_back(id);
      }
  } else if (!wave.empty()) {
    mode = "ROUND";
    for (const Json* s : byCodeOrder(pool))
      if (bigDue.count(strOf(*s, "student_id"))) listIds.push_back(strOf(*s, "student_id"));
  } else {
    mode = "PREVIEW";
    takeQueue(buildQueue(queueInput(asArray(pool), assessments, week, date, config, in, students)), false);
  }
  // Set after the mode is chosen, so any session with no check-in records gets this notice
  // whatever its mode.
  if (hasSession && !checkInTaken) out["notice"] = "Check-in not taken yet: everyone is shown.";
  out["mode"] = mode;

  // Week 1: each child's half, from the seat lists.
  std::map<std::string, long long> halfOf;
  Json halves = Json::array();
  // Halves are filled only in a week whose mode is WEEK1_BASELINE; any other week leaves halves
  // empty and the missing fields null.
  if (hasSession && programme::weekModeOf(week) == "WEEK1_BASELINE") {
    const Json& lists = arrayOr(session, "baseline_waves");
    for (size_t i = 0; i < lists.size(); ++i) {
      const long long h = halfOfList(lists[i]);
      Json ids = Json::array();
      for (const Json& id : arrOf(lists[i], "student_ids"))
        if (id.is_string()) {
          ids.push_back(id);
          // emplace keeps the first half found, so a child in two seat lists takes the earlier
          // list's half.
          halfOf.emplace(id.get<std::string>(), h);
        }
      // n numbers the lists from 1 in their stored order.
      halves.push_back({{"n", static_cast<long long>(i + 1)},
                        {"half", h},
                        {"label", h == 1 ? "First half" : "Second half"},
                        {"seat", lists[i].is_object() ? lists[i].value("seat", Json(nullptr)) : Json(nullptr)},
                        {"student_ids", ids}});
    }
    Json missing = Json::array();
    for (const Json& s : weekOneMissing(students, sessions, assessments)) missing.push_back(childRef(s));
    out["week_one_missing"] = missing;
    // The text is set only when the missing list is empty; when it names children it is an empty
    // string.
    out["week_one_missing_text"] = missing.empty() ? "Everyone who came in week 1 has been assessed." : "";
  } else {
    out["week_one_missing"] = nullptr;
    out["week_one_missing_text"] = nullptr;
  }
  out["halves"] = halves;

  const Json* last = lastSessionBefore(sessions, session, dateText);
  std::set<std::string> missedLast;
  // Children marked A at the latest earlier session are flagged missed_last_time on their cards.
  if (last)
    for (const Json& r : arrOf(*last, "attendance_records"))
      if (strOf(r, "status") == "A") missedLast.insert(strOf(r, "student_id"));

  Json labels = queueTierLabels();
  const auto& byChild = byChildAll;
  auto placementTodo = [&](const std::string& id, Json* rowOut) {
    // The status reads only this child's records; week is passed only with a session, so a page
    // without one asks with null.
    Json status = queueStatus(id, hasSession ? week : Json(nullptr), sessionId, listOf(byChild, id));
    const Json entry = entries.count(id) ? entries[id] : Json(nullptr);
    const std::string tier = entry.is_object() ? strOf(entry, "tier") : "";
    Json start = placementStart(id, status, sessionId);
    // A form the status names comes first, else the form the queue rules chose, else null.
    Json form =
        status["form_id"].is_string() ? status["form_id"] : (entry.is_object() ? entry["form_id"] : Json(nullptr));
    // Only cards shown now fill a row; card() has already checked that the id is in byId before
    // this is reached.
    if (rowOut) {
      const Json& s = *byId[id];
      *rowOut = {{"student_id", id},
                 {"learner_code", strOf(s, "learner_code")},
                 {"display_name", strOf(s, "display_name")},
                 {"tier", tier.empty() ? Json(nullptr) : Json(tier)},
                 {"tier_short", tier.empty() ? Json(nullptr) : labels[tier]["short"]},
                 {"reason", tier.empty() ? Json(nullptr) : Json(queueReason(entry))},
                 {"form_id", form},
                 {"days_since_last", entry.is_object() ? entry["days_since_last"] : Json(nullptr)},
                 {"status", status["status"]},
                 {"assessment_id", status["assessment_id"]},
                 {"half", halfOf.count(id) ? Json(halfOf[id]) : Json(nullptr)},
                 {"start", start}};
    }
    Json todo = {{"kind", "PLACEMENT"},
                 {"reason", tier.empty() ? Json(nullptr) : Json(tier)},
                 {"reason_text", tier.empty() ? Json("Placement") : labels[tier]["short"]},
                 {"detail", tier.empty() ? Json("") : Json(queueReason(entry))},
                 {"by", nullptr},
                 {"form_id", form},
                 {"status", status["status"]},
                 {"start", start}};
    // A placement a teacher asked for in class says so, whatever the queue's reason would be.
    if (const Json* note = nominationOf(id, "TYPE1_TARL")) {
      const Json t = nominationText(*note);
      todo["reason"] = "NOMINATED";
      todo["reason_text"] = "Teacher nominated";
      todo["detail"] = t["detail"];
      todo["by"] = t["by"];
    }
    return todo;
  };
  // One skill-check to-do a card: asked for in class, else the check before a move-up, else a closer look.
  auto skillTodo = [&](const std::string& id) -> Json {
    auto todo = [](const char* reason, const char* text, const Json& detail, const Json& by, const Json& route,
                   const Json& query) {
      return Json{{"kind", "SKILL"},
                  {"reason", reason},
                  {"reason_text", text},
                  {"detail", detail},
                  {"by", by},
                  {"form_id", nullptr},
                  {"status", nullptr},
                  {"start", {{"label", "Start skill check"}, {"route", route}, {"query", query}}}};
    };
    // A class nomination outranks move-up and closer-look advice; its route comes from
    // launchRouteFor, given an empty session id when the page has none.
    if (const Json* note = nominationOf(id, "TYPE2_EGRA")) {
      const Json t = nominationText(*note);
      const Json route = launchRouteFor(*note, sessionId.is_string() ? sessionId.get<std::string>() : "");
      return todo("NOMINATED", "Teacher nominated", t["detail"], t["by"], route["path"], route["query"]);
    }
    auto it = skillAdvice.find(id);
    if (it == skillAdvice.end()) return nullptr;
    const Json& adv = it->second;
    if (strOf(adv, "state") == "READY_TO_MOVE_UP") {
      // Named as the move-up advice names it: Intermediate and Advanced in full, the others short.
      const std::string to = strOf(adv, "to_track");
      const auto names = programme::bandName(to);
      // For INT or ADV the first of bandName's pair is used, for other tracks the second.
      return todo("MOVE_UP_CHECK", "Move up?",
                  "Ready for " + (to == "INT" || to == "ADV" ? names.first : names.second) +
                      "? 30-second made-up word check first",
                  nullptr, "/student/assess", {{"id", id}, {"purpose", "MOVE_UP_CHECK"}});
    }
    std::string why;
    // Reasons that have a label are joined with a middle dot; unknown or non-string reasons are
    // left out, so the text may be empty.
    for (const Json& r : arrOf(adv, "reasons"))
      if (r.is_string() && reasonLabels.contains(r.get<std::string>()))
        why += (why.empty() ? "" : " · ") + reasonLabels[r.get<std::string>()].get<std::string>();
    return todo("STUCK", "Look closer", why, nullptr, "/student/assess", {{"id", id}});
  };
  auto bigTodo = [&](const std::string& id) -> Json {
    Json q = {{"student", id}};
    if (sessionId.is_string()) q["class_session"] = sessionId;
    Json start = {{"label", "Start big assessment"}, {"route", "/assess/wave"}, {"query", q}};
    // Being due in the open round takes precedence over a late join; with neither, the child has
    // no big to-do.
    if (bigDue.count(id))
      return {{"kind", "BIG"},
              {"reason", "BIG_ROUND"},
              {"reason_text", "This round"},
              {"detail", waveName(wave) + " round"},
              {"start", start}};
    if (lateDue.count(id))
      return {{"kind", "BIG"},
              {"reason", "ENTRY_BASELINE"},
              {"reason_text", "Joined late"},
              {"detail", "Joined after the start round"},
              {"start", start}};
    return nullptr;
  };

  Json rows = Json::array(), cards = Json::array();
  std::set<std::string> carded;
  auto card = [&](const std::string& id, bool later, bool placement) {
    // Each child is carded once and only if active; the first call wins, so the main list, then
    // the later list, then code order decide where a child shows.
    if (!byId.count(id) || !carded.insert(id).second) return;
    Json todos = Json::array();
    Json big = bigTodo(id);
    if (!big.is_null()) todos.push_back(big);
    Json skill = skillTodo(id);
    if (!skill.is_null()) todos.push_back(skill);
    // To-dos go big, then skill, then placement; a placement appears outside placement modes only
    // when nominated, and a row only for a card that is not later.
    if (placement || nominationOf(id, "TYPE1_TARL")) {
      Json row;
      todos.push_back(placementTodo(id, later ? nullptr : &row));
      if (!later) rows.push_back(row);
    }
    // A child with nothing to do gets no card but stays marked as carded.
    if (todos.empty()) return;
    const Json& s = *byId[id];
    cards.push_back({{"student_id", id},
                     {"learner_code", strOf(s, "learner_code")},
                     {"display_name", strOf(s, "display_name")},
                     {"later", later},
                     {"missed_last_time", missedLast.count(id) > 0},
                     {"half", halfOf.count(id) ? Json(halfOf[id]) : Json(nullptr)},
                     {"todos", todos}});
  };
  // In ROUND mode no placement to-do is added except for a nomination.
  const bool placements = mode != "ROUND";
  for (const std::string& id : listIds) card(id, false, placements);
  for (const std::string& id : restIds) card(id, true, placements);
  // Children with some other to-do who were in neither list come last, in code order, as later
  // cards without a placement unless nominated.
  for (const Json* s : byCodeOrder(active)) {
    const std::string id = strOf(*s, "student_id");
    if (bigDue.count(id) || lateDue.count(id) || nominated.count(id) || skillAdvice.count(id)) card(id, true, false);
  }
  out["rows"] = rows;
  out["cards"] = cards;
  return out;
}

Json refillSession(const Json& session, const Json& data, const Json& config) {
  // A non-object session gives null. Otherwise the pool is the active children marked present, so
  // a session with no check-in ranks nobody fresh.
  if (!session.is_object()) return nullptr;
  const Json& students = arrayOr(data, "students");
  const Json& assessments = arrayOr(data, "assessments");
  const std::set<std::string> present = presentIds(session);
  Json pool = Json::array();
  for (const Json* s : activeChildren(students))
    if (present.count(strOf(*s, "student_id"))) pool.push_back(*s);
  const Json week = session.value("week_number", Json(nullptr));
  const Json sid = session.value("class_session_id", Json(nullptr));
  const auto byChild = assessmentsByChild(assessments);
  Json old = Json::array(), started = Json::array();
  for (const Json& id : arrOf(session, "scheduled_assessment_queue"))
    if (id.is_string()) {
      old.push_back(id);
      if (queueStatus(id.get<std::string>(), week, sid, listOf(byChild, id.get<std::string>()))["status"] != "TODO")
        started.push_back(id);
    }
  Json q = buildQueue(
      queueInput(pool, assessments, week, session.value("session_date", Json(nullptr)), config, data, students));
  Json fresh = Json::array();
  // Fresh candidates are the queue ids followed by the rest ids, in buildQueue's order.
  for (const char* part : {"queue", "rest"})
    for (const Json& e : q[part]) fresh.push_back(e["student_id"]);
  Json out = session;
  // The returned copy differs from the session only in its queue, rebuilt by refillQueue with the
  // page's capacity.
  out["scheduled_assessment_queue"] = refillQueue(old, started, fresh, capacityOf(config));
  return out;
}

Json appendToQueue(const Json& session, std::string_view studentId) {
  // Null means nothing to do: the session is not an object, the id is empty, or the child is
  // already queued; otherwise a copy is returned with the id at the end.
  if (!session.is_object() || studentId.empty()) return nullptr;
  for (const Json& id : arrOf(session, "scheduled_assessment_queue"))
    if (id == studentId) return nullptr;
  Json out = session;
  Json q = Json::array();
  for (const Json& id : arrOf(session, "scheduled_assessment_queue")) q.push_back(id);
  q.push_back(studentId);
  out["scheduled_assessment_queue"] = q;
  return out;
}

Result<Json> moveSessionHalf(const Json& session, std::string_view studentId, long long half) {
  // Only halves 1 and 2 exist; anything else is refused with NO_HALF.
  if (half != 1 && half != 2) return Error{"NO_HALF", "no half " + std::to_string(half)};
  const Json& lists = arrayOr(session, "baseline_waves");
  long long target = 0;
  size_t smallest = 0;
  // Among the lists of the wanted half the smallest wins, the earliest on ties; e.g. sizes 3 at
  // index 1 and 2 at index 3 give target 4. A child already in a list of that half gives null,
  // meaning no change.
  for (size_t i = 0; i < lists.size(); ++i) {
    if (halfOfList(lists[i]) != half) continue;
    const size_t n = arrOf(lists[i], "student_ids").size();
    bool inIt = false;
    for (const Json& id : arrOf(lists[i], "student_ids")) inIt = inIt || id == studentId;
    if (inIt) return Json(nullptr);  // already in that half
    if (target == 0 || n < smallest) {
      target = static_cast<long long>(i + 1);
      smallest = n;
    }
  }
  // No list for that half is refused with NO_HALF; target is the chosen list's 1-based position.
  if (target == 0) return Error{"NO_HALF", "no half " + std::to_string(half)};
  auto moved = moveToHalf(lists, studentId, target);
  if (!moved) return moved.error();
  // The list keeps the seat lists' order; children added to it outside the split stay at the end.
  Json ids = Json::array();
  std::set<std::string> seen;
  // Rebuilds the queue from the moved seat lists first, then any queued id not in them, each once.
  for (const Json& l : moved.value())
    for (const Json& id : arrOf(l, "student_ids"))
      if (id.is_string() && seen.insert(id.get<std::string>()).second) ids.push_back(id);
  for (const Json& id : arrOf(session, "scheduled_assessment_queue"))
    if (id.is_string() && seen.insert(id.get<std::string>()).second) ids.push_back(id);
  Json out = session;
  out["baseline_waves"] = moved.value();
  out["scheduled_assessment_queue"] = ids;
  return out;
}

Json catchUpRemovals(const Json& students, const Json& sessions, const Json& assessments) {
  Json out = Json::array();
  // A changed record whose active_flags has no FLAG_ABSENT_CATCHUP puts its student_id on the
  // list.
  for (const Json& changed : catchUpFlagChanges(students, sessions, assessments)) {
    bool flagged = false;
    for (const Json& f : arrOf(changed, "active_flags")) flagged = flagged || f == "FLAG_ABSENT_CATCHUP";
    if (!flagged) out.push_back(strOf(changed, "student_id"));
  }
  return out;
}

Json bigTabView(const Json& input) {
  const Json in = input.is_object() ? input : Json::object();
  const Json config = in.contains("config") && in["config"].is_object() ? in["config"] : Json::object();
  const Json week = in.value("week", Json(nullptr));
  const Json& students = arrayOr(in, "students");
  const Json& assessments = arrayOr(in, "assessments");
  // The full shape is returned even when waves are off, with every list empty.
  Json out = {
      {"enabled", wavesEnabled(config)}, {"wave", nullptr},          {"wave_label", ""},     {"window_text", ""},
      {"done", Json::array()},           {"skipped", Json::array()}, {"due", Json::array()}, {"late", Json::array()}};
  if (!wavesEnabled(config)) return out;
  std::string wave = currentWave(config, week);
  // Between rounds the tab shows the latest round of this cycle that has begun (Baseline before any).
  if (wave.empty()) {
    wave = "BASELINE";
    if (auto w = wholeOf(week))
      for (const char* cand : {"MIDLINE", "ENDLINE"})
        if (waveSpan(config, cand, week)["from"].get<long long>() <= *w) wave = cand;
  }
  const Json span = waveSpan(config, wave, week);
  out["wave"] = wave;
  out["wave_label"] = waveLabel(wave);
  out["window_text"] =
      "Weeks " + std::to_string(span["from"].get<long long>()) + "–" + std::to_string(span["to"].get<long long>());
  Json lists = waveLists(config, wave, week, students, assessments);
  for (const char* part : {"done", "skipped", "due"})
    for (const Json& s : lists[part]) out[part].push_back(childRef(s));
  // Late joiners are checked over every student object in code order, active or not.
  for (const Json* s : byCodeOrder(students))
    if (lateBaselineDue(config, week, *s, assessments)) out["late"].push_back(childRef(*s));
  return out;
}

}  // namespace vrd::assess
