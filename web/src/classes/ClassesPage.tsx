// Classes overview: each class with its label, logo and children; children waiting for a class with their
// options and "Put them in classes"; the week's parity line of placements.
import { useEffect, useState } from "preact/hooks";
import { useUnlock } from "../auth/unlock";
import { call } from "../core/core";
import { weekNumberOf } from "../core/programme";
import { defaultTeam, liveTeams, membersOf, placementOptions, teamLabel, waitingChildren, type Assessment } from "../core/classes";
import { getStore } from "../store";
import { ErrorLine, Loading, NoClub, Notice } from "../roster/common";
import { todayLocal } from "../roster/data";
import { EDIT_REFUSED, Logo, NO_CLASSES, bandFull, useClasses } from "./common";
import { placeWaiting, readAssessments } from "./data";

interface Parity {
  week: number;
  total: number;
  counts: Record<string, number>;
  passed: boolean;
  unlevelled: string[];
}

const LEVELS = ["L0", "L1", "L2", "L3", "L4"];

/** The week's parity check from the placement rules. */
function parityOf(assessments: Assessment[], week: number): Parity | null {
  const ofWeek = assessments.filter((a) => {
    const w = Number(a.week_number);
    return week <= 1 ? w <= 1 : w === week;
  });
  const r = call<Record<string, unknown>>("assess.parityCheck", [ofWeek]);
  if (!r.ok || !r.value || typeof r.value !== "object") return null;
  const v = r.value;
  const counts = v.counts as Record<string, number> | undefined;
  if (!counts || typeof counts !== "object") return null;
  const raw = (Array.isArray(v.missing) ? v.missing : []) as unknown[];
  const unlevelled = raw.map((x) => (typeof x === "string" ? x : String((x as { student_id?: string }).student_id ?? "")));
  const sum = LEVELS.reduce((n, l) => n + (Number(counts[l]) || 0), 0);
  return { week, total: typeof v.total === "number" ? v.total : sum + unlevelled.length, counts, passed: v.passed === true, unlevelled };
}

export default function ClassesPage() {
  const unlock = useUnlock();
  const club = useClasses();
  const [assessments, setAssessments] = useState<Assessment[]>([]);
  const [chosen, setChosen] = useState<Record<string, string>>({});
  const [notice, setNotice] = useState("");
  const [error, setError] = useState("");
  const [busy, setBusy] = useState(false);
  const cohortId = club.cohort?.cohort_id ?? "";

  useEffect(() => {
    if (!cohortId) return;
    readAssessments(cohortId).then(setAssessments, (e: unknown) => setError(String(e)));
  }, [cohortId, club.teams]);

  if (!club.cohort) return <NoClub />;
  if (club.loading) return <Loading />;
  const live = liveTeams(club.teams);
  const active = club.students.filter((s) => s.active === true);
  const waiting = waitingChildren(club.students, club.teams);
  const options = new Map(placementOptions(club.students, club.teams, assessments).map((o) => [o.student_id, o]));
  const byId = new Map(live.map((t) => [t.team_id, t]));
  const today = todayLocal();
  const week = (() => {
    try {
      return weekNumberOf(today, club.cohort.start_date);
    } catch {
      return 1;
    }
  })();
  const parity = parityOf(assessments, week);
  const placeable = waiting.filter((s) => options.has(s.student_id));

  async function place() {
    setError("");
    setNotice("");
    if (!unlock.can("teams.edit")) return setError(EDIT_REFUSED);
    setBusy(true);
    try {
      const n = await placeWaiting(cohortId, chosen, () => getStore().newId());
      setNotice(n === 1 ? "1 child was placed in classes." : `${n} children were placed in classes.`);
      setChosen({});
    } catch (e) {
      setError(e instanceof Error ? e.message : String(e));
    } finally {
      setBusy(false);
      await club.reload();
    }
  }

  return (
    <section class="classes-page">
      <h1>Classes</h1>
      <Notice text={notice} />
      <ErrorLine text={error || club.error} />
      {live.length === 0 ? (
        <p>{NO_CLASSES}</p>
      ) : (
        <div class="class-grid">
          {live.map((t) => {
            const label = teamLabel(t);
            const kids = membersOf(t, active, true);
            return (
              <section class={`class-card band-${t.level}`} aria-label={label.title}>
                <h2 title={label.title}>
                  <Logo team={t} /> {label.label}
                </h2>
                {kids.length === 0 ? (
                  <p>No children in this class yet.</p>
                ) : (
                  <ul>
                    {kids.map((s) => (
                      <li>{s.display_name}</li>
                    ))}
                  </ul>
                )}
              </section>
            );
          })}
        </div>
      )}

      {waiting.length > 0 && (
        <section class="panel" aria-labelledby="waiting-h">
          <h2 id="waiting-h">Waiting for a class</h2>
          <div class="table-scroll">
            <table class="vrd-table">
              <thead>
                <tr>
                  <th>Child</th>
                  <th>Level</th>
                  <th>Class</th>
                </tr>
              </thead>
              <tbody>
                {waiting.map((s) => {
                  const o = options.get(s.student_id);
                  const fresh = o && o.options.length === 0 ? defaultTeam(cohortId, o.level, club.teams, "new") : null;
                  return (
                    <tr>
                      <td data-label="Child">{s.display_name}</td>
                      <td data-label="Level">{o ? bandFull(o.level) : "No level yet"}</td>
                      <td data-label="Class">
                        {!o ? (
                          "Placed after a first assessment"
                        ) : o.options.length === 0 ? (
                          `New class ${fresh?.ok ? `“${fresh.value.name}”` : ""}`.trim()
                        ) : (
                          <select
                            aria-label={`Class for ${s.display_name}`}
                            value={chosen[s.student_id] ?? o.options[0]}
                            onChange={(e) => setChosen((c) => ({ ...c, [s.student_id]: e.currentTarget.value }))}
                          >
                            {o.options.map((id) => (
                              <option value={id}>{byId.get(id) ? teamLabel(byId.get(id)!).label : id}</option>
                            ))}
                          </select>
                        )}
                      </td>
                    </tr>
                  );
                })}
              </tbody>
            </table>
          </div>
          {placeable.length > 0 && (
            <button type="button" class="vrd-primary" disabled={busy} onClick={() => void place()}>
              Put them in classes
            </button>
          )}
        </section>
      )}

      {parity && (
        <p class="parity">
          {`Week ${parity.week} check: ${parity.total} assessed = ${LEVELS.map((l) => `${l} ${Number(parity.counts[l]) || 0}`).join(" + ")} `}
          {parity.passed ? "✓ adds up" : "✗ does not add up"}
        </p>
      )}
      {parity && parity.unlevelled.length > 0 && (
        <p class="warning">
          Assessed but no level: check the result ({parity.unlevelled.length})
        </p>
      )}
    </section>
  );
}
