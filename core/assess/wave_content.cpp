// Big-assessment content checks. A set that fails any rule is never run: the pages show the
// broken-content page instead, so every rule here names the exact place it failed.
#include "assess/wave_content.hpp"

#include <set>
#include <string>

#include "api/registry.hpp"
#include "assess/content.hpp"
#include "content/content.hpp"
#include "programme/calendar.hpp"
#include "text/unicode.hpp"

namespace vrd::assess {
namespace {

using programme::wholeNumber;

// Collects problems in the order the checks run. Each entry is { path, message }, where the path
// starts at "$" and uses JSON-path style such as $.forms[1].orf.tokens[2].
struct Problems {
  Json list = Json::array();
  void add(const std::string& path, const std::string& message) {
    list.push_back(Json{{"path", path}, {"message", message}});
  }
};

// True when the token is a string ending in . ? or ! after at most one closing quote or bracket is
// removed. So `dog.` and `dog."` both end a sentence. In `dog.")` only the ")" is stripped, the
// quote is then last, and the check fails. A token that is only a closing mark is not stripped.
bool endsSentence(const Json& token) {
  if (!token.is_string()) return false;
  std::string t = token.get<std::string>();
  // A closing quote or bracket may follow the mark.
  for (const char* close : {"\"", "\u201D", "\u2019", "'", ")", "]"}) {
    std::string c = close;
    if (t.size() > c.size() && t.compare(t.size() - c.size(), c.size(), c) == 0) {
      t.resize(t.size() - c.size());
      break;
    }
  }
  return !t.empty() && (t.back() == '.' || t.back() == '?' || t.back() == '!');
}
// Index of the last token of each sentence.
std::vector<long long> sentenceEnds(const Json& tokens) {
  // Example: tokens ["Ada", "ran.", "She", "sat!"] give [1, 3]. Non-string tokens never end a
  // sentence.
  std::vector<long long> ends;
  for (size_t i = 0; i < tokens.size(); ++i)
    if (endsSentence(tokens[i])) ends.push_back(static_cast<long long>(i));
  return ends;
}
// Only ASCII capitals fail, so digits, punctuation and non-ASCII letters pass. An empty string or
// a non-string value fails.
bool lowerCase(const Json& v) {
  if (!v.is_string() || v.get_ref<const std::string&>().empty()) return false;
  for (unsigned char ch : v.get_ref<const std::string&>())
    if (ch >= 'A' && ch <= 'Z') return false;
  return true;
}
// Stricter than lowerCase: every byte must be a to z. So "kad" passes, while "Kad", "ka d" and any
// accented letter fail.
bool lettersAz(const Json& v) {
  if (!v.is_string() || v.get_ref<const std::string&>().empty()) return false;
  for (char ch : v.get_ref<const std::string&>())
    if (ch < 'a' || ch > 'z') return false;
  return true;
}
// Returns one shared static null for a missing key or a non-object. Chains like member(member(set,
// script), k) therefore never throw; they simply fail the type test that follows.
const Json& member(const Json& o, const char* key) {
  static const Json null;
  if (!o.is_object()) return null;
  auto it = o.find(key);
  return it == o.end() ? null : *it;
}

// Visits every string value in the set (object keys are not checked) and reports each one that NFC
// normalisation would change. The path grows by key and index as the walk descends.
void nfcWalk(const Json& v, const std::string& path, Problems& p) {
  if (v.is_string()) {
    if (text::nfc(v.get_ref<const std::string&>()) != v.get_ref<const std::string&>())
      p.add(path, "text is not in NFC");
  } else if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) nfcWalk(it.value(), path + "." + it.key(), p);
  } else if (v.is_array()) {
    for (size_t i = 0; i < v.size(); ++i) nfcWalk(v[i], path + "[" + std::to_string(i) + "]", p);
  }
}

// Only the last token is checked. An empty or absent token list is left to other rules.
void passageEnd(const Json& part, const std::string& path, Problems& p) {
  const Json& toks = member(part, "tokens");
  if (toks.is_array() && !toks.empty() && !endsSentence(toks.back()))
    p.add(path + ".tokens[" + std::to_string(toks.size() - 1) + "]", "must end with . ? or !");
}

