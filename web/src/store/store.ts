// The record store: the only gateway to the sealed database "pellam". It seals on write, opens on read,
// stamps writes, keeps the unsent flags and tombstones, applies merge plans and erases the device.
//
// Hooks for the device, teacher and unlock code (security.ts) and the activity log (audit.ts), which add
// their operations to this class by module augmentation plus prototype methods. Marked "internal" below;
// pages must not call them:
//   db()                          the opened idb database (reopened lazily after another window erased it)
//   tx(stores, mode)              a transaction with strict durability for read-write
//   setUnlocked(dek, teacher)     installs the data key and the current teacher (set-up, unlock, handover)
//   clearUnlock()                 forgets both; lock() does the same
//   setCurrentTeacher(teacher)    replaces the current teacher view (after a profile change)
//   currentDek(), isUnlocked(), currentTeacher()
//   requireDek()                  the data key or LockedError
//   prepare(changes, options, stamp?) / batchStamp()   a change list checked, stamped and sealed, ready for a
//                                 transaction (everything async happens here, before the transaction opens)
//   sealWith(key, context, value) / openWith(key, context, box)   AES-256-GCM, context = additional data
//   sealTexts(key, contexts, texts) / openTexts(key, contexts, boxes)   the same for a batch, record by record
//   randomBytes(n), now() (ISO instant), nowMs()
//   deviceId(), isInitialized(), cacheDeviceId(id), forgetDeviceId()
//   getMeta(key), setMeta(key, value), deleteMeta(key)  clear `meta` rows {key, value}
//   newId(date?), derivedId(t, k), withFixedIds(t, op)
//   options.calibrate             the PIN key derivation calibration passed at construction
// Pages that change a record other windows also write (the class session above all) use
// `update(table, id, change)`: re-read, pure change, write only if `updated_at` is unchanged, else retry.
import { deleteDB, openDB, type IDBPDatabase, type IDBPTransaction } from "idb";
import * as core from "../core/store";
import type { TeacherView } from "../auth/unlock";
import { readSetting, writeSetting } from "../platform/settings";
import {
  LockedError,
  NotInitializedError,
  StoreConflictError,
  StoreValidationError,
  UnreadableDataError,
  storeErrorFrom,
} from "./errors";
import { encodeEach } from "./utf8";

export {
  ConsentRequiredError,
  LockedError,
  NotInitializedError,
  StoreConflictError,
  StoreError,
  StoreValidationError,
  UnreadableDataError,
  WrongPinError,
} from "./errors";

export const DB_NAME = "pellam";
export const DB_VERSION = 8;

export const RECORD_TABLES = [
  "cohorts",
  "students",
  "assessments",
  "classSessions",
  "veskForms",
  "irrRuns",
  "quizAttempts",
  "bankBooks",
  "bookLoans",
  "diagnostics",
  "nextStepPlans",
  "liveObservations",
  "homeLinks",
  "homeSyncReports",
  "teams",
] as const;
export type RecordTableName = (typeof RECORD_TABLES)[number];

export type StoreRecord = Record<string, unknown>;
export type Stored<T extends StoreRecord = StoreRecord> = T & { updated_at: string; updated_by_device: string };

/** A sealed box: 12-byte IV, AES-GCM output (ciphertext then 16-byte tag). */
export interface SealedBox {
  iv: Uint8Array;
  ct: Uint8Array;
}

export interface RowEnvelope {
  id: string;
  updated_at: string;
  exported: 0 | 1;
  enc: SealedBox;
  [copy: string]: unknown;
}

export type Change = { table: string; put: StoreRecord } | { table: string; delete: string };
export type WriteOptions = core.WriteOptions;
export type { ChildTombstone, DeletionEntry, SessionTombstone, UnsentItem } from "../core/store";

export interface SyncPlan {
  keep: { table: string; put: StoreRecord }[];
  fresh: { table: string; put: StoreRecord }[];
  deletes: { table: string; id: string }[];
  tombstones: { student_id: string; deleted_at: string }[];
  session_tombstones?: { class_session_id: string; deleted_at: string }[];
}

export interface StoryMetaRow {
  story_id: string;
  pack: unknown;
  imported_at: string;
  bytes: number;
  readable_after?: unknown;
  readable_version?: unknown;
}

export interface StoryImageRow {
  story_id: string;
  name: string;
  blob: Blob;
}

export interface PersistManager {
  persist?(): Promise<boolean>;
  persisted?(): Promise<boolean>;
  estimate?(): Promise<{ usage?: number; quota?: number }>;
}

export interface StoreOptions {
  dbName?: string;
  /** Milliseconds since 1970; the platform clock by default. */
  clock?: () => number;
  /** Chooses the PIN derivation's iteration count (used by the set-up code). */
  calibrate?: () => Promise<number>;
  caches?: CacheStorage | null;
  storage?: PersistManager | null;
}

/** How many times an operation that found its rows changed by another window is redone before giving up. */
const ATTEMPTS = 5;
/** How far ahead of this window's clock another window's last stamp may be and still be followed. */
const SHARED_STAMP_LEAD_MS = 60_000;
const CONFLICT = Symbol("conflict");

const utf8 = new TextEncoder();
const utf8d = new TextDecoder("utf-8", { fatal: true });

/** Most bytes one call of the platform's random source gives. */
const RANDOM_CHUNK = 65536;

/** `n` fresh 12-byte IVs, each in its own buffer (a shared one would be stored whole with every row). */
function randomIvs(n: number): Uint8Array<ArrayBuffer>[] {
  const out: Uint8Array<ArrayBuffer>[] = [];
  while (out.length < n) {
    const pool = crypto.getRandomValues(new Uint8Array(Math.min(n - out.length, Math.floor(RANDOM_CHUNK / 12)) * 12));
    for (let at = 0; at < pool.length; at += 12) out.push(pool.slice(at, at + 12));
  }
  return out;
}

/** Fixed-id mode is process-wide, so two runs can never overlap. */
let fixedRun: { timestamp: number; counter: number } | null = null;

