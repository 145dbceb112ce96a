// Lesson plans: every edit is a pure function from plan to plan, and the reader checks every field,
// because plans reach us from files, templates stored by other devices and sessions merged from phones.
#include "programme/plans.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "programme/blocks.hpp"
#include "programme/course.hpp"
#include "text/number.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::programme::plans {

using blocks::isText;
using blocks::strOr;
using blocks::whole;

namespace {

// These caps bound the sizes of plan lists. An edit that would push blocks, class parts or lesson
// entries past its cap returns the plan unchanged.
constexpr size_t kMaxBlocks = 40;
constexpr size_t kMaxParts = 40;
constexpr size_t kMaxLessons = 400;
constexpr size_t kMaxTemplates = 30;

// The four schema versions, oldest first; schemaVersion picks one of these same four.
const char* const kVersions[] = {"1.4.0", "1.5.0", "1.6.0", "1.7.0"};
// The staff seats in the order in which staff notes and adults are written out.
const char* const kSeats[] = {"T1", "T2", "T3"};

// True only for a string equal to one of the listed values; non-strings never match.
bool oneOf(const Json& v, std::initializer_list<const char*> l) {
  if (!v.is_string()) return false;
  for (const char* x : l)
    if (v.get_ref<const std::string&>() == x) return true;
  return false;
}
bool isLessonCodeJson(const Json& v) { return v.is_string() && isLessonCode(v.get<std::string>()); }
// A lesson reference is an object with at least two keys, a pack that is one of the three seasons,
// and a valid lesson code. Extra keys are allowed, which is why setLesson copies only pack and
// lesson.
bool isLessonRef(const Json& v) {
  return v.is_object() && v.size() >= 2 && oneOf(v.value("pack", Json()), {"SEASON_A", "SEASON_B", "SEASON_C"}) &&
         isLessonCodeJson(v.value("lesson", Json()));
}
// The values a class part's "who" may take.
bool isPartWho(const Json& v) { return oneOf(v, {"T1", "T2", "T3", "MENTOR", "SELF"}); }
bool isStaffMode(const Json& v) { return oneOf(v, {"3_ADULTS", "2_ADULTS"}); }

// A missing or non-array list reads as empty, so every edit below can iterate without first
// checking the plan's shape.
Json blocksOf(const Json& plan) {
  return plan.is_object() && plan.contains("blocks") && plan["blocks"].is_array() ? plan["blocks"] : Json::array();
}
Json partsOf(const Json& plan) {
  return plan.is_object() && plan.contains("class_blocks") && plan["class_blocks"].is_array() ? plan["class_blocks"]
                                                                                              : Json::array();
}
// Negative indexes are rejected before the cast to size_t. Cast first, -1 would turn into a huge
// value.
bool validIndex(const Json& plan, long long i) { return i >= 0 && static_cast<size_t>(i) < blocksOf(plan).size(); }

std::string typeOf(const Json& b) { return strOr(b, "block_type"); }
std::string idOf(const Json& b) { return strOr(b, "instance_id"); }

// The block types that can hold a lesson reference in the plan's lessons map.
bool carriesLesson(std::string_view type) {
  return type == "station_split" || type == "storytelling" || type == "tiered_qa" || type == "buddy_reading" ||
         type == "learning_game" || type == "fold_and_bookbank";
}
// Station splits, buddy reading and storytelling hold one lesson per class, keyed "<id>@<class>".
// An "only" text ties the block to one track, and it then holds a single lesson under its bare id.
bool perClassBlock(const Json& b) {
  std::string t = typeOf(b);
  bool only = b.contains("only") && b["only"].is_string();
  return !only && (t == "station_split" || t == "buddy_reading" || t == "storytelling");
}
// Track keys that are themselves levels; any other track gets its level from partTracks.
bool isLevelKey(std::string_view k) { return k == "B1" || k == "B2" || k == "INT" || k == "ADV" || k == "MENTOR"; }

// Smallest free "<prefix>-<n>" among the given ids.
std::string freeId(const std::string& prefix, const std::set<std::string>& used) {
  // Counts up from 1. With "storytelling-1" and "storytelling-3" taken, the result is
  // "storytelling-2". The set is finite, so a free number is always reached.
  for (long long n = 1;; ++n) {
    std::string id = prefix + "-" + std::to_string(n);
    if (!used.count(id)) return id;
  }
}
// Ids of every block; new block ids are drawn against this set.
std::set<std::string> blockIds(const Json& plan) {
  std::set<std::string> s;
  for (const Json& b : blocksOf(plan)) s.insert(idOf(b));
  return s;
}
// Every key a class part could clash with: block ids, both halves "<id>-1" and "<id>-2" of each
// station split, and existing part ids. New part ids are drawn against this set, so a part never
// shares a key with a block or a half.
std::set<std::string> partKeys(const Json& plan) {
  std::set<std::string> s;
  for (const Json& b : blocksOf(plan)) {
    s.insert(idOf(b));
    if (typeOf(b) == "station_split") {
      s.insert(idOf(b) + "-1");
      s.insert(idOf(b) + "-2");
    }
  }
  for (const Json& p : partsOf(plan)) s.insert(strOr(p, "id"));
  return s;
}

// Copies the plan and swaps in the new block list; the caller's plan is left untouched, which
// keeps every edit a pure function.
Json withBlocks(const Json& plan, Json b) {
  Json p = plan;
  p["blocks"] = std::move(b);
  return p;
}

// Rounds first, then clamps into [first, second]; the negated comparison also sends NaN to the
// lower bound. With limits {5, 30}, 7.6 gives 8 and 45 gives 30.
long long limitsClamp(double minutes, std::pair<long long, long long> lim) {
  double r = text::mathRound(minutes);
  if (!(r >= static_cast<double>(lim.first))) return lim.first;
  if (r > static_cast<double>(lim.second)) return lim.second;
  return static_cast<long long>(r);
}

// A null position means append, and a position that whole() cannot read rejects the edit. Any
// whole number is clamped into 0..size, so -3 inserts first and 99 inserts last.
std::optional<long long> insertPosition(const Json& position, size_t size) {
  if (position.is_null()) return static_cast<long long>(size);
  auto w = whole(position);
  if (!w) return std::nullopt;
  return std::clamp<long long>(*w, 0, static_cast<long long>(size));
}

// Copies only the listed keys, in the listed order, so a field not in this list does not survive a
// rebuild. A non-object block is returned as it is.
Json orderedBlock(const Json& b) {
  static const char* const order[] = {"instance_id", "block_type", "enabled",     "duration_min", "locked",
                                      "content",     "chime",      "staff_notes", "prompt_add",   "mentor_note",
                                      "comment",     "only",       "values",      "type_id",      "type_name"};
  if (!b.is_object()) return b;
  Json out = Json::object();
  for (const char* k : order)
    if (b.contains(k)) out[k] = b[k];
  return out;
}

}  // namespace

// ---------------------------------------------------------------- clocks

std::optional<long long> parseClock(std::string_view input) {
  // Accepts only "H:MM" or "HH:MM" after trimming: one or two hour digits, a colon and exactly two
  // minute digits. "9:05" gives 545, while "9:5", "24:00" and "10:60" are refused.
  std::string t = text::trim(input);
  size_t colon = t.find(':');
  if (colon == std::string::npos || colon == 0 || colon > 2 || t.size() != colon + 3) return std::nullopt;
  for (size_t i = 0; i < t.size(); ++i)
    if (i != colon && (t[i] < '0' || t[i] > '9')) return std::nullopt;
  // Every character apart from the colon has been checked to be a digit, and there are at most two
  // on each side, so these conversions cannot fail or overflow.
  long long h = std::stoll(t.substr(0, colon)), m = std::stoll(t.substr(colon + 1));
  if (h > 23 || m > 59) return std::nullopt;
  return h * 60 + m;
}

