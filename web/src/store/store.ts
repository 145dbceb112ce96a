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
//   sealWith(key, context, value) / openWith(key, context, box)   AES-256-GCM, context = additional data
//   randomBytes(n), now() (ISO instant), nowMs()
//   deviceId(), isInitialized(), cacheDeviceId(id), forgetDeviceId()
//   getMeta(key), setMeta(key, value), deleteMeta(key)  clear `meta` rows {key, value}
//   newId(date?), derivedId(t, k), withFixedIds(t, op)
//   options.calibrate             the PIN key derivation calibration passed at construction
import { deleteDB, openDB, type IDBPDatabase, type IDBPTransaction } from "idb";
import * as core from "../core/store";
import type { TeacherView } from "../auth/unlock";
import {
  LockedError,
  NotInitializedError,
  StoreConflictError,
  StoreValidationError,
  UnreadableDataError,
  storeErrorFrom,
} from "./errors";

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
const CONFLICT = Symbol("conflict");

const utf8 = new TextEncoder();
const utf8d = new TextDecoder("utf-8", { fatal: true });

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
      // Another window is erasing or upgrading: let it, and reopen on next use.
      blocking: () => {
        void this.dbPromise?.then((d) => d.close());
        this.dbPromise = null;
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

  /** The stamp of one batch: strictly after every earlier stamp this store issued, so a later change never shares it. */
  private nextStampMs(): number {
    if (fixedRun) return fixedRun.timestamp;
    const ms = Math.max(this.clock(), this.lastStampMs + 1);
    this.lastStampMs = ms;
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
    const texts = await Promise.all(rows.map((r) => this.openRowText(key, table, r)));
    const keep = Object.keys(plan.filters).length === 0 ? texts.map((_, i) => i) : core.queryMatch(plan.filters, texts);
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
   * Prepares a change list before any transaction opens: the rules (table names, ids, consent, stamps,
   * envelopes) run in the core in one call for the whole batch, then every record is sealed.
   */
  async prepare(
    changes: readonly Change[],
    options: WriteOptions = {},
    stamp?: core.Stamp,
  ): Promise<{ prepared: core.Prepared[]; rows: (RowEnvelope | null)[]; stamp: core.Stamp }> {
    const key = this.requireDek();
    const batch = stamp ?? (await this.batchStamp());
    let prepared: core.Prepared[];
    try {
      prepared = core.prepareWrite(changes, options, batch);
    } catch (e) {
      throw storeErrorFrom(e);
    }
    const rows = await Promise.all(
      prepared.map(async (p) => {
        if ("delete" in p) return null;
        const enc = await this.sealText(key, `qv1:${p.table}:${p.id}`, p.text);
        return { ...p.row, enc } as RowEnvelope;
      }),
    );
    return { prepared, rows, stamp: batch };
  }

  /** Internal: one device stamp and one time stamp for a batch. */
  async batchStamp(): Promise<core.Stamp> {
    this.requireDek();
    const device = fixedRun ? core.derivedId(fixedRun.timestamp, 100) : await this.deviceId();
    return { updated_at: new Date(this.nextStampMs()).toISOString(), updated_by_device: device };
  }

  async write(changes: readonly Change[], options: WriteOptions = {}): Promise<(Stored | undefined)[]> {
    const { prepared, rows } = await this.prepare(changes, options);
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
    return prepared.map((p) => ("delete" in p ? undefined : (JSON.parse(p.text) as Stored)));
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

/** Issues the puts and deletions of a prepared list in order, without waiting on each. */
function applyPrepared(t: AnyTx, prepared: readonly core.Prepared[], rows: readonly (RowEnvelope | null)[]): void {
  prepared.forEach((p, i) => {
    const store = t.objectStore(p.table);
    if ("delete" in p) void store.delete(p.id);
    else void store.put(rows[i]);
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
