// The roster rules answer byte for byte the same in the WebAssembly core as in the native build
// (Unicode folding, digit-run order, dates), so every device sorts and searches alike.
import { describe, expect, it } from "vitest";
import { callText } from "../core/core";
import { nativeCall } from "../testing/native";

const kids = [
  { learner_code: "VBC-10", display_name: "Ọbịageli" },
  { learner_code: "vbc-9", display_name: "Ụzọma" },
  { learner_code: "VBC-0100", display_name: "Chidi" },
];
const sessions = [
  { class_session_id: "a", week_number: 2, session_date: "2026-01-17", attendance_records: [{ student_id: "x", status: "A" }] },
  { class_session_id: "b", week_number: 4, session_date: "2026-01-31", attendance_records: [{ student_id: "x", status: "P" }] },
];

describe("roster rules across builds", () => {
  it("gives the same answers natively and in WebAssembly", () => {
    const calls: [string, unknown[]][] = [
      ["roster.searchRoster", [kids, "o"]],
      ["roster.searchRoster", [kids, "ỤZỌ"]],
      ["roster.nextLearnerCode", [["VBC-999", "vbc-1000 ", "X-5"]]],
      ["roster.validateStudentDraft", [{ display_name: "", age_years: 7.5, learner_code: "VBC--1" }, { isNew: true }]],
      ["roster.sessionLabel", [{ session_date: "2026-02-28", session_name: "Ọ́ day" }]],
      ["roster.suggestSessionDate", [sessions, "2026-02-01", "2026-01-05"]],
      ["roster.refreshAbsenceCounts", [[{ student_id: "x", consecutive_absences: 3 }], sessions]],
      ["roster.validateConfig", [{ auto_lock_min: 0, group_size_ref: { min: 30, max: 20 } }]],
      ["roster.newCohort", [{ name: "Club", start_date: "2026-13-01" }, { random_bytes: [] }]],
    ];
    for (const [op, args] of calls) {
      const json = JSON.stringify(args);
      expect(callText(op, json), op).toBe(nativeCall(op, json));
    }
  });
});
