// Runs inside Chromium: one check-in mark on a session holding 60 check-ins, through the sealed
// read-change-write path, against a raw IndexedDB put of the same record; and roster search over 500 children.
import { openDB } from "idb";
import { loadCore } from "../../web/src/core/core";
import { markAttendance, searchRoster, type ClassSession, type Student } from "../../web/src/core/roster";
import { RecordStore } from "../../web/src/store/store";
import { saveCheckIn, updateSession } from "../../web/src/roster/data";

const COHORT = "0190b1c2-0000-7000-8000-00000000c001";
const hex = (n: number, w: number) => n.toString(16).padStart(w, "0");
const uuid = (kind: number, i: number) => `0190b1c2-${hex(kind, 4)}-7000-8000-${hex(i, 12)}`;
const NAMES = ["Ọbịageli", "Chidi", "Ngozi", "Emeka", "Adaeze", "Ụzọma", "Kelechi", "Ifeoma", "Tobenna", "Chiamaka"];

function child(i: number): Student {
  return {
    student_id: uuid(1, i),
    cohort_id: COHORT,
    learner_code: `VBC-${String(i + 1).padStart(3, "0")}`,
    display_name: `${NAMES[i % NAMES.length]} ${String.fromCharCode(65 + (i % 26))}.`,
    age_years: 5 + (i % 10),
    guardian_consent_verified: true,
    guardian_consent_ref: `CF-${i} · 2026-01-10`,
    active: true,
    enrollment_status: "ACTIVE",
    entry_cohort: "2026-Q1",
    current_level: "L2",
    current_group: ["UGO_A1", "UGO_A2", "ODUM_B", "ENYI_C"][i % 4],
    active_flags: [],
    is_table_captain: false,
    consecutive_absences: 0,
    created_at: "2026-01-10T08:00:00.000Z",
    updated_at: "2026-01-10T08:00:00.000Z",
    updated_by_device: "bench",
  } as Student;
}

function session(week: number, kids: Student[]): ClassSession {
  const date = new Date(Date.UTC(2026, 0, 10 + (week - 1) * 7)).toISOString().slice(0, 10);
  return {
    class_session_id: uuid(3, week),
    cohort_id: COHORT,
    week_number: week,
    session_date: date,
    day_kind: "SAT",
    mode: week === 1 ? "WEEK1_BASELINE" : "ROUTINE",
    grouping_layout: "SPLIT_BASE_4_TRACKS",
    scheduled_assessment_queue: [],
    spotlight_contrast_tags: [],
    attendance_records: kids.map((k, i) => ({
      student_id: k.student_id,
      status: (i + week) % 7 === 0 ? "A" : "P",
      needs_catchup_card: false,
      updated_at: "2026-01-10T08:00:00.000Z",
      updated_by_device: "bench",
    })),
    created_at: "2026-01-10T08:00:00.000Z",
    updated_at: "2026-01-10T08:00:00.000Z",
    updated_by_device: "bench",
  };
}

function stats(ms: number[]) {
  const s = [...ms].sort((a, b) => a - b);
  const at = (q: number) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return { median: at(0.5), p95: at(0.95), n: s.length };
}

async function bench(rounds: number) {
  await loadCore();
  const store = new RecordStore({ dbName: `roster-bench-${Date.now()}` });
  await store.setMeta("device_id", "0190b1c2-0000-7000-8000-0000000000d1");
  store.setUnlocked(await crypto.subtle.generateKey({ name: "AES-GCM", length: 256 }, false, ["encrypt", "decrypt"]), null);

  const kids = Array.from({ length: 60 }, (_, i) => child(i));
  await store.students.putMany(kids);
  const sessions = Array.from({ length: 20 }, (_, w) => session(w + 1, kids));
  await store.classSessions.putMany(sessions);
  const target = sessions[sessions.length - 1];
  const stamp = () => ({ now: new Date().toISOString(), device_id: "bench" });

  const rcw: number[] = [];
  const full: number[] = [];
  const raw: number[] = [];
  const rawDb = await openDB(`roster-bench-raw-${Date.now()}`, 1, {
    upgrade: (db) => void db.createObjectStore("classSessions", { keyPath: "class_session_id" }),
  });
  let record = target;
  for (let i = 0; i < rounds; i++) {
    const kid = kids[i % kids.length].student_id;
    const status = i % 2 ? "P" : "A";
    let t0 = performance.now();
    await updateSession(target.class_session_id, (s) => markAttendance(s, [kid], status, { ...stamp(), sessions: [] }), store);
    rcw.push(performance.now() - t0);

    t0 = performance.now();
    await saveCheckIn(target.class_session_id, (s, all) => markAttendance(s, [kid], status === "P" ? "A" : "P", { ...stamp(), sessions: all }), store);
    full.push(performance.now() - t0);

    record = markAttendance(record, [kid], status, { ...stamp(), sessions: [] });
    t0 = performance.now();
    const t = rawDb.transaction("classSessions", "readwrite", { durability: "strict" });
    await t.store.put(record);
    await t.done;
    raw.push(performance.now() - t0);
  }

  const five = Array.from({ length: 500 }, (_, i) => child(i));
  const queries = ["o", "obi", "VBC-4", "uzo", "zz"];
  for (let i = 0; i < 20; i++) searchRoster(five, queries[i % queries.length]);
  const search: number[] = [];
  for (let i = 0; i < 200; i++) {
    const t0 = performance.now();
    searchRoster(five, queries[i % queries.length]);
    search.push(performance.now() - t0);
  }
  return { rcw: stats(rcw), full: stats(full), raw: stats(raw), search: stats(search) };
}

declare global {
  interface Window {
    rosterBench: { bench: typeof bench };
  }
}
window.rosterBench = { bench };
