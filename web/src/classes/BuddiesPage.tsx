// Reading buddies for one session: the suggested or saved groups of the children present, teacher moves that
// are stored at once, warnings, table captains, and the four-week trial with its rating and review.
import { useEffect, useState } from "preact/hooks";
import { useUnlock } from "../auth/unlock";
import { useRoute } from "../app/route";
import { compareByCode, currentSession, sessionLabel, type ClassSession, type Cohort, type Student } from "../core/roster";
import {
  buddyTrialStatus,
  makeBuddy,
  makeBuddyGroups,
  moveChild,
  reconcileBuddyPlan,
  repeatsOf,
  savedPlan,
  setBook,
  type Book,
  type BuddyPlan,
  type BuddyTarget,
  type Rating,
} from "../core/classes";
import { bandOfGroup } from "../core/programme";
import { ErrorLine, Loading, Notice } from "../roster/common";
import { listSessions, listStudents, todayLocal, updateSession } from "../roster/data";
import { nowIso } from "./data";
import "../ui";
import "./classes.css";

const RATINGS: [Rating, string][] = [
  ["MOSTLY", "Most were reading"],
  ["HALF", "About half"],
  ["FEW", "Most were not reading"],
];
const ratingLabel = (r: string) => RATINGS.find(([k]) => k === r)?.[1] ?? r;
const UNKNOWN = "A child not on this device";
const errorText = (e: unknown): string => (e instanceof Error ? e.message : String(e));

type Session = ClassSession & {
  buddy_plan?: BuddyPlan;
  buddy_trial?: { rating: Rating; at: string; seat: string | null };
  buddy_review?: { decision: "KEEP" | "STOP"; at: string; seat: string | null };
};

/** The children present in the session: active children marked P. */
function presentIn(session: Session, students: Student[]): Student[] {
  const here = new Set(session.attendance_records.filter((r) => r.status === "P").map((r) => r.student_id));
  return students.filter((s) => s.active === true && here.has(s.student_id));
}

/** Today's plan of a session: its saved plan folded into today's attendance, or a fresh suggestion. */
function planOf(session: Session, students: Student[], sessions: Session[]): BuddyPlan {
  const args = { children: presentIn(session, students), week: Math.max(1, session.week_number || 1), history: sessions };
  return session.buddy_plan ? reconcileBuddyPlan(session.buddy_plan, args) : makeBuddyGroups(args);
}

function trackOf(s: Student): string {
  if (s.current_group === "MIXED_BC") return "INT";
  return bandOfGroup(s.current_group ?? null) ?? "B1";
}

