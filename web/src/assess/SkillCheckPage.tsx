// One child's skill check, part by part on a timer, item by item; then the next-step plan to approve or change.
// Every tap is an event the core applies and the page stores at once; finishing writes check, plan, replaced
// plans and settled class notes together.
import "./skill.css";
import { Button, CommitInput, PageHeader } from "../ui";
import { useEffect, useMemo, useRef, useState } from "preact/hooks";
import { useUnlock } from "../auth/unlock";
import { navigate, useRoute } from "../app/route";
import { getStore } from "../store";
import {
  ERROR_TYPES,
  FOCUS_LABEL,
  DECISION_LABEL,
  PART_ORDER,
  STATUS_LABEL,
  SUBTEST_LABEL,
  allowedParts,
  applyCheckEvent,
  approvePlan,
  checkTrackOf,
  chooseCheckForm,
  finishCheck,
  homePacks,
  leaveRun,
  newSkillCheck,
  nextInRun,
  nextStepPlan,
  overridePlan,
  partItems,
  partState,
  readLaunchRun,
  stopCheck,
  type CheckEvent,
  type Misread,
  type PartId,
  type Plan,
  type Purpose,
  type SkillCheck,
} from "../core/assess-skill";
import { currentSession, type Student } from "../core/roster";
import { weekNumberOf } from "../core/programme";
import { ErrorLine, Loading, NoClub, Notice, useClub } from "../roster/common";
import { createSaveQueue, errorText, nowIso, todayLocal } from "../roster/data";
import { decidePlan, listChecks, listNotes, listPlans, saveCheck, saveFinishedCheck } from "./skillData";
import { firstName } from "./skillCommon";

const saves = createSaveQueue();

function partsOf(check: SkillCheck): PartId[] {
  return PART_ORDER.filter((p) =>
    check.planned_subtests.includes(p === "4A" || p === "4B" ? "subtest4_read" : (p as never)),
  );
}

function markText(m: boolean | null | undefined): string {
  return m === true ? "right" : m === false ? "wrong" : "not marked";
}

