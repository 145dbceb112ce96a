// The phonics word banks and their notation: layer-1 sound boxes, layer-2 pattern specs, tricky words,
// names and contrast packs, with the built-in content and the rules that read them.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/json.hpp"

namespace vrd::programme {

using Json = text::Json;

// The sounds layer-2 specs may name besides the inventory's own.
const std::vector<std::string>& extraSounds();

// Built-in content (parsed once). Each is the JSON value the operations hand out for a null argument.
const Json& builtinPhonemes();                      // the 42 phoneme records
const Json& builtinLayer1();                        // layer-1 word records, groups G1…G7 in order
const Json& builtinLayer2();                        // layer-2 word records, the 36 lists in order
const Json& builtinTricky();                        // the 72 tricky words in teaching order, then friend and school
const Json& builtinNames();                         // proper names that are always readable
const Json& builtinPacks();                         // the contrast packs
const Json& phonicsContent(std::string_view file);  // a whole content file under phonics/, or null

// A content argument: null (or absent) gives the built-in value.
const Json& orBuiltin(const Json& v, const Json& builtin);

// Layer 1: "th/th_voiced i s" → {word, phoneme_boxes, phoneme_ids, blending_mode}.
Json buildWordRecord(const Json& phonemes, const std::string& word, const Json& spec);
// Words whose every sound is known, those with a focus sound first, each part in bank order.
Json decodableWords(const Json& words, const Json& known, const Json& focus);
Json decodableWordsForStatus(const Json& bank, const Json& status);
// The record whose word equals the trimmed, lower-cased text, or null.
Json findWord(const Json& words, const std::string& text);

// Layer 2. parsePatternSpec → {pieces, issues}; buildPatternWord → the word record (issues aside).
Json parsePatternSpec(const std::string& spec);
Json buildPatternWord(const std::string& spec);

// Letters of a tricky word in runs sharing one flag: [{text, tricky}].
Json trickyRuns(const Json& trickyWord);
// Packs with the given tags first (tag by tag), then those sharing a focus sound, then the rest.
Json contrastPacksFor(const Json& packs, const Json& tags, const Json& focusSounds);

// Phonics plan and status helpers.
Json phonicsPlanOf(const Json& cohort);
Json teamPhonicsStatus(const Json& cohort, const std::string& team, const Json& week);
Json focusSounds(const Json& status);
Json taughtSounds(const Json& status);

// Phoneme facts read from a phoneme list (the built-in one or a caller's).
struct PhonemeTable {
  struct Entry {
    std::string id;
    std::vector<std::string> spellings;
    std::string type;
  };
  std::vector<Entry> entries;
  const Entry* byId(std::string_view id) const;
  // Ids of the phonemes whose spellings contain the text, in list order.
  std::vector<std::string> idsSpelled(std::string_view text) const;
  bool isVowel(std::string_view id) const;
};
PhonemeTable phonemeTable(const Json& phonemes);
const PhonemeTable& builtinPhonemeTable();

}  // namespace vrd::programme
