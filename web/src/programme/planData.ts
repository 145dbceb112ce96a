// Reads and writes of the lesson-plan pages: the club's classes, the plan of a session (stored or fresh),
// plan and blocks-done changes through the store's read-change-write, club settings changes, and the
// `timeline` message other windows listen for.
import { getStore, type RecordStore, type StoreRecord } from "../store";
import { clubSkinForWeek, lessonPositionForWeek, type Band, type LessonCode, type ThemePackId } from "../core/programme";
import type { ClassSession, Cohort } from "../core/roster";
import {
  defaultStartClock,
  fillDefaultLessons,
  newPlan,
  readPlan,
  type ClassRef,
  type Configuration,
  type Lesson,
  type Plan,
  type PresetId,
} from "../core/plans";

export interface ClassInfo extends ClassRef {
  name: string;
}
interface Team {
  team_id: string;
  name: string;
  level?: string;
  deleted_at?: string;
}

const BANDS: Band[] = ["B1", "B2", "INT", "ADV"];
const BAND_NAMES: Record<string, string> = {
  B1: "Fundamental 1",
  B2: "Fundamental 2",
  INT: "Intermediate",
  ADV: "Advanced",
};
const ALL_PACKS: ThemePackId[] = ["SEASON_A", "SEASON_B", "SEASON_C"];

export function configOf(cohort: Cohort | null | undefined): Configuration {
  const c = cohort?.config;
  return c && typeof c === "object" ? (c as Record<string, unknown>) : null;
}

/** The columns of lesson planning: each band's live classes in name order, or the band itself. */
export async function loadClasses(cohortId: string, store: RecordStore = getStore()): Promise<ClassInfo[]> {
  let teams: Team[] = [];
  try {
    teams = ((await store.teams.query({ cohort_id: cohortId })) as unknown as Team[]).filter((t) => !t.deleted_at);
  } catch {
    teams = [];
  }
  const out: ClassInfo[] = [];
  for (const band of BANDS) {
    const mine = teams
      .filter((t) => t.level === band)
      .sort((a, b) => (a.name.toLowerCase() < b.name.toLowerCase() ? -1 : a.name.toLowerCase() > b.name.toLowerCase() ? 1 : a.team_id < b.team_id ? -1 : 1));
    if (mine.length === 0) out.push({ key: band, level: band, name: BAND_NAMES[band] });
    else for (const t of mine) out.push({ key: t.team_id, level: band, name: t.name });
  }
  return out;
}

/** The week's lesson for a level, in the pack the calendar teaches that week. */
function weekLesson(config: Configuration, week: number, track: "WHOLE" | Band): Lesson | null {
  const pos = lessonPositionForWeek(config, week, track);
  if (!pos) return null;
  return { pack: clubSkinForWeek(config, week, ALL_PACKS), lesson: pos.lesson };
}

export function presetForSession(session: ClassSession): PresetId {
  if (session.week_number === 1) return "week1_baseline";
  if (session.day_kind === "FRI") return "compact_90";
  return "club_standard_120";
}

/** A fresh plan for a session: its preset, the week's lessons for every class, the usual start time. */
export function freshPlan(session: ClassSession, sessions: ClassSession[], config: Configuration, classes: ClassInfo[]): Plan {
  const whole = weekLesson(config, session.week_number, "WHOLE");
  const plan = newPlan(presetForSession(session), (whole?.lesson ?? null) as LessonCode | null, defaultStartClock(sessions));
  const pick: Record<string, Lesson | null> = { "": whole };
  for (const c of classes) pick[c.key] = weekLesson(config, session.week_number, c.level as Band);
  return fillDefaultLessons(plan, classes, pick);
}

/** The plan shown for a session: the stored one when it reads, else a fresh one. */
export function planOfSession(
  session: ClassSession,
  sessions: ClassSession[],
  config: Configuration,
  classes: ClassInfo[],
): { plan: Plan; stored: boolean } {
  if (session.club_plan) {
    const r = readPlan(session.club_plan, config);
    if (r.ok) return { plan: r.plan, stored: true };
  }
  return { plan: freshPlan(session, sessions, config, classes), stored: false };
}

