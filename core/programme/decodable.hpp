// Whether a text is readable at a point of the course: every word judged by the banks, the tricky
// words, the names or the spelling rules, with exactly what a reader would still need to know.
#pragma once
#include <string>
#include <vector>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::programme {

using Json = text::Json;

// One piece of a word cut by the spelling rules: its letters and the alternatives that satisfy it.
struct RulePiece {
  std::string text;
  std::vector<std::string> needs;  // empty for an uncut piece
  bool vowel = false;
  bool uncut = false;
};
// Cuts a lower-case a–z word by the rule table of the given phonemes (null: the built-in inventory).
std::vector<RulePiece> cutByRules(const std::string& word, const Json& phonemes = Json());

// known = {sounds, patterns, tricky}; lexicon = {phonemes, layer1, layer2, tricky, names}, any part
// missing or the whole null meaning the built-in content.
Json checkDecodable(const std::string& text, const Json& known, const Json& lexicon);
Result<Json> checkDecodableAt(const std::string& text, const std::string& band, const std::string& lesson,
                              const Json& lexicon);
// Messages for a result against a text kind (MINIBOOK, P4_SENTENCES, INT_PASSAGE) or
// {min_ratio, max_out}; empty when the text passes.
Result<Json> decodabilityIssues(const Json& result, const Json& threshold);
// Math.round(ratio × 1000) / 10 followed by "%".
std::string percentText(double ratio);

}  // namespace vrd::programme
