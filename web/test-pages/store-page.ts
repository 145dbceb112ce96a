// Test-only page script: loads the core and hands the real record store to browser tests and benchmarks.
import { callText, loadCore } from "../src/core/core";
import * as store from "../src/store/store";
// Adds the teacher, PIN and device operations to the store, so a test can unlock an app's own data.
import "../src/store/security";
import { runStoreBench, storeBreakdown } from "../../bench/store/page";

declare global {
  interface Window {
    storeTest: {
      ready: Promise<void>;
      store: typeof store;
      bench: typeof runStoreBench;
      breakdown: typeof storeBreakdown;
      callText: typeof callText;
    };
  }
}

window.storeTest = {
  ready: loadCore().then(() => {
    document.getElementById("state")!.textContent = "ready";
  }),
  store,
  bench: runStoreBench,
  breakdown: storeBreakdown,
  callText,
};
