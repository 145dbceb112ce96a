// The placement check run by touch or keys: the child's assent, then each subtask's grid, the story with its
// timer and bracket, the questions, and the result. Every accepted event is saved behind the page.
import { useEffect, useMemo, useRef, useState } from "preact/hooks";
import "../ui";
import { useUnlock } from "../auth/unlock";
import { linkTo, navigate, useRoute } from "../app/route";
import {
  builtinContent,
  changeForm,
  formProposal,
  runView,
  type Assessment,
  type Event,
  type FormId,
  type ItemAction,
  type Lang,
  type Line,
  type MachineState,
  type Question,
  type Response,
  type RunView,
} from "../core/assess";
import { leaveRun, nextInRun, readLaunchRun } from "../core/assess-skill";
import { configValue, type Student } from "../core/roster";
import { todayLocal } from "../roster/data";
import { Grid, type TimerState } from "./Grid";
import { ResultCard } from "./Result";
import { openRun, runEvent, RunError } from "./run";
import { assessmentSaver, NOT_SAVED_TEXT } from "./saver";
import { SheetSeconds, stopWithoutResult } from "./sheetParts";
import { settleAll } from "./skillData";
import "./assess.css";

const FORM_LABEL: Record<FormId, string> = { FORM_A: "Form A", FORM_B: "Form B" };
const LANGS: [Lang, string][] = [
  ["EN", "English"],
  ["IG", "Igbo"],
  ["MIX", "Mixed"],
  ["NONE", "No answer"],
];

function useSaverStatus(): string {
  const saver = assessmentSaver();
  const [s, setS] = useState(saver.state());
  useEffect(() => saver.subscribe(setS), [saver]);
  return s === "failed" ? NOT_SAVED_TEXT : "";
}

export default function AssessPage() {
  const unlock = useUnlock();
  const route = useRoute();
  const [record, setRecord] = useState<Assessment | null>(null);
  const [student, setStudent] = useState<Student | null>(null);
  const [proposed, setProposed] = useState<FormId>("FORM_A");
  const [error, setError] = useState("");
  const [problem, setProblem] = useState("");
  const latest = useRef<Assessment | null>(null);
  const chain = useRef<Promise<void>>(Promise.resolve());
  latest.current = record;
  const saveText = useSaverStatus();
  const cohort = unlock.cohort;
  const q = route.query;
  // Several children noted for a check now: this page is one step of the list ("2 of 3").
  const run = readLaunchRun(q);
  const [runNotice, setRunNotice] = useState("");

  useEffect(() => {
    let stop = false;
    setError("");
    setRecord(null);
    const t = unlock.teacher;
    openRun(
      { id: q.id, student: q.student, class_session: q.class_session },
      {
        cohort,
        teacher: t ? { teacher_id: t.teacher_id, seat: t.seat } : null,
        now: new Date().toISOString(),
        today: todayLocal(),
      },
    )
      .then((o) => {
        if (stop) return;
        setRecord(o.record);
        setStudent(o.student);
        setProposed(o.proposed);
      })
      .catch((e: unknown) => !stop && setError(e instanceof RunError ? e.message : String(e)));
    return () => {
      stop = true;
    };
  }, [q.id, q.student, q.class_session, cohort?.cohort_id]);

  if (error)
    return (
      <section class="assess-page">
        <h1>Placement check</h1>
        <p role="alert">{error}</p>
      </section>
    );
  if (!record || !student || !cohort) return <p>Loading…</p>;

  // Events apply one after another to the newest record, never to the one a render captured: a burst of
  // taps or keys must not overwrite its own marks.
  function send(e: Omit<Event, "at"> & { at?: string }): Promise<void> {
    const at = new Date().toISOString();
    chain.current = chain.current.then(async () => {
      const current = latest.current;
      if (!current || !cohort || !student) return;
      try {
        const r = await runEvent(current, { at, ...e } as Event, { cohort, student });
        latest.current = r.record;
        setProblem(r.problem ?? "");
        setRecord(r.record);
        if (r.student) setStudent(r.student);
      } catch (err) {
        setProblem(err instanceof Error ? err.message : String(err));
      }
    });
    return chain.current;
  }

  // The next child of the list whose check is still waiting; the notes this check answers are settled first.
  async function nextChild() {
    if (!cohort) return;
    setProblem("");
    try {
      await assessmentSaver().drain();
      const next = nextInRun(q, await settleAll(cohort.cohort_id));
      if (next) return navigate(next.path, next.query);
      setRunNotice("That was the last child of the list.");
      navigate("/assess", leaveRun(q));
    } catch (err) {
      setProblem(err instanceof Error ? err.message : String(err));
    }
  }

  const state = record.machine_state;
  return (
    <section class="assess-page">
      <h1>Placement check · {student.display_name}</h1>
      {run && (
        <p class="toolbar">
          <span>{run.label}</span>{" "}
          <button type="button" class="vrd-btn" onClick={() => navigate("/assess", leaveRun(q))}>
            Leave the list
          </button>
        </p>
      )}
      {runNotice && <p role="status">{runNotice}</p>}
      {saveText && (
        <p class="save-warning" role="alert">
          {saveText}
        </p>
      )}
      {problem && <p class="error-line">{problem}</p>}
      {!state ? (
        <Finished record={record} student={student} />
      ) : state.state === "S0" ? (
        <Assent
          record={record}
          student={student}
          proposed={proposed}
          onRecord={(r, save) => {
            if (save) assessmentSaver().save(r);
            setRecord(r);
          }}
          onAssent={(granted) => void send({ type: "ASSENT", granted })}
        />
      ) : (
        <Subtask state={state} config={cohort.config} send={send} />
      )}
      {run && !state && (
        <p>
          <button type="button" class="vrd-btn vrd-btn-primary" onClick={() => void nextChild()}>
            Next child
          </button>
        </p>
      )}
      {state && state.state !== "S0" && (
        <p>
          <button
            type="button"
            class="vrd-btn"
            onClick={() => stopWithoutResult({ chain, latest, running: (r) => !!r.machine_state, setRecord, setProblem })}
          >
            Stop without a result
          </button>
        </p>
      )}
    </section>
  );
}

