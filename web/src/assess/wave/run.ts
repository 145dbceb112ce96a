// The big assessment run's reads and writes: start or resume a child's run on the round and form the core
// offers, apply one event (machine, record, saver), and after the end place the child as a placement does.
import { getStore, type RecordStore } from "../../store";
import "../../store/security";
import { previousPlacement } from "../../core/assess";
import { waveLaunch, type Wave, type WaveForm } from "../../core/assess-queue";
import {
  applyWaveEvent,
  finishWave,
  newWaveAssessment,
  resumableWaveRun,
  waveEventProblem,
  type WaveAssessment,
  type WaveEvent,
  type WaveMachineState,
} from "../../core/assess-wave";
import { weekNumberOf } from "../../core/programme";
import type { Student } from "../../core/roster";
import { listStudents } from "../../roster/data";
import { listAssessments, placeAfter, RunError, type Teacher } from "../run";
import { assessmentSaver, loadAssessment } from "../saver";

export const NO_RIGHT_TEXT = "Your profile on this device cannot run assessments.";

export interface WaveCtx {
  cohort: Record<string, unknown> | null;
  teacher: Teacher;
  now: string;
  today: string;
  /** Checked again at the moment a run is created. */
  can: (permission: string) => boolean;
}

const configOf = (cohort: Record<string, unknown>): Record<string, unknown> =>
  (cohort.config as Record<string, unknown> | null | undefined) ?? {};

function currentWeek(cohort: Record<string, unknown>, today: string): number | null {
  try {
    return weekNumberOf(today, String(cohort.start_date));
  } catch {
    return null;
  }
}

/** Opens `?id=`, or the child's big run in progress, or a new run on the round and form the core offers. */
export async function openWaveRun(
  q: { id?: string; student?: string; class_session?: string },
  ctx: WaveCtx,
  store: RecordStore = getStore(),
): Promise<{ record: WaveAssessment; student: Student }> {
  if (!ctx.cohort) throw new RunError("There is no club on this device yet.");
  const cohort = ctx.cohort;
  const cohortId = String(cohort.cohort_id);
  if (q.id) {
    const record = (await loadAssessment(q.id, store)) as WaveAssessment | undefined;
    if (!record || !String(record.form_id).startsWith("WAVE_")) throw new RunError("This big assessment is not on this device.");
    const student = (await store.students.get(record.student_id)) as unknown as Student | undefined;
    if (!student) throw new RunError("This child is not on this device.");
    return { record, student };
  }
  const student = q.student ? ((await store.students.get(q.student)) as unknown as Student | undefined) : undefined;
  if (!student || student.cohort_id !== cohortId) throw new RunError("This child is not on this device.");
  const all = (await listAssessments(cohortId, store)) as WaveAssessment[];
  const resume = resumableWaveRun(all.filter((a) => a.student_id === student.student_id), student.student_id);
  if (resume.kind === "RESUME" && resume.assessment) return { record: resume.assessment, student };
  if (resume.kind === "OTHER_DEVICE") throw new RunError(resume.message ?? "");
  return { record: await startWaveRun(student, ctx, store, { class_session: q.class_session ?? null }), student };
}

/** A new run; the child's form rotation is stored on first use. */
export async function startWaveRun(
  student: Student,
  ctx: WaveCtx,
  store: RecordStore,
  opts: { class_session?: string | null; source?: "APP" | "PAPER"; sheet_date?: string; wave?: Wave; form_id?: WaveForm },
): Promise<WaveAssessment> {
  if (!ctx.cohort) throw new RunError("There is no club on this device yet.");
  if (!ctx.can("assessment.run")) throw new RunError(NO_RIGHT_TEXT);
  const cohort = ctx.cohort;
  let wave = opts.wave;
  let form = opts.form_id;
  if (!wave || !form) {
    const cohortId = String(cohort.cohort_id);
    const all = await listAssessments(cohortId, store);
    const students = await listStudents(cohortId, store);
    const week = currentWeek(cohort, opts.sheet_date ?? ctx.today);
    const launch = waveLaunch(configOf(cohort), week, student, students as never, all as never);
    if (!launch.ok) throw new RunError(launch.message);
    wave = launch.value.wave;
    form = launch.value.form_id;
    if (launch.value.store_sequence) {
      const sequence = launch.value.sequence;
      await store.update("students", student.student_id, (s) => (s === undefined ? undefined : { ...s, wave_form_sequence: sequence }));
    }
  }
  const made = newWaveAssessment({
    assessment_id: store.newId(),
    cohort,
    student_id: student.student_id,
    device_id: await store.deviceId(),
    teacher: ctx.teacher,
    wave,
    form_id: form,
    class_session_id: opts.class_session ?? null,
    now: ctx.now,
    today: ctx.today,
    ...(opts.source === "PAPER" ? { source: "PAPER" as const, sheet_date: opts.sheet_date } : {}),
  });
  if (!made.ok) throw new RunError(made.message);
  assessmentSaver(store).save(made.value);
  return made.value;
}

const ENDED = new Set(["DONE", "ABORTED_NO_ASSENT"]);

/** Applies one event; answers the new record, or the refusal. */
export async function runWaveEvent(
  record: WaveAssessment,
  event: WaveEvent,
  ctx: { cohort: Record<string, unknown>; student: Student },
  store: RecordStore = getStore(),
): Promise<{ record: WaveAssessment; problem: string | null; student: Student | null }> {
  const state = record.wave_machine_state;
  if (!state) return { record, problem: "This run has already finished.", student: null };
  const problem = waveEventProblem(state, event);
  if (problem) return { record, problem, student: null };
  return { ...(await commitWave(record, applyWaveEvent(state, event), ctx, store)), problem: null };
}

/** Puts the machine's new state into the record and the record into the saver; at the end, places the child. */
export async function commitWave(
  record: WaveAssessment,
  next: WaveMachineState,
  ctx: { cohort: Record<string, unknown>; student: Student },
  store: RecordStore = getStore(),
): Promise<{ record: WaveAssessment; student: Student | null }> {
  const finished = ENDED.has(next.phase);
  const all = finished ? await listAssessments(String(ctx.cohort.cohort_id), store) : [];
  const fresh = finished
    ? (((await store.students.get(record.student_id)) as unknown as Student | undefined) ?? ctx.student)
    : ctx.student;
  const updated = finishWave(
    record,
    next,
    {
      student: fresh as unknown as Record<string, unknown>,
      previous: finished ? (previousPlacement(all, record.student_id, record.assessment_id) as never) : null,
      config: ctx.cohort.config ?? null,
    },
    new Date().toISOString(),
  );
  const saver = assessmentSaver(store);
  saver.save(updated);
  if (!finished) return { record: updated, student: null };
  await saver.drain();
  return { record: updated, student: updated.status === "COMPLETED" ? await placeAfter(updated, store) : null };
}
