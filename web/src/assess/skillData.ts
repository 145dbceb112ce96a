// Reads and writes of skill checks, next-step plans and class notes through the record store.
// A finished check, its plan, the plans it replaces and the notes it settles go in one write.
import { getStore, type Change, type RecordStore, type StoreRecord } from "../store";
import {
  settleTriggers,
  supersedePlans,
  type ClassNote,
  type Plan,
  type SkillCheck,
} from "../core/assess-skill";

const rec = (r: unknown) => r as StoreRecord;

export async function listChecks(cohortId: string, store: RecordStore = getStore()): Promise<SkillCheck[]> {
  return (await store.diagnostics.query({ cohort_id: cohortId })) as unknown as SkillCheck[];
}
export async function listPlans(cohortId: string, store: RecordStore = getStore()): Promise<Plan[]> {
  return (await store.nextStepPlans.query({ cohort_id: cohortId })) as unknown as Plan[];
}
export async function listNotes(cohortId: string, store: RecordStore = getStore()): Promise<ClassNote[]> {
  return (await store.liveObservations.query({ cohort_id: cohortId })) as unknown as ClassNote[];
}
export async function listAssessments(cohortId: string, store: RecordStore = getStore()): Promise<unknown[]> {
  return (await store.assessments.query({ cohort_id: cohortId })) as unknown[];
}

export async function saveCheck(check: SkillCheck, store: RecordStore = getStore()): Promise<SkillCheck> {
  const [stored] = await store.write([{ table: "diagnostics", put: rec(check) }]);
  return stored as unknown as SkillCheck;
}

const ref = (table: string, id: string) => ({ table, id });
const present = <T>(records: (StoreRecord | undefined)[]): T[] => records.filter((r) => r !== undefined) as T[];

/**
 * The finished check, its new plan, the child's older pending plans and the notes the check settles, in one
 * write. The notes and plans it changes are read again and the write goes through only if none of them
 * changed meanwhile: a note cancelled or a plan decided at the same moment in another window is not overwritten.
 */
export async function saveFinishedCheck(
  check: SkillCheck,
  plan: Plan,
  store: RecordStore = getStore(),
): Promise<{ check: SkillCheck; plan: Plan }> {
  const [plans, notes, assessments, checks] = await Promise.all([
    listPlans(check.cohort_id, store),
    listNotes(check.cohort_id, store),
    listAssessments(check.cohort_id, store),
    listChecks(check.cohort_id, store),
  ]);
  const others = checks.filter((c) => c.id !== check.id).concat([check]);
  const myPlans = supersedePlans(plans, plan).map((p) => p.id);
  const myNotes = settleTriggers(
    notes.filter((n) => n.student_id === check.student_id),
    assessments,
    others,
  ).map((n) => n.id);
  const stored = await store.updateMany(
    [...myPlans.map((id) => ref("nextStepPlans", id)), ...myNotes.map((id) => ref("liveObservations", id))],
    (fresh) => {
      const freshPlans = present<Plan>(fresh.slice(0, myPlans.length));
      const freshNotes = present<ClassNote>(fresh.slice(myPlans.length));
      return [
        { table: "diagnostics", put: rec(check) },
        { table: "nextStepPlans", put: rec(plan) },
        ...supersedePlans(freshPlans, plan).map((p) => ({ table: "nextStepPlans", put: rec(p) })),
        ...settleTriggers(freshNotes, assessments, others).map((n) => ({ table: "liveObservations", put: rec(n) })),
      ];
    },
  );
  return { check: stored[0] as unknown as SkillCheck, plan: stored[1] as unknown as Plan };
}

/** Read-change-write of a plan decision; the change applies only while the stored plan is still pending. */
export async function decidePlan(
  id: string,
  decide: (fresh: Plan) => { ok: true; value: Plan } | { ok: false; message: string },
  store: RecordStore = getStore(),
): Promise<Plan> {
  let failure = "";
  const stored = await store.update("nextStepPlans", id, (r) => {
    if (!r) return undefined;
    const a = decide(r as unknown as Plan);
    if (!a.ok) {
      failure = a.message;
      return r;
    }
    return rec(a.value);
  });
  if (failure) throw new Error(failure);
  if (!stored) throw new Error("That plan is no longer on this device.");
  return stored as unknown as Plan;
}

/** Read-change-write of one note's trigger; `change` returns the same note when nothing applies. */
export async function updateNote(
  id: string,
  change: (fresh: ClassNote) => ClassNote,
  store: RecordStore = getStore(),
): Promise<ClassNote | undefined> {
  const stored = await store.update("liveObservations", id, (r) => {
    if (r === undefined) return undefined;
    const next = change(r as unknown as ClassNote);
    // The core answers a copy even when nothing applies; an unchanged note is not written again.
    return JSON.stringify(next) === JSON.stringify(r) ? r : rec(next);
  });
  return stored as unknown as ClassNote | undefined;
}

export async function saveNotes(notes: ClassNote[], store: RecordStore = getStore()): Promise<void> {
  await store.write(notes.map((n) => ({ table: "liveObservations", put: rec(n) })));
}

/**
 * Settles the queued notes any completed check or assessment answers, and writes them; gives the notes after.
 * The notes are settled as stored at the write: one cancelled meanwhile stays cancelled.
 */
export async function settleAll(cohortId: string, store: RecordStore = getStore()): Promise<ClassNote[]> {
  const [notes, assessments, checks] = await Promise.all([
    listNotes(cohortId, store),
    listAssessments(cohortId, store),
    listChecks(cohortId, store),
  ]);
  const candidates = settleTriggers(notes, assessments, checks).map((n) => n.id);
  if (candidates.length === 0) return notes;
  const stored = await store.updateMany(
    candidates.map((id) => ref("liveObservations", id)),
    (fresh) =>
      settleTriggers(present<ClassNote>(fresh), assessments, checks).map((n) => ({
        table: "liveObservations",
        put: rec(n),
      })),
  );
  const byId = new Map(present<ClassNote>(stored).map((n) => [n.id, n]));
  const after = notes.map((n) => byId.get(n.id) ?? n);
  // A note changed elsewhere since the list was read is shown as stored now.
  const moved = candidates.filter((id) => !byId.has(id));
  if (moved.length === 0) return after;
  const now = new Map(
    present<ClassNote>(await Promise.all(moved.map((id) => store.liveObservations.get(id)))).map((n) => [n.id, n]),
  );
  return after.map((n) => now.get(n.id) ?? n);
}
