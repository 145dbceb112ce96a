// Every route of the route table, unlocked as a lead teacher with a small club, checked by axe-core at laptop
// (1366 × 800) and phone (390 × 844) size, and for sideways scrolling at 360 px. Routes without a page in this
// build share one placeholder: it is checked once per size.
import { afterAll, beforeAll, expect, it } from "vitest";
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { startApp, type App } from "./harness";
import { seriousViolations, setUpLeadClub, sidewaysOverflow } from "./ui-checks";

const cli = fileURLToPath(new URL("../../build/native/bin/vrd-core", import.meta.url));
const routes = (
  JSON.parse(execFileSync(cli, ["call", "app.routeTable", "[]"], { encoding: "utf8" })) as { value: { path: string }[] }
).value.map((r) => r.path);

const SIZES = [
  { name: "laptop", width: 1366, height: 800 },
  { name: "phone", width: 390, height: 844 },
];
const PLACEHOLDER = "This page is not in this version yet.";

let app: App;
let page: Page;
beforeAll(async () => {
  app = await startApp();
  page = await app.open("", { viewport: { width: 1366, height: 800 } });
  await setUpLeadClub(page, app.url);
}, 120_000);
afterAll(async () => app?.close());

async function openRoute(path: string): Promise<string> {
  await page.evaluate((p) => (location.hash = "#" + p), path);
  await page
    .waitForFunction(
      () => {
        const text = document.getElementById("app")?.textContent ?? "";
        return text.trim() !== "" && !text.includes("Loading…");
      },
      undefined,
      { timeout: 8000 },
    )
    .catch(() => undefined);
  return (await page.locator("#app").textContent()) ?? "";
}

it("has no serious or critical accessibility violation on any page at laptop and phone size", async () => {
  const problems: string[] = [];
  let checkedPages = 0;
  for (const size of SIZES) {
    await page.setViewportSize({ width: size.width, height: size.height });
    let placeholderSeen = false;
    for (const path of routes) {
      const text = await openRoute(path);
      if (text.includes(PLACEHOLDER)) {
        if (placeholderSeen) continue;
        placeholderSeen = true;
      }
      checkedPages++;
      for (const v of await seriousViolations(page))
        problems.push(`${path} @${size.name}: ${v.id} (${v.impact}) ${v.help} — ${v.targets.join(" | ")}`);
    }
  }
  expect(problems).toEqual([]);
  expect(checkedPages).toBeGreaterThan(10);
}, 600_000);

it("lets no page scroll sideways on a 360-pixel screen, and keeps the top bar on one line", async () => {
  await page.setViewportSize({ width: 360, height: 780 });
  const wide: string[] = [];
  for (const path of routes) {
    await openRoute(path);
    const over = await sidewaysOverflow(page);
    if (over > 0) wide.push(`${path}: ${over}px too wide`);
    const bar = page.locator("header.vrd-topbar:not(.vrd-topbar-slim)");
    // One line of controls is under 64 px; a wrapped "Lock" makes it twice that.
    if ((await bar.count()) > 0) {
      const height = (await bar.boundingBox())?.height ?? 0;
      if (height >= 64) wide.push(`${path}: top bar ${height}px high`);
    }
  }
  expect(wide).toEqual([]);
}, 300_000);