std::string formatClock(double minutes) {
  // An infinite or NaN value prints as "00:00".
  if (!std::isfinite(minutes)) minutes = 0;
  // Whole seconds decide both the minute and whether ":SS" shows, so 59.9999 minutes reads "01:00".
  long long secs = static_cast<long long>(text::mathRound(std::fmod(minutes, 1440.0 * 1000) * 60));
  // Wraps into one day, negatives included: -30 minutes is -1800 s, which becomes 84600 s and
  // prints "23:30".
  secs = ((secs % 86400) + 86400) % 86400;
  auto two = [](long long n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  std::string out = two(secs / 3600) + ":" + two(secs / 60 % 60);
  // Seconds show only when they are not zero, so 600 prints "10:00" and 600.5 prints "10:00:30".
  if (secs % 60 != 0) out += ":" + two(secs % 60);
  return out;
}

// ---------------------------------------------------------------- building

std::string schemaVersion(const Json& plan) {
  // Picks the newest version any feature needs. Setting values, a type id or a book in content
  // need 1.7.0; an "only" block or a lessons map need 1.6.0; adults, who or class parts need
  // 1.5.0; otherwise 1.4.0.
  bool v17 = false, v16 = false, v15 = false;
  for (const Json& b : blocksOf(plan)) {
    if (!b.is_object()) continue;
    if (b.contains("values") || b.contains("type_id") ||
        (b.contains("content") && b["content"].is_object() && b["content"].contains("book")))
      v17 = true;
    if (b.contains("only")) v16 = true;
  }
  if (plan.is_object()) {
    if (plan.contains("lessons")) v16 = true;
    if (plan.contains("adults") || plan.contains("who") || plan.contains("class_blocks")) v15 = true;
  }
  return v17 ? "1.7.0" : v16 ? "1.6.0" : v15 ? "1.5.0" : "1.4.0";
}

// Rebuilds the plan with known keys in a fixed order, template_id first when present, and drops
// any other key. schema_version is always recomputed from the content rather than copied, and each
// block is rebuilt by orderedBlock. A non-object plan becomes an empty object.
Json orderedPlan(const Json& plan) {
  static const char* const order[] = {
      "schema_version", "schedule_name", "lesson", "start_clock",  "target_total_min", "staff_mode",  "preset_id",
      "blocks",         "adults",        "who",    "class_blocks", "lessons",          "block_types", "adapt"};
  Json out = Json::object();
  if (!plan.is_object()) return out;
  if (plan.contains("template_id")) out["template_id"] = plan["template_id"];
  for (const char* k : order) {
    if (std::string_view(k) == "schema_version") {
      out[k] = schemaVersion(plan);
      continue;
    }
    if (!plan.contains(k)) continue;
    if (std::string_view(k) == "blocks") {
      Json b = Json::array();
      for (const Json& x : plan[k]) b.push_back(orderedBlock(x));
      out[k] = b;
    } else {
      out[k] = plan[k];
    }
  }
  return out;
}

Json newPlanWithStaff(std::string_view presetId, const Json& lesson, std::string_view startClock,
                      std::string_view mode) {
  // An unknown preset gives null, which applyPreset treats as "leave the plan alone".
  const Json* preset = blocks::presetOf(presetId);
  if (!preset) return nullptr;
  // An unreadable start clock falls back to 600 minutes, which prints as 10:00.
  auto clock = parseClock(startClock);
  Json p = Json::object();
  // Only a placeholder: orderedPlan below replaces it with the version the content needs.
  p["schema_version"] = "1.4.0";
  p["schedule_name"] = (*preset)["label"];
  // A lesson that is not a valid lesson code is stored as null.
  p["lesson"] = isLessonCodeJson(lesson) ? lesson : Json();
  p["start_clock"] = formatClock(static_cast<double>(clock.value_or(600)));
  p["target_total_min"] = (*preset)["total"];
  p["staff_mode"] = "3_ADULTS";
  p["preset_id"] = std::string(presetId);
  p["blocks"] = blocks::presetBlocks(presetId);
  // The plan is built for three adults and then switched, so buddy reading is disabled by the same
  // rule switchStaffMode applies everywhere else.
  if (mode == "2_ADULTS") p = switchStaffMode(p, mode);
  return orderedPlan(p);
}

Json newPlan(std::string_view presetId, const Json& lesson, std::string_view startClock) {
  return newPlanWithStaff(presetId, lesson, startClock, "3_ADULTS");
}

Json applyPreset(const Json& plan, std::string_view presetId) {
  // The plan's lesson, start clock and staff mode are carried into the new preset plan; a missing
  // clock or mode defaults to 10:00 and three adults.
  Json p = newPlanWithStaff(presetId, plan.value("lesson", Json()), strOr(plan, "start_clock", "10:00"),
                            strOr(plan, "staff_mode", "3_ADULTS"));
  // With an unknown preset, the plan comes back unchanged.
  if (p.is_null()) return plan;
  // Only adapt and adults survive a preset change besides the values above. Class parts, who and
  // the lessons map are not carried over.
  for (const char* k : {"adapt", "adults"})
    if (plan.contains(k)) p[k] = plan[k];
  return orderedPlan(p);
}

Json applyTemplate(const Json& plan, const Json& tpl) {
  // A template without blocks changes nothing.
  if (!tpl.is_object() || !tpl.contains("blocks")) return plan;
  Json p = Json::object();
  // The template's name wins, then the plan's, then "Plan". The target defaults to 120 minutes and
  // the staff mode to three adults.
  p["schedule_name"] = tpl.value("schedule_name", plan.value("schedule_name", Json("Plan")));
  p["lesson"] = plan.value("lesson", Json());
  p["start_clock"] = plan.value("start_clock", Json("10:00"));
  p["target_total_min"] = tpl.value("target_total_min", Json(120));
  p["staff_mode"] = tpl.value("staff_mode", Json("3_ADULTS"));
  p["preset_id"] = tpl.value("preset_id", Json());
  p["blocks"] = tpl["blocks"];
  // Adults and adapt stay with the plan, while who and class parts come from the template. The
  // plan's lessons map is not carried over.
  for (const char* k : {"adults", "adapt"})
    if (plan.contains(k)) p[k] = plan[k];
  for (const char* k : {"who", "class_blocks"})
    if (tpl.contains(k)) p[k] = tpl[k];
  return orderedPlan(p);
}

// ---------------------------------------------------------------- block edits

Json addBlock(const Json& plan, std::string_view type, const Json& position, const Json& only, const Json& minutes) {
  // Only built-in types can be added, and not once the plan holds 40 blocks.
  if (!blocks::isBuiltinId(type)) return plan;
  Json list = blocksOf(plan);
  if (list.size() >= kMaxBlocks) return plan;
  auto pos = insertPosition(position, list.size());
  if (!pos) return plan;
  Json b = Json::object();
  // The id is the type plus the smallest free number, so a second storytelling block gets
  // "storytelling-2" while "storytelling-1" is taken.
  b["instance_id"] = freeId(std::string(type), blockIds(plan));
  b["block_type"] = std::string(type);
  b["enabled"] = true;
  // Limits come from the block's type alone, with no configuration table. A given minutes value is
  // rounded and clamped into them; otherwise the type's default minutes apply.
  auto lim = blocks::limitsOf(nullptr, b);
  auto m = blocks::number(minutes);
  b["duration_min"] = m ? limitsClamp(*m, lim) : blocks::defaultMinutes(type);
  b["locked"] = false;
  // A new split takes left group B2 if an existing split already has B1, else B1, so two splits
  // start on different groups.
  if (type == "station_split") {
    bool hasB1 = false;
    for (const Json& x : list)
      if (typeOf(x) == "station_split" && x.contains("content") && x["content"].is_object() &&
          x["content"].value("left_group", Json()) == "B1")
        hasB1 = true;
    b["content"] = {{"left_group", hasB1 ? "B2" : "B1"}};
  }
  // "only" is kept only when it is a valid track key; any other value is dropped without rejecting
  // the edit.
  if (isTrackKey(only)) b["only"] = only;
  list.insert(list.begin() + *pos, std::move(b));
  return orderedPlan(withBlocks(plan, std::move(list)));
}

Json addTypedBlock(const Json& plan, const Json& type, const Json& position, const Json& only) {
  Json t = blocks::normaliseBlockType(type);
  std::string tid = strOr(t, "id");
  // A type id must start with "bt-", have at least one character after it, and stay within 60 code
  // points; otherwise nothing is added.
  if (tid.size() < 4 || tid.substr(0, 3) != "bt-" || text::codePointLength(tid) > 60) return plan;
  Json list = blocksOf(plan);
  if (list.size() >= kMaxBlocks) return plan;
  auto pos = insertPosition(position, list.size());
  if (!pos) return plan;
  Json b = Json::object();
  // All typed blocks share the prefix "typed", so they are numbered typed-1, typed-2 and so on.
  b["instance_id"] = freeId("typed", blockIds(plan));
  b["block_type"] = "typed";
  b["enabled"] = true;
  b["duration_min"] = t["minutes"];
  b["locked"] = false;
  if (isTrackKey(only)) b["only"] = only;
  b["type_id"] = tid;
  // The name is trimmed and cut to 30 code points.
  b["type_name"] = text::cutCodePoints(text::trim(t["name"].get<std::string>()), 30);
  list.insert(list.begin() + *pos, std::move(b));
  return orderedPlan(withBlocks(plan, std::move(list)));
}

Json duplicateBlock(const Json& plan, long long index) {
  if (!validIndex(plan, index)) return plan;
  Json list = blocksOf(plan);
  if (list.size() >= kMaxBlocks) return plan;
  Json copy = list[static_cast<size_t>(index)];
  if (!copy.is_object()) return plan;
  std::string oldId = idOf(copy);
  // The copy gets the next free id of its own type and is inserted right after the original.
  std::string newId = freeId(typeOf(copy), blockIds(plan));
  copy["instance_id"] = newId;
  list.insert(list.begin() + index + 1, copy);
  Json p = withBlocks(plan, std::move(list));
  // Lessons keyed by the original id, or by "<id>@<class>", are copied to the new id with the same
  // suffix, as long as the 400-entry cap allows. They are first gathered into add, so the lessons
  // map is not changed while it is being iterated.
  if (p.contains("lessons") && p["lessons"].is_object()) {
    Json add = Json::object();
    for (const auto& [k, v] : p["lessons"].items()) {
      if (k == oldId)
        add[newId] = v;
      else if (k.rfind(oldId + "@", 0) == 0)
        add[newId + k.substr(oldId.size())] = v;
    }
    for (const auto& [k, v] : add.items())
      if (p["lessons"].size() < kMaxLessons) p["lessons"][k] = v;
  }
  return orderedPlan(p);
}

namespace {

// The tracks that have class parts, each with its level (a class key that is not a level counts as INT when one
// of its parts follows a half of a split, else B1).
std::vector<std::pair<std::string, std::string>> partTracks(const Json& plan) {
  std::vector<std::pair<std::string, std::string>> out;
  std::set<std::string> seen;
  std::set<std::string> halves;
  for (const Json& b : blocksOf(plan))
    if (typeOf(b) == "station_split") {
      halves.insert(idOf(b) + "-1");
      halves.insert(idOf(b) + "-2");
    }
  for (const Json& p : partsOf(plan)) {
    std::string t = strOr(p, "track");
    // Empty tracks and tracks already seen are skipped, so each track is reported once, in the
    // order of its first part.
    if (t.empty() || !seen.insert(t).second) continue;
    std::string level = t;
    if (!isLevelKey(t)) {
      level = "B1";
      for (const Json& q : partsOf(plan))
        if (strOr(q, "track") == t && halves.count(strOr(q, "after"))) level = "INT";
    }
    out.emplace_back(t, level);
  }
  return out;
}

std::string levelOfTrack(const Json& plan, std::string_view track) {
  // A track with no parts keeps its own name as its level if that name is a level key, and counts
  // as B1 otherwise.
  for (const auto& [t, l] : partTracks(plan))
    if (t == track) return l;
  return isLevelKey(track) ? std::string(track) : std::string("B1");
}

}  // namespace

Json removeBlock(const Json& plan, long long index) {
  if (!validIndex(plan, index)) return plan;
  Json list = blocksOf(plan);
  const Json gone = list[static_cast<size_t>(index)];
  std::string id = idOf(gone);
  // These keys vanish with the block: its id and, for a split, both halves.
  std::set<std::string> keys = {id};
  if (typeOf(gone) == "station_split") {
    keys.insert(id + "-1");
    keys.insert(id + "-2");
  }
  Json p = plan;
  // Parts that followed the block now follow what came before it in their own track's list.
  if (p.contains("class_blocks") && p["class_blocks"].is_array()) {
    std::map<std::string, std::string> anchorOf;
    // Anchors are worked out per track from the list as it stands before the removal. The last
    // entry before the removed block's first entry becomes the anchor, skipping parts that hang
    // off a removed key; an empty anchor means the start of the list. With blocks A, B and a part
    // after B, removing B leaves the part after A.
    for (const auto& [track, level] : partTracks(plan)) {
      Json entries = classParts(list, p["class_blocks"], track, level);
      std::string before;
      for (const Json& e : entries) {
        // Part entries carry a null index, so only the removed block's own entry stops the walk.
        if (e["index"] == index) break;
        if (e["part"].is_object() && keys.count(strOr(e["part"], "after"))) continue;
        before = e["key"].get<std::string>();
      }
      anchorOf[track] = before;
    }
    for (Json& part : p["class_blocks"])
      if (part.is_object() && keys.count(strOr(part, "after"))) part["after"] = anchorOf[strOr(part, "track")];
  }
  // who keys are "<class>:<part key>". Entries for any removed key go, and a who map left empty is
  // removed altogether.
  if (p.contains("who") && p["who"].is_object()) {
    Json who = Json::object();
    for (const auto& [k, v] : p["who"].items()) {
      size_t c = k.find(':');
      if (c != std::string::npos && keys.count(k.substr(c + 1))) continue;
      who[k] = v;
    }
    if (who.empty())
      p.erase("who");
    else
      p["who"] = who;
  }
  // Lessons under the bare id or under "<id>@<class>" go with the block; a lessons map left empty
  // is removed.
  if (p.contains("lessons") && p["lessons"].is_object()) {
    Json lessons = Json::object();
    for (const auto& [k, v] : p["lessons"].items())
      if (k != id && k.rfind(id + "@", 0) != 0) lessons[k] = v;
    if (lessons.empty())
      p.erase("lessons");
    else
      p["lessons"] = lessons;
  }
  // The block is erased last, because the anchors above are computed from the full list.
  list.erase(list.begin() + index);
  p["blocks"] = list;
  return orderedPlan(p);
}

Json setEnabled(const Json& plan, long long index, bool on) {
  if (!validIndex(plan, index)) return plan;
  Json p = plan;
  // The flag is written in place, so orderedPlan is not needed to keep key order.
  p["blocks"][static_cast<size_t>(index)]["enabled"] = on;
  return p;
}

Json moveBlock(const Json& plan, long long from, long long to) {
  if (!validIndex(plan, from)) return plan;
  Json list = blocksOf(plan);
  // The target is clamped to the list, so a move past either end lands at that end. The block is
  // taken out before it is inserted: in [A,B,C], moving 0 to 2 gives [B,C,A].
  long long target = std::clamp<long long>(to, 0, static_cast<long long>(list.size()) - 1);
  if (target == from) return plan;
  Json b = list[static_cast<size_t>(from)];
  list.erase(list.begin() + from);
  list.insert(list.begin() + target, b);
  // Ids do not change, so lessons, who entries and class parts keyed by id follow the block
  // without any edit.
  return withBlocks(plan, std::move(list));
}

Json setDuration(const Json& plan, long long index, double minutes, const Json& limits) {
  // An infinite or NaN number of minutes leaves the plan alone.
  if (!validIndex(plan, index) || !std::isfinite(minutes)) return plan;
  Json p = plan;
  Json& b = p["blocks"][static_cast<size_t>(index)];
  // The limits table may narrow the block's range through limitsOf. The value is rounded, then
  // clamped.
  b["duration_min"] = limitsClamp(minutes, blocks::limitsOf(limits, b));
  return p;
}

Json setContent(const Json& plan, long long index, const Json& changes) {
  if (!validIndex(plan, index) || !changes.is_object()) return plan;
  Json p = plan;
  Json& b = p["blocks"][static_cast<size_t>(index)];
  // Changes merge into the existing content: null deletes a key and any other value sets it.
  Json merged = b.contains("content") && b["content"].is_object() ? b["content"] : Json::object();
  for (const auto& [k, v] : changes.items()) {
    if (v.is_null())
      merged.erase(k);
    else
      merged[k] = v;
  }
  // The type's normaliser has the final word on content, and content that normalises to empty is
  // removed from the block.
  Json c = blocks::normaliseContent(typeOf(b), merged);
  if (c.empty())
    b.erase("content");
  else
    b["content"] = c;
  return orderedPlan(p);
}

Json setValue(const Json& plan, long long index, std::string_view settingId, const Json& value,
              const Json& configuration) {
  if (!validIndex(plan, index)) return plan;
  Json p = plan;
  Json& b = p["blocks"][static_cast<size_t>(index)];
  // The block's type, looked up through the configuration, lists the settings the block may have.
  Json type = blocks::typeOfBlock(configuration, b);
  // A copy: the fields list read from the type is a temporary that is gone after the loop.
  Json found;
  const Json fields = type.value("fields", Json::array());
  for (const Json& f : fields)
    if (f.is_object() && f.value("id", Json()) == settingId) found = f;
  if (settingId == "main") found = type.value("main", Json());
  if (!found.is_object()) return plan;
  const Json* setting = &found;
  Json values = b.contains("values") && b["values"].is_object() ? b["values"] : Json::object();
  // A value equal to the setting's default, or null, removes the override, so only differences
  // from the default are stored.
  if (value == setting->value("value", Json()) || value.is_null())
    values.erase(std::string(settingId));
  else {
    // A new value must pass the setting's own check. A block holds at most 13 overrides, but an
    // existing one can always be changed.
    if (!blocks::isValidSettingValue(*setting, value)) return plan;
    if (!values.contains(std::string(settingId)) && values.size() >= 13) return plan;
    values[std::string(settingId)] = value;
  }
  if (values.empty())
    b.erase("values");
  else
    b["values"] = values;
  return orderedPlan(p);
}

Json setBook(const Json& plan, long long index, const Json& book) {
  // Only storytelling blocks take a book.
  if (!validIndex(plan, index) || typeOf(plan["blocks"][static_cast<size_t>(index)]) != "storytelling") return plan;
  Json p = plan;
  Json& b = p["blocks"][static_cast<size_t>(index)];
  Json c = b.contains("content") && b["content"].is_object() ? b["content"] : Json::object();
  // Any older "story" field is dropped whether a book is set or cleared, so at most the book
  // remains.
  c.erase("story");
  if (book.is_null())
    c.erase("book");
  else
    c["book"] = book;
  c = blocks::normaliseContent("storytelling", c);
  if (c.empty())
    b.erase("content");
  else
    b["content"] = c;
  return orderedPlan(p);
}

Json resetLeftGroup(const Json& plan, long long index) {
  if (!validIndex(plan, index) || typeOf(plan["blocks"][static_cast<size_t>(index)]) != "station_split") return plan;
  bool other = false;
  Json list = blocksOf(plan);
  // The block's own group is ignored: it gets B2 only when another split already holds B1.
  // setContent then runs the split's normaliser.
  for (size_t i = 0; i < list.size(); ++i)
    if (static_cast<long long>(i) != index && typeOf(list[i]) == "station_split" && list[i].contains("content") &&
        list[i]["content"].is_object() && list[i]["content"].value("left_group", Json()) == "B1")
      other = true;
  return setContent(plan, index, {{"left_group", other ? "B2" : "B1"}});
}

Json setComment(const Json& plan, long long index, const Json& value) {
  if (!validIndex(plan, index)) return plan;
  Json p = plan;
  Json& b = p["blocks"][static_cast<size_t>(index)];
  // The comment is trimmed and cut to 160 code points; non-text or blank input clears it.
  std::string t = value.is_string() ? text::cutCodePoints(text::trim(value.get<std::string>()), 160) : "";
  if (t.empty())
    b.erase("comment");
  else
    b["comment"] = t;
  return orderedPlan(p);
}

Json setChime(const Json& plan, long long index, const Json& changes) {
  if (!validIndex(plan, index) || !changes.is_object()) return plan;
  Json p = plan;
  Json& b = p["blocks"][static_cast<size_t>(index)];
  Json chime = b.contains("chime") && b["chime"].is_object() ? b["chime"] : Json::object();
  // Only boolean flags are taken; a flag of any other type is ignored without rejecting the edit.
  for (const char* flag : {"on_start", "midpoint"})
    if (changes.contains(flag) && changes[flag].is_boolean()) chime[flag] = changes[flag];
  if (changes.contains("midpoint_banner")) {
    // The banner is trimmed and cut to 120 code points; blank or non-text input removes it.
    std::string t = (changes["midpoint_banner"].is_string()
                         ? text::cutCodePoints(text::trim(changes["midpoint_banner"].get<std::string>()), 120)
                         : std::string());
    if (t.empty())
      chime.erase("midpoint_banner");
    else
      chime["midpoint_banner"] = t;
  }
  // Bells ring unless switched off, so only an "off" or a banner is worth keeping.
  Json kept = Json::object();
  // A flag set to true is dropped because bells ring by default, so {on_start: true, midpoint:
  // false} is stored as {midpoint: false}. A banner, being text, is never equal to true and is
  // kept.
  for (const char* k : {"on_start", "midpoint", "midpoint_banner"})
    if (chime.contains(k) && chime[k] != true) kept[k] = chime[k];
  if (kept.empty())
    b.erase("chime");
  else
    b["chime"] = kept;
  return orderedPlan(p);
}

Json setStaffNotes(const Json& plan, long long index, std::string_view seat, const Json& value) {
  // The seat is checked through blocks::isSeat before anything changes.
  if (!validIndex(plan, index) || !blocks::isSeat(Json(std::string(seat)))) return plan;
  Json p = plan;
  Json& b = p["blocks"][static_cast<size_t>(index)];
  Json notes = b.contains("staff_notes") && b["staff_notes"].is_object() ? b["staff_notes"] : Json::object();
  // A note is trimmed and cut to 160 code points; blank or non-text input removes that seat's
  // note.
  std::string t = value.is_string() ? text::cutCodePoints(text::trim(value.get<std::string>()), 160) : "";
  if (t.empty())
    notes.erase(std::string(seat));
  else
    notes[std::string(seat)] = t;
  Json ordered = Json::object();
  // Notes are rebuilt in seat order T1, T2, T3, which also drops any key that is not one of these
  // seats.
  for (const char* s : kSeats)
    if (notes.contains(s)) ordered[s] = notes[s];
  if (ordered.empty())
    b.erase("staff_notes");
  else
    b["staff_notes"] = ordered;
  return orderedPlan(p);
}

Json setStartClock(const Json& plan, std::string_view value) {
  auto m = parseClock(value);
  // Unreadable text leaves the plan as it is.
  if (!m || !plan.is_object()) return plan;
  Json p = plan;
  // Valid input is written back in normal form, so "9:05" is stored as "09:05".
  p["start_clock"] = formatClock(static_cast<double>(*m));
  return p;
}

Json switchStaffMode(const Json& plan, std::string_view mode) {
  if (!isStaffMode(Json(mode)) || !plan.is_object()) return plan;
  Json p = plan;
  p["staff_mode"] = std::string(mode);
  Json list = blocksOf(plan);
  bool any = false;
  for (Json& b : list) {
    // Buddy reading is switched on with three adults and off with two.
    if (typeOf(b) == "buddy_reading") b["enabled"] = mode == "3_ADULTS" ? true : false;
    if (b.value("enabled", Json()) == true) any = true;
  }
  // The edited block list is kept only if at least one block is still enabled; otherwise the old
  // blocks stay while staff_mode changes anyway.
  if (any) p["blocks"] = list;
  return p;
}

Json setAdults(const Json& plan, const Json& seats, const Json& teachers) {
  if (!plan.is_object() || !seats.is_object()) return plan;
  Json adults = Json::object();
  for (const char* s : kSeats)
    if (seats.contains(s) && (seats[s].is_null() || isText(seats[s], 60, false))) adults[s] = seats[s];
  std::set<std::string> named;
  for (const auto& [s, v] : adults.items())
    if (v.is_string()) named.insert(v.get<std::string>());
  // present counts the seats filled by a name, plus the seats with no entry that their own teacher
  // takes. A null entry counts as empty and skips the teacher check. Three present adults give
  // 3_ADULTS, and fewer give 2_ADULTS.
  int present = 0;
  for (const char* s : kSeats) {
    if (adults.contains(s)) {
      if (adults[s].is_string()) ++present;
      continue;
    }
    // A seat without an entry is taken by the teacher whose own seat it is, unless named elsewhere.
    if (teachers.is_array())
      for (const Json& t : teachers)
        if (t.is_object() && t.value("seat", Json()) == s && t.value("teacher_id", Json()).is_string() &&
            !named.count(t["teacher_id"].get<std::string>())) {
          ++present;
          break;
        }
  }
  Json p = plan;
  p["adults"] = adults;
  return orderedPlan(switchStaffMode(p, present == 3 ? "3_ADULTS" : "2_ADULTS"));
}

Json setWho(const Json& plan, std::string_view classKey, std::string_view partKey, const Json& seat, const Json&) {
  // The key is "<class>:<part>" and may be at most 68 code points long.
  std::string key = std::string(classKey) + ":" + std::string(partKey);
  if (!plan.is_object() || !isTrackKey(Json(std::string(classKey))) || partKey.empty() ||
      text::codePointLength(key) > 68)
    return plan;
  // The seat must be a valid part "who", or null, which clears the entry.
  if (!seat.is_null() && !isPartWho(seat)) return plan;
  Json p = plan;
  Json who = p.contains("who") && p["who"].is_object() ? p["who"] : Json::object();
  if (seat.is_null())
    who.erase(key);
  else
    who[key] = seat;
  // A who map left empty is removed rather than stored as {}.
  if (who.empty())
    p.erase("who");
  else
    p["who"] = who;
  return orderedPlan(p);
}

// ---------------------------------------------------------------- class parts

bool isTrackKey(const Json& v) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  size_t n = text::codePointLength(s);
  // A track key has 1 to 60 code points and no ':' or '@', because those characters separate the
  // parts of who and lessons keys.
  return n >= 1 && n <= 60 && s.find(':') == std::string::npos && s.find('@') == std::string::npos;
}

