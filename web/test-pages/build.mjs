// Builds the test-only pages (store test and benchmark page, the component catalogue) into build/test-pages.
import { fileURLToPath } from "node:url";
import { buildPageFolder } from "../../tools/build-page.mjs";

export const testPagesDir = fileURLToPath(new URL("../../build/test-pages", import.meta.url));

export const buildTestPages = (wasmDir) =>
  buildPageFolder({
    root: fileURLToPath(new URL(".", import.meta.url)),
    outDir: testPagesDir,
    input: {
      store: fileURLToPath(new URL("./store.html", import.meta.url)),
      catalogue: fileURLToPath(new URL("./catalogue.html", import.meta.url)),
    },
    wasmDir,
  });
