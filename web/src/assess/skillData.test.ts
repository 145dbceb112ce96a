// Skill checks through the sealed store: a finished check writes its plan, replaces the child's older pending
// plan and settles the class note that asked for it; decisions and cancels apply only to what is still open.
import { describe, expect, it } from "vitest";
import { openStore, DEVICE } from "../store/testkit";
import {
  applyCheckEvent,
  approvePlan,
  cancelTrigger,
  finishCheck,
  newSkillCheck,
  nextStepPlan,
  overridePlan,
  type CheckEvent,
  type ClassNote,
  type Plan,
  type SkillCheck,
} from "../core/assess-skill";
import type { RecordStore } from "../store";
import { decidePlan, saveFinishedCheck, settleAll, updateNote } from "./skillData";

const at = (s: number) => new Date(Date.UTC(2026, 2, 5, 8, 0, s)).toISOString();

function finishedCheck(): SkillCheck {
  const made = newSkillCheck({
    id: "k1", cohort_id: "c1", student_id: "s1", week_number: 4, assessed_on: "2026-03-05",
    assessor_teacher_id: "t1", device_id: DEVICE, form_id: "B", purpose: "TRIGGERED",
    trigger_observation_id: "n1", track: "B1", requested: ["subtest1_letters"], now: at(0),
  });
  if (!made.ok) throw new Error(made.message);
  let r = made.value;
  const events: CheckEvent[] = [{ type: "OPEN", part: "subtest1_letters" }, { type: "START", at: at(1) }];
  for (let i = 0; i < 5; i++) events.push({ type: "MARK", index: i, right: false });
  events.push({ type: "EARLY_STOP", at: at(9) });
  for (const e of events) {
    const a = applyCheckEvent(r, e);
    if (!a.ok) throw new Error(a.message);
    r = a.value;
  }
  const done = finishCheck(r, { student: null }, at(20), DEVICE);
  if (!done.ok) throw new Error(done.message);
  return done.value;
}

const queuedNote: ClassNote = {
  id: "n1", cohort_id: "c1", student_id: "s1", session_id: "w4", week_number: 4, lesson_ref: null,
  observer_teacher_id: "t1", device_id: DEVICE, recorded_at: at(30), signal_type: "SUSPECTED_GAP",
  skill_domains: [], tags: [], suspected_items: { letters: [], phonemes: [], words: [], grammar: [] },
  trigger: { type: "TYPE2_EGRA", mode: "LAUNCH_NOW", prefill_subtests: [], status: "QUEUED" },
  updated_at: at(30), updated_by_device: DEVICE,
};

describe("skill checks in the store", () => {
  it("writes the finished check with its plan, supersedes the older plan and settles the note", async () => {
    const { store } = await openStore();
    const check = finishedCheck();
    const plan = nextStepPlan(check, { track: "B1", first_name: "Ada", id: "p1", now: at(21), device_id: DEVICE });
    if (!plan.ok) throw new Error(plan.message);
    const older = { ...plan.value, id: "p0", source_assessment_id: "k0" };
    await store.nextStepPlans.put(older as never);
    await store.liveObservations.put(queuedNote as never);

    await saveFinishedCheck(check, plan.value, store);
    expect(((await store.diagnostics.get("k1")) as unknown as SkillCheck).status).toBe("COMPLETED");
    expect(((await store.nextStepPlans.get("p1")) as unknown as Plan).decision).toBe("PENDING_REVIEW");
    expect(((await store.nextStepPlans.get("p0")) as unknown as Plan).decision).toBe("SUPERSEDED");
    const settled = (await store.liveObservations.get("n1")) as unknown as ClassNote;
    expect(settled.trigger).toMatchObject({ status: "DONE", linked_assessment_id: "k1" });

    // A second window decided first: the change is refused, the stored decision stays.
    await decidePlan("p1", (p) => approvePlan(p, "t2", at(40)), store);
    await expect(
      decidePlan("p1", (p) => overridePlan(p, "Too late", "t1", at(41), { home_pack: "HP_READ" }), store),
    ).rejects.toThrow("This plan was already decided.");
    expect(((await store.nextStepPlans.get("p1")) as unknown as Plan).decision).toBe("APPROVED");

    // Cancelling a note that a check already settled keeps it done and linked.
    const after = await updateNote("n1", (n) => cancelTrigger(n, at(50)), store);
    expect(after?.trigger).toMatchObject({ status: "DONE", linked_assessment_id: "k1" });
  });

  // The note is cancelled in another window after the settle read it and before its write: the cancel stays.
  it.each([
    ["settling the list", (store: RecordStore) => settleAll("c1", store).then(() => undefined)],
    [
      "finishing the check",
      async (store: RecordStore) => {
        const check = finishedCheck();
        const plan = nextStepPlan(check, { track: "B1", first_name: "Ada", id: "p1", now: at(21), device_id: DEVICE });
        if (!plan.ok) throw new Error(plan.message);
        await saveFinishedCheck(check, plan.value, store);
      },
    ],
  ])("keeps a cancel that lands while %s", async (_what, settle) => {
    const { store } = await openStore();
    await store.diagnostics.put(finishedCheck() as never);
    await store.liveObservations.put(queuedNote as never);
    const prepare = store.prepare.bind(store);
    let raced = false;
    store.prepare = async (changes, options, stamp) => {
      if (!raced && changes.some((c) => c.table === "liveObservations")) {
        raced = true;
        await updateNote("n1", (n) => cancelTrigger(n, at(45)), store);
      }
      return prepare(changes, options, stamp);
    };
    await settle(store);
    expect(raced).toBe(true);
    const note = (await store.liveObservations.get("n1")) as unknown as ClassNote;
    expect(note.trigger.status).toBe("CANCELLED");
    expect(note.trigger.linked_assessment_id).toBeUndefined();
    expect(((await store.diagnostics.get("k1")) as unknown as SkillCheck).status).toBe("COMPLETED");
  });
});