Json classParts(const Json& blockList, const Json& parts, std::string_view classKey, std::string_view level) {
  Json out = Json::array();
  std::vector<const Json*> mine;
  // A plan holds at most 40 parts; a longer list from elsewhere is read only that far.
  if (parts.is_array())
    for (const Json& p : parts) {
      if (mine.size() == kMaxParts * 5) break;
      if (!p.is_object()) continue;
      std::string t = strOr(p, "track");
      // A part belongs to this list when its track equals the class key or the level.
      if (!t.empty() && (t == classKey || t == level)) mine.push_back(&p);
    }
  // placed keeps a part from appearing twice. It also stops a cycle of "after" links from looping,
  // because each part is taken only once.
  std::vector<bool> placed(mine.size(), false);
  // Depth first without recursion: each part is followed at once by the parts chained after it.
  auto chain = [&](const std::string& start) {
    std::vector<std::string> stack = {start};
    while (!stack.empty()) {
      std::string key = stack.back();
      stack.pop_back();
      std::vector<size_t> next;
      for (size_t i = 0; i < mine.size(); ++i)
        if (!placed[i] && strOr(*mine[i], "after") == key) next.push_back(i);
      if (next.empty()) continue;
      // Children of a key are taken one at a time, in the order of the parts list.
      size_t i = next.front();
      placed[i] = true;
      // Part entries have a null index and half; block entries carry their position and, for a
      // split's halves, 1 or 2.
      out.push_back({{"key", strOr(*mine[i], "id")}, {"index", nullptr}, {"half", nullptr}, {"part", *mine[i]}});
      // Come back to this key for its later children once the first child's chain is done.
      stack.push_back(key);
      stack.push_back(strOr(*mine[i], "id"));
    }
  };
  // Parts anchored on "" come first, before any block. With blocks A and B, parts P and Q after A,
  // and R after P, the list reads A, P, R, Q, B.
  chain("");
  if (blockList.is_array())
    for (size_t i = 0; i < blockList.size(); ++i) {
      const Json& b = blockList[i];
      if (!b.is_object()) continue;
      // Blocks tied by "only" to a different class or level are left out of this list.
      if (b.contains("only") && b["only"].is_string() && b["only"] != classKey && b["only"] != level) continue;
      std::string id = idOf(b);
      // At INT and ADV a split shows as two halves, and a part can follow either one; at other
      // levels the split is one entry.
      if (typeOf(b) == "station_split" && (level == "INT" || level == "ADV")) {
        for (int h : {1, 2}) {
          std::string k = id + "-" + std::to_string(h);
          out.push_back({{"key", k}, {"index", i}, {"half", h}, {"part", nullptr}});
          chain(k);
        }
      } else {
        out.push_back({{"key", id}, {"index", i}, {"half", nullptr}, {"part", nullptr}});
        chain(id);
      }
    }
  // Parts whose anchor is not in this list, because of an unknown key or a cycle, are added at the
  // end in list order, each followed by its own chain.
  for (size_t i = 0; i < mine.size(); ++i) {
    if (placed[i]) continue;
    placed[i] = true;
    out.push_back({{"key", strOr(*mine[i], "id")}, {"index", nullptr}, {"half", nullptr}, {"part", *mine[i]}});
    chain(strOr(*mine[i], "id"));
  }
  return out;
}

