// Build step (Node): the literacy font's licence travels with the font files, as the licence asks.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import type { Plugin } from "vite";

export function fontLicence(fontsDir: string): Plugin {
  return {
    name: "vrd-font-licence",
    apply: "build",
    generateBundle() {
      this.emitFile({ type: "asset", fileName: "fonts/OFL.txt", source: readFileSync(join(fontsDir, "OFL.txt")) });
    },
  };
}
