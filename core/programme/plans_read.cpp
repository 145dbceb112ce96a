// The plan reader, the plan file writer and templates. A plan read from a file, a template list or a stored
// session is checked field by field; every problem is collected and any problem refuses the whole plan.
#include <algorithm>
#include <set>

#include "programme/blocks.hpp"
#include "programme/course.hpp"
#include "programme/plans.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::programme::plans {

using blocks::isText;
using blocks::strOr;
using blocks::whole;

namespace {

// Used only in the message for an unknown version; readPlan accepts the four versions listed
// there.
constexpr const char* kCurrentVersion = "1.7.0";
// Plan files are small; anything far larger or deeper is not a plan.
constexpr text::ParseLimits kFileLimits{4 * 1024 * 1024, 32};

// Exact string match against the listed values; any non-string value never matches.
bool oneOf(const Json& v, std::initializer_list<const char*> l) {
  if (!v.is_string()) return false;
  for (const char* x : l)
    if (v.get_ref<const std::string&>() == x) return true;
  return false;
}
// A lesson reference needs a known season pack and a lesson code, for example {"pack": "SEASON_A",
// "lesson": "L03"}.
bool isLessonRef(const Json& v) {
  return v.is_object() && oneOf(v.value("pack", Json()), {"SEASON_A", "SEASON_B", "SEASON_C"}) &&
         v.value("lesson", Json()).is_string() && isLessonCode(v["lesson"].get<std::string>());
}
// The block types that may own an entry in the plan's lessons map; silent_signal is handled
// separately by the lessons check.
bool carriesLesson(const std::string& t) {
  return t == "station_split" || t == "storytelling" || t == "tiered_qa" || t == "buddy_reading" ||
         t == "learning_game" || t == "fold_and_bookbank";
}
std::string shown(const Json& v) {
  // Echoed back in a message: kept short, and shown by the page as text.
  std::string s = v.is_string() ? v.get<std::string>() : text::stringify(v);
  // Cut to 60 code points, so a long or binary-looking value cannot flood a problem message.
  return text::cutCodePoints(s, 60);
}
// Needs the "bt-" prefix, at most 60 code points and more than 3 bytes, so "bt-" alone is refused.
bool isTypeId(const Json& v) {
  return v.is_string() && v.get_ref<const std::string&>().rfind("bt-", 0) == 0 &&
         text::codePointLength(v.get<std::string>()) <= 60 && v.get_ref<const std::string&>().size() > 3;
}
// Maps a stored seat to the name shown in messages: T1 to A1, T2 to A2, and any other value to A3.
const char* seatName(const std::string& s) { return s == "T1" ? "A1" : s == "T2" ? "A2" : "A3"; }

// The teacher-defined types a file carries: skipped when not records, without a "bt-" id or deleted; 40 at most.
Json fileTypes(const Json& v) {
  Json out = Json::array();
  if (!v.is_array()) return out;
  for (const Json& t : v) {
    // The cap is checked before each add, so at most 40 types are kept and later entries are
    // ignored even when earlier ones were skipped.
    if (out.size() == 40) break;
    if (!t.is_object() || !isTypeId(t.value("id", Json())) || t.contains("deleted_at")) continue;
    out.push_back(blocks::normaliseBlockType(t));
  }
  return out;
}

// Keeps adapt decisions without reporting problems: malformed entries are dropped, tool and layer
// codes are kept in their listed order, and only the 20 most recent decisions survive.
Json cleanAdapt(const Json& v) {
  Json out = Json::array();
  if (!v.is_array()) return out;
  static const std::vector<std::string> tools = {"SOUND_BUTTONS", "ARM_TAP",   "MASK_DICTATION", "MINIMAL_PAIRS",
                                                 "TRICKY_WORDS",  "SENTENCES", "WORD_CHAIN"};
  static const std::vector<std::string> layers = {"LITERAL", "INFERENCE", "MORAL"};
  // Walks the allowed list rather than the input, so the result follows the allowed order, holds
  // each code at most once and drops unknown codes.
  auto codes = [](const Json& l, const std::vector<std::string>& allowed) {
    Json r = Json::array();
    if (!l.is_array()) return r;
    for (const std::string& a : allowed)
      if (std::find(l.begin(), l.end(), Json(a)) != l.end()) r.push_back(a);
    return r;
  };
  std::vector<Json> kept;
  for (const Json& d : v) {
    if (!d.is_object() || !isText(d.value("id", Json()), 80, false) ||
        !oneOf(d.value("decision", Json()), {"APPLIED", "DISMISSED"}))
      continue;
    Json r = {{"id", d["id"]}, {"decision", d["decision"]}};
    // Undo entries and prompt lines are kept only for APPLIED decisions; a DISMISSED one keeps
    // just its id and decision.
    if (d["decision"] == "APPLIED") {
      Json undo = Json::array();
      if (d.contains("undo") && d["undo"].is_array())
        for (const Json& u : d["undo"]) {
          if (!u.is_object() || !isText(u.value("instance_id", Json()), 60, false)) continue;
          Json e = {{"instance_id", u["instance_id"]},
                    {"tools_on", codes(u.value("tools_on", Json()), tools)},
                    {"qa_on", codes(u.value("qa_on", Json()), layers)}};
          // An undo entry that switches on no known tool and no known layer is dropped.
          if (!e["tools_on"].empty() || !e["qa_on"].empty()) undo.push_back(e);
        }
      if (!undo.empty()) r["undo"] = undo;
      // prompt_in is written only beside a valid prompt_line, with duplicate names removed.
      if (isText(d.value("prompt_line", Json()), 160, false)) {
        r["prompt_line"] = d["prompt_line"];
        Json in = Json::array();
        if (d.contains("prompt_in") && d["prompt_in"].is_array())
          for (const Json& x : d["prompt_in"])
            if (isText(x, 60, false) && std::find(in.begin(), in.end(), x) == in.end()) in.push_back(x);
        r["prompt_in"] = in;
      }
    }
    // A later decision with the same id replaces the earlier one and moves to the end, so the end
    // of the list stays the most recent.
    kept.erase(std::remove_if(kept.begin(), kept.end(), [&](const Json& k) { return k["id"] == r["id"]; }), kept.end());
    kept.push_back(r);
  }
  // Keeps the last 20; for example, 25 kept decisions give from = 5, so entries 5 to 24 are
  // returned.
  size_t from = kept.size() > 20 ? kept.size() - 20 : 0;
  for (size_t i = from; i < kept.size(); ++i) out.push_back(kept[i]);
  return out;
}

// Collects problem messages in order; callers compare problems.size() before and after a step to
// learn whether that step added any.
struct Reader {
  Json problems = Json::array();
  void add(std::string m) { problems.push_back(std::move(m)); }
};

// Checks one block; adds its problems and answers the normalised block.
Json readBlock(Reader& r, const Json& b, size_t i, const Json& limits, const Json& config) {
  // Every message for this block starts with this path, for example "blocks[2].enabled".
  std::string path = "blocks[" + std::to_string(i) + "]";
  if (!b.is_object()) {
    r.add(path + ": should be a block.");
    // A non-object block becomes null; readPlan still pushes it, so block positions keep matching
    // the input.
    return nullptr;
  }
  // Used at the end to run the split-block check only when nothing else in this block was wrong.
  size_t before = r.problems.size();
  Json out = Json::object();
  const Json& iid = b.value("instance_id", Json());
  std::string id = iid.is_string() ? text::trim(iid.get<std::string>()) : "";
  if (id.empty() || text::codePointLength(id) > 60) r.add(path + ".instance_id: should be a short name.");
  out["instance_id"] = id;
  const Json& bt = b.value("block_type", Json());
  std::string type = bt.is_string() ? bt.get<std::string>() : "";
  // "typed" counts as known here; whether its type exists is checked through type_id and the
  // limits.
  bool knownType = blocks::isBuiltinId(type) || type == "typed";
  if (!knownType) r.add(path + ".block_type: unknown block \"" + shown(bt) + "\".");
  out["block_type"] = bt;
  if (type == "typed" && !b.contains("type_id")) r.add(path + ".type_id: a block of your own type needs its type.");
  if (!b.value("enabled", Json()).is_boolean()) r.add(path + ".enabled: should be true or false.");
  out["enabled"] = b.value("enabled", Json());
  if (b.contains("locked") && !b["locked"].is_boolean()) r.add(path + ".locked: should be true or false.");
  // Duration limits come from limitsOf with the block itself, so they are checked only once the
  // type is known.
  if (knownType) {
    auto [mn, mx] = blocks::limitsOf(limits, b);
    auto d = whole(b.value("duration_min", Json()));
    if (!d || *d < mn || *d > mx)
      r.add(path + ".duration_min: should be a whole number from " + std::to_string(mn) + " to " + std::to_string(mx) +
            ".");
  }
  // Copied as given even when invalid; any problem refuses the whole plan, so an invalid copy is
  // never returned as a plan.
  out["duration_min"] = b.value("duration_min", Json());
  out["locked"] = b.value("locked", Json(false));
  Json content = Json::object();
  if (b.contains("content")) {
    if (!b["content"].is_object())
      r.add(path + ".content: should be an object.");
    else {
      for (const Json& m : blocks::contentProblems(type, b["content"], path)) r.add(m);
      content = blocks::normaliseContent(type, b["content"]);
    }
  }
  // An empty or invalid content object is left out of the block instead of being stored as {}.
  if (!content.empty()) out["content"] = content;
  if (b.contains("chime")) {
    const Json& c = b["chime"];
    if (!c.is_object())
      r.add(path + ".chime: should be an object.");
    else {
      Json chime = Json::object();
      // Only on_start and midpoint are read; other keys in the chime object are dropped without a
      // problem.
      for (const char* k : {"on_start", "midpoint"})
        if (c.contains(k)) {
          if (!c[k].is_boolean())
            r.add(path + ".chime." + k + ": should be true or false.");
          else
            chime[k] = c[k];
        }
      if (c.contains("midpoint_banner")) {
        if (!isText(c["midpoint_banner"], 120))
          r.add(path + ".chime.midpoint_banner: should be text up to 120 letters.");
        else
          chime["midpoint_banner"] = c["midpoint_banner"];
      }
      out["chime"] = chime;
    }
  }
  if (b.contains("staff_notes")) {
    const Json& s = b["staff_notes"];
    if (!s.is_object())
      r.add(path + ".staff_notes: should be an object.");
    else {
      Json notes = Json::object();
      for (const char* seat : {"T1", "T2", "T3"})
        if (s.contains(seat)) {
          if (!isText(s[seat], 160))
            r.add(path + ".staff_notes." + seat + " (" + seatName(seat) + "): should be text up to 160 letters.");
          else
            notes[seat] = s[seat];
        }
      out["staff_notes"] = notes;
    }
  }
  // prompt_add is filtered without reporting: at most 3 unique non-empty lines of up to 160
  // letters, and a non-array is ignored.
  if (b.contains("prompt_add") && b["prompt_add"].is_array()) {
    Json lines = Json::array();
    for (const Json& l : b["prompt_add"])
      if (lines.size() < 3 && isText(l, 160, false) && std::find(lines.begin(), lines.end(), l) == lines.end())
        lines.push_back(l);
    if (!lines.empty()) out["prompt_add"] = lines;
  }
  for (const char* k : {"mentor_note", "comment"})
    if (b.contains(k)) {
      if (!isText(b[k], 160))
        r.add(path + "." + k + ": should be text up to 160 letters.");
      else
        out[k] = b[k];
    }
  if (b.contains("only")) {
    if (!isTrackKey(b["only"]))
      r.add(path + ".only: should be a class.");
    else
      out["only"] = b["only"];
  }
  // type_id is copied into out before values is read, because the setting lookup below finds the
  // block's type from out.
  if (b.contains("type_id")) {
    if (!isTypeId(b["type_id"]))
      r.add(path + ".type_id: should be a block type id.");
    else
      out["type_id"] = b["type_id"];
  }
  if (b.contains("type_name")) {
    if (!isText(b["type_name"], 30))
      r.add(path + ".type_name: should be a name up to 30 letters.");
    else
      out["type_name"] = b["type_name"];
  }
  if (b.contains("values")) {
    const Json& v = b["values"];
    if (!v.is_object() || v.size() > 13)
      r.add(path + ".values: should be up to 13 settings.");
    else {
      // The type is looked up from the normalised block and the configuration that readPlan
      // extended with the file's own types.
      Json type = blocks::typeOfBlock(config, out);
      // Held here: a setting must outlive the loop that finds it.
      const Json fields = type.value("fields", Json::array());
      Json values = Json::object();
      for (const auto& [k, x] : v.items()) {
        const Json* setting = nullptr;
        // "main" names the type's main setting; a field with the same id, found next, takes its
        // place.
        if (k == "main") setting = &type["main"];
        for (const Json& f : fields)
          if (f.value("id", Json()) == k) setting = &f;
        // A key that matches no setting is kept as long as it is at most 60 code points; only a
        // known setting has its value checked.
        if (text::codePointLength(k) > 60 || (setting && !blocks::isValidSettingValue(*setting, x)))
          r.add(path + ".values." + text::cutCodePoints(k, 60) + ": should be a setting's value.");
        else
          values[k] = x;
      }
      if (!values.empty()) out["values"] = values;
    }
  }
  // Checked only when this block has no other problem, so a block with broken content gets no
  // extra left-group message.
  if (r.problems.size() == before && type == "station_split" && !content.contains("left_group"))
    r.add(path + ".content.left_group: a split block needs B1 or B2 on the left.");
  return out;
}

}  // namespace

