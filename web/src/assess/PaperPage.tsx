// Typing in a paper record sheet afterwards: child, form, the sheet's date and the child's assent, then the
// sheet's sections with the same grids as the run (no timer: typed seconds, a tap on the ] word). At each
// routing point the section the sheet went to may replace the rule's; each such change is kept on the record.
import { useRef, useState } from "preact/hooks";
import "../ui";
import { useUnlock } from "../auth/unlock";
import { linkTo } from "../app/route";
import {
  applyEvent,
  eventProblem,
  newAssessment,
  overrideRoute,
  routeChoices,
  type Assessment,
  type Event,
  type FormId,
  type MachineState,
} from "../core/assess";
import type { Student } from "../core/roster";
import { getStore } from "../store";
import { useClub } from "../roster/common";
import { todayLocal } from "../roster/data";
import { Questions, Subtask } from "./AssessPage";
import { ResultCard } from "./Result";
import { commitState } from "./run";
import { assessmentSaver, NOT_SAVED_TEXT } from "./saver";
import { SheetStart } from "./sheetParts";
import "./assess.css";

const ROUTING = new Set(["PARAGRAPH_DONE", "STORY_DONE", "REAL_WORDS_DONE", "NONWORDS_DONE", "LETTERS_DONE", "STEP_DOWN"]);
const SECTION: Record<string, string> = {
  S2A: "2 Story",
  S3A: "4 Words",
  S3B: "5 Made-up words",
  S4: "6 Letter sounds",
  L0: "Level L0",
  L1: "Level L1",
  L2: "Level L2",
  L3: "Level L3",
  L4: "Level L4 (3 Questions)",
};

export default function PaperPage() {
  const unlock = useUnlock();
  const club = useClub();
  const [studentId, setStudentId] = useState("");
  const [form, setForm] = useState<FormId>("FORM_A");
  const [date, setDate] = useState(todayLocal());
  const [record, setRecord] = useState<Assessment | null>(null);
  const [state, setState] = useState<MachineState | null>(null);
  const [preview, setPreview] = useState<{ next: MachineState; rule: string; options: string[] } | null>(null);
  const [student, setStudent] = useState<Student | null>(null);
  const [error, setError] = useState("");
  const recordRef = useRef<Assessment | null>(null);
  const stateRef = useRef<MachineState | null>(null);
  const chain = useRef<Promise<void>>(Promise.resolve());
  recordRef.current = record;
  stateRef.current = state;
  const cohort = unlock.cohort;
  if (!cohort) return <p>There is no club on this device yet.</p>;
  if (club.loading) return <p>Loading…</p>;
  const active = club.students.filter((s) => s.active);

  async function start(granted: boolean) {
    setError("");
    const s = club.students.find((x) => x.student_id === studentId);
    if (!s) {
      setError("Choose the child on the sheet.");
      return;
    }
    const store = getStore();
    const t = unlock.teacher;
    const made = newAssessment({
      assessment_id: store.newId(),
      cohort: cohort!,
      student_id: s.student_id,
      device_id: await store.deviceId(),
      teacher: t ? { teacher_id: t.teacher_id, seat: t.seat } : null,
      form_id: form,
      class_session_id: null,
      now: new Date().toISOString(),
      today: todayLocal(),
      source: "PAPER",
      sheet_date: date,
    });
    if (!made.ok) {
      setError(made.message);
      return;
    }
    setStudent(s);
    const ev = { type: "ASSENT", granted, at: new Date().toISOString() } as Event;
    const r = await commitState(made.value, applyEvent(made.value.machine_state!, ev), { cohort: cohort!, student: s });
    setRecord(r.record);
    setState(r.record.machine_state ?? null);
    if (r.student) setStudent(r.student);
  }

  async function commit(next: MachineState, override: { at: string; rule: string; taken: string } | null) {
    const current = recordRef.current;
    if (!current || !student) return;
    const base = override ? { ...current, paper_route_overrides: [...(current.paper_route_overrides ?? []), override] } : current;
    try {
      const r = await commitState(base, next, { cohort: cohort!, student });
      recordRef.current = r.record;
      stateRef.current = next.status === "IN_PROGRESS" ? next : null;
      setRecord(r.record);
      setState(stateRef.current);
      if (r.student) setStudent(r.student);
    } catch (e) {
      setError(e instanceof Error ? e.message : String(e));
    }
  }

  // One event at a time, each on the newest state, so quick taps keep every mark.
  function send(e: Omit<Event, "at">): Promise<void> {
    const at = new Date().toISOString();
    chain.current = chain.current.then(async () => {
      const state = stateRef.current;
      if (!state) return;
      const ev = { ...e, at } as Event;
      const problem = eventProblem(state, ev);
      if (problem) {
        setError(problem);
        return;
      }
      setError("");
      const next = applyEvent(state, ev);
      const choices = ROUTING.has(ev.type) ? routeChoices(next) : null;
      if (choices) setPreview({ next, rule: choices.rule, options: choices.options });
      else await commit(next, null);
    });
    return chain.current;
  }

  function take(option: string) {
    if (!preview) return;
    const r = overrideRoute(preview.next, option, new Date().toISOString());
    if (!r.ok) {
      setError(r.message);
      return;
    }
    setPreview(null);
    void commit(r.value.state, r.value.override);
  }

  return (
    <section class="assess-page paper-page">
      <h1>Enter a paper sheet</h1>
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
            <select value={studentId} onChange={(e) => setStudentId((e.target as HTMLSelectElement).value)}>
              <option value="">Choose…</option>
              {active.map((s) => (
                <option key={s.student_id} value={s.student_id}>
                  {s.learner_code} {s.display_name}
                </option>
              ))}
            </select>
          </label>
          <div class="toolbar" role="group" aria-label="Form">
            {(["FORM_A", "FORM_B"] as FormId[]).map((f) => (
              <button key={f} type="button" aria-pressed={form === f} onClick={() => setForm(f)}>
                {f === "FORM_A" ? "Form A" : "Form B"}
              </button>
            ))}
          </div>
          <SheetStart date={date} setDate={setDate} start={(granted) => void start(granted)} />
        </div>
      ) : preview ? (
        <div class="route-choice vrd-card">
          <p>
            The rule goes to <strong>{SECTION[preview.rule] ?? preview.rule}</strong>. Where did the sheet go?
          </p>
          <div class="toolbar">
            {preview.options.map((o) => (
              <button key={o} type="button" class={o === preview.rule ? "vrd-btn vrd-btn-primary" : "vrd-btn"} onClick={() => take(o)}>
                {SECTION[o] ?? o}
              </button>
            ))}
            <button type="button" onClick={() => setPreview(null)}>
              Back
            </button>
          </div>
        </div>
      ) : state ? (
        state.state === "S2B" ? (
          <Questions state={state} card={null} send={send} />
        ) : (
          <Subtask state={state} config={cohort.config} send={send} paper />
        )
      ) : (
        <div>
          {record.status === "ABORTED_NO_ASSENT" ? (
            <p>If the child says no, nothing is scored. You can try again another day.</p>
          ) : (
            student && <ResultCard record={record} student={student} />
          )}
          <p>
            <a href={linkTo("/student", { id: record.student_id })}>Back to the child</a>
          </p>
        </div>
      )}
    </section>
  );
}
