// The block operations of the operation table: types, limits, content, the big-screen rule, seat lines,
// bells, presets, the timeline and blocks done.
#include "api/registry.hpp"
#include "programme/blocks.hpp"
#include "text/utf.hpp"

namespace vrd::programme::blocks {
namespace {
using api::Args;

// A code that is not a string, null included, becomes the empty string instead of being refused,
// so the blocks function receives it and decides what an unknown type, id or preset gives.
std::string code(const Args& a, size_t i) {
  const Json& v = a.at(i);
  return v.is_string() ? v.get<std::string>() : std::string();
}
// Text the big screen would show; a far longer text is not a card and is refused rather than scanned.
std::string screenText(const Args& a, size_t i) {
  std::string t = a.str(i, "text");
  if (text::codePointLength(t) > 1000) a.wrong("text", "text of at most 1000 characters");
  return t;
}
// Only the lower bound is checked here; how high an index may go is left to seatNotes and
// blockBells.
long long station(const Args& a, size_t i) {
  long long s = a.integer(i, "station index", 0);
  if (s < 0) a.wrong("station index", "0 or more");
  return s;
}
// Exactly two spellings pass; any other text, including a different letter case, is reported
// through a.wrong under the staff mode label.
std::string staff(const Args& a, size_t i) {
  std::string s = a.str(i, "staff mode", "3_ADULTS");
  if (s != "3_ADULTS" && s != "2_ADULTS") a.wrong("staff mode", "3_ADULTS or 2_ADULTS");
  return s;
}

// Only six lists of catalogue() are copied into the answer, joined by the builtin and preset ids
// and the block messages; any other key catalogue() holds is not exposed.
VRD_OP("programme.blockVocabulary", 0, 0, "()", [](const Args&) -> Json {
  Json c = catalogue();
  return {{"phases", c["phases"]},    {"views", c["views"]},     {"places", c["places"]},
          {"scopes", c["scopes"]},    {"screens", c["screens"]}, {"kinds", c["kinds"]},
          {"builtins", builtinIds()}, {"presets", presetIds()},  {"messages", blockMessages()}};
});
VRD_OP("programme.blockSpec", 1, 1, "(type)", [](const Args& a) -> Json { return blockSpec(code(a, 0)); });
VRD_OP("programme.defaultMinutes", 1, 1, "(type)", [](const Args& a) -> Json { return defaultMinutes(code(a, 0)); });
VRD_OP("programme.durationLimits", 1, 1, "(configuration)",
       [](const Args& a) -> Json { return durationLimits(a.at(0)); });
VRD_OP("programme.blockTypesFor", 1, 1, "(configuration)",
       [](const Args& a) -> Json { return blockTypesFor(a.at(0)); });
VRD_OP("programme.removedBuiltins", 1, 1, "(configuration)",
       [](const Args& a) -> Json { return removedBuiltins(a.at(0)); });
VRD_OP("programme.builtinType", 2, 2, "(configuration, id)",
       [](const Args& a) -> Json { return builtinType(a.at(0), code(a, 1)); });
VRD_OP("programme.isCustomised", 2, 2, "(configuration, id)",
       [](const Args& a) -> Json { return isCustomised(a.at(0), code(a, 1)); });
VRD_OP("programme.customType", 2, 2, "(configuration, id)",
       [](const Args& a) -> Json { return customType(a.at(0), code(a, 1)); });
VRD_OP("programme.typeOfBlock", 2, 2, "(configuration, block)",
       [](const Args& a) -> Json { return typeOfBlock(a.at(0), a.obj(1, "block")); });
VRD_OP("programme.normaliseBlockType", 1, 1, "(record)",
       [](const Args& a) -> Json { return normaliseBlockType(a.at(0)); });
VRD_OP("programme.blockTypeProblems", 1, 1, "(record)",
       [](const Args& a) -> Json { return blockTypeProblems(a.at(0)); });
VRD_OP("programme.mergeBlockTypes", 2, 2, "(mine, theirs)",
       [](const Args& a) -> Json { return mergeBlockTypes(a.at(0), a.at(1)); });
// The id is read as text, but now goes on as raw JSON, so its form is left to newBlockType.
VRD_OP("programme.newBlockType", 2, 2, "(id, now)",
       [](const Args& a) -> Json { return newBlockType(a.str(0, "id"), a.at(1)); });
VRD_OP("programme.copyBlockType", 3, 3, "(type, id, now)",
       [](const Args& a) -> Json { return copyBlockType(a.obj(0, "type"), a.str(1, "id"), a.at(2)); });
VRD_OP("programme.screenPreview", 1, 1, "(type)",
       [](const Args& a) -> Json { return screenPreview(a.obj(0, "type")); });
VRD_OP("programme.blockTypeUsageLine", 2, 2, "(sessions, typeId)",
       [](const Args& a) -> Json { return blockTypeUsageLine(a.at(0), a.str(1, "type id")); });
VRD_OP("programme.settingValue", 3, 3, "(type, block, settingId)",
       [](const Args& a) -> Json { return settingValue(a.at(0), a.at(1), code(a, 2)); });
VRD_OP("programme.isValidSettingValue", 2, 2, "(setting, value)",
       [](const Args& a) -> Json { return isValidSettingValue(a.at(0), a.at(1)); });
VRD_OP("programme.planProblems", 2, 2, "(blocks, limits)",
       [](const Args& a) -> Json { return planProblems(a.arr(0, "blocks"), a.at(1)); });
// seatNotes and blockBells take the same three arguments through the same station and staff
// checks, so at this level one accepts exactly what the other does.
VRD_OP("programme.seatNotes", 3, 3, "(block, stationIndex, staffMode)",
       [](const Args& a) -> Json { return seatNotes(a.obj(0, "block"), station(a, 1), staff(a, 2)); });
VRD_OP("programme.blockBells", 3, 3, "(block, stationIndex, staffMode)",
       [](const Args& a) -> Json { return blockBells(a.obj(0, "block"), station(a, 1), staff(a, 2)); });
VRD_OP("programme.scriptLines", 2, 2, "(block, staffMode)",
       [](const Args& a) -> Json { return scriptLines(a.obj(0, "block"), staff(a, 1)); });
VRD_OP("programme.buildTimeline", 3, 3, "(blocks, staffMode, limits)",
       [](const Args& a) -> Json { return buildTimeline(a.arr(0, "blocks"), staff(a, 1), a.at(2)); });
VRD_OP("programme.presetBlocks", 1, 1, "(presetId)", [](const Args& a) -> Json { return presetBlocks(code(a, 0)); });
VRD_OP("programme.presetPlan", 1, 1, "(presetId)", [](const Args& a) -> Json { return presetPlan(code(a, 0)); });
VRD_OP("programme.nearestPreset", 1, 1, "(minutes)",
       [](const Args& a) -> Json { return nearestPreset(a.num(0, "minutes")); });
VRD_OP("programme.fillPlaceholders", 2, 2, "(text, values)", [](const Args& a) -> Json {
  std::string t = a.str(0, "text");
  // This bound counts bytes, unlike the code points of screenText: 40000 three-byte characters
  // make 120000 bytes and are refused, though far fewer than 100000 characters.
  if (t.size() > 100000) a.wrong("text", "text of at most 100000 bytes");
  return fillPlaceholders(t, a.at(1));
});
VRD_OP("programme.bigScreenProblems", 1, 1, "(text)",
       [](const Args& a) -> Json { return bigScreenProblems(screenText(a, 0)); });
// An object content is bounded before customCardProblems runs: a string card_title over 1000 code
// points, a card_lines that is not an array or holds over 20 entries, and any string line over
// 1000 code points go to a.wrong. A non-object content, a missing key, or a title or line that is
// not a string passes unchecked.
VRD_OP("programme.customCardProblems", 2, 2, "(content, what)", [](const Args& a) -> Json {
  const Json& c = a.at(0);
  if (c.is_object()) {
    if (c.contains("card_title") && c["card_title"].is_string() &&
        text::codePointLength(c["card_title"].get<std::string>()) > 1000)
      a.wrong("content", "a card of short texts");
    if (c.contains("card_lines") && (!c["card_lines"].is_array() || c["card_lines"].size() > 20))
      a.wrong("content", "a card of up to 20 lines");
    if (c.contains("card_lines"))
      for (const Json& l : c["card_lines"])
        if (l.is_string() && text::codePointLength(l.get<std::string>()) > 1000)
          a.wrong("content", "a card of short texts");
  }
  return customCardProblems(c, a.str(1, "what"));
});
VRD_OP("programme.settingsSummary", 2, 2, "(type, block)",
       [](const Args& a) -> Json { return settingsSummary(a.at(0), a.at(1)); });
VRD_OP("programme.blockControls", 1, 1, "(type)", [](const Args& a) -> Json { return blockControls(code(a, 0)); });
VRD_OP("programme.normaliseContent", 2, 2, "(type, content)",
       [](const Args& a) -> Json { return normaliseContent(code(a, 0), a.at(1)); });

// isBlockDone, classesDone and blockDoneForAll take the session with a.at as any value, while
// markBlockDone and undoBlockDone read it with a.obj.
VRD_OP("programme.isBlockDone", 2, 2, "(session, key)",
       [](const Args& a) -> Json { return isBlockDone(a.at(0), a.str(1, "key")); });
VRD_OP("programme.markBlockDone", 5, 5, "(session, blockKey, classKey, at, by)", [](const Args& a) -> Json {
  // classKey goes on with a.at, and at and by with a.any, so none of the three is narrowed to a
  // kind here.
  return markBlockDone(a.obj(0, "session"), a.str(1, "block key"), a.at(2), a.any(3, "at"), a.any(4, "by"));
});
VRD_OP("programme.undoBlockDone", 4, 4, "(session, blockKey, classKey, at)", [](const Args& a) -> Json {
  return undoBlockDone(a.obj(0, "session"), a.str(1, "block key"), a.at(2), a.any(3, "at"));
});
VRD_OP("programme.classesDone", 3, 3, "(session, blockKey, classes)",
       [](const Args& a) -> Json { return classesDone(a.at(0), a.str(1, "block key"), a.at(2)); });
VRD_OP("programme.blockDoneForAll", 3, 3, "(session, blockKey, classes)",
       [](const Args& a) -> Json { return blockDoneForAll(a.at(0), a.str(1, "block key"), a.at(2)); });
// Both inputs go on as raw JSON; inside the lambda a is still the Args object, not the first input
// the signature calls a.
VRD_OP("programme.mergeBlocksDone", 2, 2, "(a, b)",
       [](const Args& a) -> Json { return mergeBlocksDone(a.at(0), a.at(1)); });

}  // namespace
}  // namespace vrd::programme::blocks