export class RecordTable<T extends StoreRecord = StoreRecord> {
  constructor(
    private readonly store: RecordStore,
    readonly name: RecordTableName,
  ) {}
  get(id: string): Promise<Stored<T> | undefined> {
    return this.store.getRecord(this.name, id) as Promise<Stored<T> | undefined>;
  }
  async put(record: T, options: WriteOptions = {}): Promise<Stored<T>> {
    const [stored] = await this.store.write([{ table: this.name, put: record }], options);
    return stored as Stored<T>;
  }
  async putMany(records: readonly T[], options: WriteOptions = {}): Promise<Stored<T>[]> {
    return (await this.store.write(
      records.map((r) => ({ table: this.name, put: r })),
      options,
    )) as Stored<T>[];
  }
  async delete(id: string): Promise<void> {
    await this.store.write([{ table: this.name, delete: id }]);
  }
  list(): Promise<Stored<T>[]> {
    return this.store.queryRecords(this.name, {}) as Promise<Stored<T>[]>;
  }
  query(filters: Partial<Record<string, unknown>>, predicate?: (r: Stored<T>) => boolean): Promise<Stored<T>[]> {
    return this.store.queryRecords(this.name, filters, predicate as ((r: StoreRecord) => boolean) | undefined) as Promise<
      Stored<T>[]
    >;
  }
}

type AnyTx = IDBPTransaction<unknown, string[], "readwrite">;

export class RecordStore {
  readonly cohorts: RecordTable;
  readonly students: RecordTable;
  readonly assessments: RecordTable;
  readonly classSessions: RecordTable;
  readonly veskForms: RecordTable;
  readonly irrRuns: RecordTable;
  readonly quizAttempts: RecordTable;
  readonly bankBooks: RecordTable;
  readonly bookLoans: RecordTable;
  readonly diagnostics: RecordTable;
  readonly nextStepPlans: RecordTable;
  readonly liveObservations: RecordTable;
  readonly homeLinks: RecordTable;
  readonly homeSyncReports: RecordTable;
  readonly teams: RecordTable;

  readonly dbName: string;
  readonly options: StoreOptions;
  private readonly clock: () => number;
  private dbPromise: Promise<IDBPDatabase> | null = null;
  private dek: CryptoKey | null = null;
  private teacher: TeacherView | null = null;
  private cachedDeviceId: string | null = null;
  private lastStampMs = -Infinity;

  constructor(options: StoreOptions = {}) {
    this.options = options;
    this.dbName = options.dbName ?? DB_NAME;
    this.clock = options.clock ?? (() => Date.now());
    this.cohorts = new RecordTable(this, "cohorts");
    this.students = new RecordTable(this, "students");
    this.assessments = new RecordTable(this, "assessments");
    this.classSessions = new RecordTable(this, "classSessions");
    this.veskForms = new RecordTable(this, "veskForms");
    this.irrRuns = new RecordTable(this, "irrRuns");
    this.quizAttempts = new RecordTable(this, "quizAttempts");
    this.bankBooks = new RecordTable(this, "bankBooks");
    this.bookLoans = new RecordTable(this, "bookLoans");
    this.diagnostics = new RecordTable(this, "diagnostics");
    this.nextStepPlans = new RecordTable(this, "nextStepPlans");
    this.liveObservations = new RecordTable(this, "liveObservations");
    this.homeLinks = new RecordTable(this, "homeLinks");
    this.homeSyncReports = new RecordTable(this, "homeSyncReports");
    this.teams = new RecordTable(this, "teams");
    void this.db().catch(() => undefined);
  }

  table(name: RecordTableName): RecordTable {
    return this[name];
  }

  // ---------------------------------------------------------------- database (internal)

  /** Internal: the opened database, upgraded to the current version. */
  db(): Promise<IDBPDatabase> {
    this.dbPromise ??= this.openDatabase().catch((e: unknown) => {
      this.dbPromise = null;
      throw e;
    });
    return this.dbPromise;
  }

  /** Internal: a transaction; read-write ones commit with strict durability. */
  async tx(stores: string[], mode: IDBTransactionMode = "readonly"): Promise<AnyTx> {
    const db = await this.db();
    return (
      mode === "readwrite" ? db.transaction(stores, mode, { durability: "strict" }) : db.transaction(stores, mode)
    ) as AnyTx;
  }

  private async openDatabase(): Promise<IDBPDatabase> {
    const steps = core.schema();
    const db = await openDB(this.dbName, DB_VERSION, {
      upgrade: (database, oldVersion, _newVersion, transaction) => {
        for (const step of steps) {
          if (step.version <= oldVersion) continue;
          for (const def of step.create) {
            if (database.objectStoreNames.contains(def.name)) continue;
            const os = database.createObjectStore(def.name, {
              keyPath: def.keyPath,
              autoIncrement: def.autoIncrement ?? false,
            });
            for (const ix of def.indexes) os.createIndex(ix.name, ix.keyPath);
          }
          if (step.move_story_packs) void moveStoryPacks(transaction as unknown as AnyTx);
        }
      },
      // Another window is erasing or upgrading: let it, reopen on next use, and read the device id afresh
      // (an erased device has none).
      blocking: (_current, _blocked, event) => {
        (event.target as IDBDatabase).close();
        this.dbPromise = null;
        this.cachedDeviceId = null;
      },
      terminated: () => {
        this.dbPromise = null;
      },
    });
    return db;
  }

  // ---------------------------------------------------------------- unlock (internal)

  /** Internal: installs the data key and the current teacher. */
  setUnlocked(dek: CryptoKey, teacher: TeacherView | null): void {
    this.dek = dek;
    this.teacher = teacher;
  }
  /** Internal: forgets the data key and the current teacher. */
  clearUnlock(): void {
    this.dek = null;
    this.teacher = null;
  }
  /** Internal: replaces the current teacher view after a profile change (no-op while locked). */
  setCurrentTeacher(teacher: TeacherView | null): void {
    if (this.dek) this.teacher = teacher;
  }
  lock(): void {
    this.clearUnlock();
  }
  isUnlocked(): boolean {
    return this.dek !== null;
  }
  currentTeacher(): TeacherView | null {
    return this.teacher;
  }
  currentDek(): CryptoKey | null {
    return this.dek;
  }
  /** Internal: the data key, or LockedError. */
  requireDek(): CryptoKey {
    if (!this.dek) throw new LockedError();
    return this.dek;
  }

  // ---------------------------------------------------------------- sealing (internal)

  randomBytes(n: number): Uint8Array<ArrayBuffer> {
    return crypto.getRandomValues(new Uint8Array(n));
  }

