// Boot steps around mounting the frame: the CSV export audit sink, the install offer, the start-route redirect,
// removing the old video database and registering the offline worker.
import { onCsvDownload, type DownloadEvent } from "../platform/download";
import { isNativeShell } from "../platform/host";
import { exportCsvAuditInput } from "../core/auth";
import { routeInfo } from "../core/app";
import { currentRoute, replaceRoute, subscribeRoute } from "./route";

interface AuditingStore {
  audit?: (input: Omit<ReturnType<typeof exportCsvAuditInput>, "id">) => Promise<unknown>;
}

/** Turns each CSV export into an EXPORT_CSV activity entry; a failed write never reaches the exporting page. */
export function registerCsvAuditSink(getStore: () => Promise<AuditingStore>): () => void {
  return onCsvDownload(async (e: DownloadEvent) => {
    if (!e.csvExport) return;
    try {
      const store = await getStore();
      if (typeof store.audit !== "function") throw new Error("the activity log is not available");
      await store.audit(exportCsvAuditInput(e.csvExport));
    } catch (err) {
      console.warn("Could not write to the activity log", err);
    }
  });
}

interface InstallPrompt extends Event {
  prompt(): Promise<void>;
}
let heldInstallOffer: InstallPrompt | null = null;

/** The platform's install offer, held only while the route is a home route (the family app installs itself). */
export function installOffer(): InstallPrompt | null {
  return heldInstallOffer;
}

export function listenForInstallOffer(): void {
  addEventListener("beforeinstallprompt", (e) => {
    if (!routeInfo(currentRoute().path).classes.home) return;
    e.preventDefault();
    heldInstallOffer = e as InstallPrompt;
  });
  addEventListener("appinstalled", () => {
    heldInstallOffer = null;
  });
  subscribeRoute((r) => {
    if (!routeInfo(r.path).classes.home) heldInstallOffer = null;
  });
}

/** Opens an existing database without creating it; answers null when there is none. */
async function openExisting(name: string): Promise<IDBDatabase | null> {
  if (typeof indexedDB.databases === "function") {
    const list = await indexedDB.databases();
    if (!list.some((d) => d.name === name)) return null;
  }
  return new Promise((resolve, reject) => {
    let created = false;
    const req = indexedDB.open(name);
    req.onupgradeneeded = () => {
      // It did not exist: abort so that nothing is left behind.
      created = true;
      req.transaction?.abort();
    };
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => (created ? resolve(null) : reject(req.error));
    req.onblocked = () => reject(new Error(`${name} is blocked`));
  });
}

async function hasRow(db: IDBDatabase, tables: string[]): Promise<boolean> {
  for (const t of tables) {
    if (!db.objectStoreNames.contains(t)) continue;
    const count = await new Promise<number>((resolve, reject) => {
      const req = db.transaction(t, "readonly").objectStore(t).count();
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
    if (count > 0) return true;
  }
  return false;
}

export async function hasData(name: string, tables: string[]): Promise<boolean> {
  const db = await openExisting(name);
  if (!db) return false;
  try {
    return await hasRow(db, tables);
  } finally {
    db.close();
  }
}

/** On the bare address, a device with family-app data but no teacher data opens the family app. */
export async function startRouteRedirect(): Promise<void> {
  const hash = location.hash;
  if (hash !== "" && hash !== "#" && hash !== "#/") return;
  try {
    const teacher = await hasData("pellam", ["cohorts", "teachers"]);
    if (teacher) return;
    const home = await hasData("qv-home", ["codes", "plans"]);
    if (!home) return;
    const changed = new Promise<void>((resolve) => {
      const done = () => {
        removeEventListener("hashchange", done);
        resolve();
      };
      addEventListener("hashchange", done);
      setTimeout(done, 1000);
    });
    location.replace("#/home/play");
    await changed;
    replaceRoute("/home/play");
  } catch (e) {
    console.warn("The start-route redirect was skipped", e);
  }
}

/** The old video database is no longer used. */
export function deleteOldVideoDatabase(): void {
  try {
    const req = indexedDB.deleteDatabase("qv-videos");
    req.onerror = () => undefined;
  } catch {
    /* ignored */
  }
}

export function registerOfflineWorker(): void {
  if (isNativeShell() || !("serviceWorker" in navigator)) return;
  navigator.serviceWorker.register("./sw.js", { scope: "./" }).catch((e: unknown) => {
    console.warn("The offline worker could not be registered", e);
  });
}
