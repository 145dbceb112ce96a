// Every path of the route table, opened in Chromium by an unlocked teacher with a club: each one reaches its
// page (or the plain "not in this version" line), is refused only for a permission the profile lacks, and
// gets the frame its route classes call for.
import { afterAll, beforeAll, expect, it } from "vitest";
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import { startApp, type App } from "./harness";
import { setUpClub } from "./fixtures";

interface RouteRow {
  path: string;
  permission: string | null;
  classes: { screen: boolean; home: boolean; bare: boolean };
}

const cli = fileURLToPath(new URL("../../build/native/bin/vrd-core", import.meta.url));
const table = (JSON.parse(execFileSync(cli, ["call", "app.routeTable", "[]"], { encoding: "utf8" })) as { value: RouteRow[] })
  .value;

let app: App;
beforeAll(async () => {
  app = await startApp();
});
afterAll(async () => app?.close());

it("opens every path of the route table to its page, refusal or placeholder, inside the right frame", async () => {
  const page = await app.open("", { viewport: { width: 1366, height: 800 } });
  const errors: string[] = [];
  page.on("pageerror", (e) => errors.push(`${page.url()}: ${e.message}`));
  await setUpClub(page);

  const refused: string[] = [];
  const problems: string[] = [];
  for (const route of table) {
    await page.evaluate((p) => (location.hash = "#" + p), route.path);
    // Settled once neither the frame nor the page is still loading.
    await page
      .waitForFunction(() => {
        const text = document.getElementById("app")?.textContent ?? "";
        return text.trim() !== "" && !text.includes("Loading…");
      }, undefined, { timeout: 8000 })
      .catch(() => problems.push(`${route.path}: still loading`));
    const text = (await page.locator("#app").textContent()) ?? "";
    if (text.includes("Page not found")) problems.push(`${route.path}: not found`);
    if (text.includes("This page could not be loaded")) problems.push(`${route.path}: page failed to load`);
    if (await page.getByRole("heading", { name: "Not available" }).count()) {
      if (!route.permission) problems.push(`${route.path}: refused without needing a permission`);
      refused.push(route.path);
    }
    const bar = await page.locator("header.vrd-topbar:not(.vrd-topbar-slim)").count();
    const shouldBar = !route.classes.bare && !route.classes.home && !route.classes.screen;
    if ((bar > 0) !== shouldBar) problems.push(`${route.path}: top bar ${bar > 0 ? "shown" : "missing"}`);
  }
  expect(problems).toEqual([]);
  // The set-up teacher is an admin and a teacher: only pages for other roles are refused.
  expect(refused.every((p) => table.find((r) => r.path === p)?.permission)).toBe(true);
  expect(refused).not.toContain("/settings");
  expect(refused).not.toContain("/students");
  expect(errors).toEqual([]);
  await page.context().close();
}, 180_000);
