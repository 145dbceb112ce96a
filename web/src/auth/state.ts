// The window's unlock state: set-up, PIN unlock through the shared throttle, the idle lock, the current
// club, the handover of the data key to a classroom screen window, and erasing the device.
import { lockAfterGuards } from "./beforeLock";
import * as auth from "../core/auth";
import { readSetting, writeSetting } from "../platform/settings";
import { getStore, WrongPinError, type RecordStore } from "../store";
import "../store/security";
import "../store/audit";
import type { InitDeviceInput } from "../store/security";
import { IdleLock } from "./idle";
import type { CohortRecord, PinAnswer, TeacherView, UnlockStatus, UnlockView } from "./unlock";

export const THROTTLE_KEY = "qv-pin-throttle";
export const CURRENT_CLUB_KEY = "qv-current-club";
export const HANDOVER_WAIT_MS = 1500;
const HOLD_RELEASE_MS = 5000;
const WIPE_TIMEOUT_MS = 20000;
/** Tells the application's other windows that the device was erased, so none keeps an old key. */
const DEVICE_CHANNEL = "qv-device";

type Listener = () => void;

function isGrant(data: unknown): data is { type: "qv-unlock-grant"; dek: CryptoKey; teacher: TeacherView } {
  if (!data || typeof data !== "object") return false;
  const d = data as Record<string, unknown>;
  const t = d.teacher as Record<string, unknown> | null;
  return (
    d.type === "qv-unlock-grant" &&
    typeof CryptoKey !== "undefined" &&
    d.dek instanceof CryptoKey &&
    !!t &&
    typeof t === "object" &&
    typeof t.teacher_id === "string"
  );
}

/** The opener of this window when it is a window of this application's own origin. */
function sameOriginOpener(): Window | null {
  try {
    const o = window.opener as Window | null;
    if (!o || o === window) return null;
    return o.location.origin === location.origin ? o : null;
  } catch {
    return null;
  }
}

export class UnlockState implements UnlockView {
  status: UnlockStatus = "loading";
  teacher: TeacherView | null = null;
  cohort: CohortRecord | null = null;

  private readonly listeners = new Set<Listener>();
  private readonly idle: IdleLock;
  private holds = 0;
  private holdFloorMs = 0;
  private requester: Window | null = null;
  private started = false;
  /** The throttle as this window last wrote it, for when the settings store refuses writes. */
  private throttleMemory: string | null = null;

  constructor(
    readonly store: RecordStore = getStore(),
    private readonly clock: () => number = () => Date.now(),
  ) {
    this.idle = new IdleLock(
      () => auth.idleLockMs(this.cohort?.config && (this.cohort.config as Record<string, unknown>).auto_lock_min, this.holdFloorMs),
      () => lockAfterGuards(() => this.lock()),
      clock,
    );
  }

