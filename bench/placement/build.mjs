// Builds the placement-check benchmark page into build/bench-placement.
import { fileURLToPath } from "node:url";
import { buildPageFolder } from "../../tools/build-page.mjs";

export const outDir = fileURLToPath(new URL("../../build/bench-placement", import.meta.url));

export const buildBenchPage = (wasmDir) =>
  buildPageFolder({ root: fileURLToPath(new URL(".", import.meta.url)), outDir, wasmDir });
