// The big assessment run by touch or keys: assent, the intro, the gate (the placement check on the big form),
// the timed grids and passage, the questions and the wrap-up. Every accepted event is saved behind the page,
// so a reload opens the run where it was.
import { useEffect, useMemo, useRef, useState } from "preact/hooks";
import "../../ui";
import { useUnlock } from "../../auth/unlock";
import { linkTo, useRoute } from "../../app/route";
import { waveRunView, type WaveAssessment } from "../../core/assess-wave";
import type { Student } from "../../core/roster";
import { todayLocal } from "../../roster/data";
import { RunError } from "../run";
import { stopWithoutResult } from "../sheetParts";
import { assessmentSaver, NOT_SAVED_TEXT } from "../saver";
import { AssentStep, Ended, Phase, runLine, WaveContentBroken, waveProblems, type WaveSend } from "./parts";
import { openWaveRun, runWaveEvent } from "./run";
import "../assess.css";
import "./wave.css";

const TITLE = "Big assessment";

function useSaverStatus(): string {
  const saver = assessmentSaver();
  const [s, setS] = useState(saver.state());
  useEffect(() => saver.subscribe(setS), [saver]);
  return s === "failed" ? NOT_SAVED_TEXT : "";
}

export default function WaveRunPage() {
  if (waveProblems().length > 0) return <WaveContentBroken title={TITLE} />;
  return <WaveRun />;
}

function WaveRun() {
  const unlock = useUnlock();
  const route = useRoute();
  const [record, setRecord] = useState<WaveAssessment | null>(null);
  const [student, setStudent] = useState<Student | null>(null);
  const [error, setError] = useState("");
  const [problem, setProblem] = useState("");
  const latest = useRef<WaveAssessment | null>(null);
  const chain = useRef<Promise<void>>(Promise.resolve());
  latest.current = record;
  const saveText = useSaverStatus();
  const cohort = unlock.cohort;
  const q = route.query;
  const state = record?.wave_machine_state ?? null;
  const view = useMemo(() => (state ? waveRunView(state, (cohort?.config as Record<string, unknown>) ?? {}) : null), [state, cohort]);

  useEffect(() => {
    let stop = false;
    setError("");
    setRecord(null);
    const t = unlock.teacher;
    openWaveRun(
      { id: q.id, student: q.student, class_session: q.class_session },
      {
        cohort,
        teacher: t ? { teacher_id: t.teacher_id, seat: t.seat } : null,
        now: new Date().toISOString(),
        today: todayLocal(),
        can: (p) => unlock.can(p),
      },
    )
      .then((o) => {
        if (stop) return;
        setRecord(o.record);
        setStudent(o.student);
      })
      .catch((e: unknown) => !stop && setError(e instanceof RunError ? e.message : String(e)));
    return () => {
      stop = true;
    };
  }, [q.id, q.student, q.class_session, cohort?.cohort_id]);

  if (error)
    return (
      <section class="assess-page wave-page">
        <h1>{TITLE}</h1>
        <p role="alert">{error}</p>
      </section>
    );
  if (!record || !student || !cohort) return <p>Loading…</p>;

  // One event after another on the newest record: a burst of taps keeps every mark.
  const send: WaveSend = (e) => {
    const at = new Date().toISOString();
    chain.current = chain.current.then(async () => {
      const current = latest.current;
      if (!current || !cohort || !student) return;
      try {
        const r = await runWaveEvent(current, { at, ...e } as never, { cohort, student });
        latest.current = r.record;
        setProblem(r.problem ?? "");
        setRecord(r.record);
        if (r.student) setStudent(r.student);
      } catch (err) {
        setProblem(err instanceof Error ? err.message : String(err));
      }
    });
    return chain.current;
  };

  const line = state ? runLine(state) : record.wave ? runLine(record.wave) : "";
  return (
    <section class="assess-page wave-page">
      <h1>
        {TITLE} · {student.display_name}
      </h1>
      {line && <p class="run-line">{line}</p>}
      {saveText && (
        <p class="save-warning" role="alert">
          {saveText}
        </p>
      )}
      {problem && <p class="error-line">{problem}</p>}
      {!state || !view ? (
        <>
          <Ended record={record} />
          <p>
            <a href={linkTo("/student", { id: student.student_id })}>Back to {student.display_name}</a>
          </p>
        </>
      ) : view.phase === "ASSENT" ? (
        <AssentStep onAssent={(granted) => void send({ type: "ASSENT", granted })} />
      ) : (
        <Phase state={state} view={view} config={cohort.config} send={send} />
      )}
      {state && view && view.phase !== "ASSENT" && (
        <p>
          <button
            type="button"
            class="vrd-btn"
            onClick={() => stopWithoutResult({ chain, latest, running: (r) => !!r.wave_machine_state, setRecord, setProblem })}
          >
            Stop without a result
          </button>
        </p>
      )}
    </section>
  );
}
