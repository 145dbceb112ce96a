// The phonics rules answer the same in WebAssembly as in the native CLI, and the wrappers type them.
import { describe, expect, it } from "vitest";
import { callText } from "./core";
import {
  checkDecodableAt,
  decodabilityIssues,
  insertIgboLetter,
  parseLessonCode,
  pickQuiz,
  trapCard,
  trapCardAction,
  trapCardState,
  unitForWeek,
} from "./phonics";
import { nativeCall } from "../testing/native";

const story = "Ada's cat sat on a mat. The dog was hot! Cake and rain, café, quite a great poem.";

describe("phonics rules through the core", () => {
  it("gives byte-identical answers natively and in WebAssembly", () => {
    const calls: [string, unknown[]][] = [
      ["programme.checkDecodableAt", [story, "INT", "L05", null]],
      ["programme.checkDecodableAt", [story, "B1", "L99", null]],
      ["programme.checkDecodable", ["sky happy knight", { sounds: ["s", "c_k"], patterns: ["y_ie"], tricky: [] }, null]],
      ["programme.buildPatternWord", ["r u nn^ + i ng"]],
      ["programme.parsePatternSpec", ["j u m p + ed/t + l y ."]],
      ["programme.pickQuiz", ["G3W2", 5, 42]],
      ["programme.pickQuiz", ["G2W4", 6, -3.5]],
      ["programme.unitSkills", ["G2W1", null]],
      ["programme.insertIgboLetter", ["😀ab", 1, 3, "ọ"]],
      ["programme.chainStep", [["h|a|t", "h|a|t|s"], 1]],
      ["programme.displayCells", [{ segments: ["ụ", "l", "ọ"] }]],
      ["programme.trapCard", ["STRESS", "ba·*na·na."]],
      ["programme.decodableWordsForStatus", [null, { mastered: ["s", "a", "t"], current: ["i", "p"] }]],
    ];
    for (const [op, args] of calls) {
      const json = JSON.stringify(args);
      expect(callText(op, json), op).toBe(nativeCall(op, json));
    }
  });

  it("types the answers for pages", () => {
    const r = checkDecodableAt("Ada’s cat sat.", "B1", "L03");
    expect(r.names).toEqual(["ada"]);
    expect(r.ratio).toBe(1);
    expect(decodabilityIssues(checkDecodableAt("pat pat tip sat", "B1", "L01"), "MINIBOOK")).toEqual([
      "decodable 25% is below 80% (1 of 4 words)",
      "3 out-of-syllabus words (max 0): pat (p); tip (i, p)",
    ]);
    expect(unitForWeek({}, "UGO", 1)).toEqual({ unit: "INTRO", lesson_number: 1 });
    expect(parseLessonCode(" sa-int-l12 ")).toEqual({ pack: "SEASON_A", level: "INT", lesson: "L12" });
    expect(pickQuiz("G1W4").every((q) => q.source_unit !== "G1W4")).toBe(true);
    expect(insertIgboLetter("Nn", null, null, "ọ")).toEqual({ value: "Nnọ", caret: 3 });
    const card = trapCard("PAIR", "bad-dad");
    const before = trapCardState(card);
    expect(trapCardAction(card, before, { type: "quiz", random: 1.5 })).toEqual(before);
  });
});
