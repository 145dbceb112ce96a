// Multi-record operations: child and session deletion, merge plans, and the read-change-write guard
// against another window's write landing between the read and the transaction.
import { describe, expect, it } from "vitest";
import { RecordStore, StoreConflictError, StoreValidationError, type SyncPlan } from "./index";
import { openStore, student } from "./testkit";

/** A store that runs `between` after each write is prepared and before its transaction opens. */
class Interleaved extends RecordStore {
  between: (() => Promise<void>) | null = null;
  override async prepare(...args: Parameters<RecordStore["prepare"]>): ReturnType<RecordStore["prepare"]> {
    const r = await super.prepare(...args);
    const hook = this.between;
    if (hook) await hook();
    return r;
  }
}

/** A second window on the same database and key. */
async function twoWindows() {
  const a = await openStore({}, undefined, Interleaved);
  const b = await openStore({ dbName: a.store.dbName }, a.dek);
  return { mine: a.store as Interleaved, other: b.store };
}

const session = (id: string, extra: Record<string, unknown> = {}) => ({
  class_session_id: id,
  cohort_id: "c1",
  week_number: 2,
  attendance_records: [] as unknown[],
  scheduled_assessment_queue: [] as string[],
  ...extra,
});

describe("deleting a child", () => {
  it("removes the child's records everywhere, rewrites only sessions that mention the child, logs and tombstones", async () => {
    const { store } = await openStore();
    await store.write([
      { table: "cohorts", put: { cohort_id: "c1", home_ref_max: 4 } },
      { table: "students", put: student("x") },
      { table: "students", put: student("y") },
      { table: "assessments", put: { assessment_id: "a1", cohort_id: "c1", student_id: "x" } },
      { table: "assessments", put: { assessment_id: "a2", cohort_id: "c2", student_id: "x" } },
      { table: "assessments", put: { assessment_id: "a3", cohort_id: "c1", student_id: "y" } },
      { table: "veskForms", put: { vesk_form_id: "v1", cohort_id: "c2", student_id: "x" } },
      { table: "quizAttempts", put: { attempt_id: "q1", cohort_id: "c1", student_id: "x" } },
      { table: "bookLoans", put: { loan_id: "l1", cohort_id: "c1", student_id: "x" } },
      { table: "homeLinks", put: { id: "h1", cohort_id: "c1", student_id: "x", ref: "C9" } },
      { table: "homeLinks", put: { id: "h2", cohort_id: "c1", student_id: "y", ref: "C2" } },
      { table: "nextStepPlans", put: { id: "n1", cohort_id: "c1", student_id: "x" } },
      {
        table: "classSessions",
        put: session("w1", {
          week_number: 1,
          baseline_waves: [
            { wave: 1, seat: "T1", student_ids: ["x"] },
            { wave: 2, seat: "T2", student_ids: ["y", "x"] },
          ],
        }),
      },
      { table: "classSessions", put: session("w2", { attendance_records: [{ student_id: "x", status: "P" }] }) },
      { table: "classSessions", put: session("w3", { scheduled_assessment_queue: ["y"] }) },
    ]);
    const untouched = await store.classSessions.get("w3");
    const entry = await store.deleteStudent("x", { by_seat: "T1", by_roles: ["ADMIN"] });
    expect(entry).toMatchObject({
      reason: "GUARDIAN_WITHDREW_CONSENT",
      cohort_id: "c1",
      by_seat: "T1",
      by_roles: ["ADMIN"],
      assessments_deleted: 2,
      vesk_forms_deleted: 1,
      class_sessions_updated: 2,
      quiz_attempts_deleted: 1,
      book_loans_deleted: 1,
      assess_home_deleted: 2,
    });
    expect(await store.students.get("x")).toBeUndefined();
    expect((await store.assessments.list()).map((a) => a.assessment_id)).toEqual(["a3"]);
    expect(await store.veskForms.list()).toEqual([]);
    expect((await store.classSessions.get("w1"))?.baseline_waves).toEqual([
      { wave: 1, seat: "T1", student_ids: [] },
      { wave: 2, seat: "T2", student_ids: ["y"] },
    ]);
    expect((await store.classSessions.get("w2"))?.attendance_records).toEqual([]);
    expect(await store.classSessions.get("w3")).toEqual(untouched);
    expect((await store.cohorts.get("c1"))?.home_ref_max).toBe(9);
    expect(await store.tombstones("c1")).toEqual([{ student_id: "x", deleted_at: entry.deleted_at }]);
    expect(await store.deletionLog()).toEqual([entry]);
    expect((await store.listUnexported()).filter((i) => i.table === "tombstones")).toEqual([
      { table: "tombstones", id: "x" },
    ]);
    await expect(store.deleteStudent("x", {})).rejects.toThrow("No child with id x.");
  });

  it("starts again when another window changes a session in between, keeping both changes", async () => {
    const { mine, other } = await twoWindows();
    await mine.write([
      { table: "students", put: student("x") },
      { table: "classSessions", put: session("s1", { scheduled_assessment_queue: ["x"] }) },
    ]);
    let calls = 0;
    mine.between = async () => {
      if (calls++ > 0) return;
      const s = await other.classSessions.get("s1");
      await other.classSessions.put({ ...s!, scheduled_assessment_queue: ["x", "k"], note: "theirs" });
      await other.assessments.put({ assessment_id: "late", cohort_id: "c1", student_id: "x" });
    };
    const entry = await mine.deleteStudent("x");
    expect(calls).toBe(2);
    const s1 = await mine.classSessions.get("s1");
    expect(s1).toMatchObject({ scheduled_assessment_queue: ["k"], note: "theirs" });
    expect(entry.assessments_deleted).toBe(1);
    expect(await mine.assessments.list()).toEqual([]);
  });

  it("gives up with a clear error and changes nothing when the records keep changing", async () => {
    const { mine, other } = await twoWindows();
    await mine.write([
      { table: "students", put: student("x") },
      { table: "classSessions", put: session("s1", { scheduled_assessment_queue: ["x"] }) },
    ]);
    let n = 0;
    mine.between = async () => {
      await other.classSessions.put(session("s1", { scheduled_assessment_queue: ["x"], n: ++n }));
    };
    await expect(mine.deleteStudent("x")).rejects.toBeInstanceOf(StoreConflictError);
    expect(await mine.students.get("x")).toBeDefined();
    expect(await mine.deletionLog()).toEqual([]);
    expect(await mine.tombstones("c1")).toEqual([]);
  });
});

