// Typed wrappers for the core's record-store rules: ids, the table catalogue, row envelopes,
// queries, child deletion, merge plans, sent/unsent bookkeeping and dump checks.
import { callText, callValue, CoreError } from "./core";

export interface TableInfo {
  table: string;
  id_field: string;
  copies: string[];
  /** Fields a query may start with: the id, the copies, `updated_at`, `exported`. */
  indexed: string[];
  /** The record fields the write rules read (id, copies, stamps, consent). */
  reads: string[];
}

export interface StoreDef {
  name: string;
  keyPath: string | string[];
  autoIncrement?: boolean;
  indexes: { name: string; keyPath: string | string[] }[];
}

export interface SchemaStep {
  version: number;
  create: StoreDef[];
  move_story_packs?: boolean;
}

export interface Stamp {
  updated_at: string;
  updated_by_device: string;
}

export interface WriteOptions {
  keepStamp?: boolean;
  derived?: boolean;
}

/** `text: false` leaves out the stored record's JSON text (the caller serialises the record itself). */
export type PrepareOptions = WriteOptions & { text?: boolean };

export type ChangeIn = { table: string; put: unknown } | { table: string; delete: unknown };

/** One change ready to store: a deletion, or a row (without its sealed box) and the record's JSON text. */
export type Prepared =
  | { table: string; id: string; delete: true }
  | { table: string; id: string; row: Record<string, unknown> & { id: string; exported: 0 | 1 }; text?: string };

export interface QueryPlan {
  /** "" when every row is a candidate; "id" for the primary key; otherwise the index name. */
  index: string;
  key: unknown;
  /** The filters left after dropping those whose value is nothing, in the caller's order. */
  filters: Record<string, unknown>;
  /** True when no row can match (a value an index can never hold). */
  empty: boolean;
}

export interface ChildTombstone {
  cohort_id: string;
  student_id: string;
  deleted_at: string;
  exported: 0 | 1;
}

export interface SessionTombstone {
  cohort_id: string;
  class_session_id: string;
  deleted_at: string;
  exported: 0 | 1;
}

export interface DeletionEntry {
  deleted_at: string;
  reason: "GUARDIAN_WITHDREW_CONSENT";
  cohort_id: string;
  by_seat: string | null;
  by_roles: string[];
  assessments_deleted: number;
  vesk_forms_deleted: number;
  class_sessions_updated: number;
  quiz_attempts_deleted: number;
  book_loans_deleted: number;
  assess_home_deleted: number;
}

export interface StudentDeletionPlan {
  changes: ChangeIn[];
  entry: DeletionEntry;
  tombstone: ChildTombstone;
}

export interface SyncPlanChanges {
  keep: ChangeIn[];
  fresh: ChangeIn[];
  deletes: ChangeIn[];
  tombstones: { student_id: string; deleted_at: string }[] | null;
  session_tombstones: { class_session_id: string; deleted_at: string }[] | null;
}

export interface UnsentItem {
  table: string;
  id: string;
}

export interface MovedStoryPack {
  story_id: string;
  meta: { story_id: string; pack: unknown; imported_at: string; bytes: number };
  images: { name: string; mime: string; base64: string }[];
}

const v = <T>(op: string, args: readonly unknown[]): T => callValue<T>(`store.${op}`, args);

export const uuidv7 = (timestamp: number, bytes: ArrayLike<number>): string =>
  v("uuidv7", [timestamp, Array.from(bytes)]);
export const derivedId = (timestamp: number, k: number): string => v("derivedId", [timestamp, k]);
export const fixedId = (timestamp: number, counter: number): string => v("fixedId", [timestamp, counter]);
export const catalogue = (): TableInfo[] => v("catalogue", []);
export const schema = (): SchemaStep[] => v("schema", []);
export function prepareWrite(changes: readonly ChangeIn[], options: PrepareOptions, stamp: Stamp): Prepared[] {
  if (options.text !== false) return v("prepareWrite", [changes, options, stamp]);
  // The short answer leaves out what the caller already has: each change's table, and the id beside the row.
  type Row = Record<string, unknown> & { id: string; exported: 0 | 1 };
  const short = v<({ delete: string } | { row: Row })[]>("prepareWrite", [changes, options, stamp]);
  return short.map((p, i) =>
    "delete" in p
      ? { table: changes[i].table, id: p.delete, delete: true as const }
      : { table: changes[i].table, id: p.row.id, row: p.row },
  );
}
export const queryPlan = (table: string, filters: Record<string, unknown>): QueryPlan =>
  v("queryPlan", [table, filters]);

/**
 * Positions (ascending) of the records that equal every filter; the records go in as their JSON texts unparsed.
 * `rows` are the rows' clear {id, exported}, for filters on those row fields.
 */
export function queryMatch(
  filters: Record<string, unknown>,
  texts: readonly string[],
  rows: readonly { id: string; exported: number }[],
): number[] {
  const args = `[${JSON.stringify(filters)},[${texts.join(",")}],${JSON.stringify(rows)}]`;
  const answer = JSON.parse(callText("store.queryMatch", args)) as
    | { ok: true; value: number[] }
    | { ok: false; code: string; message: string };
  if (!answer.ok) throw new CoreError(answer.code, answer.message);
  return answer.value;
}

export const studentDeletion = (input: Record<string, unknown>): StudentDeletionPlan => v("studentDeletion", [input]);
export const sessionTombstones = (
  existing: unknown,
  session: unknown,
  class_session_id: string,
  deleted_at: string,
): SessionTombstone[] => v("sessionTombstones", [existing, session, class_session_id, deleted_at]);
export const syncPlan = (cohort_id: string, plan: unknown): SyncPlanChanges => v("syncPlan", [cohort_id, plan]);
export const mergeTombstones = (
  existing: unknown,
  cohort_id: string,
  incoming: readonly unknown[],
  key: "student_id" | "class_session_id",
): unknown[] | null => v("mergeTombstones", [existing, cohort_id, incoming, key]);
export const exportRefs = (refs: unknown): Record<string, string> => v("exportRefs", [refs]);
export const markRows = (
  rows: readonly { id: string; updated_at: unknown; exported: unknown }[],
  refs: Record<string, string>,
): string[] => v("markRows", [rows, refs]);
export const markTombstones = (
  list: unknown,
  refs: Record<string, string>,
  key: "student_id" | "class_session_id",
): unknown[] | null => v("markTombstones", [list, refs, key]);
export const unsentList = (
  tables: readonly [string, readonly string[]][],
  tombstones: unknown,
  session_tombstones: unknown,
): UnsentItem[] => v("unsentList", [tables, tombstones, session_tombstones]);
export const oldestUnsent = (stamps: readonly unknown[], tombstones: unknown, session_tombstones: unknown): string | null =>
  v("oldestUnsent", [stamps, tombstones, session_tombstones]);
export const tombstonesOf = <T>(list: unknown, cohort_id: string, key: "student_id" | "class_session_id"): T[] =>
  v("tombstonesOf", [list, cohort_id, key]);
export const checkDump = (shape: unknown): true => v("checkDump", [shape]);
export const storyPackMove = (key: string, value: unknown): MovedStoryPack | null => v("storyPackMove", [key, value]);
export const scrubStudentFromClassSession = (session: unknown, student_id: string): Record<string, unknown> | null =>
  callValue("roster.scrubStudentFromClassSession", [session, student_id]);
