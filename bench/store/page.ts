// Runs inside Chromium (loaded by the test-only store page): realistic child and assessment records written
// and read back through the sealed store and, for comparison, as plain objects through raw IndexedDB.
import { openDB } from "idb";
import { RecordStore } from "../../web/src/store/store";
import { encodeEach } from "../../web/src/store/utf8";

export interface BenchRow {
  records: number;
  case: string;
  sealedPerSec: number;
  rawPerSec: number;
  ratio: number;
  /** Against raw IndexedDB with the same indexes as the store's tables. */
  rawIndexedRatio: number;
}

const COHORT = "0190b1c2-0000-7000-8000-00000000c001";
const hex = (n: number, w: number) => n.toString(16).padStart(w, "0");
const uuid = (kind: number, i: number) => `0190b1c2-${hex(kind, 4)}-7000-8000-${hex(i, 12)}`;

function child(i: number) {
  return {
    student_id: uuid(1, i),
    cohort_id: COHORT,
    learner_code: `VR-${hex(i, 4).toUpperCase()}`,
    first_name: `Chidi${i}`,
    last_name: `Okafor${i % 97}`,
    display_name: `Chidi${i} O.`,
    date_of_birth: `201${i % 10}-0${(i % 9) + 1}-1${i % 10}`,
    grade: `P${(i % 6) + 1}`,
    school: "Community Primary School",
    guardian_name: `Ngozi Okafor${i % 97}`,
    guardian_phone: `+234803${hex(i, 7)}`,
    guardian_consent_verified: true,
    guardian_consent_ref: `CF-2026-${i}`,
    enrollment_status: "ACTIVE",
    active: true,
    group_code: ["UGO_A", "ODUM_B", "ENYI_C"][i % 3],
    level_band: ["B1", "B2", "INT", "ADV"][i % 4],
    flags: i % 5 === 0 ? ["FLAG_ABSENT_CATCHUP"] : [],
    notes: "Likes animal stories; reads aloud with confidence when paired.",
    created_at: "2026-01-10T08:00:00.000Z",
  };
}

function assessment(i: number) {
  return {
    assessment_id: uuid(2, i),
    cohort_id: COHORT,
    student_id: uuid(1, i),
    week_number: (i % 24) + 1,
    status: "COMPLETED",
    source: "TABLET",
    form_id: "PLACEMENT_A",
    assessor_seat: ["T1", "T2"][i % 2],
    assessed_on: "2026-03-05",
    entered_at: "2026-03-05T09:15:00.000Z",
    items: Array.from({ length: 40 }, (_, k) => ({ item_id: `LS-${k}`, mark: (i + k) % 3 === 0 ? "X" : "OK", ms: 900 + k })),
    tags: ["ACCENT_VOWEL", "REVERSAL_BD"],
    result: { reading_level: "L2", band: "B2", wcpm: 41 + (i % 30), accuracy: 0.92 },
  };
}

async function time(f: () => Promise<unknown>): Promise<number> {
  const t0 = performance.now();
  await f();
  return (performance.now() - t0) / 1000;
}

/** The store's own indexes on the two tables, for a raw database that indexes as much as the store does. */
const STORE_INDEXES: Record<string, (string | string[])[]> = {
  students: ["cohort_id", "updated_at", "exported"],
  assessments: ["cohort_id", "week_number", "status", "source", "updated_at", "exported", ["cohort_id", "week_number"]],
};

