// Runs inside Chromium: one mark tap on the placement check, from the tap to its record stored (the core
// applies the event and keeps the record in step, the write-behind saver seals and writes it), against a
// raw IndexedDB put of the same record.
import { openDB } from "idb";
import { loadCore } from "../../web/src/core/core";
import { newAssessment, type Assessment, type Event } from "../../web/src/core/assess";
import type { Student } from "../../web/src/core/roster";
import { RecordStore } from "../../web/src/store/store";
import { runEvent } from "../../web/src/assess/run";
import { assessmentSaver } from "../../web/src/assess/saver";

function stats(ms: number[]) {
  const s = [...ms].sort((a, b) => a - b);
  const at = (q: number) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return { median: at(0.5), p95: at(0.95), n: s.length };
}

async function bench(rounds: number) {
  await loadCore();
  const store = new RecordStore({ dbName: `placement-bench-${Date.now()}` });
  await store.setMeta("device_id", "0190b1c2-0000-7000-8000-0000000000d1");
  store.setUnlocked(await crypto.subtle.generateKey({ name: "AES-GCM", length: 256 }, false, ["encrypt", "decrypt"]), null);
  const cohort = { cohort_id: "c1", start_date: "2026-03-02", config: null };
  const student = { student_id: "s1", cohort_id: "c1", display_name: "Ada", current_group: null } as unknown as Student;
  const made = newAssessment({
    assessment_id: "0190b1c2-0006-7000-8000-000000000001", cohort, student_id: "s1", device_id: "bench",
    teacher: null, form_id: "FORM_A", class_session_id: null, now: new Date().toISOString(), today: "2026-03-10",
  });
  if (!made.ok) throw new Error(made.message);
  const saver = assessmentSaver(store);
  const step = async (r: Assessment, e: Omit<Event, "at">) => {
    const out = await runEvent(r, { ...e, at: new Date().toISOString() } as Event, { cohort, student }, store);
    if (out.problem) throw new Error(out.problem);
    return out.record;
  };
  let r = await step(made.value, { type: "ASSENT", granted: true } as Omit<Event, "at">);
  await saver.drain();

  const rawDb = await openDB(`placement-bench-raw-${Date.now()}`, 1, {
    upgrade: (db) => void db.createObjectStore("assessments", { keyPath: "assessment_id" }),
  });
  const tap: number[] = [];
  const raw: number[] = [];
  for (let i = 0; i < rounds; i++) {
    // The paragraph's later words: taps cycle their marks without ending the subtask.
    let t0 = performance.now();
    r = await step(r, { type: "ITEM", index: 6 + (i % 20), action: { kind: "tap" } } as Omit<Event, "at">);
    await saver.drain();
    tap.push(performance.now() - t0);

    t0 = performance.now();
    const t = rawDb.transaction("assessments", "readwrite", { durability: "strict" });
    await t.store.put(r);
    await t.done;
    raw.push(performance.now() - t0);
  }
  return { tap: stats(tap), raw: stats(raw) };
}

declare global {
  interface Window {
    placementBench: { bench: typeof bench };
  }
}
window.placementBench = { bench };
