// Mastery rules. Only spaced reviews (a week or more after teaching) can make a skill durable: a
// same-day pass shows it was learnt, not kept.
#include "assess/mastery.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "assess/content.hpp"
#include "programme/calendar.hpp"
#include "programme/course.hpp"
#include "programme/phonics.hpp"
#include "programme/units.hpp"
#include "roster/config.hpp"
#include "roster/util.hpp"
#include "text/number.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::assess {

using programme::wholeNumber;
using roster::arrOf;
using roster::strOf;

namespace {
// True when `s` begins with `p`.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
// Turns underscores into spaces for the skill labels.
std::string blanks(std::string s) {
  std::replace(s.begin(), s.end(), '_', ' ');
  return s;
}
// Only the 7-day and 14-day-plus review contexts count as spaced; REVIEW_SHORT does not.
bool spaced(const Json& a) {
  std::string c = strOf(a, "quiz_context");
  return c == "REVIEW_7D" || c == "REVIEW_14D_PLUS";
}
// Each rank is the status's position in `kStatuses`; an unknown status ranks 0.
int statusRank(std::string_view s) {
  if (s == "SHORT_TERM") return 1;
  if (s == "RETAINING") return 2;
  if (s == "DURABLE_MASTERY") return 3;
  return 0;
}
const char* const kStatuses[] = {"EXPOSED", "SHORT_TERM", "RETAINING", "DURABLE_MASTERY"};
// Orders attempts by `created_at`, then by `attempt_id`, both compared as UTF-16. The pointers
// point into `attempts`, so it must outlive the result.
std::vector<const Json*> inCreationOrder(const Json& attempts) {
  std::vector<const Json*> v;
  for (const Json& a : listOr(attempts))
    if (a.is_object()) v.push_back(&a);
  std::stable_sort(v.begin(), v.end(), [](const Json* a, const Json* b) {
    int c = text::compareUtf16(strOf(*a, "created_at"), strOf(*b, "created_at"));
    if (c != 0) return c < 0;
    return text::compareUtf16(strOf(*a, "attempt_id"), strOf(*b, "attempt_id")) < 0;
  });
  return v;
}
// A group counts as written when any of its four weeks has a built-in unit lesson.
bool hasUnitLessons(long long g) {
  for (int w = 1; w <= 4; ++w)
    if (!programme::lessonOfUnit(Json(), "G" + std::to_string(g) + "W" + std::to_string(w)).is_null()) return true;
  return false;
}
// The CODA_ and TRICKY_ skills the built-in unit lessons of group g teach (groups 1–7, built once).
const std::set<std::string>& taughtInGroup(long long g) {
  // Built on the first call. Slot 0 stays empty, and groups outside 1–7 get the shared empty set.
  static const std::vector<std::set<std::string>> byGroup = [] {
    std::vector<std::set<std::string>> out(8);
    for (int group = 1; group <= 7; ++group)
      for (int w = 1; w <= 4; ++w)
        for (const Json& k : programme::unitSkills("G" + std::to_string(group) + "W" + std::to_string(w), Json())) {
          const std::string skill = k.get<std::string>();
          if (startsWith(skill, "CODA_") || startsWith(skill, "TRICKY_")) out[group].insert(skill);
        }
    return out;
  }();
  static const std::set<std::string> none;
  return g >= 1 && g <= 7 ? byGroup[g] : none;
}
}  // namespace

// Unknown prefixes come back unchanged. Example: "SYNTAX_PAST_TENSE" becomes "Grammar: past
// tense".
std::string skillLabel(std::string_view id) {
  if (id == "BLEND_CVC") return "Blending short words";
  if (id == "BLEND_CCVC") return "Blending words that start with two consonants";
  if (startsWith(id, "PHONEME_")) return "Sound " + blanks(std::string(id.substr(8)));
  if (startsWith(id, "CODA_")) return "End sounds " + text::toLower(id.substr(5));
  if (startsWith(id, "TRICKY_")) return "Tricky word “" + std::string(id.substr(7)) + "”";
  if (startsWith(id, "SYNTAX_")) return "Grammar: " + blanks(text::toLower(id.substr(7)));
  return std::string(id);
}