async function rawCase(n: number, children: object[], assessments: object[], storeIndexes = false) {
  const db = await openDB(`bench-raw-${n}-${performance.now()}`, 1, {
    upgrade(d) {
      const s = d.createObjectStore("students", { keyPath: "student_id" });
      const a = d.createObjectStore("assessments", { keyPath: "assessment_id" });
      if (storeIndexes) {
        for (const ix of STORE_INDEXES.students) s.createIndex(String(ix), ix);
        for (const ix of STORE_INDEXES.assessments) a.createIndex(String(ix), ix);
        return;
      }
      s.createIndex("cohort_id", "cohort_id");
      a.createIndex("cohort_id", "cohort_id");
      a.createIndex("cohort_id+week_number", ["cohort_id", "week_number"]);
    },
  });
  const write = await time(async () => {
    const t = db.transaction(["students", "assessments"], "readwrite", { durability: "strict" });
    for (const c of children) void t.objectStore("students").put(c);
    for (const a of assessments) void t.objectStore("assessments").put(a);
    await t.done;
  });
  const read = await time(async () => {
    await Promise.all([db.getAll("students"), db.getAll("assessments")]);
  });
  db.close();
  return { write, read };
}

async function sealedCase(n: number, children: object[], assessments: object[]) {
  const store = new RecordStore({ dbName: `bench-sealed-${n}-${performance.now()}` });
  await store.setMeta("kdf", { algorithm: "PBKDF2-SHA256", iterations: 100000 });
  await store.setMeta("device_id", uuid(9, 1));
  const key = await crypto.subtle.generateKey({ name: "AES-GCM", length: 256 }, true, ["encrypt", "decrypt"]);
  store.setUnlocked(key, null);
  const write = await time(() =>
    store.write([
      ...children.map((c) => ({ table: "students", put: c as Record<string, unknown> })),
      ...assessments.map((a) => ({ table: "assessments", put: a as Record<string, unknown> })),
    ]),
  );
  let got = 0;
  const read = await time(async () => {
    const [s, a] = await Promise.all([store.students.list(), store.assessments.list()]);
    got = s.length + a.length;
  });
  if (got !== children.length + assessments.length) throw new Error(`read back ${got} records`);
  await store.close();
  return { write, read };
}

export async function runStoreBench(sizes: number[] = [1000, 10000], rounds = 3): Promise<BenchRow[]> {
  const rows: BenchRow[] = [];
  for (const n of sizes) {
    // n records in all: half children, half assessments.
    const children = Array.from({ length: n / 2 }, (_, i) => child(i));
    const assessments = Array.from({ length: n / 2 }, (_, i) => assessment(i));
    // The stamp fields the store's extra indexes read, so the raw database fills them as the store does.
    const stamped = (r: object) => ({ ...r, updated_at: "2026-03-05T09:15:00.000Z", exported: 0 });
    const [childrenStamped, assessmentsStamped] = [children.map(stamped), assessments.map(stamped)];
    await sealedCase(200, children.slice(0, 100), assessments.slice(0, 100)); // warm-up
    // Alternate the two and keep each one's best round: the disk and its background compaction are noisy.
    const best = {
      raw: { write: Infinity, read: Infinity },
      rawIndexed: { write: Infinity, read: Infinity },
      sealed: { write: Infinity, read: Infinity },
    };
    const kinds = ["raw", "sealed", "rawIndexed"] as const;
    for (let r = 0; r < rounds; r++) {
      for (const kind of r % 2 === 0 ? kinds : [...kinds].reverse()) {
        const got =
          kind === "sealed"
            ? await sealedCase(n, children, assessments)
            : kind === "raw"
              ? await rawCase(n, children, assessments)
              : await rawCase(n, childrenStamped, assessmentsStamped, true);
        best[kind].write = Math.min(best[kind].write, got.write);
        best[kind].read = Math.min(best[kind].read, got.read);
      }
    }
    for (const [name, part] of [
      ["batched write", "write"],
      ["list()", "read"],
    ] as const) {
      const [s, r, ri] = [best.sealed[part], best.raw[part], best.rawIndexed[part]];
      rows.push({ records: n, case: name, sealedPerSec: n / s, rawPerSec: n / r, ratio: r / s, rawIndexedRatio: ri / s });
    }
  }
  return rows;
}

export interface Breakdown {
  records: number;
  /** Milliseconds per 1,000 records for each step, best of the rounds. */
  write: Record<string, number>;
  list: Record<string, number>;
}

