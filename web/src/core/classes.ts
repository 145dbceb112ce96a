// Typed wrappers for the core's class rules: classes and level groups, seat layouts and reading buddies.
import { call, callValue, type Answer } from "./core";
import type { ClassSession, Student } from "./roster";

export type Band = "B1" | "B2" | "INT" | "ADV";
export const BANDS: readonly Band[] = ["B1", "B2", "INT", "ADV"];
export const ICONS = [
  "sun",
  "star",
  "moon",
  "cloud",
  "palm",
  "leaf",
  "flower",
  "book",
  "drum",
  "bird",
  "fish",
  "turtle",
  "butterfly",
  "boat",
  "kite",
  "pot",
] as const;
export const COLORS = ["GREEN", "BLUE", "AMBER", "PURPLE", "TEAL", "RED"] as const;
export type Layout = "STANDARD_3_GROUPS" | "SPLIT_BASE_4_TRACKS" | "SPLIT_BASE_HETERO_BC";

export interface Team {
  team_id: string;
  cohort_id: string;
  name: string;
  level: Band;
  logo: { icon: string; color: string };
  deleted_at?: string;
  created_at: string;
  updated_at: string;
  updated_by_device: string;
  [k: string]: unknown;
}
export interface TeamValues {
  name: string;
  level: string;
  logo: { icon: string; color: string };
}
export interface TeamError {
  code: "NO_NAME" | "NAME_TOO_LONG" | "NAME_TAKEN" | "BAD_LEVEL" | "BAD_LOGO";
  message: string;
}
export interface StampCtx {
  now: string;
  device_id: string;
}
export interface Assessment {
  assessment_id: string;
  student_id: string;
  computed_result?: Record<string, unknown> | null;
  [k: string]: unknown;
}

export const liveTeams = <T extends Team>(teams: T[]): T[] => callValue("classes.liveTeams", [teams]);
export const teamsByLevel = (teams: Team[]): Record<Band, Team[]> => callValue("classes.teamsByLevel", [teams]);
export const teamOf = (s: Student, teams: Team[]): Team | null => callValue("classes.teamOf", [s, teams]);
export const levelOf = (s: Student, teams: Team[]): Band | null => callValue("classes.levelOf", [s, teams]);
export const membersOf = <T extends Student>(team: Team, students: T[], activeOnly = false): T[] =>
  callValue("classes.membersOf", [team, students, activeOnly]);
export const waitingChildren = <T extends Student>(students: T[], teams: Team[]): T[] =>
  callValue("classes.waitingChildren", [students, teams]);
export const isEmptyTeam = (team: Team, students: Student[]): boolean => callValue("classes.isEmptyTeam", [team, students]);
export const movesLevel = (s: Student, team: Team, teams: Team[]): boolean =>
  callValue("classes.movesLevel", [s, team, teams]);
export const validateTeam = (values: TeamValues, teams: Team[], ownId = ""): TeamError[] =>
  callValue("classes.validateTeam", [values, teams, ownId]);
export const createTeam = (
  values: TeamValues,
  teams: Team[],
  ctx: StampCtx & { team_id: string; cohort_id: string },
): Answer<Team> => call("classes.createTeam", [values, teams, ctx]);
export const updateTeam = (
  team: Team,
  values: TeamValues,
  teams: Team[],
  students: Student[],
  ctx: StampCtx,
): Answer<{ team: Team; students: Student[] }> => call("classes.updateTeam", [team, values, teams, students, ctx]);
export const deleteTeam = (team: Team, students: Student[], ctx: StampCtx): Answer<Team> =>
  call("classes.deleteTeam", [team, students, ctx]);
export const setLevelGroup = (s: Student, band: Band, now: string): Student =>
  callValue("classes.setLevelGroup", [s, band, now]);
export const joinTeam = (s: Student, team: Team, now: string): Student => callValue("classes.joinTeam", [s, team, now]);
export const leaveTeam = (s: Student): Student => callValue("classes.leaveTeam", [s]);
export const setMembers = (
  team: Team,
  memberIds: string[],
  students: Student[],
  teams: Team[],
  now: string,
): { students: Student[]; cross_level: string[]; moved: string[] } =>
  callValue("classes.setMembers", [team, memberIds, students, teams, now]);
export const overrideForMove = <A extends Assessment>(a: A, group: string, reason: string): Answer<A> =>
  call("classes.overrideForMove", [a, group, reason]);
export const latestPlacement = <A extends Assessment>(studentId: string, assessments: A[]): A | null =>
  callValue("classes.latestPlacement", [studentId, assessments]);
