// Device set-up, PIN unlock, wrapped keys per teacher, profile changes and the activity log on the store.
import { describe, expect, it } from "vitest";
import "./security";
import "./audit";
import { RecordStore, StoreValidationError, WrongPinError, LockedError } from "./store";
import type { TeacherRow } from "./security";

let n = 0;
// The minimum iteration count keeps each derivation short without touching the production figure.
const fresh = (clock?: () => number) =>
  new RecordStore({ dbName: `security-${++n}`, calibrate: async () => 100_000, clock });

const ADA = { display_name: " Ada ", seat: "T1" as const, roles: ["ADMIN" as const, "TEACHER" as const] };

async function setUp(store: RecordStore) {
  return store.initDevice({ deviceName: " Club laptop ", firstTeacher: ADA, pin: "123456" });
}

describe("device set-up", () => {
  it("creates the device, the first teacher and leaves the store unlocked", async () => {
    const store = fresh();
    expect(await store.isInitialized()).toBe(false);
    const me = await setUp(store);
    expect(me.display_name).toBe("Ada");
    expect(me.roles).toEqual(["TEACHER", "ADMIN"]);
    expect(store.isUnlocked()).toBe(true);
    expect(await store.isInitialized()).toBe(true);
    expect(await store.kdfSettings()).toEqual({ algorithm: "PBKDF2-SHA256", iterations: 100_000 });
    const device = await store.getDevice();
    expect(device).toEqual({ device_id: await store.deviceId(), name: "Club laptop", last_form_used: null });
    const updated = await store.updateDevice({ device_id: "other", default_staff_mode: "x" });
    expect(updated.device_id).toBe(device.device_id);
    expect(await store.listTeachersForLogin()).toEqual([{ teacher_id: me.teacher_id, display_name: "Ada", seat: "T1" }]);
  });

  it("validates in order and refuses a second set-up", async () => {
    const store = fresh();
    const bad = [
      [{ deviceName: "", firstTeacher: { ...ADA, display_name: "" }, pin: "12345" }, "PIN must be exactly 6 digits."],
      [{ deviceName: "", firstTeacher: { ...ADA, display_name: "" }, pin: "123456" }, "Teacher name is required."],
      [{ deviceName: "  ", firstTeacher: ADA, pin: "123456" }, "Device name is required."],
    ] as const;
    for (const [input, message] of bad) await expect(store.initDevice(input)).rejects.toThrow(message);
    expect(await store.isInitialized()).toBe(false);
    await setUp(store);
    await expect(setUp(store)).rejects.toThrow("This device is already set up.");
  });

  it("lets only one of two racing set-ups through", async () => {
    const name = `security-race-${++n}`;
    const a = new RecordStore({ dbName: name, calibrate: async () => 100_000 });
    const b = new RecordStore({ dbName: name, calibrate: async () => 100_000 });
    const results = await Promise.allSettled([setUp(a), setUp(b)]);
    expect(results.filter((r) => r.status === "fulfilled")).toHaveLength(1);
    const failed = results.find((r) => r.status === "rejected") as PromiseRejectedResult;
    expect(failed.reason.message).toBe("This device is already set up.");
    expect(await a.listTeachersForLogin()).toHaveLength(1);
  });
});

