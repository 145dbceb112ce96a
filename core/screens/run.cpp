/*
 * Works out where a timed club session stands by replaying its run record against a timeline, and
 * appends control events once they pass the checks. A run holds a template name, a start instant,
 * optional pacing and an events list; timelineOfRun builds the timeline from the pacing or a named
 * template. A run with any GOTO event is event-driven, and its position is the last GOTO's target.
 * Otherwise replay folds pause, resume, skip, extend, shorten and fit events into a Clock of
 * planned and extra minutes and active time. timedEvents lays bells, switch warnings and timeline
 * prompts onto that clock, and runAction checks each new action against runState at its instant.
 */
#include "screens/run.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "assess/skill_check.hpp"
#include "programme/blocks.hpp"
#include "text/number.hpp"

namespace vrd::screens {
namespace {

namespace blocks = programme::blocks;

// Timeline lengths are in minutes and instants in milliseconds; this converts between them.
constexpr double kMinute = 60000.0;
constexpr size_t kMaxEvents = 2000;  // a run from another device is read only this far

// Only these kinds are kept when a run is read, and runAction refuses any other.
const char* const kKinds[] = {"PAUSE",     "RESUME", "SKIP",       "EXTEND_5", "EXTEND_1",
                              "SHORTEN_5", "FIT_TO", "FIT_TO_END", "GOTO"};
bool isKind(std::string_view k) {
  for (const char* c : kKinds)
    if (k == c) return true;
  return false;
}

struct ClubTemplate {
  const char* name;
  const char* preset;
};
// presetOfTemplate returns null for names outside this table, which is how screenRouteFor and
// timelineOfRun tell club templates apart.
const ClubTemplate kClub[] = {{"CLUB_120", "club_standard_120"},
                              {"CLUB_90", "compact_90"},
                              {"CLUB_150", "extended_150"},
                              {"CLUB_180", "camp_180"},
                              {"CLUB_BASELINE", "week1_baseline"}};
const char* presetOfTemplate(std::string_view tpl) {
  for (const auto& c : kClub)
    if (tpl == c.name) return c.preset;
  return nullptr;
}

// Only text is handed to assess::instantMs; any other JSON value gives none.
std::optional<double> ms(const Json& v) {
  if (!v.is_string()) return std::nullopt;
  return assess::instantMs(v.get<std::string>());
}

// Every type may run from 1 to 90 minutes in a run's own pacing.
const Json& looseLimits() {
  // The static lambda builds the limits once, on first use.
  static const Json l = [] {
    Json o = Json::object();
    for (const std::string& id : blocks::builtinIds()) o[id] = {{"min", 1}, {"max", 90}};
    return o;
  }();
  return l;
}

// A timeline holds at most 40 blocks; one from elsewhere is read only this far, so a run stays quick.
constexpr size_t kMaxSegments = 100;
Json segmentsOf(const Json& timeline) {
  Json out = Json::array();
  if (!timeline.is_object()) return out;
  auto it = timeline.find("segments");
  if (it == timeline.end() || !it->is_array()) return out;
  for (const Json& s : *it) {
    if (out.size() == kMaxSegments) break;
    // Non-object entries become empty objects rather than being dropped, so index i lines up with
    // the timeline's i-th segment in every Clock vector.
    out.push_back(s.is_object() ? s : Json::object());
  }
  return out;
}

// A missing or non-numeric value reads as 0 minutes.
double minutesOf(const Json& seg, const char* key) { return blocks::number(seg.value(key, Json())).value_or(0); }

// A usable run event: a known kind at a valid instant.
struct Event {
  std::string kind;
  double at;
  const Json* raw;
};
// Events with an unknown kind or an unreadable instant are dropped silently. raw points into run,
// so an Event is usable only while that run is alive and unchanged.
std::vector<Event> eventsOf(const Json& run) {
  std::vector<Event> out;
  if (!run.is_object() || !run.contains("events") || !run["events"].is_array()) return out;
  for (const Json& e : run["events"]) {
    if (out.size() == kMaxEvents) break;
    if (!e.is_object()) continue;
    std::string k = blocks::strOr(e, "kind");
    auto at = ms(e.value("at", Json()));
    if (!isKind(k) || !at) continue;
    out.push_back({k, *at, &e});
  }
  return out;
}

// from is the active time when SKIP was pressed and to is the segment's end. atStart records a
// press exactly at the segment's start, so events at that instant also count as skipped.
struct Skip {
  double from, to;
  bool atStart;
};

// The clock's working state after replaying the events up to a moment.
struct Clock {
  std::vector<double> p, x;  // planned and extra minutes per segment
  std::vector<Skip> skips;
  double c = 0;  // active milliseconds
  bool paused = false;
  // For example, p={10,20} and x={5,0} give 35 minutes, or 2,100,000 ms.
  double total() const {
    double t = 0;
    for (size_t i = 0; i < p.size(); ++i) t += p[i] + x[i];
    return t * kMinute;
  }
  // Each call sums all earlier segments, so loops over start and end are quadratic; kMaxSegments
  // bounds that.
  double start(size_t i) const {
    double t = 0;
    for (size_t j = 0; j < i; ++j) t += p[j] + x[j];
    return t * kMinute;
  }
  double end(size_t i) const { return start(i) + (p[i] + x[i]) * kMinute; }
  // The segment whose end is the first beyond the active time, or the count when none is.
  size_t current() const {
    // The comparison is strict, so a segment's end belongs to the next one: with p={10,20} and c
    // at exactly 10 minutes, the current segment is 1.
    for (size_t i = 0; i < p.size(); ++i)
      if (end(i) > c) return i;
    return p.size();
  }
};

// Resizes the segments after k so that the run ends target minutes after active time zero. Only
// segments with a text club_block that is not locked change; the rest keep their length and count
// against the budget. For example, with a target of 120, segment k ending at 50 and a locked
// 10-minute segment, 60 minutes are spread over the adjustable ones by their planned lengths.
void fitRest(Clock& clk, const Json& segs, size_t k, double target) {
  std::vector<size_t> adjustable;
  double others = 0;
  for (size_t i = k + 1; i < clk.p.size(); ++i) {
    const Json& s = segs[i];
    bool hasBlock = s.contains("club_block") && s["club_block"].is_string();
    if (hasBlock && s.value("club_locked", Json()) != true)
      adjustable.push_back(i);
    else
      others += clk.p[i] + clk.x[i];
  }
  // With nothing adjustable the clock stays as it was.
  if (adjustable.empty()) return;
  Json items = Json::array();
  for (size_t i : adjustable) {
    Json spec = blocks::blockSpec(blocks::strOr(segs[i], "club_block"));
    // Limits come from the block's spec, or 1 to 90 when the spec is not an object.
    long long mn = spec.is_object() ? spec.value("min", 1LL) : 1, mx = spec.is_object() ? spec.value("max", 90LL) : 90;
    items.push_back({{"weight", clk.p[i]}, {"min", mn}, {"max", mx}});
  }
  double budget = target - clk.end(k) / kMinute - others;
  Json fit = fitDurations(items, budget);
  for (size_t n = 0; n < adjustable.size(); ++n) {
    clk.p[adjustable[n]] = fit[n].get<double>();
    // Extras are folded into the new planned length, so earlier extends and shortens on these
    // segments are dropped.
    clk.x[adjustable[n]] = 0;
  }
}

// Planned minutes are to_min minus from_min, floored at 0. Active time starts at startedAt and
// grows only while the clock is not paused.
Clock replay(const Json& timeline, const Json& run, double startedAt, double now) {
  const Json& segs = segmentsOf(timeline);
  Clock clk;
  for (const Json& s : segs) {
    clk.p.push_back(std::max(0.0, minutesOf(s, "to_min") - minutesOf(s, "from_min")));
    clk.x.push_back(0);
  }
  double cursor = startedAt;
  // An event earlier than the cursor does not move time back; it acts at the current active time.
  auto advance = [&](double t) {
    if (t > cursor) {
      if (!clk.paused) clk.c += t - cursor;
      cursor = t;
    }
  };
  // FIT_TO_END aims at minutes_total, or at the sum of the planned minutes before any changes when
  // that is missing or not positive.
  double templateTotal = timeline.is_object() ? blocks::number(timeline.value("minutes_total", Json())).value_or(0) : 0;
  if (templateTotal <= 0) templateTotal = clk.total() / kMinute;
  for (const Event& e : eventsOf(run)) {
    // Events after now are ignored, so the state at any past moment can be rebuilt from the same
    // log.
    if (e.at > now) continue;
    advance(e.at);
    if (e.kind == "PAUSE") {
      clk.paused = true;
      continue;
    }
    if (e.kind == "RESUME") {
      clk.paused = false;
      continue;
    }
    size_t k = clk.current();
    // Once every segment has ended, the remaining actions have nothing to change.
    if (k == clk.p.size()) continue;
    double left = (clk.end(k) - clk.c) / kMinute;
    if (e.kind == "SKIP") {
      clk.skips.push_back({clk.c, clk.end(k), clk.c == clk.start(k)});
      // SKIP moves active time to the segment's end without changing any length.
      clk.c = clk.end(k);
    } else if (e.kind == "FIT_TO_END") {
      fitRest(clk, segs, k, templateTotal);
    } else if (e.kind == "FIT_TO") {
      double m = blocks::number(e.raw->value("minutes", Json())).value_or(0);
      // The rest of the run is fitted to end m minutes from the current active time; a negative m
      // counts as 0.
      fitRest(clk, segs, k, clk.c / kMinute + std::max(0.0, m));
    } else if (e.kind == "SHORTEN_5") {
      // The cut is at most the time left: with 3 minutes left, x drops by 3 and the segment ends
      // now, so the next segment becomes current.
      clk.x[k] -= std::min(5.0, left);
    } else if (e.kind == "EXTEND_5") {
      clk.x[k] += 5;
    } else if (e.kind == "EXTEND_1") {
      clk.x[k] += 1;
    }
  }
  // This final step counts the time since the last event unless the clock is paused.
  advance(now);
  return clk;
}

Json segmentOut(const Json& seg, size_t i, double from, double to, double extended, double planned) {
  return {{"index", i},
          {"from_sec", from / 1000},
          {"to_sec", to / 1000},
          {"label_by_seat", seg.value("label_by_seat", Json::object())},
          {"extended_min", extended},
          {"planned_min", planned}};
}

// The run's events in time order: change warnings, bells and the timeline's own prompts.
Json timedEvents(const Json& timeline, const Clock& clk) {
  const Json& segs = segmentsOf(timeline);
  struct Ev {
    double at;
    Json rec;
  };
  std::vector<Ev> evs;
  size_t n = clk.p.size();
  auto add = [&](std::string kind, double at, size_t seg, Json extra) {
    Json r = {{"kind", kind}, {"at_sec", at / 1000}, {"segment_index", seg}, {"skipped", false}};
    for (auto& [k, v] : extra.items()) r[k] = v;
    evs.push_back({at, std::move(r)});
  };
  for (size_t i = 0; i < n; ++i) {
    double s = clk.start(i), e = clk.end(i);
    const Json& seg = segs[i];
    size_t rung = 0;  // a block rings at most two bells; more from elsewhere are not read
    if (seg.contains("club_bells") && seg["club_bells"].is_array())
      for (const Json& b : seg["club_bells"]) {
        if (!b.is_object() || ++rung > 4) continue;
        Json extra = {{"bell", b.value("id", Json())}};
        if (b.value("banner", Json()).is_string()) extra["banner"] = b["banner"];
        // A START bell rings at the segment's start. A HALF bell rings at half the planned length,
        // but only while the segment still lasts that long after its extras: with p=20 and x=-12,
        // 10 > 8, so no bell.
        if (b.value("moment", Json()) == "START")
          add("CLUB_BELL", s, i, extra);
        else if (b.value("moment", Json()) == "HALF" && clk.p[i] / 2 <= clk.p[i] + clk.x[i])
          add("CLUB_BELL", s + clk.p[i] * kMinute / 2, i, extra);
      }
    // The warning falls two minutes before each segment ends, but never before that segment
    // starts; the last segment has none.
    if (i + 1 < n) add("PRE_SWITCH", std::max(s, e - 2 * kMinute), i, Json::object());
  }
  // A prompt goes in the last segment whose from_min is at or before at_min. Its offset is clamped
  // to that segment's planned length and added to start(j), so earlier extensions push the prompt
  // later.
  if (timeline.is_object() && timeline.value("events", Json()).is_array() && n > 0)
    for (const Json& te : timeline["events"]) {
      // Prompts stop being read once the list passes this size.
      if (evs.size() > 4 * kMaxSegments + 200) break;
      auto atMin = blocks::number(te.value("at_min", Json()));
      if (!atMin || !te.value("kind", Json()).is_string()) continue;
      size_t j = 0;
      for (size_t i = 0; i < n; ++i)
        if (minutesOf(segs[i], "from_min") <= *atMin) j = i;
      double into = std::clamp(*atMin - minutesOf(segs[j], "from_min"), 0.0, clk.p[j]);
      add(te["kind"], clk.start(j) + into * kMinute, j, Json::object());
    }
  // The sort is stable, so events at the same instant keep the order they were added in.
  std::stable_sort(evs.begin(), evs.end(), [](const Ev& a, const Ev& b) { return a.at < b.at; });
  Json out = Json::array();
  for (Ev& e : evs) {
    for (const Skip& s : clk.skips)
      if ((e.at > s.from || (s.atStart && e.at == s.from)) && e.at < s.to) e.rec["skipped"] = true;
    out.push_back(std::move(e.rec));
  }
  return out;
}

// Where an event-driven run stands: the target of its last GOTO.
size_t gotoIndex(const Json& timeline, const Json& run, double now) {
  const Json& segs = segmentsOf(timeline);
  size_t idx = 0;
  for (const Event& e : eventsOf(run)) {
    if (e.at > now || e.kind != "GOTO") continue;
    std::string iid = blocks::strOr(*e.raw, "instance_id");
    bool found = false;
    if (!iid.empty())
      for (size_t i = 0; i < segs.size(); ++i)
        if (blocks::strOr(segs[i], "club_instance") == iid) {
          idx = i;
          found = true;
          break;
        }
    if (found) continue;
    auto b = blocks::whole(e.raw->value("block", Json()));
    if (b && *b >= 0 && static_cast<size_t>(*b) <= segs.size()) idx = static_cast<size_t>(*b);
  }
  return idx;
}

}  // namespace

Json allTemplates() {
  Json out = Json::object();
  for (const auto& c : kClub) {
    Json plan = blocks::presetPlan(c.preset);
    // Every club template is built for "3_ADULTS" with its own limits.
    out[c.name] = blocks::buildTimeline(plan["blocks"], "3_ADULTS", nullptr);
  }
  return out;
}

std::string defaultTemplate(const Json& session) {
  // Week 1 gets the baseline template, a Friday session the 90-minute one, and any other session
  // the standard one.
  if (session.is_object() && blocks::whole(session.value("week_number", Json())) == 1) return "CLUB_BASELINE";
  if (session.is_object() && session.value("day_kind", Json()) == "FRI") return "CLUB_90";
  return "CLUB_120";
}

std::string screenRouteFor(std::string_view tpl) {
  if (presetOfTemplate(tpl)) return "/screen/club";
  if (tpl == "BIGSCREEN_90" || tpl == "BIGSCREEN_60") return "/screen/lesson";
  return "/screen/timer";
}

bool isEventDriven(const Json& run) {
  // One GOTO anywhere in the log makes the whole run event-driven, whatever other kinds it holds.
  for (const Event& e : eventsOf(run))
    if (e.kind == "GOTO") return true;
  return false;
}

Json timelineOfRun(const Json& templates, const Json& run) {
  if (!run.is_object()) return nullptr;
  const Json pacing = run.value("pacing", Json());
  // Pacing of up to 40 blocks is built with loose limits. Missing pacing, too many blocks or a
  // null build fall back to the named template.
  if (pacing.is_object() && pacing.value("blocks", Json()).is_array() && pacing["blocks"].size() <= 40) {
    std::string mode = blocks::strOr(pacing, "staff_mode", "3_ADULTS");
    Json t = blocks::buildTimeline(pacing["blocks"], mode == "2_ADULTS" ? "2_ADULTS" : "3_ADULTS", looseLimits());
    if (!t.is_null()) return t;
  }
  std::string name = blocks::strOr(run, "template");
  if (templates.is_object() && templates.contains(name)) return templates[name];
  // Without a templates object, a club template is built on demand, and all five are rebuilt on
  // each call.
  if (!templates.is_object() && presetOfTemplate(name)) return allTemplates()[name];
  return nullptr;
}

Json startRun(std::string_view tpl, const Json& startedAt, const Json& pacing, const Json& options) {
  Json run = {{"template", std::string(tpl)}, {"started_at", startedAt}, {"events", Json::array()}};
  // For a club template, the preset plan is copied in as pacing, so later reads rebuild the
  // timeline from the run itself.
  if (!pacing.is_null())
    run["pacing"] = pacing;
  else if (const char* preset = presetOfTemplate(tpl))
    run["pacing"] = blocks::presetPlan(preset);
  if (options.is_object() && options.value("event_driven", Json()) == true) {
    Json bySeat = options.value("by_seat", Json());
    // The event-driven option opens the run with a GOTO to block 0 at the start instant.
    Json ev = {{"kind", "GOTO"}, {"at", startedAt}, {"by_seat", bySeat}, {"block", 0}};
    Json t = timelineOfRun(nullptr, run);
    const Json segs = segmentsOf(t);
    if (!segs.empty()) ev["instance_id"] = segs[0].value("club_instance", Json());
    // The key is removed rather than stored as null when the first segment has no instance.
    if (ev["instance_id"].is_null()) ev.erase("instance_id");
    run["events"].push_back(ev);
  }
  return run;
}

Json startRunAt(std::string_view tpl, const Json& startedAt, const Json& pacing, std::string_view instanceId,
                const Json& bySeat, const Json& options) {
  // No options are passed, so startRun adds no GOTO of its own here.
  Json run = startRun(tpl, startedAt, pacing, nullptr);
  const Json timeline = timelineOfRun(nullptr, run);
  const Json& segs = segmentsOf(timeline);
  // An unknown instanceId starts at block 0.
  size_t idx = 0;
  for (size_t i = 0; i < segs.size(); ++i)
    if (blocks::strOr(segs[i], "club_instance") == instanceId) {
      idx = i;
      break;
    }
  if (options.is_object() && options.value("event_driven", Json()) == true) {
    Json ev = {{"kind", "GOTO"}, {"at", startedAt}, {"by_seat", bySeat}, {"block", idx}};
    if (idx < segs.size()) ev["instance_id"] = segs[idx].value("club_instance", Json());
    run["events"].push_back(ev);
  } else {
    // A timer run gets one SKIP per earlier segment, all at the start instant. Replay applies them
    // in turn: for index 2, the first jumps to end(0) and the second to end(1), so segment 2 is
    // current.
    for (size_t i = 0; i < idx; ++i)
      run["events"].push_back({{"kind", "SKIP"}, {"at", startedAt}, {"by_seat", bySeat}});
  }
  return run;
}

Json runState(const Json& timeline, const Json& run, const Json& now) {
  const Json& segs = segmentsOf(timeline);
  // An unreadable start counts as 0, and an unreadable now as the start.
  double startedAt = run.is_object() ? ms(run.value("started_at", Json())).value_or(0) : 0;
  double nowMs = ms(now).value_or(startedAt);
  Json out = Json::object();
  if (isEventDriven(run)) {
    // Event-driven runs use the planned lengths with no extras. Elapsed time is wall time, and the
    // remaining time is reported as 0.
    Clock clk;
    for (const Json& s : segs) {
      clk.p.push_back(std::max(0.0, minutesOf(s, "to_min") - minutesOf(s, "from_min")));
      clk.x.push_back(0);
    }
    size_t idx = gotoIndex(timeline, run, nowMs);
    size_t n = segs.size();
    Json list = Json::array();
    for (size_t i = 0; i < n; ++i) list.push_back(segmentOut(segs[i], i, clk.start(i), clk.end(i), 0, clk.p[i]));
    Json passed = Json::array(), next = nullptr;
    for (Json& e : timedEvents(timeline, clk)) {
      std::string k = e["kind"];
      // Bells and switch warnings are left out here. Prompts in segments up to the current one
      // count as passed, and the first later one is next.
      if (k == "PRE_SWITCH" || k == "ZONE_SWAP_BELL" || k == "CLUB_BELL") continue;
      if (e["segment_index"].get<size_t>() <= idx)
        passed.push_back(e);
      else if (next.is_null())
        next = e;
    }
    out["status"] = idx >= n ? "FINISHED" : "RUNNING";
    out["elapsed_sec"] = std::floor(std::max(0.0, nowMs - startedAt) / 1000);
    out["total_sec"] = clk.total() / 1000;
    out["segments"] = list;
    out["current"] = idx < n ? list[idx] : Json();
    out["remaining_sec"] = 0;
    out["next"] = idx + 1 < n ? list[idx + 1] : Json();
    out["passed_events"] = passed;
    out["next_event"] = next;
    return out;
  }
  Clock clk = replay(timeline, run, startedAt, nowMs);
  size_t n = clk.p.size();
  double total = clk.total();
  Json list = Json::array();
  for (size_t i = 0; i < n; ++i) list.push_back(segmentOut(segs[i], i, clk.start(i), clk.end(i), clk.x[i], clk.p[i]));
  // The run is finished once active time reaches the total; current is then none.
  bool finished = clk.c >= total;
  size_t cur = finished ? n : clk.current();
  Json passed = Json::array(), next = nullptr;
  for (Json& e : timedEvents(timeline, clk)) {
    // Prompts are compared with active time, not the wall clock, so a pause holds them back.
    if (e["at_sec"].get<double>() * 1000 <= clk.c)
      passed.push_back(e);
    else if (next.is_null())
      next = e;
  }
  out["status"] = finished ? "FINISHED" : clk.paused ? "PAUSED" : "RUNNING";
  out["elapsed_sec"] = std::floor(std::min(clk.c, total) / 1000);
  out["total_sec"] = total / 1000;
  out["segments"] = list;
  out["current"] = cur < n ? list[cur] : Json();
  // Rounding up shows 0.2 seconds left as 1 rather than 0.
  out["remaining_sec"] = cur < n ? std::ceil((clk.end(cur) - clk.c) / 1000) : 0;
  out["next"] = cur + 1 < n ? list[cur + 1] : Json();
  out["passed_events"] = passed;
  out["next_event"] = next;
  return out;
}

// Any refusal returns the run unchanged. Otherwise a copy is returned with the event appended,
// checked against the state at the event's own instant.
Json runAction(const Json& timeline, const Json& run, std::string_view kind, const Json& at, const Json& bySeat,
               const Json& argument) {
  if (!run.is_object() || !isKind(kind) || !ms(at) || segmentsOf(timeline).empty()) return run;
  if (eventsOf(run).size() >= kMaxEvents) return run;
  const Json& segs = segmentsOf(timeline);
  size_t n = segs.size();
  Json state = runState(timeline, run, at);
  bool finished = state["status"] == "FINISHED";
  // When no segment is current, cur is the count, which means finished.
  size_t cur = state["current"].is_object() ? state["current"]["index"].get<size_t>() : n;
  Json ev = {{"kind", std::string(kind)}, {"at", at}, {"by_seat", bySeat}};
  // GOTO is accepted in either mode and makes a timer run event-driven from then on. The target
  // comes from instance_id, then step, then block: step -1 at segment 3 gives 2. It is clamped to
  // 0..n, and a GOTO to the current position is refused.
  if (kind == "GOTO") {
    if (!argument.is_object()) return run;
    double target;
    if (argument.contains("instance_id")) {
      std::string iid = blocks::strOr(argument, "instance_id");
      auto it = std::find_if(segs.begin(), segs.end(),
                             [&](const Json& s) { return !iid.empty() && blocks::strOr(s, "club_instance") == iid; });
      // An instance_id that is empty or not found refuses the action, with no fallback to step or
      // block.
      if (it == segs.end()) return run;
      target = static_cast<double>(it - segs.begin());
    } else if (auto step = blocks::number(argument.value("step", Json()))) {
      target = static_cast<double>(cur) + std::trunc(*step);
    } else if (auto b = blocks::number(argument.value("block", Json()))) {
      target = std::trunc(*b);
    } else {
      return run;
    }
    size_t to = static_cast<size_t>(std::clamp(target, 0.0, static_cast<double>(n)));
    if (to == cur) return run;
    ev["block"] = to;
    if (to < n && segs[to].value("club_instance", Json()).is_string()) ev["instance_id"] = segs[to]["club_instance"];
  } else {
    bool paused = state["status"] == "PAUSED";
    // Timer actions are refused in event-driven runs and after the run has finished, as are a
    // pause while paused and a resume while running.
    if (isEventDriven(run) || finished || (kind == "PAUSE" && paused) || (kind == "RESUME" && !paused)) return run;
    if (kind == "FIT_TO") {
      auto m = blocks::number(argument);
      if (!m || std::fabs(*m) > 1e6) return run;
      // Minutes are rounded and stored as whole numbers, negatives as 0.
      ev["minutes"] = static_cast<long long>(std::max(0.0, text::mathRound(*m)));
    }
  }
  Json out = run;
  // A missing or non-array events value is replaced before the append.
  if (!out.contains("events") || !out["events"].is_array()) out["events"] = Json::array();
  out["events"].push_back(ev);
  return out;
}

// Spreads total minutes over items by weight, each within its limits: a missing min is 1, a
// missing max is 90, and a max below min is raised to min. Weights 10 and 20 with total 45 give
// shares of 15 and 30.
Json fitDurations(const Json& items, double total) {
  struct It {
    double w;
    long long mn, mx, v;
  };
  std::vector<It> list;
  if (items.is_array())
    for (const Json& i : items) {
      long long mn = blocks::whole(i.value("min", Json())).value_or(1),
                mx = blocks::whole(i.value("max", Json())).value_or(90);
      if (mx < mn) mx = mn;
      list.push_back({std::max(0.0, blocks::number(i.value("weight", Json())).value_or(0)), mn, mx, mn});
    }
  long long goal = static_cast<long long>(text::mathRound(std::clamp(total, -1e9, 1e9)));
  long long sumMin = 0, sumMax = 0;
  double sumW = 0;
  for (const It& i : list) {
    sumMin += i.mn;
    sumMax += i.mx;
    sumW += i.w;
  }
  Json out = Json::array();
  // A goal at or below the sum of the minimums gives every minimum; one at or above the sum of the
  // maximums gives every maximum.
  if (goal <= sumMin || goal >= sumMax) {
    for (const It& i : list) out.push_back(goal <= sumMin ? i.mn : i.mx);
    return out;
  }
  long long sum = 0;
  for (It& i : list) {
    // With every weight zero, each share is 0 and clamps to its minimum, and the loop below makes
    // up the rest.
    double share = sumW > 0 ? i.w / sumW * static_cast<double>(goal) : 0;
    i.v = std::clamp(static_cast<long long>(text::mathRound(share)), i.mn, i.mx);
    sum += i.v;
  }
  // The rounding leftovers go one minute at a time to (or from) the item with the most room.
  while (sum != goal) {
    bool add = sum < goal;
    size_t best = list.size();
    long long room = 0;
    // Ties go to the first item: weights 1,1,1 with total 10 round to 3,3,3, and the spare minute
    // goes to item 0, giving 4,3,3.
    for (size_t n = 0; n < list.size(); ++n) {
      long long r = add ? list[n].mx - list[n].v : list[n].v - list[n].mn;
      if (r > room) {
        room = r;
        best = n;
      }
    }
    // The loop stops when no item can move further.
    if (best == list.size()) break;
    list[best].v += add ? 1 : -1;
    sum += add ? 1 : -1;
  }
  for (const It& i : list) out.push_back(i.v);
  return out;
}

std::string formatClock(double seconds) {
  // Negative, NaN or infinite seconds show as "0:00". Fractions are cut off and minutes are not
  // folded into hours: 125.9 seconds gives "2:05".
  long long s = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(std::min(seconds, 1e12)) : 0;
  std::string ss = std::to_string(s % 60);
  return std::to_string(s / 60) + ":" + (ss.size() < 2 ? "0" + ss : ss);
}

}  // namespace vrd::screens
