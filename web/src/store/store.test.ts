// Record store basics: sealing, stamps, the consent rule, kept stamps, sent/unsent, derived writes, queries, ids.
import { describe, expect, it } from "vitest";
import {
  ConsentRequiredError,
  LockedError,
  NotInitializedError,
  RecordStore,
  StoreValidationError,
  UnreadableDataError,
  type RowEnvelope,
} from "./index";
import { DEVICE, openStore, student } from "./testkit";

describe("writing and reading", () => {
  it("seals every record, stamps the batch once and opens it again", async () => {
    let t = Date.parse("2026-03-05T08:00:00.000Z");
    const { store } = await openStore({ clock: () => t });
    const [a, b] = await store.students.putMany([student("s1"), student("s2", "c2")]);
    expect(a.updated_at).toBe("2026-03-05T08:00:00.000Z");
    expect(b.updated_at).toBe(a.updated_at);
    expect(a.updated_by_device).toBe(DEVICE);
    const row = (await (await store.db()).get("students", "s1")) as RowEnvelope;
    expect(row).toMatchObject({ id: "s1", updated_at: a.updated_at, exported: 0, cohort_id: "c1" });
    expect(row.enc.iv).toHaveLength(12);
    expect(JSON.stringify(row)).not.toContain("Child s1");
    // A batch is sealed record by record: each box alone, under its own IV and `qv1:<table>:<id>`, in buffers
    // of its own (a shared buffer would be stored whole in every row).
    const rows = [row, (await (await store.db()).get("students", "s2")) as RowEnvelope];
    expect(Buffer.from(rows[0].enc.iv).equals(Buffer.from(rows[1].enc.iv))).toBe(false);
    for (const [i, r] of rows.entries()) {
      expect([r.enc.iv.buffer.byteLength, r.enc.ct.buffer.byteLength]).toEqual([12, r.enc.ct.length]);
      const pt = await crypto.subtle.decrypt(
        { name: "AES-GCM", iv: r.enc.iv as Uint8Array<ArrayBuffer>, additionalData: new TextEncoder().encode(`qv1:students:${r.id}`) },
        store.currentDek()!,
        r.enc.ct as Uint8Array<ArrayBuffer>,
      );
      expect(new TextDecoder().decode(pt)).toBe(JSON.stringify([a, b][i]));
    }
    expect(await store.students.get("s1")).toEqual(a);
    expect(await store.students.get("nobody")).toBeUndefined();
    t += 5;
    await store.students.delete("s2");
    expect((await store.students.list()).map((r) => r.student_id)).toEqual(["s1"]);
  });

  it("writes index copies only for text and number values", async () => {
    const { store } = await openStore();
    await store.assessments.put({ assessment_id: "a1", cohort_id: "c1", week_number: 3, status: null, source: ["x"] });
    const row = (await (await store.db()).get("assessments", "a1")) as Record<string, unknown>;
    expect(row.week_number).toBe(3);
    expect("status" in row).toBe(false);
    expect("source" in row).toBe(false);
  });

  it("refuses reads and writes while locked, and stamped writes before set-up", async () => {
    const { store } = await openStore();
    await store.cohorts.put({ cohort_id: "c1" });
    store.lock();
    await expect(store.cohorts.get("c1")).rejects.toBeInstanceOf(LockedError);
    await expect(store.cohorts.put({ cohort_id: "c2" })).rejects.toThrow(
      "The data store is locked. Unlock with a teacher PIN first.",
    );
    const fresh = new RecordStore({ dbName: "never-set-up" });
    fresh.setUnlocked(await crypto.subtle.generateKey({ name: "AES-GCM", length: 256 }, true, ["encrypt"]), null);
    await expect(fresh.cohorts.put({ cohort_id: "c1" })).rejects.toBeInstanceOf(NotInitializedError);
  });

  it("refuses a whole batch when one child lacks consent, and checks ids and tables", async () => {
    const { store } = await openStore();
    const bad = student("s2", "c1", { guardian_consent_ref: "   " });
    const err = await store
      .write([
        { table: "cohorts", put: { cohort_id: "c1" } },
        { table: "students", put: student("s1") },
        { table: "students", put: bad },
      ])
      .catch((e: unknown) => e);
    expect(err).toBeInstanceOf(ConsentRequiredError);
    expect((err as Error).message).toBe(
      "Student s2 cannot be saved without verified guardian consent and a consent form reference.",
    );
    expect(await store.cohorts.list()).toEqual([]);
    expect(await store.students.list()).toEqual([]);

    const cases: [Parameters<RecordStore["write"]>[0], string][] = [
      [[{ table: "students", put: { cohort_id: "c1" } }], "students: student_id is required."],
      [[{ table: "meta", put: { key: "kdf" } }], "Unknown record table meta."],
      [[{ table: "teachers", delete: "t1" }], "Unknown record table teachers."],
      [
        [{ table: "students", put: student("s1", "c1", { guardian_consent_verified: "yes" }) }],
        "Student s1 cannot be saved without verified guardian consent and a consent form reference.",
      ],
    ];
    for (const [changes, message] of cases) await expect(store.write(changes)).rejects.toThrow(message);
    await expect(store.write([{ table: "meta", put: { key: "x" } }])).rejects.toBeInstanceOf(StoreValidationError);
  });

  it("keeps stamps only when the record carries both", async () => {
    const { store } = await openStore();
    await expect(
      store.cohorts.put({ cohort_id: "c1", updated_at: "2026-01-01T00:00:00.000Z" }, { keepStamp: true }),
    ).rejects.toThrow("cohorts c1: keepStamp needs updated_at and updated_by_device.");
    const kept = { cohort_id: "c1", updated_at: "2026-01-01T00:00:00.000Z", updated_by_device: "other" };
    expect(await store.cohorts.put(kept, { keepStamp: true })).toEqual(kept);
    expect(await store.listUnexported()).toEqual([]);
  });
});