  async sealText(key: CryptoKey, context: string, text: string): Promise<SealedBox> {
    const iv = this.randomBytes(12);
    const ct = await crypto.subtle.encrypt(
      { name: "AES-GCM", iv, additionalData: utf8.encode(context) },
      key,
      utf8.encode(text),
    );
    return { iv, ct: new Uint8Array(ct) };
  }

  async openText(key: CryptoKey, context: string, box: SealedBox): Promise<string> {
    try {
      const pt = await crypto.subtle.decrypt(
        { name: "AES-GCM", iv: box.iv as Uint8Array<ArrayBuffer>, additionalData: utf8.encode(context) },
        key,
        box.ct as Uint8Array<ArrayBuffer>,
      );
      return utf8d.decode(pt);
    } catch {
      throw new UnreadableDataError(context);
    }
  }

  /**
   * Seals many texts, each on its own under its own context and a fresh IV, as `sealText` would one by one,
   * without a buffer per text and context and a call of the random source per record.
   */
  async sealTexts(key: CryptoKey, contexts: readonly string[], texts: readonly string[]): Promise<SealedBox[]> {
    const ads = encodeEach(contexts);
    const pts = encodeEach(texts);
    const ivs = randomIvs(texts.length);
    return Promise.all(
      pts.map(async (pt, i) => {
        const ct = await crypto.subtle.encrypt({ name: "AES-GCM", iv: ivs[i], additionalData: ads[i] }, key, pt);
        return { iv: ivs[i], ct: new Uint8Array(ct) };
      }),
    );
  }

  /** Opens many boxes, each under its own context, as `openText` would one by one. */
  openTexts(key: CryptoKey, contexts: readonly string[], boxes: readonly SealedBox[]): Promise<string[]> {
    const ads = encodeEach(contexts);
    return Promise.all(
      boxes.map(async (box, i) => {
        try {
          const pt = await crypto.subtle.decrypt(
            { name: "AES-GCM", iv: box.iv as Uint8Array<ArrayBuffer>, additionalData: ads[i] },
            key,
            box.ct as Uint8Array<ArrayBuffer>,
          );
          return utf8d.decode(pt);
        } catch {
          throw new UnreadableDataError(contexts[i]);
        }
      }),
    );
  }

  /** Internal: seals a value's JSON text under a record context (`qv1:<table>:<id>`) as additional data. */
  sealWith(key: CryptoKey, context: string, value: unknown): Promise<SealedBox> {
    return this.sealText(key, context, JSON.stringify(value));
  }

  /** Internal: opens a box sealed under `context`; UnreadableDataError when it does not authenticate. */
  async openWith<T = unknown>(key: CryptoKey, context: string, box: SealedBox): Promise<T> {
    const text = await this.openText(key, context, box);
    try {
      return JSON.parse(text) as T;
    } catch {
      throw new UnreadableDataError(context);
    }
  }

  // ---------------------------------------------------------------- clock, ids, device id

  /** Milliseconds of the current instant (the fixed timestamp in fixed-id mode). */
  nowMs(): number {
    return fixedRun ? fixedRun.timestamp : this.clock();
  }
  now(): string {
    return new Date(this.nowMs()).toISOString();
  }

  /**
   * The stamp of one batch: strictly after every earlier stamp this device issued, so a later change never
   * shares a stamp with one already packed for sending. Windows of the same database share the last stamp
   * through the settings store; a shared value far ahead of the clock is ignored rather than followed.
   */
  private nextStampMs(): number {
    if (fixedRun) return fixedRun.timestamp;
    const now = this.clock();
    const key = `qv-last-stamp:${this.dbName}`;
    const shared = Number(readSetting(key));
    const last = Math.max(
      this.lastStampMs,
      Number.isFinite(shared) && shared <= now + SHARED_STAMP_LEAD_MS ? shared : -Infinity,
    );
    const ms = Math.max(now, last + 1);
    this.lastStampMs = ms;
    writeSetting(key, String(ms));
    return ms;
  }

  newId(date?: Date | number | string): string {
    const ms = date === undefined ? undefined : new Date(date).getTime();
    try {
      if (fixedRun) {
        fixedRun.counter += 1;
        return core.fixedId(ms ?? fixedRun.timestamp, fixedRun.counter);
      }
      return core.uuidv7(ms ?? this.clock(), this.randomBytes(10));
    } catch (e) {
      throw storeErrorFrom(e);
    }
  }

  derivedId(timestamp: number, k: number): string {
    try {
      return core.derivedId(timestamp, k);
    } catch (e) {
      throw storeErrorFrom(e);
    }
  }

  async withFixedIds<R>(timestamp: number, operation: () => Promise<R> | R): Promise<R> {
    if (fixedRun) throw new Error("withFixedIds cannot be nested");
    fixedRun = { timestamp, counter: 0 };
    try {
      return await operation();
    } finally {
      fixedRun = null;
    }
  }

  async isInitialized(): Promise<boolean> {
    return (await this.getMeta("kdf")) !== undefined;
  }

  async deviceId(): Promise<string> {
    if (this.cachedDeviceId) return this.cachedDeviceId;
    const id = await this.getMeta("device_id");
    if (typeof id !== "string" || id === "") throw new NotInitializedError();
    this.cachedDeviceId = id;
    return id;
  }
  /** Internal: set-up writes the id and caches it here. */
  cacheDeviceId(id: string): void {
    this.cachedDeviceId = id;
  }
  forgetDeviceId(): void {
    this.cachedDeviceId = null;
  }

  // ---------------------------------------------------------------- records

  private assertTable(table: string): asserts table is RecordTableName {
    if (!(RECORD_TABLES as readonly string[]).includes(table))
      throw new StoreValidationError(`Unknown record table ${String(table)}.`);
  }

  /** Opens one row's box under the context its place implies, never one read from the row's body. */
  private openRowText(key: CryptoKey, table: string, row: RowEnvelope): Promise<string> {
    return this.openText(key, `qv1:${table}:${row.id}`, row.enc);
  }

  async getRecord(table: string, id: string): Promise<Stored | undefined> {
    const key = this.requireDek();
    this.assertTable(table);
    const db = await this.db();
    const row = (await db.get(table, id)) as RowEnvelope | undefined;
    if (!row) return undefined;
    return JSON.parse(await this.openRowText(key, table, row)) as Stored;
  }

