// Typed wrappers for the core's class run clock: the run record a session keeps while the class runs,
// the actions teachers take on it and the state computed from it at any moment.
import { callValue } from "./core";
import type { Block, PresetId, SeatLines, StaffMode, Timeline } from "./plans";
import type { Seat } from "./programme";

export type RunKind = "PAUSE" | "RESUME" | "SKIP" | "EXTEND_5" | "EXTEND_1" | "SHORTEN_5" | "FIT_TO" | "FIT_TO_END" | "GOTO";
export type TemplateName = "CLUB_120" | "CLUB_90" | "CLUB_150" | "CLUB_180" | "CLUB_BASELINE" | string;

export interface Pacing {
  preset_id: PresetId | null;
  staff_mode: StaffMode;
  blocks: Block[];
}
export interface RunEvent {
  kind: RunKind;
  at: string;
  by_seat: Seat | null;
  minutes?: number;
  block?: number;
  instance_id?: string;
}
/** `timeline_run` on a class session. */
export interface Run {
  template: TemplateName;
  started_at: string;
  events: RunEvent[];
  pacing?: Pacing;
}
export interface RunSegment {
  index: number;
  from_sec: number;
  to_sec: number;
  label_by_seat: SeatLines;
  extended_min: number;
  planned_min: number;
}
export interface RunEventAt {
  kind: string;
  at_sec: number;
  segment_index: number;
  skipped: boolean;
  bell?: string;
  banner?: string;
}
export interface RunState {
  status: "RUNNING" | "PAUSED" | "FINISHED";
  elapsed_sec: number;
  total_sec: number;
  segments: RunSegment[];
  current: RunSegment | null;
  remaining_sec: number;
  next: RunSegment | null;
  passed_events: RunEventAt[];
  next_event: RunEventAt | null;
}

const v = <T>(op: string, args: unknown[]): T => callValue<T>(`screens.${op}`, args);

export const allTemplates = (): Record<string, Timeline> => v("allTemplates", []);
export const defaultTemplate = (session: unknown): TemplateName => v("defaultTemplate", [session]);
export const timelineOfRun = (templates: Record<string, Timeline> | null, run: Run): Timeline | null =>
  v("timelineOfRun", [templates, run]);
export const startRun = (
  template: TemplateName,
  startedAt: string,
  pacing: Pacing | null,
  options: { event_driven?: boolean; by_seat?: Seat | null } = {},
): Run => v("startRun", [template, startedAt, pacing, options]);
export const runAction = (timeline: Timeline, run: Run, kind: RunKind, at: string, bySeat: Seat | null, argument: unknown = null): Run =>
  v("runAction", [timeline, run, kind, at, bySeat, argument]);
export const runState = (timeline: Timeline, run: Run, now: string): RunState => v("runState", [timeline, run, now]);
export const fitDurations = (items: { weight: number; min: number; max: number }[], total: number): number[] =>
  v("fitDurations", [items, total]);
export const formatRunClock = (seconds: number): string => v("formatClock", [seconds]);
