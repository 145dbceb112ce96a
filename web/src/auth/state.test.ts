// The window's unlock state over a real store: the shared PIN throttle and its lockout entry, the
// current club choice, the idle lock, and erasing.
import { afterEach, describe, expect, it, vi } from "vitest";
import { RecordStore } from "../store";
import { readSetting, writeSetting } from "../platform/settings";
import { CURRENT_CLUB_KEY, THROTTLE_KEY, UnlockState } from "./state";
import { IdleLock } from "./idle";

let n = 0;
async function deviceWithTwo(clock: () => number = () => Date.now()) {
  const store = new RecordStore({ dbName: `state-${++n}`, calibrate: async () => 100_000, clock });
  const ada = await store.initDevice({
    deviceName: "Laptop",
    firstTeacher: { display_name: "Ada", seat: "T1", roles: ["ADMIN"] },
    pin: "123456",
  });
  const bo = await store.addTeacher({ display_name: "Bo", seat: "T2", roles: ["TEACHER"] }, "222222");
  store.lock();
  const state = new UnlockState(store, clock);
  await state.start();
  return { store, state, ada, bo };
}

afterEach(() => {
  writeSetting(THROTTLE_KEY, null);
  writeSetting(CURRENT_CLUB_KEY, null);
  vi.useRealTimers();
});

describe("PIN throttle", () => {
  it("waits 30 s after five wrong PINs, writes one lockout entry, then counts from zero", async () => {
    let now = Date.parse("2026-05-01T10:00:00.000Z");
    const { state, store, ada, bo } = await deviceWithTwo(() => now);
    expect(state.status).toBe("locked");
    const answers = [];
    for (let i = 0; i < 5; i++) answers.push(await state.unlock(bo.teacher_id, "999999"));
    expect(answers.map((a) => (a.ok ? "ok" : a.reason === "wrong" ? a.attemptsLeft : "wait"))).toEqual([4, 3, 2, 1, 0]);
    expect(answers[4]).toEqual({ ok: false, reason: "wrong", attemptsLeft: 0, waitMs: 30000 });
    // During the wait not even the right PIN is tried.
    now += 10_000;
    expect(await state.unlock(ada.teacher_id, "123456")).toEqual({ ok: false, reason: "wait", waitMs: 20000 });
    expect(state.pinWaitMs()).toBe(20000);
    now += 20_000;
    expect(state.pinWaitMs()).toBe(0);
    expect(await state.unlock(ada.teacher_id, "000000")).toMatchObject({ reason: "wrong", attemptsLeft: 4 });
    expect(await state.unlock(ada.teacher_id, "123456")).toEqual({ ok: true });
    expect(state.status).toBe("unlocked");
    expect(readSetting(THROTTLE_KEY)).toBeNull();
    const lockouts = (await store.auditLog()).filter((e) => e.action === "PIN_LOCKOUT");
    expect(lockouts).toHaveLength(1);
    expect(lockouts[0]).toMatchObject({ target_id: bo.teacher_id, seat: "T2", roles: [], details: {} });
  });

  it("reads a broken stored throttle as no failures and answers wrong without a teacher", async () => {
    const { state, ada } = await deviceWithTwo();
    writeSetting(THROTTLE_KEY, '{"failures":-1,"locked_until":"x"}');
    expect(await state.unlock(ada.teacher_id, "000000")).toMatchObject({ attemptsLeft: 4 });
    expect(await state.verifyPin("123456")).toEqual({ ok: false, reason: "wrong", attemptsLeft: 0, waitMs: 0 });
    expect(await state.unlock(ada.teacher_id, "123456")).toEqual({ ok: true });
    expect(await state.verifyPin("123456")).toEqual({ ok: true });
    expect(state.can("device.wipe")).toBe(true);
    expect(state.can("attendance.take")).toBe(false);
  });
});

