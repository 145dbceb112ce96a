// The season rules answer the same in WebAssembly as in the native CLI, and the wrappers type them.
import { describe, expect, it } from "vitest";
import { callText } from "./core";
import { buildLessonSet, lessonGroupsLine, littleBookPictures, pairBattleLine, validateSeasonLesson } from "./seasons";
import { nativeCall } from "../testing/native";

const jumpB1 = { club_track_lesson_jumps: { B1: [{ week: 5, season: 2, lesson_no: 2 }] } };

describe("season rules through the core", () => {
  it("gives byte-identical answers natively and in WebAssembly", () => {
    const calls: [string, unknown[]][] = [
      ["programme.validateSeasonLesson", [{ lesson_id: "L13", theme: { en: "Cafe\u0301", ig: " " } }]],
      ["programme.validateSeasonLessons", [[{ lesson_id: "L01" }, { lesson_id: "L01" }]]],
      ["programme.buildLessonSet", [jumpB1, 5, "SEASON_A", [{ lesson_id: "L02", n: 2 }]]],
      ["programme.lessonGroupsLine", [{ WHOLE: { lesson: "L05" }, B1: { lesson: "L02" } }, "SEASON_B"]],
      ["programme.redAlertFocusOf", [" Long: ship, sheep. ", [{ screen: "Long: ship, sheep.", focus: ["VOWEL_LENGTH"] }]]],
      ["programme.seasonLibrary", [[{ pack: "SEASON_B" }]]],
    ];
    for (const [op, args] of calls) {
      const json = JSON.stringify(args);
      expect(callText(op, json), op).toBe(nativeCall(op, json));
    }
  });

  it("types the answers for pages", () => {
    const set = buildLessonSet(jumpB1, 5, "SEASON_A", []);
    expect(set.slots.B1).toEqual({ season: 2, lesson: "L02", lesson_no: 2 });
    expect(lessonGroupsLine(set.slots, "SEASON_A")).toBe("SA-L05 · SA-L02");
    expect(pairBattleLine({ left: "ship", right: "sheep", focus: "VOWEL_LENGTH" })).toBe(
      "Make the long one longer: ship, sheep.",
    );
    expect(littleBookPictures("b")).toEqual(["b-p1", null, "b-p3", "b-p4", "b-p5", "b-p6", "b-p7", null]);
    const v = validateSeasonLesson([]);
    expect(v.ok ? [] : v.errors).toEqual([{ path: "$", message: "expected an object" }]);
  });
});