Json readPlan(const Json& value, const Json& configuration) {
  // Every refusal has the same shape: ok false and a list of problem messages.
  auto refuse = [](Json problems) { return Json{{"ok", false}, {"problems", std::move(problems)}}; };
  if (!value.is_object()) return refuse({"This file does not hold a lesson plan."});
  const Json& ver = value.value("schema_version", Json());
  // Only these versions are read; anything else is refused at once, without checking the rest of
  // the file.
  if (!oneOf(ver, {"1.4.0", "1.5.0", "1.6.0", "1.7.0"}))
    return refuse({"Unknown plan version \"" + shown(ver) + "\". This app reads version " + kCurrentVersion + "."});
  Reader r;
  Json plan = Json::object();
  // A template id that is not valid text is dropped silently instead of reported.
  if (value.contains("template_id") && isText(value["template_id"], 80, false))
    plan["template_id"] = value["template_id"];
  plan["schema_version"] = ver;
  const Json& name = value.value("schedule_name", Json());
  std::string nm = name.is_string() ? text::trim(name.get<std::string>()) : "";
  // The name is trimmed before its length is checked, so a name of only spaces counts as empty.
  if (nm.empty() || text::codePointLength(nm) > 60) r.add("schedule_name: should be a name up to 60 letters.");
  plan["schedule_name"] = nm;
  const Json& lesson = value.value("lesson", Json());
  if (!lesson.is_null() && !(lesson.is_string() && isLessonCode(lesson.get<std::string>())))
    r.add("lesson: should be L01 to L12, or null.");
  plan["lesson"] = lesson;
  const Json& clock = value.value("start_clock", Json());
  // A readable clock is stored in formatClock's form; an unreadable one is kept as given, which is
  // harmless because the plan is then refused.
  auto minutes = clock.is_string() ? parseClock(clock.get<std::string>()) : std::nullopt;
  if (!minutes) r.add("start_clock: should be a time like 10:00.");
  plan["start_clock"] = minutes ? Json(formatClock(static_cast<double>(*minutes))) : clock;
  auto target = whole(value.value("target_total_min", Json()));
  // The target must be a whole number from 10 to 300 minutes; for example, 45 passes and 5 or 45.5
  // fails.
  if (!target || *target < 10 || *target > 300) r.add("target_total_min: should be a whole number from 10 to 300.");
  plan["target_total_min"] = value.value("target_total_min", Json());
  const Json& staff = value.value("staff_mode", Json());
  if (!oneOf(staff, {"3_ADULTS", "2_ADULTS"})) r.add("staff_mode: should be 3_ADULTS or 2_ADULTS.");
  plan["staff_mode"] = staff;
  const Json& preset = value.value("preset_id", Json());
  if (!preset.is_null() && !(preset.is_string() && blocks::presetOf(preset.get<std::string>())))
    r.add("preset_id: unknown preset \"" + shown(preset) + "\".");
  plan["preset_id"] = preset;

  // Typed blocks take their limits from the file's own types first, then from the club's.
  Json types = fileTypes(value.value("block_types", Json()));
  Json config = configuration.is_object() ? configuration : Json::object();
  Json limits = blocks::durationLimits(config);
  Json cbt = blocks::clubBlockTypes(config);
  for (const Json& t : types) {
    // Each file type adds its own min and max to the limits, keyed by its type id.
    limits[t["id"].get<std::string>()] = {{"min", t["min"]}, {"max", t["max"]}};
    // The file's type goes first, and any club type with the same id is removed, so the file's
    // definition wins for this read.
    Json custom = Json::array({t});
    for (const Json& c : cbt["custom"])
      if (!(c.is_object() && c.value("id", Json()) == t["id"])) custom.push_back(c);
    cbt["custom"] = custom;
  }
  config["club_block_types"] = cbt;

  const Json& list = value.value("blocks", Json());
  Json outBlocks = Json::array();
  std::set<std::string> partKeysAll;
  // An empty list or one longer than 40 gets a single problem, and no block is read.
  if (!list.is_array() || list.empty() || list.size() > 40) {
    r.add("blocks: should be a list of 1 to 40 blocks.");
  } else {
    size_t before = r.problems.size();
    std::set<std::string> ids;
    bool anyEnabled = false;
    for (size_t i = 0; i < list.size(); ++i) {
      Json b = readBlock(r, list[i], i, limits, config);
      if (b.is_object()) {
        std::string id = b["instance_id"];
        // An empty id was already reported by readBlock, so only non-empty ids are checked for
        // reuse.
        if (!id.empty() && !ids.insert(id).second)
          r.add("blocks[" + std::to_string(i) + "].instance_id: \"" + shown(Json(id)) + "\" is used twice.");
        if (b["enabled"] == true) anyEnabled = true;
        // Records every part key a class-only part could clash with; a split block "s1" adds "s1",
        // "s1-1" and "s1-2".
        partKeysAll.insert(id);
        if (b["block_type"] == "station_split") {
          partKeysAll.insert(id + "-1");
          partKeysAll.insert(id + "-2");
        }
      }
      outBlocks.push_back(b);
    }
    // "At least one block must be on" is added only when the blocks themselves had no problems, so
    // a broken enabled flag gets one message, not two.
    if (r.problems.size() == before && !anyEnabled) r.add("blocks: at least one block must be on.");
  }
  plan["blocks"] = outBlocks;

  if (value.contains("adults")) {
    const Json& a = value["adults"];
    if (!a.is_object())
      r.add("adults: should be A1 to A3 with a teacher or nobody.");
    else {
      Json adults = Json::object();
      // Each seat must be T1, T2 or T3, holding either null or a teacher name of up to 60 letters.
      for (const auto& [k, v] : a.items()) {
        if (k != "T1" && k != "T2" && k != "T3")
          r.add("adults." + text::cutCodePoints(k, 60) + ": unknown seat.");
        else if (!v.is_null() && !isText(v, 60, false))
          r.add("adults." + k + ": should be a teacher or nobody.");
        else
          adults[k] = v;
      }
      plan["adults"] = adults;
    }
  }
  if (value.contains("who")) {
    const Json& w = value["who"];
    if (!w.is_object())
      r.add("who: should list who leads each part.");
    else {
      Json who = Json::object();
      for (const auto& [k, v] : w.items()) {
        // A who key is a class, a colon and a part key, for example "B1:station_split-2": the text
        // before the first colon must be a track key, and something must follow the colon.
        size_t c = k.find(':');
        bool keyOk = c != std::string::npos && text::codePointLength(k) <= 68 && isTrackKey(Json(k.substr(0, c))) &&
                     c + 1 < k.size();
        if (!keyOk)
          r.add("who." + text::cutCodePoints(k, 68) + ": should be a class and a part, like B1:station_split-2.");
        else if (!oneOf(v, {"T1", "T2", "T3", "MENTOR", "SELF"}))
          r.add("who." + k + ": should be T1, T2, T3, MENTOR or SELF.");
        else
          who[k] = v;
      }
      plan["who"] = who;
    }
  }
  if (value.contains("class_blocks")) {
    const Json& cb = value["class_blocks"];
    if (!cb.is_array() || cb.size() > 40)
      r.add("class_blocks: should be a list of up to 40 class-only parts.");
    else {
      Json parts = Json::array();
      std::set<std::string> seen;
      static const std::set<std::string> kinds = {"EXTRA_PRACTICE", "HANDWRITING",   "CATCH_UP",
                                                  "READ_TO_ADULT",  "QUIET_READING", "CUSTOM"};
      for (size_t i = 0; i < cb.size(); ++i) {
        std::string path = "class_blocks[" + std::to_string(i) + "]";
        const Json& p = cb[i];
        if (!p.is_object()) {
          r.add(path + ": should be a class-only part.");
          continue;
        }
        Json part = Json::object();
        const Json& pid = p.value("id", Json());
        std::string id = pid.is_string() ? text::trim(pid.get<std::string>()) : "";
        if (id.empty() || text::codePointLength(id) > 60)
          r.add(path + ".id: should be a short name.");
        else if (!seen.insert(id).second || partKeysAll.count(id))
          r.add(path + ".id: \"" + shown(Json(id)) + "\" is used twice.");
        part["id"] = id;
        if (!isTrackKey(p.value("track", Json()))) r.add(path + ".track: should be a class, a level or MENTOR.");
        part["track"] = p.value("track", Json());
        if (!isText(p.value("after", Json()), 62)) r.add(path + ".after: should name the part it comes after.");
        part["after"] = p.value("after", Json());
        const Json& kind = p.value("kind", Json());
        if (!kind.is_string() || !kinds.count(kind.get<std::string>()))
          r.add(path + ".kind: unknown kind \"" + shown(kind) + "\".");
        part["kind"] = kind;
        const Json& title = p.value("title", Json());
        std::string t = title.is_string() ? text::trim(title.get<std::string>()) : "";
        if (t.empty() || text::codePointLength(t) > 40) r.add(path + ".title: should be a name up to 40 letters.");
        part["title"] = t;
        if (p.contains("where") && !isText(p["where"], 40)) r.add(path + ".where: should be a place up to 40 letters.");
        // A missing place is stored as empty text.
        part["where"] = p.value("where", Json(""));
        auto m = whole(p.value("minutes", Json()));
        if (!m || *m < 1 || *m > 60) r.add(path + ".minutes: should be a whole number from 1 to 60.");
        part["minutes"] = p.value("minutes", Json());
        if (!oneOf(p.value("who", Json()), {"T1", "T2", "T3", "MENTOR", "SELF"}))
          r.add(path + ".who: should be T1, T2, T3, MENTOR or SELF.");
        part["who"] = p.value("who", Json());
        parts.push_back(part);
      }
      plan["class_blocks"] = parts;
    }
  }
  if (value.contains("lessons")) {
    const Json& l = value["lessons"];
    if (!l.is_object() || l.size() > 400)
      r.add("lessons: should list the lesson of each part (up to 400).");
    else {
      // Pointers into outBlocks are safe because outBlocks is not changed after this point.
      std::map<std::string, const Json*> byId;
      for (const Json& b : outBlocks)
        if (b.is_object()) byId[b["instance_id"].get<std::string>()] = &b;
      Json lessons = Json::object();
      for (const auto& [k, v] : l.items()) {
        // A lesson key is a block id, optionally followed by "@" and a class, for example "s1" or
        // "s1@B1".
        size_t at = k.find('@');
        std::string bid = at == std::string::npos ? k : k.substr(0, at);
        auto it = byId.find(bid);
        bool ok = it != byId.end();
        if (ok) {
          const Json& b = *it->second;
          std::string t = b.value("block_type", Json("")).is_string() ? b["block_type"].get<std::string>() : "";
          bool only = b.contains("only");
          // Split, buddy and story blocks without an "only" class take one lesson per class.
          bool perClass = !only && (t == "station_split" || t == "buddy_reading" || t == "storytelling");
          // silent_signal takes only a bare key; other non-lesson types take none; a bare key
          // suits a block that is not per-class, or storytelling; an "@class" key needs a
          // per-class block and a valid class. For example, "s1@B1" on a split "s1" with no only
          // is accepted.
          if (t == "silent_signal")
            ok = at == std::string::npos;
          else if (!carriesLesson(t))
            ok = false;
          else if (at == std::string::npos)
            ok = !perClass || t == "storytelling";
          else
            ok = perClass && isTrackKey(Json(k.substr(at + 1)));
        }
        if (!ok)
          r.add("lessons." + text::cutCodePoints(k, 130) + ": no part with a lesson is called that.");
        else if (!v.is_null() && !isLessonRef(v))
          r.add("lessons." + k + ": should be a season and a lesson, like SEASON_A and L03, or null.");
        else
          lessons[k] = v.is_null() ? Json() : Json{{"pack", v["pack"]}, {"lesson", v["lesson"]}};
      }
      plan["lessons"] = lessons;
    }
  }
  if (!types.empty()) plan["block_types"] = types;
  if (value.contains("adapt")) {
    Json a = cleanAdapt(value["adapt"]);
    if (!a.empty()) plan["adapt"] = a;
  }
  // Any problem refuses the whole plan, and every collected message is returned at once.
  if (!r.problems.empty()) return refuse(r.problems);
  return {{"ok", true}, {"plan", orderedPlan(plan)}};
}