namespace {
// The kinds a class part may have, with the fields each new part starts with; editClassPart
// accepts only these kinds.
const std::map<std::string, Json>& partDefaults() {
  static const std::map<std::string, Json> m = {
      {"EXTRA_PRACTICE", {{"title", "Extra practice"}, {"where", "Table"}, {"minutes", 10}, {"who", "T2"}}},
      {"HANDWRITING", {{"title", "Handwriting"}, {"where", "Table"}, {"minutes", 10}, {"who", "SELF"}}},
      {"CATCH_UP", {{"title", "Catch-up group"}, {"where", "Corner"}, {"minutes", 10}, {"who", "T3"}}},
      {"READ_TO_ADULT", {{"title", "Read to an adult"}, {"where", "Book corner"}, {"minutes", 10}, {"who", "T3"}}},
      {"QUIET_READING", {{"title", "Quiet reading"}, {"where", "Book corner"}, {"minutes", 10}, {"who", "SELF"}}},
      {"CUSTOM", {{"title", "Custom"}, {"where", "Table"}, {"minutes", 10}, {"who", "SELF"}}},
  };
  return m;
}
// Returns the part's position in class_blocks, or -1 when no part has the id.
long long partIndex(const Json& plan, std::string_view id) {
  Json parts = partsOf(plan);
  for (size_t i = 0; i < parts.size(); ++i)
    if (strOr(parts[i], "id") == id) return static_cast<long long>(i);
  return -1;
}
}  // namespace

