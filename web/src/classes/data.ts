// Reads and writes of classes, children and their placements. Every change to several records is planned from
// fresh reads and written in one transaction only if none of the rows it replaces changed since they were read;
// otherwise it reads again and plans again, so a change made meanwhile in another window is never lost.
import { CONFLICT, ATTEMPTS, getStore, StoreConflictError, type Change, type RecordStore, type StoreRecord } from "../store";
import type { WriteOptions } from "../store";
import { writeActivity } from "../auth/activity";
import type { ClassSession, Student } from "../core/roster";
import {
  defaultTeam,
  ensureTeams,
  joinTeam,
  latestPlacement,
  movesLevel,
  overrideForMove,
  placementOptions,
  setMembers,
  type Assessment,
  type Band,
  type Team,
} from "../core/classes";

export const nowIso = (): string => new Date().toISOString();

/** One part of a planned write: records that go in with the same write options. */
export interface Batch {
  changes: Change[];
  options?: WriteOptions;
}
/** A planned write: its batches, and each replaced row with the `updated_at` it had when read (null = absent). */
export interface Planned<R> {
  batches: Batch[];
  expect: { table: string; id: string; updated_at: string | null }[];
  result: R;
}

/** The stamp a record carried when it was read: the one its row must still have when the write commits. */
export function readStamp(table: string, id: string, record: object | null | undefined) {
  const at = (record as { updated_at?: unknown } | null | undefined)?.updated_at;
  return { table, id, updated_at: typeof at === "string" ? at : null };
}

/**
 * Plans (from fresh reads) and writes in one transaction, checking inside it that every replaced row is still as
 * read; on a difference the plan is made again. A plan with no changes writes nothing and answers its result.
 */
export async function writePlanned<R>(plan: () => Promise<Planned<R>>, store: RecordStore = getStore()): Promise<R> {
  for (let attempt = 0; attempt < ATTEMPTS; attempt++) {
    const p = await plan();
    const batches = p.batches.filter((b) => b.changes.length > 0);
    if (batches.length === 0) return p.result;
    const stamp = await store.batchStamp();
    const prepared = await Promise.all(batches.map((b) => store.prepare(b.changes, b.options ?? {}, stamp)));
    const tables = [...new Set([...prepared.flatMap((x) => x.prepared.map((q) => q.table)), ...p.expect.map((e) => e.table)])];
    const t = await store.tx(tables, "readwrite");
    let outcome: typeof CONFLICT | "ok";
    try {
      const now = (await Promise.all(p.expect.map((e) => t.objectStore(e.table).get(e.id)))) as ({
        updated_at?: string;
      } | undefined)[];
      outcome = p.expect.every((e, i) => (now[i]?.updated_at ?? null) === e.updated_at) ? "ok" : CONFLICT;
      if (outcome === "ok") {
        for (const [k, b] of batches.entries()) {
          const { prepared: list, rows } = prepared[k];
          const derived = b.options?.derived && b.options?.keepStamp;
          for (const [i, q] of list.entries()) {
            const os = t.objectStore(q.table);
            if ("delete" in q) {
              void os.delete(q.id).catch(() => undefined);
              continue;
            }
            const row = rows[i]!;
            // A derived record never clears a change of this device that is still unsent.
            if (derived && ((await os.get(q.id)) as { exported?: number } | undefined)?.exported === 0) row.exported = 0;
            void os.put(row).catch(() => undefined);
          }
        }
      }
    } catch (e) {
      abort(t);
      await t.done.catch(() => undefined);
      throw e;
    }
    if (outcome === CONFLICT) {
      abort(t);
      await t.done.catch(() => undefined);
      continue;
    }
    await t.done;
    return p.result;
  }
  throw new StoreConflictError(
    "Another window kept changing these classes while this change was being saved. Nothing was saved; try again.",
  );
}

function abort(t: { abort(): void }): void {
  try {
    t.abort();
  } catch {
    /* already finished */
  }
}

const same = (a: unknown, b: unknown): boolean => JSON.stringify(a) === JSON.stringify(b);

const puts = (table: string, records: readonly object[]): Change[] =>
  records.map((r) => ({ table, put: r as StoreRecord }));

export async function readClub(cohortId: string, store: RecordStore = getStore()) {
  const [teams, students] = await Promise.all([
    store.teams.query({ cohort_id: cohortId }) as unknown as Promise<Team[]>,
    store.students.query({ cohort_id: cohortId }) as unknown as Promise<Student[]>,
  ]);
  return { teams, students };
}

export async function readAssessments(cohortId: string, store: RecordStore = getStore()): Promise<Assessment[]> {
  return (await store.assessments.query({ cohort_id: cohortId })) as unknown as Assessment[];
}

