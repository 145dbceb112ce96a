// Typed wrappers for the core's programme rules: weeks, seats, levels, lessons, cycles and the lessons browser.
import { callValue } from "./core";

export type Band = "B1" | "B2" | "INT" | "ADV";
export type Tier = Band | "MENTOR";
export type Track = "WHOLE" | Band;
export type CurriculumLevel = Band | "MENTOR" | "SHARED";
export type GroupCode = "UGO_A" | "UGO_A1" | "UGO_A2" | "ODUM_B" | "ENYI_C" | "MIXED_BC";
export type Team = "UGO" | "ODUM" | "ENYI";
export type ReadingLevel = "L0" | "L1" | "L2" | "L3" | "L4";
export type Seat = "T1" | "T2" | "T3";
export type DayKind = "FRI" | "SAT" | "OTHER";
export type WeekMode = "WEEK1_BASELINE" | "ROUTINE";
export type ThemePackId = "SEASON_A" | "SEASON_B" | "SEASON_C";
export type LessonCode = "L01" | "L02" | "L03" | "L04" | "L05" | "L06" | "L07" | "L08" | "L09" | "L10" | "L11" | "L12";
export type AttendanceStatus = "P" | "A";

export type WeekSeat = { kind: "BASELINE" } | { kind: "SINGLE"; seat: Seat; overridden: boolean };
/** Week number (as an object key) → seat. */
export type SeatOverrides = Record<string, Seat>;

export interface CheckIn {
  student_id: string;
  status: AttendanceStatus;
  [k: string]: unknown;
}
export interface SessionLike {
  class_session_id?: string;
  week_number: number;
  session_date?: string;
  attendance_records: CheckIn[];
  [k: string]: unknown;
}
export type FoldedAttendance = Record<string, AttendanceStatus>;
export interface WeekAttendance {
  week: number;
  attendance: FoldedAttendance;
}
export interface StudentLike {
  learner_code: string;
  consecutive_absences: number;
  active: boolean;
  [k: string]: unknown;
}

/** The cohort `config` as far as the course reads it; anything else passes through untouched. */
export interface CourseConfig {
  club_season_start_week?: unknown;
  club_lesson_jumps?: unknown;
  club_track_lesson_jumps?: Partial<Record<Band, unknown>>;
  club_cycles?: unknown;
  [k: string]: unknown;
}
export interface LessonJump {
  week: number;
  season: number;
  lesson_no: number;
}
export interface LessonPosition {
  season: number;
  lesson: LessonCode;
  lesson_no: number;
}
export interface LessonFocus {
  focus: string;
  sounds: string[];
  patterns: string[];
  tricky: string[];
}
export interface KnownContent {
  sounds: string[];
  patterns: string[];
  tricky: string[];
}
export interface NamePair {
  full: string;
  short: string;
}
export interface Cycle {
  cycle_no: number;
  start_week: number;
  theme_pack: ThemePackId;
  part2_pack?: ThemePackId;
  started_on?: string;
}
export interface CyclePosition {
  cycle: Cycle;
  session: number;
}
export interface WeekRange {
  from: number;
  to?: number | null;
}
export interface ThemePack {
  id: ThemePackId;
  name: string;
  short: string;
  abbr: string;
  next: ThemePackId;
}
export interface Labelled<T extends string> {
  code: T;
  label: string;
}
export interface Vocabulary {
  bands: { id: Band; full: string; short: string; shape: string; group: GroupCode; next: Band | null }[];
  band_legend: string;
  groups: { code: GroupCode; full: string; short: string; band: Band | null; team: Team }[];
  teams: Team[];
  reading_levels: Labelled<"UNASSESSED" | ReadingLevel>[];
  levels: ReadingLevel[];
  tracks: Labelled<Track>[];
  tiers: Tier[];
  lessons: { code: LessonCode; lesson_no: number; stage: string; tag: string | null; review: boolean }[];
  season_a_themes: { lesson: LessonCode; en: string; ig: string }[];
  theme_packs: ThemePack[];
  curriculum_levels: Labelled<CurriculumLevel>[];
  tricky_word_steps: string[][];
  seat_rotation: Seat[];
  SESSIONS_PER_CYCLE: number;
  SESSIONS_PER_SEASON: number;
}
/** A week's lesson set: per track the calendar's lesson position, or null. */
export interface WeekPlanLike {
  slots: Partial<Record<Track, LessonPosition | null>>;
  [k: string]: unknown;
}
export type LessonsByLevel = Record<Exclude<CurriculumLevel, "SHARED">, LessonCode | null>;

