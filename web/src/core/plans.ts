// Typed wrappers for the core's lesson blocks and lesson plans: types, limits, the big-screen rule,
// timelines, plan edits, timing, plan files, templates and blocks done.
import { callValue } from "./core";
import type { LessonCode, Seat, ThemePackId } from "./programme";

export type BuiltinType =
  | "silent_signal"
  | "station_split"
  | "break"
  | "storytelling"
  | "buddy_reading"
  | "tiered_qa"
  | "learning_game"
  | "fold_and_bookbank"
  | "custom_card"
  | "one_to_one_tests";
export type BlockTypeId = BuiltinType | "typed";
export type Phase = "PHASE_1_PHONICS" | "PHASE_2_STORY" | "PHASE_3_QA_GAMES";
export type StaffMode = "3_ADULTS" | "2_ADULTS";
export type PresetId = "compact_90" | "club_standard_120" | "extended_150" | "camp_180" | "week1_baseline";
export type PartWho = Seat | "MENTOR" | "SELF";
export type ClassPartKind = "EXTRA_PRACTICE" | "HANDWRITING" | "CATCH_UP" | "READ_TO_ADULT" | "QUIET_READING" | "CUSTOM";
export type SettingKind =
  | "TOGGLE"
  | "CHOICE"
  | "TEXT"
  | "NUMBER"
  | "LESSON"
  | "BOOK"
  | "SOUNDS"
  | "SEVERAL"
  | "QUESTIONS"
  | "LINES";

/** The club's settings as far as blocks and plans read them; everything else passes through. */
export type Configuration = Record<string, unknown> | null;

export interface Lesson {
  pack: ThemePackId;
  lesson: LessonCode;
}
export interface Setting {
  id: string;
  label: string;
  kind: SettingKind;
  options?: string[];
  value?: unknown;
  app?: boolean;
}
export interface MainSetting {
  kind: "NONE" | "LESSON" | "BOOK" | "CHOICE" | "TEXT";
  label: string;
  options?: string[];
  value?: unknown;
  app?: string;
}
export interface BlockType {
  id: string;
  name: string;
  about: string;
  phase: Phase | null;
  place: "SCREEN" | "AWAY" | "EITHER";
  scope: "EVERY" | "CLASS" | "EITHER";
  minutes: number;
  min: number;
  max: number;
  who: Seat | "MENTOR" | null;
  main: MainSetting;
  fields: Setting[];
  screen: "APP" | "CARD" | "BOOK" | "WORDS" | "QUIET" | "NONE";
  screen_text?: string;
  updated_at: string;
  deleted_at?: string;
  removed_at?: string;
}
export interface ClubBlockTypes {
  builtin?: Record<string, BlockType>;
  custom?: BlockType[];
}
export interface Block {
  instance_id: string;
  block_type: BlockTypeId;
  enabled: boolean;
  duration_min: number;
  locked: boolean;
  content?: Record<string, unknown>;
  chime?: { on_start?: boolean; midpoint?: boolean; midpoint_banner?: string };
  staff_notes?: Partial<Record<Seat, string>>;
  prompt_add?: string[];
  mentor_note?: string;
  comment?: string;
  only?: string;
  values?: Record<string, unknown>;
  type_id?: string;
  type_name?: string;
}
export interface ClassPart {
  id: string;
  track: string;
  after: string;
  kind: ClassPartKind;
  title: string;
  where: string;
  minutes: number;
  who: PartWho;
}
export interface Plan {
  template_id?: string;
  schema_version: string;
  schedule_name: string;
  lesson: LessonCode | null;
  start_clock: string;
  target_total_min: number;
  staff_mode: StaffMode;
  preset_id: PresetId | null;
  blocks: Block[];
  adults?: Partial<Record<Seat, string | null>>;
  who?: Record<string, PartWho>;
  class_blocks?: ClassPart[];
  lessons?: Record<string, Lesson | null>;
  block_types?: BlockType[];
  adapt?: unknown[];
}
export type Limits = Record<string, { min: number; max: number }>;
export interface Bell {
  moment: "START" | "HALF";
  id: string;
  banner: string | null;
}
export interface TimedBell extends Bell {
  minute: number;
  clock: string;
}
export type SeatLines = Record<Seat, string>;
export interface Segment {
  from_min: number;
  to_min: number;
  label_by_seat: SeatLines;
  phase?: Phase;
  club_block: BlockTypeId;
  club_instance: string;
  club_locked?: true;
  club_screen?: string;
  club_bells?: Bell[];
}
export interface Timeline {
  minutes_total: number;
  segments: Segment[];
  events: { at_min: number; kind: string }[];
}
export interface PlanTiming {
  blocks: ({ start_min: number; end_min: number; start_clock: string; end_clock: string; phase: Phase | null; bells: TimedBell[] } | null)[];
  total_min: number;
  end_clock: string;
  over_min: number;
  phase_min: Record<Phase, number>;
  grey_min: number;
  spans: { phase: Phase | null; from_min: number; to_min: number; indexes: number[] }[];
}
export interface PlanProblem {
  code: "NONE_ENABLED" | "OUT_OF_RANGE" | "NO_LEFT_GROUP";
  index?: number;
}
export interface PartEntry {
  key: string;
  index: number | null;
  half: 1 | 2 | null;
  part: ClassPart | null;
}
export type ReadResult = { ok: true; plan: Plan } | { ok: false; problems: string[] };
export type SaveTemplateResult =
  | { ok: true; list: Plan[]; template: Plan }
  | { ok: false; reason: "NO_NAME" | "INVALID" | "FULL"; message: string };
