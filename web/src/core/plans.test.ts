// Plans through the WebAssembly core: plan files are exactly what JSON.stringify writes, the same bytes as the
// native build, and the lesson wrapper tells "no lesson" from "clear the entry".
import { describe, expect, it } from "vitest";
import { callText } from "./core";
import { nativeCall } from "../testing/native";
import { addClassPart, newPlan, readPlanFile, setLesson, setStartClock, writePlanFile, type Plan } from "./plans";

describe("lesson plans through the core", () => {
  it("writes plan files as JSON.stringify(plan, null, 2) plus a newline, byte for byte as natively", () => {
    let plan: Plan = newPlan("club_standard_120", "L04", "7:05");
    plan = addClassPart(plan, "INT", "", "HANDWRITING", "INT");
    plan = setLesson(plan, "storytelling-1@INT", { pack: "SEASON_B", lesson: "L04" });
    const text = writePlanFile(plan);
    expect(text).toBe(JSON.stringify(JSON.parse(text), null, 2) + "\n");
    const read = readPlanFile(text);
    expect(read.ok && read.plan.schema_version).toBe("1.6.0");
    expect(read.ok && read.plan.start_clock).toBe("07:05");
    const args = JSON.stringify([plan, null]);
    expect(callText("programme.writePlanFile", args)).toBe(nativeCall("programme.writePlanFile", args));
  });

  it("sets a lesson to none for one key, or clears the entry", () => {
    const plan = setLesson(newPlan("club_standard_120", null), "station_split-1@B1", { pack: "SEASON_A", lesson: "L02" });
    expect(setLesson(plan, "station_split-1@B1", null).lessons).toEqual({ "station_split-1@B1": null });
    expect(setLesson(plan, "station_split-1@B1", undefined).lessons).toBeUndefined();
    expect(setStartClock(plan, "24:00")).toEqual(plan);
  });
});