  subscribe(listener: Listener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private emit(): void {
    for (const l of [...this.listeners]) {
      try {
        l();
      } catch (e) {
        console.warn("An unlock listener failed", e);
      }
    }
  }

  can(permission: string): boolean {
    return this.status === "unlocked" && !!this.teacher && auth.can(this.teacher.roles, permission);
  }

  async start(): Promise<void> {
    if (this.started) return;
    this.started = true;
    if (typeof window !== "undefined") {
      window.addEventListener("message", this.onMessage);
      this.watchScreenOpening();
    }
    this.listenForErase();
    if (!(await this.store.isInitialized())) {
      this.setStatus("setup");
      return;
    }
    if (typeof location !== "undefined" && location.hash.startsWith("#/screen/")) {
      try {
        if (await this.takeOverUnlock()) return;
      } catch (e) {
        console.warn("Could not take over the unlock from the teacher window", e);
      }
      this.store.lock();
    }
    this.setStatus("locked");
  }

  private setStatus(s: UnlockStatus): void {
    this.status = s;
    this.emit();
  }

  // ------------------------------------------------------------------ set-up

  async initDevice(input: InitDeviceInput): Promise<TeacherView> {
    const view = await this.store.initDevice(input);
    this.teacher = view;
    this.emit();
    return view;
  }

  async finishSetup(): Promise<void> {
    const t = this.store.currentTeacher();
    if (!this.store.isUnlocked() || !t) {
      this.lock();
      this.setStatus("locked");
      return;
    }
    this.teacher = t;
    await this.refreshCohort().catch((e: unknown) => console.warn("Could not choose the club", e));
    this.status = "unlocked";
    this.idle.start();
    this.emit();
  }

  // ------------------------------------------------------------------ PINs

  private readThrottle(now: number): auth.ThrottleState {
    let raw: unknown = null;
    const text = this.throttleMemory ?? readSetting(THROTTLE_KEY);
    try {
      raw = text === null ? null : JSON.parse(text);
    } catch {
      raw = null;
    }
    return auth.normalizeThrottle(raw, now);
  }

  private writeThrottle(state: auth.ThrottleState | null): void {
    const text = state ? JSON.stringify(state) : null;
    // When the shared store refuses the write, this window keeps counting in memory.
    this.throttleMemory = writeSetting(THROTTLE_KEY, text) ? null : text;
  }

  pinWaitMs(): number {
    const now = this.clock();
    return auth.throttleWaitMs(this.readThrottle(now), now) ?? 0;
  }

  /** Every PIN check of the application goes through here: the device-wide count of wrong PINs. */
  private async throttled(teacherId: string, check: () => Promise<boolean>): Promise<PinAnswer> {
    const before = this.clock();
    const state = this.readThrottle(before);
    const wait = auth.throttleWaitMs(state, before);
    if (wait !== null) return { ok: false, reason: "wait", waitMs: wait };
    const correct = await check();
    const now = this.clock();
    // Re-read: another window may have counted a wrong PIN while this derivation ran.
    const latest = this.readThrottle(now);
    if (!correct && auth.throttleWaitMs(latest, now) !== null) {
      return { ok: false, reason: "wrong", attemptsLeft: 0, waitMs: auth.throttleWaitMs(latest, now) ?? 0 };
    }
    const after = auth.throttleAfterPin(latest, now, correct);
    this.writeThrottle(correct ? null : after.state);
    if (after.lockout) void this.writeLockout(teacherId);
    return after.answer;
  }

  private async writeLockout(teacherId: string): Promise<void> {
    try {
      const seat = (await this.store.listTeachersForLogin()).find((t) => t.teacher_id === teacherId)?.seat ?? null;
      await this.store.audit({ seat, roles: [], action: "PIN_LOCKOUT", target_id: teacherId, details: {} });
    } catch (e) {
      console.warn("Could not write to the activity log", e);
    }
  }

  async unlock(teacher_id: string, pin: string): Promise<PinAnswer> {
    let view: TeacherView | null = null;
    const answer = await this.throttled(teacher_id, async () => {
      try {
        view = await this.store.unlock(teacher_id, pin);
        return true;
      } catch (e) {
        if (e instanceof WrongPinError) return false;
        throw e;
      }
    });
    if (answer.ok && view) {
      this.teacher = view;
      await this.refreshCohort().catch((e: unknown) => console.warn("Could not choose the club", e));
      this.status = "unlocked";
      this.idle.start();
      this.emit();
    }
    return answer;
  }

  async verifyPin(pin: string): Promise<PinAnswer> {
    const t = this.teacher;
    if (!t) return { ok: false, reason: "wrong", attemptsLeft: 0, waitMs: 0 };
    return this.throttled(t.teacher_id, () => this.store.verifyPin(t.teacher_id, pin));
  }

  /** A PIN check for a teacher chosen on the lock screen, without unlocking (erasing for the sample data). */
  async verifyTeacherPin(teacher_id: string, pin: string): Promise<PinAnswer> {
    return this.throttled(teacher_id, () => this.store.verifyPin(teacher_id, pin));
  }

  // ------------------------------------------------------------------ lock, teacher, club

  lock(): void {
    this.idle.stop();
    this.store.lock();
    this.teacher = null;
    this.cohort = null;
    if (this.status !== "loading") this.status = "locked";
    this.emit();
  }

  async refreshCohort(): Promise<void> {
    if (!this.store.isUnlocked()) return;
    const clubs = (await this.store.cohorts.list()) as unknown as CohortRecord[];
    const newest = [...clubs].sort((a, b) => {
      const x = String(a.created_at ?? "");
      const y = String(b.created_at ?? "");
      return x < y ? 1 : x > y ? -1 : 0;
    });
    const chosen = readSetting(CURRENT_CLUB_KEY);
    this.cohort = newest.find((c) => c.cohort_id === chosen) ?? newest[0] ?? null;
    this.idle.reschedule();
    this.emit();
  }

  async syncTeacher(): Promise<void> {
    if (!this.store.isUnlocked()) {
      this.lock();
      return;
    }
    this.teacher = this.store.currentTeacher();
    this.emit();
  }

  holdIdleLock(ms: number): () => void {
    this.holds += 1;
    this.holdFloorMs = Math.max(this.holdFloorMs, ms);
    this.idle.reschedule();
    let released = false;
    return () => {
      if (released) return;
      released = true;
      setTimeout(() => {
        this.holds -= 1;
        if (this.holds <= 0) {
          this.holds = 0;
          this.holdFloorMs = 0;
        }
        this.idle.reschedule();
      }, HOLD_RELEASE_MS);
    };
  }

  // ------------------------------------------------------------------ erase

  private channel: BroadcastChannel | null = null;

  private listenForErase(): void {
    if (typeof BroadcastChannel === "undefined") return;
    try {
      this.channel = new BroadcastChannel(DEVICE_CHANNEL);
    } catch {
      return;
    }
    this.channel.onmessage = (e: MessageEvent) => {
      if ((e.data as { type?: unknown } | null)?.type !== "erased") return;
      this.idle.stop();
      this.store.lock();
      this.store.forgetDeviceId();
      this.teacher = null;
      this.cohort = null;
      this.status = "setup";
      if (typeof location !== "undefined") location.hash = "#/";
      this.emit();
    };
  }

  /**
   * Erases the device. Resolves only once the database is really gone; a failure or time-out rejects
   * and leaves this window as it was, so the caller can show the error instead of the set-up screen.
   */
  async wipe(): Promise<void> {
    const former = this.teacher;
    // The erase locks the store before deleting; a failed erase gives this window its key back.
    const dek = this.store.currentDek();
    const storeTeacher = this.store.currentTeacher();
    this.idle.stop();
    let timer: ReturnType<typeof setTimeout> | undefined;
    try {
      await Promise.race([
        this.store.wipeDevice(),
        new Promise<never>((_, reject) => {
          timer = setTimeout(
            () => reject(new Error("The data could not be erased: another window of the app still has it open. Close the other windows and try again.")),
            WIPE_TIMEOUT_MS,
          );
        }),
      ]);
    } catch (e) {
      if (dek && !this.store.isUnlocked() && this.status === "unlocked") this.store.setUnlocked(dek, storeTeacher);
      if (this.status === "unlocked") this.idle.start();
      throw e;
    } finally {
      if (timer) clearTimeout(timer);
    }
    if (await this.store.isInitialized()) {
      throw new Error("The data could not be erased. Close the app and try again.");
    }
    writeSetting(CURRENT_CLUB_KEY, null);
    try {
      await this.store.audit({
        seat: former?.seat ?? null,
        roles: former?.roles ?? [],
        action: "DEVICE_WIPE",
        target_id: null,
        details: {},
      });
    } catch (e) {
      console.warn("Could not write to the activity log", e);
    }
    this.writeThrottle(null);
    try {
      this.channel?.postMessage({ type: "erased" });
    } catch (e) {
      console.warn("Could not tell the other windows about the erase", e);
    }
    this.teacher = null;
    this.cohort = null;
    this.status = "setup";
    if (typeof location !== "undefined") location.hash = "#/";
    this.emit();
  }

  // ------------------------------------------------------------------ handover to a screen window

  /**
   * Whichever page opens a classroom screen (an address on a `/screen/` route), the window it gets back
   * becomes this window's one requester; a later opening replaces it.
   */
  private watchScreenOpening(): void {
    const open = window.open.bind(window);
    window.open = (url?: string | URL, target?: string, features?: string) => {
      const win = open(url, target, features);
      if (win && String(url ?? "").includes("#/screen/")) this.registerScreenWindow(win);
      return win;
    };
  }

  /** The classroom screen window this window opened: the only one its key is handed to. */
  registerScreenWindow(win: Window | null): void {
    this.requester = win;
  }

  private readonly onMessage = (event: MessageEvent): void => {
    if (event.origin !== location.origin) return;
    if (!this.requester || event.source !== this.requester) return;
    if ((event.data as { type?: unknown } | null)?.type !== "qv-unlock-request") return;
    const dek = this.store.currentDek();
    if (this.status !== "unlocked" || !dek || !this.teacher) return;
    // The key object itself goes across, never its bytes; "/" delivers only to this page's own origin,
    // which also holds on the desktop host's private scheme.
    this.requester.postMessage({ type: "qv-unlock-grant", dek, teacher: this.teacher }, "/");
  };

  private takeOverUnlock(): Promise<boolean> {
    const opener = sameOriginOpener();
    if (!opener) return Promise.resolve(false);
    return new Promise<boolean>((resolve, reject) => {
      const done = (ok: boolean, error?: unknown) => {
        clearTimeout(timer);
        window.removeEventListener("message", onGrant);
        if (error) reject(error);
        else resolve(ok);
      };
      const onGrant = (event: MessageEvent) => {
        if (event.source !== opener || event.origin !== location.origin || !isGrant(event.data)) return;
        const { dek, teacher } = event.data;
        // The answer came within the wait: adopting it may take longer without being cut short.
        clearTimeout(timer);
        window.removeEventListener("message", onGrant);
        void (async () => {
          try {
            this.teacher = await this.store.adoptUnlock(dek, teacher.teacher_id);
            await this.refreshCohort().catch((e: unknown) => console.warn("Could not choose the club", e));
            this.status = "unlocked";
            this.idle.start();
            this.emit();
            done(true);
          } catch (e) {
            done(false, e);
          }
        })();
      };
      const timer = setTimeout(() => done(false, new Error("no answer from the teacher window")), HANDOVER_WAIT_MS);
      window.addEventListener("message", onGrant);
      opener.postMessage({ type: "qv-unlock-request" }, "/");
    });
  }
}

let current: UnlockState | null = null;

/** The window's one unlock state (the frame makes it once). */
export function createUnlockState(): UnlockState {
  current = new UnlockState();
  return current;
}

/** Opens (or reuses) a named classroom window, which then takes over this window's unlock. */
export function openScreenWindow(path: string, name = "pellam-big-screen", features?: string): Window | null {
  const win = window.open(`${location.pathname}${location.search}#${path}`, name, features);
  current?.registerScreenWindow(win);
  return win;
}
