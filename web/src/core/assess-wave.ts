// Typed wrappers for the core's big assessment run: the machine with its gate, the timed grids and
// passage, the wrap-up, and the finished record.
import { call, callValue, type Answer } from "./core";
import type { Assessment, Lang, Level, MachineState, Obj, Question, RunView } from "./assess";
import type { RtiProfile, TimedResult, Wave, WaveForm } from "./assess-queue";

export type WavePhase =
  | "ASSENT"
  | "INTRO"
  | "GATE"
  | "COMPREHENSION"
  | "LETTER"
  | "NONWORD"
  | "ORF"
  | "WRAP_UP"
  | "DONE"
  | "ABORTED_NO_ASSENT";
export type L1Flag = "L1-TH" | "L1-EP" | "L1-VOW" | "L1-LET";

export interface TimedWork {
  started_at: string | null;
  elapsed_sec: number | null;
  /** 0-based; null until the stop (at the limit, until the teacher marks it). */
  last_index: number | null;
  /** 0-based wrong items, ascending. */
  incorrect: number[];
}
export interface WaveComprehension {
  asked: number;
  correct: number;
  items: { q_id: string; asked: boolean; is_correct: boolean | null; response_lang: Lang | null }[];
}
export interface WaveMachineState {
  wave: Wave;
  form_id: WaveForm;
  phase: WavePhase;
  gate: MachineState;
  letter: TimedResult | null;
  nonword: TimedResult | null;
  orf: TimedResult | null;
  orf_unlocked: boolean;
  comprehension: WaveComprehension | null;
  letter_name_prompts: number;
  timed: TimedWork;
  responses: { q_id: string; is_correct: boolean; response_lang: Lang }[];
  l1_flags: L1Flag[] | null;
  note: string;
}
export interface WaveResult {
  wave: Wave;
  form_id: WaveForm;
  letter: TimedResult;
  nonword: TimedResult;
  orf: TimedResult;
  comprehension: WaveComprehension;
  rti_profile: RtiProfile;
  l1_flags: L1Flag[];
  note: string;
}
export type WaveAssessment = Assessment & { wave_machine_state?: WaveMachineState; wave?: WaveResult };
export interface WaveEvent {
  type: string;
  at: string;
  [k: string]: unknown;
}
export interface L1FlagRow {
  flag: L1Flag;
  name: string;
  when: string;
  scoring: string;
  scoring_code: string;
  tag: string;
}
export interface WaveRunView {
  phase: WavePhase;
  form_label?: string;
  needs_review?: boolean;
  gate?: RunView;
  timed?: {
    kind: "LETTER" | "NONWORD" | "ORF";
    label: string;
    title?: string;
    items: string[];
    rows: { start: number; end: number }[];
    time_limit_sec: number;
    first_row: number;
    early_stop_ready: boolean;
    state: TimedWork;
  };
  reminder_used?: boolean;
  orf_skip?: string;
  questions?: Question[];
  responses?: WaveMachineState["responses"];
  suggested_l1_flags?: L1Flag[];
  l1_table?: L1FlagRow[];
  summary?: {
    letter: string;
    nonword: string;
    orf: string;
    comprehension: string;
    level: Level | null;
    rti_profile: RtiProfile | null;
    rti_profile_label: string;
  };
}

const C = null; // the built-in big set

export interface WaveRunOptions {
  assessment_id: string;
  cohort: Obj;
  student_id: string;
  device_id: string;
  teacher: { teacher_id: string; seat: string | null } | null;
  wave: Wave;
  form_id: WaveForm;
  class_session_id: string | null;
  now: string;
  today: string;
  source?: "APP" | "PAPER";
  sheet_date?: string;
}
export const newWaveAssessment = (opts: WaveRunOptions): Answer<WaveAssessment> => call("assess.newWaveAssessment", [C, opts]);
export const applyWaveEvent = (state: WaveMachineState, event: WaveEvent): WaveMachineState =>
  callValue("assess.applyWaveEvent", [C, state, event]);
export const waveEventProblem = (state: WaveMachineState, event: WaveEvent): string | null =>
  callValue("assess.waveEventProblem", [C, state, event]);
export const waveResult = (state: WaveMachineState, config: Obj = {}): WaveResult | null =>
  callValue("assess.waveResult", [C, state, config]);
export const finishWave = (
  record: WaveAssessment,
  state: WaveMachineState,
  context: { student: Obj | null; previous: Obj | null; config: unknown },
  now: string,
): WaveAssessment => callValue("assess.finishWave", [record, state, C, context, now]);
export const resumableWaveRun = (
  assessments: WaveAssessment[],
  studentId: string,
): { kind: "NONE" | "RESUME" | "OTHER_DEVICE"; assessment?: WaveAssessment; message?: string } =>
  callValue("assess.resumableWaveRun", [assessments, studentId]);
export const waveRunView = (state: WaveMachineState, config: Obj = {}): WaveRunView =>
  callValue("assess.waveRunView", [C, state, config]);
export const timedText = (timed: TimedResult | null): string => callValue("assess.timedText", [timed]);
export const questionsText = (comprehension: WaveComprehension | null): string =>
  callValue("assess.questionsText", [comprehension]);
export const rtiProfileLabel = (profile: string): string => callValue("assess.rtiProfileLabel", [profile]);
