// Typed wrappers for the core's roster rules: the club and its settings, children, class sessions and attendance.
import { call, callValue, type Answer } from "./core";

export type Json = null | boolean | number | string | Json[] | { [k: string]: Json };
export type Messages = Record<string, string>;

export interface Cohort {
  cohort_id: string;
  name: string;
  start_date: string;
  config: Record<string, unknown>;
  transfer_secret: string;
  home_ref_max?: number;
  created_at: string;
  updated_at: string;
  updated_by_device: string;
  [k: string]: unknown;
}

export interface CohortDraft {
  name: string;
  start_date: string;
}

// --- club and settings ---
export const validateCohortDraft = (draft: CohortDraft): Messages =>
  callValue<Messages>("roster.validateCohortDraft", [draft]);
export const newCohort = (
  draft: CohortDraft,
  ctx: { cohort_id: string; now: string; random_bytes: number[] },
): Answer<Cohort> => call<Cohort>("roster.newCohort", [draft, ctx]);
export const configDefaults = (): Record<string, unknown> => callValue("roster.configDefaults", []);
export const validateConfig = (config: Record<string, unknown>): Messages =>
  callValue<Messages>("roster.validateConfig", [config]);
export const configValue = <T = unknown>(config: unknown, key: string): T =>
  callValue<T>("roster.configValue", [config ?? null, key]);
export const resolvedConfig = (config: unknown): Record<string, unknown> =>
  callValue("roster.resolvedConfig", [config ?? null]);

// --- children ---
export type Enrollment = "ACTIVE" | "PAUSED" | "ALUMNI";
export interface Student {
  student_id: string;
  cohort_id: string;
  learner_code: string;
  display_name: string;
  age_years: number | null;
  igbo_dialect_note?: string;
  guardian_consent_verified: boolean;
  guardian_consent_ref: string;
  active: boolean;
  enrollment_status: Enrollment;
  entry_cohort: string;
  current_level: string;
  current_group: string | null;
  team_id?: string | null;
  active_flags: string[];
  is_table_captain: boolean;
  consecutive_absences: number;
  follow_up_contacted_on?: string;
  mentor_since?: string;
  created_at: string;
  updated_at: string;
  updated_by_device: string;
  [k: string]: unknown;
}
export interface StudentDraft {
  display_name: string;
  age_years: number | string | null;
  igbo_dialect_note: string;
  learner_code: string;
  consent_checked: boolean;
  consent_ref: string;
  consent_date: string;
}

export const normalizeLearnerCode = (t: string): string => callValue("roster.normalizeLearnerCode", [t]);
export const nextLearnerCode = (codes: string[], prefix?: string): string =>
  callValue("roster.nextLearnerCode", prefix === undefined ? [codes] : [codes, prefix]);
export const emptyStudentDraft = (code: string): StudentDraft => callValue("roster.emptyStudentDraft", [code]);
export const draftFromStudent = (s: Student): StudentDraft => callValue("roster.draftFromStudent", [s]);
export const validateStudentDraft = (
  draft: StudentDraft,
  opts: { otherCodes: string[]; today: string; isNew: boolean },
): Messages => callValue("roster.validateStudentDraft", [draft, opts]);
export const formatConsentRef = (ref: string, date: string): string => callValue("roster.formatConsentRef", [ref, date]);
export const newStudentProfile = (
  draft: StudentDraft,
  ctx: { student_id: string; cohort_id: string; now: string; device_id: string; today: string },
): Student => callValue("roster.newStudentProfile", [draft, ctx]);
export const applyStudentDraft = (s: Student, d: StudentDraft): Student => callValue("roster.applyStudentDraft", [s, d]);
export const searchKey = (t: string): string => callValue("roster.searchKey", [t]);
/** Only the searched fields cross the boundary; the page's own records come back in the core's order. */
export const searchRoster = <T extends Student>(students: T[], query: string): T[] => {
  const slim = students.map((s, i) => ({ learner_code: s.learner_code, display_name: s.display_name, i }));
  return callValue<{ i: number }[]>("roster.searchRoster", [slim, query]).map((f) => students[f.i]);
};
export const compareByCode = (a: string, b: string): number => callValue("roster.compareByCode", [a, b]);
export const splitByActive = <T extends Student>(students: T[]): { active: T[]; inactive: T[] } =>
  callValue("roster.splitByActive", [students]);
