// Class writes through the sealed store: the class check's derived records, a change made in another window
// between reading and writing, cross-level moves with their sentence, and placing waiting children.
import { describe, expect, it } from "vitest";
import { openStore, student } from "../store/testkit";
import { RecordStore } from "../store/store";
import type { Student } from "../core/roster";
import type { Team } from "../core/classes";
import { classCheck, moveToClass, NeedsReason, placeWaiting, readClub, readStamp, saveClass, writePlanned } from "./data";

const at = "2026-02-01T10:00:00.000Z";
const kid = (id: string, group: string | null, extra: Record<string, unknown> = {}) =>
  student(id, "c1", {
    learner_code: `VBC-${id}`,
    active: true,
    enrollment_status: "ACTIVE",
    current_group: group,
    group_assigned_at: group ? at : null,
    ...extra,
  });

async function rows(store: RecordStore, table: string) {
  const t = await store.tx([table]);
  return (await t.objectStore(table).getAll()) as { id: string; updated_at: string; exported: number }[];
}

describe("class check", () => {
  it("makes the default classes once, keeps the stamps and writes nothing the second time", async () => {
    const { store } = await openStore();
    await store.students.putMany([kid("1", "UGO_A"), kid("2", "ENYI_C"), kid("3", null)]);
    const before = await store.students.get("1");
    expect(await classCheck("c1", store)).toBe(4);
    const { teams, students } = await readClub("c1", store);
    expect(teams.map((t) => [t.team_id, t.name, t.updated_at, t.updated_by_device]).sort()).toEqual([
      ["team-adv-c1", "Bookworms", "2000-01-01T00:00:00.000Z", "auto-teams"],
      ["team-b1-c1", "Sunrise", "2000-01-01T00:00:00.000Z", "auto-teams"],
    ]);
    const one = students.find((s) => s.student_id === "1")!;
    expect(one.team_id).toBe("team-b1-c1");
    expect(one.current_group).toBe("UGO_A1");
    expect(one.updated_at).toBe(before!.updated_at);
    // The child's own change was still unsent: the derived write leaves it so.
    expect((await rows(store, "students")).find((r) => r.id === "1")!.exported).toBe(0);
    expect((await rows(store, "teams")).every((r) => r.exported === 1)).toBe(true);
    expect(await classCheck("c1", store)).toBe(0);
  });
});

describe("writes planned from reads", () => {
  it("plans again when another window changed a row in between, so both changes stay", async () => {
    const { store, dek } = await openStore();
    const other = new RecordStore({ dbName: store.dbName });
    other.setUnlocked(dek, null);
    await store.students.put(kid("1", "UGO_A1"));
    let attempts = 0;
    await writePlanned(async () => {
      const s = (await store.students.get("1")) as unknown as Student;
      if (attempts++ === 0) await other.update("students", "1", (r) => ({ ...r!, consecutive_absences: 3 }));
      return {
        batches: [{ changes: [{ table: "students", put: { ...s, team_id: "t1" } }] }],
        expect: [readStamp("students", "1", s)],
        result: null,
      };
    }, store);
    expect(attempts).toBe(2);
    const stored = (await store.students.get("1")) as unknown as Student;
    expect([stored.team_id, stored.consecutive_absences]).toEqual(["t1", 3]);
  });

  it("keeps a class saved at the same time as check-ins in another window", async () => {
    const { store, dek } = await openStore();
    const other = new RecordStore({ dbName: store.dbName });
    other.setUnlocked(dek, null);
    await store.students.putMany(["1", "2", "3"].map((id) => kid(id, "UGO_A1")));
    const team: Team = {
      team_id: "t1",
      cohort_id: "c1",
      name: "Kites",
      level: "B1",
      logo: { icon: "kite", color: "TEAL" },
      created_at: at,
      updated_at: at,
      updated_by_device: "d",
    };
    for (let round = 0; round < 4; round++) {
      await Promise.all([
        saveClass("c1", () => ({ team, students: [] }), round % 2 ? ["1", "2"] : ["1", "2", "3"], null, store),
        ...["1", "2", "3"].map((id) =>
          other.update("students", id, (r) => ({ ...r!, consecutive_absences: round + 1 })),
        ),
      ]);
    }
    const { students } = await readClub("c1", store);
    expect(students.map((s) => [s.student_id, s.team_id ?? null, s.consecutive_absences])).toEqual([
      ["1", "t1", 4],
      ["2", "t1", 4],
      ["3", null, 4],
    ]);
  });
});

describe("moves and placing", () => {
  const kites: Team = {
    team_id: "t-int",
    cohort_id: "c1",
    name: "Drummers",
    level: "INT",
    logo: { icon: "drum", color: "AMBER" },
    created_at: at,
    updated_at: at,
    updated_by_device: "d",
  };

  it("asks for a sentence to move across levels and keeps it on the latest placement", async () => {
    const { store } = await openStore();
    await store.teams.put(kites);
    await store.students.put(kid("1", "UGO_A1"));
    await store.assessments.put({
      assessment_id: "a1",
      cohort_id: "c1",
      student_id: "1",
      status: "COMPLETED",
      assessed_on: "2026-02-01",
      entered_at: at,
      computed_result: { assigned_level: "L1", recommended_group: "UGO_A" },
    });
    await expect(moveToClass("1", "t-int", null, store)).rejects.toBeInstanceOf(NeedsReason);
    expect(((await store.students.get("1")) as unknown as Student).team_id).toBeUndefined();
    const r = await moveToClass("1", "t-int", "Reads the Intermediate books fluently.", store);
    expect(r.group).toEqual({ student_id: "1", from: "UGO_A1", to: "ODUM_B" });
    const a = (await store.assessments.get("a1")) as unknown as { computed_result: Record<string, unknown> };
    expect(a.computed_result.teacher_override_group).toBe("ODUM_B");
    expect(a.computed_result.teacher_override_reason).toBe("Reads the Intermediate books fluently.");
  });

  it("a child without a placement moves without an override", async () => {
    const { store } = await openStore();
    await store.teams.put(kites);
    await store.students.put(kid("1", null));
    const r = await moveToClass("1", "t-int", null, store);
    expect(r.student.current_group).toBe("ODUM_B");
    expect(await store.assessments.list()).toEqual([]);
  });

  it("puts waiting children into one new default class of their level", async () => {
    const { store } = await openStore();
    await store.teams.put({ ...kites, team_id: "gone", level: "B1", deleted_at: at });
    await store.students.putMany([kid("1", "UGO_A1"), kid("2", "UGO_A1"), kid("3", null)]);
    let ids = 0;
    const n = await placeWaiting("c1", {}, () => `new-${++ids}`, store);
    expect(n).toBe(2);
    const { teams, students } = await readClub("c1", store);
    const made = teams.find((t) => t.team_id === "team-b1-c1")!;
    expect([made.name, made.updated_at, made.updated_by_device]).toEqual(["Sunrise", "2000-01-01T00:00:00.000Z", "auto-teams"]);
    expect(students.filter((s) => s.team_id === "team-b1-c1").length).toBe(2);
  });
});