/**
 * The class check: classes made by level and every child's class in line with its level group. Derived, so the
 * stamps are kept and every device writes the same records; nothing is written when nothing changes.
 */
export async function classCheck(cohortId: string, store: RecordStore = getStore()): Promise<number> {
  return writePlanned(async () => {
    const { teams, students } = await readClub(cohortId, store);
    const r = ensureTeams(cohortId, teams, students);
    const before = new Map(students.map((s) => [s.student_id, s]));
    return {
      batches: [{ changes: [...puts("teams", r.teams), ...puts("students", r.students)], options: { keepStamp: true, derived: true } }],
      expect: [
        ...r.teams.map((t) => readStamp("teams", t.team_id, null)),
        ...r.students.map((s) => readStamp("students", s.student_id, before.get(s.student_id))),
      ],
      result: r.teams.length + r.students.length,
    };
  }, store);
}

/** The override written on each cross-level child's latest placement, or nothing when it has none. */
function overridesFor(
  ids: readonly string[],
  changed: readonly Student[],
  assessments: Assessment[],
  reason: string,
): Assessment[] {
  const out: Assessment[] = [];
  for (const id of ids) {
    const s = changed.find((c) => c.student_id === id);
    const latest = latestPlacement(id, assessments);
    if (!s || !latest || !s.current_group) continue;
    const o = overrideForMove(latest, s.current_group, reason);
    if (!o.ok) throw new Error(o.message);
    if (!same(o.value, latest)) out.push(o.value);
  }
  return out;
}

export class NeedsReason extends Error {
  constructor(readonly ids: string[]) {
    super(ids.length === 1 ? "This moves the child to another level. Write one sentence on why." : "Some children move to another level. Write one sentence on why.");
  }
}

export interface GroupChange {
  student_id: string;
  from: string | null;
  to: string | null;
}

function groupChanges(before: Map<string, Student>, after: readonly Student[]): GroupChange[] {
  return after
    .map((s) => ({ student_id: s.student_id, from: before.get(s.student_id)?.current_group ?? null, to: s.current_group }))
    .filter((c) => c.from !== c.to);
}

/**
 * Saves a class (new or changed) with its member list in one write. `plan` makes the class record from the fresh
 * list of classes and children; a cross-level move without `reason` throws NeedsReason and writes nothing.
 */
export async function saveClass(
  cohortId: string,
  plan: (fresh: { teams: Team[]; students: Student[] }) => { team: Team; students: Student[] },
  memberIds: string[],
  reason: string | null,
  store: RecordStore = getStore(),
): Promise<{ team: Team; moved: number; groups: GroupChange[]; isNew: boolean }> {
  const r = await writePlanned(async () => {
    const [{ teams, students }, assessments] = await Promise.all([readClub(cohortId, store), readAssessments(cohortId, store)]);
    const made = plan({ teams, students });
    const team = made.team;
    const old = teams.find((t) => t.team_id === team.team_id) ?? null;
    // Children the class change itself moved (a new level) count as the starting point of the member save.
    const levelled = new Map(made.students.map((s) => [s.student_id, s]));
    const current = students.map((s) => levelled.get(s.student_id) ?? s);
    const nextTeams = [...teams.filter((t) => t.team_id !== team.team_id), team];
    const members = setMembers(team, memberIds, current, nextTeams, nowIso());
    if (members.cross_level.length > 0 && !reason?.trim()) throw new NeedsReason(members.cross_level);
    const changedMap = new Map(levelled);
    for (const s of members.students) changedMap.set(s.student_id, s);
    const changed = [...changedMap.values()];
    const overrides = members.cross_level.length > 0 ? overridesFor(members.cross_level, changed, assessments, reason ?? "") : [];
    const before = new Map(students.map((s) => [s.student_id, s]));
    return {
      batches: [{ changes: [...puts("teams", [team]), ...puts("students", changed), ...puts("assessments", overrides)] }],
      expect: [
        readStamp("teams", team.team_id, old),
        ...changed.map((s) => readStamp("students", s.student_id, before.get(s.student_id))),
        ...overrides.map((a) => readStamp("assessments", a.assessment_id, assessments.find((x) => x.assessment_id === a.assessment_id))),
      ],
      result: { team, moved: members.moved.length, groups: groupChanges(before, changed), isNew: old === null },
    };
  }, store);
  for (const g of r.groups)
    void writeActivity("GROUP_OVERRIDE", g.student_id, { from: g.from, to: g.to, where: "edit classes page" }, store);
  void writeActivity("TEAM_SAVE", r.team.team_id, { level: r.team.level, children_moved: r.moved, new_team: r.isNew }, store);
  return r;
}

