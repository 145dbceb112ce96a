// The placement content and its start-up check. The check reports every problem with a JSON path
// so a maintainer can find the broken field; a set with any problem is never used.
#include "assess/content.hpp"

#include <set>

#include "content/content.hpp"
#include "programme/calendar.hpp"
#include "text/unicode.hpp"

namespace vrd::assess {

// Each list is built once and returned by reference; allTags is accentTags followed by errorTags,
// and tagRank, isAccentTag and isErrorTag depend on that order.
const std::vector<std::string>& accentTags() {
  static const std::vector<std::string> t = {"A-th", "A-vw", "A-vf"};
  return t;
}
const std::vector<std::string>& errorTags() {
  static const std::vector<std::string> t = {"E-cd", "E-ep", "E-bd", "E-nm"};
  return t;
}
const std::vector<std::string>& allTags() {
  static const std::vector<std::string> t = {"A-th", "A-vw", "A-vf", "E-cd", "E-ep", "E-bd", "E-nm"};
  return t;
}
// Linear search by position in allTags; an unknown tag gives -1. Example: "A-vf" gives 2, "E-cd"
// gives 3.
int tagRank(std::string_view tag) {
  const auto& t = allTags();
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] == tag) return static_cast<int>(i);
  return -1;
}
bool isAccentTag(std::string_view tag) {
  int r = tagRank(tag);
  // Ranks 0 to 2 are the three accent tags; an unknown tag's -1 is neither accent nor error.
  return r >= 0 && r < 3;
}
// Ranks 3 and up are the error tags; -1 fails the test.
bool isErrorTag(std::string_view tag) { return tagRank(tag) >= 3; }

const Json& listOr(const Json& v) {
  // A function-local static, so the returned reference stays valid after the call, which a
  // temporary empty list would not.
  static const Json empty = Json::array();
  return v.is_array() ? v : empty;
}

const Json& builtinContent() {
  // Runs once; a missing content file and a parse failure both leave null, which contentOr passes
  // on and checkContent reports.
  static const Json c = [] {
    auto text = content::get(kContentPath);
    if (!text) return Json(nullptr);
    auto parsed = text::parseJson(*text);
    return parsed.ok() ? parsed.value() : Json(nullptr);
  }();
  return c;
}

const Json& contentOr(const Json& content) { return content.is_null() ? builtinContent() : content; }

// An object is taken as the form itself without any lookup. A string is matched against each
// form_id in content.forms in order and the first match wins; any other kind, or content without a
// forms list, gives null. The pointer points into the content, so it lives as long as that content
// does; for null content that is the built-in static.
const Json* formOf(const Json& content, const Json& form) {
  if (form.is_object()) return &form;
  if (!form.is_string()) return nullptr;
  const Json& c = contentOr(content);
  if (!c.is_object() || !c.contains("forms") || !c["forms"].is_array()) return nullptr;
  for (const Json& f : c["forms"])
    if (f.is_object() && f.value("form_id", Json()) == form) return &f;
  return nullptr;
}

// Falls back to a static empty object, so callers can always look keys up in the result; rule
// lookups then use their own defaults.
const Json& scoringRules(const Json& content) {
  static const Json empty = Json::object();
  const Json& c = contentOr(content);
  if (!c.is_object()) return empty;
  auto it = c.find("scoring_rules");
  return it != c.end() && it->is_object() ? *it : empty;
}

namespace {

using programme::wholeNumber;

// Collects problems instead of stopping at the first, so one run reports every broken field. Each
// helper records a problem under a path such as "$.forms[0].label" and returns null or nothing
// when the value is unusable, so callers skip the checks that depend on it.
class Checker {
 public:
  Json problems = Json::array();
  void add(const std::string& path, const std::string& message) {
    problems.push_back(Json{{"path", path}, {"message", message}});
  }

  // Recurses through the whole content; every key and string must already be in NFC, tested by
  // normalising and comparing. Numbers, booleans and null are not checked.
  void nfcWalk(const Json& v, const std::string& path) {
    if (v.is_string()) {
      const auto& s = v.get_ref<const std::string&>();
      if (text::nfc(s) != s) add(path, "text is not in NFC");
    } else if (v.is_object()) {
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (text::nfc(it.key()) != it.key()) add(path + "." + it.key(), "key is not in NFC");
        nfcWalk(it.value(), path + "." + it.key());
      }
    } else if (v.is_array()) {
      for (size_t i = 0; i < v.size(); ++i) nfcWalk(v[i], path + "[" + std::to_string(i) + "]");
    }
  }