Json readPlanFile(std::string_view textIn, const Json& configuration) {
  // Caps the text at 4 MiB and nesting at depth 32; text that is not JSON gets its own message,
  // and any other parse failure is reported as not a lesson plan.
  auto parsed = text::parseJson(textIn, kFileLimits);
  if (!parsed.ok()) {
    if (parsed.error().code == "BAD_JSON")
      return {{"ok", false}, {"problems", {"This is not a lesson plan file (it is not JSON)."}}};
    return {{"ok", false}, {"problems", {"This file does not hold a lesson plan."}}};
  }
  return readPlan(parsed.value(), configuration);
}

namespace {
// The club's teacher-defined types that the plan's typed blocks use, sorted by id; a type the club no longer
// has but the plan carries is kept from the plan.
Json typesUsed(const Json& plan, const Json& configuration) {
  // A std::set keeps each type id once, even when several blocks use it.
  std::set<std::string> used;
  for (const Json& b : plan.value("blocks", Json::array()))
    if (b.is_object() && b.value("block_type", Json()) == "typed" && isTypeId(b.value("type_id", Json())))
      used.insert(b["type_id"].get<std::string>());
  std::vector<Json> out;
  for (const std::string& id : used) {
    // The club's current definition is preferred; the plan's copy is used only when the club lacks
    // the type and the copy is not marked deleted.
    Json t = blocks::customType(configuration, id);
    if (t.is_null() && plan.contains("block_types") && plan["block_types"].is_array())
      for (const Json& x : plan["block_types"])
        if (x.is_object() && x.value("id", Json()) == id && !x.contains("deleted_at"))
          t = blocks::normaliseBlockType(x);
    if (!t.is_null()) out.push_back(t);
  }
  // Sorted by UTF-16 order of ids, so the written file lists types in a fixed order.
  std::sort(out.begin(), out.end(), [](const Json& a, const Json& b) {
    return text::lessUtf16(a["id"].get<std::string>(), b["id"].get<std::string>());
  });
  return Json(out);
}
}  // namespace

