// The testing pages' session writes with a second window on the same database writing in between: its
// check-ins stay, and the first list is filled once.
import { describe, expect, it } from "vitest";
import { RecordStore } from "../store";
import { openStore, student } from "../store/testkit";
import type { Cohort } from "../core/roster";
import { openToAssess, updateTheList } from "./data";

/** A store that runs `between` once, after a write is prepared and before its transaction opens. */
class Interleaved extends RecordStore {
  between: (() => Promise<void>) | null = null;
  override async prepare(...args: Parameters<RecordStore["prepare"]>): ReturnType<RecordStore["prepare"]> {
    const r = await super.prepare(...args);
    const hook = this.between;
    this.between = null;
    if (hook) await hook();
    return r;
  }
}

const cohort = { cohort_id: "c1", name: "Club", start_date: "2026-01-05", config: {} } as unknown as Cohort;
const present = (id: string) => ({ student_id: id, status: "P", updated_at: "2026-02-07T09:00:00.000Z", updated_by_device: "x" });

async function club() {
  const a = await openStore({}, undefined, Interleaved);
  const b = await openStore({ dbName: a.store.dbName }, a.dek);
  await a.store.write([
    { table: "cohorts", put: cohort as unknown as Record<string, unknown> },
    ...["a", "b", "c"].map((id, i) => ({
      table: "students",
      put: student(id, "c1", { learner_code: `C0${i + 1}`, active: true, active_flags: [] }),
    })),
    {
      table: "classSessions",
      put: {
        class_session_id: "s",
        cohort_id: "c1",
        week_number: 5,
        session_date: "2026-02-07",
        mode: "ROUTINE",
        created_at: "2026-02-07T08:00:00.000Z",
        attendance_records: [present("a"), present("b")],
        scheduled_assessment_queue: [],
      },
    },
  ]);
  return { mine: a.store as Interleaved, other: b.store };
}

const checkInC = (other: RecordStore) => async () => {
  await other.update("classSessions", "s", (s) =>
    s ? { ...s, attendance_records: [...(s.attendance_records as unknown[]), present("c")] } : undefined,
  );
};

describe("session writes from To assess", () => {
  it("takes the first list on the fresh session: a check-in written meanwhile stays", async () => {
    const { mine, other } = await club();
    mine.between = checkInC(other);
    const opened = await openToAssess(cohort, "s", mine);
    const stored = await mine.classSessions.get("s");
    expect((stored!.attendance_records as { student_id: string }[]).map((r) => r.student_id)).toEqual(["a", "b", "c"]);
    // The list is taken from the children present now, and the page shows what is stored.
    expect(stored!.scheduled_assessment_queue).toEqual(["a", "b", "c"]);
    expect(opened.view.rows.map((r) => r.student_id)).toEqual(["a", "b", "c"]);
  });

  it("fills the list once when two windows open the page at the same time", async () => {
    const { mine, other } = await club();
    // The other window opens To assess (and fills the list) between this window's read and its write.
    mine.between = async () => {
      await openToAssess(cohort, "s", other);
      await checkInC(other)();
    };
    await openToAssess(cohort, "s", mine);
    const stored = await mine.classSessions.get("s");
    expect(stored!.scheduled_assessment_queue).toEqual(["a", "b"]);
    expect((stored!.attendance_records as unknown[]).length).toBe(3);
  });

  it("updates the list on the fresh session: another window's check-in stays and its child joins the list", async () => {
    const { mine, other } = await club();
    await openToAssess(cohort, "s", mine);
    mine.between = checkInC(other);
    const after = await updateTheList(cohort, "s", mine);
    const stored = await mine.classSessions.get("s");
    expect((stored!.attendance_records as { student_id: string }[]).map((r) => r.student_id)).toEqual(["a", "b", "c"]);
    expect(stored!.scheduled_assessment_queue).toEqual(["a", "b", "c"]);
    expect(after.view.rows.map((r) => r.student_id)).toEqual(["a", "b", "c"]);
  });
});
