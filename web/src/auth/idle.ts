// Locking an idle window: any input counts as activity; the lock time follows the club's setting,
// raised while a full-screen classroom view holds it.
import * as auth from "../core/auth";

const ACTIVITY = ["pointerdown", "keydown", "wheel", "touchstart", "scroll"] as const;

export class IdleLock {
  private last = 0;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private running = false;
  private readonly onActivity = () => {
    this.last = this.clock();
  };
  private readonly onVisible = () => {
    if (document.visibilityState === "visible") this.check();
  };

  constructor(
    private readonly lockMs: () => number,
    private readonly onLock: () => void,
    private readonly clock: () => number = () => Date.now(),
  ) {}

  start(): void {
    this.stop();
    this.running = true;
    this.last = this.clock();
    if (typeof window !== "undefined") {
      for (const type of ACTIVITY) window.addEventListener(type, this.onActivity, { capture: true, passive: true });
      document.addEventListener("visibilitychange", this.onVisible);
    }
    this.arm(this.lockMs());
  }

  stop(): void {
    this.running = false;
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
    if (typeof window !== "undefined") {
      for (const type of ACTIVITY) window.removeEventListener(type, this.onActivity, { capture: true });
      document.removeEventListener("visibilitychange", this.onVisible);
    }
  }

  /** After a club or hold change: the same check the timer makes, at once. */
  reschedule(): void {
    if (this.running) this.check();
  }

  private check(): void {
    if (!this.running) return;
    const remaining = auth.idleRemainingMs(this.last, this.lockMs(), this.clock());
    if (remaining <= 0) {
      this.stop();
      this.onLock();
    } else this.arm(remaining);
  }

  private arm(ms: number): void {
    if (this.timer) clearTimeout(this.timer);
    // Timers cannot wait longer than about 24.8 days; a longer lock time simply re-checks then.
    this.timer = setTimeout(() => this.check(), Math.min(ms, 2 ** 31 - 1));
  }
}