  async queryRecords(
    table: string,
    filters: Partial<Record<string, unknown>> = {},
    predicate?: (r: StoreRecord) => boolean,
  ): Promise<Stored[]> {
    const key = this.requireDek();
    this.assertTable(table);
    let plan: core.QueryPlan;
    try {
      plan = core.queryPlan(table, filters);
    } catch (e) {
      throw storeErrorFrom(e);
    }
    if (plan.empty) return [];
    const rows = await this.candidateRows(table, plan);
    const texts = await this.openTexts(
      key,
      rows.map((r) => `qv1:${table}:${r.id}`),
      rows.map((r) => r.enc),
    );
    const keep =
      Object.keys(plan.filters).length === 0
        ? texts.map((_, i) => i)
        : core.queryMatch(
            plan.filters,
            texts,
            rows.map((r) => ({ id: r.id, exported: r.exported })),
          );
    const out: Stored[] = [];
    for (const i of keep) {
      const rec = JSON.parse(texts[i]) as Stored;
      if (!predicate || predicate(rec)) out.push(rec);
    }
    return out;
  }

  private async candidateRows(table: string, plan: core.QueryPlan): Promise<RowEnvelope[]> {
    const db = await this.db();
    if (plan.index === "") return (await db.getAll(table)) as RowEnvelope[];
    if (plan.index === "id") {
      const row = (await db.get(table, plan.key as IDBValidKey)) as RowEnvelope | undefined;
      return row ? [row] : [];
    }
    return (await db.getAllFromIndex(table, plan.index, plan.key as IDBValidKey)) as RowEnvelope[];
  }

  /**
   * Prepares a change list before any transaction opens. The rules (table names, ids, consent, kept stamps,
   * the clear index copies) run in the core in one call for the whole batch, on just the fields they read;
   * then every stored record is serialised and sealed.
   */
  async prepare(
    changes: readonly Change[],
    options: WriteOptions = {},
    stamp?: core.Stamp,
  ): Promise<{
    prepared: core.Prepared[];
    rows: (RowEnvelope | null)[];
    stored: (Stored | undefined)[];
    stamp: core.Stamp;
  }> {
    const key = this.requireDek();
    const batch = stamp ?? (await this.batchStamp());
    const prepared = this.core(() =>
      core.prepareWrite(
        changes.map(slimChange),
        { keepStamp: options.keepStamp, derived: options.derived, text: false },
        batch,
      ),
    );
    const stored = prepared.map((p, i) => {
      if ("delete" in p) return undefined;
      const record = (changes[i] as { put: StoreRecord }).put;
      return (
        options.keepStamp
          ? record
          : { ...record, updated_at: batch.updated_at, updated_by_device: batch.updated_by_device }
      ) as Stored;
    });
    const puts: number[] = [];
    prepared.forEach((p, i) => "delete" in p || puts.push(i));
    const boxes = await this.sealTexts(
      key,
      puts.map((i) => `qv1:${prepared[i].table}:${prepared[i].id}`),
      puts.map((i) => JSON.stringify(stored[i])),
    );
    const rows: (RowEnvelope | null)[] = prepared.map(() => null);
    puts.forEach((i, k) => {
      rows[i] = { ...(prepared[i] as { row: Record<string, unknown> }).row, enc: boxes[k] } as RowEnvelope;
    });
    return { prepared, rows, stored, stamp: batch };
  }

  /** Internal: one device stamp and one time stamp for a batch. */
  async batchStamp(): Promise<core.Stamp> {
    this.requireDek();
    const device = fixedRun ? core.derivedId(fixedRun.timestamp, 100) : await this.deviceId();
    return { updated_at: new Date(this.nextStampMs()).toISOString(), updated_by_device: device };
  }

  async write(changes: readonly Change[], options: WriteOptions = {}): Promise<(Stored | undefined)[]> {
    const { prepared, rows, stored } = await this.prepare(changes, options);
    if (prepared.length === 0) return [];
    const tables = [...new Set(prepared.map((p) => p.table))];
    const t = await this.tx(tables, "readwrite");
    if (options.derived && options.keepStamp) {
      // A derived record never becomes unsent by itself, but it does not clear a pending local change.
      const current = await Promise.all(
        prepared.map((p) => ("delete" in p ? undefined : t.objectStore(p.table).get(p.id))),
      );
      current.forEach((c, i) => {
        const row = rows[i];
        if (row && c && (c as RowEnvelope).exported === 0) row.exported = 0;
      });
    }
    applyPrepared(t, prepared, rows);
    await t.done;
    return stored;
  }

  /**
   * Read, change, write: re-reads the row, applies a pure change and writes only if the stored `updated_at`
   * is still the one read (checked inside the transaction); otherwise starts again. A change that returns
   * the same record writes nothing. `change` may run more than once.
   */
  async update<T extends StoreRecord = StoreRecord>(
    table: string,
    id: string,
    change: (record: Stored<T> | undefined) => T | Stored<T> | undefined,
  ): Promise<Stored<T> | undefined> {
    this.requireDek();
    this.assertTable(table);
    return this.retrying(`${table} ${id}`, async () => {
      const key = this.requireDek();
      const db = await this.db();
      const row = (await db.get(table, id)) as RowEnvelope | undefined;
      const current = row ? (JSON.parse(await this.openRowText(key, table, row)) as Stored<T>) : undefined;
      const next = change(current);
      if (next === current || next === undefined) return current;
      const { prepared, rows, stored } = await this.prepare([{ table, put: next }]);
      return this.commitOrConflict([table], async (t) => {
        const now = (await t.objectStore(table).get(id)) as RowEnvelope | undefined;
        if ((now?.updated_at ?? null) !== (row?.updated_at ?? null)) return CONFLICT;
        applyPrepared(t, prepared, rows);
        return stored[0] as Stored<T>;
      });
    });
  }