Json addClassPart(const Json& plan, std::string_view track, std::string_view after, std::string_view kind,
                  std::string_view level) {
  auto d = partDefaults().find(std::string(kind));
  if (!plan.is_object() || d == partDefaults().end() || !isTrackKey(Json(std::string(track)))) return plan;
  Json parts = partsOf(plan);
  if (parts.size() >= kMaxParts) return plan;
  // Without a given level, the track's level is derived from its existing parts.
  std::string lvl = level.empty() ? levelOfTrack(plan, track) : std::string(level);
  // A non-empty anchor must be a key in the track's current list; an empty anchor means the start
  // of the list.
  if (!after.empty()) {
    bool found = false;
    for (const Json& e : classParts(blocksOf(plan), parts, track, lvl))
      if (e["key"] == after) found = true;
    if (!found) return plan;
  }
  Json part = Json::object();
  // Part ids are "class-<n>", free against block ids, split halves and other parts.
  part["id"] = freeId("class", partKeys(plan));
  part["track"] = std::string(track);
  part["after"] = std::string(after);
  part["kind"] = std::string(kind);
  for (const auto& [k, v] : d->second.items()) part[k] = v;
  // The new part goes to the front of class_blocks, so it is placed first among the parts anchored
  // on the same key.
  parts.insert(parts.begin(), part);
  Json p = plan;
  p["class_blocks"] = parts;
  return orderedPlan(p);
}

Json removeClassPart(const Json& plan, std::string_view id) {
  long long i = partIndex(plan, id);
  if (i < 0) return plan;
  Json parts = partsOf(plan);
  // The part's own anchor is kept, so its children can take it over.
  std::string after = strOr(parts[static_cast<size_t>(i)], "after");
  parts.erase(parts.begin() + i);
  // Parts chained after the removed one keep their place by following what it followed.
  for (Json& q : parts)
    if (strOr(q, "after") == id) q["after"] = after;
  Json p = plan;
  if (parts.empty())
    p.erase("class_blocks");
  else
    p["class_blocks"] = parts;
  if (p.contains("who") && p["who"].is_object()) {
    Json who = Json::object();
    for (const auto& [k, v] : p["who"].items()) {
      size_t c = k.find(':');
      if (c != std::string::npos && k.substr(c + 1) == id) continue;
      who[k] = v;
    }
    // Unlike removeBlock, this leaves an empty who map as {} rather than removing it.
    p["who"] = who;
  }
  return orderedPlan(p);
}

