// The window's unlock state: set-up, lock and unlock, the current teacher and club, and permissions.
// The frame reads it through `useUnlock()`; pages check `can()` again at the moment of an action.
import { createContext } from "preact";
import { useContext } from "preact/hooks";

export type Seat = "T1" | "T2" | "T3";
export type Role = "TEACHER" | "LEAD_TEACHER" | "ADMIN";
export type UnlockStatus = "loading" | "setup" | "locked" | "unlocked";

export interface TeacherView {
  teacher_id: string;
  seat: Seat | null;
  roles: Role[];
  display_name: string;
  /** The data key wrapped under this teacher's PIN (never the key itself). */
  pin_wrapped_dek?: { salt: Uint8Array; iv: Uint8Array; ct: Uint8Array };
  created_at: string;
  updated_at: string;
}

export type PinAnswer =
  | { ok: true }
  | { ok: false; reason: "wait"; waitMs: number }
  | { ok: false; reason: "wrong"; attemptsLeft: number; waitMs: number };

/** A club record as the unlock state holds it; its fields belong to the roster. */
export type CohortRecord = { cohort_id: string } & Record<string, unknown>;

/** What a page or the frame may read and do. Changes are announced to subscribers. */
export interface UnlockView {
  status: UnlockStatus;
  teacher: TeacherView | null;
  cohort: CohortRecord | null;
  can(permission: string): boolean;
  unlock(teacher_id: string, pin: string): Promise<PinAnswer>;
  verifyPin(pin: string): Promise<PinAnswer>;
  pinWaitMs(): number;
  lock(): void;
  refreshCohort(): Promise<void>;
  syncTeacher(): Promise<void>;
  holdIdleLock(ms: number): () => void;
}

/** Provided by the frame from the window's one UnlockState. */
export const UnlockContext = createContext<UnlockView | null>(null);

export function useUnlock(): UnlockView {
  const v = useContext(UnlockContext);
  if (!v) throw new Error("useUnlock outside the application frame");
  return v;
}
