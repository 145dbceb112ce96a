// Boot helpers: looking into databases without creating them, the CSV export audit sink,
// and session anchors where only the newest recomputation counts.
import { describe, expect, it, vi } from "vitest";
import { downloadFile, type CsvExportEvent } from "../platform/download";
import { hasData, registerCsvAuditSink } from "./boot";
import { LatestOnly, isTimelineMessage } from "./anchors";

function openWith(name: string, table: string, rows: number): Promise<void> {
  return new Promise((resolve, reject) => {
    const req = indexedDB.open(name, 1);
    req.onupgradeneeded = () => req.result.createObjectStore(table, { autoIncrement: true });
    req.onsuccess = () => {
      const db = req.result;
      const tx = db.transaction(table, "readwrite");
      for (let i = 0; i < rows; i++) tx.objectStore(table).add({ i });
      tx.oncomplete = () => {
        db.close();
        resolve();
      };
    };
    req.onerror = () => reject(req.error);
  });
}

describe("start-route look-up", () => {
  it("never creates a database it looks into, and sees rows only in the named tables", async () => {
    expect(await hasData("qv-home", ["codes", "plans"])).toBe(false);
    expect((await indexedDB.databases()).map((d) => d.name)).not.toContain("qv-home");

    await openWith("pellam", "students", 2);
    expect(await hasData("pellam", ["cohorts", "teachers"])).toBe(false);
    await openWith("qv-home-2", "plans", 1);
    expect(await hasData("qv-home-2", ["codes", "plans"])).toBe(true);
  });
});

describe("CSV export audit sink", () => {
  const event: CsvExportEvent = {
    at: "2026-03-02T10:00:00.000Z",
    by_seat: "T2",
    by_roles: ["LEAD_TEACHER"],
    include_names: false,
    range: { from: "2026-01-01", to: "2026-03-01" },
    files: [{ name: "students.csv", rows: 12 }],
  };
  // downloadFile needs a page's document and object URLs; a minimal stand-in is enough here.
  vi.stubGlobal("document", {
    createElement: () => ({ click() {}, remove() {} }),
    body: { appendChild() {} },
  });
  URL.createObjectURL = () => "blob:x";
  URL.revokeObjectURL = () => undefined;

  it("writes one EXPORT_CSV entry per export and never fails the export when the log cannot be written", async () => {
    const audit = vi.fn(async () => undefined);
    const stop = registerCsvAuditSink(async () => ({ audit }));
    downloadFile("students.csv", "a,b\n", "text/csv;charset=utf-8"); // not an export: nothing logged
    downloadFile("students.csv", "a,b\n", "text/csv;charset=utf-8", { csvExport: event });
    await vi.waitFor(() => expect(audit).toHaveBeenCalledTimes(1));
    expect(audit.mock.calls[0]).toEqual([
      expect.objectContaining({
        action: "EXPORT_CSV",
        seat: "T2",
        target_id: null,
        details: expect.objectContaining({ include_names: false, rows_students: 12 }),
      }),
    ]);
    stop();

    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const stop2 = registerCsvAuditSink(async () => ({
      audit: async () => {
        throw new Error("locked");
      },
    }));
    expect(() => downloadFile("x.csv", "a\n", "text/csv", { csvExport: event })).not.toThrow();
    await vi.waitFor(() => expect(warn).toHaveBeenCalledWith("Could not write to the activity log", expect.any(Error)));
    stop2();
    warn.mockRestore();
  });
});

describe("session anchors", () => {
  it("uses only the answer of the newest recomputation", async () => {
    const latest = new LatestOnly<string>();
    const used: string[] = [];
    let releaseOld!: (v: string) => void;
    latest.run(() => new Promise<string>((r) => (releaseOld = r)), (v) => used.push(v));
    latest.run(async () => "new", (v) => used.push(v));
    await Promise.resolve();
    releaseOld("old");
    await new Promise((r) => setTimeout(r, 0));
    expect(used).toEqual(["new"]);
  });

  it("accepts only well-formed timeline messages", () => {
    expect(isTimelineMessage({ kind: "timeline", class_session_id: "s1" })).toBe(true);
    for (const m of [{ kind: "timeline", class_session_id: "" }, { kind: "timeline" }, { kind: "hello" }, null, "timeline"])
      expect(isTimelineMessage(m)).toBe(false);
  });
});