// --- weeks, dates and seats (date failures throw CoreError with code "RangeError") ---
export const dayNumber = (date: string): number => callValue("programme.dayNumber", [date]);
export const dateOfDay = (day: number): string => callValue("programme.dateOfDay", [day]);
export const weekdayOf = (day: number): number => callValue("programme.weekdayOf", [day]);
export const mondayOf = (day: number): number => callValue("programme.mondayOf", [day]);
export const weekNumberOf = (date: string, start: string): number => callValue("programme.weekNumberOf", [date, start]);
export const weekStartDate = (week: number, start: string): string =>
  callValue("programme.weekStartDate", [week, start]);
export const weekEndInstant = (week: number, start: string): string =>
  callValue("programme.weekEndInstant", [week, start]);
export const dayKindOf = (date: string): DayKind => callValue("programme.dayKindOf", [date]);
export const weekModeOf = (week: number): WeekMode => callValue("programme.weekModeOf", [week]);
export const seatForWeek = (week: number, overrides: SeatOverrides = {}): WeekSeat =>
  callValue("programme.seatForWeek", [week, overrides]);
export const foldAttendance = (sessions: readonly SessionLike[]): FoldedAttendance =>
  callValue("programme.foldAttendance", [sessions]);
export const attendanceByWeek = (sessions: readonly SessionLike[]): WeekAttendance[] =>
  callValue("programme.attendanceByWeek", [sessions]);
export const absenceStreaks = (sessions: readonly SessionLike[]): Record<string, number> =>
  callValue("programme.absenceStreaks", [sessions]);
export const isReturnAfterAbsence = (studentId: string, session: SessionLike, all: readonly SessionLike[]): boolean =>
  callValue("programme.isReturnAfterAbsence", [studentId, session, all]);
export const absenceFollowUps = <S extends StudentLike>(students: readonly S[]): S[] =>
  callValue("programme.absenceFollowUps", [students]);
export const compareCodes = (a: string, b: string): -1 | 0 | 1 => callValue("programme.compareCodes", [a, b]);
/** "Fri 6 Mar" */
export const sessionDateLabel = (date: string): string => callValue("programme.sessionDateLabel", [date]);

// --- levels, groups and lessons ---
export const vocabulary = (): Vocabulary => callValue("programme.vocabulary", []);
export const bandOfGroup = (group: string | null): Band | null => callValue("programme.bandOfGroup", [group]);
export const groupOfBand = (band: string): GroupCode | null => callValue("programme.groupOfBand", [band]);
export const nextBand = (band: string): Band | null => callValue("programme.nextBand", [band]);
export const bandOfLevel = (level: string | null): Band => callValue("programme.bandOfLevel", [level]);
export const bandOfResult = (result: { assigned_level: string; teacher_override_group?: string | null }): Band | null =>
  callValue("programme.bandOfResult", [result]);
export const teamOfGroup = (group: string | null): Team => callValue("programme.teamOfGroup", [group]);
export const bandName = (band: string): NamePair => callValue("programme.bandName", [band]);
export const groupName = (group: string | null): NamePair | null => callValue("programme.groupName", [group]);
export const lessonNumberOf = (code: string): number => callValue("programme.lessonNumberOf", [code]);
export const isLessonCode = (code: string): code is LessonCode => callValue("programme.isLessonCode", [code]);
export const isReviewLesson = (code: string): boolean => callValue("programme.isReviewLesson", [code]);
export const seasonStartWeek = (config: CourseConfig | null): number =>
  callValue("programme.seasonStartWeek", [config]);
export const normaliseJumps = (list: unknown): LessonJump[] => callValue("programme.normaliseJumps", [list]);
export const jumpsFor = (config: CourseConfig | null, track: Track): LessonJump[] =>
  callValue("programme.jumpsFor", [config, track]);
export const lessonPositionForWeek = (config: CourseConfig | null, week: number, track: Track): LessonPosition | null =>
  callValue("programme.lessonPositionForWeek", [config, week, track]);
export const lessonWithoutJumpAt = (config: CourseConfig | null, week: number, track: Track): LessonPosition | null =>
  callValue("programme.lessonWithoutJumpAt", [config, week, track]);
export const jumpAt = (config: CourseConfig | null, week: number, track: Track): LessonJump | null =>
  callValue("programme.jumpAt", [config, week, track]);
export const lessonIndex = (position: { season: number; lesson_no: number }): number =>
  callValue("programme.lessonIndex", [position]);
export const lessonFocus = (band: Band, code: string): LessonFocus | null =>
  callValue("programme.lessonFocus", [band, code]);
export const knownContent = (band: Band, code: string): KnownContent | null =>
  callValue("programme.knownContent", [band, code]);