export const enrollmentOf = (s: Student): Enrollment => callValue("roster.enrollmentOf", [s]);
export const withEnrollment = (s: Student, status: Enrollment): Student => callValue("roster.withEnrollment", [s, status]);
export const setActive = (s: Student, on: boolean): Student => callValue("roster.setActive", [s, on]);
export const setFlag = (s: Student, flag: string, on: boolean): Student => callValue("roster.setFlag", [s, flag, on]);
export const setTableCaptain = (s: Student, on: boolean): Student => callValue("roster.setTableCaptain", [s, on]);
export const assessmentHistory = <T>(assessments: T[]): T[] => callValue("roster.assessmentHistory", [assessments]);
export const entryCohortFor = (date: string): string | null => callValue("roster.entryCohortFor", [date]);
/** Minutes east of UTC at that instant on this device (the core reads no clock or time zone). */
export const offsetMinutesAt = (ts: string | number | Date = Date.now()): number => {
  const d = new Date(ts);
  return Number.isNaN(d.getTime()) ? 0 : -d.getTimezoneOffset();
};
export const localDateOf = (ts: string): string | null =>
  callValue("roster.localDateOf", [ts, offsetMinutesAt(ts)]);
export const entryCohortOf = (s: Student): string =>
  callValue("roster.entryCohortOf", [s, offsetMinutesAt(String(s.created_at ?? ""))]);
export const isMentor = (s: Student): boolean => callValue("roster.isMentor", [s]);
export const tierOf = (s: Student): string | null => callValue("roster.tierOf", [s]);
export const promoteToMentor = (s: Student, today: string): Answer<Student> => call("roster.promoteToMentor", [s, today]);
export const stepBackFromMentor = (s: Student): Student => callValue("roster.stepBackFromMentor", [s]);
export const lessonTrackOfTier = (tier: string): string | null => callValue("roster.lessonTrackOfTier", [tier]);
export const lessonTrackOf = (s: Student): string | null => callValue("roster.lessonTrackOf", [s]);
export const presentWeeksOf = (id: string, sessions: ClassSession[]): number =>
  callValue("roster.presentWeeksOf", [id, sessions]);
export const presentWeeksByStudent = (sessions: ClassSession[]): Record<string, number> =>
  callValue("roster.presentWeeksByStudent", [sessions]);
export const isReadingAmbassador = (weeks: number): boolean => callValue("roster.isReadingAmbassador", [weeks]);
export const isNewOnRoster = (s: Student, today: string, startDate: string): boolean =>
  callValue("roster.isNewOnRoster", [s, today, startDate, offsetMinutesAt(String(s.created_at ?? ""))]);
export const deriveFromAssessments = (s: Student, assessments: unknown[]): Student =>
  callValue("roster.deriveFromAssessments", [s, assessments]);

// --- class sessions ---
export type Seat = "T1" | "T2" | "T3";
export interface CheckIn {
  student_id: string;
  status: "P" | "A";
  needs_catchup_card: boolean;
  home_practised?: true;
  returnee?: boolean;
  read_to_three?: true;
  catchup_unit_ids?: unknown[];
  updated_at: string;
  updated_by_device: string;
}
export interface ClassSession {
  class_session_id: string;
  cohort_id: string;
  week_number: number;
  session_date: string;
  day_kind: "FRI" | "SAT" | "OTHER";
  mode: "WEEK1_BASELINE" | "ROUTINE";
  attendance_records: CheckIn[];
  session_name?: string;
  ended_at?: string;
  ended_by?: string;
  created_at: string;
  updated_at: string;
  updated_by_device: string;
  [k: string]: unknown;
}
export type SessionState = "ENDED" | "PLANNED" | "NOT_PLANNED";
export interface Counts {
  present: number;
  absent: number;
  unmarked: number;
  home?: number;
}
export interface WeekTable {
  sessions: { class_session_id: string; session_date: string; label: string }[];
  rows: {
    student_id: string;
    learner_code: string;
    display_name: string;
    active: boolean;
    statuses: ("P" | "A" | null)[];
    week: "P" | "A" | null;
  }[];
  counts: Counts;
}
export interface DeleteTexts {
  title: string;
  lines: string[];
  needs_second: boolean;
  second_title: string;
  second_lines: string[];
}
export interface StampCtx {
  now: string;
  device_id: string;
}

export const checkSessionDate = (
  date: string,
  startDate: string,
  sessions: ClassSession[],
): { code: "INVALID" | "BEFORE_WEEK1" | "DUPLICATE"; message: string } | null =>
  callValue("roster.checkSessionDate", [date, startDate, sessions]);
export const sessionLabel = (s: Pick<ClassSession, "session_date"> & { session_name?: string }): string =>
  callValue("roster.sessionLabel", [s]);