describe("deleting a class session", () => {
  it("records one tombstone per id and fails the second time", async () => {
    const { store } = await openStore();
    await store.classSessions.put(session("s1"));
    const first = await store.deleteClassSession("s1");
    await expect(store.deleteClassSession("s1")).rejects.toThrow("No session with id s1.");
    await store.classSessions.put(session("s1"));
    const second = await store.deleteClassSession("s1");
    expect(second.deleted_at > first.deleted_at).toBe(true);
    expect(await store.sessionTombstones("c1")).toEqual([{ class_session_id: "s1", deleted_at: second.deleted_at }]);
    expect(await store.sessionTombstones("c2")).toEqual([]);
  });
});

describe("applying a merge plan", () => {
  const stamp = { updated_at: "2026-01-01T00:00:00.000Z", updated_by_device: "phone" };

  it("keeps incoming stamps, restamps fresh rows, deletes, and adds only new tombstones", async () => {
    const { store } = await openStore();
    await store.write([
      { table: "students", put: student("local") },
      { table: "students", put: student("gone") },
      { table: "teams", put: { team_id: "t1", cohort_id: "c1" } },
    ]);
    await store.markExported([{ id: "t1", updated_at: (await store.teams.get("t1"))!.updated_at }]);
    await store.applySyncPlan("c9", { keep: [], fresh: [], deletes: [], tombstones: [{ student_id: "z", deleted_at: "1" }] });
    const plan: SyncPlan = {
      keep: [
        { table: "students", put: { ...student("local"), ...stamp } },
        { table: "teams", put: { team_id: "t1", cohort_id: "c1", ...stamp } },
      ],
      fresh: [{ table: "cohorts", put: { cohort_id: "c1", name: "merged" } }],
      deletes: [{ table: "students", id: "gone" }],
      tombstones: [
        { student_id: "gone", deleted_at: "2026-01-02T00:00:00.000Z" },
        { student_id: "z", deleted_at: "2026-01-03T00:00:00.000Z" },
      ],
      session_tombstones: [{ class_session_id: "cs", deleted_at: "2026-01-04T00:00:00.000Z" }],
    };
    await store.applySyncPlan("c1", plan);
    await store.applySyncPlan("c1", { ...plan, keep: [], fresh: [], deletes: [] });
    expect(await store.students.get("local")).toMatchObject(stamp);
    expect(await store.students.get("gone")).toBeUndefined();
    expect((await store.cohorts.get("c1"))?.updated_by_device).not.toBe("phone");
    // The local child was unsent and stays so; the sent team arrives sent; the merged club is a local change.
    expect(await store.listUnexported()).toEqual([
      { table: "cohorts", id: "c1" },
      { table: "students", id: "local" },
    ]);
    expect(await store.tombstones("c1")).toEqual([
      { student_id: "gone", deleted_at: "2026-01-02T00:00:00.000Z" },
      { student_id: "z", deleted_at: "2026-01-03T00:00:00.000Z" },
    ]);
    expect(await store.sessionTombstones("c1")).toHaveLength(1);
  });

  it("accepts only record tables, refusing the whole plan", async () => {
    const { store } = await openStore();
    const bad = {
      keep: [],
      fresh: [{ table: "cohorts", put: { cohort_id: "c1" } }],
      deletes: [{ table: "teachers", id: "t1" }],
      tombstones: [],
    };
    const err = await store.applySyncPlan("c1", bad).catch((e: unknown) => e);
    expect(err).toBeInstanceOf(StoreValidationError);
    expect((err as Error).message).toBe("Unknown record table teachers.");
    expect(await store.cohorts.list()).toEqual([]);
    store.lock();
    await expect(store.applySyncPlan("c1", { keep: [], fresh: [], deletes: [], tombstones: [] })).rejects.toThrow(
      "The data store is locked",
    );
  });

  it("redoes the plan when another window writes in between, keeping its tombstones and unsent change", async () => {
    const { mine, other } = await twoWindows();
    await mine.write([
      { table: "students", put: student("x") },
      { table: "students", put: student("k") },
    ]);
    const k = await mine.students.get("k");
    await mine.markExported([{ id: "k", updated_at: k!.updated_at }]);
    let calls = 0;
    mine.between = async () => {
      if (calls++ > 0) return;
      await other.deleteStudent("x");
      await other.students.put({ ...student("k"), note: "theirs" });
    };
    await mine.applySyncPlan("c1", {
      keep: [{ table: "students", put: { ...student("k"), ...stamp } }],
      fresh: [],
      deletes: [],
      tombstones: [{ student_id: "q", deleted_at: stamp.updated_at }],
    });
    expect((await mine.tombstones("c1")).map((t) => t.student_id)).toEqual(["q", "x"]);
    expect((await mine.listUnexported()).map((i) => i.id)).toEqual(["k", "x"]);
  });
});