/**
 * Where a sealed batched write and list() spend their time, step by step as the store takes them, beside raw
 * IndexedDB; for the closing figures, not a pass mark.
 */
export async function storeBreakdown(n = 10000, rounds = 3): Promise<Breakdown> {
  const records = [
    ...Array.from({ length: n / 2 }, (_, i) => ({ table: "students", put: child(i) as Record<string, unknown> })),
    ...Array.from({ length: n / 2 }, (_, i) => ({ table: "assessments", put: assessment(i) as Record<string, unknown> })),
  ];
  const write: Record<string, number> = {};
  const list: Record<string, number> = {};
  const keep = (into: Record<string, number>, name: string, ms: number) =>
    (into[name] = Math.min(into[name] ?? Infinity, (ms * 1000) / n));
  for (let r = 0; r < rounds; r++) {
    const store = new RecordStore({ dbName: `bench-steps-${n}-${performance.now()}` });
    await store.setMeta("kdf", { algorithm: "PBKDF2-SHA256", iterations: 100000 });
    await store.setMeta("device_id", uuid(9, 1));
    const key = await crypto.subtle.generateKey({ name: "AES-GCM", length: 256 }, false, ["encrypt", "decrypt"]);
    store.setUnlocked(key, null);
    let t0 = performance.now();
    const { prepared, rows } = await store.prepare(records);
    keep(write, "whole prepare (check, stamp, copy, seal)", performance.now() - t0);
    const texts = records.map((c) => JSON.stringify(c.put));
    t0 = performance.now();
    texts.map((t) => JSON.stringify(JSON.parse(t)));
    keep(write, "  JSON.stringify (with a parse)", performance.now() - t0);
    t0 = performance.now();
    const bytes = encodeEach(texts);
    const ads = encodeEach(records.map((_, i) => `qv1:x:${i}`));
    keep(write, "  UTF-8 encode, records and contexts", performance.now() - t0);
    t0 = performance.now();
    await Promise.all(
      bytes.map((b, i) =>
        crypto.subtle.encrypt({ name: "AES-GCM", iv: new Uint8Array(12), additionalData: ads[i] }, key, b),
      ),
    );
    keep(write, "  AES-GCM encrypt", performance.now() - t0);
    t0 = performance.now();
    const t = await store.tx([...new Set(prepared.map((p) => p.table))], "readwrite");
    for (let i = 0; i < rows.length; i++) void t.objectStore(prepared[i].table).put(rows[i]!);
    await t.done;
    keep(write, "database put + commit", performance.now() - t0);

    const db = await store.db();
    t0 = performance.now();
    const got = [...(await db.getAll("students")), ...(await db.getAll("assessments"))] as {
      id: string;
      enc: { iv: Uint8Array; ct: Uint8Array };
    }[];
    keep(list, "database getAll", performance.now() - t0);
    t0 = performance.now();
    const contexts = encodeEach(got.map((row, i) => `qv1:${i < n / 2 ? "students" : "assessments"}:${row.id}`));
    const pts = await Promise.all(
      got.map(async (row, i) => {
        const iv = row.enc.iv as Uint8Array<ArrayBuffer>;
        const ct = row.enc.ct as Uint8Array<ArrayBuffer>;
        return new Uint8Array(await crypto.subtle.decrypt({ name: "AES-GCM", iv, additionalData: contexts[i] }, key, ct));
      }),
    );
    keep(list, "AES-GCM decrypt", performance.now() - t0);
    t0 = performance.now();
    const utf8d = new TextDecoder("utf-8", { fatal: true });
    const out = pts.map((p) => utf8d.decode(p));
    keep(list, "UTF-8 decode", performance.now() - t0);
    t0 = performance.now();
    out.map((x) => JSON.parse(x));
    keep(list, "JSON.parse", performance.now() - t0);
    t0 = performance.now();
    await Promise.all([store.students.list(), store.assessments.list()]);
    keep(list, "whole list()", performance.now() - t0);
    await store.close();
  }
  return { records: n, write, list };
}
