// The form that creates the club: its name and the date week 1 starts. Device set-up shows it as its last step.
import { useContext, useState } from "preact/hooks";
import { UnlockContext } from "../auth/unlock";
import { newCohort, validateCohortDraft, type Cohort, type Messages } from "../core/roster";
import { saveNewCohort } from "./data";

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
      <p>
        <label for="club-name">Club name</label>
        <input
          id="club-name"
          name="name"
          maxLength={80}
          value={name}
          aria-invalid={messages.name ? "true" : undefined}
          aria-describedby={messages.name ? "club-name-error" : undefined}
          onInput={(e) => setName(e.currentTarget.value)}
        />
        {messages.name && (
          <span id="club-name-error" class="field-error" role="alert">
            {messages.name}
          </span>
        )}
      </p>
      <p>
        <label for="club-start">Week 1 starts</label>
        <input
          id="club-start"
          name="start_date"
          type="date"
          value={startDate}
          aria-invalid={messages.start_date ? "true" : undefined}
          aria-describedby={messages.start_date ? "club-start-error" : undefined}
          onInput={(e) => setStartDate(e.currentTarget.value)}
        />
        {messages.start_date && (
          <span id="club-start-error" class="field-error" role="alert">
            {messages.start_date}
          </span>
        )}
      </p>
      <button type="submit" disabled={busy}>
        {busy ? "Saving…" : submitLabel}
      </button>
      {error && (
        <p class="error-line" role="alert">
          {error}
        </p>
      )}
    </form>
  );
}

export default ClubForm;
