// Approved updates of the hosted web build: the silent check, approving with retries, the prompt,
// and the lock screen's "Check for update" button. Native shells show none of it.
import { useEffect, useState } from "preact/hooks";
import { checkPackage, downloadSize, sizeText, type PackageFile } from "../core/app";
import { isNativeShell } from "../platform/host";

export const APPROVAL_CACHE = "qv-update-approval";
export const APPROVAL_KEY = "/__qv/approved-version";
const ANSWER_MS = 5000;
const MAX_ATTEMPTS = 3;

export type CheckResult =
  | { kind: "offline" }
  | { kind: "failed"; message: string }
  | { kind: "latest" }
  | { kind: "update"; version: string; size: number };

interface Manifest {
  version: string;
  files: Omit<PackageFile, "size">[];
}

function askManifest(worker: ServiceWorker): Promise<Manifest> {
  return new Promise((resolve, reject) => {
    const channel = new MessageChannel();
    const timer = setTimeout(() => {
      channel.port1.close();
      reject(new Error("service worker did not answer"));
    }, ANSWER_MS);
    channel.port1.onmessage = (e: MessageEvent) => {
      clearTimeout(timer);
      channel.port1.close();
      const m = e.data as { type?: string; version?: unknown; files?: unknown };
      if (m?.type === "MANIFEST" && typeof m.version === "string" && Array.isArray(m.files))
        resolve({ version: m.version, files: m.files as Manifest["files"] });
      else reject(new Error("service worker gave no manifest"));
    };
    worker.postMessage({ type: "GET_MANIFEST" }, [channel.port2]);
  });
}

export async function checkForUpdate(): Promise<CheckResult> {
  if (!navigator.onLine) return { kind: "offline" };
  const controller = navigator.serviceWorker?.controller;
  if (!controller) return { kind: "failed", message: "no service worker controls this page" };
  try {
    const manifest = await askManifest(controller);
    const res = await fetch(`version.json?check=${Date.now()}`, { cache: "no-store" });
    if (!res.ok) throw new Error(`version.json answered ${res.status}`);
    const pkg = (await res.json()) as { version: string; files: PackageFile[] };
    const shape = checkPackage(pkg);
    if (!shape.ok) throw new Error(shape.message);
    if (pkg.version === manifest.version) return { kind: "latest" };
    return { kind: "update", version: pkg.version, size: downloadSize(pkg.files, manifest.files) };
  } catch (e) {
    return { kind: "failed", message: e instanceof Error ? e.message : String(e) };
  }
}

function waitInstalled(worker: ServiceWorker): Promise<void> {
  return new Promise((resolve, reject) => {
    const look = () => {
      if (worker.state === "installed" || worker.state === "activated" || worker.state === "activating") {
        worker.removeEventListener("statechange", look);
        resolve();
      } else if (worker.state === "redundant") {
        worker.removeEventListener("statechange", look);
        reject(new Error("update failed to install"));
      }
    };
    worker.addEventListener("statechange", look);
    look();
  });
}

async function approveOnce(version: string): Promise<void> {
  const cache = await caches.open(APPROVAL_CACHE);
  await cache.put(APPROVAL_KEY, new Response(version, { headers: { "content-type": "text/plain" } }));
  const reg = await navigator.serviceWorker.getRegistration();
  if (!reg) throw new Error("no service worker registration");
  // A failed install rejects update() in some engines; the worker's state below tells the same story.
  await reg.update().catch(() => undefined);
  const worker = reg.installing ?? reg.waiting;
  if (!worker) throw new Error("no new version found on the server");
  await waitInstalled(worker);
  navigator.serviceWorker.addEventListener("controllerchange", () => location.reload(), { once: true });
  worker.postMessage({ type: "SKIP_WAITING" });
}

/** Installs the offered version; a failure is retried with a fresh check (which may offer a newer version). */
export async function approveUpdate(version: string): Promise<void> {
  let attempts = 0;
  let offered = version;
  for (;;) {
    attempts++;
    try {
      await approveOnce(offered);
      return;
    } catch (e) {
      if (attempts >= MAX_ATTEMPTS) throw e;
      const again = await checkForUpdate();
      if (again.kind !== "update") throw e;
      offered = again.version;
    }
  }
}

// The offer is shared by every window part that shows it (the prompt and the lock screen's button).
type Offer = { version: string; size: number } | null;
let offer: Offer = null;
const offerListeners = new Set<(o: Offer) => void>();
function setOffer(o: Offer) {
  offer = o;
  for (const l of offerListeners) l(o);
}

export function updatesEnabled(): boolean {
  return !isNativeShell() && "serviceWorker" in navigator;
}

export async function silentCheck(): Promise<void> {
  if (!updatesEnabled()) return;
  const r = await checkForUpdate();
  if (r.kind === "update") setOffer({ version: r.version, size: r.size });
}

/** The prompt under the frame: shown when a new version is offered; never in native shells. */
export function UpdatePrompt() {
  const [current, setCurrent] = useState<Offer>(offer);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    offerListeners.add(setCurrent);
    if (!updatesEnabled()) return () => offerListeners.delete(setCurrent);
    void silentCheck();
    const online = () => void silentCheck();
    addEventListener("online", online);
    return () => {
      offerListeners.delete(setCurrent);
      removeEventListener("online", online);
    };
  }, []);
  if (!current || !updatesEnabled()) return null;
  const update = async () => {
    setBusy(true);
    setError(null);
    try {
      await approveUpdate(current.version);
    } catch (e) {
      setError(e instanceof Error ? e.message : String(e));
      setBusy(false);
    }
  };
  return (
    <div class="vrd-update" role="status">
      <p>A new version is ready. Download size: {sizeText(current.size)}.</p>
      {error && <p class="vrd-error">Update failed: {error}</p>}
      <div class="vrd-row">
        <button type="button" class="vrd-primary" disabled={busy} onClick={update}>
          {busy ? "Downloading…" : "Update now"}
        </button>
        <button type="button" disabled={busy} onClick={() => setOffer(null)}>
          Later
        </button>
      </div>
    </div>
  );
}

/** For the lock screen: checks on request and reports the answer; an offer appears in the prompt. */
export function CheckForUpdateButton() {
  const [checking, setChecking] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  if (!updatesEnabled()) return null;
  const check = async () => {
    setChecking(true);
    setMessage(null);
    const r = await checkForUpdate();
    setChecking(false);
    if (r.kind === "latest") setMessage("You have the latest version.");
    else if (r.kind === "offline") setMessage("No internet. Connect and try again.");
    else if (r.kind === "failed") setMessage("Could not check. Reload the page and try again.");
    else setOffer({ version: r.version, size: r.size });
  };
  return (
    <div class="vrd-check-update">
      <button type="button" disabled={checking} onClick={check}>
        {checking ? "Checking…" : "Check for update"}
      </button>
      {message && <p role="status">{message}</p>}
    </div>
  );
}
