// Typed wrappers for the core's skill-check and class-note rules: parts, forms, the run, scoring,
// plans and their decisions, tags, notes and the follow-up checks they ask for.
import { call, callValue, type Answer } from "./core";

export type Track = "B1" | "B2" | "INT" | "ADV";
export type Purpose = "ON_DEMAND" | "MOVE_UP_CHECK" | "TRIGGERED";
export type PartId =
  | "subtest1_letters"
  | "subtest2_sounds"
  | "subtest3_blend"
  | "4A"
  | "4B"
  | "subtest5_understand"
  | "subtest6_grammar";
export type SubtestId =
  | "subtest1_letters"
  | "subtest2_sounds"
  | "subtest3_blend"
  | "subtest4_read"
  | "subtest5_understand"
  | "subtest6_grammar";
export type Status = "MASTERED" | "DEVELOPING" | "GAP";
export type Mark = boolean | null;

export const PART_ORDER: PartId[] = [
  "subtest1_letters",
  "subtest2_sounds",
  "subtest3_blend",
  "4A",
  "4B",
  "subtest5_understand",
  "subtest6_grammar",
];
export const SUBTEST_LABEL: Record<SubtestId, string> = {
  subtest1_letters: "1. Letters",
  subtest2_sounds: "2. Sounds",
  subtest3_blend: "3. Blend",
  subtest4_read: "4A Words | 4B Para",
  subtest5_understand: "5. Understand",
  subtest6_grammar: "6. Grammar",
};
export const STATUS_LABEL: Record<Status, string> = { MASTERED: "Mastered", DEVELOPING: "Developing", GAP: "Gap" };
export const ERROR_TYPES: [string, string][] = [
  ["UH_ADDED", "Added -uh"],
  ["TH_TO_T_D", "th → t/d"],
  ["V_TO_F_B", "v → f/b"],
  ["NG_EXTRA", "Extra sound after ng"],
  ["CODA_VOWEL", "Vowel added at the end"],
];
export const FOCUS_LABEL: Record<string, string> = {
  sounds: "Letters and sounds",
  blend: "Blending (made-up words)",
  read: "Reading words",
  understand: "Understanding",
  grammar: "Grammar",
  on_track: "On track",
};
export const DECISION_LABEL: Record<string, string> = {
  PENDING_REVIEW: "Pending review",
  APPROVED: "Approved",
  OVERRIDDEN: "Changed and approved",
  SUPERSEDED: "Replaced by a newer plan",
};

export interface PartResult {
  responses: Mark[];
  elapsed_sec: number;
  early_stop: boolean;
  score: number;
  status: Status;
  [k: string]: unknown;
}
export interface Work {
  responses: Mark[];
  begun: boolean;
  running_since: string | null;
  banked_sec: number;
  stopped: boolean;
  self_corrections: number;
  used_igbo_bridge: boolean;
}
export interface Misread {
  subtest: SubtestId;
  part?: "4A" | "4B";
  item_index: number;
  read_as?: string;
  error_type?: string;
}
export interface SkillCheck {
  id: string;
  cohort_id: string;
  student_id: string;
  session_id?: string;
  week_number: number;
  assessed_on: string;
  assessor_teacher_id: string;
  device_id: string;
  form_id: string;
  purpose: Purpose;
  trigger_observation_id?: string;
  planned_subtests: SubtestId[];
  status: "IN_PROGRESS" | "COMPLETED" | "ABANDONED";
  subtests: Record<string, PartResult | Record<string, PartResult>>;
  computed: {
    weakness_profile: unknown;
    memorisation_alert: boolean;
    weakest_subtest: SubtestId | null;
  } | null;
  run?: { track: Track; current: PartId | null; works: Record<string, Work> };
  misreads?: Misread[];
  updated_at: string;
  updated_by_device: string;
  [k: string]: unknown;
}
export interface PartItems {
  part: PartId;
  label: string;
  items: string[];
  rows: number[][];
  limit_sec: number | null;
  early_stop_after: number;
  asked?: number[];
  retell_prompt?: string;
}
export interface PartState {
  part: PartId;
  label: string;
  state: "NOT_STARTED" | "STARTED" | "RUNNING" | "PAUSED" | "STOPPED" | "FINISHED";
  elapsed_sec: number;
  limit_sec: number | null;
  remaining_sec?: number;
  current?: boolean;
  result?: PartResult;
}
export interface CheckEvent {
  type: string;
  at?: string;
  part?: string;
  index?: number;
  right?: boolean;
  count?: number;
  on?: boolean;
  form?: string;
  parts?: string[];
  read_as?: string;
  error_type?: string;
}
export interface Plan {
  id: string;
  cohort_id: string;
  student_id: string;
  source_assessment_id: string;
  created_at: string;
  primary_focus_skill: string;
  targeted_items: { phonemes_to_flash: string[]; words_for_chain: string[]; grammar_card?: string };
  classroom_next_step: string;
  home_pack: { id: string; minutes: number };
  parent_tip_id: number;
  parent_tip_en: string;
  parent_tip_ig: string;
  tier_suggestion: string;
  decision: "PENDING_REVIEW" | "APPROVED" | "OVERRIDDEN" | "SUPERSEDED";
  override_note: string | null;
  decided_by: string | null;
  decided_at: string | null;
  updated_at: string;
  [k: string]: unknown;
}
export interface HomePack {
  index: number;
  id: string;
  title: string;
  minutes: number;
  tip: number;
}