describe("current club", () => {
  it("takes the chosen club, else the newest", async () => {
    const { state, store, ada } = await deviceWithTwo();
    await store.unlock(ada.teacher_id, "123456");
    await store.cohorts.putMany([
      { cohort_id: "old", created_at: "2025-01-01T00:00:00.000Z" },
      { cohort_id: "new", created_at: "2026-01-01T00:00:00.000Z" },
    ]);
    store.lock();
    writeSetting(CURRENT_CLUB_KEY, "gone");
    await state.unlock(ada.teacher_id, "123456");
    expect(state.cohort?.cohort_id).toBe("new");
    writeSetting(CURRENT_CLUB_KEY, "old");
    await state.refreshCohort();
    expect(state.cohort?.cohort_id).toBe("old");
  });
});

describe("idle lock", () => {
  it("locks after the club's minutes without input, and waits while a hold is on", async () => {
    vi.useFakeTimers();
    let now = 0;
    let lockMs = 60_000;
    const onLock = vi.fn();
    const idle = new IdleLock(() => lockMs, onLock, () => now);
    idle.start();
    now = 59_000;
    vi.advanceTimersByTime(59_000);
    expect(onLock).not.toHaveBeenCalled();
    now = 60_000;
    vi.advanceTimersByTime(1_000);
    expect(onLock).toHaveBeenCalledTimes(1);

    onLock.mockClear();
    now = 0;
    idle.start();
    lockMs = 150 * 60_000; // the classroom screen's hold
    idle.reschedule();
    now = 60_000;
    vi.advanceTimersByTime(60_000);
    expect(onLock).not.toHaveBeenCalled();
    lockMs = 60_000;
    idle.reschedule();
    expect(onLock).toHaveBeenCalledTimes(1);
  });

  it("releases a hold once, 5 s later", async () => {
    const { state, ada } = await deviceWithTwo();
    await state.unlock(ada.teacher_id, "123456");
    vi.useFakeTimers();
    const release = state.holdIdleLock(150 * 60_000);
    release();
    release();
    vi.advanceTimersByTime(5_000);
    expect(state.status).toBe("unlocked");
    state.lock();
  });
});

describe("erasing", () => {
  it("erases, forgets the club and throttle, and leaves one pending wipe entry", async () => {
    const { state, store, ada } = await deviceWithTwo();
    await state.unlock(ada.teacher_id, "123456");
    writeSetting(CURRENT_CLUB_KEY, "c1");
    writeSetting(THROTTLE_KEY, '{"failures":3,"locked_until":null}');
    await state.wipe();
    expect(state.status).toBe("setup");
    expect(state.teacher).toBeNull();
    expect(await store.isInitialized()).toBe(false);
    expect(readSetting(CURRENT_CLUB_KEY)).toBeNull();
    expect(readSetting(THROTTLE_KEY)).toBeNull();
    expect(await store.getMeta("audit_pending")).toMatchObject([{ action: "DEVICE_WIPE", seat: "T1", roles: ["ADMIN"] }]);
  });

  it("reports a failed or stuck erase and stays where it was", async () => {
    const { state, store, ada } = await deviceWithTwo();
    await state.unlock(ada.teacher_id, "123456");
    // As the real erase does, the store is locked before the deletion fails.
    const wipe = vi.spyOn(store, "wipeDevice").mockImplementationOnce(async () => {
      store.lock();
      throw new Error("disk gone");
    });
    await expect(state.wipe()).rejects.toThrow("disk gone");
    expect(state.status).toBe("unlocked");
    expect(store.isUnlocked()).toBe(true);
    await expect(store.cohorts.list()).resolves.toEqual([]);
    vi.useFakeTimers();
    wipe.mockReturnValueOnce(new Promise<void>(() => undefined));
    const stuck = state.wipe();
    const seen = expect(stuck).rejects.toThrow("another window of the app still has it open");
    await vi.advanceTimersByTimeAsync(20_000);
    await seen;
    vi.useRealTimers();
    expect(state.status).toBe("unlocked");
    expect(await store.isInitialized()).toBe(true);
    state.lock();
  });
});
