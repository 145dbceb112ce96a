// The check-in sheet of one session, shared by the laptop page and the phone page: present, absent and
// "Home" for each active child, grouped by class. Saves run one after another through a queue, and each
// applies its mark to the freshly read session, so marks made in another window are kept.
import { useEffect, useMemo, useRef, useState } from "preact/hooks";
import { useUnlock } from "../auth/unlock";
import { navigate, useRoute } from "../app/route";
import {
  checkInCounts,
  currentSession,
  emptyStudentDraft,
  markAttendance,
  nextLearnerCode,
  returneeStates,
  searchRoster,
  sessionLabel,
  setReturnee,
  setHomePractised,
  unmarkedChildren,
  type ClassSession,
  type Student,
} from "../core/roster";
import { liveTeams, type Team } from "../core/classes";
import { getStore } from "../store";
import { countsLine, ErrorLine, Loading, NoClub, StudentForm, useClub } from "./common";
import { addChild } from "./children";
import { createSaveQueue, errorText, markEveryoneElse, nowIso, saveCheckIn, todayLocal } from "./data";
import { Button, ConfirmDialog, Field, PageHeader, TextInput } from "../ui";
import { WeekStrip } from "./WeekStrip";


function byName(a: Student, b: Student): number {
  const x = a.display_name.toLowerCase();
  const y = b.display_name.toLowerCase();
  if (x !== y) return x < y ? -1 : 1;
  return a.learner_code < b.learner_code ? -1 : a.learner_code > b.learner_code ? 1 : 0;
}

export function CheckIn({ phone = false }: { phone?: boolean }) {
  const unlock = useUnlock();
  const route = useRoute();
  const club = useClub();
  const today = todayLocal();
  const wanted = route.query.session ?? route.query.id;
  const picked = wanted
    ? club.sessions.find((s) => s.class_session_id === wanted)
    : (currentSession(club.sessions, today) ?? undefined);
  const path = phone ? "/phone/checkin" : "/checkin";

  if (!club.cohort) return <NoClub />;
  if (club.loading) return <Loading />;
  return (
    <section class={phone ? "checkin phone-checkin" : "checkin"}>
      <PageHeader title="Check-in" />
      <WeekStrip
        sessions={club.sessions}
        selected={picked?.class_session_id}
        onSelect={(id) => id && navigate(path, { session: id })}
      />
      {wanted && !picked && <ErrorLine text="This session is not on this device." />}
      {!picked && !wanted && <p>No session yet. Create one on the Sessions page.</p>}
      {picked && (
        <Sheet
          key={picked.class_session_id}
          initial={picked}
          sessions={club.sessions}
          students={club.students}
          onStudents={club.setStudents}
          canAdd={unlock.can("roster.edit")}
          phone={phone}
        />
      )}
    </section>
  );
}

