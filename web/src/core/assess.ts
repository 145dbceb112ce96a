// Typed wrappers for the core's placement-check rules: content, marks and counts, the run's state
// machine, results, move-up advice, the session review and mastery.
import { call, callValue, type Answer } from "./core";

export type FormId = "FORM_A" | "FORM_B";
export type Level = "L0" | "L1" | "L2" | "L3" | "L4";
export type Subtask = "PARAGRAPH" | "STORY" | "REAL_WORD" | "NONWORD" | "LETTER";
export type MachineStateName = "S0" | "S1" | "S2A" | "S2B" | "S3A" | "S3B" | "S4" | "S5" | "ABORT_NO_PENALTY";
export type Status = "IN_PROGRESS" | "COMPLETED" | "ABORTED_NO_ASSENT" | "ABANDONED";
export type Lang = "EN" | "IG" | "MIX" | "NONE";
export type Obj = Record<string, unknown>;

export interface Line {
  start: number;
  end: number;
}
export interface Mark {
  subtask: Subtask;
  item_index: number;
  token: string;
  outcome: "CORRECT" | "ERROR" | "SELF_CORRECTED" | "SKIPPED_LINE";
  exempt_tags?: string[];
  error_tags?: string[];
  hesitation_3s?: true;
  outcome_before_skip?: string;
}
export interface ItemAction {
  kind: "tap" | "accent" | "error" | "hesitation" | "clear";
  tag?: string;
}
export interface Response {
  q_id: string;
  is_correct: boolean;
  response_lang: Lang;
}
export interface Question {
  q_id: string;
  type: "LITERAL" | "INFERENTIAL";
  unlock_after_word_index: number;
  en_prompt: string;
  ig_support_prompt: string;
  expected_concepts: string[];
}
export interface Work {
  marks: Mark[];
  letter_name_prompts: number;
  story_started_at: string | null;
  story_elapsed_seconds: number | null;
  story_bracket: number | null;
  responses: Response[];
}
export interface MachineState {
  form_id: FormId;
  state: MachineStateName;
  path: string[];
  status: Status;
  verbal_assent_granted: boolean;
  state_started_at: string;
  section_timestamps: Record<string, { start: string; end: string }>;
  subtasks: Obj;
  assigned_level: Level | null;
  flags: string[];
  work: Work;
}
export interface PlacementResult {
  assigned_level: Level;
  recommended_group: string;
  diagnostic_persona: string;
  diagnostic_flags: string[];
  promotion_eligible: boolean;
  teacher_override_group?: string;
  teacher_override_reason?: string;
}
export interface Assessment {
  assessment_id: string;
  cohort_id: string;
  student_id: string;
  device_id: string;
  class_session_id: string | null;
  form_id: FormId;
  form_override_reason?: string;
  is_irr_practice: boolean;
  verbal_assent_granted: boolean;
  source: "APP" | "PAPER";
  paper_route_overrides?: { at: string; rule: string; taken: string }[];
  assessed_on: string;
  week_number: number;
  entered_at: string;
  started_at: string;
  completed_at: string | null;
  duration_sec: number | null;
  status: Status;
  path: string[];
  subtasks: Obj;
  tag_counts: Record<string, number>;
  computed_result: PlacementResult | null;
  machine_state?: MachineState;
  updated_at?: string;
  updated_by_device?: string;
  [k: string]: unknown;
}
export interface Event {
  type: string;
  at: string;
  [k: string]: unknown;
}
export interface RunView {
  state: MachineStateName;
  subtask: Subtask | null;
  card?: string | null;
  subtask_label?: string;
  items?: string[];
  lines?: Line[];
  watch?: Record<string, { tag_hint: string; note: string }>;
  letters?: { says: string; note: string | null }[];
  practice_item?: string;
  banner?: { what: string; next: string; button: string; text: string } | null;
  early_stop?: Line | null;
  time_limit_sec?: number;
  questions?: Question[];
}
export interface ItemView {
  symbol: string;
  spoken: string;
  tags: string[];
  skipped: boolean;
}
export interface ContentProblem {
  path: string;
  message: string;
}
export interface Advice {
  student_id: string;
  track: string | null;
  to_track: string | null;
  assessment_id: string | null;
  state: "STAY" | "FLAG_FOR_DIAGNOSTIC" | "READY_TO_MOVE_UP";
  reasons: string[];
}
export interface MoveUpCheck {
  state: "NEEDS_CHECK" | "PASSED" | "MEMORISATION_ALERT";
  check_id: string | null;
  nonword_pct: number | null;
  date: string | null;
}
export interface Candidate {
  student_id: string;
  kind: "ELIGIBLE" | "WATCH";
  assessment_id: string | null;
}
export interface Decision {
  student_id: string;
  decision: "APPROVED" | "REJECTED" | "REASSESS";
  kind: "ELIGIBLE" | "WATCH";
  assessment_id: string | null;
  decided_at: string;
  reason?: string;
  from_group?: string;
  to_group?: string;
}
export interface ReviewRow {
  student_id: string;
  kind: "ELIGIBLE" | "WATCH";
  assessment_id: string | null;
  target: string | null;
  decision: Decision | null;
}
export interface SessionReview {
  week: number;
  rows: ReviewRow[];
  top_error_tags: string[];
  top_accent_tags: string[];
  new_rote_memorizer_ids: string[];
  parity: { total: number; counts: Record<string, number>; passed: boolean; missing: { student_id: string; message: string }[] };
  focus: string[] | null;
}
export interface Labels {
  profiles: Record<string, string>;
  flags: Record<string, string>;
  groups: Record<string, string>;
  languages: Record<string, string>;
  reasons: Record<string, string>;
  kinds: Record<string, string>;
}

