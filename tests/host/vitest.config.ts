// Desktop-host tests: the real program (its test build) in a real window under Xvfb.
import { defineConfig } from "vitest/config";
import { fileURLToPath } from "node:url";

export default defineConfig({
  root: fileURLToPath(new URL("../..", import.meta.url)),
  test: {
    include: ["tests/host/**/*.test.ts"],
    environment: "node",
    testTimeout: 90000,
    hookTimeout: 60000,
    fileParallelism: false,
  },
});