// --- cycles and theme packs ---
export const cyclesOf = (config: CourseConfig | null, week: number | null = null): Cycle[] =>
  callValue("programme.cyclesOf", [config, week]);
export const cycleForWeek = (config: CourseConfig | null, week: number): CyclePosition | null =>
  callValue("programme.cycleForWeek", [config, week]);
export const cycleEndWeek = (config: CourseConfig | null, cycle: number | Cycle): number =>
  callValue("programme.cycleEndWeek", [config, cycle]);
export const cycleWeeks = (config: CourseConfig | null, week: number): { from: number; to: number } | null =>
  callValue("programme.cycleWeeks", [config, week]);
export const sessionNoForWeek = (config: CourseConfig | null, week: number): number | null =>
  callValue("programme.sessionNoForWeek", [config, week]);
export const sessionCode = (session: number): string => callValue("programme.sessionCode", [session]);
export const cyclePartOf = (position: CyclePosition): 1 | 2 => callValue("programme.cyclePartOf", [position]);
export const partPacksOf = (cycle: Cycle, written: readonly ThemePackId[]): [ThemePackId, ThemePackId] =>
  callValue("programme.partPacksOf", [cycle, written]);
export const cyclePartsInUse = (cycle: Cycle, written: readonly ThemePackId[]): [ThemePackId, ThemePackId] =>
  callValue("programme.cyclePartsInUse", [cycle, written]);
export const clubSkinForWeek = (
  config: CourseConfig | null,
  week: number | null,
  written: readonly ThemePackId[],
): ThemePackId => callValue("programme.clubSkinForWeek", [config, week, written]);
export const inWeekRange = (week: number, range: WeekRange | null): boolean =>
  callValue("programme.inWeekRange", [week, range]);
export const isClubCycle = (value: unknown): value is Cycle => callValue("programme.isClubCycle", [value]);
/** The sentence to show under the cycles field, or null when the list is sound. */
export const clubCyclesProblem = (list: unknown): string | null => callValue("programme.clubCyclesProblem", [list]);
export const isThemePackId = (value: unknown): value is ThemePackId => callValue("programme.isThemePackId", [value]);
export const themePackOf = (id: string): ThemePack | null => callValue("programme.themePackOf", [id]);
export const seasonShortName = (id: string): string => callValue("programme.seasonShortName", [id]);
export const seasonAbbr = (id: string): string => callValue("programme.seasonAbbr", [id]);
/** "Weeks 25–48" for the cycle picker. */
export const cycleLabel = (config: CourseConfig | null, cycle: number): string =>
  callValue("programme.cycleLabel", [config, cycle]);

// --- lessons browser ---
export const levelForTrack = (track: string): CurriculumLevel | null => callValue("programme.levelForTrack", [track]);
export const lessonsByLevel = (plan: WeekPlanLike | null): LessonsByLevel =>
  callValue("programme.lessonsByLevel", [plan]);
export const pickLevelLesson = (
  request: { level?: string | null; lesson?: string | null },
  fallback: string | null,
  lessons: Partial<LessonsByLevel>,
): { level: CurriculumLevel; lesson: LessonCode } =>
  callValue("programme.pickLevelLesson", [request, fallback, lessons]);
export const neighbourLessons = (code: string): { previous: LessonCode | null; next: LessonCode | null } =>
  callValue("programme.neighbourLessons", [code]);
export const lessonSummary = (season: unknown, code: string, level: CurriculumLevel, lexicon: unknown = null): string =>
  callValue("programme.lessonSummary", [season, code, level, lexicon]);

// --- phonics status ---
export interface PhonicsPlanEntry {
  start_week: number;
  start_jolly_group: number;
}
export interface PhonicsStatus {
  status: "NO_PLAN" | "NOT_STARTED" | "TEACHING" | "REVIEW" | "COMPLETE";
  course_week: number | null;
  jolly_group: number | null;
  current: string[];
  review: string[];
  mastered: string[];
  is_spiral_review_week: boolean;
}
export interface WeeklyTargets {
  ssp_target_phonemes: string[];
  is_spiral_review_week: boolean;
  ssp_targets_by_team: Partial<Record<Team, string[]>>;
  ssp_review_by_team: Partial<Record<Team, boolean>>;
}
export const groupSounds = (group: number): string[] => callValue("programme.groupSounds", [group]);
export const phonicsStatus = (entry: PhonicsPlanEntry | null, week: number): PhonicsStatus =>
  callValue("programme.phonicsStatus", [entry, week]);
export const weeklyTargets = (plan: Partial<Record<Team, PhonicsPlanEntry | null>>, week: number): WeeklyTargets =>
  callValue("programme.weeklyTargets", [plan, week]);