export default function SkillCheckPage() {
  const unlock = useUnlock();
  const route = useRoute();
  const club = useClub();
  const studentId = route.query.id ?? "";
  const obs = route.query.obs ?? "";
  const purpose: Purpose =
    route.query.purpose === "MOVE_UP_CHECK" ? "MOVE_UP_CHECK" : obs ? "TRIGGERED" : "ON_DEMAND";
  const run = readLaunchRun(route.query);
  const [check, setCheck] = useState<SkillCheck | null>(null);
  const [plan, setPlan] = useState<Plan | null>(null);
  const [device, setDevice] = useState("");
  const [error, setError] = useState("");
  const [notice, setNotice] = useState("");
  const [loading, setLoading] = useState(true);
  const [, setTick] = useState(0);
  const timeUpSent = useRef("");
  const student = club.students.find((s) => s.student_id === studentId);

  useEffect(() => {
    if (club.loading || !club.cohort) return;
    let live = true;
    setLoading(true);
    setPlan(null);
    setNotice("");
    setError("");
    void (async () => {
      try {
        const store = getStore();
        const dev = await store.deviceId();
        const checks = await listChecks(club.cohort!.cohort_id);
        const mine = checks.filter((c) => c.student_id === studentId);
        const today = todayLocal();
        const open = mine
          .filter((c) => c.status === "IN_PROGRESS" && c.device_id === dev)
          .sort((a, b) => (a.id < b.id ? 1 : -1))[0];
        const done = mine
          .filter(
            (c) =>
              c.status === "COMPLETED" &&
              c.assessed_on === today &&
              (c.purpose === "MOVE_UP_CHECK") === (purpose === "MOVE_UP_CHECK") &&
              (!obs || c.trigger_observation_id === obs),
          )
          .sort((a, b) => (a.updated_at < b.updated_at ? 1 : -1))[0];
        const found = open ?? done ?? (student ? draftCheck(student, checks, dev) : null);
        let p: Plan | null = null;
        if (found?.status === "COMPLETED") {
          const plans = await listPlans(club.cohort!.cohort_id);
          p = plans.find((x) => x.source_assessment_id === found!.id) ?? null;
        }
        if (!live) return;
        setDevice(dev);
        setCheck(found);
        setPlan(p);
      } catch (e) {
        if (live) setError(errorText(e));
      } finally {
        if (live) setLoading(false);
      }
    })();
    return () => {
      live = false;
    };
  }, [club.loading, club.cohort?.cohort_id, studentId, obs, purpose]);

  function draftCheck(s: Student, checks: SkillCheck[], dev: string): SkillCheck | null {
    const cohort = club.cohort!;
    const today = todayLocal();
    const session = currentSession(club.sessions, today);
    let week = session?.week_number ?? 0;
    if (!session) {
      try {
        week = weekNumberOf(today, cohort.start_date);
      } catch {
        week = 0;
      }
    }
    const a = newSkillCheck({
      id: getStore().newId(),
      cohort_id: cohort.cohort_id,
      student_id: s.student_id,
      ...(session ? { session_id: session.class_session_id } : {}),
      week_number: Math.max(0, week),
      assessed_on: today,
      assessor_teacher_id: unlock.teacher?.teacher_id ?? "",
      device_id: dev,
      form_id: chooseCheckForm(checks, { student_id: s.student_id, device_id: dev, today }),
      purpose,
      ...(obs ? { trigger_observation_id: obs } : {}),
      track: checkTrackOf(s),
      requested: route.query.prefill ? route.query.prefill.split(",") : null,
      now: nowIso(),
    });
    if (!a.ok) {
      setError(a.message);
      return null;
    }
    return a.value;
  }

  // The countdown: redraw while a part's clock runs, and tell the core when the time is up.
  const current = check?.run?.current ?? null;
  const running = !!(current && check?.run?.works[current]?.running_since);
  useEffect(() => {
    if (!running || !check || !current) return;
    const t = setInterval(() => {
      setTick((n) => n + 1);
      const st = partState(check, current, nowIso());
      const key = `${check.id}:${current}:${check.run?.works[current]?.running_since}`;
      if (st.state === "STOPPED" && timeUpSent.current !== key) {
        timeUpSent.current = key;
        send({ type: "TIME_UP" });
      }
    }, 250);
    return () => clearInterval(t);
  }, [running, check, current]);

  function send(event: CheckEvent) {
    if (!check) return;
    const a = applyCheckEvent(check, { at: nowIso(), ...event });
    if (!a.ok) {
      setError(a.message);
      return;
    }
    setError("");
    setCheck(a.value);
    saves.run(() => saveCheck(a.value)).catch((e) => setError(`Could not save: ${errorText(e)}`));
  }

  async function finish() {
    if (!check || !club.cohort) return;
    const done = finishCheck(check, { student: student ?? null }, nowIso(), device);
    if (!done.ok) return setError(done.message);
    const p = nextStepPlan(done.value, {
      track: check.run?.track ?? checkTrackOf(student),
      first_name: firstName(student),
      id: getStore().newId(),
      now: nowIso(),
      device_id: device,
    });
    if (!p.ok) return setError(p.message);
    try {
      await saves.run(() => Promise.resolve());
      const stored = await saveFinishedCheck(done.value, p.value);
      setCheck(stored.check);
      setPlan(stored.plan);
      setError("");
    } catch (e) {
      setError(`Could not save: ${errorText(e)}`);
    }
  }

  async function stop() {
    if (!check) return;
    const a = stopCheck(check, nowIso(), device);
    if (!a.ok) return setError(a.message);
    setCheck(a.value);
    try {
      await saves.run(() => saveCheck(a.value));
      setNotice("The skill check was stopped.");
    } catch (e) {
      setError(`Could not save: ${errorText(e)}`);
    }
  }

  async function goNext() {
    if (!club.cohort) return;
    const notes = await listNotes(club.cohort.cohort_id);
    const next = nextInRun(route.query, notes);
    if (next) navigate(next.path, next.query);
    else {
      setNotice("That was the last child of the list.");
      navigate("/student/assess", leaveRun(route.query));
    }
  }

  if (!club.cohort) return <NoClub />;
  if (club.loading || loading) return <Loading />;
  if (!student) return <p>That child is not on this device.</p>;
  const heading = purpose === "MOVE_UP_CHECK" ? "Made-up word check (30 seconds)" : "Skill check";

  return (
    <section class="skill-page">
      <PageHeader title={`${heading} · ${student.display_name}`} />
      {run && (
        <p class="toolbar">
          <span>{run.label}</span>
          <button type="button" onClick={() => navigate("/student/assess", leaveRun(route.query))}>
            Leave the list
          </button>
        </p>
      )}
      <Notice text={notice} />
      <ErrorLine text={error} />
      {!check ? null : check.status === "IN_PROGRESS" ? (
        <Running check={check} send={send} onFinish={finish} onStop={stop} />
      ) : (
        <Finished check={check} send={send} />
      )}
      {plan && (
        <PlanReview
          plan={plan}
          firstName={firstName(student)}
          by={unlock.teacher?.teacher_id ?? ""}
          onChange={setPlan}
        />
      )}
      {run && check && check.status !== "IN_PROGRESS" && (
        <p>
          <button type="button" onClick={() => void goNext()}>
            Next child
          </button>
        </p>
      )}
    </section>
  );
}

