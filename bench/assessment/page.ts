// Runs inside Chromium: opening To assess on a club of 120 children with 3,000 assessments and 24 sessions
// (records read from the sealed store, stale catch-up flags, the list, the cards), against what the roster
// page does on opening (children and sessions, the present weeks, the search, the move-up marks).
import { loadCore } from "../../web/src/core/core";
import { moveUpStates } from "../../web/src/core/assess";
import { presentWeeksByStudent, searchRoster, type ClassSession, type Cohort, type Student } from "../../web/src/core/roster";
import { RecordStore } from "../../web/src/store/store";
import { loadClub } from "../../web/src/roster/data";
import { listAssessments } from "../../web/src/assess/run";
import { openToAssess, viewOf, loadRecords } from "../../web/src/assessment/data";

const COHORT = "0190b1c2-0000-7000-8000-00000000c001";
const hex = (n: number, w: number) => n.toString(16).padStart(w, "0");
const uuid = (kind: number, i: number) => `0190b1c2-${hex(kind, 4)}-7000-8000-${hex(i, 12)}`;
const NAMES = ["Ọbịageli", "Chidi", "Ngozi", "Emeka", "Adaeze", "Ụzọma", "Kelechi", "Ifeoma", "Tobenna", "Chiamaka"];
const START = "2026-01-10";
const dateOf = (week: number) => new Date(Date.UTC(2026, 0, 10 + (week - 1) * 7)).toISOString().slice(0, 10);
const STAMP = { created_at: "2026-01-10T08:00:00.000Z", updated_at: "2026-01-10T08:00:00.000Z", updated_by_device: "bench" };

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
    current_level: "L2",
    current_group: ["UGO_A1", "UGO_A2", "ODUM_B", "ENYI_C"][i % 4],
    active_flags: i % 9 === 0 ? ["FLAG_PROMOTION_WATCH"] : [],
    last_form_used: i % 2 ? "FORM_A" : "FORM_B",
    consecutive_absences: 0,
    ...STAMP,
  } as unknown as Student;
}

function session(week: number, kids: Student[]): ClassSession {
  return {
    class_session_id: uuid(3, week),
    cohort_id: COHORT,
    week_number: week,
    session_date: dateOf(week),
    day_kind: "SAT",
    mode: week === 1 ? "WEEK1_BASELINE" : "ROUTINE",
    scheduled_assessment_queue: week < 24 ? kids.slice((week * 10) % 120, ((week * 10) % 120) + 10).map((k) => k.student_id) : [],
    attendance_records: kids.map((k, i) => ({
      student_id: k.student_id,
      status: (i + week) % 7 === 0 ? "A" : "P",
      needs_catchup_card: false,
      updated_at: STAMP.updated_at,
      updated_by_device: "bench",
    })),
    ...STAMP,
  } as unknown as ClassSession;
}

function assessment(i: number, kid: Student): Record<string, unknown> {
  const week = 1 + (i % 23);
  const day = dateOf(week);
  return {
    assessment_id: uuid(4, i),
    cohort_id: COHORT,
    student_id: kid.student_id,
    status: i % 17 === 0 ? "ABANDONED" : "COMPLETED",
    week_number: week,
    assessed_on: day,
    class_session_id: uuid(3, week),
    started_at: `${day}T09:${String(i % 60).padStart(2, "0")}:00.000Z`,
    entered_at: `${day}T09:${String(i % 60).padStart(2, "0")}:30.000Z`,
    completed_at: `${day}T09:${String(i % 60).padStart(2, "0")}:30.000Z`,
    is_irr_practice: false,
    form_id: i % 2 ? "FORM_A" : "FORM_B",
    computed_result: { assigned_level: ["L0", "L1", "L2", "L3", "L4"][i % 5] },
    ...STAMP,
  };
}

function stats(ms: number[]) {
  const s = [...ms].sort((a, b) => a - b);
  const at = (q: number) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return { median: at(0.5), p95: at(0.95), n: s.length };
}

async function bench(rounds: number) {
  await loadCore();
  const store = new RecordStore({ dbName: `assessment-bench-${Date.now()}` });
  await store.setMeta("device_id", "0190b1c2-0000-7000-8000-0000000000d1");
  store.setUnlocked(await crypto.subtle.generateKey({ name: "AES-GCM", length: 256 }, false, ["encrypt", "decrypt"]), null);
  const cohort = { cohort_id: COHORT, name: "Bench club", start_date: START, config: {}, transfer_secret: "x", ...STAMP } as Cohort;
  await store.cohorts.put(cohort as unknown as Record<string, unknown>);
  const kids = Array.from({ length: 120 }, (_, i) => child(i));
  await store.students.putMany(kids as unknown as Record<string, unknown>[]);
  await store.classSessions.putMany(Array.from({ length: 24 }, (_, w) => session(w + 1, kids)) as unknown as Record<string, unknown>[]);
  await store.assessments.putMany(Array.from({ length: 3000 }, (_, i) => assessment(i, kids[(i * 7) % 120]!)));
  const target = uuid(3, 24);

  // The first opening takes the session's list; later ones find it taken.
  const t0 = performance.now();
  await openToAssess(cohort, target, store);
  const first = performance.now() - t0;

  const toAssess: number[] = [];
  const view: number[] = [];
  const roster: number[] = [];
  const records = await loadRecords(COHORT, store);
  const listed = records.sessions.find((s) => s.class_session_id === target) ?? null;
  for (let i = 0; i < rounds; i++) {
    let t = performance.now();
    await openToAssess(cohort, target, store);
    toAssess.push(performance.now() - t);

    t = performance.now();
    viewOf(cohort, records, listed, dateOf(24));
    view.push(performance.now() - t);

    t = performance.now();
    const club = await loadClub(COHORT, store);
    presentWeeksByStudent(club.sessions);
    searchRoster(club.students, "");
    moveUpStates(club.students as unknown as Record<string, unknown>[], await listAssessments(COHORT, store));
    roster.push(performance.now() - t);
  }
  return { first, toAssess: stats(toAssess), view: stats(view), roster: stats(roster) };
}

declare global {
  interface Window {
    assessmentBench: { bench: typeof bench };
  }
}
window.assessmentBench = { bench };
