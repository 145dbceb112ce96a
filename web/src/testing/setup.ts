// Every unit test file starts with the real WebAssembly core loaded from the build and a fresh fake IndexedDB.
import "fake-indexeddb/auto";
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { beforeAll } from "vitest";
import { loadCore } from "../core/core";

export const wasmPath = fileURLToPath(new URL("../../../build/wasm/vrdcore.wasm", import.meta.url));

beforeAll(async () => {
  await loadCore({ wasmBinary: readFileSync(wasmPath) });
});
