// Builds the classes benchmark page into build/bench-classes.
import { fileURLToPath } from "node:url";
import { buildPageFolder } from "../../tools/build-page.mjs";

export const outDir = fileURLToPath(new URL("../../build/bench-classes", import.meta.url));

export const buildBenchPage = (wasmDir) =>
  buildPageFolder({ root: fileURLToPath(new URL(".", import.meta.url)), outDir, wasmDir });
