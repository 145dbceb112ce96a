// Next-step plans: rule hits from a finished check, the focus, targeted items, the classroom step,
// home pack and parent tip, review decisions, and the roster line of a child's latest check.
#include "assess/skill_plan.hpp"
#include "assess/record_fields.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "assess/skill_check.hpp"
#include "content/content.hpp"
#include "programme/calendar.hpp"
#include "text/number.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::assess {
namespace {

using fields::arr;
using fields::get;
using fields::obj;
using fields::str;

// Loads each content document once and keeps it in a static map for the life of the process. The
// cache is keyed by path alone, so a later call with the same path but a different key returns the
// first result. If the content is absent, is not an object or lacks the key, an empty array is
// cached instead. The returned reference stays valid because map entries do not move.
const Json& loaded(const char* path, const char* key) {
  static std::map<std::string, Json> cache;
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  Json v = Json::array();
  if (auto t = content::get(path)) {
    Json doc = Json::parse(*t);
    if (doc.is_object() && doc.contains(key)) v = doc[key];
  }
  return cache.emplace(path, v).first->second;
}

// Orders statuses as GAP 0, DEVELOPING 1, MASTERED 2, with any other string ranked 3; only ranks 0
// and 1 count as plan hits.
int rank(const std::string& s) { return s == "GAP" ? 0 : s == "DEVELOPING" ? 1 : s == "MASTERED" ? 2 : 3; }
// On equal rank the first argument is returned.
std::string worse(const std::string& a, const std::string& b) { return rank(a) <= rank(b) ? a : b; }

// Joins at most n strings with ", "; for example ["s","a","t","p"] with n 3 gives "s, a, t". Every
// element read must be a string.
std::string joinFirst(const Json& list, size_t n) {
  std::string out;
  for (size_t i = 0; i < list.size() && i < n; ++i) {
    if (i) out += ", ";
    out += list[i].get<std::string>();
  }
  return out;
}
// For example, head "Run X", list "a, b" and tail "." give "Run X (a, b)."; an empty list gives
// "Run X.".
std::string withList(const std::string& head, const std::string& list, const std::string& tail) {
  return list.empty() ? head + tail : head + " (" + list + ")" + tail;
}

struct Card {
  const char* id;
  const char* label;
};
// Keywords are tested in a fixed order on lower-cased text, so "Capital letters for proper nouns"
// matches "proper" first and yields CAPITALISATION_PROPER_NOUNS. Text matching no keyword falls
// back to PARTS_OF_SPEECH.
Card grammarCard(const std::string& ruleText) {
  std::string r = text::toLower(ruleText);
  auto has = [&](const char* w) { return r.find(w) != std::string::npos; };
  if (has("proper")) return {"CAPITALISATION_PROPER_NOUNS", "Capital letters for names and places"};
  if (has("capital")) return {"CAPITALISATION", "Capital letters"};
  if (has("punct") || has("full stop") || has("question mark")) return {"PUNCTUATION", "Full stops and question marks"};
  if (has("spell") || has("affix") || has("suffix") || has("magic") || has("soft"))
    return {"SPELLING_AFFIXES", "Spelling and word endings"};
  return {"PARTS_OF_SPEECH", "Colour-underline word types"};
}

std::string fill(std::string text, const std::string& name) {
  const std::string key = "{name}";
  // The search resumes after the inserted name, so a name that itself contains "{name}" is not
  // expanded again; "Read with {name}" and "Ada" give "Read with Ada".
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + name.size()))
    text.replace(at, key.size(), name);
  return text;
}

// Copies only the pack's id and minutes, then resolves its tip number to text in both languages; a
// missing or non-whole tip number becomes 0.
void setPack(Json& plan, const Json& pack, const std::string& firstName) {
  plan["home_pack"] = Json{{"id", str(pack, "id")}, {"minutes", get(pack, "minutes")}};
  long long tipId = programme::wholeNumber(get(pack, "tip")).value_or(0);
  Json tip = parentTip(tipId, firstName);
  plan["parent_tip_id"] = tipId;
  plan["parent_tip_en"] = get(tip, "en");
  plan["parent_tip_ig"] = get(tip, "ig");
}

Error notPending() { return Error{"NOT_PENDING", "This plan was already decided."}; }

}  // namespace

const Json& homePacks() { return loaded("home/packs.json", "packs"); }
const Json& parentTips() { return loaded("home/parent_tips.json", "tips"); }

const Json* homePack(std::string_view id) {
  for (const Json& p : homePacks())
    if (str(p, "id") == id) return &p;
  return nullptr;
}

