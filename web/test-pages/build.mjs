// Builds the test-only pages (store test and benchmark page) into build/test-pages with Vite's own API,
// apart from the product build so the product never ships them.
import { build } from "vite";
import { fileURLToPath } from "node:url";

export const testPagesDir = fileURLToPath(new URL("../../build/test-pages", import.meta.url));

export async function buildTestPages(wasmDir = process.env.VRD_WASM_DIR ?? fileURLToPath(new URL("../../build/wasm", import.meta.url))) {
  await build({
    configFile: false,
    root: fileURLToPath(new URL(".", import.meta.url)),
    base: "./",
    logLevel: "warn",
    publicDir: false,
    resolve: { alias: { "@vrdcore": wasmDir } },
    build: {
      outDir: testPagesDir,
      emptyOutDir: true,
      target: "es2022",
      assetsInlineLimit: 0,
      rollupOptions: { input: { store: fileURLToPath(new URL("./store.html", import.meta.url)) } },
    },
  });
  return testPagesDir;
}