describe("read, change, write", () => {
  it("writes nothing for an unchanged record and retries over another window's write", async () => {
    const { mine, other } = await twoWindows();
    await mine.classSessions.put(session("s1", { blocks: ["a"] }));
    const before = await mine.classSessions.get("s1");
    expect(await mine.update("classSessions", "s1", (s) => s)).toEqual(before);
    expect((await mine.classSessions.get("s1"))?.updated_at).toBe(before!.updated_at);

    let calls = 0;
    mine.between = async () => {
      if (calls++ > 0) return;
      await other.update("classSessions", "s1", (s) => ({ ...s!, blocks: [...(s!.blocks as string[]), "theirs"] }));
    };
    const after = await mine.update("classSessions", "s1", (s) => ({
      ...s!,
      blocks: [...(s!.blocks as string[]), "mine"],
    }));
    expect(after?.blocks).toEqual(["a", "theirs", "mine"]);
    expect((await other.classSessions.get("s1"))?.blocks).toEqual(["a", "theirs", "mine"]);

    mine.between = async () => {
      await other.update("classSessions", "s1", (s) => ({ ...s!, n: ((s!.n as number) ?? 0) + 1 }));
    };
    await expect(mine.update("classSessions", "s1", (s) => ({ ...s!, lost: true }))).rejects.toBeInstanceOf(
      StoreConflictError,
    );
    expect((await mine.classSessions.get("s1"))?.lost).toBeUndefined();
  });
});