export interface KeyItem {
  keys: string[];
  or?: boolean;
  does: string;
}
export interface ClassRef {
  key: string;
  level: string;
}
export interface DoneEntry {
  at: string;
  by: string;
  undone_at?: string;
}
export interface BlockVocabulary {
  phases: { id: Phase; name: string; colour: string }[];
  views: Record<string, string>;
  places: Record<string, string>;
  scopes: Record<string, string>;
  screens: Record<string, string>;
  kinds: Record<SettingKind, string>;
  builtins: BuiltinType[];
  presets: { id: PresetId; label: string; total: number }[];
  messages: Record<string, string>;
}

const v = <T>(op: string, args: unknown[]): T => callValue<T>(`programme.${op}`, args);

// ---- block types
export const blockVocabulary = (): BlockVocabulary => v("blockVocabulary", []);
export const blockSpec = (type: string) =>
  v<{ phase: Phase | null; screen: string; view: string; min: number; max: number; required: boolean; half_bell: boolean } | null>(
    "blockSpec",
    [type],
  );
export const defaultMinutes = (type: string): number => v("defaultMinutes", [type]);
export const durationLimits = (configuration: Configuration): Limits => v("durationLimits", [configuration]);
export const blockTypesFor = (configuration: Configuration): BlockType[] => v("blockTypesFor", [configuration]);
export const removedBuiltins = (configuration: Configuration): BuiltinType[] => v("removedBuiltins", [configuration]);
export const builtinType = (configuration: Configuration, id: string): BlockType | null => v("builtinType", [configuration, id]);
export const isCustomised = (configuration: Configuration, id: string): boolean => v("isCustomised", [configuration, id]);
export const customType = (configuration: Configuration, id: string): BlockType | null => v("customType", [configuration, id]);
export const typeOfBlock = (configuration: Configuration, block: Block): BlockType => v("typeOfBlock", [configuration, block]);
export const normaliseBlockType = (record: unknown): BlockType => v("normaliseBlockType", [record]);
export const blockTypeProblems = (record: unknown): string[] => v("blockTypeProblems", [record]);
export const mergeBlockTypes = (mine: ClubBlockTypes | null, theirs: ClubBlockTypes | null): ClubBlockTypes =>
  v("mergeBlockTypes", [mine, theirs]);
export const settingValue = (type: BlockType, block: Block, id: string): unknown => v("settingValue", [type, block, id]);
export const isValidSettingValue = (setting: Setting | MainSetting, value: unknown): boolean =>
  v("isValidSettingValue", [setting, value]);
export const normaliseContent = (type: string, content: unknown): Record<string, unknown> => v("normaliseContent", [type, content]);

// ---- big screen, seats, bells, timeline
export const bigScreenProblems = (text: string): string[] => v("bigScreenProblems", [text]);
export const customCardProblems = (content: unknown, what: string): string[] => v("customCardProblems", [content, what]);
export const planProblems = (blocks: Block[], limits: Limits | null): PlanProblem[] => v("planProblems", [blocks, limits]);
export const seatNotes = (block: Block, station: number, staff: StaffMode): SeatLines => v("seatNotes", [block, station, staff]);
export const blockBells = (block: Block, station: number, staff: StaffMode): Bell[] => v("blockBells", [block, station, staff]);
export const scriptLines = (block: Block, staff: StaffMode): string[] => v("scriptLines", [block, staff]);
export const buildTimeline = (blocks: Block[], staff: StaffMode, limits: Limits | null): Timeline | null =>
  v("buildTimeline", [blocks, staff, limits]);
export const presetBlocks = (id: PresetId): Block[] => v("presetBlocks", [id]);
export const presetPlan = (id: PresetId): { preset_id: PresetId; staff_mode: StaffMode; blocks: Block[] } =>
  v("presetPlan", [id]);
