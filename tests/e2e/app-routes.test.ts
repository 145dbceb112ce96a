// Every path of the route table, opened in Chromium by an unlocked teacher with a club: each one reaches its
// page (or the plain "not in this version" line), is refused only for a permission the profile lacks, and
// gets the frame its route classes call for; and the menu's session-anchored links.
import { afterAll, beforeAll, expect, it } from "vitest";
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { startApp, type App } from "./harness";
import { localDate, setUpClub, unlock } from "./fixtures";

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

async function createSession(page: Page, base: string, date: string): Promise<string> {
  await page.goto(base + "#/sessions/new");
  await page.getByLabel("Date of the session").fill(date);
  await page.getByRole("button", { name: "Create session" }).click();
  await page.waitForFunction(() => /[?&]id=/.test(location.hash));
  return page.evaluate(() => new URLSearchParams(location.hash.split("?")[1]).get("id") ?? "");
}

it("anchors session items on the club's current and next sessions, and follows timeline messages", async () => {
  const page = await app.open("", { viewport: { width: 1366, height: 800 } });
  await setUpClub(page);
  const teach = page.getByRole("tablist", { name: "Teach" });
  const href = (tab: string) => teach.getByRole("tab", { name: tab }).getAttribute("href");

  await page.goto(app.url + "#/sessions");
  await teach.waitFor();
  expect(await href("Schedule Builder")).toBe("#/schedule"); // optional need, no session yet
  expect(await href("Session review")).toBe("#/huddle");

  const past = await createSession(page, app.url, localDate(-1));
  await page.goto(app.url + "#/sessions");
  await page.waitForFunction((id) => document.querySelector(`a[href="#/huddle?session=${id}"]`), past);
  expect(await href("Schedule Builder")).toBe("#/schedule"); // nothing dated today or later

  // Another window adds tomorrow's session and announces it; this window's links follow without a route change.
  const other = await page.context().newPage();
  await other.goto(app.url + "#/sessions");
  await unlock(other);
  const coming = await createSession(other, app.url, localDate(1));
  await other.evaluate((id) => {
    const ch = new BroadcastChannel("pellam-screen");
    ch.postMessage({ kind: "timeline", class_session_id: id });
    ch.close();
  }, coming);
  await page.waitForFunction((id) => document.querySelector(`a[href="#/schedule?session=${id}"]`), coming);
  expect(await href("Session review")).toBe(`#/huddle?session=${past}`);
  await page.context().close();
}, 120_000);
