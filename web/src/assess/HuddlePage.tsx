// The weekly session review: the children to decide on (approve, not this week, re-assess), the week's
// summary and next week's focus. A decision writes the child and the session in one transaction.
import { useEffect, useState } from "preact/hooks";
import "../ui";
import { useUnlock } from "../auth/unlock";
import { linkTo, useRoute } from "../app/route";
import { writeActivity } from "../auth/activity";
import {
  decide,
  decisionNotice,
  masteryWatchPuts,
  recordDecision,
  resultLabels,
  reviewSummary,
  sessionReview,
  type Decision,
  type ReviewRow,
  type SessionReview,
} from "../core/assess";
import type { ClassSession, Student } from "../core/roster";
import { getStore } from "../store";
import { listSessions, listStudents } from "../roster/data";
import { listAssessments } from "./run";
import "./assess.css";

const GONE = "This session is no longer on this device.";
const TAGS = ["A-th", "A-vw", "A-vf", "E-cd", "E-ep", "E-bd", "E-nm"];

interface Loaded {
  session: ClassSession;
  students: Student[];
  review: SessionReview;
}

/** Puts children who mastered a whole phonics group on the watch; only changed children are written. */
async function refreshMasteryWatch(cohort: Record<string, unknown>, students: Student[], week: number): Promise<Student[]> {
  const store = getStore();
  const attempts = await store.quizAttempts.query({ cohort_id: String(cohort.cohort_id) });
  const changed = masteryWatchPuts({ cohort, students, attempts, week, now: new Date().toISOString() });
  if (changed.length === 0) return students;
  const stored = (await store.write(changed.map((s) => ({ table: "students", put: s as never })))) as unknown as Student[];
  const byId = new Map(stored.map((s) => [s.student_id, s]));
  return students.map((s) => byId.get(s.student_id) ?? s);
}

async function load(sessionId: string, cohort: Record<string, unknown>): Promise<Loaded> {
  const store = getStore();
  const session = (await store.classSessions.get(sessionId)) as unknown as ClassSession | undefined;
  if (!session) throw new Error(GONE);
  const cohortId = String(cohort.cohort_id);
  const [students0, sessions, assessments] = await Promise.all([
    listStudents(cohortId),
    listSessions(cohortId),
    listAssessments(cohortId),
  ]);
  let students = students0;
  try {
    students = await refreshMasteryWatch(cohort, students0, Number(session.week_number));
  } catch (e) {
    console.warn("Could not refresh the mastery watch", e);
  }
  const review = sessionReview({
    students: students as never,
    assessments,
    sessions: sessions as never,
    week: Number(session.week_number),
    layout: String((session as Record<string, unknown>).grouping_layout ?? ""),
  });
  return { session, students, review };
}

