// Edit classes: make, change and delete classes with their members, move one child to a class, and look at
// the children class by class. Every change checks the lead teacher's right at the moment it is made.
import { useState } from "preact/hooks";
import { useUnlock } from "../auth/unlock";
import type { Student } from "../core/roster";
import {
  BANDS,
  COLORS,
  ICONS,
  createTeam,
  deleteTeam,
  filterByTeam,
  liveTeams,
  membersOf,
  teamFilterOptions,
  teamLabel,
  teamOf,
  updateTeam,
  validateTeam,
  type Team,
  type TeamValues,
} from "../core/classes";
import { compareByCode } from "../core/roster";
import { getStore } from "../store";
import { ErrorLine, Loading, NoClub, Notice } from "../roster/common";
import { EDIT_REFUSED, Logo, NO_CLASSES, ReasonForm, bandFull, cap, useClasses } from "./common";
import { NeedsReason, deleteClass, moveToClass, nowIso, saveClass } from "./data";

interface Editing {
  team: Team | null;
  newId: string;
  values: TeamValues;
  members: Set<string>;
  submitted: boolean;
}

const errorText = (e: unknown): string => (e instanceof Error ? e.message : String(e));

export default function GroupsPage() {
  const unlock = useUnlock();
  const club = useClasses();
  const [editing, setEditing] = useState<Editing | null>(null);
  const [ask, setAsk] = useState<{ question: string; go: (reason: string) => Promise<void> } | null>(null);
  const [filter, setFilter] = useState("ALL");
  const [moving, setMoving] = useState<{ id: string; to: string } | null>(null);
  const [notice, setNotice] = useState("");
  const [error, setError] = useState("");
  const [busy, setBusy] = useState(false);

  if (!club.cohort) return <NoClub />;
  if (club.loading) return <Loading />;
  const cohortId = club.cohort.cohort_id;
  const live = liveTeams(club.teams);
  const active = [...club.students.filter((s) => s.active === true)].sort((a, b) => compareByCode(a.learner_code, b.learner_code));
  const shown = filterByTeam(active, club.teams, filter);
  const allowed = () => {
    if (unlock.can("teams.edit")) return true;
    setError(EDIT_REFUSED);
    return false;
  };

  function open(team: Team | null) {
    setNotice("");
    setError("");
    setAsk(null);
    setEditing({
      team,
      newId: team ? team.team_id : getStore().newId(),
      values: team
        ? { name: team.name, level: team.level, logo: { ...team.logo } }
        : { name: "", level: "", logo: { icon: "", color: "" } },
      members: new Set(team ? membersOf(team, active, true).map((s) => s.student_id) : []),
      submitted: false,
    });
  }

  async function run(work: () => Promise<void>) {
    setBusy(true);
    setError("");
    try {
      await work();
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
      await club.reload();
    }
  }

  async function save(ed: Editing, reason: string | null) {
    if (!allowed()) return;
    const values: TeamValues = { ...ed.values, name: ed.values.name.normalize("NFC") };
    const device = await getStore().deviceId();
    await run(async () => {
      try {
        const r = await saveClass(
          cohortId,
          (fresh) => {
            const now = nowIso();
            const own = ed.team ? fresh.teams.find((t) => t.team_id === ed.team!.team_id) : undefined;
            if (ed.team && (!own || own.deleted_at)) throw new Error("This class is no longer on this device.");
            if (own) {
              const a = updateTeam(own, values, fresh.teams, fresh.students, { now, device_id: device });
              if (!a.ok) throw new Error(a.message);
              return a.value;
            }
            const a = createTeam(values, fresh.teams, { now, device_id: device, team_id: ed.newId, cohort_id: cohortId });
            if (!a.ok) throw new Error(a.message);
            return { team: a.value, students: [] as Student[] };
          },
          [...ed.members],
          reason,
        );
        setEditing(null);
        setAsk(null);
        setNotice(`${r.team.name} is saved.` + (r.moved > 0 ? (r.moved === 1 ? " 1 child moved." : ` ${r.moved} children moved.`) : ""));
      } catch (e) {
        if (!(e instanceof NeedsReason)) throw e;
        setAsk({
          question: e.message,
          go: (why) => save(ed, why),
        });
      }
    });
  }

  function submit(e: Event) {
    e.preventDefault();
    if (!editing) return;
    const ed = { ...editing, submitted: true };
    setEditing(ed);
    setNotice("");
    if (!allowed()) return;
    if (validateTeam({ ...ed.values, name: ed.values.name.normalize("NFC") }, club.teams, ed.team?.team_id ?? "").length > 0) return;
    void save(ed, null);
  }

  async function remove(team: Team) {
    setNotice("");
    if (!allowed()) return;
    const device = await getStore().deviceId();
    await run(async () => {
      await deleteClass(team.team_id, (t, students) => {
        const a = deleteTeam(t, students, { now: nowIso(), device_id: device });
        if (!a.ok) throw new Error(a.message);
        return a.value;
      });
      setNotice(`${team.name} was deleted.`);
    });
  }

  async function move(child: Student, teamId: string, reason: string | null) {
    setNotice("");
    if (!allowed()) return;
    await run(async () => {
      try {
        const r = await moveToClass(child.student_id, teamId, reason);
        setMoving(null);
        setAsk(null);
        setNotice(`${child.display_name} moved to ${r.team.name}.`);
      } catch (e) {
        if (!(e instanceof NeedsReason)) throw e;
        setAsk({ question: e.message, go: (why) => move(child, teamId, why) });
      }
    });
  }

  const errors = editing?.submitted
    ? validateTeam({ ...editing.values, name: editing.values.name.normalize("NFC") }, club.teams, editing.team?.team_id ?? "")
    : [];
  const message = (codes: string[]) => errors.find((x) => codes.includes(x.code))?.message ?? "";
  const setValues = (v: Partial<TeamValues>) => editing && setEditing({ ...editing, values: { ...editing.values, ...v } });
  const setLogo = (v: Partial<TeamValues["logo"]>) => editing && setValues({ logo: { ...editing.values.logo, ...v } });

  return (
    <section class="groups-page">
      <h1>Edit classes</h1>
      <div class="toolbar">
        <button type="button" onClick={() => open(null)} disabled={busy}>
          New class
        </button>
      </div>
      <Notice text={notice} />
      <ErrorLine text={error || club.error} />
      {ask && (
        <ReasonForm
          question={ask.question}
          onDone={(why) => {
            const go = ask.go;
            setAsk(null);
            // An empty sentence cancels the save: nothing is written.
            if (why) void go(why);
          }}
        />
      )}

      {editing && !ask && (
        <form class="class-form" onSubmit={submit} noValidate aria-label={editing.team ? `Edit ${editing.team.name}` : "New class"}>
          <h2>{editing.team ? `Edit ${editing.team.name}` : "New class"}</h2>
          <p class="field">
            <label for="cf-name">Class name</label>
            <input id="cf-name" value={editing.values.name} maxLength={40} onInput={(e) => setValues({ name: e.currentTarget.value })} />
            {message(["NO_NAME", "NAME_TOO_LONG", "NAME_TAKEN"]) && (
              <span class="field-error" role="alert">
                {message(["NO_NAME", "NAME_TOO_LONG", "NAME_TAKEN"])}
              </span>
            )}
          </p>
          <p class="field">
            <label for="cf-level">Level</label>
            <select id="cf-level" value={editing.values.level} onChange={(e) => setValues({ level: e.currentTarget.value })}>
              <option value="">Choose a level</option>
              {BANDS.map((b) => (
                <option value={b}>{bandFull(b)}</option>
              ))}
            </select>
            {message(["BAD_LEVEL"]) && (
              <span class="field-error" role="alert">
                {message(["BAD_LEVEL"])}
              </span>
            )}
          </p>
          <p class="field">
            <label for="cf-icon">Logo picture</label>
            <select id="cf-icon" value={editing.values.logo.icon} onChange={(e) => setLogo({ icon: e.currentTarget.value })}>
              <option value="">Choose a picture</option>
              {ICONS.map((i) => (
                <option value={i}>{cap(i)}</option>
              ))}
            </select>
          </p>
          <p class="field">
            <label for="cf-color">Logo colour</label>
            <select id="cf-color" value={editing.values.logo.color} onChange={(e) => setLogo({ color: e.currentTarget.value })}>
              <option value="">Choose a colour</option>
              {COLORS.map((c) => (
                <option value={c}>{cap(c)}</option>
              ))}
            </select>
            {message(["BAD_LOGO"]) && (
              <span class="field-error" role="alert">
                {message(["BAD_LOGO"])}
              </span>
            )}
          </p>
          <fieldset class="members">
            <legend>Children in this class</legend>
            {active.map((s) => (
              <label>
                <input
                  type="checkbox"
                  checked={editing.members.has(s.student_id)}
                  onChange={(e) => {
                    const m = new Set(editing.members);
                    if (e.currentTarget.checked) m.add(s.student_id);
                    else m.delete(s.student_id);
                    setEditing({ ...editing, members: m });
                  }}
                />
                {s.display_name}
              </label>
            ))}
          </fieldset>
          <div class="toolbar">
            <button type="submit" class="vrd-primary" disabled={busy}>
              {busy ? "Saving…" : "Save class"}
            </button>
            <button type="button" onClick={() => setEditing(null)}>
              Cancel
            </button>
          </div>
        </form>
      )}

      {live.length === 0 ? (
        <p>{NO_CLASSES}</p>
      ) : (
        <div class="class-grid">
          {live.map((t) => {
            const label = teamLabel(t);
            const n = membersOf(t, club.students, false).length;
            return (
              <section class={`class-card band-${t.level}`} aria-label={label.title}>
                <h2 title={label.title}>
                  <Logo team={t} /> {label.label}
                </h2>
                <p>{n === 1 ? "1 child" : `${n} children`}</p>
                <div class="toolbar">
                  <button type="button" onClick={() => open(t)} aria-label={`Edit ${t.name}`}>
                    Edit
                  </button>
                  <button type="button" onClick={() => void remove(t)} aria-label={`Delete ${t.name}`} disabled={busy}>
                    Delete
                  </button>
                </div>
              </section>
            );
          })}
        </div>
      )}

      <section aria-labelledby="children-h">
        <h2 id="children-h">Children by class</h2>
        <label>
          Show{" "}
          <select value={filter} onChange={(e) => setFilter(e.currentTarget.value)}>
            {teamFilterOptions(active, club.teams).map((o) => (
              <option value={o.value}>{`${o.label} (${o.count})`}</option>
            ))}
          </select>
        </label>
        <div class="table-scroll">
          <table class="vrd-table">
            <thead>
              <tr>
                <th>Child</th>
                <th>Class</th>
                <th>Move</th>
              </tr>
            </thead>
            <tbody>
              {shown.map((s) => {
                const t = teamOf(s, club.teams);
                const here = moving?.id === s.student_id;
                const targets = live.filter((x) => x.team_id !== t?.team_id);
                return (
                  <tr>
                    <td data-label="Child">{s.display_name}</td>
                    <td data-label="Class">{t ? teamLabel(t).label : "Not in a class yet"}</td>
                    <td class="vrd-cell-actions">
                      {!here ? (
                        <button
                          type="button"
                          disabled={targets.length === 0}
                          onClick={() => setMoving({ id: s.student_id, to: targets[0]?.team_id ?? "" })}
                        >
                          {`Move ${s.display_name} to a class`}
                        </button>
                      ) : (
                        <div class="move-row">
                          <select
                            aria-label={`New class for ${s.display_name}`}
                            value={moving.to}
                            onChange={(e) => setMoving({ id: s.student_id, to: e.currentTarget.value })}
                          >
                            {targets.map((x) => (
                              <option value={x.team_id}>{teamLabel(x).label}</option>
                            ))}
                          </select>
                          <button type="button" class="vrd-primary" disabled={busy || !moving.to} onClick={() => void move(s, moving.to, null)}>
                            Move
                          </button>
                          <button type="button" onClick={() => setMoving(null)}>
                            Cancel
                          </button>
                        </div>
                      )}
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
      </section>
    </section>
  );
}