export const placementOptions = (
  students: Student[],
  teams: Team[],
  assessments: Assessment[],
): { student_id: string; level: Band; options: string[] }[] =>
  callValue("classes.placementOptions", [students, teams, assessments]);
export const defaultTeam = (cohortId: string, band: Band, teams: Team[], teamId: string): Answer<Team> =>
  call("classes.defaultTeam", [cohortId, band, teams, teamId]);
export const ensureTeams = (
  cohortId: string,
  teams: Team[],
  students: Student[],
): { teams: Team[]; students: Student[] } => callValue("classes.ensureTeams", [cohortId, teams, students]);
export const teamLabel = (t: Team): { label: string; title: string } => callValue("classes.teamLabel", [t]);
export const teamFilterOptions = (
  students: Student[],
  teams: Team[],
): { value: string; label: string; count: number }[] => callValue("classes.teamFilterOptions", [students, teams]);
export const filterByTeam = <T extends Student>(students: T[], teams: Team[], value: string): T[] =>
  callValue("classes.filterByTeam", [students, teams, value]);
export const classKeys = (teams: Team[], withMentors = false): { key: string; name: string }[] =>
  callValue("classes.classKeys", [teams, withMentors]);
export const applyLayout = <S extends ClassSession>(session: S, layout: Layout): S =>
  callValue("classes.applyLayout", [session, layout]);
export const coreGroupFor = (layout: Layout, seat: string): string | null =>
  callValue("classes.coreGroupFor", [layout, seat]);

// --- reading buddies ---
export type Book = "B1" | "B2";
export interface BuddyGroup {
  buddy_id: string;
  reader_ids: string[];
  book?: Book;
}
export interface BuddyPlan {
  groups: BuddyGroup[];
  with_a3: string[];
  edited?: boolean;
  saved_at?: string;
}
export type BuddyTarget = "A3" | "NEW" | { kind: "GROUP"; buddy_id: string };
export interface PlanArgs {
  children: Student[];
  week: number;
  history: ClassSession[];
}
export type Rating = "MOSTLY" | "HALF" | "FEW";
export interface TrialStatus {
  log: { class_session_id: string; rating: Rating }[];
  weeks: number;
  start_week: number | null;
  decision: "KEEP" | "STOP" | null;
  due: boolean;
}
export interface Named {
  student_id: string;
  name: string;
}

export const makeBuddyGroups = (args: PlanArgs): BuddyPlan => callValue("classes.makeBuddyGroups", [args]);
export const reconcileBuddyPlan = (saved: BuddyPlan, args: PlanArgs): BuddyPlan =>
  callValue("classes.reconcileBuddyPlan", [saved, args]);
export const moveChild = (plan: BuddyPlan, child: string, target: BuddyTarget, tracks: Record<string, string>): BuddyPlan =>
  callValue("classes.moveChild", [plan, child, target, tracks]);
export const makeBuddy = (plan: BuddyPlan, child: string): BuddyPlan => callValue("classes.makeBuddy", [plan, child]);
export const setBook = (plan: BuddyPlan, buddyId: string, book: Book): BuddyPlan =>
  callValue("classes.setBook", [plan, buddyId, book]);
export const savedPlan = (plan: BuddyPlan, edited: boolean, now: string): BuddyPlan =>
  callValue("classes.savedPlan", [plan, edited, now]);
export const repeatsOf = (plan: BuddyPlan, week: number, history: ClassSession[]): { repeats: [string, string][]; alone: string[] } =>
  callValue("classes.repeatsOf", [plan, week, history]);
export const groupShapes = (plan: BuddyPlan, tracks: Record<string, string>, mentors: string[]): string[][] =>
  callValue("classes.groupShapes", [plan, tracks, mentors]);
export const groupLabels = (sizes: number[]): { index: number; label: string }[] => callValue("classes.groupLabels", [sizes]);
export const boardGrid = (n: number): { columns: number; rows: number; scale: number } => callValue("classes.boardGrid", [n]);
export const checkHalves = <T>(list: T[]): { A1: T[]; A2: T[] } => callValue("classes.checkHalves", [list]);
export const checkInLists = (args: {
  session: ClassSession;
  plan?: unknown;
  roster: Student[];
}): { A1: Named[]; A2: Named[] } | null => callValue("classes.checkInLists", [args]);
export const buddyTrialStatus = (sessions: ClassSession[], week: number): TrialStatus =>
  callValue("classes.buddyTrialStatus", [sessions, week]);
