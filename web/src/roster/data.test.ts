// The roster's store paths: two windows marking one session at once, the ordered save queue, creating
// sessions and ending one (the backup hook runs; no activity entry is invented).
import { describe, expect, it } from "vitest";
import { openStore, DEVICE } from "../store/testkit";
import { RecordStore } from "../store/store";
import { markAttendance, newCohort, type ClassSession, type Cohort, type Student } from "../core/roster";
import {
  createSaveQueue,
  createSession,
  deleteSessionRecord,
  endSessionNow,
  listStudents,
  markEveryoneElse,
  onSessionEnded,
  saveCheckIn,
} from "./data";
import { endSession } from "../core/roster";

async function club() {
  const { store, dek } = await openStore();
  const made = newCohort(
    { name: "Club", start_date: "2026-01-05" },
    { cohort_id: "c1", now: "2026-01-01T00:00:00.000Z", random_bytes: Array.from({ length: 16 }, (_, i) => i) },
  );
  if (!made.ok) throw new Error(made.message);
  const cohort = (await store.cohorts.put(made.value)) as unknown as Cohort;
  const kids = ["a", "b", "c"].map((id) => ({
    student_id: id,
    cohort_id: "c1",
    learner_code: `VBC-${id}`,
    display_name: id,
    active: true,
    guardian_consent_verified: true,
    guardian_consent_ref: "F · 2026-01-01",
    consecutive_absences: 0,
  }));
  await store.students.putMany(kids);
  return { store, dek, cohort };
}

const mark = (ids: string[], status: "P" | "A") => (s: ClassSession, all: ClassSession[]) =>
  markAttendance(s, ids, status, { sessions: all, now: new Date().toISOString(), device_id: DEVICE });

describe("check-in saves", () => {
  it("keeps both marks when two windows save the same session at once", async () => {
    const { store, dek, cohort } = await club();
    const other = new RecordStore({ dbName: store.dbName });
    other.setUnlocked(dek, null);
    const { session } = await createSession(cohort, "2026-01-17", {}, store);
    for (let round = 0; round < 5; round++) {
      await Promise.all([
        saveCheckIn(session.class_session_id, mark(["a"], round % 2 ? "A" : "P"), store),
        saveCheckIn(session.class_session_id, mark(["b"], round % 2 ? "P" : "A"), other),
      ]);
    }
    const stored = (await store.classSessions.get(session.class_session_id)) as unknown as ClassSession;
    const byId = Object.fromEntries(stored.attendance_records.map((r) => [r.student_id, r.status]));
    expect(byId).toEqual({ a: "P", b: "A" });
  });

  it("marks everyone else from the stored session, keeping a mark another window made meanwhile", async () => {
    const { store, cohort } = await club();
    const { session } = await createSession(cohort, "2026-01-17", {}, store);
    const students = await listStudents("c1", store);
    // This page still shows a, b and c unmarked; another window marks b absent first.
    await saveCheckIn(session.class_session_id, mark(["b"], "A"), store);
    const ctx = () => ({ now: new Date().toISOString(), device_id: DEVICE });
    const r = await saveCheckIn(session.class_session_id, markEveryoneElse(students, "P", ctx), store);
    const byId = Object.fromEntries(r.session.attendance_records.map((x) => [x.student_id, x.status]));
    expect(byId).toEqual({ a: "P", b: "A", c: "P" });
  });

  it("counts missed weeks from every session after each save", async () => {
    const { store, cohort } = await club();
    const w2 = (await createSession(cohort, "2026-01-17", {}, store)).session;
    const w3 = (await createSession(cohort, "2026-01-24", {}, store)).session;
    await saveCheckIn(w2.class_session_id, mark(["a"], "A"), store);
    const r = await saveCheckIn(w3.class_session_id, mark(["a"], "A"), store);
    expect(r.students.find((s) => s.student_id === "a")?.consecutive_absences).toBe(2);
    const back = await saveCheckIn(w3.class_session_id, mark(["a"], "P"), store);
    expect(back.session.attendance_records[0].needs_catchup_card).toBe(true);
    const a = (await listStudents("c1", store)).find((s: Student) => s.student_id === "a");
    expect(a?.consecutive_absences).toBe(0);
  });

  it("recounts missed weeks when a session with check-ins is deleted", async () => {
    const { store, cohort } = await club();
    const w2 = (await createSession(cohort, "2026-01-17", {}, store)).session;
    const w3 = (await createSession(cohort, "2026-01-24", {}, store)).session;
    await saveCheckIn(w2.class_session_id, mark(["a"], "A"), store);
    await saveCheckIn(w3.class_session_id, mark(["a"], "A"), store);
    await deleteSessionRecord(w3.class_session_id, store);
    const a = (await listStudents("c1", store)).find((s: Student) => s.student_id === "a");
    expect(a?.consecutive_absences).toBe(1);
  });

  it("runs queued saves in order, after a failure too", async () => {
    const q = createSaveQueue();
    const seen: number[] = [];
    const slow = (n: number, fail = false) => () =>
      new Promise<number>((ok, no) => setTimeout(() => (seen.push(n), fail ? no(new Error("x")) : ok(n)), 10 - n));
    const results = await Promise.allSettled([q.run(slow(1)), q.run(slow(2, true)), q.run(slow(3))]);
    expect(seen).toEqual([1, 2, 3]);
    expect(results.map((r) => r.status)).toEqual(["fulfilled", "rejected", "fulfilled"]);
    expect(q.busy()).toBe(false);
  });
});

