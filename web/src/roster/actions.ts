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
import { todayLocal, updateStudent } from "./data";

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
  const today = todayLocal();
  // The move is applied to the child as stored now, so a change made meanwhile elsewhere is kept.
  const move = (fresh: Student): Student => {
    switch (action) {
      case "PROMOTE": {
        const r = promoteToMentor(fresh, today);
        if (!r.ok)
          throw new Error(r.code === "ALREADY_MENTOR" ? `${name} is already a MENTOR.` : "Only an ADV child can become a MENTOR.");
        return r.value;
      }
      case "STEP_BACK":
        return stepBackFromMentor(fresh);
      case "PAUSE":
        return withEnrollment(fresh, "PAUSED");
      case "ALUMNI":
        return withEnrollment(fresh, "ALUMNI");
      case "ACTIVATE":
        return withEnrollment(fresh, "ACTIVE");
    }
  };
  const notices: Record<RosterAction, string> = {
    PROMOTE: `${name} is a MENTOR from today: Book Circle and F1 helper. Their level stays Advanced.`,
    STEP_BACK: `${name} is back in ADV.`,
    PAUSE:
      where === "roster"
        ? `${name} is paused: off the check-in sheet, the queue, the groups and the buddies. All records stay.`
        : "Paused.",
    ALUMNI:
      where === "roster" ? `${name} is marked as alumni. All records stay; you can make them active again.` : "Marked as alumni.",
    ACTIVATE:
      where === "roster"
        ? `${name} is active again. At their next check-in they count as a returnee and get the catch-up in Buddy Reading.`
        : "Active again. At the next check-in they count as a returnee.",
  };
  const student = await updateStudent(s.student_id, move);
  if (!student) throw new Error("This child is not on this device. They may have been deleted.");
  return { student, notice: notices[action] };
}
