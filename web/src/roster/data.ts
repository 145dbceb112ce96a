// The roster's reads and writes through the record store: the current club, children and class sessions.
// Every change to a class session goes through one read-change-write path so two windows never undo each other.
import { getStore, type RecordStore, type Stored } from "../store";
import { readSetting, writeSetting } from "../platform/settings";
import type { Cohort } from "../core/roster";

export const CURRENT_CLUB_KEY = "qv-current-club";

export function currentClubId(): string | null {
  return readSetting(CURRENT_CLUB_KEY);
}

export function setCurrentClub(cohortId: string | null): void {
  writeSetting(CURRENT_CLUB_KEY, cohortId);
}

/** Stores a new club (giving it an id when it has none) and makes it this device's current club. */
export async function saveNewCohort(cohort: Cohort, store: RecordStore = getStore()): Promise<Cohort> {
  const record = { ...cohort, cohort_id: cohort.cohort_id || store.newId() };
  const stored = (await store.cohorts.put(record)) as Stored<Cohort>;
  setCurrentClub(stored.cohort_id);
  return stored;
}
