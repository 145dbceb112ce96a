// The write-behind saver against the real sealed store: newer copies replace pending ones, a copy changed
// while written stays pending, loads see pending copies, failures retry, and the idle lock waits for it.
import { describe, expect, it, vi } from "vitest";
import { openStore } from "../store/testkit";
import { AssessmentSaver, SAVE_FAILED_TEXT } from "./saver";
import { lockAfterGuards, registerBeforeLock } from "../auth/beforeLock";
import type { Assessment } from "../core/assess";

const rec = (id: string, n: number) =>
  ({ assessment_id: id, cohort_id: "c1", student_id: "s1", status: "IN_PROGRESS", path: ["S0"], n }) as unknown as Assessment;

function gate() {
  let open!: () => void;
  const p = new Promise<void>((r) => (open = r));
  return { p, open };
}

describe("assessment saver", () => {
  it("writes only the newest copy of a record waiting and keeps a copy changed during its write", async () => {
    const { store } = await openStore();
    const seen: number[] = [];
    const first = gate();
    let calls = 0;
    const saver = new AssessmentSaver(async (r) => {
      calls++;
      if (calls === 1) await first.p;
      seen.push((r as unknown as { n: number }).n);
      await store.assessments.put(r as unknown as Record<string, unknown>);
    });
    saver.save(rec("a", 1));
    saver.save(rec("a", 2)); // replaces nothing: copy 1 is already being written
    saver.save(rec("a", 3)); // replaces 2
    expect(saver.pendingCopy("a")).toMatchObject({ n: 3 });
    first.open();
    await saver.drain();
    expect(seen).toEqual([1, 3]);
    expect(await store.assessments.get("a")).toMatchObject({ n: 3 });
    expect(saver.pendingCount()).toBe(0);
  });

  it("keeps a failed copy pending, says so at once, and retries on the next drain", async () => {
    const { store } = await openStore();
    let fail = true;
    const saver = new AssessmentSaver(async (r) => {
      if (fail) throw new Error("disk full");
      await store.assessments.put(r as unknown as Record<string, unknown>);
    });
    const states: string[] = [];
    saver.subscribe((s) => states.push(s));
    saver.save(rec("a", 1));
    await expect(saver.drain()).rejects.toThrow(SAVE_FAILED_TEXT);
    expect(states).toContain("failed");
    expect(saver.pendingCopy("a")).toMatchObject({ n: 1 });
    fail = false;
    await saver.drain();
    expect(await store.assessments.get("a")).toMatchObject({ n: 1 });
    expect(saver.state()).toBe("idle");
  });

  it("holds the idle lock until pending copies are written", async () => {
    const { store } = await openStore();
    const slow = gate();
    const saver = new AssessmentSaver(async (r) => {
      await slow.p;
      await store.assessments.put(r as unknown as Record<string, unknown>);
    });
    const off = registerBeforeLock(() => saver.drain());
    saver.save(rec("a", 1));
    let locked = false;
    lockAfterGuards(() => {
      locked = true;
    });
    await new Promise((r) => setTimeout(r, 20));
    expect(locked).toBe(false);
    slow.open();
    await vi.waitFor(() => expect(locked).toBe(true), { timeout: 5000 });
    expect(await store.assessments.get("a")).toMatchObject({ n: 1 });
    off();
  });
});