export default function BuddiesPage() {
  const unlock = useUnlock();
  const route = useRoute();
  const cohort = (unlock.cohort as Cohort | null) ?? null;
  const [students, setStudents] = useState<Student[]>([]);
  const [sessions, setSessions] = useState<Session[]>([]);
  const [loading, setLoading] = useState(true);
  const [notice, setNotice] = useState("");
  const [error, setError] = useState("");
  const [busy, setBusy] = useState(false);
  const [moving, setMoving] = useState<string | null>(null);
  const wanted = route.query.session ?? "";

  useEffect(() => {
    if (!cohort) return void setLoading(false);
    void Promise.all([listStudents(cohort.cohort_id), listSessions(cohort.cohort_id)])
      .then(([s, c]) => {
        setStudents(s);
        setSessions(c as Session[]);
      })
      .catch((e: unknown) => setError(errorText(e)))
      .finally(() => setLoading(false));
  }, [cohort?.cohort_id]);

  if (!cohort) return <p>There is no club on this device yet.</p>;
  if (loading) return <Loading />;
  const session = (wanted ? sessions.find((s) => s.class_session_id === wanted) : currentSession(sessions, todayLocal())) as
    | Session
    | null
    | undefined;
  if (!session)
    return (
      <section>
        <h1>Reading buddies</h1>
        <p>{wanted ? "This session is not on this device." : "There is no class session yet. Create one and take attendance first."}</p>
      </section>
    );
  const present = presentIn(session, students);
  const byId = new Map(students.map((s) => [s.student_id, s]));
  const name = (id: string) => byId.get(id)?.display_name ?? UNKNOWN;
  const tracks = Object.fromEntries(present.map((s) => [s.student_id, trackOf(s)]));
  const week = Math.max(1, session.week_number || 1);
  const plan = planOf(session, students, sessions);
  const state = !session.buddy_plan ? "Suggested, not saved yet" : session.buddy_plan.edited ? "Saved, changed by a teacher" : "Saved";
  const warnings = repeatsOf(plan, week, sessions);
  const captains = present.filter((s) => s.is_table_captain === true).sort((a, b) => compareByCode(a.learner_code, b.learner_code));
  const trial = buddyTrialStatus(sessions, week);

  /** Stores a change of the plan (or of the trial) through the session's read-change-write; the shown data follows. */
  async function store(change: (fresh: Session) => Session, done: string) {
    if (!unlock.can("attendance.take")) return setError("Could not save: you do not have the right to take attendance.");
    setBusy(true);
    setError("");
    try {
      const saved = (await updateSession(session!.class_session_id, (fresh) => change(fresh as Session))) as Session | undefined;
      if (!saved) throw new Error("This session is not on this device.");
      setSessions((all) => all.map((s) => (s.class_session_id === saved.class_session_id ? saved : s)));
      setNotice(done);
      setMoving(null);
    } catch (e) {
      setError(`Could not save: ${errorText(e)}`);
    } finally {
      setBusy(false);
    }
  }

  /** A teacher change: applied to the plan as it stands in the stored session, saved as edited. */
  const edit = (f: (p: BuddyPlan) => BuddyPlan) =>
    store((fresh) => ({ ...fresh, buddy_plan: savedPlan(f(planOf(fresh, students, sessions)), true, nowIso()) }), "Saved.");
  const move = (child: string, target: BuddyTarget) => edit((p) => moveChild(p, child, target, tracks));
  const seat = unlock.teacher?.seat ?? null;

  const childRow = (id: string, role: "buddy" | "reader" | "a3") => {
    const blocked = warnings.repeats.filter(([a, b]) => a === id || b === id).map(([a, b]) => (a === id ? b : a));
    // Keyed by child: "Make … the buddy" reorders rows, and a reused row must not carry another child's focus.
    return (
      <li key={id}>
        <span>
          {name(id)}
          {role === "buddy" ? " (buddy)" : ""}
        </span>
        {blocked.map((o) => (
          <span class="warning">{` · with ${name(o)}: 3rd week running together`}</span>
        ))}
        <div class="move-row">
          {moving === id ? (
            <>
              <select
                aria-label={`Move ${name(id)}`}
                onChange={(e) => {
                  const v = e.currentTarget.value;
                  if (v) void move(id, v === "A3" || v === "NEW" ? v : { kind: "GROUP", buddy_id: v });
                }}
              >
                <option value="">Move to…</option>
                {role !== "a3" && <option value="A3">Stay with A3</option>}
                <option value="NEW">A new group</option>
                {plan.groups
                  .filter((g) => g.buddy_id !== id && !g.reader_ids.includes(id))
                  .map((g) => (
                    <option value={g.buddy_id}>{`${name(g.buddy_id)}'s group`}</option>
                  ))}
              </select>
              <button type="button" onClick={() => setMoving(null)}>
                Cancel
              </button>
            </>
          ) : (
            <button type="button" disabled={busy} onClick={() => setMoving(id)}>{`Move ${name(id)}`}</button>
          )}
          {role === "reader" && (
            <button type="button" disabled={busy} onClick={() => void edit((p) => makeBuddy(p, id))}>
              {`Make ${name(id)} the buddy`}
            </button>
          )}
        </div>
      </li>
    );
  };

  return (
    <section class="buddies-page">
      <h1>Reading buddies</h1>
      <p>{sessionLabel(session)}</p>
      <Notice text={notice} />
      <ErrorLine text={error} />
      {present.length === 0 ? (
        <p>Nobody is marked present yet. Take attendance first.</p>
      ) : (
        <>
          <p class="plan-state" role="status">
            {state}
          </p>
          <div class="toolbar">
            {!session.buddy_plan && (
              <button type="button" class="vrd-primary" disabled={busy} onClick={() => void store((f) => ({ ...f, buddy_plan: savedPlan(planOf(f, students, sessions), false, nowIso()) }), "Saved.")}>
                Save these pairs
              </button>
            )}
            <button
              type="button"
              disabled={busy}
              onClick={() =>
                void store(
                  (f) => ({
                    ...f,
                    buddy_plan: savedPlan(makeBuddyGroups({ children: presentIn(f, students), week, history: sessions }), false, nowIso()),
                  }),
                  "Saved.",
                )
              }
            >
              Start again
            </button>
          </div>
          <p class="hint">B1 = Fundamental 1, B2 = Fundamental 2.</p>
          <ol class="buddy-groups">
            {plan.groups.map((g, i) => {
              const alone = g.reader_ids.length === 0;
              const members = [g.buddy_id, ...g.reader_ids];
              const repeated = warnings.repeats.some(([a, b]) => members.includes(a) && members.includes(b));
              return (
                <li key={g.buddy_id} class={`buddy-group${alone || repeated ? " warn" : ""}`}>
                  <h3>{`Group ${i + 1}`}</h3>
                  <ul>
                    {childRow(g.buddy_id, "buddy")}
                    {g.reader_ids.map((r) => childRow(r, "reader"))}
                  </ul>
                  {alone && <p class="warning">On their own: move someone in, or move them to A3.</p>}
                  <label>
                    {"Book "}
                    <select
                      value={g.book ?? ""}
                      disabled={busy}
                      onChange={(e) => void edit((p) => setBook(p, g.buddy_id, e.currentTarget.value as Book))}
                    >
                      <option value="B1">B1</option>
                      <option value="B2">B2</option>
                    </select>
                  </label>
                </li>
              );
            })}
          </ol>
          <section aria-labelledby="a3-h">
            <h2 id="a3-h">With A3</h2>
            {plan.with_a3.length === 0 ? <p>Nobody on this list.</p> : <ul class="checkin-list">{plan.with_a3.map((id) => childRow(id, "a3"))}</ul>}
          </section>
          <section aria-labelledby="captains-h">
            <h2 id="captains-h">Table captains</h2>
            {captains.length === 0 ? (
              <p>No table captains here today.</p>
            ) : (
              <ul>
                {captains.map((s) => (
                  <li>{s.display_name}</li>
                ))}
              </ul>
            )}
          </section>
        </>
      )}

      <section class="panel" aria-labelledby="trial-h">
        <h2 id="trial-h">Buddy reading trial</h2>
        {trial.decision ? (
          <p>
            {trial.decision === "KEEP"
              ? "After the 4-week try: you chose to keep buddy reading."
              : "After the 4-week try: you chose to stop buddy reading."}
          </p>
        ) : (
          <>
            <p>A 4-week try. One tap at the end: were the children really reading?</p>
            <div class="toolbar" role="group" aria-label="How it went">
              {RATINGS.map(([r, label]) => (
                <button
                  type="button"
                  aria-pressed={session.buddy_trial?.rating === r}
                  disabled={busy}
                  onClick={() => void store((f) => ({ ...f, buddy_trial: { rating: r, at: nowIso(), seat } }), `Recorded: ${label}.`)}
                >
                  {label}
                </button>
              ))}
            </div>
            {trial.due && (
              <div>
                <p>You have tried buddy reading for 4 weeks. Here is what A3 saw at the end of each one:</p>
                {trial.log.length === 0 ? (
                  <p>Nothing recorded.</p>
                ) : (
                  <ul>
                    {trial.log.map((l) => {
                      const s = sessions.find((x) => x.class_session_id === l.class_session_id);
                      return <li>{`${s ? sessionLabel(s) : l.class_session_id}: ${ratingLabel(l.rating)}`}</li>;
                    })}
                  </ul>
                )}
                <p>Buddy reading: keep it? If most children were not really reading, this time can go back to group work.</p>
                <div class="toolbar">
                  <button type="button" disabled={busy} onClick={() => void store((f) => ({ ...f, buddy_review: { decision: "KEEP", at: nowIso(), seat } }), "After the 4-week try: you chose to keep buddy reading.")}>
                    Keep buddy reading
                  </button>
                  <button type="button" disabled={busy} onClick={() => void store((f) => ({ ...f, buddy_review: { decision: "STOP", at: nowIso(), seat } }), "After the 4-week try: you chose to stop buddy reading.")}>
                    Stop after this week
                  </button>
                </div>
              </div>
            )}
          </>
        )}
      </section>
    </section>
  );
}