function Sheet(props: {
  initial: ClassSession;
  sessions: ClassSession[];
  students: Student[];
  onStudents: (s: Student[]) => void;
  canAdd: boolean;
  phone: boolean;
}) {
  const unlock = useUnlock();
  const [session, setSession] = useState(props.initial);
  const [students, setStudents] = useState(props.students);
  const [teams, setTeams] = useState<Team[]>([]);
  const [query, setQuery] = useState("");
  const [state, setState] = useState<"" | "saving" | "saved">("");
  const [error, setError] = useState("");
  const [confirmAbsent, setConfirmAbsent] = useState(false);
  const [adding, setAdding] = useState(false);
  const queue = useMemo(() => createSaveQueue(), []);
  const device = useRef<string>("");

  useEffect(() => {
    void getStore()
      .deviceId()
      .then((d) => (device.current = d))
      .catch(() => undefined);
    void getStore()
      .teams.query({ cohort_id: session.cohort_id })
      .then((t) => setTeams((t as unknown as Team[]).filter((x) => !x.deleted_at)))
      .catch(() => setTeams([]));
  }, []);

  const active = students.filter((s) => s.active === true);
  const records = new Map(session.attendance_records.map((r) => [r.student_id, r]));
  const counts = checkInCounts(session, students);
  const unmarked = unmarkedChildren(session, students);
  const anyMark = active.some((s) => records.has(s.student_id));

  /** Shows the change at once, then saves it against the fresh record in turn. */
  function change(apply: (s: ClassSession, all: ClassSession[]) => ClassSession) {
    if (!unlock.can("attendance.take")) {
      setError("Could not save: you do not have the right to take attendance.");
      return;
    }
    setSession((s) => apply(s, []));
    setState("saving");
    setError("");
    queue
      .run(() => saveCheckIn(session.class_session_id, apply))
      .then((r) => {
        if (!queue.busy()) {
          setSession(r.session);
          setState("saved");
        }
        setStudents(r.students);
        props.onStudents(r.students);
      })
      .catch((e) => {
        setError(`Could not save: ${errorText(e)}`);
        if (!queue.busy()) setState("");
      });
  }

  const ctx = () => ({ now: nowIso(), device_id: device.current });
  const mark = (ids: string[], status: "P" | "A") =>
    change((s, all) => markAttendance(s, ids, status, { ...ctx(), sessions: all }));
  const home = (id: string, on: boolean) => change((s) => setHomePractised(s, id, on, ctx()));
  const returnee = (id: string, on: boolean) => change((s, all) => setReturnee(s, id, on, all, ctx()));
  const returnees = returneeStates(session, props.sessions);

  const found = query.trim() ? new Set(searchRoster(active, query.normalize("NFC")).map((s) => s.student_id)) : null;
  const groups = useMemo(() => {
    const live = liveTeams(teams);
    const out: { key: string; name: string; kids: Student[] }[] = live.map((t) => ({ key: t.team_id, name: t.name, kids: [] }));
    const none = { key: "", name: "Not in a class yet", kids: [] as Student[] };
    for (const s of active) (out.find((g) => g.key === s.team_id) ?? none).kids.push(s);
    return [...out, none].filter((g) => g.kids.length > 0).map((g) => ({ ...g, kids: g.kids.sort(byName) }));
  }, [teams, students]);

  return (
    <div class="checkin-sheet">
      <h2>{sessionLabel(session)}</h2>
      <p class="counts" aria-live="polite">
        {countsLine(counts)}
        {state === "saving" ? " · Saving…" : state === "saved" ? " · Saved" : ""}
      </p>
      <ErrorLine text={error} />
      <div class="toolbar">
        <Button
          variant="primary"
          disabled={unmarked.length === 0}
          onClick={() => change(markEveryoneElse(students, "P", ctx))}
        >
          {anyMark ? `Everyone else present (${unmarked.length})` : "All present"}
        </Button>
        <Button disabled={unmarked.length === 0} onClick={() => unmarked.length > 0 && setConfirmAbsent(true)}>
          Everyone else absent ({unmarked.length})
        </Button>
        {props.canAdd && <Button onClick={() => setAdding(true)}>+ New child</Button>}
      </div>
      <ConfirmDialog
        open={confirmAbsent}
        title={`Mark ${unmarked.length} children absent?`}
        cancelLabel="Go back"
        confirmLabel="Mark absent"
        onCancel={() => setConfirmAbsent(false)}
        onConfirm={() => {
          setConfirmAbsent(false);
          change(markEveryoneElse(students, "A", ctx));
        }}
      >
        <p>These children were not marked. They will be saved as absent:</p>
        <ul>
          {unmarked.map((s) => (
            <li>{s.display_name}</li>
          ))}
        </ul>
      </ConfirmDialog>
      {adding && (
        <div class="panel vrd-card" role="dialog" aria-label="Add a child">
          <h3>Add a child</h3>
          <StudentForm
            initial={emptyStudentDraft(nextLearnerCode(students.map((s) => s.learner_code)))}
            otherCodes={students.map((s) => s.learner_code)}
            isNew
            submitLabel="Add and mark present"
            onSave={async (draft) => {
              if (!unlock.can("roster.edit")) throw new Error("You do not have the right to add children.");
              const child = await addChild(session.cohort_id, draft);
              const next = [...students, child];
              setStudents(next);
              props.onStudents(next);
              setAdding(false);
              mark([child.student_id], "P");
            }}
          />
          <Button onClick={() => setAdding(false)}>Cancel</Button>
        </div>
      )}
      <Field label="Find a child" class="checkin-search">
        <TextInput type="search" value={query} onInput={(e) => setQuery(e.currentTarget.value)} />
      </Field>
      {found && found.size === 0 && <p>No child matches “{query.trim()}”.</p>}
      {groups.map((g) => {
        const kids = g.kids.filter((s) => !found || found.has(s.student_id));
        if (kids.length === 0) return null;
        const here = g.kids.filter((s) => records.get(s.student_id)?.status === "P");
        const homeCount = here.filter((s) => records.get(s.student_id)?.home_practised === true).length;
        return (
          <section key={g.key} class="checkin-group vrd-card" aria-label={g.name}>
            <h3>{g.name}</h3>
            <p class="class-line">
              {here.length} of {g.kids.length} here · {homeCount} home
            </p>
            <ul class="checkin-list">
              {kids.map((s) => {
                const r = records.get(s.student_id);
                return (
                  <li key={s.student_id} data-student={s.student_id} class={r ? `marked-${r.status}` : "unmarked"}>
                    <span class="who">
                      {s.display_name} <span class="code">{s.learner_code}</span>
                      {r?.status === "P" && r.needs_catchup_card && <span class="tag vrd-badge vrd-badge-warning"> Catch-up card</span>}
                      {r?.status === "P" && (
                        <button
                          type="button"
                          class="returnee"
                          aria-pressed={returnees[s.student_id]?.returnee === true}
                          aria-label={`${s.display_name} is back after a week away`}
                          title={returnees[s.student_id]?.manual ? "Set by a teacher" : "Worked out from the check-ins"}
                          onClick={() => returnee(s.student_id, returnees[s.student_id]?.returnee !== true)}
                        >
                          Back after a week away
                        </button>
                      )}
                    </span>
                    <span class="marks" role="group" aria-label={s.display_name}>
                      <button
                        type="button"
                        aria-pressed={r?.status === "P"}
                        aria-label={`${s.display_name} present`}
                        onClick={() => mark([s.student_id], "P")}
                      >
                        P
                      </button>
                      <button
                        type="button"
                        aria-pressed={r?.status === "A"}
                        aria-label={`${s.display_name} absent`}
                        onClick={() => mark([s.student_id], "A")}
                      >
                        A
                      </button>
                      <button
                        type="button"
                        aria-pressed={r?.home_practised === true}
                        aria-label={`${s.display_name} practised at home`}
                        disabled={r?.status !== "P"}
                        onClick={() => home(s.student_id, r?.home_practised !== true)}
                      >
                        Home
                      </button>
                    </span>
                  </li>
                );
              })}
            </ul>
          </section>
        );
      })}
    </div>
  );
}
