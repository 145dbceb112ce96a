// Settings › Audit log: the device's activity log, filtered by action, 50 at a time, and saved as CSV.
import { useEffect, useMemo, useState } from "preact/hooks";
import * as auth from "../core/auth";
import { downloadFile } from "../platform/download";
import { getStore } from "../store";
import "../store/audit";
import { writeActivity } from "./activity";
import { useUnlock } from "./unlock";
import { errorText } from "./widgets";
import { Button, Field, Notice, PageHeader, Select, Spinner, Toolbar } from "../ui";
import { Download } from "lucide-preact";
import "./auth.css";

const PAGE = 50;

function localParts(iso: string): [string, string] {
  const d = new Date(iso);
  if (Number.isNaN(d.getTime())) return [iso, ""];
  const p = (n: number) => String(n).padStart(2, "0");
  return [`${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())}`, `${p(d.getHours())}:${p(d.getMinutes())}`];
}

export default function AuditLogPage() {
  const unlock = useUnlock();
  const [entries, setEntries] = useState<auth.ActivityEntry[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [action, setAction] = useState<string | null>(null);
  const [shown, setShown] = useState(PAGE);
  const [saveError, setSaveError] = useState<string | null>(null);

  const load = async () => {
    try {
      setEntries(await getStore().auditLog());
      setError(null);
    } catch (e) {
      setError(errorText(e));
    }
  };
  useEffect(() => {
    if (unlock.can("audit.view")) void load();
  }, []);

  const present = useMemo(() => (entries ? auth.auditActionsPresent(entries) : []), [entries]);
  const chosen = useMemo(() => (entries ? auth.filterAuditEntries(entries, action) : []), [entries, action]);

  if (!unlock.can("audit.view"))
    return (
      <section class="vrd-auth-page">
        <Notice tone="warning">Only an admin can see the audit log.</Notice>
      </section>
    );

  const save = async () => {
    setSaveError(null);
    try {
      if (!unlock.can("audit.view")) throw new Error("Only an admin can see the audit log.");
      const all = await getStore().auditLog();
      const [today] = localParts(new Date().toISOString());
      downloadFile(`activity-log-${today}.csv`, auth.auditLogCsv(all), auth.CSV_MIME);
      await writeActivity("AUDIT_LOG_EXPORT", null, { entries: all.length });
      await load();
    } catch (e) {
      setSaveError(errorText(e));
    }
  };

  return (
    <section class="vrd-auth-page">
      <PageHeader title="Activity log" />
      <p class="vrd-lead">
        What was done on this device: exports, imports, deleted children, teacher changes, class changes and more. Only
        the seat, the action and a record number are kept — no names. The newest 2,000 entries stay on this device only.
      </p>
      {error && <Notice tone="error">Could not read the log: {error}</Notice>}
      {!error && entries === null && <Spinner label="Loading…" />}
      {entries && (
        <>
          <div class="vrd-log-tools">
            <Field label="Show">
              <Select
                value={action ?? ""}
                onChange={(e) => {
                  const v = (e.currentTarget as HTMLSelectElement).value;
                  setAction(v === "" ? null : v);
                  setShown(PAGE);
                }}
              >
                <option value="">Everything ({entries.length})</option>
                {present.map((a) => (
                  <option key={a.action} value={a.action}>
                    {a.label}
                  </option>
                ))}
              </Select>
            </Field>
            <Button icon={Download} onClick={() => void save()}>
              Save the log (CSV)
            </Button>
          </div>
          {saveError && <Notice tone="error">{saveError}</Notice>}
          {entries.length === 0 && <p>Nothing yet.</p>}
          <ul class="vrd-list vrd-log-list">
            {chosen.slice(0, shown).map((e) => {
              const [date, time] = localParts(e.at);
              const d = auth.formatDetails(e.details);
              return (
                <li key={e.id}>
                  <div class="vrd-log-time">{auth.formatEntryTime(date, time)}</div>
                  <strong>{auth.auditActionLabel(e.action)}</strong> · {auth.seatLabel(e.seat)}
                  {e.target_id && <span title={e.target_id}> · #{e.target_id.slice(-8)}</span>}
                  {d && <div>{d}</div>}
                </li>
              );
            })}
          </ul>
          {chosen.length > shown && (
            <Toolbar>
              <Button onClick={() => setShown(shown + PAGE)}>Show more ({chosen.length - shown} left)</Button>
            </Toolbar>
          )}
        </>
      )}
    </section>
  );
}