Json moveClassPart(const Json& plan, std::string_view id, long long step) {
  long long i = partIndex(plan, id);
  // Moves the part exactly one place up or down in its track's list.
  if (i < 0 || (step != 1 && step != -1)) return plan;
  Json parts = partsOf(plan);
  std::string track = strOr(parts[static_cast<size_t>(i)], "track");
  std::string level = levelOfTrack(plan, track);
  Json list = classParts(blocksOf(plan), parts, track, level);
  long long at = -1;
  for (size_t k = 0; k < list.size(); ++k)
    if (list[k]["key"] == id) at = static_cast<long long>(k);
  if (at < 0) return plan;
  long long target = at + step;
  // The list without the part, as it would read if the part were taken out.
  Json without = removeClassPart(plan, id);
  Json rest = classParts(blocksOf(without), partsOf(without), track, level);
  // target is the slot in rest, and the new anchor is the entry just before it. Step +1 follows
  // the entry the part used to precede; step -1 follows the entry two places above. A move past
  // the last place is refused.
  if (target < 0 || target > static_cast<long long>(rest.size())) return plan;
  std::string anchor = target == 0 ? "" : rest[static_cast<size_t>(target - 1)]["key"].get<std::string>();
  Json p = plan;
  // Parts chained after this one follow what it followed before the move.
  std::string oldAfter = strOr(parts[static_cast<size_t>(i)], "after");
  // The part's children take its old anchor, as removeClassPart would do, so they stay where they
  // are while the part moves.
  for (Json& q : p["class_blocks"])
    if (strOr(q, "after") == id) q["after"] = oldAfter;
  p["class_blocks"][static_cast<size_t>(i)]["after"] = anchor;
  return p;
}

Json editClassPart(const Json& plan, std::string_view id, const Json& changes) {
  long long i = partIndex(plan, id);
  if (i < 0 || !changes.is_object()) return plan;
  Json p = plan;
  Json& part = p["class_blocks"][static_cast<size_t>(i)];
  if (changes.contains("title") && changes["title"].is_string()) {
    std::string t = text::cutCodePoints(text::trim(changes["title"].get<std::string>()), 40);
    // A blank title is ignored and the old one kept; a blank place is stored as empty text.
    if (!t.empty()) part["title"] = t;
  }
  if (changes.contains("where") && changes["where"].is_string())
    part["where"] = text::cutCodePoints(text::trim(changes["where"].get<std::string>()), 40);
  if (changes.contains("minutes"))
    if (auto m = blocks::number(changes["minutes"])) part["minutes"] = limitsClamp(*m, {1, 60});
  if (changes.contains("who") && isPartWho(changes["who"])) part["who"] = changes["who"];
  if (changes.contains("kind") && changes["kind"].is_string() &&
      partDefaults().count(changes["kind"].get<std::string>()))
    part["kind"] = changes["kind"];
  return p;
}

// ---------------------------------------------------------------- lessons

Json lessonKeysOf(const Json& block, const Json& classes) {
  Json out = Json::array();
  std::string t = typeOf(block);
  if (!carriesLesson(t)) return out;
  // Blocks with a single lesson are keyed by their bare id.
  if (!perClassBlock(block)) {
    out.push_back(idOf(block));
    return out;
  }
  if (classes.is_array())
    for (const Json& c : classes) {
      // Classes may be given as key strings or as objects with a "key" field; entries with an
      // empty key are skipped.
      std::string k = c.is_string() ? c.get<std::string>() : strOr(c, "key");
      if (!k.empty()) out.push_back(idOf(block) + "@" + k);
    }
  // Storytelling also keeps a lesson under its bare id, which setLesson passes on to the tiered
  // Q&A blocks after it.
  if (t == "storytelling") out.push_back(idOf(block));
  return out;
}

namespace {
long long blockIndexById(const Json& plan, std::string_view id) {
  Json list = blocksOf(plan);
  for (size_t i = 0; i < list.size(); ++i)
    if (idOf(list[i]) == id) return static_cast<long long>(i);
  return -1;
}
Json lessonsMap(const Json& plan) {
  return plan.contains("lessons") && plan["lessons"].is_object() ? plan["lessons"] : Json::object();
}
}  // namespace

Json setLesson(const Json& plan, std::string_view key, const Json& lesson, bool clear) {
  // With clear set, the entry is removed. A null lesson with clear unset stores an explicit null;
  // any other value must be a valid lesson reference.
  if (!plan.is_object() || (!clear && !lesson.is_null() && !isLessonRef(lesson))) return plan;
  std::string k(key);
  size_t at = k.find('@');
  // The block id is the key up to '@'; a key whose block does not exist changes nothing.
  std::string bid = at == std::string::npos ? k : k.substr(0, at);
  long long bi = blockIndexById(plan, bid);
  if (bi < 0) return plan;
  Json list = blocksOf(plan);
  Json lessons = lessonsMap(plan);
  Json old = lessons.contains(k) ? lessons[k] : Json();
  // Only pack and lesson are copied, so extra fields on the reference are not stored.
  Json value = lesson.is_null() ? Json() : Json{{"pack", lesson["pack"]}, {"lesson", lesson["lesson"]}};
  if (clear)
    lessons.erase(k);
  else {
    // A new key is refused once the map holds 400 entries, but an existing key can always be
    // overwritten.
    if (!lessons.contains(k) && lessons.size() >= kMaxLessons) return plan;
    lessons[k] = value;
  }
  // When a per-class lesson changes from one valid lesson to another, later per-class blocks of
  // the same class that still hold the old lesson change too. If station_split-1@B1 and
  // buddy_reading-1@B1 both hold lesson 3, changing the first to lesson 4 changes both.
  if (at != std::string::npos && isLessonRef(old) && !clear && !value.is_null()) {
    // Later blocks of the same class that taught the same lesson follow the change.
    std::string cls = k.substr(at + 1);
    for (size_t i = static_cast<size_t>(bi) + 1; i < list.size(); ++i) {
      if (!carriesLesson(typeOf(list[i])) || !perClassBlock(list[i])) continue;
      std::string lk = idOf(list[i]) + "@" + cls;
      if (lessons.contains(lk) && lessons[lk] == old) lessons[lk] = value;
    }
  }
  // A per-class storytelling block's bare-id lesson goes to every tiered_qa block after it, up to
  // the next per-class storytelling block; clearing it clears them too.
  if (at == std::string::npos && typeOf(list[static_cast<size_t>(bi)]) == "storytelling" &&
      perClassBlock(list[static_cast<size_t>(bi)])) {
    for (size_t i = static_cast<size_t>(bi) + 1; i < list.size(); ++i) {
      if (typeOf(list[i]) == "storytelling" && perClassBlock(list[i])) break;
      if (typeOf(list[i]) != "tiered_qa") continue;
      if (clear)
        lessons.erase(idOf(list[i]));
      else if (lessons.contains(idOf(list[i])) || lessons.size() < kMaxLessons)
        lessons[idOf(list[i])] = value;
    }
  }
  Json p = plan;
  if (lessons.empty())
    p.erase("lessons");
  else
    p["lessons"] = lessons;
  return orderedPlan(p);
}

Json setStoryLesson(const Json& plan, std::string_view instanceId, const Json& lesson) {
  long long bi = blockIndexById(plan, instanceId);
  // Only storytelling blocks qualify. Their bare-id lesson is set, so it reaches the tiered Q&A
  // blocks that follow.
  if (bi < 0 || typeOf(plan["blocks"][static_cast<size_t>(bi)]) != "storytelling") return plan;
  return setLesson(plan, instanceId, lesson, false);
}

