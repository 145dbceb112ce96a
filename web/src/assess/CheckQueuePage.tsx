// "To check today": the follow-up checks class notes asked for, settled by finished checks each time the
// list is built; Start opens the check, Cancel withdraws a request that is still waiting.
import "./skill.css";
import { PageHeader } from "../ui";
import { useEffect, useState } from "preact/hooks";
import { linkTo, navigate } from "../app/route";
import {
  MODE_LABEL,
  cancelTrigger,
  checkEntryTexts,
  checksForSession,
  launchRouteFor,
  triggeredNotes,
  type ClassNote,
} from "../core/assess-skill";
import { currentSession } from "../core/roster";
import { ErrorLine, Loading, NoClub, Notice, useClub } from "../roster/common";
import { errorText, nowIso, todayLocal } from "../roster/data";
import { settleAll, updateNote } from "./skillData";
import { nameOf, offsetMinutes } from "./skillCommon";

const STATUS: Record<string, string> = { QUEUED: "Waiting", DONE: "Done", CANCELLED: "Cancelled" };

export default function CheckQueuePage() {
  const club = useClub();
  const [notes, setNotes] = useState<ClassNote[] | null>(null);
  const [error, setError] = useState("");
  const [notice, setNotice] = useState("");
  const cohortId = club.cohort?.cohort_id;
  const load = () => {
    if (!cohortId) return;
    settleAll(cohortId)
      .then(setNotes)
      .catch((e) => setError(errorText(e)));
  };
  useEffect(load, [cohortId]);
  if (!club.cohort) return <NoClub />;
  if (club.loading || (!notes && !error)) return <Loading />;
  const session = currentSession(club.sessions, todayLocal());
  if (!session)
    return (
      <section class="notes-page">
        <PageHeader title="To check today" />
        <p>
          There is no class session today. <a href={linkTo("/sessions")}>Open the sessions</a>.
        </p>
      </section>
    );
  const all = notes ?? [];
  const byId = new Map(all.map((n) => [n.id, n]));
  const entries = checksForSession(all, session, offsetMinutes());
  const triggered = triggeredNotes(all, session.class_session_id);

  async function cancel(note: ClassNote) {
    setError("");
    try {
      const after = await updateNote(note.id, (fresh) => cancelTrigger(fresh, nowIso()));
      if (after?.trigger.status !== "CANCELLED") setNotice("That check was already done or cancelled.");
      else setNotice(`Cancelled the check for ${nameOf(club.students, note.student_id)}.`);
      load();
    } catch (e) {
      setError(`Could not save: ${errorText(e)}`);
    }
  }

  const noteLine = (n: ClassNote) => (
    <li>
      <span>
        <span class="what">
          {nameOf(club.students, n.student_id)} · {n.trigger.type === "TYPE1_TARL" ? "Placement" : "Skill check"}
          {n.trigger.mode ? ` (${MODE_LABEL[n.trigger.mode]})` : ""}
        </span>
        <span class="who">{STATUS[n.trigger.status ?? ""] ?? ""}</span>
      </span>
    </li>
  );

  return (
    <section class="notes-page">
      <PageHeader title="To check today" />
      <Notice text={notice} />
      <ErrorLine text={error || club.error} />
      {entries.length === 0 ? (
        <p>No checks waiting today.</p>
      ) : (
        <ul class="queue-list" aria-label="To check today">
          {entries.map((e) => {
            const n = byId.get(e.observation_id)!;
            const t = checkEntryTexts(e, n);
            const waiting = n.trigger.status === "QUEUED";
            const name = nameOf(club.students, e.student_id);
            return (
              <li>
                <span>
                  <span class="what">
                    {name} · {t.what}
                  </span>
                  <span class="who">
                    {t.who}
                    {waiting ? "" : " · Done"}
                  </span>
                </span>
                {waiting && (
                  <span class="toolbar">
                    <button
                      type="button"
                      aria-label={`Start the check for ${name}`}
                      onClick={() => {
                        const r = launchRouteFor(n, session.class_session_id);
                        if (r) navigate(r.path, r.query);
                      }}
                    >
                      Start
                    </button>
                    <button type="button" aria-label={`Cancel the check for ${name}`} onClick={() => void cancel(n)}>
                      Cancel
                    </button>
                  </span>
                )}
              </li>
            );
          })}
        </ul>
      )}
      <h2>Asked for in this session</h2>
      {triggered.today.length === 0 ? <p>None yet.</p> : <ul class="queue-list">{triggered.today.map(noteLine)}</ul>}
      {triggered.earlier.length > 0 && (
        <>
          <h2>Still waiting from earlier sessions</h2>
          <ul class="queue-list">{triggered.earlier.map(noteLine)}</ul>
        </>
      )}
      <p>
        <a href={linkTo("/teacher/live-log")}>Class notes</a>
      </p>
    </section>
  );
}
