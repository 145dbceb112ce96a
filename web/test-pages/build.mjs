// Builds the test-only pages (store test and benchmark page, the component catalogue). Each call builds into
// a folder of its own: browser test files run in parallel, and a shared folder would be emptied by one build
// while another file copies or serves it.
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { buildPageFolder } from "../../tools/build-page.mjs";

export const buildTestPages = (wasmDir) =>
  buildPageFolder({
    root: fileURLToPath(new URL(".", import.meta.url)),
    outDir: mkdtempSync(join(tmpdir(), "vrd-test-pages-")),
    input: {
      store: fileURLToPath(new URL("./store.html", import.meta.url)),
      catalogue: fileURLToPath(new URL("./catalogue.html", import.meta.url)),
    },
    wasmDir,
  });