export const cleanSessionName = (t: string): string | null => callValue("roster.cleanSessionName", [t]);
export const setSessionName = (s: ClassSession, t: string): ClassSession => callValue("roster.setSessionName", [s, t]);
export const sessionState = (s: ClassSession): SessionState => callValue("roster.sessionState", [s]);
export const seatRolesFor = (duty: Seat | null, seatTeachers: Partial<Record<Seat, string>>): Record<Seat, unknown> =>
  callValue("roster.seatRolesFor", [duty, seatTeachers]);
export const dutySeatOf = (s: ClassSession): { kind: "BASELINE" } | { kind: "SINGLE"; seat: Seat; overridden: boolean } =>
  callValue("roster.dutySeatOf", [s]);
export const buildSession = (
  cohort: Cohort,
  date: string,
  opts: {
    sessions: ClassSession[];
    seat_teachers: Partial<Record<Seat, string>>;
    duty_seat?: Seat | null;
    name?: string;
    class_session_id: string;
    now: string;
    device_id: string;
  },
): Answer<ClassSession> => call("roster.buildSession", [cohort, date, opts]);
export const markAttendance = (
  s: ClassSession,
  ids: string[],
  status: "P" | "A",
  ctx: StampCtx & { sessions: ClassSession[] },
): ClassSession => callValue("roster.markAttendance", [s, ids, status, ctx]);
export const setHomePractised = (s: ClassSession, id: string, on: boolean, ctx: StampCtx): ClassSession =>
  callValue("roster.setHomePractised", [s, id, on, ctx]);
export const unmarkedChildren = <T extends Student>(s: ClassSession, students: T[]): T[] =>
  callValue("roster.unmarkedChildren", [s, students]);
export const checkInCounts = (s: ClassSession, students: Student[]): Counts => callValue("roster.checkInCounts", [s, students]);
export const weekAttendanceTable = (sessions: ClassSession[], students: Student[]): WeekTable =>
  callValue("roster.weekAttendanceTable", [sessions, students]);
export const refreshAbsenceCounts = (students: Student[], sessions: ClassSession[]): Student[] =>
  callValue("roster.refreshAbsenceCounts", [students, sessions]);
export const setFollowUpContacted = (s: Student, date: string | null): Student =>
  callValue("roster.setFollowUpContacted", [s, date]);
export const endSession = (s: ClassSession, now: string, teacherId: string): ClassSession =>
  callValue("roster.endSession", [s, now, teacherId]);
export const isReturnee = (id: string, s: ClassSession, sessions: ClassSession[]): boolean =>
  callValue("roster.isReturnee", [id, s, sessions]);
export const returneeState = (
  id: string,
  s: ClassSession,
  sessions: ClassSession[],
): { returnee: boolean; auto: boolean; manual: boolean } => callValue("roster.returneeState", [id, s, sessions]);
export const returneeStates = (
  s: ClassSession,
  sessions: ClassSession[],
): Record<string, { returnee: boolean; auto: boolean; manual: boolean }> => callValue("roster.returneeStates", [s, sessions]);
export const setReturnee = (s: ClassSession, id: string, value: boolean, sessions: ClassSession[], ctx: StampCtx): ClassSession =>
  callValue("roster.setReturnee", [s, id, value, sessions, ctx]);
export const currentSession = (sessions: ClassSession[], today: string): ClassSession | null =>
  callValue("roster.currentSession", [sessions, today]);
export const nextOpenSession = (sessions: ClassSession[], today: string): ClassSession | null =>
  callValue("roster.nextOpenSession", [sessions, today]);
export const suggestSessionDate = (sessions: ClassSession[], today: string, startDate: string): string =>
  callValue("roster.suggestSessionDate", [sessions, today, startDate]);
export const sessionContents = (
  s: ClassSession,
  refs: { assessments: unknown[]; quiz_attempts: unknown[]; skill_checks: unknown[]; class_notes: unknown[] },
): string[] => callValue("roster.sessionContents", [s, refs]);
export const sessionDeleteTexts = (s: ClassSession, contents: string[]): DeleteTexts =>
  callValue("roster.sessionDeleteTexts", [s, contents]);
export const mergeSessionTombstones = <T>(lists: T[][]): T[] => callValue("roster.mergeSessionTombstones", [lists]);

// --- dates shown on the roster pages ---
export const formatDate = (date: string): string => callValue("roster.formatDate", [date]);
export const monthGrid = (month: string): { date: string; in_month: boolean }[][] => callValue("roster.monthGrid", [month]);
export const addDays = (date: string, n: number): string => callValue("roster.addDays", [date, n]);
