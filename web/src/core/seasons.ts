// Typed wrappers for the core's season lessons: the lesson checks, the library of written seasons
// with its week lookups, lesson sets and red-alert texts.
import { callValue } from "./core";
import type { Band, CourseConfig, LessonCode, LessonPosition, ThemePackId, Track } from "./programme";

export type RedAlertFocus = "FINAL_CONSONANT" | "CLUSTER" | "VOWEL_LENGTH";
export interface Picture {
  brief: string;
  placeholder_id: string;
}
export interface DisplaySegment {
  text: string;
  mark: "dot" | "dash" | "arc";
  stop?: true;
}
export interface DisplayWordRecord {
  word: string;
  segments: DisplaySegment[];
  igbo_gloss?: string;
  audio_id?: string;
  tricky?: true;
  picture?: Picture;
}
/** Authored as "s|a|t" or written out as a record. */
export type DisplayWord = string | DisplayWordRecord;
export type Widget =
  | { type: "SOUND_BUTTONS" | "MASK_DICTATION" | "WORD_CHAIN"; words: DisplayWord[] }
  | { type: "ARM_TAP"; words: { word: string; phonemes: string[]; picture?: Picture }[] }
  | { type: "MINIMAL_PAIRS"; pairs: { left: string; right: string }[] }
  | { type: "TRICKY_WORDS"; words: string[] }
  | { type: "SENTENCES"; lines: string[]; hide_buttons: boolean };
export interface StoryPage {
  text: string;
  picture: Picture;
  glosses?: { word: string; ig: string }[];
}
export interface Story {
  title: string;
  pages: StoryPage[];
  completion?: { page: number; word: string };
}
export type SideCard = { card_id: string; instruction: string; first_half: "TEACHER_LED" | "SELF_PACED" };
export type BigScreenUi =
  | { flashcards: string[]; story?: Story }
  | { left: { track: "B1" | "B2"; red_alert?: string; widgets: Widget[] }; right: { INT: SideCard; ADV: SideCard } }
  | { reading: { B1: string; B2: string } }
  | { part: "GAME"; game_id: string; tiers: { B1: string[]; B2: string[]; INT_ADV: string[] }; alien_words?: string[] }
  | { part: "FOLD"; reminder: string };
export type TeacherTexts = { A1: string; A2: string; A3: string };
export interface SeasonScreen {
  screen_id: "P1" | "P2" | "P3" | "P4" | "P5" | "P6" | "P7";
  layout_mode: "WHOLE_CLASS" | "SPLIT_STATION" | "BUDDY_ENGINE" | "GAME_AND_FOLD";
  teacher_actions: TeacherTexts;
  teacher_cues?: TeacherTexts;
  student_actions: Partial<Record<"ALL" | Band, string>>;
  big_screen_ui: BigScreenUi;
}
export interface LittleBook {
  title: string;
  warmup?: string[];
  pages: string[];
  pictures?: (string | null)[];
}
export interface QaTier {
  question: string;
  answer?: string;
  listen_for?: string;
  igbo_hint?: { word: string; ig: string }[];
}
export interface SeasonLesson {
  lesson_id: LessonCode;
  theme: { en: string; ig: string };
  red_alert: string;
  tracks: Record<Band, { focus: string; jolly_group?: string; phonemes?: string[] }>;
  checkpoints: { chime: string; banner: string }[];
  screens: SeasonScreen[];
  minibooks: { B1: LittleBook; B2: LittleBook };
  tiered_qa: {
    story_title: string;
    moral: string;
    tiers: { LITERAL: QaTier; SEQUENCE?: QaTier; INFERENCE: QaTier; MORAL: QaTier };
    needs_review: true;
  };
  needs_review: true;
}
export interface RedAlertPair {
  left: string;
  right: string;
  focus: RedAlertFocus;
}
export interface RedAlert {
  lesson_id: LessonCode;
  focus: RedAlertFocus[];
  screen: string;
  teacher: string;
  examples: { say: string; not: string }[];
  pairs: RedAlertPair[];
  accent: { let_go: string[]; watch: string[] };
  model_only?: string;
  needs_review: boolean;
}
export interface SeasonContent {
  pack: ThemePackId;
  lessons: SeasonLesson[];
  mission_cards: unknown[];
  mission_sheets: unknown[];
  red_alerts: Partial<Record<LessonCode, RedAlert>>;
}
export interface CheckError {
  path: string;
  message: string;
}
export type Checked<K extends string, T> = ({ ok: true } & Record<K, T>) | { ok: false; errors: CheckError[] };
export interface LibrarySummary {
  written: ThemePackId[];
  with_content: ThemePackId[];
}
export type Slots = Record<Track, LessonPosition | null>;
export interface LessonSet {
  week: number;
  pack: ThemePackId;
  slots: Slots;
  lessons: Record<Track, SeasonLesson | null>;
}

