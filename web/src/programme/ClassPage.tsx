// The class timeline (/class): a session's blocks with their clocks, screen views, bells, each adult's
// instructions and each class's parts, marked done as the class goes. Marks are written on the session as
// stored now, so check-ins taken meanwhile in another window are kept.
import "./programme.css";
import { PageHeader } from "../ui";
import { useEffect, useRef, useState } from "preact/hooks";
import { useUnlock } from "../auth/unlock";
import { navigate, useRoute } from "../app/route";
import { getSession } from "../roster/data";
import { currentSession, sessionLabel, type ClassSession, type Cohort } from "../core/roster";
import { ErrorLine, Loading, NoClub, useClub } from "../roster/common";
import { errorText, nowIso, todayLocal } from "../roster/data";
import { WeekStrip } from "../roster/WeekStrip";
import {
  blockControls,
  blockDoneForAll,
  blockVocabulary,
  buildTimeline,
  classParts,
  durationLimits,
  fillPlaceholders,
  formatPlanClock,
  isBlockDone,
  markBlockDone,
  parseClock,
  planTiming,
  typeOfBlock,
  undoBlockDone,
  type Plan,
  type Segment,
} from "../core/plans";
import { formatRunClock } from "../core/screens";
import { changeSession, configOf, loadClasses, planOfSession, SEAT_LABEL, type ClassInfo } from "./planData";
import { RunClock, useRunState } from "./RunClock";
import { settingsLine } from "./PlanControls";
import { getStore } from "../store";

export default function ClassPage() {
  const route = useRoute();
  const club = useClub();
  const today = todayLocal();
  const wanted = route.query.session;
  const picked = wanted ? club.sessions.find((s) => s.class_session_id === wanted) : (currentSession(club.sessions, today) ?? undefined);
  if (!club.cohort) return <NoClub />;
  if (club.loading) return <Loading />;
  return (
    <section class="class-timeline">
      <PageHeader title="Class timeline" />
      <WeekStrip sessions={club.sessions} selected={picked?.class_session_id} onSelect={(id) => id && navigate("/class", { session: id })} />
      {wanted && !picked && <ErrorLine text="This session is not on this device." />}
      {!picked && !wanted && <p>No session yet. Create one on the Sessions page.</p>}
      {picked && <Timeline key={picked.class_session_id} cohort={club.cohort} initial={picked} sessions={club.sessions} />}
    </section>
  );
}