Json fillDefaultLessons(const Json& plan, const Json& classes, const Json& pick) {
  if (!plan.is_object()) return plan;
  Json lessons = lessonsMap(plan);
  auto pickFor = [&](const std::string& cls) -> Json {
    // A missing pick, or one that is not a valid lesson reference, gives null.
    if (!pick.is_object() || !pick.contains(cls)) return nullptr;
    const Json& v = pick[cls];
    return isLessonRef(v) ? Json{{"pack", v["pack"]}, {"lesson", v["lesson"]}} : Json();
  };
  auto give = [&](const std::string& key, const std::string& cls) {
    // Existing keys are never overwritten, and no key is added once the map holds 400 entries.
    if (lessons.contains(key) || lessons.size() >= kMaxLessons) return;
    lessons[key] = pickFor(cls);
  };
  for (const Json& b : blocksOf(plan)) {
    if (!carriesLesson(typeOf(b))) continue;
    // An "only" value names a class key or, failing that, a level. A level maps to the first class
    // at that level, and that class's pick is used.
    if (b.contains("only") && b["only"].is_string()) {
      std::string only = b["only"];
      std::string cls = only;
      bool known = false;
      if (classes.is_array()) {
        for (const Json& c : classes)
          if (strOr(c, "key") == only) known = true;
        if (!known)
          for (const Json& c : classes)
            if (strOr(c, "level") == only) {
              cls = strOr(c, "key");
              known = true;
              break;
            }
      }
      give(idOf(b), cls);
      continue;
    }
    // Single-lesson blocks take the pick stored under the empty key, if there is one, and null
    // otherwise.
    if (!perClassBlock(b)) {
      give(idOf(b), "");
      continue;
    }
    if (classes.is_array())
      for (const Json& c : classes) {
        std::string k = c.is_string() ? c.get<std::string>() : strOr(c, "key");
        if (!k.empty()) give(idOf(b) + "@" + k, k);
      }
    if (typeOf(b) == "storytelling") give(idOf(b), "");
  }
  Json p = plan;
  if (lessons.empty())
    p.erase("lessons");
  else
    p["lessons"] = lessons;
  return orderedPlan(p);
}

namespace {
Json lessonFor(const Json& plan, const Json& block, std::string_view classKey, std::string_view level) {
  Json lessons = lessonsMap(plan);
  std::string id = idOf(block);
  // A single-lesson block reads its bare-id entry.
  if (!perClassBlock(block)) return lessons.contains(id) ? lessons[id] : Json();
  // Per-class blocks try "<id>@<class>" and then "<id>@<level>", skipping null entries;
  // storytelling then falls back to its bare id.
  for (std::string_view k : {classKey, level}) {
    std::string key = id + "@" + std::string(k);
    if (!k.empty() && lessons.contains(key) && !lessons[key].is_null()) return lessons[key];
  }
  if (typeOf(block) == "storytelling" && lessons.contains(id)) return lessons[id];
  return nullptr;
}
}  // namespace

Json lessonsOfPlan(const Json& plan, std::string_view classKey, std::string_view level) {
  Json out = {{"lessons", Json::array()}, {"first_group", nullptr}};
  Json list = blocksOf(plan);
  for (const Json& e : classParts(list, partsOf(plan), classKey, level)) {
    // Only block entries count, and a split's second half is skipped so each split counts once.
    if (e["index"].is_null() || e["half"] == 2) continue;
    const Json& b = list[e["index"].get<size_t>()];
    if (b.value("enabled", Json()) != true || !carriesLesson(typeOf(b))) continue;
    bool hasOnly = b.contains("only") && b["only"].is_string();
    // A single-lesson block counts only when "only" ties it to a track; disabled blocks and blocks
    // that hold no lesson are skipped.
    if (!hasOnly && !perClassBlock(b)) continue;
    Json l = lessonFor(plan, b, classKey, level);
    if (!isLessonRef(l)) continue;
    // Distinct lessons are kept in class-list order, and first_group is the lesson of the first
    // station split.
    if (std::find(out["lessons"].begin(), out["lessons"].end(), l) == out["lessons"].end()) out["lessons"].push_back(l);
    if (out["first_group"].is_null() && typeOf(b) == "station_split") out["first_group"] = l;
  }
  return out;
}

Json planLessonFor(const Json& session, std::string_view classKey, std::string_view level, const Json& fallback) {
  if (!session.is_object() || !session.contains("club_plan") || !session["club_plan"].is_object()) return fallback;
  Json r = lessonsOfPlan(session["club_plan"], classKey, level);
  // The first split's lesson is preferred, then the first lesson of any kind, and the fallback
  // last.
  if (!r["first_group"].is_null()) return r["first_group"];
  if (!r["lessons"].empty()) return r["lessons"][0];
  return fallback;
}

Json nextLessonAfter(const Json& sessions, std::string_view classKey, std::string_view level, std::string_view date,
                     const Json& fallback) {
  if (!sessions.is_array()) return fallback;
  const Json* latest = nullptr;
  Json latestLessons;
  for (const Json& s : sessions) {
    if (!s.is_object() || !s.contains("club_plan") || !s["club_plan"].is_object()) continue;
    std::string d = strOr(s, "session_date");
    // Only sessions strictly before the date count. Dates are compared as text, so they need a
    // sortable form such as YYYY-MM-DD.
    if (d.empty() || !(d < date)) continue;
    Json l = lessonsOfPlan(s["club_plan"], classKey, level)["lessons"];
    if (l.empty()) continue;
    // The latest earlier session that has lessons wins; on equal dates the first one in the list
    // is kept.
    if (!latest || d > strOr(*latest, "session_date")) {
      latest = &s;
      latestLessons = l;
    }
  }
  if (!latest) return fallback;
  // Ranks by season, then lesson number: SEASON_A lesson 5 ranks 5 and SEASON_B lesson 3 ranks
  // 103. The furthest lesson of the latest session is the one advanced.
  auto rank = [](const Json& l) {
    std::string pack = l["pack"];
    return (pack == "SEASON_A" ? 0 : pack == "SEASON_B" ? 1 : 2) * 100 + lessonNumberOf(l["lesson"].get<std::string>());
  };
  Json best = latestLessons[0];
  for (const Json& l : latestLessons)
    if (rank(l) > rank(best)) best = l;
  int n = lessonNumberOf(best["lesson"].get<std::string>());
  std::string pack = best["pack"];
  // After lesson 12, the next season starts at lesson 1, and SEASON_C wraps to SEASON_A; otherwise
  // the number goes up by one.
  if (n == 12) {
    n = 1;
    pack = pack == "SEASON_A" ? "SEASON_B" : pack == "SEASON_B" ? "SEASON_C" : "SEASON_A";
  } else {
    ++n;
  }
  return {{"pack", pack}, {"lesson", lessonCodes()[static_cast<size_t>(n - 1)]}};
}

// ---------------------------------------------------------------- whole-plan rules

Json foldBuddyIntoStory(const Json& plan, const Json& configuration) {
  Json p = plan;
  Json limits = blocks::durationLimits(configuration);
  // Repeats until no buddy reading block is left. Each pass removes the first one through
  // removeBlock, so its parts, who entries and lessons are tidied as well.
  for (;;) {
    Json list = blocksOf(p);
    long long bi = -1;
    for (size_t i = 0; i < list.size(); ++i)
      if (typeOf(list[i]) == "buddy_reading") {
        bi = static_cast<long long>(i);
        break;
      }
    if (bi < 0) break;
    const Json& buddy = list[static_cast<size_t>(bi)];
    // An enabled buddy block adds its minutes to the nearest enabled storytelling block before it,
    // capped by that block's upper limit; 20 + 15 with a cap of 30 gives 30. A disabled buddy
    // block, or one with no story before it, is simply removed.
    if (buddy.value("enabled", Json()) == true) {
      for (long long j = bi - 1; j >= 0; --j) {
        const Json& s = list[static_cast<size_t>(j)];
        if (typeOf(s) != "storytelling" || s.value("enabled", Json()) != true) continue;
        long long sum =
            whole(s.value("duration_min", Json())).value_or(0) + whole(buddy.value("duration_min", Json())).value_or(0);
        long long cap = blocks::limitsOf(limits, s).second;
        p["blocks"][static_cast<size_t>(j)]["duration_min"] = std::min(sum, cap);
        break;
      }
    }
    p = removeBlock(p, bi);
  }
  return p;
}

