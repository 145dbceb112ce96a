// The Sessions page: a month calendar of the club's sessions, and the dialog that creates, renames,
// ends and deletes one. Serves /sessions, /sessions/new (?date=) and /session (?id=).
import { useEffect, useMemo, useState } from "preact/hooks";
import { useUnlock } from "../auth/unlock";
import { linkTo, navigate, useRoute } from "../app/route";
import {
  checkInCounts,
  checkSessionDate,
  endSession,
  monthGrid,
  sessionContents,
  sessionDeleteTexts,
  sessionLabel,
  sessionState,
  setSessionName,
  suggestSessionDate,
  type ClassSession,
  type Cohort,
  type DeleteTexts,
  type Student,
} from "../core/roster";
import { getStore } from "../store";
import { callValue } from "../core/core";
import { countsLine, ErrorLine, Loading, NoClub, Notice, useClub } from "./common";
import {
  createSession,
  deleteSessionRecord,
  endSessionNow,
  errorText,
  logActivity,
  todayLocal,
  updateSession,
} from "./data";
import { Button, DateInput, Field, PageHeader, TextInput, Toolbar } from "../ui";
import { CalendarPlus, ChevronLeft, ChevronRight } from "lucide-preact";

const MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"];
const DAY_KIND: Record<string, string> = { FRI: "Fri", SAT: "Sat", OTHER: "Other day" };
const STATE_TAG: Record<string, string> = { ENDED: "✓ Ended", PLANNED: "Planned", NOT_PLANNED: "Not planned" };

function shiftMonth(month: string, by: number): string {
  const [y, m] = month.split("-").map(Number);
  const t = y * 12 + (m - 1) + by;
  return `${Math.floor(t / 12)}-${String((t % 12) + 1).padStart(2, "0")}`;
}

// A notice that must survive the move to another address (the page may be mounted afresh there).
let flash = "";
function navigateWith(notice: string, path: string, query: Record<string, string> = {}) {
  flash = notice;
  navigate(path, query);
}

export default function SessionsPage() {
  const route = useRoute();
  const club = useClub();
  const [notice, setNoticeState] = useState(() => {
    const f = flash;
    flash = "";
    return f;
  });
  const setNotice = (text: string) => {
    flash = "";
    setNoticeState(text);
  };
  const openId = route.path === "/session" || route.path === "/sessions" ? route.query.id ?? route.query.session : undefined;
  const newDate = route.path === "/sessions/new" ? route.query.date ?? "" : undefined;
  const opened = openId ? club.sessions.find((s) => s.class_session_id === openId) : undefined;
  const [month, setMonth] = useState(() => (opened?.session_date ?? newDate ?? todayLocal()).slice(0, 7) || todayLocal().slice(0, 7));
  useEffect(() => {
    if (opened) setMonth(opened.session_date.slice(0, 7));
  }, [opened?.class_session_id]);

  if (!club.cohort) return <NoClub />;
  if (club.loading) return <Loading />;
  const cohort = club.cohort;
  const week1 = cohort.start_date;

  return (
    <section class="sessions-page">
      <PageHeader title="Sessions" />
      <Notice text={notice} />
      <ErrorLine text={club.error} />
      {openId && !opened && <ErrorLine text="This session is not on this device." />}
      {newDate !== undefined && (
        <NewSessionDialog
          cohort={cohort}
          sessions={club.sessions}
          initialDate={newDate || suggestSessionDate(club.sessions, todayLocal(), week1)}
          onDone={(s, text) => {
            setNotice(text);
            void club.reload();
            navigateWith(text, "/session", { id: s.class_session_id });
          }}
          onCancel={() => navigate("/sessions")}
        />
      )}
      {opened && (
        <SessionDialog
          key={opened.class_session_id}
          session={opened}
          sessions={club.sessions}
          students={club.students}
          onChanged={(s, text) => {
            club.setSessions(club.sessions.map((x) => (x.class_session_id === s.class_session_id ? s : x)));
            setNotice(text);
          }}
          onDeleted={(text) => {
            setNotice(text);
            void club.reload();
            navigateWith(text, "/sessions");
          }}
        />
      )}
      <div class="month-head">
        <button type="button" class="vrd-icon-btn" aria-label="Previous month" onClick={() => setMonth(shiftMonth(month, -1))}>
          <ChevronLeft size={20} aria-hidden="true" />
        </button>
        <h2>
          {MONTHS[Number(month.slice(5, 7)) - 1]} {month.slice(0, 4)}
        </h2>
        <button type="button" class="vrd-icon-btn" aria-label="Next month" onClick={() => setMonth(shiftMonth(month, 1))}>
          <ChevronRight size={20} aria-hidden="true" />
        </button>
        <a class="vrd-btn vrd-btn-primary month-new" href={linkTo("/sessions/new")}>
          <CalendarPlus size={18} aria-hidden="true" />
          New session
        </a>
      </div>
      {club.sessions.length === 0 && <p>No sessions yet. Double-click a day to add one.</p>}
      <MonthCalendar month={month} sessions={club.sessions} week1={week1} />
    </section>
  );
}