  /**
   * Read, change, write over several records: reads them, builds one change list from what is stored now and
   * writes it in one transaction only if none of the records read changed meanwhile (their `updated_at` is
   * checked inside the transaction); otherwise starts again. An empty change list writes nothing. `change`
   * may run more than once.
   */
  async updateMany(
    reads: readonly { table: string; id: string }[],
    change: (records: (Stored | undefined)[]) => Change[],
  ): Promise<(Stored | undefined)[]> {
    this.requireDek();
    for (const r of reads) this.assertTable(r.table);
    return this.retrying("these records", async () => {
      const key = this.requireDek();
      const db = await this.db();
      const rows = (await Promise.all(reads.map((r) => db.get(r.table, r.id)))) as (RowEnvelope | undefined)[];
      const current = await Promise.all(
        rows.map(async (row, i) =>
          row ? (JSON.parse(await this.openRowText(key, reads[i].table, row)) as Stored) : undefined,
        ),
      );
      const changes = change(current);
      if (changes.length === 0) return [];
      const { prepared, rows: out, stored } = await this.prepare(changes);
      const tables = [...new Set([...reads.map((r) => r.table), ...prepared.map((p) => p.table)])];
      return this.commitOrConflict(tables, async (t) => {
        const now = await Promise.all(reads.map((r) => t.objectStore(r.table).get(r.id)));
        for (let i = 0; i < reads.length; i++)
          if (((now[i] as RowEnvelope | undefined)?.updated_at ?? null) !== (rows[i]?.updated_at ?? null)) return CONFLICT;
        applyPrepared(t, prepared, out);
        return stored;
      });
    });
  }

  // ---------------------------------------------------------------- deletions

  async deleteStudent(
    student_id: string,
    by: { by_seat?: string | null; by_roles?: readonly string[] } = {},
  ): Promise<core.DeletionEntry> {
    this.requireDek();
    return this.retrying("the child's records", async () => {
      const key = this.requireDek();
      const db = await this.db();
      const studentRow = (await db.get("students", student_id)) as RowEnvelope | undefined;
      const student = studentRow ? await this.openWith(key, `qv1:students:${student_id}`, studentRow.enc) : null;
      const base = { student, student_id, by_seat: by.by_seat ?? null, by_roles: [...(by.by_roles ?? [])] };
      if (!student) this.core(() => core.studentDeletion({ ...base, deleted_at: "" }));
      const cohortId = (student as StoreRecord).cohort_id;
      const reads = deletionReads(typeof cohortId === "string" ? cohortId : "");
      const snapshot = await this.readSets(reads);
      const opened: Record<string, unknown> = {};
      await Promise.all(
        reads.map(async (r, i) => {
          const rows = snapshot[i];
          const recs = await Promise.all(
            rows.map(async (row) => JSON.parse(await this.openRowText(key, r.table, row)) as unknown),
          );
          opened[r.table] = r.by === "id" ? (recs[0] ?? null) : recs;
        }),
      );
      const stamp = await this.batchStamp();
      const plan = this.core(() =>
        core.studentDeletion({ ...base, ...opened, cohort: opened.cohorts, deleted_at: stamp.updated_at }),
      );
      const { prepared, rows } = await this.prepare(plan.changes as Change[], {}, stamp);
      const tables = [...new Set(["students", ...reads.map((r) => r.table), "meta"])];
      return this.commitOrConflict(tables, async (t) => {
        const now = (await t.objectStore("students").get(student_id)) as RowEnvelope | undefined;
        if (now?.updated_at !== studentRow?.updated_at) return CONFLICT;
        if (!(await sameReadSets(t, reads, snapshot))) return CONFLICT;
        applyPrepared(t, prepared, rows);
        const meta = t.objectStore("meta");
        const log = listValue(await metaValue(meta, "deletion_log"));
        const tombs = listValue(await metaValue(meta, "tombstones"));
        quiet(meta.put({ key: "deletion_log", value: [...log, plan.entry] }));
        quiet(meta.put({ key: "tombstones", value: [...tombs, plan.tombstone] }));
        return plan.entry;
      });
    });
  }

  async deleteClassSession(class_session_id: string): Promise<{ class_session_id: string; deleted_at: string }> {
    this.requireDek();
    return this.retrying(`class session ${class_session_id}`, async () => {
      const key = this.requireDek();
      const db = await this.db();
      const row = (await db.get("classSessions", class_session_id)) as RowEnvelope | undefined;
      const session = row ? await this.openWith(key, `qv1:classSessions:${class_session_id}`, row.enc) : null;
      const deleted_at = new Date(this.nextStampMs()).toISOString();
      if (!session) this.core(() => core.sessionTombstones([], null, class_session_id, deleted_at));
      return this.commitOrConflict(["classSessions", "meta"], async (t) => {
        const now = (await t.objectStore("classSessions").get(class_session_id)) as RowEnvelope | undefined;
        if (now?.updated_at !== row?.updated_at) return CONFLICT;
        const meta = t.objectStore("meta");
        const existing = await metaValue(meta, "session_tombstones");
        const next = this.core(() => core.sessionTombstones(existing, session, class_session_id, deleted_at));
        quiet(t.objectStore("classSessions").delete(class_session_id));
        quiet(meta.put({ key: "session_tombstones", value: next }));
        return { class_session_id, deleted_at };
      });
    });
  }

  async tombstones(cohort_id: string): Promise<{ student_id: string; deleted_at: string }[]> {
    this.requireDek();
    return core.tombstonesOf(await this.getMeta("tombstones"), cohort_id, "student_id");
  }

  async sessionTombstones(cohort_id: string): Promise<{ class_session_id: string; deleted_at: string }[]> {
    this.requireDek();
    return core.tombstonesOf(await this.getMeta("session_tombstones"), cohort_id, "class_session_id");
  }

  async deletionLog(): Promise<core.DeletionEntry[]> {
    this.requireDek();
    return listValue(await this.getMeta("deletion_log")) as core.DeletionEntry[];
  }

  // ---------------------------------------------------------------- merging and sending