  // The member, or null after reporting it missing / of the wrong kind.
  const Json* member(const Json& o, const std::string& key, const std::string& path, Json::value_t kind,
                     const char* what) {
    auto it = o.find(key);
    const std::string p = path + "." + key;
    if (it == o.end()) {
      add(p, "is missing");
      return nullptr;
    }
    // Asking for number_integer accepts any JSON number, leaving range and wholeness to whole();
    // other kinds must match the type exactly.
    bool okKind = kind == Json::value_t::number_integer ? it->is_number() : it->type() == kind;
    if (kind == Json::value_t::string && !it->is_string()) okKind = false;
    if (!okKind) {
      add(p, std::string("must be ") + what);
      return nullptr;
    }
    return &*it;
  }
  const Json* array(const Json& o, const std::string& key, const std::string& path) {
    return member(o, key, path, Json::value_t::array, "a list");
  }
  const Json* object(const Json& o, const std::string& key, const std::string& path) {
    return member(o, key, path, Json::value_t::object, "an object");
  }
  // Besides being text, the string must be non-empty; an empty one is reported as "must not be
  // empty" and treated as unusable.
  const Json* string(const Json& o, const std::string& key, const std::string& path) {
    const Json* v = member(o, key, path, Json::value_t::string, "text");
    if (v && v->get_ref<const std::string&>().empty()) {
      add(path + "." + key, "must not be empty");
      return nullptr;
    }
    return v;
  }
  // Accepts what programme::wholeNumber accepts. When hi is below lo, as with the defaults lo 0
  // and hi -1, there is no upper bound. Example: lo 1 and hi 60 reject 0 and 61 with "from 1 to
  // 60"; with the defaults, -2 gets "of at least 0".
  std::optional<long long> whole(const Json& o, const std::string& key, const std::string& path, long long lo = 0,
                                 long long hi = -1) {
    auto it = o.find(key);
    const std::string p = path + "." + key;
    if (it == o.end()) {
      add(p, "is missing");
      return std::nullopt;
    }
    auto n = wholeNumber(*it);
    if (!n || *n < lo || (hi >= lo && *n > hi)) {
      add(p, hi >= lo ? "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi)
                      : "must be a whole number of at least " + std::to_string(lo));
      return std::nullopt;
    }
    return n;
  }
  void ratio(const Json& o, const std::string& key, const std::string& path) {
    auto it = o.find(key);
    if (it == o.end()) return add(path + "." + key, "is missing");
    // The negated comparison also rejects NaN, since NaN >= 0 is false; infinity is rejected by
    // isfinite.
    if (!it->is_number() || !(it->get<double>() >= 0) || !std::isfinite(it->get<double>()))
      add(path + "." + key, "must be a number of at least 0");
  }
  void boolean(const Json& o, const std::string& key, const std::string& path) {
    member(o, key, path, Json::value_t::boolean, "true or false");
  }

  // Strictly increasing, each within 0..count-1, the last one count-1.
  void lineBreaks(const Json& breaks, size_t count, const std::string& path) {
    // prev starts below every valid index. Example with 10 tokens: [4, 9] passes; [4, 4] fails at
    // the second; [4, 8] fails because the last break must be 9. An out-of-range value is
    // reported, but prev still takes the larger value, so [5, 3, 9] reports only the 3.
    long long prev = -1;
    if (breaks.empty()) add(path, "must list the last token of each line");
    for (size_t i = 0; i < breaks.size(); ++i) {
      const std::string p = path + "[" + std::to_string(i) + "]";
      auto n = wholeNumber(breaks[i]);
      if (!n) {
        add(p, "must be a whole number");
        continue;
      }
      if (*n < 0 || *n >= static_cast<long long>(count))
        add(p, "must be within the tokens (0 to " + std::to_string(static_cast<long long>(count) - 1) + ")");
      else if (*n <= prev)
        add(p, "must be greater than the line break before it");
      // Checked apart from the range test, so a last value of 12 with 10 tokens gets both
      // messages.
      if (i + 1 == breaks.size() && *n != static_cast<long long>(count) - 1)
        add(p, "the last line break must be the last token (" + std::to_string(static_cast<long long>(count) - 1) +
                   ")");
      prev = std::max(prev, *n);
    }
  }

