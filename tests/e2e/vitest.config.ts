// Browser tests: the built pages served on 127.0.0.1 and driven in Debian's Chromium.
import { defineConfig } from "vitest/config";
import { fileURLToPath } from "node:url";
import { availableParallelism } from "node:os";

export default defineConfig({
  root: fileURLToPath(new URL("../..", import.meta.url)),
  test: {
    include: ["tests/e2e/**/*.test.ts"],
    environment: "node",
    testTimeout: 60000,
    hookTimeout: 60000,
    // Each file runs its own Chromium; on a small machine fewer at once keeps PIN derivations and timeouts honest.
    maxWorkers: Math.max(1, Math.min(4, availableParallelism() - 1)),
  },
});
