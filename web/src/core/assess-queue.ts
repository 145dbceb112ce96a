// Typed wrappers for the core's testing queue, week-1 split, catch-up flags and the big
// assessment's rounds, forms and timed scores.
import { call, callValue, type Answer } from "./core";
import type { FormId, Obj } from "./assess";

export type Tier = "NEW" | "CATCH_UP" | "WATCH" | "DUE";
export type QueueStatusCode = "DONE" | "IN_PROGRESS" | "SAID_NO" | "STOPPED" | "TODO";
export type Wave = "BASELINE" | "MIDLINE" | "ENDLINE";
export type WaveForm = "WAVE_A" | "WAVE_B" | "WAVE_C";
export type WaveStatusCode = "DONE" | "SKIPPED" | "DUE";
export type RtiProfile = "NONREADER" | "BEGINNER" | "INSTRUCTIONAL" | "FLUENT" | "NEXT_LEVEL_READY";

export interface QueueEntry {
  student_id: string;
  learner_code: string;
  tier: Tier;
  form_id: FormId;
  days_since_last: number | null;
}
export interface QueueInput {
  presentStudents: Obj[];
  assessments: Obj[];
  week: number | null;
  sessionDate: string | null;
  config: Obj;
  /** Ignored: the core proposes forms with its own rule. */
  chooseForm?: unknown;
  deviceLastForm: FormId | null;
  watchFirst: string[];
}
export interface QueueStatus {
  status: QueueStatusCode;
  assessment_id: string | null;
  form_id: string | null;
}
export interface SeatList {
  wave: 1 | 2;
  seat: "T1" | "T2" | "T3";
  student_ids: string[];
}
export interface WeekSpan {
  from: number;
  to: number;
}
export type WaveWindows = Record<Wave, { from_week: number; to_week: number }>;
export interface TimedResult {
  skipped_by_rule: boolean;
  early_stop: boolean;
  elapsed_sec: number;
  last_item_index: number;
  incorrect_indices: number[];
  correct_count: number;
  rate_per_min: number;
}
export interface ReplacedGroup {
  student_id: string;
  wave: Wave;
  kept_id: string;
  replaced_ids: string[];
}

export const queueCapacity = (config: Obj): Answer<number> => call("assess.queueCapacity", [config]);
export const buildQueue = (input: QueueInput): { queue: QueueEntry[]; rest: QueueEntry[] } =>
  callValue("assess.buildQueue", [input]);
/** The session with its queue filled, or null when it stays as it is. */
export const snapshotQueue = (
  session: Obj,
  data: { students: Obj[]; assessments: Obj[]; deviceLastForm?: FormId | null; watchFirst?: string[] },
  config: Obj,
): Obj | null => callValue("assess.snapshotQueue", [session, data, config]);
export const queueRows = (session: Obj, students: Obj[], assessments: Obj[]): (QueueStatus & { student_id: string; learner_code: string })[] =>
  callValue("assess.queueRows", [session, students, assessments]);
export const refillQueue = (old: string[], started: string[], fresh: string[], capacity: number): string[] =>
  callValue("assess.refillQueue", [old, started, fresh, capacity]);
export const queueStatus = (studentId: string, week: number | null, classSessionId: string | null, assessments: Obj[]): QueueStatus =>
  callValue("assess.queueStatus", [studentId, week, classSessionId, assessments]);
export const splitByWeights = (n: number, weights: number[]): Answer<number[]> => call("assess.splitByWeights", [n, weights]);
export const weekOneSplit = (presentStudents: Obj[], assessments: Obj[], week: number): Answer<SeatList[]> =>
  call("assess.weekOneSplit", [presentStudents, assessments, week]);
export const moveToHalf = (lists: SeatList[], studentId: string, n: number): Answer<SeatList[]> =>
  call("assess.moveToHalf", [lists, studentId, n]);
export const weekOneMissing = (students: Obj[], sessions: Obj[], assessments: Obj[]): Obj[] =>
  callValue("assess.weekOneMissing", [students, sessions, assessments]);
/** Changed child records in input order. */
export const catchUpFlagChanges = (students: Obj[], sessions: Obj[], assessments: Obj[]): Obj[] =>
  callValue("assess.catchUpFlagChanges", [students, sessions, assessments]);
export const assessedRecently = (students: Obj[], assessments: Obj[], week: number | null): { assessed: number; total: number } =>
  callValue("assess.assessedRecently", [students, assessments, week]);
export const queueTierLabels = (): Record<Tier, { reason: string; short: string }> => callValue("assess.queueTierLabels", []);
export const queueReason = (entry: QueueEntry): string => callValue("assess.queueReason", [entry]);

export const wavesEnabled = (config: Obj): boolean => callValue("assess.wavesEnabled", [config]);
export const defaultWaveWindows = (): WaveWindows => callValue("assess.defaultWaveWindows", []);
export const waveWindows = (config: Obj): WaveWindows => callValue("assess.waveWindows", [config]);
export const waveWindowsProblem = (windows: unknown): string | null => callValue("assess.waveWindowsProblem", [windows]);
export const currentWave = (config: Obj, week: number | null): Wave | null => callValue("assess.currentWave", [config, week]);
export const waveSpan = (config: Obj, wave: Wave, week: number | null): WeekSpan =>
  callValue("assess.waveSpan", [config, wave, week]);