  // Returns the number of tokens (0 when they are unusable).
  size_t passage(const Json& p, const std::string& path, const std::set<std::string>& tags) {
    // count stays 0 when tokens is missing or not a list, so each index check that follows treats
    // the passage as empty and reports any index. Malformed tokens are reported but still counted.
    size_t count = 0;
    if (const Json* toks = array(p, "tokens", path)) {
      count = toks->size();
      if (count == 0) add(path + ".tokens", "must not be empty");
      for (size_t i = 0; i < toks->size(); ++i) {
        const Json& t = (*toks)[i];
        if (!t.is_string() || t.get_ref<const std::string&>().empty() ||
            t.get_ref<const std::string&>().find(' ') != std::string::npos)
          add(path + ".tokens[" + std::to_string(i) + "]", "must be one word of text");
      }
    }
    // Compared only when total_words itself is a valid whole number.
    if (auto n = whole(p, "total_words", path); n && *n != static_cast<long long>(count))
      add(path + ".total_words", "must equal the number of tokens (" + std::to_string(count) + ")");
    if (const Json* br = array(p, "line_breaks", path)) lineBreaks(*br, count, path + ".line_breaks");
    if (const Json* w = array(p, "igbo_watch_indices", path))
      for (size_t i = 0; i < w->size(); ++i) {
        const std::string wp = path + ".igbo_watch_indices[" + std::to_string(i) + "]";
        const Json& e = (*w)[i];
        if (!e.is_object()) {
          add(wp, "must be an object");
          continue;
        }
        // The index must be non-negative, the default lower bound of whole, and below the token
        // count.
        if (auto n = whole(e, "index", wp); n && *n >= static_cast<long long>(count))
          add(wp + ".index", "must be within the tokens");
        // tags holds only the codes that passed the dictionary check earlier in run, so a hint is
        // also rejected when its dictionary entry was itself broken.
        if (const Json* h = string(e, "tag_hint", wp); h && !tags.count(h->get<std::string>()))
          add(wp + ".tag_hint", "must be a tag of the dictionary");
        string(e, "note", wp);
      }
    return count;
  }

