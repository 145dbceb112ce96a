// Opening a big assessment through the sealed store: a new run on the offered round and form stores the
// child's form rotation, opening again resumes it (also while its copy is still in the saver), and a
// profile without the right to run assessments, a club with the big assessment off or a run from another
// device start nothing.
import { beforeAll, describe, expect, it } from "vitest";
import type { RecordStore } from "../../store";
import { openStore, student } from "../../store/testkit";
import type { WaveAssessment } from "../../core/assess-wave";
import { assessmentSaver } from "../saver";
import { NO_RIGHT_TEXT, openWaveRun, runWaveEvent } from "./run";

const windows = { BASELINE: { from_week: 1, to_week: 2 }, MIDLINE: { from_week: 12, to_week: 13 }, ENDLINE: { from_week: 24, to_week: 25 } };
const cohort = { cohort_id: "c1", start_date: "2026-03-02", config: { wave_windows: windows } };
const ctx = (over: Record<string, unknown> = {}) => ({
  cohort,
  teacher: { teacher_id: "t1", seat: "T1" },
  now: "2026-03-10T09:00:00.000Z",
  today: "2026-03-10",
  can: () => true,
  ...over,
});

let store: RecordStore;
beforeAll(async () => {
  store = (await openStore()).store;
  await store.students.put(student("s1", "c1", { active: true, learner_code: "VR-0001" }));
  await store.students.put(student("s2", "c1", { active: true, learner_code: "VR-0002" }));
});

describe("opening a big assessment", () => {
  it("starts on the offered round and form, stores the rotation, and resumes the same run", async () => {
    const first = await openWaveRun({ student: "s1" }, ctx(), store);
    expect(first.record.form_id).toBe("WAVE_A");
    expect(first.record.wave_machine_state).toMatchObject({ wave: "BASELINE", phase: "ASSENT" });
    expect((await store.students.get("s1"))?.wave_form_sequence).toEqual(["WAVE_A", "WAVE_B", "WAVE_C"]);

    // Still only in the saver: the pending copy is what opens.
    const step = await runWaveEvent(first.record, { type: "ASSENT", granted: true, at: "2026-03-10T09:00:05.000Z" }, { cohort, student: first.student });
    expect(step.problem).toBeNull();
    const again = await openWaveRun({ student: "s1" }, ctx(), store);
    expect(again.record.assessment_id).toBe(first.record.assessment_id);
    expect(again.record.wave_machine_state?.phase).toBe("INTRO");
    await assessmentSaver(store).drain();
    const byId = await openWaveRun({ id: first.record.assessment_id }, ctx(), store);
    expect(byId.record.wave_machine_state?.phase).toBe("INTRO");
  });

  it("starts nothing without the right, with the big assessment off, or for a run on another device", async () => {
    const before = (await store.assessments.query({ cohort_id: "c1" })).length;
    await expect(openWaveRun({ student: "s2" }, ctx({ can: () => false }), store)).rejects.toThrow(NO_RIGHT_TEXT);
    await expect(openWaveRun({ student: "s2" }, ctx({ cohort: { ...cohort, config: {} } }), store)).rejects.toThrow(
      "The big assessment is not switched on for this club.",
    );
    expect((await store.assessments.query({ cohort_id: "c1" })).length).toBe(before);

    const elsewhere = { assessment_id: "x1", cohort_id: "c1", student_id: "s2", status: "IN_PROGRESS", form_id: "WAVE_B", started_at: "2026-03-10T08:00:00.000Z" };
    await store.assessments.put(elsewhere as unknown as WaveAssessment as never);
    await expect(openWaveRun({ student: "s2" }, ctx(), store)).rejects.toThrow("This assessment was started on another device. Finish it there.");
    await expect(openWaveRun({ id: "nope" }, ctx(), store)).rejects.toThrow("This big assessment is not on this device.");
  });
});
