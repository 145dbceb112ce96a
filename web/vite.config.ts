// Builds the pages into build/web: a static folder that works offline, with the WebAssembly core beside the scripts.
import { defineConfig } from "vite";
import { fileURLToPath } from "node:url";
import { offlinePackage } from "./src/app/packaging/offlinePackage.ts";
import { fontLicence } from "./src/app/packaging/fontLicence.ts";

const root = fileURLToPath(new URL(".", import.meta.url));
const wasmOut = fileURLToPath(new URL("../build/wasm", import.meta.url));
const fontsOut = fileURLToPath(new URL("../build/fonts", import.meta.url));

export default defineConfig({
  root,
  base: "./",
  publicDir: "public",
  resolve: {
    alias: { "@vrdcore": wasmOut, "@fonts": fontsOut },
  },
  plugins: [fontLicence(fontsOut), offlinePackage(wasmOut)],
  oxc: { jsx: { runtime: "automatic", importSource: "preact" } },
  build: {
    outDir: fileURLToPath(new URL("../build/web", import.meta.url)),
    emptyOutDir: true,
    target: "es2022",
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 2048,
  },
});