function Finished({ record, student }: { record: Assessment; student: Student }) {
  if (record.status === "ABANDONED")
    return (
      <div class="vrd-card">
        <p>Stopped. This check gives no result.</p>
        <a href={linkTo("/student", { id: student.student_id })}>Back to {student.display_name}</a>
      </div>
    );
  if (record.status === "ABORTED_NO_ASSENT")
    return (
      <div class="vrd-card">
        <p>If the child says no, nothing is scored. You can try again another day.</p>
        <a href={linkTo("/student", { id: student.student_id })}>Back to {student.display_name}</a>
      </div>
    );
  return (
    <div>
      <ResultCard record={record} student={student} />
      <p>
        <a href={linkTo("/student", { id: student.student_id })}>Back to {student.display_name}</a>
      </p>
    </div>
  );
}

function Assent(p: {
  record: Assessment;
  student: Student;
  proposed: FormId;
  onRecord: (r: Assessment, save: boolean) => void;
  onAssent: (granted: boolean) => void;
}) {
  const content = builtinContent();
  const script = content.assent_script as { igbo_greeting: string; prompt_summary: string };
  const [reason, setReason] = useState(p.record.form_override_reason ?? "");
  const [msg, setMsg] = useState("");
  const chosen = p.record.form_id;
  const studentLast = (p.student.last_form_used as string | null | undefined) ?? null;
  function pick(form: FormId, why: string | null) {
    const r = changeForm(p.record, form, p.proposed, why);
    if (!r.ok) {
      if (form !== p.proposed && !why) {
        // Switching first, the reason follows: keep the choice visible while the teacher writes why.
        setMsg("Write why you changed the form.");
        p.onRecord({ ...p.record, form_id: form, machine_state: { ...p.record.machine_state!, form_id: form } }, false);
        return;
      }
      setMsg(r.message);
      return;
    }
    setMsg("");
    p.onRecord(r.value, true);
  }
  const needsReason = chosen !== p.proposed;
  const reasonOk = !needsReason || !!p.record.form_override_reason;
  return (
    <div class="assent">
      <p class="proposal">{formProposal(p.proposed, p.student.display_name, studentLast)}</p>
      <div class="toolbar" role="group" aria-label="Form">
        {(["FORM_A", "FORM_B"] as FormId[]).map((f) => (
          <button key={f} type="button" aria-pressed={chosen === f} onClick={() => pick(f, f === p.proposed ? null : reason || null)}>
            {FORM_LABEL[f]}
          </button>
        ))}
      </div>
      {needsReason && (
        <label class="field">
          Why a different form?
          <input
            maxLength={120}
            value={reason}
            onInput={(e) => setReason((e.target as HTMLInputElement).value)}
            onBlur={() => pick(chosen, reason || null)}
          />
        </label>
      )}
      {msg && <p class="error-line">{msg}</p>}
      <p class="greeting" lang="ig">
        {script.igbo_greeting}
      </p>
      <p class="prompt">{script.prompt_summary}</p>
      <p>
        <strong>Child agreed?</strong>
      </p>
      <div class="toolbar">
        <button
          type="button"
          class="vrd-btn vrd-btn-primary"
          disabled={!reasonOk}
          onClick={() => {
            if (needsReason && reason.trim() && p.record.form_override_reason !== reason.trim()) pick(chosen, reason);
            p.onAssent(true);
          }}
        >
          Yes
        </button>
        <button type="button" onClick={() => p.onAssent(false)}>
          No
        </button>
      </div>
    </div>
  );
}

