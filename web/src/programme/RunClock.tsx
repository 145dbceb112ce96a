// The class run clock on the class timeline: start the class, pause and resume, move on to the next part,
// and see the part in hand with its time left. The run lives on the session and only grows by events,
// each appended to the session as stored now, so two phones pressing at once both count.
import { useEffect, useState } from "preact/hooks";
import type { ClassSession } from "../core/roster";
import { templateOfPlan, type Plan, type Segment, type Timeline } from "../core/plans";
import type { Seat } from "../core/programme";
import { formatRunClock, runAction, runState, startRun, timelineOfRun, type Run, type RunKind } from "../core/screens";
import { errorText, nowIso } from "../roster/data";
import { ErrorLine } from "../roster/common";
import { changeSession } from "./planData";

export function runOf(session: ClassSession): Run | null {
  const r = session.timeline_run as Run | undefined;
  return r && typeof r === "object" && Array.isArray(r.events) ? r : null;
}

/** The run's timeline and state now, or null before the class starts (or when the run cannot be read). */
export function useRunState(session: ClassSession) {
  const run = runOf(session);
  // Redrawn every second while a run exists; the state is always computed at the moment of drawing.
  const [, setTick] = useState(0);
  useEffect(() => {
    if (!run) return;
    const t = setInterval(() => setTick((n) => n + 1), 1000);
    return () => clearInterval(t);
  }, [!!run]);
  const now = nowIso();
  if (!run) return null;
  let timeline: Timeline | null = null;
  try {
    timeline = timelineOfRun(null, run);
  } catch {
    timeline = null;
  }
  if (!timeline) return null;
  return { run, timeline, state: runState(timeline, run, now) };
}

export function RunClock(props: {
  session: ClassSession;
  plan: Plan;
  bySeat: Seat | null;
  nameOf: (segment: Segment) => string;
  onSession: (s: ClassSession) => void;
}) {
  const [error, setError] = useState("");
  const [busy, setBusy] = useState(false);
  const live = useRunState(props.session);
  const id = props.session.class_session_id;

  async function write(change: (fresh: ClassSession) => ClassSession) {
    setError("");
    setBusy(true);
    try {
      props.onSession(await changeSession(id, change));
    } catch (e) {
      setError(`Could not save: ${errorText(e)}`);
    } finally {
      setBusy(false);
    }
  }

  function start(again: boolean) {
    const plan = props.plan;
    const pacing = { preset_id: plan.preset_id, staff_mode: plan.staff_mode, blocks: plan.blocks };
    void write((fresh) => {
      // A run another phone started meanwhile is kept; only a finished one is started again.
      const existing = runOf(fresh);
      if (existing && !again) return fresh;
      if (existing && again) {
        const tl = timelineOfRun(null, existing);
        if (tl && runState(tl, existing, nowIso()).status !== "FINISHED") return fresh;
      }
      return { ...fresh, timeline_run: startRun(templateOfPlan(plan), nowIso(), pacing, { event_driven: false, by_seat: props.bySeat }) };
    });
  }

  function act(kind: RunKind, argument: unknown = null) {
    void write((fresh) => {
      const run = runOf(fresh);
      const tl = run ? timelineOfRun(null, run) : null;
      return run && tl ? { ...fresh, timeline_run: runAction(tl, run, kind, nowIso(), props.bySeat, argument) } : fresh;
    });
  }

  if (!live) {
    return (
      <section class="panel run-clock" aria-label="Run the class">
        <p>Class starts soon</p>
        <button type="button" class="primary" disabled={busy} onClick={() => start(false)}>
          Start the class
        </button>
        <ErrorLine text={error} />
      </section>
    );
  }
  const { state, timeline } = live;
  const seg = state.current ? timeline.segments[state.current.index] : null;
  const next = state.next ? timeline.segments[state.next.index] : null;
  const eventDriven = live.run.events.some((e) => e.kind === "GOTO");
  return (
    <section class="panel run-clock" aria-label="Run the class" data-status={state.status}>
      {state.status === "FINISHED" ? (
        <p class="run-now">The class is over. Thank you!</p>
      ) : (
        <>
          <p class="run-part">
            Part {(state.current?.index ?? 0) + 1} of {timeline.segments.length}
            {state.status === "PAUSED" && <span class="tag"> Paused</span>}
          </p>
          <p class="run-now">
            <strong>{seg ? props.nameOf(seg) : ""}</strong>
            {!eventDriven && (
              <>
                {" "}
                <span class="run-left" role="timer" aria-label="Time left">
                  {formatRunClock(state.remaining_sec)} left
                </span>
              </>
            )}
          </p>
          {next && <p class="run-next">Next: {props.nameOf(next)}</p>}
        </>
      )}
      <div class="toolbar">
        {state.status === "RUNNING" && !eventDriven && (
          <button type="button" disabled={busy} onClick={() => act("PAUSE")}>
            Pause
          </button>
        )}
        {state.status === "PAUSED" && (
          <button type="button" class="primary" disabled={busy} onClick={() => act("RESUME")}>
            Resume
          </button>
        )}
        {state.status !== "FINISHED" && (
          <button type="button" disabled={busy} onClick={() => (eventDriven ? act("GOTO", { step: 1 }) : act("SKIP"))}>
            Next part
          </button>
        )}
        {state.status !== "FINISHED" && !eventDriven && (
          <button type="button" disabled={busy} onClick={() => act("EXTEND_5")}>
            5 more minutes
          </button>
        )}
        {state.status === "FINISHED" && (
          <button type="button" disabled={busy} onClick={() => start(true)}>
            Start again
          </button>
        )}
      </div>
      <ErrorLine text={error} />
    </section>
  );
}