// Counts days from the date part (the first ten characters) of `lastTaught` to `today`. A
// non-string or unparseable date leaves 0 days, which is SAME_DAY_LEARN, and so does a negative
// gap. Example: taught ten days ago gives REVIEW_7D.
Json quizContext(const Json& lastTaught, std::string_view today) {
  long long days = 0;
  if (lastTaught.is_string()) {
    auto a = programme::dayNumber(lastTaught.get<std::string>().substr(0, 10));
    auto b = programme::dayNumber(today);
    if (a.ok() && b.ok()) days = b.value() - a.value();
  }
  if (days >= 14) return "REVIEW_14D_PLUS";
  if (days >= 7) return "REVIEW_7D";
  if (days >= 1) return "REVIEW_SHORT";
  return "SAME_DAY_LEARN";
}

// A NEEDS_SUPPORT rating whose only tags are accent tags, with no error tags, is treated as
// INDEPENDENT.
std::string effectiveRating(const Json& a) {
  std::string r = strOf(a, "rating");
  if (r == "NEEDS_SUPPORT" && !arrOf(a, "exempt_tags").empty() && arrOf(a, "error_tags").empty()) return "INDEPENDENT";
  return r;
}

// Replays the attempts in creation order, with `status` as an index into `kStatuses`. Example:
// independent REVIEW_7D passes on two different days, one of them a transfer item, reach
// DURABLE_MASTERY at the second pass.
Json skillMastery(const Json& attempts) {
  int status = 0;
  long long sameDay = 0, fourteen = 0, count = 0;
  std::set<std::string> streakDays;
  bool streakTransfer = false;
  Json durableAt = nullptr, lastTested = nullptr, lastTaught = nullptr;
  for (const Json* a : inCreationOrder(attempts)) {
    ++count;
    // Uses `answered_on`, or `created_at` when that is empty.
    lastTested = strOf(*a, "answered_on").empty() ? a->value("created_at", Json(nullptr)) : Json(strOf(*a, "answered_on"));
    // The teaching day is `answered_on` minus the gap. An attempt without a usable gap or date
    // keeps the teaching day from earlier attempts.
    if (auto d = wholeNumber(a->value("days_since_last_taught", Json())); d && *d >= 0 && *d < 100000) {
      auto day = programme::dayNumber(strOf(*a, "answered_on"));
      if (day.ok())
        if (auto t = programme::dateOfDay(day.value() - *d); t.ok()) lastTaught = t.value();
    }
    std::string r = effectiveRating(*a);
    bool sp = spaced(*a);
    if (r == "NEEDS_SUPPORT") {
      // Support needed drops durable mastery to RETAINING and anything else to EXPOSED, and it
      // restarts the spaced streak.
      status = status == 3 ? 2 : 0;
      streakDays.clear();
      streakTransfer = false;
    } else if (r == "WITH_PROMPT") {
      // A prompted answer on a spaced review breaks the streak but keeps the status. A prompted
      // same-day answer changes nothing.
      if (sp) {
        streakDays.clear();
        streakTransfer = false;
      }
    } else if (r == "INDEPENDENT" && sp) {
      streakDays.insert(strOf(*a, "answered_on"));
      if (a->value("is_transfer_item", Json(false)) == true) streakTransfer = true;
      status = std::max(status, 2);
      // One 14-day-plus pass is enough on its own. Otherwise it takes two distinct spaced days
      // with at least one transfer item in the streak.
      bool fourteenPass = strOf(*a, "quiz_context") == "REVIEW_14D_PLUS";
      if (fourteenPass) ++fourteen;
      if (fourteenPass || (streakDays.size() >= 2 && streakTransfer)) {
        // `durableAt` keeps the first attempt of the current durable run.
        if (status != 3) durableAt = a->value("created_at", Json(nullptr));
        status = 3;
      }
    } else if (r == "INDEPENDENT") {
      ++sameDay;
      status = std::max(status, 1);
    }
    // Losing durable status clears the date.
    if (status < 3) durableAt = nullptr;
  }
  return Json{{"status", kStatuses[status]},
              {"last_tested_at", lastTested},
              {"same_day_passes", sameDay},
              {"review_7d_streak", static_cast<long long>(streakDays.size())},
              {"review_14d_passes", fourteen},
              {"durable_mastery_at", durableAt},
              {"attempt_count", count},
              {"last_taught_at", lastTaught}};
}