function Running(props: { check: SkillCheck; send: (e: CheckEvent) => void; onFinish: () => void; onStop: () => void }) {
  const { check, send } = props;
  const parts = partsOf(check);
  const started = Object.values(check.run?.works ?? {}).some((w) => w.begun) || Object.keys(check.subtests).length > 0;
  return (
    <div>
      <p class="toolbar">
        <label>
          Form{" "}
          <select
            value={check.form_id}
            disabled={started}
            onChange={(e) => send({ type: "SET_FORM", form: e.currentTarget.value })}
          >
            {["A", "B", "C", "D"].map((f) => (
              <option value={f}>{f}</option>
            ))}
          </select>
        </label>
      </p>
      <fieldset>
        <legend>Parts to check</legend>
        <div class="chips">
          {allowedParts(check.run?.track ?? "B1", check.purpose).map((sub) => {
            const on = check.planned_subtests.includes(sub);
            return (
              <label>
                <input
                  type="checkbox"
                  checked={on}
                  onChange={(e) => {
                    // The box follows the record: a refused change leaves it as it was.
                    e.currentTarget.checked = on;
                    send({
                      type: "SET_PLANNED",
                      parts: on ? check.planned_subtests.filter((x) => x !== sub) : [...check.planned_subtests, sub],
                    });
                  }}
                />{" "}
                {SUBTEST_LABEL[sub]}
              </label>
            );
          })}
        </div>
      </fieldset>
      {parts.map((p) => (
        <PartBox key={p} check={check} part={p} send={send} />
      ))}
      <p class="toolbar">
        <Button variant="primary" onClick={props.onFinish}>
          Finish check
        </Button>
        <button type="button" onClick={props.onStop}>
          Stop check
        </button>
      </p>
    </div>
  );
}

function PartBox(props: { check: SkillCheck; part: PartId; send: (e: CheckEvent) => void }) {
  const { check, part, send } = props;
  const st = partState(check, part, nowIso());
  const isCurrent = check.run?.current === part;
  const items = useMemo(() => partItems(check, part), [check.form_id, check.subtests, part, check.purpose]);
  const work = check.run?.works[part];
  const timed = items.limit_sec !== null;
  const headingId = `part-${part}`;
  if (st.state === "FINISHED" && st.result) {
    return (
      <section class="part" aria-labelledby={headingId}>
        <h2 id={headingId}>{items.label}</h2>
        <p class="result">
          {STATUS_LABEL[st.result.status]} · score {st.result.score}
          {st.result.early_stop ? " · stopped early" : ""}
        </p>
      </section>
    );
  }
  return (
    <section class={isCurrent ? "part current" : "part"} aria-labelledby={headingId}>
      <h2 id={headingId}>{items.label}</h2>
      {!isCurrent ? (
        <button type="button" onClick={() => send({ type: "OPEN", part })}>
          Open {items.label}
        </button>
      ) : (
        <>
          <p class="toolbar">
            {timed && (
              <span class="countdown" aria-label="Seconds left">
                {Math.ceil(st.remaining_sec ?? 0)}
              </span>
            )}
            {!work?.begun && (
              <button type="button" onClick={() => send({ type: "START" })}>
                Start
              </button>
            )}
            {timed && st.state === "RUNNING" && (
              <button type="button" onClick={() => send({ type: "PAUSE" })}>
                Pause
              </button>
            )}
            {timed && st.state === "PAUSED" && (
              <button type="button" onClick={() => send({ type: "RESUME" })}>
                Resume
              </button>
            )}
            {timed && (st.state === "RUNNING" || st.state === "PAUSED") && (
              <button type="button" onClick={() => send({ type: "STOP" })}>
                Stop
              </button>
            )}
          </p>
          {work?.begun && (
            <>
              <ItemRows part={part} items={items.items} rows={items.rows} marks={work.responses} asked={items.asked} send={send} />
              {part === "4B" && (
                <label>
                  Self-corrections{" "}
                  <CommitInput
                    type="number"
                    min={0}
                    value={work.self_corrections}
                    onChange={(e) => send({ type: "SET_SELF_CORRECTIONS", count: Number(e.currentTarget.value) })}
                  />
                </label>
              )}
              {part === "subtest5_understand" && (
                <>
                  {items.retell_prompt && <p>Then: “{items.retell_prompt}”</p>}
                  <label>
                    <input
                      type="checkbox"
                      checked={work.used_igbo_bridge}
                      onChange={(e) => send({ type: "SET_IGBO_BRIDGE", on: e.currentTarget.checked })}
                    />{" "}
                    Answered in Igbo
                  </label>
                </>
              )}
              <p class="toolbar">
                {items.early_stop_after > 0 && (
                  <button type="button" onClick={() => send({ type: "EARLY_STOP" })}>
                    Early stop
                  </button>
                )}
                <button type="button" onClick={() => send({ type: "FINISH_PART" })}>
                  Finish part
                </button>
              </p>
            </>
          )}
        </>
      )}
    </section>
  );
}