describe("unlocking", () => {
  it("opens with the right PIN only, and verifyPin changes nothing", async () => {
    const store = fresh();
    const me = await setUp(store);
    await store.cohorts.put({ cohort_id: "c1", name: "Club" });
    store.lock();
    await expect(store.cohorts.get("c1")).rejects.toBeInstanceOf(LockedError);
    for (const pin of ["654321", "12345", "12345a"]) await expect(store.unlock(me.teacher_id, pin)).rejects.toBeInstanceOf(WrongPinError);
    await expect(store.unlock("nobody", "123456")).rejects.toThrow("No teacher nobody on this device.");
    expect(await store.verifyPin(me.teacher_id, "123456")).toBe(true);
    expect(await store.verifyPin(me.teacher_id, "000000")).toBe(false);
    expect(store.isUnlocked()).toBe(false);
    const view = await store.unlock(me.teacher_id, "123456");
    expect(view.roles).toEqual(["TEACHER", "ADMIN"]);
    expect((await store.cohorts.get("c1"))?.name).toBe("Club");
  });

  it("takes over a key from another window only when it opens the teacher's fields", async () => {
    const name = `security-adopt-${++n}`;
    const first = new RecordStore({ dbName: name, calibrate: async () => 100_000 });
    const me = await setUp(first);
    const second = new RecordStore({ dbName: name });
    const stranger = await crypto.subtle.generateKey({ name: "AES-GCM", length: 256 }, true, ["encrypt", "decrypt"]);
    await expect(second.adoptUnlock(stranger, me.teacher_id)).rejects.toThrow();
    expect(second.isUnlocked()).toBe(false);
    await second.adoptUnlock(first.currentDek()!, me.teacher_id);
    expect(second.currentTeacher()?.display_name).toBe("Ada");
  });

  it("fails with NotInitializedError before set-up", async () => {
    await expect(fresh().unlock("x", "123456")).rejects.toThrow("This device has not been set up yet.");
  });
});

describe("teachers", () => {
  it("wraps the data key once per teacher; any PIN opens the same data", async () => {
    const store = fresh();
    const me = await setUp(store);
    await store.cohorts.put({ cohort_id: "c1", name: "Club" });
    const bo = await store.addTeacher({ display_name: "Bo", seat: "T2", roles: ["TEACHER"] }, "222222");
    const db = await store.db();
    const rows = (await db.getAll("teachers")) as TeacherRow[];
    expect(rows).toHaveLength(2);
    expect(rows[0].wrapped.salt).not.toEqual(rows[1].wrapped.salt);
    // A wrapped key moved to another teacher's row does not open there.
    const moved = { ...rows.find((r) => r.id === bo.teacher_id)!, wrapped: rows.find((r) => r.id === me.teacher_id)!.wrapped };
    await db.put("teachers", moved);
    store.lock();
    await expect(store.unlock(bo.teacher_id, "123456")).rejects.toBeInstanceOf(WrongPinError);
    await store.unlock(me.teacher_id, "123456");
    await store.changePin(bo.teacher_id, "222222");
    store.lock();
    await store.unlock(bo.teacher_id, "222222");
    expect((await store.cohorts.get("c1"))?.name).toBe("Club");
    await expect(store.addTeacher({ display_name: "Cy", seat: null, roles: ["TEACHER"] }, "1234")).rejects.toThrow(
      "PIN must be exactly 6 digits.",
    );
    await expect(store.addTeacher({ display_name: "Cy", seat: null, roles: [] }, "333333")).rejects.toThrow(
      "A teacher needs at least one role.",
    );
  });

  it("changes a PIN without recalibrating: the old PIN fails, the new one opens", async () => {
    let calls = 0;
    const store = new RecordStore({ dbName: `security-pin-${++n}`, calibrate: async () => (++calls, 100_000) });
    const me = await setUp(store);
    await store.changePin(me.teacher_id, "999999");
    expect(calls).toBe(1);
    expect(store.currentTeacher()?.pin_wrapped_dek).toBeDefined();
    store.lock();
    await expect(store.unlock(me.teacher_id, "123456")).rejects.toBeInstanceOf(WrongPinError);
    await store.unlock(me.teacher_id, "999999");
    await expect(store.changePin("gone", "111111")).rejects.toThrow("No teacher gone on this device.");
  });

  it("updates profiles, keeps the last teacher, and locks when the current one is deleted", async () => {
    const store = fresh();
    const me = await setUp(store);
    await expect(store.deleteTeacher(me.teacher_id)).rejects.toThrow("Cannot delete the last teacher on this device.");
    const bo = await store.addTeacher({ display_name: "Bo", seat: null, roles: ["TEACHER"] }, "222222");
    const updated = await store.updateTeacher(me.teacher_id, { display_name: "Ada N", seat: "T3", roles: ["ADMIN"] });
    expect(updated.created_at).toBe(me.created_at);
    expect(store.currentTeacher()?.display_name).toBe("Ada N");
    await expect(store.updateTeacher("gone", ADA)).rejects.toThrow("No teacher gone on this device.");
    await expect(store.updateTeacher(bo.teacher_id, { ...ADA, seat: "T9" as never })).rejects.toBeInstanceOf(
      StoreValidationError,
    );
    await store.deleteTeacher(me.teacher_id);
    expect(store.isUnlocked()).toBe(false);
    await store.unlock(bo.teacher_id, "222222");
    expect((await store.listTeachers()).map((t) => t.display_name)).toEqual(["Bo"]);
  });
});