function fmt(sec: number): string {
  const s = Math.max(0, Math.ceil(sec));
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, "0")}`;
}

export function Subtask({
  state,
  config,
  send,
  paper = false,
  view: given,
  mode,
}: {
  state: MachineState;
  config: unknown;
  send: (e: Omit<Event, "at">) => Promise<void>;
  paper?: boolean;
  /** The view of a machine on other content (the big assessment's gate). */
  view?: RunView;
  /** Right/wrong only on the story (the big assessment's timed passage). */
  mode?: "TAP_CYCLE" | "RIGHT_WRONG";
}) {
  const [seconds, setSeconds] = useState("");
  const view = useMemo(() => given ?? runView(state), [state, given]);
  const [fluent, setFluent] = useState(false);
  const [halting, setHalting] = useState(false);
  const [fixMarks, setFixMarks] = useState(false);
  const [, tick] = useState(0);
  const [current, setCurrent] = useState(0);
  const work = state.work;
  const limit = view.time_limit_sec ?? 60;
  const started = work.story_started_at ? Date.parse(work.story_started_at) : null;
  const stopped = work.story_elapsed_seconds !== null;
  const elapsed = started === null ? 0 : stopped ? work.story_elapsed_seconds! : Math.min(limit, Math.max(0, (Date.now() - started) / 1000));
  const hesitationBar = configValue<boolean>(config, "hesitation_bar") !== false;
  const hesitationSec = Number((builtinContent().scoring_rules as Record<string, unknown>).hesitation_timeout_sec ?? 3);

  useEffect(() => {
    setFluent(false);
    setHalting(false);
    setFixMarks(false);
  }, [state.state]);

  // The story clock: four refreshes a second and one on coming back; at the limit the page stops it itself.
  useEffect(() => {
    if (paper || view.subtask !== "STORY" || started === null || stopped) return;
    const refresh = () => {
      tick((n) => n + 1);
      if ((Date.now() - started) / 1000 >= limit) {
        navigator.vibrate?.(300);
        void send({ type: "STORY_STOP", elapsed_seconds: limit });
      }
    };
    const id = setInterval(refresh, 250);
    const onVis = () => document.visibilityState === "visible" && refresh();
    document.addEventListener("visibilitychange", onVis);
    return () => {
      clearInterval(id);
      document.removeEventListener("visibilitychange", onVis);
    };
  }, [view.subtask, started, stopped, limit]);

  if (state.state === "S2B") return <Questions state={state} card={view.card ?? null} send={send} />;
  if (!view.items || !view.lines) return null;

  const timer: TimerState =
    view.subtask !== "STORY" ? "NONE" : stopped ? "STOPPED" : paper ? "NONE" : started === null ? "WAITING" : "RUNNING";
  const needBracket = stopped && work.story_bracket === null;
  const bracketMode = stopped && !fixMarks;
  const onAction = (index: number, action: ItemAction) => {
    setCurrent(index);
    void send({ type: "ITEM", index, action });
  };
  const onSkip = (line: Line, skip: boolean) => void send({ type: skip ? "SKIP_LINE" : "UNSKIP_LINE", line });
  const reminderUsed = work.letter_name_prompts >= 1;

  return (
    <div class={`subtask s-${state.state}`}>
      {view.card && <p class="card-line">{view.card}</p>}
      <h2>{view.subtask_label}</h2>
      {view.practice_item && (
        <p>
          Practice: <strong>{view.practice_item}</strong> (not scored)
        </p>
      )}
      {view.subtask === "STORY" && paper && (
        <SheetSeconds
          limit={limit}
          seconds={seconds}
          setSeconds={setSeconds}
          stopped={stopped}
          onSet={(sec) => void send({ type: "STORY_STOP", elapsed_seconds: sec })}
          fixMarks={fixMarks}
          setFixMarks={setFixMarks}
        />
      )}
      {view.subtask === "STORY" && !paper && (
        <div class="story-timer toolbar">
          <span class="clock" aria-live="off" role="timer">
            {fmt(limit - elapsed)}
          </span>
          {started === null || (!stopped && work.marks.length === 0) ? (
            <button type="button" class="vrd-btn vrd-btn-primary" onClick={() => void send({ type: "STORY_START" })}>
              {started === null ? "Start" : "Start again"}
            </button>
          ) : null}
          {started !== null && !stopped && (
            <button
              type="button"
              onClick={() =>
                void send({
                  type: "STORY_STOP",
                  elapsed_seconds: Math.min(limit, Math.max(1, Math.round((Date.now() - started) / 1000))),
                })
              }
            >
              Finished early
            </button>
          )}
          {stopped && (
            <button type="button" aria-pressed={fixMarks} onClick={() => setFixMarks(!fixMarks)}>
              Fix marks
            </button>
          )}
        </div>
      )}
      {needBracket && <p class="notice">Time! Tap the last word the child read to place ].</p>}
      {view.banner && (
        <div class="stop-banner" role="status">
          <span>{view.banner.text}</span>
          <button type="button" onClick={() => void send({ type: "STEP_DOWN" })}>
            {view.banner.button}
          </button>
        </div>
      )}
      {hesitationBar && timer !== "WAITING" && (
        <div class="hesitation" aria-hidden="true">
          <span key={`${work.marks.length}-${JSON.stringify(work.marks).length}`} style={{ animationDuration: `${hesitationSec}s` }} />
        </div>
      )}
      <Grid
        key={state.state}
        mode={view.subtask === "STORY" ? mode : undefined}
        items={view.items}
        lines={view.lines}
        marks={work.marks}
        watch={view.watch}
        timer={timer}
        bracketMode={bracketMode}
        bracket={work.story_bracket}
        lettersLayout={view.subtask === "LETTER"}
        below={
          view.letters
            ? (i) => (
                <span class="letter-note">
                  {view.letters![i].says}
                  {view.letters![i].note ? ` · ${view.letters![i].note}` : ""}
                </span>
              )
            : undefined
        }
        onAction={onAction}
        onSkip={onSkip}
        onBracket={(i) => void send({ type: "STORY_BRACKET", index: i })}
      />
      {view.subtask === "LETTER" && (
        <div class="toolbar">
          <button
            type="button"
            title={reminderUsed ? "The child named a letter again: marks it wrong (E-nm)" : undefined}
            onClick={() => void send(reminderUsed ? { type: "LETTER_NAME", index: current } : { type: "LETTER_NAME" })}
          >
            {reminderUsed ? "Letter name again (E-nm)" : "Reminder: say the sound, not the letter name"}
          </button>
          {reminderUsed && <span class="tag">Reminder used</span>}
        </div>
      )}
      <div class="done-row">
        {view.subtask === "PARAGRAPH" && (
          <>
            <label>
              <input type="checkbox" checked={fluent} onChange={(e) => setFluent((e.target as HTMLInputElement).checked)} />{" "}
              Fluent sentence reading
            </label>
            <label>
              <input type="checkbox" checked={halting} onChange={(e) => setHalting((e.target as HTMLInputElement).checked)} />{" "}
              Halting (word by word)
            </label>
          </>
        )}
        {view.subtask === "STORY" && (
          <label>
            <input type="checkbox" checked={fluent} onChange={(e) => setFluent((e.target as HTMLInputElement).checked)} /> Fluent
          </label>
        )}
        <button
          type="button"
          class="vrd-btn vrd-btn-primary"
          disabled={view.subtask === "STORY" && (!stopped || work.story_bracket === null)}
          onClick={() => {
            const done: Record<string, Omit<Event, "at">> = {
              PARAGRAPH: { type: "PARAGRAPH_DONE", fluent, halting },
              STORY: { type: "STORY_DONE", fluent },
              REAL_WORD: { type: "REAL_WORDS_DONE" },
              NONWORD: { type: "NONWORDS_DONE" },
              LETTER: { type: "LETTERS_DONE" },
            };
            void send(done[view.subtask!]);
          }}
        >
          Done
        </button>
      </div>
    </div>
  );
}

export function Questions({
  state,
  card,
  send,
  questions,
  answers,
}: {
  state: MachineState | null;
  card: string | null;
  send: (e: Omit<Event, "at">) => Promise<void>;
  /** Questions and answers kept outside a placement machine (the big assessment's passage). */
  questions?: Question[];
  answers?: Response[];
}) {
  const qs = questions ?? (state ? runView(state).questions ?? [] : []);
  const responses = answers ?? state?.work.responses ?? [];
  return (
    <div class="questions">
      {card && <p class="card-line">{card}</p>}
      <h2>Questions</h2>
      <ol>
        {qs.map((q) => {
          const r = responses.find((x) => x.q_id === q.q_id);
          const answer = (is_correct: boolean, response_lang: Lang) =>
            void send({ type: "COMPREHENSION_ANSWER", q_id: q.q_id, is_correct, response_lang });
          return (
            <li key={q.q_id} class="question">
              <p>
                <strong>{q.en_prompt}</strong> Accept: {q.expected_concepts.join(" / ")}
              </p>
              <p lang="ig">
                <em>{q.ig_support_prompt}</em>
              </p>
              <div class="toolbar" role="group" aria-label={`${q.q_id} answer`}>
                <button type="button" aria-pressed={r?.is_correct === true} onClick={() => answer(true, r?.response_lang ?? "EN")}>
                  Right
                </button>
                <button type="button" aria-pressed={r?.is_correct === false} onClick={() => answer(false, r?.response_lang ?? "EN")}>
                  Wrong
                </button>
              </div>
              <div class="toolbar" role="group" aria-label={`${q.q_id} language`}>
                {LANGS.map(([code, label]) => (
                  <button
                    key={code}
                    type="button"
                    aria-pressed={r?.response_lang === code}
                    disabled={!r}
                    onClick={() => answer(r?.is_correct ?? false, code)}
                  >
                    {label}
                  </button>
                ))}
              </div>
            </li>
          );
        })}
      </ol>
      <button type="button" class="vrd-btn vrd-btn-primary" disabled={responses.length < qs.length} onClick={() => void send({ type: "COMPREHENSION_DONE" })}>
        Done
      </button>
    </div>
  );
}
