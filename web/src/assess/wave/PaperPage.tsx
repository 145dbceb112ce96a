// Typing in a big assessment record sheet afterwards: child, round, form, the sheet's date and the child's
// assent, then the sheet's sections through the same events as the run, with no clock: the seconds come
// from the sheet. The record is a paper entry (no duration).
import { useMemo, useRef, useState } from "preact/hooks";
import "../../ui";
import { useUnlock } from "../../auth/unlock";
import { linkTo } from "../../app/route";
import { waveLaunch, type Wave, type WaveForm } from "../../core/assess-queue";
import { waveRunView, type WaveAssessment } from "../../core/assess-wave";
import { weekNumberOf } from "../../core/programme";
import type { Student } from "../../core/roster";
import { getStore } from "../../store";
import { useClub } from "../../roster/common";
import { todayLocal } from "../../roster/data";
import { listAssessments, RunError } from "../run";
import { assessmentSaver, NOT_SAVED_TEXT } from "../saver";
import { SheetStart } from "../sheetParts";
import { Ended, FORM_LABEL, Phase, runLine, WAVE_LABEL, WaveContentBroken, waveProblems, type WaveSend } from "./parts";
import { runWaveEvent, startWaveRun } from "./run";
import "../assess.css";
import "./wave.css";

const TITLE = "Enter a big assessment sheet";
const WAVES: Wave[] = ["BASELINE", "MIDLINE", "ENDLINE"];
const FORMS: WaveForm[] = ["WAVE_A", "WAVE_B", "WAVE_C"];

export default function WavePaperPage() {
  if (waveProblems().length > 0) return <WaveContentBroken title={TITLE} />;
  return <WavePaper />;
}

function WavePaper() {
  const unlock = useUnlock();
  const club = useClub();
  const [studentId, setStudentId] = useState("");
  const [wave, setWave] = useState<Wave>("BASELINE");
  const [form, setForm] = useState<WaveForm>("WAVE_A");
  const [date, setDate] = useState(todayLocal());
  const [record, setRecord] = useState<WaveAssessment | null>(null);
  const [student, setStudent] = useState<Student | null>(null);
  const [error, setError] = useState("");
  const latest = useRef<WaveAssessment | null>(null);
  const chain = useRef<Promise<void>>(Promise.resolve());
  latest.current = record;
  const cohort = unlock.cohort;
  const state = record?.wave_machine_state ?? null;
  const view = useMemo(() => (state ? waveRunView(state, (cohort?.config as Record<string, unknown>) ?? {}) : null), [state, cohort]);
  if (!cohort) return <p>There is no club on this device yet.</p>;
  if (club.loading) return <p>Loading…</p>;
  const active = club.students.filter((s) => s.active);

  // The round and form the core would offer this child on the sheet's date; the sheet can say otherwise.
  async function pickChild(id: string) {
    setStudentId(id);
    const s = club.students.find((x) => x.student_id === id);
    if (!s || !cohort) return;
    try {
      const all = await listAssessments(String(cohort.cohort_id));
      const week = weekNumberOf(date, String(cohort.start_date));
      const offer = waveLaunch((cohort.config as Record<string, unknown>) ?? {}, week, s as never, club.students as never, all as never);
      if (offer.ok) {
        setWave(offer.value.wave);
        setForm(offer.value.form_id);
      }
    } catch {
      // keep the teacher's choice
    }
  }

  async function start(granted: boolean) {
    setError("");
    const s = club.students.find((x) => x.student_id === studentId);
    if (!s || !cohort) {
      setError("Choose the child on the sheet.");
      return;
    }
    const t = unlock.teacher;
    try {
      const made = await startWaveRun(
        s,
        {
          cohort,
          teacher: t ? { teacher_id: t.teacher_id, seat: t.seat } : null,
          now: new Date().toISOString(),
          today: todayLocal(),
          can: (p) => unlock.can(p),
        },
        getStore(),
        { source: "PAPER", sheet_date: date, wave, form_id: form },
      );
      setStudent(s);
      // The sheet starts where the child agreed: no intro to read out.
      let r = await runWaveEvent(made, { type: "ASSENT", granted, at: new Date().toISOString() }, { cohort, student: s });
      if (granted && !r.problem) r = await runWaveEvent(r.record, { type: "INTRO_DONE", at: new Date().toISOString() }, { cohort, student: s });
      latest.current = r.record;
      setRecord(r.record);
    } catch (e) {
      setError(e instanceof RunError || e instanceof Error ? e.message : String(e));
    }
  }

  const send: WaveSend = (e) => {
    const at = new Date().toISOString();
    chain.current = chain.current.then(async () => {
      const current = latest.current;
      if (!current || !student || !cohort) return;
      try {
        const r = await runWaveEvent(current, { at, ...e } as never, { cohort, student });
        setError(r.problem ?? "");
        latest.current = r.record;
        setRecord(r.record);
      } catch (err) {
        setError(err instanceof Error ? err.message : String(err));
      }
    });
    return chain.current;
  };

  return (
    <section class="assess-page paper-page wave-page">
      <h1>{TITLE}</h1>
      {assessmentSaver().state() === "failed" && <p class="save-warning">{NOT_SAVED_TEXT}</p>}
      {error && (
        <p class="error-line" role="alert">
          {error}
        </p>
      )}
      {!record ? (
        <div>
          <label class="field">
            Child
            <select value={studentId} onChange={(e) => void pickChild((e.target as HTMLSelectElement).value)}>
              <option value="">Choose…</option>
              {active.map((s) => (
                <option key={s.student_id} value={s.student_id}>
                  {s.learner_code} {s.display_name}
                </option>
              ))}
            </select>
          </label>
          <div class="toolbar" role="group" aria-label="Round">
            {WAVES.map((w) => (
              <button key={w} type="button" aria-pressed={wave === w} onClick={() => setWave(w)}>
                {WAVE_LABEL[w]}
              </button>
            ))}
          </div>
          <div class="toolbar" role="group" aria-label="Form">
            {FORMS.map((f) => (
              <button key={f} type="button" aria-pressed={form === f} onClick={() => setForm(f)}>
                {FORM_LABEL[f]}
              </button>
            ))}
          </div>
          <p class="run-line">{runLine({ wave, form_id: form })}</p>
          <SheetStart date={date} setDate={setDate} start={(granted) => void start(granted)} />
        </div>
      ) : state && view ? (
        <>
          <p class="run-line">{runLine(state)}</p>
          <Phase state={state} view={view} config={cohort.config} send={send} paper />
        </>
      ) : (
        <>
          <Ended record={record} />
          <p>
            <a href={linkTo("/student", { id: record.student_id })}>Back to the child</a>
          </p>
        </>
      )}
    </section>
  );
}