export const validateSeasonLesson = (value: unknown): Checked<"lesson", SeasonLesson> =>
  callValue("programme.validateSeasonLesson", [value]);
export const validateSeasonLessons = (list: unknown): Checked<"lessons", SeasonLesson[]> =>
  callValue("programme.validateSeasonLessons", [list]);
/** null: the shipped seasons. Throws with the library's refusal. */
export const seasonLibrary = (contents: SeasonContent[] | null = null): LibrarySummary =>
  callValue("programme.seasonLibrary", contents === null ? [] : [contents]);
export const isWritten = (season: string): boolean => callValue("programme.isWritten", [season]);
export const seasonOf = (season: string): SeasonContent => callValue("programme.seasonOf", [season]);
export const lessonOf = (season: string, lesson: string): SeasonLesson | null =>
  callValue("programme.lessonOf", [season, lesson]);
export const skinForWeek = (config: CourseConfig | null, week: number): ThemePackId =>
  callValue("programme.skinForWeek", [config, week]);
export const seasonForWeek = (config: CourseConfig | null, week: number): SeasonContent =>
  callValue("programme.seasonForWeek", [config, week]);
export const lessonForWeek = (config: CourseConfig | null, week: number): SeasonLesson | null =>
  callValue("programme.lessonForWeek", [config, week]);
export const lessonForTrack = (config: CourseConfig | null, week: number, track: Track): SeasonLesson | null =>
  callValue("programme.lessonForTrack", [config, week, track]);
export const lessonSetForWeek = (config: CourseConfig | null, week: number): LessonSet =>
  callValue("programme.lessonSetForWeek", [config, week]);
/** The lesson lookup crosses as data: a season content, a list of lessons or a map by lesson code. */
export const buildLessonSet = (
  config: CourseConfig | null,
  week: number,
  season: string,
  lessons: SeasonContent | SeasonLesson[] | Partial<Record<LessonCode, SeasonLesson>>,
): LessonSet => callValue("programme.buildLessonSet", [config, week, season, lessons]);
export const isSplitWeek = (slots: Partial<Slots>): boolean => callValue("programme.isSplitWeek", [slots]);
export const lessonGroups = (slots: Partial<Slots>): { lesson: LessonCode; tracks: Track[] }[] =>
  callValue("programme.lessonGroups", [slots]);
export const lessonGroupsLine = (slots: Partial<Slots>, season: string): string | null =>
  callValue("programme.lessonGroupsLine", [slots, season]);
export const redAlertNotes = (alert: RedAlert): string[] => callValue("programme.redAlertNotes", [alert]);
export const pairBattleLine = (pair: RedAlertPair): string => callValue("programme.pairBattleLine", [pair]);
export const redAlertFocusOf = (
  line: string,
  alerts: RedAlert[] | Partial<Record<string, RedAlert>>,
): RedAlertFocus | null => callValue("programme.redAlertFocusOf", [line, alerts]);
export const littleBookPictures = (book: string): (string | null)[] => callValue("programme.littleBookPictures", [book]);
