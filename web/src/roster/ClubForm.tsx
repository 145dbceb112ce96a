// The form that creates the club: its name and the date week 1 starts. Device set-up shows it as its last step.
import { useContext, useState } from "preact/hooks";
import { UnlockContext } from "../auth/unlock";
import { newCohort, validateCohortDraft, type Cohort, type Messages } from "../core/roster";
import { saveNewCohort } from "./data";
import { Button, DateInput, Field, Notice, TextInput } from "../ui";

export interface ClubFormProps {
  /** Called with the stored club once it is saved and made the current club. */
  onCreated?: (cohort: Cohort) => void;
  /** Label of the submit button. */
  submitLabel?: string;
}

export function ClubForm({ onCreated, submitLabel = "Create the club" }: ClubFormProps) {
  const [name, setName] = useState("");
  const [startDate, setStartDate] = useState("");
  const [submitted, setSubmitted] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const unlock = useContext(UnlockContext);

  const draft = { name: name.normalize("NFC"), start_date: startDate };
  const messages: Messages = submitted ? validateCohortDraft(draft) : {};

  async function submit(e: Event) {
    e.preventDefault();
    setSubmitted(true);
    setError("");
    if (Object.keys(validateCohortDraft(draft)).length > 0 || busy) return;
    setBusy(true);
    try {
      const made = newCohort(draft, {
        cohort_id: "",
        now: new Date().toISOString(),
        random_bytes: Array.from(crypto.getRandomValues(new Uint8Array(64))),
      });
      if (!made.ok) throw new Error(made.message);
      const stored = await saveNewCohort(made.value);
      await unlock?.refreshCohort().catch(() => undefined);
      onCreated?.(stored);
    } catch (err) {
      setError(`Could not save: ${err instanceof Error ? err.message : String(err)}`);
    } finally {
      setBusy(false);
    }
  }

  return (
    <form class="club-form" onSubmit={submit} noValidate>
      <Field id="club-name" label="Club name" error={messages.name}>
        <TextInput name="name" maxLength={80} value={name} onInput={(e) => setName(e.currentTarget.value)} />
      </Field>
      <Field id="club-start" label="Week 1 starts" error={messages.start_date}>
        <DateInput name="start_date" value={startDate} onInput={(e) => setStartDate(e.currentTarget.value)} />
      </Field>
      <Button type="submit" variant="primary" busy={busy} busyLabel="Saving…">
        {submitLabel}
      </Button>
      {error && <Notice tone="error">{error}</Notice>}
    </form>
  );
}

export default ClubForm;