function ItemRows(props: {
  part: PartId;
  items: string[];
  rows: number[][];
  marks: (boolean | null)[];
  asked?: number[];
  send: (e: CheckEvent) => void;
}) {
  const kind =
    props.part === "4B" ? "sentence" : props.part === "4A" ? "words" : props.rows[0]?.length === 1 ? "single" : "";
  return (
    <div>
      {props.rows.map((row) => (
        <div class={`item-row ${kind}`}>
          {row
            .filter((i) => !props.asked || props.asked.includes(i))
            .map((i) => {
              const m = props.marks[i];
              const next = m === null || m === undefined ? { type: "MARK", index: i, right: true } : m ? { type: "MARK", index: i, right: false } : { type: "CLEAR", index: i };
              return (
                <button
                  type="button"
                  class={`item ${m === true ? "right" : m === false ? "wrong" : ""}`}
                  aria-label={`${props.items[i]}: ${markText(m)}`}
                  onClick={() => props.send(next)}
                >
                  {props.items[i]}
                </button>
              );
            })}
        </div>
      ))}
    </div>
  );
}

// After the check: each part's result, and notes on what the child said for items marked wrong.
function Finished(props: { check: SkillCheck; send: (e: CheckEvent) => void }) {
  const { check } = props;
  const [noting, setNoting] = useState<{ part: PartId; index: number } | null>(null);
  const [readAs, setReadAs] = useState("");
  const [errorType, setErrorType] = useState("");
  const parts = partsOf(check).filter((p) => partState(check, p, "").state === "FINISHED");
  const noteOf = (p: PartId, i: number): Misread | undefined =>
    (check.misreads ?? []).find((m) => (m.subtest === "subtest4_read" ? m.part : m.subtest) === p && m.item_index === i);
  return (
    <div>
      <p>{check.status === "COMPLETED" ? "The skill check is finished." : "This skill check was stopped."}</p>
      {check.computed?.memorisation_alert && <p class="notice">Memorisation alert: reads familiar text but cannot blend made-up words.</p>}
      {parts.map((p) => {
        const st = partState(check, p, "");
        const items = partItems(check, p);
        const wrong = (st.result?.responses ?? []).map((m, i) => (m === false ? i : -1)).filter((i) => i >= 0);
        return (
          <section class="part">
            <h2>{items.label}</h2>
            <p class="result">
              {st.result ? `${STATUS_LABEL[st.result.status]} · score ${st.result.score}` : ""}
            </p>
            {check.status === "COMPLETED" && p !== "subtest5_understand" && wrong.length > 0 && (
              <ul>
                {wrong.map((i) => {
                  const n = noteOf(p, i);
                  return (
                    <li>
                      {items.items[i]}
                      {n ? ` — “${n.read_as ?? ""}” ${ERROR_TYPES.find(([c]) => c === n.error_type)?.[1] ?? ""}` : ""}{" "}
                      <button
                        type="button"
                        aria-label={`Note what the child said for ${items.items[i]}`}
                        onClick={() => {
                          setNoting({ part: p, index: i });
                          setReadAs(n?.read_as ?? "");
                          setErrorType(n?.error_type ?? "");
                        }}
                      >
                        Note
                      </button>
                    </li>
                  );
                })}
              </ul>
            )}
          </section>
        );
      })}
      {noting && (
        <form
          class="panel"
          onSubmit={(e) => {
            e.preventDefault();
            props.send({ type: "ADD_MISREAD", part: noting.part, index: noting.index, read_as: readAs.normalize("NFC"), ...(errorType ? { error_type: errorType } : {}) });
            setNoting(null);
          }}
        >
          <label>
            What the child said <input value={readAs} maxLength={60} onInput={(e) => setReadAs(e.currentTarget.value)} />
          </label>{" "}
          <label>
            Error type{" "}
            <select value={errorType} onChange={(e) => setErrorType(e.currentTarget.value)}>
              <option value="">None</option>
              {ERROR_TYPES.map(([c, l]) => (
                <option value={c}>{l}</option>
              ))}
            </select>
          </label>{" "}
          <button type="submit">Save note</button>
          {noteOf(noting.part, noting.index) && (
            <button type="button" onClick={() => { props.send({ type: "REMOVE_MISREAD", part: noting.part, index: noting.index }); setNoting(null); }}>
              Remove note
            </button>
          )}
        </form>
      )}
    </div>
  );
}

