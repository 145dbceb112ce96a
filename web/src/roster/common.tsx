// Pieces the roster pages share: the current club's children and sessions, notices, error lines and the child form.
import type { ComponentChildren } from "preact";
import "./roster.css";
import { Button, Checkbox, DateInput, Field, Notice as KitNotice, NumberInput, Select, Spinner, TextInput } from "../ui";
import { useCallback, useEffect, useState } from "preact/hooks";
import { useUnlock } from "../auth/unlock";
import {
  validateStudentDraft,
  type ClassSession,
  type Cohort,
  type Student,
  type StudentDraft,
} from "../core/roster";
import { errorText, loadClub, todayLocal } from "./data";

export interface ClubData {
  cohort: Cohort | null;
  students: Student[];
  sessions: ClassSession[];
  loading: boolean;
  error: string;
  reload: () => Promise<void>;
  setStudents: (s: Student[]) => void;
  setSessions: (s: ClassSession[]) => void;
}

/** The current club with its children and sessions, loaded once and reloadable. */
export function useClub(): ClubData {
  const unlock = useUnlock();
  const cohort = (unlock.cohort as Cohort | null) ?? null;
  const [students, setStudents] = useState<Student[]>([]);
  const [sessions, setSessions] = useState<ClassSession[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState("");
  const id = cohort?.cohort_id ?? null;
  const reload = useCallback(async () => {
    if (!id) {
      setLoading(false);
      return;
    }
    try {
      const d = await loadClub(id);
      setStudents(d.students);
      setSessions(d.sessions);
      setError("");
    } catch (e) {
      setError(errorText(e));
    } finally {
      setLoading(false);
    }
  }, [id]);
  useEffect(() => {
    setLoading(true);
    void reload();
  }, [reload]);
  return { cohort, students, sessions, loading, error, reload, setStudents, setSessions };
}

export function countsLine(c: { present: number; absent: number; unmarked: number }): string {
  return `${c.present} present · ${c.absent} absent` + (c.unmarked > 0 ? ` · ${c.unmarked} not marked` : "");
}

export function Notice({ text }: { text: string }) {
  if (!text) return null;
  return <KitNotice tone="success">{text}</KitNotice>;
}

export function ErrorLine({ text }: { text: string }) {
  if (!text) return null;
  return <KitNotice tone="error">{text}</KitNotice>;
}

export function NoClub() {
  return <KitNotice>No club on this device yet.</KitNotice>;
}

export function Loading() {
  return <Spinner label="Loading…" />;
}

export const DIALECTS: [string, string][] = [
  ["", "Not recorded"],
  ["STANDARD_IGBO", "Standard Igbo"],
  ["ONITSHA", "Onitsha"],
  ["OWERRI", "Owerri"],
  ["EZEAGU", "Ezeagu"],
  ["OTHER", "Other"],
];

export function dialectLabel(code: string | undefined): string {
  return DIALECTS.find(([c]) => c === (code ?? ""))?.[1] ?? "Not recorded";
}

/**
 * The add/edit form of a child. Messages show after the first submit and follow every change.
 * `onSave` gets the draft with text normalised as typed; its failure shows "Could not save: …".
 */
export function StudentForm(props: {
  initial: StudentDraft;
  otherCodes: string[];
  isNew: boolean;
  submitLabel: string;
  onSave: (draft: StudentDraft) => Promise<void>;
}) {
  const [draft, setDraft] = useState<StudentDraft>(props.initial);
  const [submitted, setSubmitted] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const today = todayLocal();
  const normalised: StudentDraft = {
    ...draft,
    display_name: draft.display_name.normalize("NFC"),
    consent_ref: draft.consent_ref.normalize("NFC"),
    learner_code: draft.learner_code.normalize("NFC"),
    age_years: draft.age_years === "" || draft.age_years === null ? null : Number(draft.age_years),
  };
  const messages = validateStudentDraft(normalised, { otherCodes: props.otherCodes, today, isNew: props.isNew });
  const shown = submitted ? messages : {};
  const count = Object.keys(messages).length;
  const set = <K extends keyof StudentDraft>(k: K, v: StudentDraft[K]) => setDraft((d) => ({ ...d, [k]: v }));

  async function submit(e: Event) {
    e.preventDefault();
    setSubmitted(true);
    setError("");
    if (count > 0 || busy) return;
    setBusy(true);
    try {
      await props.onSave(normalised);
    } catch (err) {
      setError(`Could not save: ${errorText(err)}`);
    } finally {
      setBusy(false);
    }
  }

  return (
    <form class="student-form" onSubmit={submit} noValidate>
      <Field id="sf-display_name" label="Name" error={shown.display_name}>
        <TextInput value={draft.display_name} onInput={(e) => set("display_name", e.currentTarget.value)} />
      </Field>
      <Field id="sf-age_years" label="Age" error={shown.age_years}>
        <NumberInput min={3} max={14} value={draft.age_years ?? ""} onInput={(e) => set("age_years", e.currentTarget.value)} />
      </Field>
      <Field id="sf-dialect" label="Igbo dialect">
        <Select
          value={draft.igbo_dialect_note}
          options={DIALECTS}
          onChange={(e) => set("igbo_dialect_note", e.currentTarget.value)}
        />
      </Field>
      <Field id="sf-learner_code" label="Learner code" error={shown.learner_code}>
        <TextInput
          value={draft.learner_code}
          autoCapitalize="characters"
          onInput={(e) => set("learner_code", e.currentTarget.value)}
        />
      </Field>
      {props.isNew && (
        <fieldset class="consent vrd-group">
          <legend>Consent</legend>
          <Checkbox
            id="sf-consent_checked"
            label="A parent or guardian signed the consent form"
            checked={draft.consent_checked}
            onChange={(on) => set("consent_checked", on)}
            error={shown.consent_checked}
          />
          <Field id="sf-consent_ref" label="Consent form number" error={shown.consent_ref}>
            <TextInput value={draft.consent_ref} onInput={(e) => set("consent_ref", e.currentTarget.value)} />
          </Field>
          <Field id="sf-consent_date" label="Date on the consent form" error={shown.consent_date}>
            <DateInput max={today} value={draft.consent_date} onInput={(e) => set("consent_date", e.currentTarget.value)} />
          </Field>
        </fieldset>
      )}
      {submitted && count > 0 && (
        <KitNotice tone="error">
          {count === 1 ? "Fix the item marked above." : `Fix the ${count} items marked above.`}
        </KitNotice>
      )}
      <Button type="submit" variant="primary" busy={busy} busyLabel="Saving…">
        {props.submitLabel}
      </Button>
      <ErrorLine text={error} />
    </form>
  );
}