function MonthCalendar({ month, sessions, week1 }: { month: string; sessions: ClassSession[]; week1: string }) {
  const grid = useMemo(() => monthGrid(month), [month]);
  const byDate = new Map<string, ClassSession[]>();
  for (const s of sessions) byDate.set(s.session_date, [...(byDate.get(s.session_date) ?? []), s]);
  return (
    <table class="month-calendar">
      <thead>
        <tr>
          {["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"].map((d) => (
            <th scope="col">{d}</th>
          ))}
        </tr>
      </thead>
      <tbody>
        {grid.map((week) => (
          <tr>
            {week.map(({ date, in_month }) => {
              const here = byDate.get(date) ?? [];
              const usable = checkSessionDate(date, week1, []) === null;
              return (
                <td class={in_month ? "in-month" : "other-month"} data-date={date}>
                  <span class="dom">{Number(date.slice(8))}</span>
                  {here.map((s) => (
                    <a class="session-chip" href={linkTo("/session", { id: s.class_session_id })}>
                      {sessionLabel(s)} <span class="tag">{STATE_TAG[sessionState(s)]}</span>
                    </a>
                  ))}
                  {here.length === 0 && usable && (
                    <button
                      type="button"
                      class="day-add"
                      aria-label={`Add a session on ${sessionLabel({ session_date: date })}`}
                      onDblClick={() => navigate("/sessions/new", { date })}
                    />
                  )}
                </td>
              );
            })}
          </tr>
        ))}
      </tbody>
    </table>
  );
}

function NewSessionDialog(props: {
  cohort: Cohort;
  sessions: ClassSession[];
  initialDate: string;
  onDone: (s: ClassSession, notice: string) => void;
  onCancel: () => void;
}) {
  const unlock = useUnlock();
  const [date, setDate] = useState(props.initialDate);
  const [name, setName] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const problem = checkSessionDate(date, props.cohort.start_date, props.sessions);
  const preview = problem ? null : { session_date: date, session_name: name.normalize("NFC") };
  let label = "";
  let kind = "";
  if (preview) {
    const clean = setSessionName({ ...preview } as unknown as ClassSession, preview.session_name);
    label = sessionLabel(clean);
    kind = DAY_KIND[callValue<string>("programme.dayKindOf", [date])];
  }

  async function create(e: Event) {
    e.preventDefault();
    setError("");
    if (problem || busy) return;
    if (!unlock.can("attendance.take")) {
      setError("Could not save: you do not have the right to create sessions.");
      return;
    }
    setBusy(true);
    try {
      const r = await createSession(props.cohort, date, { name: name.normalize("NFC") });
      props.onDone(r.session, `Created ${sessionLabel(r.session)}.`);
    } catch (err) {
      setError(`Could not save: ${errorText(err)}`);
    } finally {
      setBusy(false);
    }
  }

  return (
    <form class="session-dialog vrd-card" role="dialog" aria-label="New session" onSubmit={create}>
      <h2>New session</h2>
      <Field id="sd-date" label="Date of the session" error={problem?.message}>
        <DateInput value={date} onInput={(e) => setDate(e.currentTarget.value)} />
      </Field>
      <Field id="sd-name" label="Session name (optional)">
        <TextInput placeholder="e.g. Parents' day" value={name} onInput={(e) => setName(e.currentTarget.value)} />
      </Field>
      {preview && (
        <p>
          {kind} · Shows as {label}
        </p>
      )}
      <Toolbar>
        <Button type="submit" variant="primary" disabled={busy || !!problem}>
          Create session
        </Button>
        <Button onClick={props.onCancel}>Cancel</Button>
      </Toolbar>
      <ErrorLine text={error} />
    </form>
  );
}