describe("activity log", () => {
  it("holds entries written while locked and seals them at the next unlock", async () => {
    const store = fresh();
    const me = await setUp(store);
    store.lock();
    await Promise.all([
      store.audit({ seat: "T1", roles: [], action: "PIN_LOCKOUT", target_id: me.teacher_id }),
      store.audit({ seat: null, roles: [], action: "DEVICE_WIPE", target_id: null }),
    ]);
    expect(await store.getMeta("audit_pending")).toHaveLength(2);
    await expect(store.auditLog()).rejects.toBeInstanceOf(LockedError);
    await store.unlock(me.teacher_id, "123456");
    expect(await store.getMeta("audit_pending")).toBeUndefined();
    const log = await store.auditLog();
    expect(log.map((e) => e.action).sort()).toEqual(["DEVICE_WIPE", "PIN_LOCKOUT"]);
    // Sealed under its own id: nothing of the entry is readable in the row.
    const db = await store.db();
    const rows = await db.getAll("auditLog");
    expect(JSON.stringify(rows)).not.toContain("PIN_LOCKOUT");
  });

  it("seals a pending entry once when two windows flush it at the same time", async () => {
    const a = fresh();
    await setUp(a);
    const dek = a.currentDek()!;
    const b = new RecordStore({ dbName: a.dbName, calibrate: async () => 100_000 });
    b.setUnlocked(dek, null);
    a.lock();
    const pending = await a.audit({ seat: null, roles: [], action: "DEVICE_WIPE", target_id: null });
    a.setUnlocked(dek, null);
    await Promise.all([a.flushPendingAudit(), b.flushPendingAudit()]);
    expect((await a.auditLog()).filter((e) => e.id === pending.id)).toHaveLength(1);
    expect(await a.getMeta("audit_pending")).toBeUndefined();
    await b.close();
  });

  it("keeps the newest 2000 by write order and lists newest first", async () => {
    let t = Date.parse("2026-03-01T00:00:00.000Z");
    const store = fresh(() => t);
    await setUp(store);
    const first = await store.audit({ at: "2030-01-01T00:00:00.000Z", seat: null, roles: [], action: "CYCLE_START", target_id: null });
    for (let i = 0; i < 2000; i++) {
      t += 1;
      await store.audit({ seat: "T1", roles: ["ADMIN"], action: "EXPORT_QR", target_id: "c1", details: { week: i } });
    }
    const log = await store.auditLog();
    expect(log).toHaveLength(2000);
    expect(log.find((e) => e.id === first.id)).toBeUndefined();
    expect(log[0].details).toEqual({ week: 1999 });
    // Same instant: descending id.
    const a = await store.audit({ at: "2031-01-01T00:00:00.000Z", seat: null, roles: [], action: "TEAM_SAVE", target_id: null });
    const b = await store.audit({ at: "2031-01-01T00:00:00.000Z", seat: null, roles: [], action: "TEAM_SAVE", target_id: null });
    const top = (await store.auditLog()).slice(0, 2).map((e) => e.id);
    expect(top).toEqual([a.id, b.id].sort().reverse());
  }, 60_000);

  it("caps the pending list at 2000 while locked", async () => {
    const store = fresh();
    await setUp(store);
    store.lock();
    const many = Array.from({ length: 2001 }, (_, i) => ({
      id: `p${i}`, at: "2026-01-01T00:00:00.000Z", seat: null, roles: [], action: "PIN_LOCKOUT", target_id: null, details: {},
    }));
    await store.setMeta("audit_pending", many.slice(0, 2000));
    await store.audit({ seat: null, roles: [], action: "PIN_LOCKOUT", target_id: null });
    const pending = (await store.getMeta("audit_pending")) as { id: string }[];
    expect(pending).toHaveLength(2000);
    expect(pending[0].id).toBe("p1");
  });
});
