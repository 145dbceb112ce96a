// Shared pieces of the kit's browser checks: axe-core in the page, sideways scrolling, keyboard focus and a
// lead teacher's small club to look at.
import type { Page } from "playwright-core";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { addChildren, localDate, setUpLeadClub as setUpLeadTeacherDevice } from "./fixtures";

const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

export interface Violation {
  id: string;
  impact: string;
  help: string;
  targets: string[];
}

/** Runs axe-core on the page as it is now; answers the violations of impact "serious" or "critical". */
export async function seriousViolations(page: Page): Promise<Violation[]> {
  if (!(await page.evaluate(() => "axe" in window))) await page.addScriptTag({ content: axeSource });
  return page.evaluate(async () => {
    const axe = (window as unknown as { axe: { run: (ctx: unknown, opts: unknown) => Promise<{ violations: { id: string; impact: string; help: string; nodes: { target: string[] }[] }[] }> } }).axe;
    const r = await axe.run(document, { resultTypes: ["violations"] });
    return r.violations
      .filter((v) => v.impact === "serious" || v.impact === "critical")
      .map((v) => ({ id: v.id, impact: v.impact, help: v.help, targets: v.nodes.slice(0, 3).map((n) => n.target.join(" ")) }));
  });
}

/** How far the page reaches past the window's right edge, in CSS pixels (0 when it does not scroll sideways). */
export function sidewaysOverflow(page: Page): Promise<number> {
  return page.evaluate(() => Math.max(0, document.documentElement.scrollWidth - window.innerWidth));
}

/** Presses Tab until the focused element passes `test` (given the element); fails after `max` presses. */
export async function tabTo(page: Page, test: string, max = 40): Promise<void> {
  for (let i = 0; i < max; i++) {
    await page.keyboard.press("Tab");
    const hit = await page.evaluate((src) => {
      const el = document.activeElement;
      return !!el && (new Function("el", `return (${src})(el)`) as (e: Element) => boolean)(el);
    }, test);
    if (hit) return;
  }
  throw new Error(`Tab never reached ${test}`);
}

/** Whether the focused element shows a focus ring: an outline of at least 2 px or a box-shadow ring. */
export function focusRingShown(page: Page): Promise<boolean> {
  return page.evaluate(() => {
    const el = document.activeElement as HTMLElement | null;
    if (!el || el === document.body) return false;
    const s = getComputedStyle(el);
    const outline = s.outlineStyle !== "none" && parseFloat(s.outlineWidth) >= 2;
    return outline || (s.boxShadow !== "none" && s.boxShadow !== "");
  });
}

/** A fresh device set up by a lead teacher (admin, lead teacher) with a club of three children and a session today. */
export async function setUpLeadClub(page: Page, base: string): Promise<void> {
  await setUpLeadTeacherDevice(page, { seat: "A1" });
  await addChildren(page, base, [{ name: "Adaeze" }, { name: "Chidi" }, { name: "Ọbịageli" }]);
  await page.goto(base + "#/sessions/new");
  await page.getByLabel("Date of the session").fill(localDate(0));
  await page.getByRole("button", { name: "Create session" }).click();
  await page.waitForFunction(() => /[?&]id=/.test(location.hash));
}