  async applySyncPlan(cohort_id: string, plan: SyncPlan): Promise<void> {
    this.requireDek();
    const checked = this.core(() => core.syncPlan(cohort_id, plan));
    const touched = [...checked.keep, ...checked.fresh, ...checked.deletes].map((c) => ({
      table: c.table,
      id: "put" in c ? idOf(c.table, c.put) : String(c.delete),
    }));
    await this.retrying("the merged records", async () => {
      this.requireDek();
      // The stamps of every row the plan replaces, read before sealing and checked again inside the transaction.
      const before = await this.rowStamps(touched);
      const stamp = await this.batchStamp();
      const keep = await this.prepare(checked.keep as Change[], { keepStamp: true }, stamp);
      const fresh = await this.prepare(checked.fresh as Change[], {}, stamp);
      const dels = await this.prepare(checked.deletes as Change[], {}, stamp);
      return this.commitOrConflict([...RECORD_TABLES, "meta"], async (t) => {
        const now = await Promise.all(touched.map((r) => t.objectStore(r.table).get(r.id)));
        for (let i = 0; i < touched.length; i++)
          if (((now[i] as RowEnvelope | undefined)?.updated_at ?? null) !== before[i]) return CONFLICT;
        // A kept row never clears a local change that is still unsent.
        keep.prepared.forEach((p, i) => {
          const row = keep.rows[i];
          if (row && (now[i] as RowEnvelope | undefined)?.exported === 0) row.exported = 0;
        });
        applyPrepared(t, keep.prepared, keep.rows);
        applyPrepared(t, fresh.prepared, fresh.rows);
        applyPrepared(t, dels.prepared, dels.rows);
        const meta = t.objectStore("meta");
        if (checked.tombstones) {
          const next = core.mergeTombstones(await metaValue(meta, "tombstones"), cohort_id, checked.tombstones, "student_id");
          if (next) quiet(meta.put({ key: "tombstones", value: next }));
        }
        if (checked.session_tombstones) {
          const next = core.mergeTombstones(
            await metaValue(meta, "session_tombstones"),
            cohort_id,
            checked.session_tombstones,
            "class_session_id",
          );
          if (next) quiet(meta.put({ key: "session_tombstones", value: next }));
        }
        return undefined;
      });
    });
  }

  async markExported(refs: readonly { id: string; updated_at: string }[]): Promise<void> {
    const map = core.exportRefs(refs);
    if (Object.keys(map).length === 0) return;
    const t = await this.tx([...RECORD_TABLES, "meta"], "readwrite");
    // Only unsent rows can change, so the exported index gives every candidate.
    const unsent = await Promise.all(
      RECORD_TABLES.map((table) => t.objectStore(table).index("exported").getAll(0) as Promise<RowEnvelope[]>),
    );
    const all = unsent.flatMap((rows) => rows.map((r) => ({ id: r.id, updated_at: r.updated_at, exported: r.exported })));
    const marked = new Set(core.markRows(all, map));
    RECORD_TABLES.forEach((table, i) => {
      for (const row of unsent[i]) if (marked.has(row.id)) quiet(t.objectStore(table).put({ ...row, exported: 1 }));
    });
    const meta = t.objectStore("meta");
    const tombs = core.markTombstones(await metaValue(meta, "tombstones"), map, "student_id");
    if (tombs) quiet(meta.put({ key: "tombstones", value: tombs }));
    const stombs = core.markTombstones(await metaValue(meta, "session_tombstones"), map, "class_session_id");
    if (stombs) quiet(meta.put({ key: "session_tombstones", value: stombs }));
    await t.done;
  }

  async listUnexported(): Promise<core.UnsentItem[]> {
    const t = await this.tx([...RECORD_TABLES, "meta"]);
    const keys = await Promise.all(
      RECORD_TABLES.map((table) => t.objectStore(table).index("exported").getAllKeys(0) as Promise<string[]>),
    );
    const tombs = await metaValue(t.objectStore("meta"), "tombstones");
    const stombs = await metaValue(t.objectStore("meta"), "session_tombstones");
    return core.unsentList(
      RECORD_TABLES.map((table, i) => [table, keys[i]] as [string, string[]]),
      tombs,
      stombs,
    );
  }

  async unexportedCount(): Promise<number> {
    const t = await this.tx([...RECORD_TABLES, "meta"]);
    const counts = await Promise.all(RECORD_TABLES.map((table) => t.objectStore(table).index("exported").count(0)));
    const tombs = await metaValue(t.objectStore("meta"), "tombstones");
    const stombs = await metaValue(t.objectStore("meta"), "session_tombstones");
    return counts.reduce((a, b) => a + b, 0) + core.unsentList([], tombs, stombs).length;
  }

  async oldestUnexportedAt(): Promise<string | null> {
    const t = await this.tx([...RECORD_TABLES, "meta"]);
    const rows = await Promise.all(
      RECORD_TABLES.map((table) => t.objectStore(table).index("exported").getAll(0) as Promise<RowEnvelope[]>),
    );
    const tombs = await metaValue(t.objectStore("meta"), "tombstones");
    const stombs = await metaValue(t.objectStore("meta"), "session_tombstones");
    return core.oldestUnsent(
      rows.flatMap((rs) => rs.map((r) => r.updated_at)),
      tombs,
      stombs,
    );
  }

  // ---------------------------------------------------------------- persistence, erase, dump

  private storage(): PersistManager | null {
    if (this.options.storage !== undefined) return this.options.storage;
    return (globalThis.navigator?.storage as PersistManager | undefined) ?? null;
  }

  async requestPersist(): Promise<boolean | null> {
    const s = this.storage();
    if (!s?.persist) return null;
    try {
      return await s.persist();
    } catch {
      return null;
    }
  }

  async isPersisted(): Promise<boolean | null> {
    const s = this.storage();
    if (!s?.persisted) return null;
    try {
      return await s.persisted();
    } catch {
      return null;
    }
  }

  async storageEstimate(): Promise<{ usage: number; quota: number } | null> {
    const s = this.storage();
    if (!s?.estimate) return null;
    try {
      const e = await s.estimate();
      return { usage: e.usage ?? 0, quota: e.quota ?? 0 };
    } catch {
      return null;
    }
  }

  private cacheStorage(): CacheStorage | null {
    if (this.options.caches !== undefined) return this.options.caches;
    return (globalThis as { caches?: CacheStorage }).caches ?? null;
  }

  async wipeDevice(): Promise<void> {
    this.clearUnlock();
    this.forgetDeviceId();
    await this.closeDatabase();
    await deleteDB(this.dbName);
    await this.db();
    const caches = this.cacheStorage();
    if (caches) {
      for (const name of await caches.keys()) if (name.startsWith("qv-data-")) await caches.delete(name);
    }
  }

