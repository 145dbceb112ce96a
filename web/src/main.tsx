// The application's one page: boots the core and the window's services, then mounts the frame.
import { render } from "preact";
import { loadCore } from "./core/core";
import { version } from "./core/text";
import {
  deleteOldVideoDatabase,
  listenForInstallOffer,
  registerCsvAuditSink,
  registerOfflineWorker,
  startRouteRedirect,
} from "./app/boot";
import { Frame } from "./app/Frame";
import { createWindowUnlockState } from "./app/unlockSource";
import { getStore } from "./store";

async function boot() {
  const root = document.getElementById("app");
  if (!root) throw new Error("#app not found");
  try {
    await loadCore();
    registerCsvAuditSink(async () => getStore());
    listenForInstallOffer();
    await startRouteRedirect();
    const v = version();
    render(<Frame unlock={createWindowUnlockState()} product={{ name: v.product, version: v.version }} />, root);
    deleteOldVideoDatabase();
    registerOfflineWorker();
  } catch (e) {
    root.textContent = `The program could not start: ${e instanceof Error ? e.message : String(e)}`;
    throw e;
  }
}

void boot();
