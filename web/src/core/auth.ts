// Typed wrappers for the core's device security and activity log operations.
import { call, callValue } from "./core";
import type { PinAnswer, Role, Seat } from "../auth/unlock";

export interface ThrottleState {
  failures: number;
  locked_until: number | null;
}

export interface RoleInfo {
  role: Role;
  label: string;
  description: string;
}

export interface ProfileFields {
  display_name: string;
  seat: Seat | null;
  roles: Role[];
}

export type ProfileChange =
  | ({ kind: "add" } & ProfileFields)
  | ({ kind: "update"; teacher_id: string } & ProfileFields)
  | { kind: "delete"; teacher_id: string };

export interface ActivityEntry {
  id: string;
  at: string;
  seat: Seat | null;
  roles: Role[];
  action: string;
  target_id: string | null;
  details: Record<string, string | number | boolean | null>;
}

export interface CalibrationOptions {
  targetMs?: number;
  probe?: number;
  min?: number;
  max?: number;
}

export const roleCatalogue = (): RoleInfo[] => callValue("store.roleCatalogue", []);
export const seatCatalogue = (): { seat: Seat; label: string }[] => callValue("store.seatCatalogue", []);
export const seatLabel = (seat: string | null): string => callValue("store.seatLabel", [seat]);
export const seatWithName = (seat: string | null, name: string, brackets = false): string =>
  callValue("store.seatWithName", [seat, name, brackets]);
export const can = (roles: readonly string[], permission: string): boolean =>
  callValue("store.can", [roles, permission]);
export const permissionsOf = (roles: readonly string[]): string[] => callValue("store.permissionsOf", [roles]);
export const canonicalRoles = (roles: readonly string[]): Role[] => callValue("store.canonicalRoles", [roles]);

export const normalizeThrottle = (stored: unknown, now: number): ThrottleState =>
  callValue("store.normalizeThrottle", [stored ?? null, now]);
export const throttleWaitMs = (state: ThrottleState, now: number): number | null =>
  callValue("store.throttleWaitMs", [state, now]);
export const throttleAfterPin = (
  state: ThrottleState,
  now: number,
  correct: boolean,
): { state: ThrottleState; answer: PinAnswer; lockout: boolean } =>
  callValue("store.throttleAfterPin", [state, now, correct]);
export const pinAnswerMessage = (answer: PinAnswer, context: "unlock" | "again" = "unlock"): string =>
  callValue("store.pinAnswerMessage", [answer, context]);
export const pinWaitMessage = (waitMs: number): string => callValue("store.pinWaitMessage", [waitMs]);

export const idleLockMs = (autoLockMin: unknown, floorMs = 0): number =>
  callValue("store.idleLockMs", [autoLockMin ?? null, floorMs]);
export const idleRemainingMs = (lastActivity: number, lockMs: number, now: number): number =>
  callValue("store.idleRemainingMs", [lastActivity, lockMs, now]);
export const iterationsFromProbe = (elapsedMs: number, options: CalibrationOptions = {}): number =>
  callValue("store.iterationsFromProbe", [elapsedMs, options]);

/** Store-side checks: the failure's message, or null. */
export function pinProblem(pin: unknown): string | null {
  const a = call<boolean>("store.validatePin", [pin ?? null]);
  return a.ok ? null : a.message;
}
export function teacherProfileProblem(profile: unknown): { ok: true; value: ProfileFields } | { ok: false; message: string } {
  const a = call<ProfileFields>("store.validateTeacherProfile", [profile ?? null]);
  return a.ok ? { ok: true, value: a.value } : { ok: false, message: a.message };
}
export function deviceNameProblem(name: unknown): { ok: true; value: string } | { ok: false; message: string } {
  const a = call<string>("store.validateDeviceName", [name ?? null]);
  return a.ok ? { ok: true, value: a.value } : { ok: false, message: a.message };
}
export const checkProfileForm = (profile: Partial<ProfileFields>, form: "setup" | "teacher"): string | null =>
  callValue("store.checkProfileForm", [profile, form]);
export const checkDeviceNameForm = (name: string): string | null => callValue("store.checkDeviceNameForm", [name]);
export const checkProfileChange = (
  teachers: readonly { teacher_id: string; seat: Seat | null; roles: Role[] }[],
  change: ProfileChange,
): string | null => callValue("store.checkProfileChange", [teachers, change]);

export const auditActions = (): { action: string; label: string }[] => callValue("store.auditActions", []);
export const auditActionLabel = (action: string): string => callValue("store.auditActionLabel", [action]);
export const sortAuditEntries = (entries: readonly ActivityEntry[]): ActivityEntry[] =>
  callValue("store.sortAuditEntries", [entries]);
export const filterAuditEntries = (entries: readonly ActivityEntry[], action: string | null): ActivityEntry[] =>
  callValue("store.filterAuditEntries", [entries, action]);
export const auditActionsPresent = (
  entries: readonly ActivityEntry[],
): { action: string; label: string; count: number }[] => callValue("store.auditActionsPresent", [entries]);
export const formatDetails = (details: ActivityEntry["details"] | null | undefined): string =>
  callValue("store.formatDetails", [details ?? null]);
export const auditLogCsv = (entries: readonly ActivityEntry[]): string => callValue("store.auditLogCsv", [entries]);
export const auditKeepLast = <T>(entries: readonly T[], max = 2000): T[] =>
  callValue("store.auditKeepLast", [entries, max]);
export const exportCsvAuditInput = (event: unknown): Omit<ActivityEntry, "id"> =>
  callValue("store.exportCsvAuditInput", [event]);
export const formatEntryTime = (localDate: string, localTime: string): string =>
  callValue("store.formatEntryTime", [localDate, localTime]);
export const csvText = (header: readonly unknown[], rows: readonly (readonly unknown[])[]): string =>
  callValue("store.csvText", [header, rows]);
export const CSV_MIME = "text/csv;charset=utf-8";
export const eraseReview = (
  unsent: readonly { table: string; id: string }[],
): { total: number; heading: string; lines: string[] } => callValue("store.eraseReview", [unsent]);
