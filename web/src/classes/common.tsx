// Pieces the class pages share: the club's classes and children (after a fresh class check), logo badges,
// the sentence asked for a move to another level, and the names of bands, icons and colours.
import { useCallback, useEffect, useState } from "preact/hooks";
import { useUnlock } from "../auth/unlock";
import type { Cohort, Student } from "../core/roster";
import { bandName } from "../core/programme";
import type { Team } from "../core/classes";
import { classCheck, readClub } from "./data";
import "../ui";
import "./classes.css";

export const EDIT_REFUSED = "Only the lead teacher can change classes.";
export const NO_CLASSES = "No classes yet. They are made by level when children have a level, or make one with New class.";

/** Marks that every system font draws; pictures without one show their initial. */
export const ICON_MARKS: Record<string, string> = { sun: "☀", star: "★", moon: "☾", cloud: "☁", flower: "✿" };

export const cap = (s: string): string => s.charAt(0).toUpperCase() + s.slice(1).toLowerCase();
export const bandFull = (b: string): string => bandName(b).full;

export function Logo({ team }: { team: Pick<Team, "logo"> }) {
  const { icon, color } = team.logo ?? { icon: "", color: "" };
  return (
    <span class={`logo logo-${color}`} role="img" aria-label={`${cap(icon)}, ${cap(color)}`}>
      {ICON_MARKS[icon] ?? (icon ? icon.charAt(0).toUpperCase() : "•")}
    </span>
  );
}

export interface ClassData {
  cohort: Cohort | null;
  teams: Team[];
  students: Student[];
  loading: boolean;
  error: string;
  reload: () => Promise<void>;
}

/** The current club's classes and children, read after the class check has run (again) for this page. */
export function useClasses(): ClassData {
  const unlock = useUnlock();
  const cohort = (unlock.cohort as Cohort | null) ?? null;
  const id = cohort?.cohort_id ?? null;
  const [teams, setTeams] = useState<Team[]>([]);
  const [students, setStudents] = useState<Student[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState("");
  const reload = useCallback(async () => {
    if (!id) return setLoading(false);
    try {
      const d = await readClub(id);
      setTeams(d.teams);
      setStudents(d.students);
      setError("");
    } catch (e) {
      setError(e instanceof Error ? e.message : String(e));
    } finally {
      setLoading(false);
    }
  }, [id]);
  useEffect(() => {
    if (!id) return void setLoading(false);
    void (async () => {
      try {
        await classCheck(id);
      } catch (e) {
        console.warn("Could not check the classes", e);
      }
      await reload();
    })();
  }, [id]);
  return { cohort, teams, students, loading, error, reload };
}

/** The one sentence a move to another level needs; an empty sentence cancels the save. */
export function ReasonForm(props: { question: string; onDone: (reason: string | null) => void }) {
  const [text, setText] = useState("");
  return (
    <form
      class="reason-form"
      onSubmit={(e) => {
        e.preventDefault();
        props.onDone(text.normalize("NFC").trim() || null);
      }}
    >
      <p class="field">
        <label for="move-reason">{props.question}</label>
        <textarea id="move-reason" value={text} onInput={(e) => setText(e.currentTarget.value)} aria-describedby="move-reason-hint" />
        <span id="move-reason-hint" class="hint">
          One sentence. It is kept with each child's latest assessment.
        </span>
      </p>
      <div class="toolbar">
        <button type="submit" class="vrd-primary">
          Save
        </button>
        <button type="button" onClick={() => props.onDone(null)}>
          Cancel
        </button>
      </div>
    </form>
  );
}
