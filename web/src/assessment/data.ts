// The testing pages' reads and writes. Every change to a class session (the first list, "Update the list",
// a child added when started, a move between the week-1 halves) is a read-change-write of the fresh
// record, so check-ins taken meanwhile in another window stay, and the first list is filled only once.
import { getStore, type RecordStore } from "../store";
import type { FormId, Obj } from "../core/assess";
import { snapshotQueue } from "../core/assess-queue";
import {
  appendToQueue,
  catchUpRemovals,
  moveSessionHalf,
  refillSession,
  toAssessView,
  type ToAssessView,
} from "../core/assess-pages";
import { sessionAnchors } from "../core/app";
import { weekNumberOf } from "../core/programme";
import type { ClassSession, Cohort, Student } from "../core/roster";
import { listSessions, listStudents, todayLocal, updateSession, updateStudent } from "../roster/data";
import { listAssessments } from "../assess/run";
import { listChecks, listNotes } from "../assess/skillData";

export interface ClubRecords {
  students: Student[];
  sessions: ClassSession[];
  assessments: Obj[];
  deviceLastForm: string | null;
  notes: Obj[];
  teachers: { teacher_id: string; display_name: string }[];
  diagnostics: Obj[];
}

async function deviceLastForm(store: RecordStore): Promise<string | null> {
  try {
    const d = await store.getDevice();
    return typeof d.last_form_used === "string" ? d.last_form_used : null;
  } catch {
    return null;
  }
}

/** The teachers' names on this device, so a nominated check can say who asked; none when unreadable. */
async function teacherNames(store: RecordStore): Promise<{ teacher_id: string; display_name: string }[]> {
  try {
    const list = typeof store.listTeachers === "function" ? await store.listTeachers() : [];
    return list.map((t) => ({ teacher_id: t.teacher_id, display_name: t.display_name }));
  } catch {
    return [];
  }
}

export async function loadRecords(cohortId: string, store: RecordStore = getStore()): Promise<ClubRecords> {
  const [students, sessions, assessments, last, notes, teachers, diagnostics] = await Promise.all([
    listStudents(cohortId, store),
    listSessions(cohortId, store),
    listAssessments(cohortId, store),
    deviceLastForm(store),
    listNotes(cohortId, store),
    teacherNames(store),
    listChecks(cohortId, store),
  ]);
  return {
    students,
    sessions,
    assessments: assessments as unknown as Obj[],
    deviceLastForm: last,
    notes: notes as unknown as Obj[],
    teachers,
    diagnostics: diagnostics as unknown as Obj[],
  };
}

/** The session the page is about: the one asked for, else the next one not ended; null when none. */
export function chosenSession(sessions: ClassSession[], asked: string | undefined, today: string): ClassSession | null {
  if (asked) return sessions.find((s) => s.class_session_id === asked) ?? null;
  const { next } = sessionAnchors(sessions, today);
  return sessions.find((s) => s.class_session_id === next) ?? null;
}

/** The club week of today, or null before week 1. */
export function weekOfToday(cohort: Cohort, today: string): number | null {
  try {
    const w = weekNumberOf(today, cohort.start_date);
    return w >= 1 ? w : null;
  } catch {
    return null;
  }
}

/** Clears catch-up flags that no longer hold; each child is changed in place on its fresh record. */
async function clearCatchUp(records: ClubRecords, store: RecordStore): Promise<boolean> {
  const ids = catchUpRemovals(records.students as unknown as Obj[], records.sessions as unknown as Obj[], records.assessments);
  await Promise.all(
    ids.map((id) =>
      updateStudent(
        id,
        (fresh) => ({ ...fresh, active_flags: (fresh.active_flags ?? []).filter((f) => f !== "FLAG_ABSENT_CATCHUP") }),
        store,
      ),
    ),
  );
  return ids.length > 0;
}

export interface Opened {
  records: ClubRecords;
  session: ClassSession | null;
  view: ToAssessView;
}

export function viewOf(cohort: Cohort, records: ClubRecords, session: ClassSession | null, today = todayLocal()): ToAssessView {
  return toAssessView({
    session: session as unknown as Obj | null,
    students: records.students as unknown as Obj[],
    sessions: records.sessions as unknown as Obj[],
    assessments: records.assessments,
    config: cohort.config ?? {},
    deviceLastForm: records.deviceLastForm,
    week: weekOfToday(cohort, today),
    today,
    notes: records.notes,
    teachers: records.teachers,
    diagnostics: records.diagnostics,
  });
}

/**
 * Opens To assess: clears stale catch-up flags, then takes the session's first list when it has none yet
 * (on the freshly read session).
 */
export async function openToAssess(cohort: Cohort, askedSession: string | undefined, store: RecordStore = getStore()): Promise<Opened> {
  const today = todayLocal();
  let records = await loadRecords(cohort.cohort_id, store);
  if (await clearCatchUp(records, store)) records = { ...records, students: await listStudents(cohort.cohort_id, store) };
  let session = chosenSession(records.sessions, askedSession, today);
  if (askedSession && !session) throw new Error("This session is not on this device.");
  if (session) {
    const data = { students: records.students as unknown as Obj[], assessments: records.assessments, deviceLastForm: records.deviceLastForm as FormId | null };
    const stored = await updateSession(
      session.class_session_id,
      (fresh) => (snapshotQueue(fresh as unknown as Obj, data, cohort.config ?? {}) as unknown as ClassSession | null) ?? fresh,
      store,
    );
    if (stored) {
      session = stored;
      records = { ...records, sessions: records.sessions.map((s) => (s.class_session_id === stored.class_session_id ? stored : s)) };
    }
  }
  return { records, session, view: viewOf(cohort, records, session, today) };
}

async function changeSession(
  cohort: Cohort,
  sessionId: string,
  change: (fresh: ClassSession, records: ClubRecords) => ClassSession | null,
  store: RecordStore,
): Promise<Opened> {
  const records = await loadRecords(cohort.cohort_id, store);
  const stored = await updateSession(sessionId, (fresh) => change(fresh, records) ?? fresh, store);
  if (!stored) throw new Error("This session is not on this device.");
  const next = { ...records, sessions: records.sessions.map((s) => (s.class_session_id === sessionId ? stored : s)) };
  return { records: next, session: stored, view: viewOf(cohort, next, stored) };
}

/** "Update the list": started children stay, the rest is refilled from the children present now. */
export function updateTheList(cohort: Cohort, sessionId: string, store: RecordStore = getStore()): Promise<Opened> {
  return changeSession(
    cohort,
    sessionId,
    (fresh, r) =>
      refillSession(
        fresh as unknown as Obj,
        { students: r.students as unknown as Obj[], assessments: r.assessments, deviceLastForm: r.deviceLastForm },
        cohort.config ?? {},
      ) as unknown as ClassSession,
    store,
  );
}

/** A child started from the page joins the session's list when not on it yet. */
export async function addStarted(cohort: Cohort, sessionId: string, studentId: string, store: RecordStore = getStore()): Promise<void> {
  await changeSession(
    cohort,
    sessionId,
    (fresh) => appendToQueue(fresh as unknown as Obj, studentId) as unknown as ClassSession | null,
    store,
  );
}

export function moveToOtherHalf(cohort: Cohort, sessionId: string, studentId: string, half: 1 | 2, store: RecordStore = getStore()): Promise<Opened> {
  return changeSession(
    cohort,
    sessionId,
    (fresh) => moveSessionHalf(fresh as unknown as Obj, studentId, half) as unknown as ClassSession | null,
    store,
  );
}
