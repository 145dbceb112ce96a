// Builds a test or benchmark page folder with Vite's own API, apart from the product build, so the product
// never ships it; the page loads the same WebAssembly core as the product.
import { build } from "vite";
import { fileURLToPath } from "node:url";

const defaultWasmDir = fileURLToPath(new URL("../build/wasm", import.meta.url));
const fontsDir = fileURLToPath(new URL("../build/fonts", import.meta.url));

/** Builds `root` (its index.html, or the named `input` pages) into `outDir`; answers `outDir`. */
export async function buildPageFolder({ root, outDir, input, wasmDir = process.env.VRD_WASM_DIR ?? defaultWasmDir }) {
  await build({
    configFile: false,
    root,
    base: "./",
    logLevel: "warn",
    publicDir: false,
    resolve: { alias: { "@vrdcore": wasmDir, "@fonts": fontsDir } },
    oxc: { jsx: { runtime: "automatic", importSource: "preact" } },
    build: {
      outDir,
      emptyOutDir: true,
      target: "es2022",
      assetsInlineLimit: 0,
      ...(input ? { rollupOptions: { input } } : {}),
    },
  });
  return outDir;
}