const C = null; // the built-in content set

// --- content ---
let contentCache: Obj | null = null;
/** The built-in content set, read from the core once per window (it is compiled in and never changes). */
export const builtinContent = (): Obj => (contentCache ??= callValue<Obj>("assess.content", []));
export const checkContent = (content: Obj | null = null): ContentProblem[] =>
  callValue("assess.checkContent", [content]);
export const formOfContent = (form: FormId): Obj => {
  const forms = builtinContent().forms as Obj[];
  return forms.find((f) => f.form_id === form) ?? {};
};

// --- marks and counts ---
export const itemsOf = (form: FormId, subtask: Subtask): string[] => callValue("assess.itemsOf", [form, subtask]);
export const linesOf = (form: FormId, subtask: Subtask): Line[] => callValue("assess.linesOf", [form, subtask]);
export const markItem = (marks: Mark[], subtask: Subtask, index: number, token: string, action: ItemAction): Mark[] =>
  callValue("assess.markItem", [marks, subtask, index, token, action]);
export const isLineSkipped = (marks: Mark[], line: Line): boolean => callValue("assess.isLineSkipped", [marks, line]);
export const countMarks = (marks: Mark[], attempted: number): Obj => callValue("assess.countMarks", [marks, attempted]);
export const cwpm = (words: number, errors: number, seconds: number): Answer<number> =>
  call("assess.cwpm", [words, errors, seconds]);
export const activeQuestions = (form: FormId, bracket: number): Question[] =>
  callValue("assess.activeQuestions", [form, bracket]);
export const gridKey = (input: {
  mode: "TAP_CYCLE" | "RIGHT_WRONG";
  key: string;
  current: number;
  count: number;
  timer: "NONE" | "WAITING" | "RUNNING" | "STOPPED";
}): { index: number; mark: "right" | "wrong" | "self" | "clear" | "bracket" | null; next: number } | null =>
  callValue("assess.gridKey", [input]);
export const markActions = (outcome: string, mark: Mark | null, mode = "TAP_CYCLE"): ItemAction[] =>
  callValue("assess.markActions", [outcome, mark, mode]);
export const itemView = (mark: Mark | null): ItemView => callValue("assess.itemView", [mark]);

// --- the run ---
export const newAssessment = (opts: {
  assessment_id: string;
  cohort: Obj;
  student_id: string;
  device_id: string;
  teacher: { teacher_id?: string; seat?: string | null } | null;
  form_id: FormId;
  class_session_id: string | null;
  now: string;
  today: string;
  source?: "APP" | "PAPER";
  sheet_date?: string;
}): Answer<Assessment> => call("assess.newAssessment", [opts]);
export const newMachineState = (form: FormId, at: string): MachineState =>
  callValue("assess.newMachineState", [form, at]);
export const applyEvent = (state: MachineState, event: Event): MachineState =>
  callValue("assess.applyEvent", [C, state, event]);
export const eventProblem = (state: MachineState, event: Event): string | null =>
  callValue("assess.eventProblem", [C, state, event]);
export const syncRecord = (
  record: Assessment,
  state: MachineState,
  context: { student: Obj | null; previous: Assessment | null; config: unknown },
  now: string,
): Assessment => callValue("assess.syncRecord", [record, state, C, context, now]);
export const abandonAssessment = (record: Assessment, now: string): Assessment =>
  callValue("assess.abandonAssessment", [record, now]);
export const resumableRun = (
  assessments: Assessment[],
  studentId: string,
): { kind: "NONE" | "RESUME" | "OTHER_DEVICE"; assessment?: Assessment; message?: string } =>
  callValue("assess.resumableRun", [assessments, studentId]);