// For each active student with a group, reads the team's plan entry for `week` to pick a group:
// the plan's final group (7) when complete, the current group in review, or the previous group
// while teaching, if that is at or after the start group. A copy of the student is emitted, with
// the promotion-watch flag and `mastery_watch` set, when at least three quarters of that group's
// skills are durable.
Json masteryWatchPuts(const Json& in) {
  const Json cohort = in.value("cohort", Json::object());
  const Json config = cohort.is_object() ? cohort.value("config", Json(nullptr)) : Json(nullptr);
  Json plan = roster::configValue(config, "phonics_plan");
  auto week = wholeNumber(in.value("week", Json()));
  Json out = Json::array();
  if (!week || !plan.is_object()) return out;
  std::map<std::string, std::vector<const Json*>> byChild;
  const Json attempts = in.value("attempts", Json::array());  // kept: the map below points into it
  for (const Json& a : listOr(attempts))
    if (a.is_object()) byChild[strOf(a, "student_id")].push_back(&a);
  const Json students = in.value("students", Json::array());
  for (const Json& s : listOr(students)) {
    if (!s.is_object() || s.value("active", Json(true)) != true || strOf(s, "current_group").empty()) continue;
    std::string team = programme::teamOfGroup(strOf(s, "current_group"));
    const Json entry = plan.value(team, Json(nullptr));
    if (!entry.is_object()) continue;
    Json st = programme::phonicsStatus(entry, *week);
    long long startGroup = wholeNumber(entry.value("start_jolly_group", Json(1))).value_or(1);
    long long startWeek = wholeNumber(entry.value("start_week", Json(1))).value_or(1);
    std::string status = strOf(st, "status");
    long long g = 0;
    long long current = wholeNumber(st.value("jolly_group", Json())).value_or(0);
    if (status == "COMPLETE")
      g = 7;
    else if (status == "REVIEW")
      g = current;
    else if (status == "TEACHING" && current - 1 >= startGroup)
      g = current - 1;
    if (g < 1) continue;
    // The group's skills: its six sounds and the end-sound and tricky-word skills its four unit lessons
    // teach. A group whose unit lessons are not written yet counts those skills quizzed in its weeks
    // (four per group from the plan's start) instead.
    const std::set<std::string>& taught = taughtInGroup(g);
    const bool written = hasUnitLessons(g);
    // Each group spans four weeks from the plan's start. Example: start week 1 at group 1 puts
    // group 3 in weeks 9–12.
    long long from = startWeek + (g - startGroup) * 4, to = from + 3;
    std::map<std::string, Json> attemptsBySkill;
    std::set<std::string> skills = taught;
    for (const auto& id : programme::groupSounds(g)) skills.insert("PHONEME_" + id);
    for (const Json* a : byChild[strOf(s, "student_id")]) {
      std::string skill = strOf(*a, "skill_id");
      long long w = wholeNumber(a->value("week_number", Json())).value_or(-1);
      if (!written && (startsWith(skill, "CODA_") || startsWith(skill, "TRICKY_")) && w >= from && w <= to)
        skills.insert(skill);
      attemptsBySkill[skill].push_back(*a);
    }
    size_t durable = 0;
    for (const auto& k : skills)
      if (attemptsBySkill.count(k) && skillMastery(attemptsBySkill[k])["status"] == "DURABLE_MASTERY") ++durable;
    const Json watch = s.value("mastery_watch", Json(nullptr));
    bool same = watch.is_object() && wholeNumber(watch.value("jolly_group", Json())) == g;
    // Integer form of the three-quarter rule: with 8 skills, 6 must be durable. A student already
    // watched for the same group is skipped.
    if (same || durable * 4 < skills.size() * 3) continue;
    Json c = s;
    std::vector<std::string> flags;
    for (const Json& f : arrOf(s, "active_flags"))
      if (f.is_string()) flags.push_back(f.get<std::string>());
    if (std::find(flags.begin(), flags.end(), "FLAG_PROMOTION_WATCH") == flags.end()) {
      // Flags are kept in this fixed order. Unknown flags sort after the known ones, and the
      // stable sort keeps their own order.
      static const char* const order[] = {"FLAG_ROTE_MEMORIZER",     "FLAG_SYLLABLE_TRANSFER", "FLAG_DECODE_LOW_COMP",
                                          "FLAG_COMP_LOW_EN_OUTPUT", "FLAG_PROMOTION_WATCH",   "FLAG_ABSENT_CATCHUP"};
      auto rank = [&](const std::string& f) {
        for (int i = 0; i < 6; ++i)
          if (f == order[i]) return i;
        return 6;
      };
      flags.push_back("FLAG_PROMOTION_WATCH");
      std::stable_sort(flags.begin(), flags.end(), [&](auto& a, auto& b) { return rank(a) < rank(b); });
    }
    c["active_flags"] = flags;
    c["mastery_watch"] = Json{{"jolly_group", g}, {"set_at", in.value("now", Json(nullptr))}};
    out.push_back(c);
  }
  return out;
}

