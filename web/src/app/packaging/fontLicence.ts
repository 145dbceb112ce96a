// Build step (Node): the literacy font's licence travels with the font files, as the licence asks, and the page
// asks for the font at once, beside the script, rather than only after its first layout.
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
    transformIndexHtml: {
      order: "post",
      handler(_html, ctx) {
        const fonts = Object.keys(ctx.bundle ?? {}).filter((f) => /^assets\/literacy-[a-z]+-[^/]+\.woff2$/.test(f));
        return fonts.sort().map((f) => ({
          tag: "link",
          attrs: { rel: "preload", href: `./${f}`, as: "font", type: "font/woff2", crossorigin: "" },
          injectTo: "head" as const,
        }));
      },
    },
  };
}
