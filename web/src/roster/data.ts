// The roster's reads and writes through the record store: the current club, children and class sessions.
// Every change to a class session goes through one read-change-write path so two windows never undo each other.
import { getStore, type DeletionEntry, type RecordStore, type StoreRecord } from "../store";
import { call } from "../core/core";
import { writeActivity } from "../auth/activity";
import { readSetting, writeSetting } from "../platform/settings";
import {
  buildSession,
  markAttendance,
  refreshAbsenceCounts,
  unmarkedChildren,
  type ClassSession,
  type Cohort,
  type Seat,
  type Student,
} from "../core/roster";

export const CURRENT_CLUB_KEY = "qv-current-club";

export function currentClubId(): string | null {
  return readSetting(CURRENT_CLUB_KEY);
}

export function setCurrentClub(cohortId: string | null): void {
  writeSetting(CURRENT_CLUB_KEY, cohortId);
}

/** Today's date on this device's own calendar, as the pages pass it to the core. */
export function todayLocal(d: Date = new Date()): string {
  const p = (n: number) => String(n).padStart(2, "0");
  return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())}`;
}

export const nowIso = (): string => new Date().toISOString();

export function errorText(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

/** Stores a new club (giving it an id when it has none) and makes it this device's current club. */
export async function saveNewCohort(cohort: Cohort, store: RecordStore = getStore()): Promise<Cohort> {
  const record = { ...cohort, cohort_id: cohort.cohort_id || store.newId() };
  const stored = (await store.cohorts.put(record)) as unknown as Cohort;
  setCurrentClub(stored.cohort_id);
  return stored;
}

export async function listStudents(cohortId: string, store: RecordStore = getStore()): Promise<Student[]> {
  return (await store.students.query({ cohort_id: cohortId })) as unknown as Student[];
}

export async function getStudent(id: string, store: RecordStore = getStore()): Promise<Student | undefined> {
  return (await store.students.get(id)) as unknown as Student | undefined;
}

export async function saveStudent(student: Student, store: RecordStore = getStore()): Promise<Student> {
  return (await store.students.put(student)) as unknown as Student;
}

/** The store's read-change-write for one roster record, typed; undefined when the id is not stored. */
async function updateTyped<T>(
  table: "students" | "classSessions",
  id: string,
  change: (fresh: T) => T,
  store: RecordStore,
): Promise<T | undefined> {
  const stored = await store.update(table, id, (r) =>
    r === undefined ? undefined : (change(r as unknown as T) as unknown as StoreRecord),
  );
  return stored as unknown as T | undefined;
}

/** Read-change-write of one child; undefined when the child is not stored. */
export function updateStudent(
  id: string,
  change: (fresh: Student) => Student,
  store: RecordStore = getStore(),
): Promise<Student | undefined> {
  return updateTyped("students", id, change, store);
}

export async function listSessions(cohortId: string, store: RecordStore = getStore()): Promise<ClassSession[]> {
  return (await store.classSessions.query({ cohort_id: cohortId })) as unknown as ClassSession[];
}

export async function getSession(id: string, store: RecordStore = getStore()): Promise<ClassSession | undefined> {
  return (await store.classSessions.get(id)) as unknown as ClassSession | undefined;
}

/**
 * Read-change-write of one class session: the change is applied to the freshly read record and the
 * write happens only when nobody wrote it in between (otherwise the store re-reads and re-applies).
 * Answers the stored session, or undefined when the id is not stored.
 */
export function updateSession(
  id: string,
  change: (fresh: ClassSession) => ClassSession,
  store: RecordStore = getStore(),
): Promise<ClassSession | undefined> {
  return updateTyped("classSessions", id, change, store);
}

/**
 * A check-in change: applied to the fresh session, then every child's missed-week count follows
 * from all sessions of the club and the changed children are written.
 */
export async function saveCheckIn(
  sessionId: string,
  change: (fresh: ClassSession, sessions: ClassSession[]) => ClassSession,
  store: RecordStore = getStore(),
): Promise<{ session: ClassSession; sessions: ClassSession[]; students: Student[] }> {
  const first = await getSession(sessionId, store);
  if (!first) throw new Error("This session is not on this device.");
  const [before, students] = await Promise.all([listSessions(first.cohort_id, store), listStudents(first.cohort_id, store)]);
  const session = await updateSession(sessionId, (fresh) => change(fresh, before), store);
  if (!session) throw new Error("This session is not on this device.");
  // The counts follow from the session as stored now and the club's other sessions as read just before.
  const sessions = before.map((s) => (s.class_session_id === sessionId ? session : s));
  const changed = await writeAbsenceCounts(students, sessions, store);
  const byId = new Map(changed.map((s) => [s.student_id, s]));
  return { session, sessions, students: students.map((s) => byId.get(s.student_id) ?? s) };
}

/**
 * Writes the missed-week counts that differ. Each child is re-read and changed in place, so an edit made
 * meanwhile in another window (a new name, a pause) is not overwritten by the copy read before.
 */
async function writeAbsenceCounts(students: Student[], sessions: ClassSession[], store: RecordStore): Promise<Student[]> {
  const changed = refreshAbsenceCounts(students, sessions);
  const stored = await Promise.all(
    changed.map((c) =>
      store.update("students", c.student_id, (fresh) => {
        if (!fresh) return undefined;
        const next = refreshAbsenceCounts([fresh as unknown as Student], sessions);
        return next.length > 0 ? (next[0] as StoreRecord) : fresh;
      }),
    ),
  );
  return stored.filter((s): s is NonNullable<typeof s> => s !== undefined) as unknown as Student[];
}

/**
 * "Everyone else present/absent" as a check-in change: it marks the children still unmarked in the session
 * as stored at save time, so a child marked meanwhile in another window keeps that mark.
 */
export function markEveryoneElse(
  students: Student[],
  status: "P" | "A",
  ctx: () => { now: string; device_id: string },
): (fresh: ClassSession, sessions: ClassSession[]) => ClassSession {
  return (fresh, sessions) =>
    markAttendance(
      fresh,
      unmarkedChildren(fresh, students).map((c) => c.student_id),
      status,
      { ...ctx(), sessions },
    );
}

/** Runs check-in saves one after another, whether each succeeds or fails, so taps are written in order. */
export function createSaveQueue() {
  let tail: Promise<unknown> = Promise.resolve();
  let pending = 0;
  return {
    run<T>(task: () => Promise<T>): Promise<T> {
      pending++;
      // The count drops before the caller hears the outcome, so it can tell whether more saves follow.
      const next = tail.then(task, task).finally(() => {
        pending--;
      });
      tail = next.catch(() => undefined);
      return next;
    },
    busy: () => pending > 0,
  };
}

export async function seatTeachers(store: RecordStore = getStore()): Promise<Partial<Record<Seat, string>>> {
  const out: Partial<Record<Seat, string>> = {};
  try {
    const list = typeof store.listTeachers === "function" ? await store.listTeachers() : [];
    for (const t of list) if (t.seat && !out[t.seat]) out[t.seat] = t.teacher_id;
  } catch {
    /* no teacher list: seats stay unassigned */
  }
  return out;
}

export async function createSession(
  cohort: Cohort,
  date: string,
  options: { name?: string; duty_seat?: Seat | null } = {},
  store: RecordStore = getStore(),
): Promise<{ session: ClassSession; sessions: ClassSession[]; students: Student[] }> {
  const [sessions, teachers, device] = await Promise.all([
    listSessions(cohort.cohort_id, store),
    seatTeachers(store),
    store.deviceId(),
  ]);
  const built = buildSession(cohort, date, {
    sessions,
    seat_teachers: teachers,
    duty_seat: options.duty_seat ?? null,
    name: options.name ?? "",
    class_session_id: store.newId(),
    now: nowIso(),
    device_id: device,
  });
  if (!built.ok) throw new Error(built.message);
  const stored = await store.write([{ table: "classSessions", put: built.value as unknown as StoreRecord }]);
  const session = stored[0] as unknown as ClassSession;
  const all = [...sessions, session];
  const students = await listStudents(cohort.cohort_id, store);
  await writeAbsenceCounts(students, all, store);
  return { session, sessions: all, students: await listStudents(cohort.cohort_id, store) };
}

// Pages wait for everything they need from one club at once.
export async function loadClub(cohortId: string, store: RecordStore = getStore()) {
  const [students, sessions] = await Promise.all([listStudents(cohortId, store), listSessions(cohortId, store)]);
  return { students, sessions };
}

/** Functions run after a session is ended and written (the folder backups register here). */
export type SessionEndedHook = (session: ClassSession) => void | Promise<void>;
const sessionEndedHooks = new Set<SessionEndedHook>();
export const onSessionEnded = {
  add(hook: SessionEndedHook): () => void {
    sessionEndedHooks.add(hook);
    return () => sessionEndedHooks.delete(hook);
  },
  async run(session: ClassSession): Promise<void> {
    for (const hook of [...sessionEndedHooks]) {
      try {
        await hook(session);
      } catch {
        /* a failing hook never undoes the end of the session */
      }
    }
  },
};

/** Refreshes the catch-up flags through the assessment rules when this build has them. */
async function refreshCatchUpFlags(cohortId: string, store: RecordStore): Promise<void> {
  const [students, sessions, assessments] = await Promise.all([
    listStudents(cohortId, store),
    listSessions(cohortId, store),
    store.assessments.query({ cohort_id: cohortId }),
  ]);
  const answer = call<Student[]>("assess.catchUpFlagChanges", [students, sessions, assessments]);
  if (!answer.ok || !Array.isArray(answer.value) || answer.value.length === 0) return;
  // Each changed child is re-read and its flag worked out again on the fresh record, so an edit made
  // meanwhile in another window is not overwritten by the copy read above.
  await Promise.all(
    answer.value.map((changed) =>
      updateStudent(
        changed.student_id,
        (fresh) => {
          const again = call<Student[]>("assess.catchUpFlagChanges", [[fresh], sessions, assessments]);
          return again.ok && again.value.length > 0 ? again.value[0]! : fresh;
        },
        store,
      ),
    ),
  );
}

export async function endSessionNow(
  sessionId: string,
  teacherId: string,
  end: (s: ClassSession, now: string, teacher: string) => ClassSession,
  store: RecordStore = getStore(),
): Promise<ClassSession> {
  const first = await getSession(sessionId, store);
  if (!first) throw new Error("This session is not on this device.");
  await refreshCatchUpFlags(first.cohort_id, store).catch(() => undefined);
  const ended = await updateSession(sessionId, (fresh) => end(fresh, nowIso(), teacherId), store);
  if (!ended) throw new Error("This session is not on this device.");
  await onSessionEnded.run(ended);
  return ended;
}

export async function deleteChild(
  studentId: string,
  by: { by_seat: string | null; by_roles: string[] },
  store: RecordStore = getStore(),
): Promise<DeletionEntry> {
  return store.deleteStudent(studentId, by);
}

/**
 * Deletes a session (the store leaves a tombstone) and brings the children's missed-week counts in line
 * with the sessions that remain, since the deleted check-ins no longer count.
 */
export async function deleteSessionRecord(id: string, store: RecordStore = getStore()) {
  const session = await getSession(id, store);
  const deleted = await store.deleteClassSession(id);
  if (session && session.attendance_records.length > 0) {
    const { students, sessions } = await loadClub(session.cohort_id, store);
    await writeAbsenceCounts(students, sessions, store);
  }
  return deleted;
}

/** Writes an activity entry for the current teacher; never fails its caller. */
export const logActivity = (action: string, target: string | null, details: Record<string, string | number> = {}) =>
  writeActivity(action, target, details);