// Returns the first tip whose id equals the given number, or null if none does. A blank first name
// is replaced with a default phrase chosen separately for each language.
Json parentTip(long long id, std::string_view firstName) {
  std::string name = text::trim(firstName);
  for (const Json& t : parentTips())
    if (programme::wholeNumber(get(t, "id")) == id)
      return Json{{"id", id},
                  {"en", fill(str(t, "en"), name.empty() ? "your child" : name)},
                  {"ig", fill(str(t, "ig"), name.empty() ? "nwa gị" : name)}};
  return nullptr;
}

// Refuses any record whose status is not COMPLETED. Hits are gathered in a fixed order (sounds,
// blend, read, understand, grammar), and that order decides the focus later.
Result<Json> nextStepPlan(const Json& record, const Json& options) {
  if (str(record, "status") != "COMPLETED")
    return Error{"NOT_COMPLETED", "Only a finished skill check has a next-step plan."};
  const std::string track = str(options, "track");
  const std::string firstName = text::trim(str(options, "first_name"));
  const Json& subtests = obj(record, "subtests");
  const Json& computed = obj(record, "computed");
  const Json& profile = obj(computed, "weakness_profile");
  const bool memo = get(computed, "memorisation_alert") == Json(true);

  struct Hit {
    std::string focus, status;
  };
  std::vector<Hit> hits;
  auto hit = [&](const char* focus, const std::string& s) {
    if (!s.empty() && rank(s) < 2) hits.push_back({focus, s});
  };
  {
    std::string s;
    // Sounds merges subtests 1 and 2 into the worse status; for example, MASTERED and DEVELOPING
    // give a DEVELOPING hit.
    for (const char* p : {"subtest1_letters", "subtest2_sounds"})
      if (auto st = subtestStatus(subtests, p)) s = s.empty() ? *st : worse(s, *st);
    hit("sounds", s);
  }
  if (auto st = subtestStatus(subtests, "subtest3_blend")) {
    const Json& pct = get(obj(subtests, "subtest3_blend"), "nonword_pct");
    // Blend is forced to GAP when nonword_pct is below 70 or the memorisation alert is set, even
    // if the subtest itself is MASTERED; a score of 65 gives GAP.
    bool low = pct.is_number() && pct.get<double>() < 70;
    hit("blend", (low || memo) ? "GAP" : *st);
  }
  if (auto st = subtestStatus(subtests, "subtest4_read")) hit("read", *st);
  const Json& und = obj(subtests, "subtest5_understand");
  long long lit = programme::wholeNumber(get(und, "literal_correct")).value_or(0);
  long long inf = programme::wholeNumber(get(und, "inferential_correct")).value_or(0);
  // Understand counts only when literal plus inferential correct is under 3, and any status other
  // than GAP becomes DEVELOPING; for example, 1 + 1 = 2 with MASTERED gives a DEVELOPING hit.
  if (auto st = subtestStatus(subtests, "subtest5_understand"))
    if (lit + inf < 3) hit("understand", *st == "GAP" ? "GAP" : "DEVELOPING");
  // Grammar is considered for every track other than B1 and B2, including an empty track.
  if (track != "B1" && track != "B2")
    if (auto st = subtestStatus(subtests, "subtest6_grammar")) hit("grammar", *st);

  // The focus is the first GAP hit in the fixed order, else the first hit of any kind, else
  // on_track; for example, read DEVELOPING with understand GAP gives understand.
  std::string focus = "on_track";
  for (const Hit& h : hits)
    if (h.status == "GAP") {
      focus = h.focus;
      break;
    }
  if (focus == "on_track" && !hits.empty()) focus = hits.front().focus;

  Json sounds = Json::array();
  // Keeps at most four distinct sounds, with weak phonemes before weak letters.
  auto addSound = [&](const std::string& s) {
    if (!s.empty() && sounds.size() < 4 && std::find(sounds.begin(), sounds.end(), Json(s)) == sounds.end())
      sounds.push_back(s);
  };
  for (const Json& p : arr(profile, "weak_phonemes")) addSound(str(p, "phoneme"));
  for (const Json& l : arr(profile, "weak_letters"))
    if (l.is_string()) addSound(l.get<std::string>());
  Json words = Json::array();
  const Json& ww = obj(profile, "weak_words");
  // Keeps at most six distinct words, with nonwords before decodable words.
  for (const char* kind : {"nonwords", "decodable"})
    for (const Json& w : arr(ww, kind)) {
      std::string t = str(w, "word");
      if (!t.empty() && words.size() < 6 && std::find(words.begin(), words.end(), Json(t)) == words.end())
        words.push_back(t);
    }
  Json targeted{{"phonemes_to_flash", sounds}, {"words_for_chain", words}};
  std::string cardLabel;
  // A grammar card is chosen only for INT and ADV, from the first weak grammar rule; for other
  // tracks the grammar step has an empty label, so withList leaves out the parentheses.
  if (track == "INT" || track == "ADV") {
    const Json& wg = arr(profile, "weak_grammar");
    if (!wg.empty()) {
      Card c = grammarCard(str(wg[0], "rule"));
      targeted["grammar_card"] = c.id;
      cardLabel = c.label;
    }
  }

  std::string step, pack, tier;
  if (focus == "sounds") {
    std::string list = joinFirst(sounds, 3);
    step = "Add " + (list.empty() ? std::string("the missed sounds") : list) +
           " to the Silent Signal 3+2+1 cards and the Minimal Pair Battle.";
    pack = "HP_SOUNDS", tier = "Stay / consolidate F1";
  } else if (focus == "blend") {
    step =
        withList("Hold the move-up; run Arm Tapping, Word Chain and made-up word breakdown", joinFirst(words, 3), ".");
    pack = "HP_BLEND", tier = "Hold move-up · F1–F2 bridge";
  } else if (focus == "read") {
    step = withList("Run a Minimal Pair Battle and a tricky-word flash", joinFirst(words, 4), ".");
    pack = "HP_READ", tier = "F2 / Intermediate";
  } else if (focus == "understand") {
    // Literal correct is weighted by 2 and inferential by 3. For example, 1 and 1 give 2 against
    // 3, so "Who and What" is asked first; 3 and 2 give 6 against 6, so all four kinds are asked.
    long long l = lit * 2, i = inf * 3;
    std::string kinds = l < i ? "Who and What" : i < l ? "Why and How" : "Who, What, Why and How";
    step = "In Tiered Q&A, ask " + (firstName.empty() ? std::string("the child") : firstName) + " the " + kinds +
           " questions first and use the four-part bookmark.";
    pack = "HP_UNDERSTAND", tier = "Intermediate / Advanced";
  } else if (focus == "grammar") {
    step = withList("Use the Jolly Grammar colour-underline and punctuation fix card", cardLabel, ".");
    pack = "HP_GRAMMAR", tier = "Advanced / reading buddy prep";
  } else {
    step = "On track: keep to this week’s plan and check again in four weeks.";
    pack = "HP_WEEK", tier = "Stay in the current track";
  }

  const std::string now = str(options, "now");
  Json plan = Json::object();
  plan["id"] = str(options, "id");
  plan["cohort_id"] = str(record, "cohort_id");
  plan["student_id"] = str(record, "student_id");
  plan["source_assessment_id"] = str(record, "id");
  plan["created_at"] = now;
  plan["engine_version"] = "rules-1";
  plan["primary_focus_skill"] = focus;
  plan["targeted_items"] = targeted;
  plan["classroom_next_step"] = step;
  // The pack is looked up only after the plan is filled in; an unknown pack returns BAD_PACK and
  // the partly built plan is dropped.
  const Json* p = homePack(pack);
  if (!p) return Error{"BAD_PACK", "That home pack does not exist."};
  setPack(plan, *p, firstName);
  plan["tier_suggestion"] = tier;
  // New plans start as PENDING_REVIEW with empty decision fields, the only state that approvePlan
  // and overridePlan accept.
  plan["decision"] = "PENDING_REVIEW";
  plan["override_note"] = nullptr;
  plan["decided_by"] = nullptr;
  plan["decided_at"] = nullptr;
  plan["updated_at"] = now;
  plan["updated_by_device"] = str(options, "device_id");
  return plan;
}