describe("sent and unsent", () => {
  it("follows local writes, markExported and newer changes, with strictly increasing stamps", async () => {
    const frozen = Date.parse("2026-03-05T08:00:00.000Z");
    const { store } = await openStore({ clock: () => frozen });
    const first = await store.cohorts.put({ cohort_id: "c1", name: "A" });
    expect(await store.listUnexported()).toEqual([{ table: "cohorts", id: "c1" }]);
    await store.markExported([{ id: "c1", updated_at: first.updated_at }]);
    expect(await store.unexportedCount()).toBe(0);
    expect(await store.oldestUnexportedAt()).toBeNull();

    // Same millisecond on the clock: the second change still gets a later stamp, so the older mark misses it.
    const second = await store.cohorts.put({ cohort_id: "c1", name: "B" });
    expect(second.updated_at).toBe("2026-03-05T08:00:00.001Z");
    await store.markExported([{ id: "c1", updated_at: first.updated_at }]);
    expect(await store.unexportedCount()).toBe(1);
    expect(await store.oldestUnexportedAt()).toBe(second.updated_at);
    // A repeated id: the later reference wins.
    await store.markExported([
      { id: "c1", updated_at: second.updated_at },
      { id: "c1", updated_at: first.updated_at },
    ]);
    expect(await store.unexportedCount()).toBe(1);
    await store.markExported([{ id: "c1", updated_at: second.updated_at }]);
    expect(await store.unexportedCount()).toBe(0);

    // A second window on the same database continues after this one's last stamp.
    const other = new RecordStore({ dbName: store.dbName, clock: () => frozen });
    other.setUnlocked(store.currentDek()!, null);
    expect((await other.cohorts.put({ cohort_id: "c2" })).updated_at).toBe("2026-03-05T08:00:00.002Z");
  });

  it("lists unsent rows in table order, then tombstones, without the unlock", async () => {
    const { store } = await openStore();
    await store.write([
      { table: "teams", put: { team_id: "t1", cohort_id: "c1" } },
      { table: "students", put: student("s2") },
      { table: "students", put: student("s1") },
      { table: "cohorts", put: { cohort_id: "c1" } },
    ]);
    await store.classSessions.put({ class_session_id: "cs1", cohort_id: "c1", week_number: 1 });
    await store.deleteClassSession("cs1");
    store.lock();
    expect(await store.listUnexported()).toEqual([
      { table: "cohorts", id: "c1" },
      { table: "students", id: "s1" },
      { table: "students", id: "s2" },
      { table: "teams", id: "t1" },
      { table: "sessionTombstones", id: "cs1" },
    ]);
    expect(await store.unexportedCount()).toBe(5);
  });

  it("derived writes keep a pending local change but never create one", async () => {
    const { store } = await openStore();
    await store.cohorts.put({ cohort_id: "local" });
    await store.cohorts.put({ cohort_id: "sent" });
    const sent = await store.cohorts.get("sent");
    await store.markExported([{ id: "sent", updated_at: sent!.updated_at }]);
    const stamp = { updated_at: "2026-01-01T00:00:00.000Z", updated_by_device: "derived" };
    await store.cohorts.putMany(
      ["local", "sent", "new"].map((id) => ({ cohort_id: id, ...stamp })),
      { keepStamp: true, derived: true },
    );
    expect(await store.listUnexported()).toEqual([{ table: "cohorts", id: "local" }]);
    expect((await store.cohorts.get("new"))?.updated_by_device).toBe("derived");
  });
});

