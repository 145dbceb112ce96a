// The placement run's reads and writes: start or resume a child's run, apply one event (machine, record,
// saver), and after a finished run place the child from a fresh read once every copy is written.
import { getStore, type RecordStore } from "../store";
import "../store/security";
import {
  applyEvent,
  applyFirstPlacement,
  chooseForm,
  eventProblem,
  newAssessment,
  previousPlacement,
  resumableRun,
  syncRecord,
  type Assessment,
  type Event,
  type FormId,
  type MachineState,
} from "../core/assess";
import type { Student } from "../core/roster";
import { assessmentSaver, loadAssessment } from "./saver";

export type Teacher = { teacher_id: string; seat: string | null } | null;

export interface Opened {
  record: Assessment;
  student: Student;
  proposed: FormId;
}

export class RunError extends Error {}

export async function listAssessments(cohortId: string, store: RecordStore = getStore()): Promise<Assessment[]> {
  const stored = (await store.assessments.query({ cohort_id: cohortId })) as unknown as Assessment[];
  const saver = assessmentSaver(store);
  return stored.map((a) => saver.pendingCopy(a.assessment_id) ?? a);
}

async function deviceLastForm(store: RecordStore): Promise<string | null> {
  try {
    const d = await store.getDevice();
    return typeof d.last_form_used === "string" ? d.last_form_used : null;
  } catch {
    return null;
  }
}

/** Opens `?id=`, or the child's run in progress, or a new run for the child. */
export async function openRun(
  q: { id?: string; student?: string; class_session?: string },
  ctx: { cohort: Record<string, unknown> | null; teacher: Teacher; now: string; today: string },
  store: RecordStore = getStore(),
): Promise<Opened> {
  if (!ctx.cohort) throw new RunError("There is no club on this device yet.");
  const cohortId = String(ctx.cohort.cohort_id);
  const deviceLast = await deviceLastForm(store);
  if (q.id) {
    const record = await loadAssessment(q.id, store);
    if (!record) throw new RunError("This assessment is not on this device.");
    const student = (await store.students.get(record.student_id)) as unknown as Student | undefined;
    if (!student) throw new RunError("This child is not on this device.");
    return { record, student, proposed: chooseForm((student.last_form_used as string | null | undefined) ?? null, deviceLast) };
  }
  const student = q.student ? ((await store.students.get(q.student)) as unknown as Student | undefined) : undefined;
  if (!student || student.cohort_id !== cohortId) throw new RunError("This child is not on this device.");
  const proposed = chooseForm((student.last_form_used as string | null | undefined) ?? null, deviceLast);
  const mine = (await listAssessments(cohortId, store)).filter((a) => a.student_id === student.student_id);
  const resume = resumableRun(mine, student.student_id);
  if (resume.kind === "RESUME" && resume.assessment) return { record: resume.assessment, student, proposed };
  if (resume.kind === "OTHER_DEVICE") throw new RunError(resume.message ?? "");
  const made = newAssessment({
    assessment_id: store.newId(),
    cohort: ctx.cohort,
    student_id: student.student_id,
    device_id: await store.deviceId(),
    teacher: ctx.teacher,
    form_id: proposed,
    class_session_id: q.class_session || null,
    now: ctx.now,
    today: ctx.today,
  });
  if (!made.ok) throw new RunError(made.message);
  assessmentSaver(store).save(made.value);
  return { record: made.value, student, proposed };
}

/**
 * Applies one event: the machine's new state goes into the record and the record into the saver. A finished
 * run waits for the saver, then places the child from a fresh read of its record. Answers the new record, or
 * the refusal.
 */
export async function runEvent(
  record: Assessment,
  event: Event,
  ctx: { cohort: Record<string, unknown>; student: Student },
  store: RecordStore = getStore(),
): Promise<{ record: Assessment; problem: string | null; student: Student | null }> {
  const state = record.machine_state;
  if (!state) return { record, problem: "This run has already finished.", student: null };
  const problem = eventProblem(state, event);
  if (problem) return { record, problem, student: null };
  const firstAssent = event.type === "ASSENT" && event.granted === true;
  return { ...(await commitState(record, applyEvent(state, event), ctx, store, firstAssent)), problem: null };
}

/**
 * Puts a new machine state into the record and the record into the saver. A finished run waits for the
 * saver, then places the child from a fresh read of its record.
 */
export async function commitState(
  record: Assessment,
  next: MachineState,
  ctx: { cohort: Record<string, unknown>; student: Student },
  store: RecordStore = getStore(),
  firstAssent = false,
): Promise<{ record: Assessment; student: Student | null }> {
  const finished = next.status !== "IN_PROGRESS";
  const all = finished ? await listAssessments(String(ctx.cohort.cohort_id), store) : [];
  const fresh = finished
    ? (((await store.students.get(record.student_id)) as unknown as Student | undefined) ?? ctx.student)
    : ctx.student;
  const updated = syncRecord(
    record,
    next,
    {
      student: fresh as unknown as Record<string, unknown>,
      previous: finished ? previousPlacement(all, record.student_id, record.assessment_id) : null,
      config: ctx.cohort.config ?? null,
    },
    new Date().toISOString(),
  );
  const saver = assessmentSaver(store);
  saver.save(updated);
  if (firstAssent) {
    try {
      await store.updateDevice({ last_form_used: updated.form_id });
    } catch (e) {
      console.warn("Could not note the form on this device", e);
    }
  }
  if (!finished) return { record: updated, student: null };
  await saver.drain();
  return { record: updated, student: await placeAfter(updated, store) };
}

/** The child's derived fields and first group after a saved assessment, written by read-change-write. */
export async function placeAfter(record: Assessment, store: RecordStore = getStore()): Promise<Student | null> {
  const all = await listAssessments(record.cohort_id, store);
  const mine = all.filter((a) => a.student_id === record.student_id);
  const stored = await store.update("students", record.student_id, (s) =>
    s === undefined ? undefined : (applyFirstPlacement(s, mine, record, record.completed_at) as typeof s),
  );
  return (stored as unknown as Student | undefined) ?? null;
}
