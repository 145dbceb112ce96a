// Runs inside Chromium: one planner edit (a block's minutes) from the click's pure plan change to the session
// stored, through the sealed read-change-write the planner uses, against a raw IndexedDB put of the same record.
import { openDB } from "idb";
import { loadCore } from "../../web/src/core/core";
import type { ClassSession } from "../../web/src/core/roster";
import { newPlan, setDuration, type Plan } from "../../web/src/core/plans";
import { RecordStore } from "../../web/src/store/store";
import { saveSessionPlan } from "../../web/src/programme/planData";

const COHORT = "0190b1c2-0000-7000-8000-00000000c001";
const SESSION = "0190b1c2-0003-7000-8000-000000000001";

function session(plan: Plan): ClassSession {
  return {
    class_session_id: SESSION,
    cohort_id: COHORT,
    week_number: 3,
    session_date: "2026-01-24",
    day_kind: "SAT",
    mode: "ROUTINE",
    attendance_records: Array.from({ length: 60 }, (_, i) => ({
      student_id: `0190b1c2-0001-7000-8000-${i.toString(16).padStart(12, "0")}`,
      status: i % 7 ? "P" : "A",
      needs_catchup_card: false,
      updated_at: "2026-01-24T08:00:00.000Z",
      updated_by_device: "bench",
    })),
    club_plan: plan,
    created_at: "2026-01-10T08:00:00.000Z",
    updated_at: "2026-01-10T08:00:00.000Z",
    updated_by_device: "bench",
  } as unknown as ClassSession;
}

function stats(ms: number[]) {
  const s = [...ms].sort((a, b) => a - b);
  const at = (q: number) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return { median: at(0.5), p95: at(0.95), n: s.length };
}

async function bench(rounds: number) {
  await loadCore();
  const store = new RecordStore({ dbName: `plans-bench-${Date.now()}` });
  await store.setMeta("device_id", "0190b1c2-0000-7000-8000-0000000000d1");
  store.setUnlocked(await crypto.subtle.generateKey({ name: "AES-GCM", length: 256 }, false, ["encrypt", "decrypt"]), null);
  let plan = newPlan("club_standard_120", "L03");
  await store.classSessions.putMany([session(plan)]);
  const rawDb = await openDB(`plans-bench-raw-${Date.now()}`, 1, {
    upgrade: (db) => void db.createObjectStore("classSessions", { keyPath: "class_session_id" }),
  });

  const edit: number[] = [];
  const raw: number[] = [];
  for (let i = 0; i < rounds; i++) {
    const minutes = 20 + (i % 15);
    const change = (p: Plan) => setDuration(p, 1, minutes, null);
    // What a click does: the pure change shown at once, then the save against the session as stored now.
    let t0 = performance.now();
    const shown = plan;
    plan = change(shown);
    await saveSessionPlan(SESSION, shown, change, null, store);
    edit.push(performance.now() - t0);

    const record = session(plan);
    t0 = performance.now();
    const t = rawDb.transaction("classSessions", "readwrite", { durability: "strict" });
    await t.store.put(record);
    await t.done;
    raw.push(performance.now() - t0);
  }
  return { edit: stats(edit), raw: stats(raw) };
}

declare global {
  interface Window {
    plansBench: { bench: typeof bench };
  }
}
window.plansBench = { bench };