export const cycleSpan = (config: Obj, week: number | null): WeekSpan => callValue("assess.cycleSpan", [config, week]);
export const waveStatus = (wave: Wave, span: WeekSpan, child: Obj, assessments: Obj[], sameCycle: WeekSpan, config: Obj = {}): WaveStatusCode =>
  callValue("assess.waveStatus", [wave, span, child, assessments, sameCycle, config]);
export const waveLists = (config: Obj, wave: Wave, week: number | null, students: Obj[], assessments: Obj[]): { done: Obj[]; skipped: Obj[]; due: Obj[] } =>
  callValue("assess.waveLists", [config, wave, week, students, assessments]);
export const lateBaselineDue = (config: Obj, week: number | null, child: Obj, assessments: Obj[]): boolean =>
  callValue("assess.lateBaselineDue", [config, week, child, assessments]);
export const formSequences = (students: Obj[], assessments: Obj[]): Record<string, WaveForm[]> =>
  callValue("assess.formSequences", [students, assessments]);
export const nextWaveForm = (sequence: WaveForm[], studentId: string, assessments: Obj[], config: Obj = {}, week: number | null = null): WaveForm | null =>
  callValue("assess.nextWaveForm", [sequence, studentId, assessments, config, week]);
export const waveLaunch = (config: Obj, week: number | null, child: Obj, students: Obj[], assessments: Obj[]): Answer<{ wave: Wave; form_id: WaveForm; sequence: WaveForm[]; store_sequence: boolean }> =>
  call("assess.waveLaunch", [config, week, child, students, assessments]);
export const replacedWaves = (assessments: Obj[], config: Obj = {}): ReplacedGroup[] =>
  callValue("assess.replacedWaves", [assessments, config]);
export const timedRate = (correct: number, s: number): number => callValue("assess.timedRate", [correct, s]);
export const timedResult = (timed: Obj): Answer<TimedResult> => call("assess.timedResult", [timed]);
export const rtiProfile = (orf: Partial<TimedResult>, comprehension: { asked: number; correct: number } | null, totalWords: number, cutoffs: Obj | null): Answer<RtiProfile> =>
  call("assess.rtiProfile", [orf, comprehension, totalWords, cutoffs]);

export interface WaveGrid {
  time_limit_sec: number;
  row_length: number;
  items: string[];
}
export interface WaveFormContent {
  form_id: WaveForm;
  label: string;
  needs_review: boolean;
  gate: { paragraph: Obj; real_words: Obj[]; nonwords: Obj; letter_sounds: Obj[] };
  letter_grid: WaveGrid;
  nonword_grid: WaveGrid;
  orf: Obj;
}
export interface WaveContent {
  bundle_id: string;
  version: string;
  unicode_normalization: "NFC";
  intro_script: { ig_greeting: string; en_body: string; ig_ready_check: string; en_ready_check: string };
  praise_script: { ig: string; en: string };
  forms: WaveFormContent[];
}
export const waveContent = (): WaveContent => callValue("assess.waveContent", []);
export const waveContentProblems = (content: WaveContent | null = null): { path: string; message: string }[] =>
  callValue("assess.waveContentProblems", content === null ? [] : [content]);
/** The gate of a big form as a placement form, its passage as the story. */
export const gateForm = (form: WaveFormContent): Obj => callValue("assess.gateForm", [form]);
export const WAVE_CONTENT_BROKEN = "The big assessment forms did not load. Update the app.";

export interface MeasureSummary {
  zero: number;
  skipped: number;
  mean_rate: number;
}
export interface WaveRoundSummary {
  tested: number;
  measures: Record<"letter" | "nonword" | "orf", MeasureSummary>;
  levels: Record<"L0" | "L1" | "L2" | "L3" | "L4", number>;
  profiles: Record<RtiProfile, number>;
  benchmark: { count: number; of: number; text: string };
}
export interface WavePairSummary {
  from: Wave;
  to: Wave;
  children: number;
  means: Record<"letter" | "nonword" | "orf", { from: number; to: number; change: number; change_text: string }>;
  /** levels[from][to], L0–L4. */
  levels: number[][];
  up: number;
  same: number;
  down: number;
}
/** One cycle at a time (the week's cycle), kept runs of the given children only. */
export const waveSummary = (
  students: Obj[],
  assessments: Obj[],
  benchmark: { fluency_ref_cwpm?: number | null; comp_ref_ratio?: number | null } | null,
  config: Obj = {},
  week: number | null = null,
): { cycle: WeekSpan; waves: Record<Wave, WaveRoundSummary>; pairs: WavePairSummary[] } =>
  callValue("assess.waveSummary", [students, assessments, benchmark, config, week]);
