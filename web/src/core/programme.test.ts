// The programme rules answer the same in WebAssembly as in the native CLI, failures included.
import { describe, expect, it } from "vitest";
import { callText, CoreError } from "./core";
import { clubSkinForWeek, cycleForWeek, dayNumber, knownContent, seatForWeek, vocabulary, weekNumberOf } from "./programme";
import { nativeCall } from "../testing/native";

const config = {
  club_season_start_week: 3,
  club_lesson_jumps: [{ week: 10, season: 1, lesson_no: 3 }],
  club_track_lesson_jumps: { B1: [{ week: 10, season: 1, lesson_no: 8 }] },
};

describe("programme rules through the core", () => {
  it("gives byte-identical answers natively and in WebAssembly", () => {
    const calls: [string, unknown[]][] = [
      ["programme.weekNumberOf", ["2025-01-05", "2025-01-08"]],
      ["programme.weekNumberOf", ["2025-02-29", "2025-01-08"]],
      ["programme.weekStartDate", [1, "2025-01-08"]],
      ["programme.weekEndInstant", [52, "2025-01-08"]],
      ["programme.dayNumber", ["0099-01-01"]],
      ["programme.dayNumber", ["2025-1-05"]],
      ["programme.seatForWeek", [6, { "6": "T2" }]],
      ["programme.seatForWeek", [2.5]],
      ["programme.lessonPositionForWeek", [config, 11, "WHOLE"]],
      ["programme.lessonPositionForWeek", [config, 11, "B1"]],
      ["programme.cycleForWeek", [config, 27]],
      ["programme.clubSkinForWeek", [null, 30, ["SEASON_A", "SEASON_B"]]],
      ["programme.knownContent", ["INT", "L04"]],
      ["programme.lessonSummary", [null, "L04", "B2", null]],
      ["programme.clubCyclesProblem", [[{ cycle_no: 1, start_week: 201, theme_pack: "SEASON_A" }]]],
      ["programme.vocabulary", []],
      ["programme.absenceStreaks", [[{ week_number: 2, attendance_records: [{ student_id: "a", status: "A" }] }]]],
      ["programme.weeklyTargets", [{ UGO: { start_week: 2, start_jolly_group: 1 }, ENYI: null }, 5]],
    ];
    for (const [op, args] of calls) {
      const json = JSON.stringify(args);
      expect(callText(op, json), op).toBe(nativeCall(op, json));
    }
  });

  it("types the answers for pages and throws range errors with their sentence", () => {
    expect(weekNumberOf("2025-01-13", "2025-01-08")).toBe(2);
    expect(dayNumber("1969-12-29")).toBe(-3);
    expect(seatForWeek(1)).toEqual({ kind: "BASELINE" });
    expect(seatForWeek(4)).toEqual({ kind: "SINGLE", seat: "T2", overridden: false });
    expect(cycleForWeek(null, 25)).toEqual({
      cycle: { cycle_no: 2, start_week: 25, theme_pack: "SEASON_C", part2_pack: "SEASON_A" },
      session: 1,
    });
    expect(clubSkinForWeek(null, 13, ["SEASON_A"])).toBe("SEASON_A");
    expect(knownContent("B1", "L01")).toEqual({ sounds: ["s", "a", "t"], patterns: [], tricky: [] });
    expect(vocabulary().season_a_themes[0]).toEqual({ lesson: "L01", en: "Hello, Rodi Dada!", ig: "Nnọọ!".normalize("NFC") });
    const err = (() => {
      try {
        seatForWeek(0);
      } catch (e) {
        return e;
      }
    })();
    expect(err).toBeInstanceOf(CoreError);
    expect(err).toMatchObject({ code: "RangeError", message: "week must be an integer >= 1: 0" });
    expect(() => dayNumber("2025-02-29")).toThrow("no such date: 2025-02-29");
  });
});