  void form(const Json& f, const std::string& path, const Json& rules, const std::set<std::string>& tags) {
    string(f, "label", path);
    if (const Json* p = object(f, "paragraph", path)) {
      size_t n = passage(*p, path + ".paragraph", tags);
      // The early stop index must point at a token of the paragraph; with no usable tokens any
      // value is reported.
      if (auto e = whole(*p, "early_stop_sentence_end_index", path + ".paragraph");
          e && *e >= static_cast<long long>(n))
        add(path + ".paragraph.early_stop_sentence_end_index", "must be within the paragraph");
    }
    if (const Json* s = object(f, "story_orf", path)) {
      const std::string sp = path + ".story_orf";
      size_t n = passage(*s, sp, tags);
      // The story's own limit must be 1 to 60 seconds and, when the scoring rules give
      // story_time_limit_sec as a whole number, equal to it; when the rules lack it, only the
      // range is checked.
      auto limit = whole(*s, "time_limit_sec", sp, 1, 60);
      auto ruleLimit = wholeNumber(rules.value("story_time_limit_sec", Json()));
      if (limit && ruleLimit && *limit != *ruleLimit)
        add(sp + ".time_limit_sec", "must equal the scoring rules' story_time_limit_sec (" +
                                        std::to_string(*ruleLimit) + ")");
      if (const Json* qs = array(*s, "comprehension_questions", sp)) {
        // Question ids must be unique within one story; the same id may appear in the other form.
        std::set<std::string> ids;
        for (size_t i = 0; i < qs->size(); ++i) {
          const std::string qp = sp + ".comprehension_questions[" + std::to_string(i) + "]";
          const Json& q = (*qs)[i];
          if (!q.is_object()) {
            add(qp, "must be an object");
            continue;
          }
          if (const Json* id = string(q, "q_id", qp); id && !ids.insert(id->get<std::string>()).second)
            add(qp + ".q_id", "question ids must be unique");
          if (const Json* t = string(q, "type", qp); t && *t != "LITERAL" && *t != "INFERENTIAL")
            add(qp + ".type", "must be LITERAL or INFERENTIAL");
          // The question is tied to a word index of the story, so the index must name one of its
          // tokens.
          if (auto u = whole(q, "unlock_after_word_index", qp); u && *u >= static_cast<long long>(n))
            add(qp + ".unlock_after_word_index", "must be within the story");
          string(q, "en_prompt", qp);
          string(q, "ig_support_prompt", qp);
          if (const Json* ex = array(q, "expected_concepts", qp))
            for (size_t k = 0; k < ex->size(); ++k)
              if (!(*ex)[k].is_string()) add(qp + ".expected_concepts[" + std::to_string(k) + "]", "must be text");
        }
      }
    }
    // A wrong length is reported in addition to checking each present item, so a list of 4 real
    // words gets one length problem and still has each item checked.
    auto exact = [&](const Json* list, size_t want, const std::string& p) {
      if (list && list->size() != want) add(p, "must hold exactly " + std::to_string(want) + " items");
    };
    if (const Json* rw = array(f, "real_words", path)) {
      exact(rw, 5, path + ".real_words");
      for (size_t i = 0; i < rw->size(); ++i) {
        const std::string ip = path + ".real_words[" + std::to_string(i) + "]";
        if (!(*rw)[i].is_object()) {
          add(ip, "must be an object");
          continue;
        }
        string((*rw)[i], "word", ip);
        string((*rw)[i], "structure", ip);
        string((*rw)[i], "target_check", ip);
      }
    }
    if (const Json* nw = object(f, "nonwords", path)) {
      const std::string np = path + ".nonwords";
      string(*nw, "practice_item", np);
      if (const Json* items = array(*nw, "items", np)) {
        exact(items, 5, np + ".items");
        for (size_t i = 0; i < items->size(); ++i) {
          const std::string ip = np + ".items[" + std::to_string(i) + "]";
          if (!(*items)[i].is_object()) {
            add(ip, "must be an object");
            continue;
          }
          string((*items)[i], "word", ip);
          array((*items)[i], "phonemes", ip);
        }
      }
    }
    if (const Json* ls = array(f, "letter_sounds", path)) {
      exact(ls, 10, path + ".letter_sounds");
      for (size_t i = 0; i < ls->size(); ++i) {
        const std::string ip = path + ".letter_sounds[" + std::to_string(i) + "]";
        if (!(*ls)[i].is_object()) {
          add(ip, "must be an object");
          continue;
        }
        for (const char* k : {"grapheme", "display_alt", "target_ipa", "igbo_trap_type"}) string((*ls)[i], k, ip);
      }
    }
  }