/** Moves one child into a class; a level change needs the sentence (NeedsReason without it). */
export async function moveToClass(
  studentId: string,
  teamId: string,
  reason: string | null,
  store: RecordStore = getStore(),
): Promise<{ student: Student; team: Team; group: GroupChange | null }> {
  const r = await writePlanned(async () => {
    const child = (await store.students.get(studentId)) as unknown as Student | undefined;
    const team = (await store.teams.get(teamId)) as unknown as Team | undefined;
    if (!child) throw new Error("This child is not on this device.");
    if (!team || team.deleted_at) throw new Error("This class is no longer on this device.");
    const { teams, students } = await readClub(child.cohort_id, store);
    const fresh = students.find((s) => s.student_id === studentId) ?? child;
    const next = joinTeam(fresh, team, nowIso());
    const levelChanges = next.current_group !== fresh.current_group;
    // A child with a level going to a class of another level; UGO_A joining Fundamental 1 stays in its band.
    const crossLevel = movesLevel(fresh, team, teams);
    if (crossLevel && !reason?.trim()) throw new NeedsReason([studentId]);
    const assessments = crossLevel ? await readAssessments(child.cohort_id, store) : [];
    const overrides = crossLevel ? overridesFor([studentId], [next], assessments, reason ?? "") : [];
    return {
      batches: [{ changes: [...puts("students", same(next, fresh) ? [] : [next]), ...puts("assessments", overrides)] }],
      expect: [
        readStamp("students", studentId, fresh),
        readStamp("teams", team.team_id, team),
        ...overrides.map((a) => readStamp("assessments", a.assessment_id, assessments.find((x) => x.assessment_id === a.assessment_id))),
      ],
      result: {
        student: next,
        team,
        group: levelChanges ? { student_id: studentId, from: fresh.current_group ?? null, to: next.current_group } : null,
      },
    };
  }, store);
  if (r.group)
    void writeActivity("GROUP_OVERRIDE", studentId, { from: r.group.from, to: r.group.to, where: "edit classes page" }, store);
  return r;
}

/**
 * "Put them in classes": each waiting child with a level joins its chosen class, else the first of its level,
 * else a default class of its level made once for this run (written first, with its fixed stamps).
 */
export async function placeWaiting(
  cohortId: string,
  chosen: Record<string, string>,
  newId: () => string,
  store: RecordStore = getStore(),
): Promise<number> {
  return writePlanned(async () => {
    const [{ teams, students }, assessments] = await Promise.all([readClub(cohortId, store), readAssessments(cohortId, store)]);
    const options = placementOptions(students, teams, assessments);
    const made = new Map<Band, Team>();
    let all = [...teams];
    const joined: Student[] = [];
    const now = nowIso();
    const before = new Map(students.map((s) => [s.student_id, s]));
    for (const o of options) {
      let team: Team | undefined = all.find((t) => t.team_id === (chosen[o.student_id] ?? "") && o.options.includes(t.team_id));
      team ??= all.find((t) => t.team_id === o.options[0]);
      if (!team) {
        team = made.get(o.level);
        if (!team) {
          const d = defaultTeam(cohortId, o.level, all, newId());
          if (!d.ok) throw new Error(d.message);
          team = d.value;
          made.set(o.level, team);
          all = [...all, team];
        }
      }
      const child = before.get(o.student_id)!;
      const next = joinTeam(child, team, now);
      if (!same(next, child)) joined.push(next);
    }
    return {
      batches: [
        { changes: puts("teams", [...made.values()]), options: { keepStamp: true, derived: true } },
        { changes: puts("students", joined) },
      ],
      expect: [
        ...[...made.values()].map((t) => readStamp("teams", t.team_id, null)),
        ...joined.map((s) => readStamp("students", s.student_id, before.get(s.student_id))),
      ],
      result: joined.length,
    };
  }, store);
}

export async function deleteClass(teamId: string, del: (team: Team, students: Student[]) => Team, store: RecordStore = getStore()) {
  const team = await writePlanned(async () => {
    const t = (await store.teams.get(teamId)) as unknown as Team | undefined;
    if (!t || t.deleted_at) throw new Error("This class is no longer on this device.");
    const { students } = await readClub(t.cohort_id, store);
    const next = del(t, students);
    // Any child joining meanwhile changes a child row, not the class: the check reads every child of the club.
    return {
      batches: [{ changes: puts("teams", [next]) }],
      expect: [readStamp("teams", teamId, t), ...students.map((s) => readStamp("students", s.student_id, s))],
      result: next,
    };
  }, store);
  void writeActivity("TEAM_DELETE", teamId, { level: team.level }, store);
  return team;
}

export type { ClassSession };
