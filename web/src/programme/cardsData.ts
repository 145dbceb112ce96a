// The week the lesson and mission-card pages open on: the club's week of today, or none without a club.
import { weekNumberOf } from "../core/programme";
import { todayLocal } from "../roster/data";

export function thisWeekOf(cohort: { start_date?: string } | null): number | null {
  if (!cohort?.start_date) return null;
  try {
    return weekNumberOf(todayLocal(), cohort.start_date);
  } catch {
    return null;
  }
}

/** A week number typed into the address: a whole number from 1, else null. */
export function weekFromQuery(value: string | undefined): number | null {
  if (value === undefined || !/^\d{1,4}$/.test(value.trim())) return null;
  const n = Number(value.trim());
  return n >= 1 ? n : null;
}