std::string writePlanFile(const Json& plan, const Json& configuration) {
  // A non-object plan is written as an empty one.
  Json p = plan.is_object() ? plan : Json::object();
  Json types = typesUsed(p, configuration);
  // block_types is rewritten to hold only the types the blocks use, or is removed when none are
  // used.
  if (types.empty())
    p.erase("block_types");
  else
    p["block_types"] = types;
  // Written with two-space indentation and a final newline, in orderedPlan's key order.
  return text::stringify(orderedPlan(p), 2) + "\n";
}

std::string planFileName(const Json& plan) {
  std::string out = "lesson-plan";
  const Json& l = plan.is_object() ? plan.value("lesson", Json()) : Json();
  if (l.is_string() && isLessonCode(l.get<std::string>())) out += "-" + l.get<std::string>();
  std::string lower = text::toLower(strOr(plan, "schedule_name"));
  std::string slug;
  bool dash = false;
  // Lowercase letters and digits are kept, and each run of other characters becomes one dash,
  // never at the start or end; for example, lesson L03 and the name "Week 2: Phonics!" give
  // "lesson-plan-L03-week-2-phonics.json".
  for (char c : lower) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      if (dash && !slug.empty()) slug += '-';
      dash = false;
      slug += c;
    } else {
      dash = true;
    }
  }
  if (!slug.empty()) out += "-" + slug;
  return out + ".json";
}