Json planTiming(const Json& plan, const Json& configuration) {
  Json list = blocksOf(plan);
  std::string staff = strOr(plan, "staff_mode", "3_ADULTS");
  long long start = parseClock(strOr(plan, "start_clock", "10:00")).value_or(600);
  Json out = Json::object();
  Json timed = Json::array();
  Json phaseMin = {{"PHASE_1_PHONICS", 0}, {"PHASE_2_STORY", 0}, {"PHASE_3_QA_GAMES", 0}};
  long long m = 0, grey = 0, station = 0;
  Json spans = Json::array();
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& b = list[i];
    // Disabled blocks keep a null slot, so the timing entries line up with block indexes, and they
    // add no time.
    if (!b.is_object() || b.value("enabled", Json()) != true) {
      timed.push_back(nullptr);
      continue;
    }
    // Minutes are clamped to 0–1000.
    long long d = std::max<long long>(0, std::min<long long>(whole(b.value("duration_min", Json())).value_or(0), 1000));
    // Splits are numbered in order, 0, 1 and so on, for blockBells; other blocks pass 0.
    long long idx = typeOf(b) == "station_split" ? station++ : 0;
    Json type = blocks::typeOfBlock(configuration, b);
    Json phase = type.is_object() && blocks::isPhase(type.value("phase", Json())) ? type["phase"] : Json();
    Json bells = Json::array();
    for (Json bell : blocks::blockBells(b, idx, staff)) {
      // A HALF bell rings at the block's midpoint and any other at its start. A 15-minute block
      // starting at minute 40 has a midpoint bell at 47.5, shown as 10:47:30 with a 10:00 start.
      double at =
          bell["moment"] == "HALF" ? static_cast<double>(m) + static_cast<double>(d) / 2 : static_cast<double>(m);
      bell["minute"] = at;
      bell["clock"] = formatClock(static_cast<double>(start) + at);
      bells.push_back(bell);
    }
    timed.push_back({{"start_min", m},
                     {"end_min", m + d},
                     {"start_clock", formatClock(static_cast<double>(start + m))},
                     {"end_clock", formatClock(static_cast<double>(start + m + d))},
                     {"phase", phase},
                     {"bells", bells}});
    // Blocks without a known phase add to the grey minutes.
    if (phase.is_null())
      grey += d;
    else
      phaseMin[phase.get<std::string>()] = phaseMin[phase.get<std::string>()].get<long long>() + d;
    // Consecutive blocks of the same phase, or two without one, merge into one span. Disabled
    // blocks add no time, so they do not break a span.
    if (!spans.empty() && spans.back()["phase"] == phase && spans.back()["to_min"] == m) {
      spans.back()["to_min"] = m + d;
      spans.back()["indexes"].push_back(i);
    } else {
      spans.push_back({{"phase", phase}, {"from_min", m}, {"to_min", m + d}, {"indexes", Json::array({i})}});
    }
    m += d;
  }
  long long target = whole(plan.value("target_total_min", Json())).value_or(0);
  out["blocks"] = timed;
  out["total_min"] = m;
  out["end_clock"] = formatClock(static_cast<double>(start + m));
  // over_min is negative when the plan is shorter than its target.
  out["over_min"] = m - target;
  out["phase_min"] = phaseMin;
  out["grey_min"] = grey;
  out["spans"] = spans;
  return out;
}

Json applyRemovedTypes(const Json& plan, const Json& configuration) {
  if (!plan.is_object()) return plan;
  Json removed = blocks::removedBuiltins(configuration);
  Json p = plan;
  Json list = blocksOf(plan);
  bool changed = false;
  std::set<std::string> dropLessonsOf;
  for (Json& b : list) {
    std::string t = typeOf(b);
    // A built-in block whose type the configuration removed becomes a typed block with the id
    // "bt-removed-<type>" and the built-in's name. Its content goes, and its lessons are dropped
    // below.
    if (t != "typed" && std::find(removed.begin(), removed.end(), Json(t)) != removed.end() && !b.contains("type_id")) {
      Json type = blocks::builtinType(configuration, t);
      b["block_type"] = "typed";
      b["type_id"] = "bt-removed-" + t;
      b["type_name"] = type["name"];
      b.erase("content");
      dropLessonsOf.insert(idOf(b));
      changed = true;
    } else if (t == "typed" && strOr(b, "type_id").rfind("bt-removed-", 0) == 0) {
      // 11 is the length of "bt-removed-".
      std::string back = strOr(b, "type_id").substr(11);
      if (blocks::isBuiltinId(back) && std::find(removed.begin(), removed.end(), Json(back)) == removed.end()) {
        b["block_type"] = back;
        b.erase("type_id");
        b.erase("type_name");
        b.erase("values");
        auto lim = blocks::limitsOf(blocks::durationLimits(configuration), b);
        b["duration_min"] =
            std::clamp(whole(b.value("duration_min", Json())).value_or(lim.first), lim.first, lim.second);
        if (back == "station_split") b["content"] = {{"left_group", "B1"}};
        changed = true;
      }
    }
  }
  // Without any change, the input comes back exactly as it was, not reordered.
  if (!changed) return plan;
  p["blocks"] = list;
  if (p.contains("lessons") && p["lessons"].is_object()) {
    Json lessons = Json::object();
    for (const auto& [k, v] : p["lessons"].items()) {
      // find gives npos for a bare id, and substr then keeps the whole key.
      std::string bid = k.substr(0, k.find('@'));
      if (!dropLessonsOf.count(bid)) lessons[k] = v;
    }
    if (lessons.empty())
      p.erase("lessons");
    else
      p["lessons"] = lessons;
  }
  // A second split put back must not share the first's left group.
  Json fixed = orderedPlan(p);
  for (size_t i = 0; i < fixed["blocks"].size(); ++i)
    if (typeOf(fixed["blocks"][i]) == "station_split") {
      bool wasTyped = false;
      // Only splits restored in this call, typed in the input, are reset; splits that were already
      // built in keep their group.
      for (const Json& b : blocksOf(plan))
        if (idOf(b) == idOf(fixed["blocks"][i]) && typeOf(b) == "typed") wasTyped = true;
      if (wasTyped) fixed = resetLeftGroup(fixed, static_cast<long long>(i));
    }
  return fixed;
}

std::string templateOfPlan(const Json& plan) {
  // The baseline preset maps straight to CLUB_BASELINE. Other plans take the template of the
  // preset nearest their enabled total, or CLUB_120 when no preset is found.
  if (strOr(plan, "preset_id") == "week1_baseline") return "CLUB_BASELINE";
  long long total = 0;
  for (const Json& b : blocksOf(plan))
    if (b.is_object() && b.value("enabled", Json()) == true)
      total += whole(b.value("duration_min", Json())).value_or(0);
  const Json* p = blocks::presetOf(blocks::nearestPreset(static_cast<double>(total)));
  return p ? (*p)["template"].get<std::string>() : "CLUB_120";
}

std::string defaultStartClock(const Json& sessions) {
  std::string bestDate, clock = "10:00";
  if (!sessions.is_array()) return clock;
  for (const Json& s : sessions) {
    if (!s.is_object() || !s.contains("club_plan") || !s["club_plan"].is_object()) continue;
    std::string d = strOr(s, "session_date");
    auto c = parseClock(strOr(s["club_plan"], "start_clock"));
    // Sessions without a readable clock or a date are skipped. A strictly later date is needed to
    // replace the best, so on equal dates the first wins; the result is 10:00 when nothing
    // qualifies.
    if (!c || d.empty() || (!bestDate.empty() && !(d > bestDate))) continue;
    bestDate = d;
    clock = formatClock(static_cast<double>(*c));
  }
  return clock;
}

Json blockOrdinal(const Json& blockList, std::string_view instanceId) {
  if (!blockList.is_array()) return nullptr;
  // ordinal counts enabled blocks up to and including the match, starting at 1, and a disabled
  // match gets 0. count is the number of all enabled blocks. If ids repeat, the last match wins.
  long long n = 0, count = 0, ordinal = 0;
  Json found;
  for (const Json& b : blockList) {
    bool on = b.is_object() && b.value("enabled", Json()) == true;
    if (on) ++count;
    if (idOf(b) == instanceId) {
      found = b;
      ordinal = on ? count : 0;
    }
    ++n;
  }
  // null when no block has the id.
  if (found.is_null()) return nullptr;
  return {{"block", found}, {"ordinal", ordinal}, {"count", count}};
}

}  // namespace vrd::programme::plans
