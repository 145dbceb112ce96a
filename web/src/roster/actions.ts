// Enrollment and mentor moves on one child, with the notices the roster and the profile show.
import {
  promoteToMentor,
  stepBackFromMentor,
  withEnrollment,
  enrollmentOf,
  isMentor,
  tierOf,
  type Student,
} from "../core/roster";
import { saveStudent, todayLocal } from "./data";

export type RosterAction = "PROMOTE" | "STEP_BACK" | "PAUSE" | "ALUMNI" | "ACTIVATE";

export const ACTION_LABELS: Record<RosterAction, string> = {
  PROMOTE: "Promote to MENTOR",
  STEP_BACK: "Step back to ADV",
  PAUSE: "Pause",
  ALUMNI: "Mark as alumni",
  ACTIVATE: "Make active",
};

/** The moves offered for a child to a user with these rights. */
export function actionsFor(s: Student, can: (p: string) => boolean): RosterAction[] {
  const out: RosterAction[] = [];
  const status = enrollmentOf(s);
  if (can("mentor.promote") && !isMentor(s) && tierOf(s) === "ADV" && status !== "ALUMNI") out.push("PROMOTE");
  if (can("mentor.promote") && isMentor(s)) out.push("STEP_BACK");
  if (can("roster.edit") && status === "ACTIVE") out.push("PAUSE");
  if (can("roster.edit") && status !== "ALUMNI") out.push("ALUMNI");
  if (can("roster.edit") && status !== "ACTIVE") out.push("ACTIVATE");
  return out;
}

const PERMISSION: Record<RosterAction, string> = {
  PROMOTE: "mentor.promote",
  STEP_BACK: "mentor.promote",
  PAUSE: "roster.edit",
  ALUMNI: "roster.edit",
  ACTIVATE: "roster.edit",
};

/**
 * Applies a move and saves it; answers the stored child and the notice. `where` picks the roster's
 * or the profile's wording. The right is checked again here, at the moment of the action.
 */
export async function runAction(
  s: Student,
  action: RosterAction,
  can: (p: string) => boolean,
  where: "roster" | "profile",
): Promise<{ student: Student; notice: string }> {
  if (!can(PERMISSION[action])) throw new Error("You do not have the right to do this.");
  const name = s.display_name;
  let next: Student;
  let notice: string;
  switch (action) {
    case "PROMOTE": {
      const r = promoteToMentor(s, todayLocal());
      if (!r.ok) {
        throw new Error(r.code === "ALREADY_MENTOR" ? `${name} is already a MENTOR.` : "Only an ADV child can become a MENTOR.");
      }
      next = r.value;
      notice = `${name} is a MENTOR from today: Book Circle and F1 helper. Their level stays Advanced.`;
      break;
    }
    case "STEP_BACK":
      next = stepBackFromMentor(s);
      notice = `${name} is back in ADV.`;
      break;
    case "PAUSE":
      next = withEnrollment(s, "PAUSED");
      notice =
        where === "roster"
          ? `${name} is paused: off the check-in sheet, the queue, the groups and the buddies. All records stay.`
          : "Paused.";
      break;
    case "ALUMNI":
      next = withEnrollment(s, "ALUMNI");
      notice =
        where === "roster"
          ? `${name} is marked as alumni. All records stay; you can make them active again.`
          : "Marked as alumni.";
      break;
    case "ACTIVATE":
      next = withEnrollment(s, "ACTIVE");
      notice =
        where === "roster"
          ? `${name} is active again. At their next check-in they count as a returnee and get the catch-up in Buddy Reading.`
          : "Active again. At the next check-in they count as a returnee.";
      break;
  }
  const student = next === s ? s : await saveStudent(next);
  return { student, notice };
}
