// Unit tests for the pages, the record store and services: Node with fake-indexeddb and the real WebAssembly core.
import { defineConfig } from "vitest/config";
import { fileURLToPath } from "node:url";

export default defineConfig({
  root: fileURLToPath(new URL("..", import.meta.url)),
  resolve: {
    alias: { "@vrdcore": fileURLToPath(new URL("../build/wasm", import.meta.url)) },
  },
  oxc: { jsx: { runtime: "automatic", importSource: "preact" } },
  test: {
    include: ["web/src/**/*.test.{ts,tsx}"],
    setupFiles: ["web/src/testing/setup.ts"],
    environment: "node",
    testTimeout: 20000,
  },
});