export default function HuddlePage() {
  const unlock = useUnlock();
  const route = useRoute();
  const cohort = unlock.cohort;
  const sessionId = route.query.session ?? "";
  const [data, setData] = useState<Loaded | null>(null);
  const [error, setError] = useState("");
  const [notice, setNotice] = useState("");
  const [reasons, setReasons] = useState<Record<string, string>>({});
  const [rowError, setRowError] = useState<Record<string, string>>({});
  const [focus, setFocus] = useState<string[] | null>(null);
  const [reload, setReload] = useState(0);

  useEffect(() => {
    if (!cohort) return;
    let stop = false;
    load(sessionId, cohort)
      .then((d) => {
        if (stop) return;
        setData(d);
        setFocus((f) => f ?? d.review.focus ?? (d.session.huddle_summary as { next_week_focus?: string[] } | undefined)?.next_week_focus ?? []);
      })
      .catch((e: unknown) => !stop && setError(e instanceof Error ? e.message : String(e)));
    return () => {
      stop = true;
    };
  }, [sessionId, cohort?.cohort_id, reload]);

  if (!cohort) return <p>There is no club on this device yet.</p>;
  if (error)
    return (
      <section>
        <h1>Session review</h1>
        <p role="alert">{error}</p>
      </section>
    );
  if (!data) return <p>Loading…</p>;
  const labels = resultLabels();
  const byId = new Map(data.students.map((s) => [s.student_id, s]));
  const canDecide = unlock.can("promotion.approve");

  async function onDecide(row: ReviewRow, decision: Decision["decision"]) {
    setNotice("");
    setRowError({ ...rowError, [row.student_id]: "" });
    if (!unlock.can("promotion.approve")) {
      setRowError({ ...rowError, [row.student_id]: "The lead teacher approves moves." });
      return;
    }
    const store = getStore();
    const fresh = (await store.students.get(row.student_id)) as unknown as Student | undefined;
    const session = (await store.classSessions.get(sessionId)) as unknown as ClassSession | undefined;
    if (!session) {
      setError(GONE);
      return;
    }
    if (!fresh) return;
    const r = decide({
      student: fresh,
      row,
      decision,
      reason: reasons[row.student_id] ?? "",
      now: new Date().toISOString(),
      layout: String((session as Record<string, unknown>).grouping_layout ?? ""),
      week: Number(session.week_number),
      cohortStart: String(cohort!.start_date ?? ""),
    });
    if (!r.ok) {
      setRowError({ ...rowError, [row.student_id]: r.message });
      return;
    }
    // Child and session together, so a decision never shows without its move or the other way round.
    await store.write([
      { table: "students", put: r.value.student as never },
      { table: "classSessions", put: recordDecision(session, r.value.decision) as never },
    ]);
    await writeActivity("PROMOTION_DECISION", row.student_id, {
      decision,
      from: r.value.decision.from_group ?? null,
      to: r.value.decision.to_group ?? null,
      class_session_id: sessionId,
    });
    setNotice(decisionNotice(r.value.decision, r.value.student as never));
    setReload((n) => n + 1);
  }

  async function saveSummary() {
    setNotice("");
    if (!unlock.can("huddle.confirm")) {
      setError("Only a lead teacher can save the session review.");
      return;
    }
    const stored = await getStore().update("classSessions", sessionId, (s) =>
      s === undefined ? undefined : (reviewSummary(s, data!.review, focus, new Date().toISOString()) as typeof s),
    );
    if (!stored) {
      setError(GONE);
      return;
    }
    setNotice("Session review saved.");
    setReload((n) => n + 1);
  }

  const r = data.review;
  return (
    <section class="huddle-page">
      <h1>Session review · Week {r.week}</h1>
      {notice && (
        <p class="notice" role="status">
          {notice}
        </p>
      )}
      <h2>Move up</h2>
      {r.rows.length === 0 ? (
        <p>No child to decide on this week.</p>
      ) : (
        <table class="huddle-table vrd-table">
          <thead>
            <tr>
              <th scope="col">Child</th>
              <th scope="col">Why</th>
              <th scope="col">To</th>
              <th scope="col">Decision</th>
            </tr>
          </thead>
          <tbody>
            {r.rows.map((row) => {
              const s = byId.get(row.student_id);
              const target = row.target ? (labels.groups[row.target] ?? row.target) : "—";
              return (
                <tr key={row.student_id}>
                  <td data-label="Child">
                    <a href={linkTo("/student", { id: row.student_id })}>
                      {s?.learner_code} {s?.display_name}
                    </a>
                  </td>
                  <td data-label="Why">{labels.kinds[row.kind]}</td>
                  <td data-label="To">{target}</td>
                  <td data-label="Decision">
                    {row.decision ? (
                      <span>
                        {row.decision.decision === "APPROVED"
                          ? "Approved"
                          : row.decision.decision === "REJECTED"
                            ? "Not this week"
                            : "Re-assess"}
                        {row.decision.reason ? ` · ${row.decision.reason}` : ""}
                      </span>
                    ) : canDecide ? (
                      <div>
                        <label class="field">
                          Why is this child ready now?
                          <input
                            value={reasons[row.student_id] ?? ""}
                            onInput={(e) => setReasons({ ...reasons, [row.student_id]: (e.target as HTMLInputElement).value })}
                          />
                        </label>
                        <div class="toolbar">
                          <button type="button" class="vrd-btn vrd-btn-primary" onClick={() => void onDecide(row, "APPROVED")}>
                            Approve
                          </button>
                          <button type="button" onClick={() => void onDecide(row, "REJECTED")}>
                            Not this week
                          </button>
                          <button type="button" onClick={() => void onDecide(row, "REASSESS")}>
                            Re-assess
                          </button>
                        </div>
                        {rowError[row.student_id] && <p class="error-line">{rowError[row.student_id]}</p>}
                      </div>
                    ) : (
                      <span>The lead teacher approves moves.</span>
                    )}
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      )}
      <h2>This week</h2>
      <dl class="facts">
        <dt>Most common errors</dt>
        <dd>{r.top_error_tags.join(", ") || "None"}</dd>
        <dt>Most common accent tags</dt>
        <dd>{r.top_accent_tags.join(", ") || "None"}</dd>
        <dt>New rote memorizers</dt>
        <dd>
          {r.new_rote_memorizer_ids.map((id) => byId.get(id)?.display_name ?? id).join(", ") || "None"}
        </dd>
        <dt>Levels add up</dt>
        <dd>
          {r.parity.total} assessed = L0 {r.parity.counts.L0} + L1 {r.parity.counts.L1} + L2 {r.parity.counts.L2} + L3{" "}
          {r.parity.counts.L3} + L4 {r.parity.counts.L4} {r.parity.passed ? "✓ adds up" : "✗ does not add up"}
        </dd>
      </dl>
      <fieldset>
        <legend>Next week's focus</legend>
        {TAGS.map((t) => (
          <label key={t} class="focus-tag">
            <input
              type="checkbox"
              checked={focus?.includes(t) ?? false}
              onChange={(e) => {
                const on = (e.target as HTMLInputElement).checked;
                const next = new Set(focus ?? []);
                if (on) next.add(t);
                else next.delete(t);
                setFocus(TAGS.filter((x) => next.has(x)));
              }}
            />{" "}
            {t}
          </label>
        ))}
      </fieldset>
      {unlock.can("huddle.confirm") && (
        <p>
          <button type="button" class="vrd-btn vrd-btn-primary" onClick={() => void saveSummary()}>
            Save session review
          </button>
        </p>
      )}
    </section>
  );
}
