// Builds the plan-edit benchmark page into build/bench-plans.
import { fileURLToPath } from "node:url";
import { buildPageFolder } from "../../tools/build-page.mjs";

export const outDir = fileURLToPath(new URL("../../build/bench-plans", import.meta.url));

export const buildBenchPage = (wasmDir) =>
  buildPageFolder({ root: fileURLToPath(new URL(".", import.meta.url)), outDir, wasmDir });