Json planCardProblems(const Json& plan) {
  // Read with no configuration; when the plan is refused, the reader's problems are returned in
  // place of card problems.
  Json read = readPlan(plan, nullptr);
  if (read["ok"] == false) return read["problems"];
  Json out = Json::array();
  const Json& list = read["plan"]["blocks"];
  for (size_t i = 0; i < list.size(); ++i) {
    std::string t = list[i]["block_type"];
    // Only custom cards and quiet activity cards are checked, labelled by their 1-based place, for
    // example "Part 3 (custom card)".
    std::string what = t == "custom_card"        ? "Part " + std::to_string(i + 1) + " (custom card)"
                       : t == "one_to_one_tests" ? "Part " + std::to_string(i + 1) + " (quiet activity card)"
                                                 : "";
    if (what.empty()) continue;
    for (const Json& m : blocks::customCardProblems(list[i].value("content", Json::object()), what)) out.push_back(m);
  }
  return out;
}

// ---------------------------------------------------------------- templates

Json readTemplates(const Json& list) {
  Json out = Json::array();
  if (!list.is_array()) return out;
  for (const Json& t : list) {
    // Entries without a valid template id, or that readPlan refuses, are left out silently.
    if (!t.is_object() || !isText(t.value("template_id", Json()), 80, false)) continue;
    Json r = readPlan(t, nullptr);
    if (r["ok"] == true) out.push_back(r["plan"]);
  }
  return out;
}

