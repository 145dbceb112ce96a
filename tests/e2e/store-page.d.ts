// The test-only store page's global, as browser tests and the store benchmark see it.
import type * as store from "../../web/src/store/store";
import type { runStoreBench, storeBreakdown } from "../../bench/store/page";
import type { callText } from "../../web/src/core/core";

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
export {};