function Timeline(props: { cohort: Cohort; initial: ClassSession; sessions: ClassSession[] }) {
  const unlock = useUnlock();
  const [session, setSession] = useState(props.initial);
  const [classes, setClasses] = useState<ClassInfo[] | null>(null);
  const [plan, setPlan] = useState<Plan | null>(null);
  const [classKey, setClassKey] = useState("");
  const [error, setError] = useState("");
  const id = session.class_session_id;
  const config = configOf(props.cohort);
  const latest = useRef(0);
  const [teacherNames, setTeacherNames] = useState<Record<string, string>>({});
  const live = useRunState(session);

  useEffect(() => {
    const store = getStore();
    if (typeof store.listTeachers === "function")
      void store
        .listTeachers()
        .then((list) => setTeacherNames(Object.fromEntries(list.map((t) => [t.teacher_id, t.display_name]))))
        .catch(() => undefined);
    void loadClasses(props.cohort.cohort_id).then((list) => {
      setClasses(list);
      setPlan(planOfSession(props.initial, props.sessions, config, list).plan);
    });
  }, []);

  // Another window (check-in, the schedule builder, a phone) changed the session: read it again.
  useEffect(() => {
    if (typeof BroadcastChannel === "undefined") return;
    const ch = new BroadcastChannel("pellam-screen");
    ch.onmessage = (e: MessageEvent) => {
      const m = e.data as { kind?: string; class_session_id?: string } | null;
      if (m?.kind !== "timeline" || m.class_session_id !== id) return;
      const mine = ++latest.current;
      void getSession(id).then((s) => {
        if (!s || mine !== latest.current) return;
        setSession(s);
        if (classes) setPlan(planOfSession(s, props.sessions, config, classes).plan);
      });
    };
    return () => ch.close();
  }, [classes]);

  if (!plan || !classes) return <Loading />;
  const limits = durationLimits(config);
  const timeline = buildTimeline(plan.blocks, plan.staff_mode, limits);
  const timing = planTiming(plan, config);
  const vocab = blockVocabulary();
  const start = parseClock(plan.start_clock) ?? 600;
  const present = session.attendance_records.filter((r) => r.status === "P").length;
  const queueList = session.scheduled_assessment_queue;
  const queue = Array.isArray(queueList) ? queueList.length : 0;
  const cls = classes.find((c) => c.key === classKey) ?? null;
  const fill = (t: string) => fillPlaceholders(t, { present, queue, team: cls?.name });
  const by = unlock.teacher?.seat ?? unlock.teacher?.teacher_id ?? "";
  const nameOf = (seg: Segment) => {
    const b = plan.blocks.find((x) => x.instance_id === seg.club_instance);
    return b?.type_name ?? vocab.views[seg.club_screen ?? ""] ?? (b ? typeOfBlock(config, b).name : seg.club_block.replace(/_/g, " "));
  };
  // The part in hand on the run clock, by its block (the run keeps its own copy of the blocks).
  const runSeg = live?.state.current ? live.timeline.segments[live.state.current.index] : null;

  async function toggle(key: string, forClass: string | null, done: boolean) {
    setError("");
    try {
      const at = nowIso();
      const s = await changeSession(id, (fresh) =>
        done ? undoBlockDone(fresh, key, forClass, at) : markBlockDone(fresh, key, forClass, at, by),
      );
      setSession(s);
    } catch (e) {
      setError(`Could not save: ${errorText(e)}`);
    }
  }
  const doneFor = (key: string, c: ClassInfo | null) =>
    isBlockDone(session, key) || (c !== null && (isBlockDone(session, `${key}@${c.key}`) || isBlockDone(session, `${key}@${c.level}`)));

  if (!timeline) return <p>This plan cannot run yet: open it in the Schedule Builder and fix it.</p>;
  const entries = cls ? classParts(plan.blocks, plan.class_blocks, cls.key, cls.level) : [];
  return (
    <div>
      <h2>{sessionLabel(session)}</h2>
      <p class="counts">
        {present} present · starts {plan.start_clock} · ends {timing.end_clock} · {timeline.minutes_total} minutes
      </p>
      {plan.adults && Object.keys(plan.adults).length > 0 && (
        <p class="adults-line">
          {(["T1", "T2", "T3"] as const)
            .filter((s) => plan.adults && s in plan.adults)
            .map((s) => `${SEAT_LABEL[s]}: ${plan.adults?.[s] ? (teacherNames[plan.adults[s] as string] ?? "a teacher") : "nobody"}`)
            .join(" · ")}
        </p>
      )}
      <ErrorLine text={error} />
      <RunClock session={session} plan={plan} bySeat={unlock.teacher?.seat ?? null} nameOf={nameOf} onSession={setSession} />
      <label>
        Class
        <select value={classKey} onChange={(e) => setClassKey(e.currentTarget.value)}>
          <option value="">All classes</option>
          {classes.map((c) => (
            <option value={c.key}>{c.name}</option>
          ))}
        </select>
      </label>
      <ol class="segments">
        {timeline.segments.map((seg) => {
          const index = plan.blocks.findIndex((b) => b.instance_id === seg.club_instance);
          const block = plan.blocks[index];
          const bells = timing.blocks[index]?.bells ?? [];
          const done = blockDoneForAll(session, seg.club_instance, classes);
          const mine = cls ? doneFor(seg.club_instance, cls) : done;
          const now = runSeg?.club_instance === seg.club_instance && live?.state.status !== "FINISHED";
          const summary = block ? settingsLine(config, block) : "";
          return (
            <li class={`segment${done ? " done" : ""}${now ? " now" : ""}`} data-instance={seg.club_instance} aria-current={now ? "step" : undefined}>
              <div class="block-head">
                <span class="phase-dot" data-phase={seg.phase ?? ""} />
                <strong>{nameOf(seg)}</strong>
                <span class="clock">
                  {formatPlanClock(start + seg.from_min)}–{formatPlanClock(start + seg.to_min)}
                </span>
                {seg.club_screen && <span class="tag">Big screen: {vocab.views[seg.club_screen] ?? seg.club_screen}</span>}
                {now && live && <span class="tag now-tag">Now · {formatRunClock(live.state.remaining_sec)} left</span>}
              </div>
              {summary && <p class="settings-line">{summary}</p>}
              {bells.length > 0 && <p class="bells">Bells: {bells.map((b) => b.clock + (b.banner ? ` “${b.banner}”` : "")).join(", ")}</p>}
              <ul class="seats">
                {(["T1", "T2", "T3"] as const)
                  .filter((s) => seg.label_by_seat[s])
                  .map((s) => (
                    <li>
                      <span class="seat">{SEAT_LABEL[s]}</span> {fill(seg.label_by_seat[s])}
                    </li>
                  ))}
              </ul>
              <div class="toolbar">
                <button
                  type="button"
                  aria-pressed={cls ? mine : isBlockDone(session, seg.club_instance)}
                  onClick={() =>
                    void toggle(seg.club_instance, cls ? cls.key : null, cls ? isBlockDone(session, `${seg.club_instance}@${cls.key}`) : isBlockDone(session, seg.club_instance))
                  }
                >
                  {(cls ? isBlockDone(session, `${seg.club_instance}@${cls.key}`) : isBlockDone(session, seg.club_instance)) ? "Undo done" : "Mark done"}
                </button>
                {done && <span class="tag">✓ Done</span>}
              </div>
              <details class="keys">
                <summary>Keys on the big screen</summary>
                <ul>
                  {blockControls(seg.club_block).map((row) => (
                    <li>{row.map((item) => (item.keys.length ? `${item.keys.join(item.or ? " or " : ", ")} ${item.does}` : item.does)).join("; ")}</li>
                  ))}
                </ul>
              </details>
            </li>
          );
        })}
      </ol>
      {cls && (
        <section class="panel" aria-label={`Parts of ${cls.name}`}>
          <h3>{cls.name}: parts</h3>
          <ol>
            {entries.map((e) => {
              const key = e.part ? e.part.id : e.key;
              const forClass = e.part ? null : cls.key;
              const done = e.part ? isBlockDone(session, key) : isBlockDone(session, `${key}@${cls.key}`) || isBlockDone(session, key);
              const b = e.index !== null ? plan.blocks[e.index] : null;
              if (b && !b.enabled) return null;
              const title = e.part ? `${e.part.title} (${e.part.minutes} min, ${e.part.where})` : `${b?.type_name ?? b?.block_type.replace(/_/g, " ")}${e.half ? `, half ${e.half}` : ""}`;
              return (
                <li>
                  {title}{" "}
                  <button type="button" aria-pressed={done} onClick={() => void toggle(key, forClass, done)}>
                    {done ? "Undo done" : "Mark done"}
                  </button>
                </li>
              );
            })}
          </ol>
        </section>
      )}
    </div>
  );
}
