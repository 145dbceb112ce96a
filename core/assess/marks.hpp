// Item marks of the placement check and every count kept from them: the tap cycle and tags, line
// skips, error and tag counts, early stops, the story's words per minute, and the questions.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::assess {

using Json = text::Json;

// PARAGRAPH, STORY, REAL_WORD, NONWORD, LETTER.
bool isSubtask(std::string_view s);
std::string subtaskLabel(std::string_view s);

Json itemsOf(const Json& form, std::string_view subtask);
Json linesOf(const Json& form, std::string_view subtask);

// action = { kind: tap|accent|error|hesitation|clear, tag }.
Result<Json> markItem(const Json& marks, std::string_view subtask, long long index, std::string_view token,
                      const Json& action);
// The mark of an item, or null when it has none (right).
Json markAt(const Json& marks, long long index);
Json skipLine(const Json& marks, std::string_view subtask, const Json& tokens, long long start, long long end);
Json unskipLine(const Json& marks, long long start, long long end);
bool isLineSkipped(const Json& marks, long long start, long long end);

// A tag_counts map with every key at 0.
Json emptyTagCounts();
Json countMarks(const Json& marks, long long attempted);
Json totalTagCounts(const Json& form, const Json& subtasks);

// { start, end } or null.
Json earlyStopRange(const Json& form, std::string_view subtask);
bool earlyStopTriggered(const Json& form, std::string_view subtask, const Json& marks);

Result<long long> cwpm(const Json& words, const Json& errors, const Json& seconds);
Result<Json> storyScore(const Json& marks, long long bracket, const Json& elapsed);
Json comprehensionScore(const Json& responses);
Json dominantLanguage(const Json& responses);  // "EN", "IG", "MIX" or null
Json activeQuestions(const Json& form, long long bracket);

// Keys on the item grid: { mode: TAP_CYCLE|RIGHT_WRONG, key, current, count, timer: NONE|WAITING|RUNNING|STOPPED }.
Json gridKey(const Json& input);
// The actions that give an item the keyed outcome (right, wrong, self, clear), from its current mark.
Json markActions(std::string_view outcome, const Json& mark, std::string_view mode = "TAP_CYCLE");
// How an item shows: { symbol, spoken, tags, skipped }.
Json itemView(const Json& mark);

}  // namespace vrd::assess