  async dumpAllTables(): Promise<Record<string, unknown[]>> {
    const db = await this.db();
    const names = [...db.objectStoreNames];
    const t = db.transaction(names, "readonly");
    const lists = await Promise.all(names.map((n) => t.objectStore(n).getAll()));
    const out: Record<string, unknown[]> = {};
    names.forEach((n, i) => (out[n] = lists[i]));
    return out;
  }

  /** Erases the device and writes the dump back; the whole dump is checked first so a bad one erases nothing. */
  async restoreAllTables(dump: Record<string, readonly unknown[]>): Promise<void> {
    this.core(() => core.checkDump(describeForCheck(dump)));
    await this.wipeDevice();
    const tables = Object.keys(dump).filter((k) => dump[k].length > 0);
    if (tables.length === 0) return;
    const t = await this.tx(tables, "readwrite");
    for (const table of tables) for (const row of dump[table]) quiet(t.objectStore(table).put(row));
    await t.done;
  }

  async close(): Promise<void> {
    this.clearUnlock();
    await this.closeDatabase();
  }

  private async closeDatabase(): Promise<void> {
    const p = this.dbPromise;
    this.dbPromise = null;
    if (p) {
      try {
        (await p).close();
      } catch {
        /* it never opened */
      }
    }
  }

  // ---------------------------------------------------------------- story packs and cloud state (clear)

  async listStoryMeta(): Promise<StoryMetaRow[]> {
    return (await (await this.db()).getAll("storyMeta")) as StoryMetaRow[];
  }
  async getStoryMeta(story_id: string): Promise<StoryMetaRow | null> {
    return ((await (await this.db()).get("storyMeta", story_id)) as StoryMetaRow | undefined) ?? null;
  }
  async getStoryImage(story_id: string, name: string): Promise<Blob | null> {
    const row = (await (await this.db()).get("storyImages", [story_id, name])) as StoryImageRow | undefined;
    return row?.blob ?? null;
  }
  async listStoryImages(story_id: string): Promise<StoryImageRow[]> {
    return (await (await this.db()).getAllFromIndex("storyImages", "story_id", story_id)) as StoryImageRow[];
  }
  async putStoryPack(meta: StoryMetaRow, images: readonly StoryImageRow[]): Promise<void> {
    const t = await this.tx(["storyMeta", "storyImages"], "readwrite");
    const imgs = t.objectStore("storyImages");
    const old = await imgs.index("story_id").getAllKeys(meta.story_id);
    for (const k of old) quiet(imgs.delete(k));
    for (const img of images) quiet(imgs.put(img));
    quiet(t.objectStore("storyMeta").put(meta));
    await t.done;
  }
  async deleteStoryPack(story_id: string): Promise<void> {
    const t = await this.tx(["storyMeta", "storyImages"], "readwrite");
    const imgs = t.objectStore("storyImages");
    for (const k of await imgs.index("story_id").getAllKeys(story_id)) quiet(imgs.delete(k));
    quiet(t.objectStore("storyMeta").delete(story_id));
    await t.done;
  }
  async setStoryReadable(story_id: string, readable_after: unknown, readable_version: unknown): Promise<void> {
    const t = await this.tx(["storyMeta"], "readwrite");
    const os = t.objectStore("storyMeta");
    const row = (await os.get(story_id)) as StoryMetaRow | undefined;
    if (row) quiet(os.put({ ...row, readable_after, readable_version }));
    await t.done;
  }
  async getBundledReadable(): Promise<Record<string, unknown>> {
    const v = await this.getMeta("story_readable_bundled");
    return v !== null && typeof v === "object" && !Array.isArray(v) ? (v as Record<string, unknown>) : {};
  }
  async putBundledReadable(map: Record<string, unknown>): Promise<void> {
    await this.setMeta("story_readable_bundled", map);
  }
  async getCloudState(name: string): Promise<unknown> {
    return (await this.getMeta(`cloud:${name}`)) ?? null;
  }
  async setCloudState(name: string, value: unknown): Promise<void> {
    if (value === null || value === undefined) await this.deleteMeta(`cloud:${name}`);
    else await this.setMeta(`cloud:${name}`, value);
  }

  // ---------------------------------------------------------------- helpers

  /** Runs a core rule, turning its failures into the store's own errors. */
  private core<R>(f: () => R): R {
    try {
      return f();
    } catch (e) {
      throw storeErrorFrom(e);
    }
  }

  private async retrying<R>(what: string, attempt: () => Promise<R | typeof CONFLICT>): Promise<R> {
    for (let i = 0; i < ATTEMPTS; i++) {
      const r = await attempt();
      if (r !== CONFLICT) return r;
    }
    throw new StoreConflictError(
      `Another window kept changing ${what} while this change was being saved. Nothing was saved; try again.`,
    );
  }

  /** Runs the body in one read-write transaction; a CONFLICT answer (or a failure) aborts it whole. */
  private async commitOrConflict<R>(
    stores: string[],
    body: (t: AnyTx) => Promise<R | typeof CONFLICT>,
  ): Promise<R | typeof CONFLICT> {
    const t = await this.tx(stores, "readwrite");
    let r: R | typeof CONFLICT;
    try {
      r = await body(t);
    } catch (e) {
      abortQuietly(t);
      await t.done.catch(() => undefined);
      throw e;
    }
    if (r === CONFLICT) {
      abortQuietly(t);
      await t.done.catch(() => undefined);
      return CONFLICT;
    }
    await t.done;
    return r;
  }

  /** The clear rows of each selection, read in one transaction. */
  private async readSets(reads: readonly ReadSet[]): Promise<RowEnvelope[][]> {
    const t = await this.tx([...new Set(reads.map((r) => r.table))]);
    return Promise.all(reads.map((r) => selectRows(t, r)));
  }

  /** `updated_at` (or null when absent) of each row now, in order. */
  private async rowStamps(refs: readonly { table: string; id: string }[]): Promise<(string | null)[]> {
    if (refs.length === 0) return [];
    const t = await this.tx([...new Set(refs.map((r) => r.table))]);
    const rows = await Promise.all(refs.map((r) => t.objectStore(r.table).get(r.id)));
    return rows.map((r) => (r as RowEnvelope | undefined)?.updated_at ?? null);
  }

  // ---------------------------------------------------------------- meta rows (internal)