export const nearestPreset = (minutes: number): PresetId => v("nearestPreset", [minutes]);
export const fillPlaceholders = (text: string, values: { present?: number; queue?: number; team?: string }): string =>
  v("fillPlaceholders", [text, values]);
export const blockControls = (type: string): KeyItem[][] => v("blockControls", [type]);
/** The row's "Settings: …" line of a block of a type with settings, or "". */
export const settingsSummary = (type: BlockType, block: Block): string => v("settingsSummary", [type, block]);

// ---- blocks done
export const isBlockDone = (session: unknown, key: string): boolean => v("isBlockDone", [session, key]);
export const markBlockDone = <S>(session: S, blockKey: string, classKey: string | null, at: string, by: string): S =>
  v("markBlockDone", [session, blockKey, classKey, at, by]);
export const undoBlockDone = <S>(session: S, blockKey: string, classKey: string | null, at: string): S =>
  v("undoBlockDone", [session, blockKey, classKey, at]);
export const classesDone = (session: unknown, blockKey: string, classes: ClassRef[]): string[] =>
  v("classesDone", [session, blockKey, classes]);
export const blockDoneForAll = (session: unknown, blockKey: string, classes: ClassRef[]): boolean =>
  v("blockDoneForAll", [session, blockKey, classes]);
export const mergeBlocksDone = (a: Record<string, DoneEntry> | null, b: Record<string, DoneEntry> | null): Record<string, DoneEntry> =>
  v("mergeBlocksDone", [a, b]);

// ---- plans
export const parseClock = (text: string): number | null => v("parseClock", [text]);
export const newPlan = (preset: PresetId, lesson: LessonCode | null, startClock = "10:00"): Plan =>
  v("newPlan", [preset, lesson, startClock]);
export const newPlanWithStaff = (preset: PresetId, lesson: LessonCode | null, startClock: string, staff: StaffMode): Plan =>
  v("newPlanWithStaff", [preset, lesson, startClock, staff]);
export const applyPreset = (plan: Plan, preset: PresetId): Plan => v("applyPreset", [plan, preset]);
export const applyTemplate = (plan: Plan, template: Plan): Plan => v("applyTemplate", [plan, template]);
export const addBlock = (plan: Plan, type: BuiltinType, position: number | null = null, only: string | null = null, minutes: number | null = null): Plan =>
  v("addBlock", [plan, type, position, only, minutes]);
export const addTypedBlock = (plan: Plan, type: BlockType, position: number | null = null, only: string | null = null): Plan =>
  v("addTypedBlock", [plan, type, position, only]);
export const duplicateBlock = (plan: Plan, index: number): Plan => v("duplicateBlock", [plan, index]);
export const removeBlock = (plan: Plan, index: number): Plan => v("removeBlock", [plan, index]);
export const setEnabled = (plan: Plan, index: number, on: boolean): Plan => v("setEnabled", [plan, index, on]);
export const moveBlock = (plan: Plan, from: number, to: number): Plan => v("moveBlock", [plan, from, to]);
export const setDuration = (plan: Plan, index: number, minutes: number, limits: Limits | null = null): Plan =>
  v("setDuration", [plan, index, minutes, limits]);
export const setContent = (plan: Plan, index: number, changes: Record<string, unknown>): Plan =>
  v("setContent", [plan, index, changes]);
export const setValue = (plan: Plan, index: number, id: string, value: unknown, configuration: Configuration = null): Plan =>
  v("setValue", [plan, index, id, value, configuration]);
export const setBook = (plan: Plan, index: number, book: unknown): Plan => v("setBook", [plan, index, book]);
export const resetLeftGroup = (plan: Plan, index: number): Plan => v("resetLeftGroup", [plan, index]);
export const setComment = (plan: Plan, index: number, text: string): Plan => v("setComment", [plan, index, text]);
export const setChime = (plan: Plan, index: number, changes: { on_start?: boolean; midpoint?: boolean; midpoint_banner?: string }): Plan =>
  v("setChime", [plan, index, changes]);
export const setStaffNotes = (plan: Plan, index: number, seat: Seat, text: string | null): Plan => v("setStaffNotes", [plan, index, seat, text]);
export const setStartClock = (plan: Plan, text: string): Plan => v("setStartClock", [plan, text]);
export const switchStaffMode = (plan: Plan, mode: StaffMode): Plan => v("switchStaffMode", [plan, mode]);
export const setAdults = (plan: Plan, seats: Partial<Record<Seat, string | null>>, teachers: { teacher_id: string; seat: Seat | null }[]): Plan =>
  v("setAdults", [plan, seats, teachers]);
