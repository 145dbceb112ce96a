// Builds the roster benchmark page into build/bench-roster with Vite's own API, apart from the product build.
import { build } from "vite";
import { fileURLToPath } from "node:url";

export const outDir = fileURLToPath(new URL("../../build/bench-roster", import.meta.url));

export async function buildBenchPage(wasmDir = fileURLToPath(new URL("../../build/wasm", import.meta.url))) {
  await build({
    configFile: false,
    root: fileURLToPath(new URL(".", import.meta.url)),
    base: "./",
    logLevel: "warn",
    publicDir: false,
    resolve: { alias: { "@vrdcore": wasmDir } },
    oxc: { jsx: { runtime: "automatic", importSource: "preact" } },
    build: { outDir, emptyOutDir: true, target: "es2022", assetsInlineLimit: 0 },
  });
  return outDir;
}
