// Typed wrappers for the core's roster rules: the club and its settings, children, class sessions and attendance.
import { call, callValue, type Answer } from "./core";

export type Json = null | boolean | number | string | Json[] | { [k: string]: Json };
export type Messages = Record<string, string>;

export interface Cohort {
  cohort_id: string;
  name: string;
  start_date: string;
  config: Record<string, unknown>;
  transfer_secret: string;
  home_ref_max?: number;
  created_at: string;
  updated_at: string;
  updated_by_device: string;
  [k: string]: unknown;
}

export interface CohortDraft {
  name: string;
  start_date: string;
}

// --- club and settings ---
export const validateCohortDraft = (draft: CohortDraft): Messages =>
  callValue<Messages>("roster.validateCohortDraft", [draft]);
export const newCohort = (
  draft: CohortDraft,
  ctx: { cohort_id: string; now: string; random_bytes: number[] },
): Answer<Cohort> => call<Cohort>("roster.newCohort", [draft, ctx]);
export const configDefaults = (): Record<string, unknown> => callValue("roster.configDefaults", []);
export const validateConfig = (config: Record<string, unknown>): Messages =>
  callValue<Messages>("roster.validateConfig", [config]);
export const configValue = <T = unknown>(config: unknown, key: string): T =>
  callValue<T>("roster.configValue", [config ?? null, key]);
export const resolvedConfig = (config: unknown): Record<string, unknown> =>
  callValue("roster.resolvedConfig", [config ?? null]);
