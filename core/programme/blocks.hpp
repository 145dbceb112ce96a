// Lesson blocks: the built-in block types and the club's own, their limits and settings, the big-screen
// text rule, seat instructions, bells, presets, the class timeline and the record of blocks marked done.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/json.hpp"

namespace vrd::programme::blocks {

using Json = text::Json;

// ---- small readers shared with the plans
std::optional<long long> whole(const Json& v);  // a whole number (no fraction), else nothing
std::optional<double> number(const Json& v);    // a finite number, else nothing
std::string strOr(const Json& obj, std::string_view key, std::string fallback = {});
bool isText(const Json& v, size_t maxChars, bool allowEmpty = true);
// A valid ISO instant "YYYY-MM-DDTHH:MM:SS(.s…)Z", written with milliseconds; nothing when invalid.
std::optional<std::string> instantKey(const Json& v);

// ---- catalogue
const Json& catalogue();
const Json& blockMessages();  // fixed sentences of the block pages
const std::vector<std::string>& builtinIds();
bool isBuiltinId(std::string_view id);
bool isPhase(const Json& v);
bool isSeat(const Json& v);  // T1, T2, T3
const Json* catalogueEntry(std::string_view type);
Json catalogueRecord(std::string_view id);  // the built-in as a block type record
Json blockSpec(std::string_view type);      // null for an unknown type
long long defaultMinutes(std::string_view type);

// ---- club types (configuration = the cohort's config or null)
Json clubBlockTypes(const Json& configuration);
Json normaliseBlockType(const Json& raw);
Json blockTypeProblems(const Json& record);
Json builtinType(const Json& configuration, std::string_view id);
bool isCustomised(const Json& configuration, std::string_view id);
Json customType(const Json& configuration, std::string_view id);  // null when missing or deleted
Json removedBuiltins(const Json& configuration);
Json blockTypesFor(const Json& configuration);
Json typeOfBlock(const Json& configuration, const Json& block);
Json durationLimits(const Json& configuration);
// min/max of a block under a limits lookup (null = the catalogue; a typed type not in it gets 1–90).
std::pair<long long, long long> limitsOf(const Json& limits, const Json& block);
Json mergeBlockTypes(const Json& mine, const Json& theirs);
// A new teacher-defined type, and "Copy as a new block type" of any type.
Json newBlockType(std::string_view id, const Json& now);
Json copyBlockType(const Json& type, std::string_view id, const Json& now);
// What the block editor says the big screen shows, or null.
Json screenPreview(const Json& type);
// The line shown before deleting a type: how many sessions' plans use it.
std::string blockTypeUsageLine(const Json& sessions, std::string_view typeId);
bool isValidSettingValue(const Json& setting, const Json& value);
Json settingValue(const Json& type, const Json& block, std::string_view settingId);
Json settingDefault(const Json& type, std::string_view settingId);

// ---- content of a block
// Merges `changes` into the block's content and normalises it; returns the new content (maybe empty).
Json normaliseContent(std::string_view type, const Json& content);
Json contentProblems(std::string_view type, const Json& content, const std::string& path);
std::optional<std::string> normaliseCardNumber(const Json& v);

// ---- the big screen
Json bigScreenProblems(std::string_view text);
bool passesBigScreen(std::string_view text);
Json customCardProblems(const Json& content, std::string_view what);
// A type's name as the big screen may show it.
std::string screenName(const Json& type);

// ---- timeline
Json planProblems(const Json& blocks, const Json& limits);
Json seatNotes(const Json& block, long long stationIndex, std::string_view staffMode);
Json blockBells(const Json& block, long long stationIndex, std::string_view staffMode);
Json buildTimeline(const Json& blocks, std::string_view staffMode, const Json& limits);
Json presetIds();
const Json* presetOf(std::string_view id);
Json presetBlocks(std::string_view id);
Json presetPlan(std::string_view id);
std::string nearestPreset(double minutes);
Json fillPlaceholders(std::string_view text, const Json& values);
Json blockControls(std::string_view type);
Json scriptLines(const Json& block, std::string_view staffMode);
// The row's "Settings: …" line for a block of a type with settings ("" when there is nothing to show).
std::string settingsSummary(const Json& type, const Json& block);
std::optional<std::string> viewOf(const Json& block);

// ---- blocks done
bool isBlockDone(const Json& session, std::string_view key);
Json markBlockDone(const Json& session, std::string_view blockKey, const Json& classKey, const Json& at,
                   const Json& by);
Json undoBlockDone(const Json& session, std::string_view blockKey, const Json& classKey, const Json& at);
Json classesDone(const Json& session, std::string_view blockKey, const Json& classes);
bool blockDoneForAll(const Json& session, std::string_view blockKey, const Json& classes);
Json mergeBlocksDone(const Json& a, const Json& b);

}  // namespace vrd::programme::blocks