// Returns only the changed copies, not the whole list: each other pending plan for the same
// student becomes SUPERSEDED and is stamped with the new plan's created_at and device. Decided
// plans and non-objects are skipped, and a non-array input gives an empty result.
Json supersedePlans(const Json& plans, const Json& plan) {
  Json out = Json::array();
  const std::string student = str(plan, "student_id"), id = str(plan, "id");
  if (!plans.is_array()) return out;
  for (const Json& p : plans) {
    if (!p.is_object() || str(p, "student_id") != student || str(p, "id") == id) continue;
    if (str(p, "decision") != "PENDING_REVIEW") continue;
    Json c = p;
    c["decision"] = "SUPERSEDED";
    c["updated_at"] = get(plan, "created_at");
    c["updated_by_device"] = get(plan, "updated_by_device");
    out.push_back(c);
  }
  return out;
}

// Works on a copy, so the caller's plan is unchanged; only a PENDING_REVIEW plan can be approved.
Result<Json> approvePlan(const Json& plan, const std::string& by, const std::string& at) {
  if (str(plan, "decision") != "PENDING_REVIEW") return notPending();
  Json p = plan;
  p["decision"] = "APPROVED";
  p["decided_by"] = by;
  p["decided_at"] = at;
  p["updated_at"] = at;
  return p;
}

