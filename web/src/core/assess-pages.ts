// Typed wrappers for the testing pages' view and session changes (To assess, the week-1 halves, the big
// assessment's tab).
import { callValue } from "./core";
import type { Obj } from "./assess";
import type { QueueStatusCode, Tier, Wave } from "./assess-queue";

export interface StartLink {
  label: string;
  route: string;
  query: Record<string, string>;
}
export interface ToAssessRow {
  student_id: string;
  learner_code: string;
  display_name: string;
  tier: Tier | null;
  tier_short: string | null;
  reason: string | null;
  form_id: string | null;
  days_since_last: number | null;
  status: QueueStatusCode;
  assessment_id: string | null;
  half: 1 | 2 | null;
  start: StartLink;
}
export interface Todo {
  kind: "BIG" | "SKILL" | "PLACEMENT";
  reason: string | null;
  reason_text: string;
  detail: string;
  /** The teacher who asked for the check in class ("" when unknown); only on nominated to-dos. */
  by?: string | null;
  form_id?: string | null;
  status?: QueueStatusCode;
  start: StartLink;
}
export interface ToAssessCard {
  student_id: string;
  learner_code: string;
  display_name: string;
  later: boolean;
  missed_last_time: boolean;
  half: 1 | 2 | null;
  todos: Todo[];
}
export interface Half {
  n: number;
  half: 1 | 2;
  label: string;
  seat: string | null;
  student_ids: string[];
}
export interface ChildRef {
  student_id: string;
  learner_code: string;
  display_name: string;
}
export interface ToAssessView {
  mode: "NO_SESSION" | "LIST" | "ROUND" | "PREVIEW";
  session_id: string | null;
  week: number | null;
  notice: string | null;
  capacity_text: string;
  assessed_text: string;
  wave: Wave | null;
  wave_label: string;
  rows: ToAssessRow[];
  cards: ToAssessCard[];
  halves: Half[];
  week_one_missing: ChildRef[] | null;
  week_one_missing_text: string | null;
}
export interface ToAssessInput {
  session: Obj | null;
  students: Obj[];
  sessions: Obj[];
  assessments: Obj[];
  config: Obj;
  deviceLastForm: string | null;
  week: number | null;
  today: string;
  /** The club's class notes; their waiting check requests become "Teacher nominated" to-dos. */
  notes?: Obj[];
  teachers?: { teacher_id: string; display_name: string }[];
  /** The club's skill checks: whether a move-up's check or a closer look is still to do. */
  diagnostics?: Obj[];
}
export interface SessionData {
  students: Obj[];
  assessments: Obj[];
  deviceLastForm?: string | null;
}
export interface BigTabView {
  enabled: boolean;
  wave: Wave | null;
  wave_label: string;
  window_text: string;
  done: ChildRef[];
  skipped: ChildRef[];
  due: ChildRef[];
  late: ChildRef[];
}

export const toAssessView = (input: ToAssessInput): ToAssessView => callValue("assess.toAssessView", [input]);
export const refillSession = <T extends Obj>(session: T, data: SessionData, config: Obj): T =>
  callValue("assess.refillSession", [session, data, config]);
/** The session with the child at the end of its list, or null when the child is on it already. */
export const appendToQueue = <T extends Obj>(session: T, studentId: string): T | null =>
  callValue("assess.appendToQueue", [session, studentId]);
/** The session with the child in week-1 half 1 or 2, or null when it is there already. */
export const moveSessionHalf = <T extends Obj>(session: T, studentId: string, half: 1 | 2): T | null =>
  callValue("assess.moveSessionHalf", [session, studentId, half]);
export const catchUpRemovals = (students: Obj[], sessions: Obj[], assessments: Obj[]): string[] =>
  callValue("assess.catchUpRemovals", [students, sessions, assessments]);
export const bigTabView = (input: { config: Obj; week: number | null; students: Obj[]; assessments: Obj[] }): BigTabView =>
  callValue("assess.bigTabView", [input]);