export const changeForm = (record: Assessment, form: FormId, proposed: FormId, reason: string | null): Answer<Assessment> =>
  call("assess.changeForm", [record, form, proposed, reason]);
export const chooseForm = (studentLast: string | null, deviceLast: string | null): FormId =>
  callValue("assess.chooseForm", [studentLast, deviceLast]);
export const formProposal = (form: FormId, name: string, studentLast: string | null): string =>
  callValue("assess.formProposal", [form, name, studentLast]);
export const cardLine = (form: FormId, state: string): string | null => callValue("assess.cardLine", [form, state]);
export const runView = (state: MachineState): RunView => callValue("assess.runView", [C, state]);

// --- results ---
export const resultLabels = (): Labels => callValue("assess.resultLabels", []);
export const resultFlags = (result: PlacementResult | null): string[] => callValue("assess.resultFlags", [result]);
export const effectiveGroup = (result: PlacementResult | null): string | null =>
  callValue("assess.effectiveGroup", [result]);
export const latestPlacements = (assessments: Assessment[]): Assessment[] =>
  callValue("assess.latestPlacements", [assessments]);
export const previousPlacement = (assessments: Assessment[], studentId: string, exceptId: string): Assessment | null =>
  latestPlacements(assessments.filter((a) => a.student_id === studentId && a.assessment_id !== exceptId))[0] ?? null;
export const overrideGroup = (record: Assessment, band: string, reason: string | null): Answer<Assessment> =>
  call("assess.overrideGroup", [record, band, reason]);
export const applyFirstPlacement = <S>(student: S, assessments: Assessment[], record: Assessment, at: string | null): S =>
  callValue("assess.applyFirstPlacement", [student, assessments, record, at]);
export const applyResultGroup = <S>(student: S, record: Assessment, at: string): S =>
  callValue("assess.applyResultGroup", [student, record, at]);
export const moveUpStates = (students: Obj[], assessments: Assessment[], decided: string[] = []): Candidate[] =>
  callValue("assess.moveUpStates", [students, assessments, decided]);
export const moveUpAdvice = (student: Obj, assessments: Assessment[]): Advice =>
  callValue("assess.moveUpAdvice", [student, assessments]);
export const moveUpCheck = (diagnostics: Obj[], studentId: string, since: string | null): MoveUpCheck =>
  callValue("assess.moveUpCheck", [diagnostics, studentId, since]);
export const sendToLead = <S>(student: S, advice: Advice, check: MoveUpCheck | null): Answer<{ student: S; note: string }> =>
  call("assess.sendToLead", [student, advice, check]);
export const adviceTexts = (
  advice: Advice,
  check: MoveUpCheck | null,
  assessments: Assessment[],
): { headline: string | null; reasons: string[]; check_roster: string | null; check_review: string | null; lines: string[] } =>
  callValue("assess.adviceTexts", [advice, check, assessments]);
export const nextGroup = (group: string, layout: string): string | null => callValue("assess.nextGroup", [group, layout]);

// --- session review ---
export const sessionReview = (input: {
  students: Obj[];
  assessments: Assessment[];
  sessions: Obj[];
  week: number;
  layout: string;
}): SessionReview => callValue("assess.sessionReview", [input]);
export const decide = <S>(input: {
  student: S;
  row: ReviewRow;
  decision: Decision["decision"];
  reason: string;
  now: string;
  layout: string;
  week: number;
  cohortStart: string;
}): Answer<{ student: S; decision: Decision }> => call("assess.decide", [input]);
export const decisionNotice = (decision: Decision, student: Obj): string =>
  callValue("assess.decisionNotice", [decision, student]);
export const recordDecision = <T>(session: T, decision: Decision): T =>
  callValue("assess.recordDecision", [session, decision]);
export const reviewSummary = <T>(session: T, review: SessionReview, focus: string[] | null, now: string): T =>
  callValue("assess.reviewSummary", [session, review, focus, now]);

// --- mastery ---
export const masteryWatchPuts = <S>(input: { cohort: Obj; students: S[]; attempts: Obj[]; week: number; now: string }): S[] =>
  callValue("assess.masteryWatchPuts", [input]);
export const skillLabel = (id: string): string => callValue("assess.skillLabel", [id]);

// --- paper entry ---
export interface RouteChoices {
  at: string;
  rule: string;
  options: string[];
}
export const routeChoices = (state: MachineState): RouteChoices | null => callValue("assess.routeChoices", [state]);
export const overrideRoute = (
  state: MachineState,
  taken: string,
  at: string,
): Answer<{ state: MachineState; override: { at: string; rule: string; taken: string } | null }> =>
  call("assess.overrideRoute", [C, state, taken, at]);
