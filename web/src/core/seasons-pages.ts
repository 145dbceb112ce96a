// Typed wrappers for the views of the lessons browser and the mission-card pages. Every call answers
// from the shipped season library and throws a CoreError with its refusal when the library cannot start.
import { call, type Answer } from "./core";
import type { CourseConfig, CurriculumLevel, LessonCode, ThemePackId, Track } from "./programme";
import type { RedAlert, RedAlertFocus, SeasonLesson } from "./seasons";

export interface PackEntry {
  id: ThemePackId;
  name: string;
  short: string;
}
export interface MissionCard {
  number: number | string;
  title: string;
  track: "INT" | "ADV";
  lesson_id: LessonCode;
  words?: string[];
  sentences?: string[];
  passage?: string[];
}
export interface WeekLevelRow {
  level: CurriculumLevel;
  label: string;
  lesson: LessonCode | null;
  code: string | null;
  theme: string | null;
}
export interface CurriculumView {
  level: CurriculumLevel;
  content_level: CurriculumLevel;
  track: Track;
  pack: PackEntry;
  asked_pack_unwritten: boolean;
  lesson_code: LessonCode;
  /** "SA-L05" */
  code: string;
  previous: LessonCode | null;
  next: LessonCode | null;
  stage: string | null;
  tag: string | null;
  levels: { code: CurriculumLevel; label: string }[];
  seasons: PackEntry[];
  lessons: { code: LessonCode; label: string }[];
  this_week: {
    week: number | null;
    pack: PackEntry;
    levels: WeekLevelRow[];
    split: boolean;
    groups_line: string | null;
  };
  summary: string;
  lesson: SeasonLesson | null;
  red_alert: {
    alert: RedAlert;
    notes: string[];
    focus: { id: RedAlertFocus; label: string }[];
    battle_lines: string[];
  } | null;
  mission_cards: MissionCard[];
  labels: {
    layouts: Record<string, string>;
    actors: Record<string, string>;
    adults: Record<string, string>;
    widgets: Record<string, string>;
    questions: Record<string, string>;
    game_tiers: Record<string, string>;
    first_half: Record<string, string>;
  };
}
export interface WeekMissionCards {
  week: number | null;
  pack: PackEntry;
  cards: { track: "INT" | "ADV"; label: string; lesson: LessonCode; code: string; card: MissionCard | null }[];
  /** The print page's query for exactly these cards, or null when there is nothing to print. */
  print: [string, string][] | null;
}
export interface PrintMissionCards {
  pack: PackEntry;
  asked: PackEntry;
  written: boolean;
  cards: { code: string; label: string; card: MissionCard }[];
  missing: string[];
}

export const curriculumView = (
  config: CourseConfig | null,
  week: number | null,
  request: { level?: string; lesson?: string; pack?: string },
): Answer<CurriculumView> => call("programme.curriculumView", [config, week, request]);
export const weekMissionCards = (config: CourseConfig | null, week: number | null): Answer<WeekMissionCards> =>
  call("programme.weekMissionCards", [config, week]);
export const missionCardsFor = (pack: string, lessons: string[], tracks: string[] | null): Answer<PrintMissionCards> =>
  call("programme.missionCardsFor", [pack, lessons, tracks]);
