// What the big assessment's run page and paper page share: the content check, the heading line, the gate,
// the passage questions, the wrap-up and the end.
import { useEffect, useState } from "preact/hooks";
import { ContentBroken } from "../../app/Frame";
import { builtinContent, type Event, type Question } from "../../core/assess";
import { waveContent, waveContentProblems, WAVE_CONTENT_BROKEN, type Wave, type WaveForm } from "../../core/assess-queue";
import {
  questionsText,
  rtiProfileLabel,
  timedText,
  type L1Flag,
  type WaveAssessment,
  type WaveMachineState,
  type WaveRunView,
} from "../../core/assess-wave";
import { Questions, Subtask } from "../AssessPage";
import { TimedGrid } from "./TimedGrid";

export type WaveSend = (e: { type: string; [k: string]: unknown }) => Promise<void>;

export const WAVE_LABEL: Record<Wave, string> = { BASELINE: "Baseline", MIDLINE: "Midline", ENDLINE: "Endline" };
export const FORM_LABEL: Record<WaveForm, string> = { WAVE_A: "Big form 1", WAVE_B: "Big form 2", WAVE_C: "Big form 3" };

let problems: { path: string; message: string }[] | null = null;
/** The big set's start-up check, once per window. */
export function waveProblems(): { path: string; message: string }[] {
  problems ??= waveContentProblems();
  return problems;
}

/** A failing big set: the sentence, then the frame's broken-content page with every problem. */
export function WaveContentBroken({ title }: { title: string }) {
  return (
    <section class="assess-page wave-page">
      <h1>{title}</h1>
      <p role="alert" class="error-line">
        {WAVE_CONTENT_BROKEN}
      </p>
      <ContentBroken problems={waveProblems()} />
    </section>
  );
}

/** "Baseline · Big form 1 · forms not reviewed yet". */
export function runLine(state: { wave: Wave; form_id: WaveForm }): string {
  const form = waveContent().forms.find((f) => f.form_id === state.form_id);
  return `${WAVE_LABEL[state.wave]} · ${FORM_LABEL[state.form_id]}${form?.needs_review ? " · forms not reviewed yet" : ""}`;
}

export function AssentStep({ onAssent }: { onAssent: (granted: boolean) => void }) {
  const script = builtinContent().assent_script as { igbo_greeting: string; prompt_summary: string };
  return (
    <div class="assent">
      <p class="greeting" lang="ig">
        {script.igbo_greeting}
      </p>
      <p class="prompt">{script.prompt_summary}</p>
      <p>
        <strong>Child agreed?</strong>
      </p>
      <div class="toolbar">
        <button type="button" class="vrd-btn vrd-btn-primary" onClick={() => onAssent(true)}>
          Yes
        </button>
        <button type="button" onClick={() => onAssent(false)}>
          No
        </button>
      </div>
    </div>
  );
}

export function IntroStep({ send }: { send: WaveSend }) {
  const s = waveContent().intro_script;
  return (
    <div class="intro vrd-card">
      <p class="greeting" lang="ig">
        {s.ig_greeting}
      </p>
      <p>{s.en_body}</p>
      <p lang="ig">
        <strong>{s.ig_ready_check}</strong>
      </p>
      <p>
        <strong>{s.en_ready_check}</strong>
      </p>
      <button type="button" class="vrd-btn vrd-btn-primary" onClick={() => void send({ type: "INTRO_DONE" })}>
        Start the reading game
      </button>
    </div>
  );
}

const SUBTASK_LABEL: Record<string, string> = {
  PARAGRAPH: "Paragraph",
  STORY: "Passage",
  REAL_WORD: "Words",
  NONWORD: "Made-up words",
  LETTER: "Letter sounds",
};

/** One phase of a run still going. */
export function Phase(p: {
  state: WaveMachineState;
  view: WaveRunView;
  config: unknown;
  send: WaveSend;
  paper?: boolean;
}) {
  const { state, view, send } = p;
  const card = (what: string) => `Card: ${FORM_LABEL[state.form_id]} · ${what}`;
  return (
    <>
      {view.orf_skip && (
        <div class="stop-banner" role="status">
          <span>{view.orf_skip}</span>
          <button type="button" onClick={() => void send({ type: "UNLOCK_ORF" })}>
            Give the passage
          </button>
        </div>
      )}
      {view.phase === "INTRO" && <IntroStep send={send} />}
      {view.phase === "GATE" && view.gate && (
        <>
          {view.gate.subtask && <p class="card-line">{card(SUBTASK_LABEL[view.gate.subtask])}</p>}
          <Subtask
            state={state.gate}
            view={{ ...view.gate, card: null, subtask_label: view.gate.subtask === "STORY" ? "Passage (timed)" : view.gate.subtask_label }}
            mode="RIGHT_WRONG"
            config={p.config}
            paper={p.paper}
            send={send as (e: Omit<Event, "at">) => Promise<void>}
          />
        </>
      )}
      {view.phase === "COMPREHENSION" && (
        <Questions
          state={null}
          card={card("Passage")}
          questions={view.questions as Question[]}
          answers={view.responses}
          send={send as (e: Omit<Event, "at">) => Promise<void>}
        />
      )}
      {view.timed && (
        <>
          <p class="card-line">{card(view.timed.label)}</p>
          <TimedGrid key={view.timed.kind} view={view.timed} send={send} paper={p.paper} />
          {view.phase === "LETTER" && (
            <div class="toolbar">
              <button type="button" disabled={view.reminder_used} onClick={() => void send({ type: "LETTER_NAME_PROMPT" })}>
                Reminder: say the sound, not the letter name
              </button>
              {view.reminder_used && <span class="tag">Reminder used</span>}
            </div>
          )}
        </>
      )}
      {view.phase === "WRAP_UP" && <WrapUp state={state} view={view} send={send} />}
    </>
  );
}

