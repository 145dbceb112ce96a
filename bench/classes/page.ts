// Runs inside Chromium: the class check on 300 children with nothing to change (sealed reads included) and the
// PIN unlock it follows, a buddy suggestion for 60 children with 20 earlier plans, and one check-in mark through
// the sealed read-change-write.
import { loadCore } from "../../web/src/core/core";
import { markAttendance, type ClassSession, type Student } from "../../web/src/core/roster";
import { makeBuddyGroups, type BuddyPlan } from "../../web/src/core/classes";
import { RecordStore } from "../../web/src/store";
import { updateSession } from "../../web/src/roster/data";
import { classCheck, readClub } from "../../web/src/classes/data";
import { ensureTeams } from "../../web/src/core/classes";

const COHORT = "0190b1c2-0000-7000-8000-00000000c001";
const hex = (n: number, w: number) => n.toString(16).padStart(w, "0");
const uuid = (kind: number, i: number) => `0190b1c2-${hex(kind, 4)}-7000-8000-${hex(i, 12)}`;
const NAMES = ["Ọbịageli", "Chidi", "Ngozi", "Emeka", "Adaeze", "Ụzọma", "Kelechi", "Ifeoma", "Tobenna", "Chiamaka"];
const GROUPS = ["UGO_A1", "UGO_A2", "ODUM_B", "ENYI_C"];

function child(i: number): Student {
  return {
    student_id: uuid(1, i),
    cohort_id: COHORT,
    learner_code: `VBC-${String(i + 1).padStart(3, "0")}`,
    display_name: `${NAMES[i % NAMES.length]} ${String.fromCharCode(65 + (i % 26))}.`,
    age_years: 6 + (i % 7),
    guardian_consent_verified: true,
    guardian_consent_ref: `CF-${i} · 2026-01-10`,
    active: true,
    enrollment_status: "ACTIVE",
    entry_cohort: "2026-Q1",
    current_level: "L2",
    current_group: GROUPS[i % 4],
    group_assigned_at: "2026-01-10T08:00:00.000Z",
    active_flags: [],
    is_table_captain: i % 11 === 0,
    consecutive_absences: 0,
    created_at: "2026-01-10T08:00:00.000Z",
    updated_at: "2026-01-10T08:00:00.000Z",
    updated_by_device: "bench",
  } as Student;
}

function stats(ms: number[]) {
  const s = [...ms].sort((a, b) => a - b);
  const at = (q: number) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return { median: at(0.5), p95: at(0.95), n: s.length };
}

async function bench(rounds: number) {
  await loadCore();
  const store = new RecordStore({ dbName: `classes-bench-${Date.now()}` });
  await store.setMeta("device_id", "0190b1c2-0000-7000-8000-0000000000d1");
  store.setUnlocked(await crypto.subtle.generateKey({ name: "AES-GCM", length: 256 }, false, ["encrypt", "decrypt"]), null);

  const club = Array.from({ length: 300 }, (_, i) => child(i));
  await store.students.putMany(club);
  // The first check makes the default classes; afterwards there is nothing to change.
  await classCheck(COHORT, store);
  const check: number[] = [];
  for (let i = 0; i < rounds; i++) {
    const t0 = performance.now();
    const n = await classCheck(COHORT, store);
    check.push(performance.now() - t0);
    if (n !== 0) throw new Error("the class check found something to change");
  }

  const reads: number[] = [];
  const rule: number[] = [];
  for (let i = 0; i < rounds; i++) {
    let t0 = performance.now();
    const { teams, students } = await readClub(COHORT, store);
    reads.push(performance.now() - t0);
    t0 = performance.now();
    ensureTeams(COHORT, teams, students);
    rule.push(performance.now() - t0);
  }

  const kids = club.slice(0, 60);
  const history: ClassSession[] = [];
  for (let w = 1; w <= 20; w++) {
    const plan: BuddyPlan = makeBuddyGroups({ children: kids, week: w, history });
    history.push({ class_session_id: uuid(3, w), cohort_id: COHORT, week_number: w, buddy_plan: plan } as unknown as ClassSession);
  }
  const suggest: number[] = [];
  for (let i = 0; i < rounds; i++) {
    const t0 = performance.now();
    makeBuddyGroups({ children: kids, week: 21, history });
    suggest.push(performance.now() - t0);
  }

  const session = {
    class_session_id: uuid(4, 1),
    cohort_id: COHORT,
    week_number: 21,
    session_date: "2026-05-30",
    day_kind: "SAT",
    mode: "ROUTINE",
    attendance_records: [],
    created_at: "2026-05-30T08:00:00.000Z",
    updated_at: "2026-05-30T08:00:00.000Z",
    updated_by_device: "bench",
  } as unknown as ClassSession;
  await store.classSessions.put(session);
  const mark: number[] = [];
  for (let i = 0; i < rounds; i++) {
    const kid = kids[i % kids.length].student_id;
    const t0 = performance.now();
    await updateSession(
      session.class_session_id,
      (s) => markAttendance(s, [kid], i % 2 ? "P" : "A", { now: new Date().toISOString(), device_id: "bench", sessions: [] }),
      store,
    );
    mark.push(performance.now() - t0);
  }
  // The unlock the first check holds pages back behind: the PIN derivation at the count set-up chooses here.
  const device = new RecordStore({ dbName: `classes-bench-unlock-${Date.now()}` });
  const teacher = await device.initDevice({
    deviceName: "Bench",
    firstTeacher: { display_name: "Bench", seat: "T1", roles: ["ADMIN", "TEACHER"] },
    pin: "482916",
  });
  const unlock: number[] = [];
  for (let i = 0; i < 5; i++) {
    device.lock();
    const t0 = performance.now();
    await device.unlock(teacher.teacher_id, "482916");
    unlock.push(performance.now() - t0);
  }
  return {
    check: stats(check),
    reads: stats(reads),
    rule: stats(rule),
    suggest: stats(suggest),
    mark: stats(mark),
    unlock: stats(unlock),
  };
}

declare global {
  interface Window {
    classesBench: { bench: typeof bench };
  }
}
window.classesBench = { bench };