// --- skill checks ---
export const checkTrackOf = (student: unknown): Track => callValue("assess.checkTrackOf", [student]);
export const allowedParts = (track: Track, purpose: Purpose): SubtestId[] =>
  callValue("assess.allowedParts", [track, purpose]);
export const plannedParts = (track: Track, purpose: Purpose, requested: string[] | null = null): SubtestId[] =>
  callValue("assess.plannedParts", [track, purpose, requested]);
export const chooseCheckForm = (
  checks: readonly SkillCheck[],
  opts: { student_id: string; device_id: string; today: string },
): string => callValue("assess.chooseCheckForm", [checks, opts]);
export const newSkillCheck = (opts: {
  id: string;
  cohort_id: string;
  student_id: string;
  session_id?: string;
  week_number: number;
  assessed_on: string;
  assessor_teacher_id: string;
  device_id: string;
  form_id: string;
  purpose: Purpose;
  trigger_observation_id?: string;
  track: Track;
  requested?: string[] | null;
  now: string;
}): Answer<SkillCheck> => call("assess.newSkillCheck", [opts]);
export const partItems = (record: SkillCheck, part: PartId): PartItems =>
  callValue("assess.partItems", [null, record, part]);
export const applyCheckEvent = (record: SkillCheck, event: CheckEvent): Answer<SkillCheck> =>
  call("assess.applyCheckEvent", [null, record, event]);
export const partState = (record: SkillCheck, part: PartId, at: string): PartState =>
  callValue("assess.partState", [record, part, at]);
export const scorePart = (part: PartId, purpose: Purpose, input: Record<string, unknown>): PartResult =>
  callValue("assess.scorePart", [part, purpose, input]);
export const finishCheck = (
  record: SkillCheck,
  context: { student: unknown },
  now: string,
  deviceId: string,
): Answer<SkillCheck> => call("assess.finishCheck", [null, record, context, now, deviceId]);
export const stopCheck = (record: SkillCheck, now: string, deviceId: string): Answer<SkillCheck> =>
  call("assess.stopCheck", [record, now, deviceId]);
export const nextStepPlan = (
  record: SkillCheck,
  options: { track: Track; first_name: string; id: string; now: string; device_id: string },
): Answer<Plan> => call("assess.nextStepPlan", [record, options]);
export const supersedePlans = (plans: readonly Plan[], plan: Plan): Plan[] =>
  callValue("assess.supersedePlans", [plans, plan]);
export const approvePlan = (plan: Plan, by: string, at: string): Answer<Plan> =>
  call("assess.approvePlan", [plan, by, at]);
export const overridePlan = (
  plan: Plan,
  note: string,
  by: string,
  at: string,
  changes: { classroom_next_step?: string; tier_suggestion?: string; home_pack?: string; first_name?: string },
): Answer<Plan> => call("assess.overridePlan", [plan, note, by, at, changes]);
export const skillCheckLine = (checks: readonly SkillCheck[], studentId: string): { text: string; check_id: string | null } =>
  callValue("assess.skillCheckLine", [checks, studentId]);
export const homePacks = (): HomePack[] => callValue("assess.homePacks", []);

// --- class notes ---
export type Signal = "SUSPECTED_GAP" | "STRONG_PROGRESS" | "LEARNING_NOTE";
export type TriggerType = "NONE" | "TYPE1_TARL" | "TYPE2_EGRA";
export type TriggerMode = "LAUNCH_NOW" | "QUEUE_FOR_BUDDY" | "QUEUE_NEXT_WEEK";
export const SIGNAL_LABEL: Record<Signal, string> = {
  SUSPECTED_GAP: "Suspected gap",
  STRONG_PROGRESS: "Strong progress",
  LEARNING_NOTE: "Learning note",
};
export const MODE_LABEL: Record<TriggerMode, string> = {
  LAUNCH_NOW: "Now",
  QUEUE_FOR_BUDDY: "Today’s buddy check-in",
  QUEUE_NEXT_WEEK: "Next week",
};
export interface TagDef {
  id: string;
  label: string;
  signal: Signal;
  domains: string[];
  subtests: string[];
  items: { letters: string[]; phonemes: string[]; words: string[]; grammar: string[] };
}
export interface Trigger {
  type: TriggerType;
  mode?: TriggerMode;
  prefill_subtests: string[];
  status?: "QUEUED" | "DONE" | "CANCELLED";
  linked_assessment_id?: string;
}
export interface ClassNote {
  id: string;
  cohort_id: string;
  student_id: string;
  session_id: string;
  week_number: number;
  lesson_ref: string | null;
  block_instance_id?: string;
  block_type?: string;
  observer_teacher_id: string;
  observer_role?: string;
  device_id: string;
  recorded_at: string;
  signal_type: Signal;
  skill_domains: string[];
  tags: string[];
  suspected_items: TagDef["items"];
  note?: string;
  trigger: Trigger;
  updated_at: string;
  updated_by_device: string;
  [k: string]: unknown;
}
export interface NoteDraft {
  student_ids: string[];
  signal: Signal;
  tags: string[];
  note: string;
  trigger: { type: TriggerType; mode?: TriggerMode };
}
export interface BlockEntry {
  segment: number;
  key: string;
  instance_id: string | null;
  block_type: string;
  left_group?: string | null;
  round?: number;
  label: string;
}
export interface Focus {
  kind: "ALL" | "TRACKS" | "LITTLE" | "CHECK_IN";
  tracks: string[];
  half: string | null;
}
export interface CheckEntry {
  student_id: string;
  observation_id: string;
  type: TriggerType;
  rolled: boolean;
}
export interface RouteTarget {
  path: string;
  query: Record<string, string>;
}

