// What the lesson screens draw for a word: sound-button cells, bottle-cap groups, and the trap
// cards (minimal pairs, diphthongs, clusters, stress) with their small state machine.
#pragma once
#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::programme {

using Json = text::Json;

// word = {word?, segments: [text | {text, mark?, stop?, sound?}], tricky?, igbo_gloss?} or a bank record.
// → {word, cells: [{index, text, mark, stop, sound, phoneme}], marks, stop, arc, gloss, tricky}.
Result<Json> displayCells(const Json& word);
// caps = {parts, marks: {silent?, magic_e?}} → {groups: [{tokens: [{letter, face, magic}], linked}], bridge}.
Result<Json> bottleCaps(const Json& caps);

// kind PAIR, DIPHTHONG, CLUSTER or STRESS; library/packs null for the built-in ones.
Result<Json> trapCard(const std::string& kind, const std::string& id, const Json& library, const Json& packs);
Json trapCardState(const Json& card);
// action = {type: "go" | "pick" | "quiz" | anything else, index?, random?}.
Json trapCardAction(const Json& card, const Json& state, const Json& action);
// {prompt, hand, faces} for drawing: faces per word HEARD / TRAP when revealed.
Json trapCardView(const Json& card, const Json& state);

}  // namespace vrd::programme