/** Tells the other windows (big screen, menus, timelines) to re-read the session. */
export function postTimeline(sessionId: string): void {
  if (typeof BroadcastChannel === "undefined") return;
  const ch = new BroadcastChannel("pellam-screen");
  ch.postMessage({ kind: "timeline", class_session_id: sessionId });
  ch.close();
}

/**
 * Applies a plan edit to the session as stored now: to its stored plan when that reads, else to the plan the
 * page showed. The store writes only when nobody wrote in between, else re-reads and applies it again.
 */
export async function saveSessionPlan(
  sessionId: string,
  shown: Plan,
  edit: (p: Plan) => Plan,
  config: Configuration,
  store: RecordStore = getStore(),
): Promise<ClassSession> {
  const stored = await store.update("classSessions", sessionId, (fresh) => {
    if (!fresh) return undefined;
    const r = fresh.club_plan ? readPlan(fresh.club_plan, config) : null;
    const base = r && r.ok ? r.plan : shown;
    return { ...fresh, club_plan: edit(base) } as StoreRecord;
  });
  if (!stored) throw new Error("This session is not on this device.");
  postTimeline(sessionId);
  return stored as unknown as ClassSession;
}

/** A change of one session other than its plan (blocks done), on the fresh record. */
export async function changeSession(
  sessionId: string,
  change: (fresh: ClassSession) => ClassSession,
  store: RecordStore = getStore(),
): Promise<ClassSession> {
  const stored = await store.update("classSessions", sessionId, (fresh) =>
    fresh ? (change(fresh as unknown as ClassSession) as unknown as StoreRecord) : undefined,
  );
  if (!stored) throw new Error("This session is not on this device.");
  postTimeline(sessionId);
  return stored as unknown as ClassSession;
}

/** A change of the club's settings (block types, templates), applied to the settings as stored now. */
export async function changeConfig(
  cohortId: string,
  change: (config: Record<string, unknown>) => Record<string, unknown>,
  store: RecordStore = getStore(),
): Promise<Record<string, unknown>> {
  const stored = await store.update("cohorts", cohortId, (fresh) => {
    if (!fresh) return undefined;
    const config = fresh.config && typeof fresh.config === "object" ? (fresh.config as Record<string, unknown>) : {};
    return { ...fresh, config: change(config) };
  });
  if (!stored) throw new Error("This club is not on this device.");
  return (stored.config as Record<string, unknown>) ?? {};
}

/** Runs saves one after another so a later edit is always written after an earlier one. */
export function saveChain() {
  let tail: Promise<unknown> = Promise.resolve();
  let pending = 0;
  return {
    run<T>(task: () => Promise<T>): Promise<T> {
      pending++;
      const next = tail.then(task, task).finally(() => pending--);
      tail = next.catch(() => undefined);
      return next;
    },
    busy: () => pending > 0,
  };
}

export const LESSON_CODES: LessonCode[] = ["L01", "L02", "L03", "L04", "L05", "L06", "L07", "L08", "L09", "L10", "L11", "L12"];
export const PACKS = ALL_PACKS;
export const SEAT_LABEL: Record<string, string> = { T1: "A1", T2: "A2", T3: "A3", MENTOR: "Mentor", SELF: "On their own" };

export function lessonValue(l: Lesson | null | undefined): string {
  return l ? `${l.pack}:${l.lesson}` : "";
}
export function lessonFromValue(v: string): Lesson | null {
  const [pack, lesson] = v.split(":");
  return pack && lesson ? ({ pack, lesson } as Lesson) : null;
}
export function lessonLabel(l: Lesson): string {
  return `${l.pack.replace("SEASON_", "Season ")} · ${l.lesson}`;
}
