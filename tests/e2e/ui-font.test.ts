// The literacy font: shipped in the web build with its licence, loaded, and drawing the Igbo letters itself.
import { afterAll, beforeAll, expect, it } from "vitest";
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { startApp, webDir, type App } from "./harness";

let app: App;
beforeAll(async () => {
  app = await startApp();
});
afterAll(async () => app?.close());

it("ships both faces of the literacy font (Andika, renamed as its licence asks) as WOFF2 beside the licence", () => {
  const fonts = readdirSync(join(webDir, "assets")).filter((f) => f.endsWith(".woff2"));
  expect(fonts.map((f) => f.replace(/-[A-Za-z0-9_-]{8}\.woff2$/, "")).sort()).toEqual(["literacy-bold", "literacy-regular"]);
  for (const f of fonts) {
    const bytes = readFileSync(join(webDir, "assets", f));
    expect(bytes.subarray(0, 4).toString("latin1")).toBe("wOF2");
    // A subset, not the whole face (about 250 KB each).
    expect(statSync(join(webDir, "assets", f)).size).toBeLessThan(90_000);
  }
  const licence = readFileSync(join(webDir, "fonts", "OFL.txt"), "utf8");
  expect(licence).toContain("SIL OPEN FONT LICENSE Version 1.1");
  expect(licence).toContain("SIL International");
});

it("loads the literacy font before the first screen and draws Igbo letters and tone marks with it", async () => {
  const page = await app.open("", { viewport: { width: 390, height: 844 } });
  await page.getByRole("heading", { name: "Set up Varnel Rodi Dada" }).waitFor();
  const r = await page.evaluate(async () => {
    await document.fonts.ready;
    const line = "Ọ ị ụ ṅ";
    await document.fonts.load(`16px 'Rodi Literacy'`, line);
    await document.fonts.load(`bold 16px 'Rodi Literacy'`, line);
    const faces = [...document.fonts].filter((f) => f.family.replace(/"/g, "") === "Rodi Literacy");
    // A letter the face lacks would be drawn by the fallback, at the fallback's width.
    const ctx = document.createElement("canvas").getContext("2d")!;
    const width = (font: string, text: string) => {
      ctx.font = font;
      return ctx.measureText(text).width;
    };
    const own = ["Ọ", "ị", "ụ", "ṅ", "á", "à", "ọ́", "ụ̀", "ǹ", "Ñ", "ŋ"].filter(
      (ch) => width("40px 'Rodi Literacy', monospace", ch) !== width("40px monospace", ch),
    );
    return {
      check: document.fonts.check("16px 'Rodi Literacy'", line) && document.fonts.check("bold 16px 'Rodi Literacy'", line),
      loaded: faces.map((f) => `${f.weight}:${f.status}`).sort(),
      bodyFont: getComputedStyle(document.body).fontFamily,
      own: own.length,
    };
  });
  expect(r.check).toBe(true);
  expect(r.loaded).toEqual(["400:loaded", "700:loaded"]);
  expect(r.bodyFont.replace(/"/g, "").startsWith("Rodi Literacy")).toBe(true);
  expect(r.own).toBe(11);
  await page.context().close();
});