// Ids of students who have both a `mastery_watch` object and the promotion-watch flag.
Json masteryWatchFirst(const Json& students) {
  Json out = Json::array();
  for (const Json& s : listOr(students)) {
    if (!s.is_object() || !s.contains("mastery_watch") || !s["mastery_watch"].is_object()) continue;
    for (const Json& f : arrOf(s, "active_flags"))
      if (f == "FLAG_PROMOTION_WATCH") {
        out.push_back(strOf(s, "student_id"));
        break;
      }
  }
  return out;
}

// Counts spaced attempts of the given week per skill. A skill is kept with at least four attempts
// and a support share above 35%: 2 of 5 (40%) is kept, 7 of 20 (35%) is not. The list is sorted by
// share, highest first, using cross-multiplication instead of division, and equal shares keep
// first-seen order.
Json troubleSkills(const Json& attempts, long long week) {
  std::map<std::string, std::pair<long long, long long>> per;  // skill → (attempts, needs support)
  std::vector<std::string> order;
  for (const Json& a : listOr(attempts)) {
    if (!a.is_object() || !spaced(a) || wholeNumber(a.value("week_number", Json())) != week) continue;
    std::string k = strOf(a, "skill_id");
    if (!per.count(k)) order.push_back(k);
    auto& p = per[k];
    ++p.first;
    if (effectiveRating(a) == "NEEDS_SUPPORT") ++p.second;
  }
  std::vector<std::string> keep;
  for (const auto& k : order)
    if (per[k].first >= 4 && per[k].second * 100 > per[k].first * 35) keep.push_back(k);
  std::stable_sort(keep.begin(), keep.end(), [&](const std::string& a, const std::string& b) {
    return per[a].second * per[b].first > per[b].second * per[a].first;
  });
  Json out = Json::array();
  for (const auto& k : keep)
    out.push_back(Json{{"skill_id", k},
                       {"label", skillLabel(k)},
                       {"attempts", per[k].first},
                       {"needs_support", per[k].second},
                       {"share", static_cast<double>(per[k].second) / static_cast<double>(per[k].first)}});
  return out;
}

// The ratio is null when there are no spaced attempts.
Json spacedSummary(const Json& attempts) {
  long long n = 0, ind = 0;
  for (const Json& a : listOr(attempts)) {
    if (!a.is_object() || !spaced(a)) continue;
    ++n;
    if (effectiveRating(a) == "INDEPENDENT") ++ind;
  }
  return Json{{"spaced", n},
              {"independent", ind},
              {"ratio", n ? Json(static_cast<double>(ind) / static_cast<double>(n)) : Json(nullptr)}};
}

}  // namespace vrd::assess
