// Club settings: one rule per key, shared by the settings page (messages) and every reader (fallbacks).
#include "roster/config.hpp"

#include <functional>
#include <map>
#include <set>

#include "api/registry.hpp"
#include "assess/waves.hpp"
#include "programme/cycles.hpp"
#include "roster/util.hpp"

namespace vrd::roster {
namespace {

// True only when wholeOf yields a value and that value lies in lo..hi, both ends included.
// Anything wholeOf cannot read fails every range.
bool wholeIn(const Json& v, long long lo, long long hi) {
  auto w = wholeOf(v);
  return w && *w >= lo && *w <= hi;
}
// Same test as wholeIn, but through numOf, so fractional values such as 3.75 can pass. Both bounds
// are inclusive.
bool numIn(const Json& v, double lo, double hi) {
  auto d = numOf(v);
  return d && *d >= lo && *d <= hi;
}

// A jump needs all three keys, each a whole number in range: week 1–200, season 1–20 and lesson_no
// 1–12. Extra keys are not looked at. Because && stops at the first false, a missing key fails
// before any value is read.
bool validJump(const Json& j) {
  return j.is_object() && j.contains("week") && wholeIn(j["week"], 1, 200) && j.contains("season") &&
         wholeIn(j["season"], 1, 20) && j.contains("lesson_no") && wholeIn(j["lesson_no"], 1, 12);
}
// An empty array passes. One bad entry rejects the whole list, so a single
// {"week":5,"season":1,"lesson_no":13} anywhere makes it fail.
bool validJumps(const Json& v) {
  if (!v.is_array()) return false;
  for (const Json& j : v)
    if (!validJump(j)) return false;
  return true;
}

// One key's rule, used two ways. configValue uses fallback when the stored value is missing or
// fails ok. configMessage shows message, or explain's text, for a value that fails ok.
struct Rule {
  Json fallback;                        // the default; null = none
  std::function<bool(const Json&)> ok;  // null/absent values are checked by `optional`
  // The fixed text configMessage returns when ok fails and explain is not set.
  std::string message;
  bool optional = false;  // null is an allowed stored value
  // For keys with more than one message: the one that fits the value.
  std::function<std::string(const Json&)> explain = nullptr;
};

// The table is built once, on the first call, by the immediately invoked lambda, and C++11 makes
// that static initialisation thread-safe. std::less<> lets find take a string_view without
// building a std::string. The map's keys are exactly the keys resolvedConfig emits.
const std::map<std::string, Rule, std::less<>>& rules() {
  static const std::map<std::string, Rule, std::less<>> r = [] {
    std::map<std::string, Rule, std::less<>> m;
    // Entries are {fallback, ok, message[, optional[, explain]]}. An entry that leaves out
    // optional gets false, so null fails its ok unless configMessage lets null through because new
    // clubs leave the key absent.
    m["queue_window_min"] = {40, [](const Json& v) { return wholeIn(v, 1, 240); }, "Whole minutes, 1–240."};
    m["min_per_student"] = {3.75, [](const Json& v) { return numIn(v, 0.5, 60); }, "Minutes per child, 0.5–60."};
    m["imbalance_a_ratio"] = {0.55, [](const Json& v) { return numIn(v, 0.01, 1); },
                              "A share between 0.01 and 1 (0.55 = 55%)."};
    m["imbalance_a_count"] = {18, [](const Json& v) { return wholeIn(v, 1, 500); },
                              "A whole number of children, 1–500."};
    m["imbalance_c_max"] = {8, [](const Json& v) { return wholeIn(v, 0, 500); }, "A whole number of children, 0–500."};
    // Both ends must be whole numbers 1–100 and min must not exceed max. So {"min":20,"max":15}
    // fails even though each end is in range.
    m["group_size_ref"] = {Json{{"min", 15}, {"max", 20}},
                           [](const Json& v) {
                             if (!v.is_object() || !v.contains("min") || !v.contains("max")) return false;
                             auto lo = wholeOf(v["min"]);
                             auto hi = wholeOf(v["max"]);
                             return lo && hi && *lo >= 1 && *lo <= 100 && *hi >= 1 && *hi <= 100 && *lo <= *hi;
                           },
                           "Whole numbers 1–100, and the smallest size is not above the largest."};
    m["p1_bd_nm_min"] = {2, [](const Json& v) { return wholeIn(v, 1, 50); }, "A whole number, 1–50."};
    // With a null fallback and optional set, configValue returns null when nothing valid is
    // stored, and configMessage accepts a stored null.
    m["fluency_ref_cwpm"] = {nullptr, [](const Json& v) { return numIn(v, 1, 300); },
                             "Words per minute, 1–300, or leave empty to use the assessment content.", true};
    m["comp_ref_ratio"] = {nullptr, [](const Json& v) { return numIn(v, 0.01, 1); },
                           "A share between 0.01 and 1, or leave empty to use the assessment content.", true};
    m["auto_lock_min"] = {10, [](const Json& v) { return wholeIn(v, 1, 60); }, "Whole minutes, 1–60."};
    m["storage_warn_mb"] = {100, [](const Json& v) { return wholeIn(v, 1, 100000); }, "Whole megabytes, at least 1."};
    m["qr_chunk_chars"] = {600, [](const Json& v) { return wholeIn(v, 100, 1500); },
                           "Whole number of characters, 100–1500."};
    m["hesitation_bar"] = {true, [](const Json& v) { return v.is_boolean(); }, "On or off."};
    m["club_season_start_week"] = {1, [](const Json& v) { return wholeIn(v, 1, 60); }, "A week number, 1–60."};
    // This entry is not marked optional, but it is not in kStoredDefaults either, so configMessage
    // still accepts null for it.
    m["club_lesson_jumps"] = {nullptr, validJumps, "A week, a season and a lesson 1–12."};
    // Each key must be one of the four bands, and each value must be a valid jump list. An empty
    // object passes.
    m["club_track_lesson_jumps"] = {nullptr,
                                    [](const Json& v) {
                                      if (!v.is_object()) return false;
                                      static const std::set<std::string> bands = {"B1", "B2", "INT", "ADV"};
                                      for (const auto& [k, list] : v.items())
                                        if (!bands.count(k) || !validJumps(list)) return false;
                                      return true;
                                    },
                                    "For each class, a week, a season and a lesson 1–12."};
    // Any problem reported by clubCyclesProblem makes the value invalid. The user is shown the
    // fixed kClubCyclesMessage, not the problem's own text.
    m["club_cycles"] = {nullptr, [](const Json& v) { return !programme::clubCyclesProblem(v).has_value(); },
                        programme::kClubCyclesMessage};
    // By default two teams start in week 2, at Jolly groups 1 and 4, and the third team's entry is
    // null.
    m["phonics_plan"] = {Json{{"UGO", {{"start_week", 2}, {"start_jolly_group", 1}}},
                              {"ODUM", {{"start_week", 2}, {"start_jolly_group", 4}}},
                              {"ENYI", nullptr}},
                         [](const Json& v) {
                           if (!v.is_object()) return false;
                           static const std::set<std::string> teams = {"UGO", "ODUM", "ENYI"};
                           // Only the three team names are allowed as keys, and a team may be
                           // missing altogether.
                           for (const auto& [k, e] : v.items()) {
                             if (!teams.count(k)) return false;
                             // A null entry for a team is allowed and skips the start checks.
                             if (e.is_null()) continue;
                             if (!e.is_object() || !e.contains("start_week") || !e.contains("start_jolly_group") ||
                                 !wholeIn(e["start_week"], 1, 60) || !wholeIn(e["start_jolly_group"], 1, 7))
                               return false;
                           }
                           return true;
                         },
                         "Each level starts in week 1–60 at Jolly group 1–7, or does not follow the phonics course."};
    // The value must equal one of the two template names exactly; any other text or type fails.
    m["bigscreen_template"] = {"BIGSCREEN_90", [](const Json& v) { return v == "BIGSCREEN_90" || v == "BIGSCREEN_60"; },
                               "The 90-minute or the 60-minute big-screen lesson."};
    m["rti_cutoffs"] = {Json{{"beginner_max_cwpm", 20}, {"next_level_min_comp_ratio", 0.8}},
                        [](const Json& v) {
                          return v.is_object() && v.contains("beginner_max_cwpm") &&
                                 numIn(v["beginner_max_cwpm"], 1, 300) && v.contains("next_level_min_comp_ratio") &&
                                 numIn(v["next_level_min_comp_ratio"], 0.01, 1);
                        },
                        "Words per minute 1–300 and a share between 0.01 and 1."};
    // This is the only entry with explain. explain runs only after ok has failed, so
    // waveWindowsProblem then reports a problem, and its specific text is shown instead of the
    // fixed message.
    m["wave_windows"] = {nullptr, [](const Json& v) { return !assess::waveWindowsProblem(v).has_value(); },
                         assess::kWaveWeeksMessage, true,
                         [](const Json& v) { return assess::waveWindowsProblem(v).value_or(""); }};
    return m;
  }();
  return r;
}

// Keys a new club stores; the others stay absent so that their defaults keep applying.
const char* const kStoredDefaults[] = {"queue_window_min", "min_per_student", "imbalance_a_ratio", "imbalance_a_count",
                                       "imbalance_c_max",  "group_size_ref",  "p1_bd_nm_min",      "auto_lock_min",
                                       "storage_warn_mb",  "qr_chunk_chars",  "hesitation_bar"};

// A linear scan over the eleven names in kStoredDefaults, comparing string_view with const char*.
bool storedByDefault(std::string_view key) {
  for (const char* k : kStoredDefaults)
    if (key == k) return true;
  return false;
}

}  // namespace

// Every name in kStoredDefaults must have a rule here, because find's result is dereferenced
// without a check.
Json configDefaults() {
  Json c = Json::object();
  for (const char* k : kStoredDefaults) c[k] = rules().find(k)->second.fallback;
  return c;
}

// A key with no rule gets empty text, so validateConfig never flags keys it does not know.
std::string configMessage(std::string_view key, const Json& value) {
  auto it = rules().find(key);
  if (it == rules().end()) return {};
  const Rule& r = it->second;
  // Null means "use the default" for the keys a new club leaves absent and for the two "leave empty" targets.
  if (value.is_null() && (r.optional || !storedByDefault(key))) return {};
  // A value that passes ok gets no message, whatever its key.
  if (r.ok(value)) return {};
  // When explain is set, its value-specific text replaces the fixed message.
  return r.explain ? r.explain(value) : r.message;
}

// Settings that are not an object give an empty result, which reads as valid. Otherwise each key
// is checked on its own. For example, {"auto_lock_min":0,"x":1} gives {"auto_lock_min":"Whole
// minutes, 1–60."}.
Json validateConfig(const Json& config) {
  Json out = Json::object();
  if (!config.is_object()) return out;
  for (const auto& [key, value] : config.items()) {
    std::string m = configMessage(key, value);
    if (!m.empty()) out[key] = m;
  }
  return out;
}

// A stored value is used only when it is present, not null and passes ok. Keys with no rule pass
// through unchanged, and everything else falls back. For example, auto_lock_min stored as 90 fails
// the 1–60 rule, so 10 is returned.
Json configValue(const Json& config, std::string_view key) {
  auto it = rules().find(key);
  if (config.is_object()) {
    auto v = config.find(std::string(key));
    if (v != config.end() && !v->is_null()) {
      if (it == rules().end()) return *v;  // carried keys with no rule
      if (it->second.ok(*v)) {
        // An old default of 50 MB was too eager to warn; it now reads as the current default.
        if (key == "storage_warn_mb" && wholeOf(*v) == 50) return 100;
        return *v;
      }
    }
  }
  // A missing key with no rule reads as null. A known key reads as its fallback, which is itself
  // null for the keys whose default is none.
  return it == rules().end() ? Json(nullptr) : it->second.fallback;
}

// Every key with a rule appears in the output, including those that resolve to null. Stored keys
// with no rule are left out.
Json resolvedConfig(const Json& config) {
  Json out = Json::object();
  for (const auto& [key, rule] : rules()) out[key] = configValue(config, key);
  return out;
}

namespace {
using api::Args;
// The two numbers follow each signature text: "(config, key)" takes 2, 2, and "()" takes 0, 0.
VRD_OP("roster.configDefaults", 0, 0, "()", [](const Args&) -> Json { return configDefaults(); });
VRD_OP("roster.validateConfig", 1, 1, "(config)",
       [](const Args& a) -> Json { return validateConfig(a.obj(0, "config")); });
VRD_OP("roster.configValue", 2, 2, "(config, key)",
       [](const Args& a) -> Json { return configValue(a.at(0), a.str(1, "key")); });
VRD_OP("roster.resolvedConfig", 1, 1, "(config)", [](const Args& a) -> Json { return resolvedConfig(a.at(0)); });
}  // namespace

}  // namespace vrd::roster
