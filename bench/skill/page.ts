// Runs inside Chromium: one MARK on a running skill-check part, from the tap to the record stored (the core
// applies the event, the store seals and writes it), against a raw IndexedDB put of the same record.
import { openDB } from "idb";
import { loadCore } from "../../web/src/core/core";
import { applyCheckEvent, newSkillCheck, type SkillCheck } from "../../web/src/core/assess-skill";
import { RecordStore } from "../../web/src/store/store";
import { saveCheck } from "../../web/src/assess/skillData";

function stats(ms: number[]) {
  const s = [...ms].sort((a, b) => a - b);
  const at = (q: number) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return { median: at(0.5), p95: at(0.95), n: s.length };
}

function step(r: SkillCheck, e: Parameters<typeof applyCheckEvent>[1]): SkillCheck {
  const a = applyCheckEvent(r, e);
  if (!a.ok) throw new Error(a.message);
  return a.value;
}

async function bench(rounds: number) {
  await loadCore();
  const store = new RecordStore({ dbName: `skill-bench-${Date.now()}` });
  await store.setMeta("device_id", "0190b1c2-0000-7000-8000-0000000000d1");
  store.setUnlocked(await crypto.subtle.generateKey({ name: "AES-GCM", length: 256 }, false, ["encrypt", "decrypt"]), null);
  const made = newSkillCheck({
    id: "0190b1c2-0005-7000-8000-000000000001", cohort_id: "c1", student_id: "s1", week_number: 3,
    assessed_on: "2026-03-05", assessor_teacher_id: "t1", device_id: "bench", form_id: "A", purpose: "ON_DEMAND",
    track: "B2", now: new Date().toISOString(),
  });
  if (!made.ok) throw new Error(made.message);
  // A check well under way: letters finished, the passage open and running.
  let r = step(made.value, { type: "OPEN", part: "subtest1_letters" });
  r = step(r, { type: "START", at: new Date().toISOString() });
  for (let i = 0; i < 26; i++) r = step(r, { type: "MARK", index: i, right: i % 4 !== 0 });
  r = step(r, { type: "STOP", at: new Date().toISOString() });
  r = step(r, { type: "FINISH_PART" });
  r = step(r, { type: "OPEN", part: "4B" });
  r = step(r, { type: "START", at: new Date().toISOString() });
  await saveCheck(r, store);

  const rawDb = await openDB(`skill-bench-raw-${Date.now()}`, 1, {
    upgrade: (db) => void db.createObjectStore("diagnostics", { keyPath: "id" }),
  });
  const tap: number[] = [];
  const raw: number[] = [];
  const words = 40;
  for (let i = 0; i < rounds; i++) {
    let t0 = performance.now();
    r = step(r, { type: "MARK", index: i % words, right: i % 3 !== 0 });
    await saveCheck(r, store);
    tap.push(performance.now() - t0);

    t0 = performance.now();
    const t = rawDb.transaction("diagnostics", "readwrite", { durability: "strict" });
    await t.store.put(r);
    await t.done;
    raw.push(performance.now() - t0);
  }
  return { tap: stats(tap), raw: stats(raw) };
}

declare global {
  interface Window {
    skillBench: { bench: typeof bench };
  }
}
window.skillBench = { bench };