  // Order matters: scoring_rules is read before the forms so each form's time limit can be
  // compared with it, and the tag dictionary before the forms so watch hints can be checked
  // against the accepted codes.
  void run(const Json& c) {
    if (!c.is_object()) return add("$", "the content must be an object");
    nfcWalk(c, "$");
    string(c, "bundle_id", "$");
    string(c, "version", "$");
    // A missing key and any value other than the exact string "NFC" give the same message.
    if (auto it = c.find("unicode_normalization"); it == c.end() || *it != "NFC")
      add("$.unicode_normalization", "must be exactly \"NFC\"");
    if (const Json* a = object(c, "assent_script", "$")) {
      string(*a, "igbo_greeting", "$.assent_script");
      string(*a, "prompt_summary", "$.assent_script");
    }
    // Stays an empty object when scoring_rules is missing or not an object, so form() then skips
    // the time limit comparison.
    Json rules = Json::object();
    if (const Json* r = object(c, "scoring_rules", "$")) {
      rules = *r;
      const std::string rp = "$.scoring_rules";
      for (const char* k : {"hesitation_timeout_sec", "comprehension_item_soft_limit_sec",
                            "paragraph_max_true_errors_for_pass", "story_max_true_errors_for_pass",
                            "real_words_min_for_nonword_check", "real_words_min_for_L2",
                            "nonwords_min_for_decoding_pass", "letters_min_for_L1", "letter_name_prompt_max_count",
                            "orf_reference_cwpm"})
        whole(*r, k, rp);
      whole(*r, "story_time_limit_sec", rp, 1, 60);
      ratio(*r, "comprehension_sufficient_ratio", rp);
      if (const Json* pt = object(*r, "promotion_thresholds", rp)) {
        const std::string pp = rp + ".promotion_thresholds";
        if (const Json* ab = object(*pt, "A_to_B", pp))
          for (const char* k : {"min_letter_sounds", "min_real_words", "min_nonwords"}) whole(*ab, k, pp + ".A_to_B");
        if (const Json* bc = object(*pt, "B_to_C", pp)) {
          whole(*bc, "max_paragraph_true_errors", pp + ".B_to_C");
          boolean(*bc, "require_paragraph_fluid", pp + ".B_to_C");
          whole(*bc, "min_nonwords", pp + ".B_to_C");
        }
        if (const Json* cc = object(*pt, "L3_to_L4_captain", pp)) {
          whole(*cc, "max_story_true_errors", pp + ".L3_to_L4_captain");
          boolean(*cc, "require_story_fluid", pp + ".L3_to_L4_captain");
          ratio(*cc, "min_comp_ratio", pp + ".L3_to_L4_captain");
        }
      }
    }
    std::set<std::string> tags;
    if (const Json* d = object(c, "igbo_tag_dictionary", "$")) {
      // Checks one dictionary list against its fixed tag codes: each entry's code must belong to
      // this list and appear once, and counts_as_error must equal isError; afterwards every
      // expected code must be present. Only codes passing all the code tests go into tags.
      auto list = [&](const char* key, const std::vector<std::string>& codes, bool isError) {
        const std::string lp = std::string("$.igbo_tag_dictionary.") + key;
        const Json* l = array(*d, key, "$.igbo_tag_dictionary");
        if (!l) return;
        std::set<std::string> seen;
        for (size_t i = 0; i < l->size(); ++i) {
          const std::string ep = lp + "[" + std::to_string(i) + "]";
          const Json& e = (*l)[i];
          if (!e.is_object()) {
            add(ep, "must be an object");
            continue;
          }
          const Json* code = string(e, "code", ep);
          string(e, "label", ep);
          if (code) {
            std::string cs = code->get<std::string>();
            if (std::find(codes.begin(), codes.end(), cs) == codes.end())
              add(ep + ".code", "is not a tag of this list");
            else if (!seen.insert(cs).second)
              add(ep + ".code", "is listed twice");
            else
              tags.insert(cs);
          }
          // A missing counts_as_error or any non-boolean value also fails, since it must equal
          // true or false exactly.
          if (auto it = e.find("counts_as_error"); it == e.end() || *it != Json(isError))
            add(ep + ".counts_as_error", isError ? "must be true" : "must be false");
        }
        for (const auto& code : codes)
          if (!seen.count(code)) add(lp, "misses the tag " + code);
      };
      list("accent_exempt", accentTags(), false);
      list("decoding_errors", errorTags(), true);
    }
    if (const Json* forms = array(c, "forms", "$")) {
      // Counts each valid form id so a missing or duplicated form is reported once for the list;
      // other ids are reported per entry.
      int a = 0, b = 0;
      for (size_t i = 0; i < forms->size(); ++i) {
        const std::string fp = "$.forms[" + std::to_string(i) + "]";
        const Json& f = (*forms)[i];
        if (!f.is_object()) {
          add(fp, "must be an object");
          continue;
        }
        if (const Json* id = string(f, "form_id", fp)) {
          if (*id == "FORM_A")
            ++a;
          else if (*id == "FORM_B")
            ++b;
          else
            add(fp + ".form_id", "must be FORM_A or FORM_B");
        }
        // Runs even when form_id was wrong or missing, so the form's other problems are reported
        // as well.
        form(f, fp, rules, tags);
      }
      if (a != 1) add("$.forms", "FORM_A must be present once");
      if (b != 1) add("$.forms", "FORM_B must be present once");
    }
  }
};

}  // namespace

// Null content means the built-in set; when that could not be read, the single problem at "$" says
// so and nothing else is checked.
Json checkContent(const Json& content) {
  Checker c;
  const Json& set = contentOr(content);
  if (set.is_null()) {
    c.add("$", "the built-in content could not be read");
    return c.problems;
  }
  c.run(set);
  return c.problems;
}

}  // namespace vrd::assess