function Summary({ view }: { view: WaveRunView }) {
  const s = view.summary;
  if (!s) return null;
  return (
    <dl class="wave-summary">
      <dt>Level (placement part)</dt>
      <dd>{s.level ?? "—"}</dd>
      <dt>Letter-sound grid</dt>
      <dd>{s.letter}</dd>
      <dt>Made-up word grid</dt>
      <dd>{s.nonword}</dd>
      <dt>Passage</dt>
      <dd>{s.orf}</dd>
      <dt>Questions</dt>
      <dd>{s.comprehension}</dd>
      <dt>Reading profile</dt>
      <dd>{s.rti_profile_label}</dd>
    </dl>
  );
}

function WrapUp({ state, view, send }: { state: WaveMachineState; view: WaveRunView; send: WaveSend }) {
  const chosen = new Set<L1Flag>(state.l1_flags ?? []);
  const suggested = new Set<L1Flag>(view.suggested_l1_flags ?? []);
  const [note, setNote] = useState(state.note);
  useEffect(() => setNote(state.note), [state.note]);
  const toggle = (f: L1Flag, on: boolean) => {
    const next = new Set(chosen);
    if (on) next.add(f);
    else next.delete(f);
    void send({ type: "SET_L1_FLAGS", flags: [...next] });
  };
  return (
    <div class="wrap-up">
      <h2>After the child leaves</h2>
      <Summary view={view} />
      <fieldset class="l1-flags">
        <legend>First-language patterns you noticed</legend>
        {(view.l1_table ?? []).map((row) => (
          <label key={row.flag} class="l1-flag">
            <input type="checkbox" checked={chosen.has(row.flag)} onChange={(e) => toggle(row.flag, (e.target as HTMLInputElement).checked)} />{" "}
            <strong>{row.name}</strong> {row.when} <em>{row.scoring}</em>
            {suggested.has(row.flag) && <span class="tag"> Suggested</span>}
          </label>
        ))}
      </fieldset>
      <label class="field">
        Note
        <input
          value={note}
          maxLength={200}
          onInput={(e) => setNote((e.target as HTMLInputElement).value)}
          onBlur={() => note !== state.note && void send({ type: "SET_NOTE", note })}
        />
      </label>
      <div class="done-row">
        <button
          type="button"
          class="vrd-btn vrd-btn-primary"
          onClick={async () => {
            if (note !== state.note) await send({ type: "SET_NOTE", note });
            await send({ type: "FINISH" });
          }}
        >
          Finish
        </button>
      </div>
    </div>
  );
}

/** The end of a run: praise, the scores, or the no-assent and stopped texts. */
export function Ended({ record }: { record: WaveAssessment }) {
  if (record.status === "ABANDONED") return <p>Stopped. This big assessment gives no result.</p>;
  if (record.status === "ABORTED_NO_ASSENT") return <p>If the child says no, nothing is scored. You can try again another day.</p>;
  const praise = waveContent().praise_script;
  return (
    <div class="vrd-card wave-done">
      <p class="greeting" lang="ig">
        {praise.ig}
      </p>
      <p>{praise.en}</p>
      <h2>Saved</h2>
      {record.wave && (
        <Summary
          view={{
            phase: "DONE",
            summary: {
              level: record.computed_result?.assigned_level ?? null,
              letter: timedText(record.wave.letter),
              nonword: timedText(record.wave.nonword),
              orf: timedText(record.wave.orf),
              comprehension: questionsText(record.wave.comprehension),
              rti_profile: record.wave.rti_profile,
              rti_profile_label: rtiProfileLabel(record.wave.rti_profile),
            },
          }}
        />
      )}
      {record.wave?.l1_flags.length ? <p>First-language patterns: {record.wave.l1_flags.join(", ")}</p> : null}
      {record.wave?.note ? <p>Note: {record.wave.note}</p> : null}
    </div>
  );
}