// A non-object grid gets one problem and nothing else. wholeNumber gives an empty value for a
// missing or non-whole field, and that never equals 60 or the row length, so an absent field is
// reported too.
void grid(const Json& g, const std::string& path, long long row, size_t count, bool letters, Problems& p) {
  if (!g.is_object()) return p.add(path, "must be an object");
  if (wholeNumber(member(g, "time_limit_sec")) != 60) p.add(path + ".time_limit_sec", "must be 60");
  if (wholeNumber(member(g, "row_length")) != row) p.add(path + ".row_length", "must be " + std::to_string(row));
  const Json& items = member(g, "items");
  // A non-list items field also gets this count message, and the lower-case loop below is skipped
  // for it.
  if (!items.is_array() || items.size() != count)
    p.add(path + ".items", "must hold " + std::to_string(count) + " items");
  if (letters && items.is_array())
    for (size_t i = 0; i < items.size(); ++i)
      if (!lowerCase(items[i])) p.add(path + ".items[" + std::to_string(i) + "]", "must be lower case");
}

// The placement forms' made-up words, which a big form must not reuse.
std::set<std::string> placementNonwords() {
  // Reads the built-in placement content's forms and gathers each form's practice made-up word and
  // item words. Non-string entries are ignored.
  std::set<std::string> out;
  for (const Json& f : listOr(member(builtinContent(), "forms"))) {
    const Json& nw = member(f, "nonwords");
    if (member(nw, "practice_item").is_string()) out.insert(member(nw, "practice_item").get<std::string>());
    for (const Json& i : listOr(member(nw, "items")))
      if (member(i, "word").is_string()) out.insert(member(i, "word").get<std::string>());
  }
  return out;
}

}  // namespace

// Parsed at the first call only. A missing file or a parse failure leaves the cached value null
// for the rest of the run, and waveContentProblems then reports "$" as not an object.
const Json& waveContent() {
  static const Json c = [] {
    auto text = content::get(kWaveContentPath);
    if (!text) return Json(nullptr);
    auto parsed = text::parseJson(*text);
    return parsed.ok() ? parsed.value() : Json(nullptr);
  }();
  return c;
}

// Missing fields come through as null. A big form WAVE_A yields { form_id: WAVE_A, label,
// paragraph, real_words, nonwords, letter_sounds, story_orf }, where story_orf is the form's own
// orf object.
Json gateForm(const Json& form) {
  const Json& gate = member(form, "gate");
  Json f = {{"form_id", member(form, "form_id")}, {"label", member(form, "label")}};
  for (const char* k : {"paragraph", "real_words", "nonwords", "letter_sounds"}) f[k] = member(gate, k);
  f["story_orf"] = member(form, "orf");
  return f;
}

