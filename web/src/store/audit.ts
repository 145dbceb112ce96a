// The sealed activity log on the record store: entries written while locked wait in the clear in
// `audit_pending` and are sealed with the next entry, reading or unlock; the log keeps the newest 2000.
import * as auth from "../core/auth";
import type { ActivityEntry } from "../core/auth";
import { RecordStore, type SealedBox, type AnyTx } from "./store";

export const AUDIT_LOG_MAX = 2000;

export interface AuditInput {
  at?: string;
  seat: ActivityEntry["seat"];
  roles: ActivityEntry["roles"];
  action: string;
  target_id: string | null;
  details?: ActivityEntry["details"] | null;
}

interface AuditRow {
  seq?: number;
  id: string;
  enc: SealedBox;
}

declare module "./store" {
  interface RecordStore {
    audit(input: AuditInput): Promise<ActivityEntry>;
    auditLog(): Promise<ActivityEntry[]>;
    /** Internal: seals whatever is pending; does nothing while locked or when nothing waits. */
    flushPendingAudit(): Promise<void>;
  }
}

function pendingOf(value: unknown): ActivityEntry[] {
  return Array.isArray(value) ? (value as ActivityEntry[]) : [];
}

/** Appends entries (after whatever is pending) to the sealed log in one transaction, then trims it. */
async function appendSealed(store: RecordStore, fresh: ActivityEntry[]): Promise<void> {
  const dek = store.requireDek();
  const pending = pendingOf(await store.getMeta("audit_pending"));
  const entries = [...pending, ...fresh];
  if (entries.length === 0) return;
  const rows: AuditRow[] = await Promise.all(
    entries.map(async ({ id, ...body }) => ({ id, enc: await store.sealWith(dek, `qv1:auditLog:${id}`, body) })),
  );
  const t: AnyTx = await store.tx(["auditLog", "meta"], "readwrite");
  const meta = t.objectStore("meta");
  const log = t.objectStore("auditLog");
  // Another window may have added pending entries meanwhile (remove only those sealed here), or flushed
  // the same ones first (add only those still pending, so none is logged twice).
  const storedPending = pendingOf(((await meta.get("audit_pending")) as { value?: unknown } | undefined)?.value);
  const storedIds = new Set(storedPending.map((e) => e.id));
  const sealedIds = new Set(pending.map((e) => e.id));
  const stillPending = storedPending.filter((e) => !sealedIds.has(e.id));
  for (const [i, r] of rows.entries()) if (i >= pending.length || storedIds.has(r.id)) void log.add(r);
  if (stillPending.length > 0) void meta.put({ key: "audit_pending", value: stillPending });
  else void meta.delete("audit_pending");
  let surplus = (await log.count()) - AUDIT_LOG_MAX;
  if (surplus > 0) {
    let cursor = await log.openCursor();
    while (cursor && surplus > 0) {
      void cursor.delete();
      surplus -= 1;
      cursor = await cursor.continue();
    }
  }
  await t.done;
}

const proto = RecordStore.prototype;

proto.audit = async function (this: RecordStore, input: AuditInput) {
  const entry: ActivityEntry = {
    id: this.newId(),
    at: input.at ?? this.now(),
    seat: input.seat ?? null,
    roles: [...(input.roles ?? [])],
    action: input.action,
    target_id: input.target_id ?? null,
    details: { ...(input.details ?? {}) },
  };
  if (!this.isUnlocked()) {
    // Read, append and trim inside one transaction so two windows never drop each other's entries.
    const t: AnyTx = await this.tx(["meta"], "readwrite");
    const meta = t.objectStore("meta");
    const list = pendingOf(((await meta.get("audit_pending")) as { value?: unknown } | undefined)?.value);
    void meta.put({ key: "audit_pending", value: auth.auditKeepLast([...list, entry], AUDIT_LOG_MAX) });
    await t.done;
    return entry;
  }
  await appendSealed(this, [entry]);
  return entry;
};

proto.flushPendingAudit = async function (this: RecordStore) {
  if (!this.isUnlocked()) return;
  if (pendingOf(await this.getMeta("audit_pending")).length === 0) return;
  await appendSealed(this, []);
};

proto.auditLog = async function (this: RecordStore) {
  const dek = this.requireDek();
  await this.flushPendingAudit();
  const db = await this.db();
  const rows = (await db.getAll("auditLog")) as AuditRow[];
  const entries = await Promise.all(
    rows.map(async (r) => ({
      id: r.id,
      ...(await this.openWith<Omit<ActivityEntry, "id">>(dek, `qv1:auditLog:${r.id}`, r.enc)),
    })),
  );
  return auth.sortAuditEntries(entries);
};

export {};