export function PlanReview(props: { plan: Plan; firstName: string; by: string; onChange: (p: Plan) => void }) {
  const { plan } = props;
  const [changing, setChanging] = useState(false);
  const [step, setStep] = useState(plan.classroom_next_step);
  const [tier, setTier] = useState(plan.tier_suggestion);
  const [pack, setPack] = useState(plan.home_pack.id);
  const [note, setNote] = useState("");
  const [error, setError] = useState("");
  const packs = homePacks();
  const pending = plan.decision === "PENDING_REVIEW";

  async function decide(change: (fresh: Plan) => ReturnType<typeof approvePlan>) {
    setError("");
    try {
      const stored = await decidePlan(plan.id, (fresh) => {
        const a = change(fresh);
        return a.ok ? a : { ok: false, message: a.message };
      });
      props.onChange(stored);
      setChanging(false);
    } catch (e) {
      setError(errorText(e));
    }
  }

  return (
    <section class="plan-card" aria-label="Next-step plan">
      <h2>Next-step plan · {DECISION_LABEL[plan.decision]}</h2>
      <dl>
        <dt>Focus</dt>
        <dd>{FOCUS_LABEL[plan.primary_focus_skill] ?? plan.primary_focus_skill}</dd>
        <dt>In class</dt>
        <dd>{plan.classroom_next_step}</dd>
        <dt>Home practice</dt>
        <dd>
          {packs.find((p) => p.id === plan.home_pack.id)?.title ?? plan.home_pack.id} · {plan.home_pack.minutes} minutes a day
        </dd>
        <dt>Tip for the family</dt>
        <dd>
          {plan.parent_tip_en}
          <br />
          <span lang="ig">{plan.parent_tip_ig}</span>
        </dd>
        <dt>Track</dt>
        <dd>{plan.tier_suggestion}</dd>
        {plan.override_note && (
          <>
            <dt>Teacher’s note</dt>
            <dd>{plan.override_note}</dd>
          </>
        )}
      </dl>
      <ErrorLine text={error} />
      {pending && !changing && (
        <p class="toolbar">
          <Button variant="primary" onClick={() => void decide((fresh) => approvePlan(fresh, props.by, nowIso()))}>
            Approve
          </Button>
          <button type="button" onClick={() => setChanging(true)}>
            Change
          </button>
        </p>
      )}
      {pending && changing && (
        <form
          onSubmit={(e) => {
            e.preventDefault();
            void decide((fresh) =>
              overridePlan(fresh, note.normalize("NFC"), props.by, nowIso(), {
                classroom_next_step: step.normalize("NFC"),
                tier_suggestion: tier.normalize("NFC"),
                home_pack: pack,
                first_name: props.firstName,
              }),
            );
          }}
        >
          <p class="field">
            <label for="plan-step">Classroom step</label>
            <textarea id="plan-step" rows={3} value={step} onInput={(e) => setStep(e.currentTarget.value)} />
          </p>
          <p class="field">
            <label for="plan-tier">Track suggestion</label>
            <input id="plan-tier" value={tier} onInput={(e) => setTier(e.currentTarget.value)} />
          </p>
          <p class="field">
            <label for="plan-pack">Home pack</label>
            <select id="plan-pack" value={pack} onChange={(e) => setPack(e.currentTarget.value)}>
              {packs.map((p) => (
                <option value={p.id}>
                  {p.title} ({p.minutes} min)
                </option>
              ))}
            </select>
          </p>
          <p class="field">
            <label for="plan-note">What you changed and why</label>
            <textarea id="plan-note" rows={2} value={note} onInput={(e) => setNote(e.currentTarget.value)} />
          </p>
          <p class="toolbar">
            <Button variant="primary" type="submit">
              Save the change
            </Button>
            <button type="button" onClick={() => setChanging(false)}>
              Cancel
            </button>
          </p>
        </form>
      )}
    </section>
  );
}