  async getMeta(key: string): Promise<unknown> {
    const db = await this.db();
    const row = (await db.get("meta", key)) as { value: unknown } | undefined;
    return row?.value;
  }
  async setMeta(key: string, value: unknown): Promise<void> {
    const t = await this.tx(["meta"], "readwrite");
    void t.objectStore("meta").put({ key, value });
    await t.done;
  }
  async deleteMeta(key: string): Promise<void> {
    const t = await this.tx(["meta"], "readwrite");
    void t.objectStore("meta").delete(key);
    await t.done;
  }
}

/** A selection of rows a multi-record operation reads and must find unchanged when it writes. */
interface ReadSet {
  table: string;
  by: "all" | "club" | "id";
  key?: string;
}

function deletionReads(cohortId: string): ReadSet[] {
  const club = (table: string): ReadSet => ({ table, by: "club", key: cohortId });
  return [
    { table: "assessments", by: "all" },
    { table: "veskForms", by: "all" },
    club("classSessions"),
    club("quizAttempts"),
    club("bookLoans"),
    club("diagnostics"),
    club("nextStepPlans"),
    club("liveObservations"),
    club("homeLinks"),
    club("homeSyncReports"),
    { table: "cohorts", by: "id", key: cohortId },
  ];
}

async function selectRows(t: AnyTx, r: ReadSet): Promise<RowEnvelope[]> {
  const os = t.objectStore(r.table);
  if (r.by === "all") return (await os.getAll()) as RowEnvelope[];
  if (r.by === "club") return (await os.index("cohort_id").getAll(r.key)) as RowEnvelope[];
  const row = (await os.get(r.key ?? "")) as RowEnvelope | undefined;
  return row ? [row] : [];
}

/** True when every selection still holds the same rows with the same stamps. */
async function sameReadSets(t: AnyTx, reads: readonly ReadSet[], before: readonly RowEnvelope[][]): Promise<boolean> {
  const now = await Promise.all(reads.map((r) => selectRows(t, r)));
  return now.every((rows, i) => {
    const was = before[i];
    if (rows.length !== was.length) return false;
    const stamps = new Map(was.map((r) => [r.id, r.updated_at]));
    return rows.every((r) => stamps.get(r.id) === r.updated_at);
  });
}

let idFields: Record<string, string> | null = null;
let readFields: Map<string, string[]> | null = null;

/** Only the fields the write rules read cross into the core; the record itself stays on the page. */
function slimChange(c: Change): core.ChangeIn {
  if (!c || typeof c !== "object" || !("put" in c)) return c;
  const record = c.put as unknown;
  if (!record || typeof record !== "object" || Array.isArray(record)) return c;
  readFields ??= new Map(core.catalogue().map((t) => [t.table, t.reads]));
  const fields = readFields.get(c.table);
  if (!fields) return c;
  const slim: StoreRecord = {};
  for (const f of fields) if (Object.hasOwn(record, f)) slim[f] = (record as StoreRecord)[f];
  return { table: c.table, put: slim };
}

function idOf(table: string, record: unknown): string {
  idFields ??= Object.fromEntries(core.catalogue().map((t) => [t.table, t.id_field]));
  const field = idFields[table];
  const v = record && typeof record === "object" ? (record as StoreRecord)[field] : undefined;
  return typeof v === "string" ? v : "";
}

function listValue(v: unknown): unknown[] {
  return Array.isArray(v) ? v : [];
}

async function metaValue(meta: { get(key: string): Promise<unknown> }, key: string): Promise<unknown> {
  const row = (await meta.get(key)) as { value?: unknown } | undefined;
  return row?.value;
}

/** Request promises of a transaction that fails reject too; the transaction's own outcome reports it. */
function quiet(p: Promise<unknown>): void {
  p.catch(() => undefined);
}

function abortQuietly(t: AnyTx): void {
  try {
    t.abort();
  } catch {
    /* already finished */
  }
}

/** The dump's shape for the core's check: byte strings and blobs become size markers. */
function describeForCheck(v: unknown, depth = 0): unknown {
  if (depth > 64) return null;
  if (v instanceof ArrayBuffer) return { $bytes: v.byteLength };
  if (ArrayBuffer.isView(v)) return { $bytes: v.byteLength };
  if (typeof Blob !== "undefined" && v instanceof Blob) return { $blob: v.size };
  if (Array.isArray(v)) return v.map((x) => describeForCheck(x, depth + 1));
  if (v && typeof v === "object") {
    const out: Record<string, unknown> = {};
    for (const [k, x] of Object.entries(v)) out[k] = describeForCheck(x, depth + 1);
    return out;
  }
  return v === undefined ? null : v;
}

/** Issues the puts and deletions of a prepared list in order, without waiting on each. */
function applyPrepared(t: AnyTx, prepared: readonly core.Prepared[], rows: readonly (RowEnvelope | null)[]): void {
  prepared.forEach((p, i) => {
    const store = t.objectStore(p.table);
    quiet("delete" in p ? store.delete(p.id) : store.put(rows[i]));
  });
}

/** Moves story packs that databases before version 6 kept in `meta` into the story tables. */
async function moveStoryPacks(tx: AnyTx): Promise<void> {
  const meta = tx.objectStore("meta");
  const keys = (await meta.getAllKeys()).filter((k): k is string => typeof k === "string" && k.startsWith("storypack:"));
  for (const key of keys) {
    const row = (await meta.get(key)) as { value?: unknown } | undefined;
    let moved: core.MovedStoryPack | null = null;
    try {
      moved = core.storyPackMove(key, row?.value);
    } catch {
      moved = null;
    }
    if (moved) {
      // Images the core accepted decode with the platform's own base64 reader.
      for (const img of moved.images) {
        const bin = atob(img.base64);
        const bytes = new Uint8Array(bin.length);
        for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
        void tx.objectStore("storyImages").put({
          story_id: moved.story_id,
          name: img.name,
          blob: new Blob([bytes], { type: img.mime }),
        });
      }
      void tx.objectStore("storyMeta").put(moved.meta);
    }
    await meta.delete(key);
  }
}

let shared: RecordStore | null = null;

/** The one store of this window, made on first use with the defaults. */
export function getStore(): RecordStore {
  shared ??= new RecordStore();
  return shared;
}

export { ATTEMPTS, CONFLICT, type AnyTx };