describe("sessions", () => {
  it("refuses a second session on a date and a date before week 1", async () => {
    const { store, cohort } = await club();
    await createSession(cohort, "2026-01-17", {}, store);
    await expect(createSession(cohort, "2026-01-17", {}, store)).rejects.toThrow(
      "The date can’t be used for a session (DUPLICATE).",
    );
    await expect(createSession(cohort, "2026-01-04", {}, store)).rejects.toThrow("(BEFORE_WEEK1)");
  });

  it("flags a child who missed the list on ending, keeping a rename another window made meanwhile", async () => {
    /** Runs `between` once, after the next write is prepared and before its transaction opens. */
    class Interleaved extends RecordStore {
      between: (() => Promise<void>) | null = null;
      override async prepare(...args: Parameters<RecordStore["prepare"]>): ReturnType<RecordStore["prepare"]> {
        const r = await super.prepare(...args);
        const hook = this.between;
        this.between = null;
        if (hook) await hook();
        return r;
      }
    }
    const { store, dek, cohort } = await club();
    const mine = new Interleaved({ dbName: store.dbName });
    mine.setUnlocked(dek, null);
    const { session } = await createSession(cohort, "2026-01-17", {}, store);
    await store.update("classSessions", session.class_session_id, (s) => (s ? { ...s, scheduled_assessment_queue: ["a"] } : s));
    mine.between = async () => {
      await store.update("students", "a", (s) => (s ? { ...s, display_name: "Adaeze" } : s));
    };
    await endSessionNow(session.class_session_id, "t1", endSession, mine);
    const a = (await store.students.get("a")) as unknown as Student;
    expect(a.display_name).toBe("Adaeze");
    expect(a.active_flags).toEqual(["FLAG_ABSENT_CATCHUP"]);
  });

  it("ends a session once, runs the backup hook and writes no activity entry", async () => {
    const { store, cohort } = await club();
    const { session } = await createSession(cohort, "2026-01-17", {}, store);
    const ended: string[] = [];
    const off = onSessionEnded.add((s) => void ended.push(s.class_session_id));
    const failing = onSessionEnded.add(() => {
      throw new Error("backup folder gone");
    });
    const s = await endSessionNow(session.class_session_id, "t1", endSession, store);
    off();
    failing();
    expect(s.ended_at).toBeTruthy();
    expect(s.ended_by).toBe("t1");
    expect(ended).toEqual([session.class_session_id]);
    const log = (await store.tx(["auditLog"])).objectStore("auditLog");
    expect(await log.count()).toBe(0);
    expect(await store.getMeta("audit_pending")).toBeUndefined();
  });
});
