// The write-behind saver for assessment records: every change replaces the pending copy of its record and
// one writer drains the copies in order, so a tap never waits for sealing and IndexedDB. Nothing is lost
// when the window hides, closes or locks: those drain first, and a failed write stays pending and is retried.
import { getStore, type RecordStore } from "../store";
import { registerBeforeLock } from "../auth/beforeLock";
import type { Assessment } from "../core/assess";

export const NOT_SAVED_TEXT = "Not saved yet";
export const SAVE_FAILED_TEXT = "The assessment could not be saved.";
const RETRY_MS = 2000;

export type SaverStatus = "idle" | "saving" | "failed";
type Writer = (record: Assessment) => Promise<unknown>;

export class AssessmentSaver {
  private readonly pending = new Map<string, Assessment>();
  private running: Promise<boolean> | null = null;
  private retryTimer: ReturnType<typeof setTimeout> | null = null;
  private status: SaverStatus = "idle";
  private readonly listeners = new Set<(s: SaverStatus) => void>();

  constructor(private readonly write: Writer) {}

  /** Queues a copy of the record, replacing any copy still waiting, and starts the writer. */
  save(record: Assessment): void {
    this.pending.set(record.assessment_id, structuredClone(record));
    void this.kick();
  }

  /** The copy waiting to be written, or none. Loading a record must prefer this to the stored one. */
  pendingCopy(id: string): Assessment | undefined {
    const p = this.pending.get(id);
    return p ? structuredClone(p) : undefined;
  }

  pendingCount(): number {
    return this.pending.size;
  }

  state(): SaverStatus {
    return this.status;
  }

  subscribe(fn: (s: SaverStatus) => void): () => void {
    this.listeners.add(fn);
    return () => this.listeners.delete(fn);
  }

  /** Waits until every pending copy is written; throws the fixed sentence when a write fails. */
  async drain(): Promise<void> {
    for (let round = 0; round < 2 && this.pending.size > 0; round++) {
      const ok = await this.kick();
      if (ok && this.pending.size === 0) return;
    }
    if (this.pending.size > 0) throw new Error(SAVE_FAILED_TEXT);
  }

  private setStatus(s: SaverStatus): void {
    if (this.status === s) return;
    this.status = s;
    for (const fn of this.listeners) fn(s);
  }

  private kick(): Promise<boolean> {
    if (this.retryTimer) {
      clearTimeout(this.retryTimer);
      this.retryTimer = null;
    }
    this.running ??= this.loop().finally(() => {
      this.running = null;
    });
    return this.running;
  }

  private async loop(): Promise<boolean> {
    while (this.pending.size > 0) {
      if (this.status !== "failed") this.setStatus("saving");
      const [id, copy] = this.pending.entries().next().value as [string, Assessment];
      try {
        await this.write(copy);
      } catch (e) {
        console.warn("Assessment save failed; it stays pending", e);
        this.setStatus("failed");
        this.retryTimer = setTimeout(() => void this.kick(), RETRY_MS);
        return false;
      }
      // A copy that changed while it was being written stays pending for the next round.
      if (this.pending.get(id) === copy) this.pending.delete(id);
      else {
        // keep the newer copy, move on to the others first so one busy record cannot starve them
        const newer = this.pending.get(id);
        if (newer) {
          this.pending.delete(id);
          this.pending.set(id, newer);
        }
      }
    }
    this.setStatus("idle");
    return true;
  }
}

let shared: AssessmentSaver | null = null;

/** The window's one saver, writing to the record store; guards the idle lock and window closing. */
export function assessmentSaver(store: RecordStore = getStore()): AssessmentSaver {
  if (shared) return shared;
  const saver = new AssessmentSaver((r) => store.assessments.put(r as unknown as Record<string, unknown>));
  shared = saver;
  registerBeforeLock(() => saver.drain());
  if (typeof window !== "undefined") {
    document.addEventListener("visibilitychange", () => {
      if (document.visibilityState === "hidden") void saver.drain().catch(() => undefined);
    });
    window.addEventListener("pagehide", () => void saver.drain().catch(() => undefined));
    window.addEventListener("beforeunload", (e) => {
      if (saver.pendingCount() === 0) return;
      void saver.drain().catch(() => undefined);
      e.preventDefault();
      e.returnValue = "";
    });
  }
  return saver;
}

/** A stored assessment, or the copy still waiting in the saver. */
export async function loadAssessment(id: string, store: RecordStore = getStore()): Promise<Assessment | undefined> {
  const pending = assessmentSaver(store).pendingCopy(id);
  if (pending) return pending;
  return (await store.assessments.get(id)) as unknown as Assessment | undefined;
}