export const setWho = (plan: Plan, cls: string, partKey: string, seat: PartWho | null, level: string | null = null): Plan =>
  v("setWho", [plan, cls, partKey, seat, level]);
export const classParts = (blocks: Block[], parts: ClassPart[] | undefined, classKey: string, level: string): PartEntry[] =>
  v("classParts", [blocks, parts ?? [], classKey, level]);
export const addClassPart = (plan: Plan, track: string, after: string, kind: ClassPartKind, level: string): Plan =>
  v("addClassPart", [plan, track, after, kind, level]);
export const removeClassPart = (plan: Plan, id: string): Plan => v("removeClassPart", [plan, id]);
export const moveClassPart = (plan: Plan, id: string, step: 1 | -1): Plan => v("moveClassPart", [plan, id, step]);
export const editClassPart = (plan: Plan, id: string, changes: Partial<ClassPart>): Plan => v("editClassPart", [plan, id, changes]);
/** `undefined` clears the key; `null` sets it to "no lesson" for that key only. */
export const setLesson = (plan: Plan, key: string, lesson: Lesson | null | undefined): Plan =>
  lesson === undefined ? v("setLesson", [plan, key]) : v("setLesson", [plan, key, lesson]);
export const setStoryLesson = (plan: Plan, instanceId: string, lesson: Lesson | null): Plan =>
  v("setStoryLesson", [plan, instanceId, lesson]);
export const fillDefaultLessons = (plan: Plan, classes: ClassRef[], pick: Record<string, Lesson | null>): Plan =>
  v("fillDefaultLessons", [plan, classes, pick]);
export const lessonKeysOf = (block: Block, classes: ClassRef[]): string[] => v("lessonKeysOf", [block, classes]);
export const lessonsOfPlan = (plan: Plan, cls: string, level: string): { lessons: Lesson[]; first_group: Lesson | null } =>
  v("lessonsOfPlan", [plan, cls, level]);
export const planLessonFor = (session: unknown, cls: string, level: string, fallback: Lesson | null): Lesson | null =>
  v("planLessonFor", [session, cls, level, fallback]);
export const nextLessonAfter = (sessions: unknown[], cls: string, level: string, date: string, fallback: Lesson | null): Lesson | null =>
  v("nextLessonAfter", [sessions, cls, level, date, fallback]);
export const foldBuddyIntoStory = (plan: Plan, configuration: Configuration = null): Plan =>
  v("foldBuddyIntoStory", [plan, configuration]);
export const planTiming = (plan: Plan, configuration: Configuration = null): PlanTiming => v("planTiming", [plan, configuration]);
export const applyRemovedTypes = (plan: Plan, configuration: Configuration): Plan => v("applyRemovedTypes", [plan, configuration]);
export const readPlan = (value: unknown, configuration: Configuration = null): ReadResult => v("readPlan", [value, configuration]);
export const readPlanFile = (text: string, configuration: Configuration = null): ReadResult =>
  v("readPlanFile", [text, configuration]);
export const writePlanFile = (plan: Plan, configuration: Configuration = null): string => v("writePlanFile", [plan, configuration]);
export const planFileName = (plan: Plan): string => v("planFileName", [plan]);
export const planCardProblems = (plan: unknown): string[] => v("planCardProblems", [plan]);
export const readTemplates = (list: unknown): Plan[] => v("readTemplates", [list]);
export const saveTemplate = (list: unknown, plan: Plan, name: string, newId: string, configuration: Configuration): SaveTemplateResult =>
  v("saveTemplate", [list, plan, name, newId, configuration]);
export const deleteTemplate = (list: Plan[], id: string): Plan[] => v("deleteTemplate", [list, id]);
export const templateOfPlan = (plan: Plan): string => v("templateOfPlan", [plan]);
export const defaultStartClock = (sessions: unknown[]): string => v("defaultStartClock", [sessions]);
export const blockOrdinal = (blocks: Block[], instanceId: string): { block: Block; ordinal: number; count: number } | null =>
  v("blockOrdinal", [blocks, instanceId]);
export const newBlockType = (id: string, now: string): BlockType => v("newBlockType", [id, now]);
export const copyBlockType = (type: BlockType, id: string, now: string): BlockType => v("copyBlockType", [type, id, now]);
export const screenPreview = (type: BlockType): string | null => v("screenPreview", [type]);
export const blockTypeUsageLine = (sessions: unknown[], typeId: string): string => v("blockTypeUsageLine", [sessions, typeId]);
export const formatPlanClock = (minutes: number): string => v("formatPlanClock", [minutes]);