// Two early returns limit the report. A non-object set gives only the "$" problem. A forms field
// that is not a list stops the check after the top-level rules.
Json waveContentProblems(const Json& content) {
  Problems p;
  const Json& set = content.is_null() ? waveContent() : content;
  if (!set.is_object()) {
    p.add("$", "the content must be an object");
    return p.list;
  }
  nfcWalk(set, "$", p);
  for (const char* k : {"bundle_id", "version"})
    if (!member(set, k).is_string() || member(set, k).get<std::string>().empty())
      p.add(std::string("$.") + k, "must not be empty");
  // The comparison is with the exact string, so a missing field or a lower-case "nfc" fails.
  if (member(set, "unicode_normalization") != "NFC") p.add("$.unicode_normalization", "must be exactly \"NFC\"");
  // Each listed script key must be a non-empty string. A missing script object fails every one of
  // its keys.
  for (auto [script, keys] : {std::pair<const char*, std::vector<const char*>>{
                                  "intro_script", {"ig_greeting", "en_body", "ig_ready_check", "en_ready_check"}},
                              {"praise_script", {"ig", "en"}}})
    for (const char* k : keys)
      if (!member(member(set, script), k).is_string() || member(member(set, script), k).get<std::string>().empty())
        p.add(std::string("$.") + script + "." + k, "must not be empty");

  const Json& forms = member(set, "forms");
  if (!forms.is_array()) {
    p.add("$.forms", "must be a list");
    return p.list;
  }
  // Each id must appear exactly once. A missing id and a duplicate give the same $.forms problem.
  // Forms with other ids are not flagged here.
  static const char* const kIds[] = {"WAVE_A", "WAVE_B", "WAVE_C"};
  for (const char* id : kIds) {
    int n = 0;
    for (const Json& f : forms) n += member(f, "form_id") == id;
    if (n != 1) p.add("$.forms", std::string(id) + " must be present once");
  }
  // seenWords is shared by all forms, so a made-up word may appear only once in the whole set:
  // across gate practice items, gate items and nonword grids. It also may not be a placement
  // form's word. A word that fails the a–z rule is never recorded, so it cannot also trigger "is
  // used twice" later.
  const std::set<std::string> placement = placementNonwords();
  std::set<std::string> seenWords;
  auto madeUp = [&](const Json& w, const std::string& path) {
    if (!lettersAz(w)) return p.add(path, "must be letters a–z");
    const std::string s = w.get<std::string>();
    if (!seenWords.insert(s).second)
      p.add(path, "is used twice");
    else if (placement.count(s))
      p.add(path, "is used by a placement form");
  };

  // A form that is not an object, or that lacks a gate or passage, gets its structural problem and
  // is skipped. Later rules can therefore read gate and orf directly.
  for (size_t i = 0; i < forms.size(); ++i) {
    const std::string fp = "$.forms[" + std::to_string(i) + "]";
    const Json& f = forms[i];
    if (!f.is_object()) {
      p.add(fp, "must be an object");
      continue;
    }
    if (member(f, "needs_review").type() != Json::value_t::boolean)
      p.add(fp + ".needs_review", "must be true or false");
    if (!member(f, "gate").is_object() || !member(f, "orf").is_object()) {
      p.add(fp, "needs a gate and a passage");
      continue;
    }
    // The gate runs the placement machine, so it keeps every placement rule. The check wants a
    // whole placement set: the form goes in twice under the two placement ids.
    Json asPlacement = builtinContent();
    // If the built-in placement content is not an object, the placement rules are not applied to
    // this form.
    if (asPlacement.is_object()) {
      Json g = gateForm(f);
      Json a = g, b = g;
      a["form_id"] = "FORM_A";
      b["form_id"] = "FORM_B";
      asPlacement["forms"] = Json::array({a, b});
      // Only problems under $.forms[0] are kept, since forms[1] is an identical copy and would
      // repeat them; placement set-level problems are dropped. Paths map back to the big form:
      // $.forms[0].story_orf.tokens[2] becomes fp.orf.tokens[2], $.forms[0].paragraph.total_words
      // becomes fp.gate.paragraph.total_words, and the form root and label keep their place.
      for (const Json& prob : checkContent(asPlacement)) {
        std::string path = prob["path"].get<std::string>();
        const std::string head = "$.forms[0]";
        if (path.compare(0, head.size(), head) != 0) continue;
        std::string rest = path.substr(head.size());
        if (rest.rfind(".story_orf", 0) == 0)
          rest = ".orf" + rest.substr(10);
        else if (!rest.empty() && rest.rfind(".label", 0) != 0)
          rest = ".gate" + rest;
        p.add(fp + rest, prob["message"].get<std::string>());
      }
    }
    const Json& gate = f["gate"];
    const Json& orf = f["orf"];
    const Json& para = member(gate, "paragraph");
    passageEnd(para, fp + ".gate.paragraph", p);
    passageEnd(orf, fp + ".orf", p);
    auto paraEnds = sentenceEnds(listOr(member(para, "tokens")));
    // Example: if the paragraph's first sentence ends at token 6, early_stop_sentence_end_index
    // must be 6. A paragraph with no sentence end skips this rule.
    if (!paraEnds.empty() && wholeNumber(member(para, "early_stop_sentence_end_index")) != paraEnds.front())
      p.add(fp + ".gate.paragraph.early_stop_sentence_end_index", "must be the end of the first sentence");
    if (wholeNumber(member(orf, "time_limit_sec")) != 60) p.add(fp + ".orf.time_limit_sec", "must be 60");
    const Json& breaks = member(orf, "line_breaks");
    auto firstBreak = breaks.is_array() && !breaks.empty() ? wholeNumber(breaks[0]) : std::nullopt;
    auto firstLine = wholeNumber(member(orf, "first_line_words"));
    // Example: line_breaks starting at 7 need first_line_words 8. A missing or empty break list,
    // or a non-whole value, also fails.
    if (!firstBreak || !firstLine || *firstLine != *firstBreak + 1)
      p.add(fp + ".orf.first_line_words", "must be the first line break + 1");
    auto orfEnds = sentenceEnds(listOr(member(orf, "tokens")));
    const Json& qs = listOr(member(orf, "comprehension_questions"));
    for (size_t k = 0; k < qs.size(); ++k) {
      const std::string qp = fp + ".orf.comprehension_questions[" + std::to_string(k) + "]";
      auto s = wholeNumber(member(qs[k], "answer_sentence_index"));
      auto u = wholeNumber(member(qs[k], "unlock_after_word_index"));
      // Example: with sentence ends [5, 12, 20], answer_sentence_index 1 needs
      // unlock_after_word_index of at least 12, while an answer index of 3 or -1 is out of range.
      // A missing unlock index is not checked.
      if (!s || *s < 0 || *s >= static_cast<long long>(orfEnds.size()))
        p.add(qp + ".answer_sentence_index", "must be a sentence of the passage");
      else if (u && *u < orfEnds[static_cast<size_t>(*s)])
        p.add(qp + ".unlock_after_word_index", "unlocks before its answer sentence ends");
      // At least one non-empty string is needed. An empty list, or a list of only empty strings,
      // fails.
      bool any = false;
      for (const Json& e : listOr(member(qs[k], "expected_concepts")))
        any = any || (e.is_string() && !e.get<std::string>().empty());
      if (!any) p.add(qp + ".expected_concepts", "needs an expected answer");
    }
    const Json& letters = listOr(member(gate, "letter_sounds"));
    for (size_t k = 0; k < letters.size(); ++k)
      if (!lowerCase(member(letters[k], "grapheme")))
        p.add(fp + ".gate.letter_sounds[" + std::to_string(k) + "].grapheme", "must be lower case");
    // Letter grid: 10 per row, 50 lower-case items. Nonword grid: 5 per row, 30 items, with its
    // words held to the stricter madeUp rules below.
    grid(member(f, "letter_grid"), fp + ".letter_grid", 10, 50, true, p);
    grid(member(f, "nonword_grid"), fp + ".nonword_grid", 5, 30, false, p);
    const Json& nw = member(gate, "nonwords");
    madeUp(member(nw, "practice_item"), fp + ".gate.nonwords.practice_item");
    const Json& items = listOr(member(nw, "items"));
    for (size_t k = 0; k < items.size(); ++k)
      madeUp(member(items[k], "word"), fp + ".gate.nonwords.items[" + std::to_string(k) + "].word");
    const Json& gridWords = listOr(member(member(f, "nonword_grid"), "items"));
    for (size_t k = 0; k < gridWords.size(); ++k)
      madeUp(gridWords[k], fp + ".nonword_grid.items[" + std::to_string(k) + "]");
  }
  return p.list;
}

namespace {
using api::Args;
VRD_OP("assess.waveContent", 0, 0, "()", [](const Args&) -> Json { return waveContent(); });
// The content argument may be null, meaning the built-in set. Any other non-object is reported
// through a.wrong before the check runs.
VRD_OP("assess.waveContentProblems", 0, 1, "(content = built-in)", [](const Args& a) -> Json {
  const Json& c = a.at(0);
  if (!c.is_null() && !c.is_object()) a.wrong("content", "null (the built-in set) or a content object");
  return waveContentProblems(c);
});
VRD_OP("assess.gateForm", 1, 1, "(form)", [](const Args& a) -> Json { return gateForm(a.obj(0, "form")); });
}  // namespace

}  // namespace vrd::assess