export const tagSuggestions = (
  signal: Signal,
  context: { block: string | null; taught: string[]; sounds: string[]; words: string[]; older: boolean },
): TagDef[] => callValue("assess.tagSuggestions", [signal, context]);
export const tagLabel = (id: string): string => callValue("assess.tagLabel", [id]);
export const lessonSoundsFor = (
  tracks: string[],
  lesson: string | null,
  perTrack: Record<string, string> = {},
): { sounds: string[]; taught: string[] } => callValue("assess.lessonSoundsFor", [tracks, lesson, perTrack]);
/**
 * The words the week shows the tracks, each once: their phonics team's unit lesson of the week (with a cohort
 * and a week), then the season lessons' station words and the game's real words.
 */
export const lessonWordsFor = (
  tracks: string[],
  lessons: Record<string, unknown>,
  cohort: unknown = null,
  week: number | null = null,
): string[] => callValue("assess.lessonWordsFor", [tracks, lessons, cohort, week]);
export const makeClassNotes = (
  draft: NoteDraft,
  context: {
    cohort_id: string;
    session_id: string;
    week_number: number;
    lesson_ref: string | null;
    block: BlockEntry | null;
    observer_teacher_id: string;
    observer_role: string | null;
    device_id: string;
    now: string;
  },
  ids: string[],
): Answer<ClassNote[]> => call("assess.makeClassNotes", [draft, context, ids]);
export const noteConfirmation = (draft: NoteDraft, names: string[]): string | null =>
  callValue("assess.noteConfirmation", [draft, names]);
export const checksForSession = (notes: readonly ClassNote[], session: unknown, offsetMinutes = 0): CheckEntry[] =>
  callValue("assess.checksForSession", [notes, session, offsetMinutes]);
export const triggeredNotes = (notes: readonly ClassNote[], sessionId: string): { today: ClassNote[]; earlier: ClassNote[] } =>
  callValue("assess.triggeredNotes", [notes, sessionId]);
export const launchRouteFor = (note: ClassNote, sessionId: string): RouteTarget | null =>
  callValue("assess.launchRouteFor", [note, sessionId]);
export const launchRunRoute = (notes: readonly ClassNote[], sessionId: string): RouteTarget | null =>
  callValue("assess.launchRunRoute", [notes, sessionId]);
export const readLaunchRun = (query: Record<string, string>): { ids: string[]; at: number; label: string } | null =>
  callValue("assess.readLaunchRun", [query]);
export const nextInRun = (query: Record<string, string>, notes: readonly ClassNote[]): RouteTarget | null =>
  callValue("assess.nextInRun", [query, notes]);
export const leaveRun = (query: Record<string, string>): Record<string, string> =>
  callValue("assess.leaveRun", [query]);
export const cancelTrigger = (note: ClassNote, now: string): ClassNote => callValue("assess.cancelTrigger", [note, now]);
export const settleTriggers = (
  notes: readonly ClassNote[],
  assessments: readonly unknown[],
  checks: readonly SkillCheck[],
): ClassNote[] => callValue("assess.settleTriggers", [notes, assessments, checks]);
export const checkEntryTexts = (entry: CheckEntry, note: ClassNote): { what: string; who: string } =>
  callValue("assess.checkEntryTexts", [entry, note]);
export const blockListOf = (timeline: unknown): BlockEntry[] => callValue("assess.blockListOf", [timeline ?? null]);
export const seatFocus = (entry: BlockEntry | null, seat: string | null, staffMode: string): Focus =>
  callValue("assess.seatFocus", [entry, seat ?? "", staffMode]);
export const focusLabel = (focus: Focus): string => callValue("assess.focusLabel", [focus]);
export const splitByFocus = <T>(children: readonly T[], focus: Focus, halves: Record<string, string[]>): { pinned: T[]; others: T[] } =>
  callValue("assess.splitByFocus", [children, focus, halves]);