function SessionDialog(props: {
  session: ClassSession;
  sessions: ClassSession[];
  students: Student[];
  onChanged: (s: ClassSession, notice: string) => void;
  onDeleted: (notice: string) => void;
}) {
  const unlock = useUnlock();
  const s = props.session;
  const [name, setName] = useState(s.session_name ?? "");
  const [error, setError] = useState("");
  const [busy, setBusy] = useState(false);
  const [deleting, setDeleting] = useState<null | { texts: DeleteTexts; second: boolean }>(null);
  const label = sessionLabel(s);
  const counts = checkInCounts(s, props.students);

  async function save(e: Event) {
    e.preventDefault();
    setError("");
    setBusy(true);
    try {
      const stored = await updateSession(s.class_session_id, (fresh) => setSessionName(fresh, name.normalize("NFC")));
      if (!stored) throw new Error("This session is not on this device.");
      props.onChanged(stored, `Saved ${sessionLabel(stored)}.`);
    } catch (err) {
      setError(`Could not save: ${errorText(err)}`);
    } finally {
      setBusy(false);
    }
  }

  async function end() {
    setError("");
    setBusy(true);
    try {
      const stored = await endSessionNow(s.class_session_id, unlock.teacher?.teacher_id ?? "", endSession);
      props.onChanged(stored, `${sessionLabel(stored)} is done.`);
    } catch (err) {
      setError(`Could not save: ${errorText(err)}`);
    } finally {
      setBusy(false);
    }
  }

  async function askDelete() {
    setError("");
    try {
      const store = getStore();
      const q = { cohort_id: s.cohort_id };
      const [assessments, quiz_attempts, skill_checks, class_notes] = await Promise.all([
        store.assessments.query(q),
        store.quizAttempts.query(q),
        store.diagnostics.query(q),
        store.liveObservations.query(q),
      ]);
      const contents = sessionContents(s, { assessments, quiz_attempts, skill_checks, class_notes });
      setDeleting({ texts: sessionDeleteTexts(s, contents), second: false });
    } catch (err) {
      setError(`Could not delete: ${errorText(err)}`);
    }
  }

  async function remove() {
    setError("");
    if (!unlock.can("session.delete")) {
      setError("Could not delete: you do not have the right to delete sessions.");
      return;
    }
    setBusy(true);
    try {
      await deleteSessionRecord(s.class_session_id);
      await logActivity("SESSION_DELETE", s.class_session_id, {
        session_date: s.session_date,
        week_number: s.week_number,
      });
      props.onDeleted(`The session on ${label} was deleted.`);
    } catch (err) {
      setError(`Could not delete: ${errorText(err)}`);
    } finally {
      setBusy(false);
    }
  }

  return (
    <section class="session-dialog vrd-card" role="dialog" aria-label={label}>
      <h2>
        {label} <span class="tag">{STATE_TAG[sessionState(s)]}</span>
      </h2>
      <p>
        Week {s.week_number} · {DAY_KIND[s.day_kind] ?? ""}
      </p>
      <p class="counts">{countsLine(counts)}</p>
      <p class="session-links">
        <a href={linkTo("/checkin", { session: s.class_session_id })}>Check-in</a> ·{" "}
        <a href={linkTo("/week", { session: s.class_session_id })}>Week attendance</a> ·{" "}
        <a href={linkTo("/class", { session: s.class_session_id })} target="_blank" rel="noopener">
          Run the session ↗
        </a>
      </p>
      <form onSubmit={save}>
        <Field id="sd-name" label="Session name (optional)">
          <TextInput placeholder="e.g. Parents' day" value={name} onInput={(e) => setName(e.currentTarget.value)} />
        </Field>
        <Toolbar>
          <Button type="submit" variant="primary" disabled={busy}>
            Save
          </Button>
          {!s.ended_at && (
            <Button disabled={busy} onClick={() => void end()}>
              End session
            </Button>
          )}
          {unlock.can("session.delete") && (
            <Button variant="danger" disabled={busy} onClick={() => void askDelete()}>
              Delete
            </Button>
          )}
        </Toolbar>
      </form>
      {deleting && !deleting.second && (
        <div role="alertdialog" aria-label={deleting.texts.title} class="vrd-notice vrd-notice-warning session-confirm">
          <div class="vrd-notice-body">
          <p>
            <strong>{deleting.texts.title}</strong>
          </p>
          {deleting.texts.lines.map((l) => (
            <p>{l}</p>
          ))}
          <Toolbar>
            {deleting.texts.needs_second ? (
              <Button variant="danger" onClick={() => setDeleting({ ...deleting, second: true })}>
                Continue
              </Button>
            ) : (
              <Button variant="danger" disabled={busy} onClick={() => void remove()}>
                Yes, delete
              </Button>
            )}
            <Button onClick={() => setDeleting(null)}>Cancel</Button>
          </Toolbar>
          </div>
        </div>
      )}
      {deleting?.second && (
        <div role="alertdialog" aria-label={deleting.texts.second_title} class="vrd-notice vrd-notice-error session-confirm">
          <div class="vrd-notice-body">
          <p>
            <strong>{deleting.texts.second_title}</strong>
          </p>
          {deleting.texts.second_lines.map((l) => (
            <p>{l}</p>
          ))}
          <Toolbar>
            <Button variant="danger" busy={busy} busyLabel="Deleting…" onClick={() => void remove()}>
              Delete it anyway
            </Button>
            <Button onClick={() => setDeleting(null)}>Cancel</Button>
          </Toolbar>
          </div>
        </div>
      )}
      <ErrorLine text={error} />
    </section>
  );
}