Json saveTemplate(const Json& list, const Json& plan, const Json& name, std::string_view newId,
                  const Json& configuration) {
  // The name is trimmed and cut to 60 code points; an empty result is refused as NO_NAME.
  std::string nm = name.is_string() ? text::cutCodePoints(text::trim(name.get<std::string>()), 60) : "";
  if (nm.empty()) return {{"ok", false}, {"reason", "NO_NAME"}, {"message", "Give the template a name."}};
  Json tpl = plan.is_object() ? plan : Json::object();
  // Drops the session-specific parts of the plan before it becomes a template, so a template
  // carries no lesson, adults, lesson map or adapt decisions.
  for (const char* k : {"adapt", "adults", "lessons", "template_id"}) tpl.erase(k);
  tpl["schedule_name"] = nm;
  tpl["lesson"] = nullptr;
  if (tpl.contains("blocks") && tpl["blocks"].is_array())
    for (Json& b : tpl["blocks"])
      if (b.is_object()) b.erase("prompt_add");
  Json types = typesUsed(tpl, configuration);
  if (types.empty())
    tpl.erase("block_types");
  else
    tpl["block_types"] = types;
  // The version is set from the template's content before the check, so the template is read as
  // the version schemaVersion picks.
  tpl["schema_version"] = schemaVersion(tpl);
  Json read = readPlan(tpl, configuration);
  if (read["ok"] != true) return {{"ok", false}, {"reason", "INVALID"}, {"message", "Fix the plan first."}};
  // The list is re-read, so stored entries that no longer read are dropped from the returned list.
  Json current = readTemplates(list);
  std::string lower = text::toLower(nm);
  // A template with the same name, ignoring case, is replaced and keeps its template id, and this
  // happens before the limit of 30 is checked.
  for (Json& t : current)
    if (text::toLower(strOr(t, "schedule_name")) == lower) {
      Json saved = read["plan"];
      saved["template_id"] = t["template_id"];
      saved = orderedPlan(saved);
      t = saved;
      return {{"ok", true}, {"list", current}, {"template", saved}};
    }
  // The limit of 30 applies only when a new template would be added.
  if (current.size() >= 30)
    return {{"ok", false}, {"reason", "FULL"}, {"message", "You have 30 templates. Delete one first."}};
  Json saved = read["plan"];
  saved["template_id"] = std::string(newId);
  saved = orderedPlan(saved);
  current.push_back(saved);
  return {{"ok", true}, {"list", current}, {"template", saved}};
}

Json deleteTemplate(const Json& list, std::string_view id) {
  Json out = Json::array();
  if (!list.is_array()) return out;
  // Every entry with the given id is removed; entries that are not objects are kept.
  for (const Json& t : list)
    if (!(t.is_object() && t.value("template_id", Json()) == id)) out.push_back(t);
  return out;
}

}  // namespace vrd::programme::plans
