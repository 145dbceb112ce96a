// Small helpers the skill-check and class-note pages share.
import type { Student } from "../core/roster";

export const firstName = (s: Pick<Student, "display_name"> | undefined): string =>
  (s?.display_name ?? "").trim().split(/\s+/)[0] ?? "";

/** Minutes east of UTC on this device, as the core's local-date rules take it. */
export const offsetMinutes = (): number => -new Date().getTimezoneOffset();

export function nameOf(students: readonly Student[], id: string): string {
  return students.find((s) => s.student_id === id)?.display_name ?? "A child no longer on this device";
}