Result<Json> overridePlan(const Json& plan, const Json& note, const std::string& by, const std::string& at,
                          const Json& changes) {
  if (str(plan, "decision") != "PENDING_REVIEW") return notPending();
  // The note is NFC-normalised and trimmed, then it must be 1 to 280 code points long; a
  // non-string note becomes empty and so gives NOTE_REQUIRED.
  std::string n = note.is_string() ? text::trim(text::nfc(note.get<std::string>())) : "";
  if (n.empty() || text::codePointLength(n) > 280)
    return Error{"NOTE_REQUIRED", "Write a short note on what you changed and why."};
  const Json* pack = nullptr;
  // The pack is checked before any field is copied, so an unknown pack fails without a partial
  // change.
  if (get(changes, "home_pack").is_string()) {
    pack = homePack(str(changes, "home_pack"));
    if (!pack) return Error{"BAD_PACK", "That home pack does not exist."};
  }
  Json p = plan;
  // A blank or missing value leaves the plan's existing text in place.
  for (const char* k : {"classroom_next_step", "tier_suggestion"}) {
    std::string v = text::trim(text::nfc(str(changes, k)));
    if (!v.empty()) p[k] = v;
  }
  // The pack and its tip are reset only when the id changes, so choosing the same pack keeps the
  // old tip text; the tip name comes from changes, and a blank name gives the default phrases.
  if (pack && str(*pack, "id") != str(obj(plan, "home_pack"), "id")) setPack(p, *pack, str(changes, "first_name"));
  p["decision"] = "OVERRIDDEN";
  p["override_note"] = n;
  p["decided_by"] = by;
  p["decided_at"] = at;
  p["updated_at"] = at;
  return p;
}

Json skillCheckLine(const Json& checks, std::string_view studentId) {
  const Json* latest = nullptr;
  // Compares assessed_on, then updated_at, then id in UTF-16 order; on a full tie the check found
  // first is kept.
  auto newer = [](const Json& a, const Json& b) {
    for (const char* k : {"assessed_on", "updated_at", "id"}) {
      int c = text::compareUtf16(str(a, k), str(b, k));
      if (c != 0) return c > 0;
    }
    return false;
  };
  if (checks.is_array())
    for (const Json& c : checks)
      if (str(c, "student_id") == studentId && str(c, "status") == "COMPLETED" && (!latest || newer(c, *latest)))
        latest = &c;
  // A student with no completed check gets a dash and a null check_id.
  if (!latest) return Json{{"text", "—"}, {"check_id", nullptr}};
  const Json& subtests = obj(*latest, "subtests");
  const Json& blendPct = get(obj(subtests, "subtest3_blend"), "nonword_pct");
  std::string pct = blendPct.is_number() ? text::numberToString(blendPct.get<double>()) : "";
  std::string t;
  // For a move-up check with a blend score, 70 or more reads as OK and anything lower as Memo; 72
  // gives "Made-up words 72% · OK".
  if (str(*latest, "purpose") == "MOVE_UP_CHECK" && !pct.empty()) {
    t = blendPct.get<double>() >= 70 ? "Made-up words " + pct + "% · OK" : "Blend " + pct + "% · Memo";
  } else if (get(obj(*latest, "computed"), "memorisation_alert") == Json(true)) {
    t = pct.empty() ? "Memorisation alert" : "Blend " + pct + "% · Memo";
  } else {
    // With no weakest subtest, the line shows words per minute from part 4B if that is a number,
    // and otherwise "All OK".
    Json weakest = weakestSubtest(subtests);
    if (weakest.is_null()) {
      const Json& wcpm = get(obj(obj(subtests, "subtest4_read"), "4B"), "wcpm");
      t = wcpm.is_number() ? text::numberToString(wcpm.get<double>()) + " wpm · OK" : "All OK";
    } else {
      static const std::map<std::string, std::string> labels = {
          {"subtest1_letters", "Letters"}, {"subtest2_sounds", "Sounds"},         {"subtest3_blend", "Blend"},
          {"subtest4_read", "Read"},       {"subtest5_understand", "Understand"}, {"subtest6_grammar", "Grammar"}};
      std::string s = subtestStatus(subtests, weakest.get<std::string>()).value_or("");
      // GAP shows as "gap", DEVELOPING as "growing", and any other status as "OK".
      std::string word = s == "GAP" ? "gap" : s == "DEVELOPING" ? "growing" : "OK";
      t = labels.at(weakest.get<std::string>()) + " · " + word;
    }
  }
  return Json{{"text", t}, {"check_id", str(*latest, "id")}};
}

}  // namespace vrd::assess