describe("sealed boxes", () => {
  it("do not open when moved to another row or table, or under another key", async () => {
    const { store } = await openStore();
    await store.students.put(student("s1"));
    await store.students.put(student("s2"));
    const db = await store.db();
    const s1 = (await db.get("students", "s1")) as RowEnvelope;
    await db.put("students", { ...(await db.get("students", "s2")), enc: s1.enc });
    await db.put("teams", { id: "s1", updated_at: s1.updated_at, exported: 0, enc: s1.enc });
    await expect(store.students.get("s2")).rejects.toBeInstanceOf(UnreadableDataError);
    await expect(store.students.list()).rejects.toBeInstanceOf(UnreadableDataError);
    await expect(store.teams.get("s1")).rejects.toBeInstanceOf(UnreadableDataError);
    expect(await store.students.get("s1")).toMatchObject({ student_id: "s1" });

    const other = await crypto.subtle.generateKey({ name: "AES-GCM", length: 256 }, true, ["encrypt", "decrypt"]);
    store.setUnlocked(other, null);
    await expect(store.students.get("s1")).rejects.toBeInstanceOf(UnreadableDataError);
    // The failed reads changed nothing.
    expect(((await db.get("students", "s1")) as RowEnvelope).enc).toEqual(s1.enc);
  });
});

describe("queries", () => {
  it("select by the compound index in either order, ignore empty filters, and match exactly", async () => {
    const { store } = await openStore();
    await store.assessments.putMany([
      { assessment_id: "a3", cohort_id: "c1", week_number: 2, status: "COMPLETED", student_id: "s1" },
      { assessment_id: "a1", cohort_id: "c1", week_number: 2, status: "IN_PROGRESS", student_id: "s2" },
      { assessment_id: "a2", cohort_id: "c1", week_number: 3, status: "COMPLETED", student_id: "s1" },
      { assessment_id: "a4", cohort_id: "c2", week_number: 2, status: "COMPLETED", student_id: "s1" },
      { assessment_id: "a5", cohort_id: "c1", week_number: "2", status: "COMPLETED", student_id: "s1" },
    ]);
    const ids = (rs: Record<string, unknown>[]) => rs.map((r) => r.assessment_id);
    expect(ids(await store.assessments.query({ cohort_id: "c1", week_number: 2 }))).toEqual(["a1", "a3"]);
    expect(ids(await store.assessments.query({ week_number: 2, cohort_id: "c1" }))).toEqual(["a1", "a3"]);
    expect(ids(await store.assessments.query({ week_number: 2, status: undefined, source: null }))).toEqual([
      "a1",
      "a3",
      "a4",
    ]);
    expect(ids(await store.assessments.query({ status: "COMPLETED", student_id: "s1" }))).toEqual(["a2", "a3", "a4", "a5"]);
    expect(
      ids(await store.assessments.query({ cohort_id: "c1" }, (r) => r.status === "COMPLETED" && r.week_number !== 3)),
    ).toEqual(["a3", "a5"]);
    expect(ids(await store.assessments.query({ exported: 0, week_number: 3 }))).toEqual(["a2"]);
    expect(ids(await store.assessments.query({ id: "a4", exported: 0 }))).toEqual(["a4"]);
    expect(ids(await store.assessments.query({ status: true }))).toEqual([]);
    await expect(store.assessments.query({ student_id: "s1" })).rejects.toBeInstanceOf(StoreValidationError);
  });
});

describe("ids", () => {
  it("make version 7 ids, fixed-id runs and derived ids", async () => {
    const { store } = await openStore();
    const ms = Date.parse("2026-03-05T08:00:00.000Z");
    const id = store.newId(new Date(ms));
    const hex = ms.toString(16).padStart(12, "0");
    expect(id).toMatch(new RegExp(`^${hex.slice(0, 8)}-${hex.slice(8)}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$`));
    expect(store.newId()).not.toBe(store.newId());
    expect(() => store.derivedId(2 ** 48, 1)).toThrow(RangeError);

    const t = Date.parse("2026-01-10T00:00:00.000Z");
    const run = await store.withFixedIds(t, async () => {
      const a = store.newId();
      const b = store.newId();
      const c = store.newId(new Date(0));
      await expect(store.withFixedIds(t, () => 1)).rejects.toThrow("withFixedIds cannot be nested");
      const stored = await store.cohorts.put({ cohort_id: a });
      return { a, b, c, stored };
    });
    expect(run.a.endsWith("000000000001")).toBe(true);
    expect(run.b.endsWith("000000000002")).toBe(true);
    expect(run.c).toBe("00000000-0000-7000-8000-000000000003");
    expect(run.stored.updated_at).toBe("2026-01-10T00:00:00.000Z");
    expect(run.stored.updated_by_device).toBe(store.derivedId(t, 100));
    const d1 = store.derivedId(t, 1);
    const d2 = store.derivedId(t, 2);
    expect(d1.slice(0, -2)).toBe(d2.slice(0, -2));
    expect(d1.endsWith("ff01")).toBe(true);
    expect(store.newId().endsWith("000000000003")).toBe(false);
    await expect(store.withFixedIds(t, () => Promise.reject(new Error("boom")))).rejects.toThrow("boom");
    expect(await store.withFixedIds(t, () => store.newId())).toMatch(/000000000001$/);
  });
});
