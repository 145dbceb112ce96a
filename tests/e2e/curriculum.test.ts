// The lessons browser and the mission cards in Chromium: Teach › Lessons opens this week's lesson, the
// level, season and lesson pickers and previous/next move through the seasons, a week where one level
// jumped back shows the groups line, and the week's mission cards print one card to a page, also locked.
import { afterAll, beforeAll, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { cpSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startApp, webDir, type App } from "./harness";
import { PIN, setUpLeadClub, unlock } from "./fixtures";
// @ts-expect-error plain JavaScript module shared with the store benchmark
import { buildTestPages } from "../../web/test-pages/build.mjs";

let app: App;
beforeAll(async () => {
  // The app and the test-only store page from one origin, so the store page can change the club's settings.
  const root = mkdtempSync(join(tmpdir(), "vrd-curriculum-"));
  cpSync(webDir, root, { recursive: true });
  cpSync((await buildTestPages()) as string, root, { recursive: true });
  app = await startApp(root);
}, 120000);
afterAll(async () => app?.close());

const heading = (page: Page) => page.locator("#cur-lesson-title");
const code = (page: Page) => page.locator(".curriculum-code");
const summary = (page: Page) => page.getByTestId("lesson-summary");

async function waitText(page: Page, selector: string, pattern: RegExp): Promise<void> {
  await page
    .waitForFunction(([s, p]) => new RegExp(p).test(document.querySelector(s)?.textContent ?? ""), [selector, pattern.source] as const, {
      timeout: 10000,
    })
    .catch(async (e: unknown) => {
      throw new Error(`${String(e)}: ${selector} reads ${await page.locator(selector).first().textContent()}`);
    });
}

/** Sets the club's lesson jumps through the real store, as a lead teacher's jump would be stored. */
async function setJumps(page: Page, jumps: Record<string, unknown>): Promise<void> {
  const store = await page.context().newPage();
  await store.goto(app.url + "store.html");
  await store.evaluate(() => window.storeTest.ready);
  await store.evaluate(
    async ([pin, j]) => {
      const { RecordStore } = window.storeTest.store;
      const s = new RecordStore() as unknown as {
        listTeachersForLogin(): Promise<{ teacher_id: string }[]>;
        unlock(id: string, pin: string): Promise<unknown>;
        cohorts: { list(): Promise<Record<string, unknown>[]>; put(r: Record<string, unknown>): Promise<unknown> };
      };
      const [t] = await s.listTeachersForLogin();
      await s.unlock(t.teacher_id, pin);
      const [club] = await s.cohorts.list();
      await s.cohorts.put({ ...club, config: { ...((club.config as object) ?? {}), ...j } });
    },
    [PIN, jumps] as const,
  );
  await store.close();
}

it("browses lessons by level, season and lesson, with this week's lessons and a split week", { timeout: 180000 }, async () => {
  const page = await app.open("", { viewport: { width: 1366, height: 800 }, serviceWorkers: "block" });
  await setUpLeadClub(page); // week 1 began five weeks ago: this is week 6

  // Teach › Lessons opens this week's Fundamental 1 lesson of Season A.
  await page.getByRole("navigation", { name: "Main" }).getByRole("link", { name: "Teach", exact: true }).click();
  await page.getByRole("tablist", { name: "Teach" }).getByRole("tab", { name: "Lessons" }).click();
  await page.getByRole("heading", { name: "Lessons", level: 1 }).waitFor();
  await waitText(page, ".curriculum-code", /^SA-L06 · Fundamental 1/);
  expect(await heading(page).textContent()).toBe("At the Market");
  expect(await page.locator(".curriculum-igbo").textContent()).toBe("N’ahịa");
  expect(await summary(page).textContent()).toBe("New sounds l · f · b");
  const week = page.locator(".curriculum-week");
  expect(await week.textContent()).toContain("This week (week 6)");
  expect(await week.locator("li").count()).toBe(6);
  expect(await page.getByTestId("groups-line").count()).toBe(0);
  expect(await page.locator(".curriculum-part").count()).toBe(7);
  if (process.env.VRD_SHOTS) await page.screenshot({ path: `${process.env.VRD_SHOTS}/curriculum-1366.png`, fullPage: true });

  // Level, season and lesson pickers; previous and next.
  await page.getByLabel("Level", { exact: true }).selectOption("INT");
  await waitText(page, ".curriculum-code", /^SA-L06 · Intermediate/);
  expect(await summary(page).textContent()).toMatch(/^Card #\S+ · .+/);
  await page.getByLabel("Level", { exact: true }).selectOption("MENTOR");
  await waitText(page, "[data-testid=lesson-summary]", /^Book Circle · with Advanced$/);
  await page.getByLabel("Level", { exact: true }).selectOption("B2");
  await waitText(page, ".curriculum-code", /^SA-L06 · Fundamental 2/);
  const seasons = await page.getByLabel("Season", { exact: true }).locator("option").allTextContents();
  expect(seasons[0]).toBe("Season A · Market & Home");
  if (seasons.includes("Season B · River & Rain")) {
    await page.getByLabel("Season", { exact: true }).selectOption("SEASON_B");
    await waitText(page, ".curriculum-code", /^SB-L06 · Fundamental 2/);
  }
  const pack = seasons.includes("Season B · River & Rain") ? "SB" : "SA";
  await page.getByLabel("Lesson", { exact: true }).selectOption("L04");
  await waitText(page, ".curriculum-code", new RegExp(`^${pack}-L04 · Fundamental 2`));
  expect(await code(page).textContent()).toContain("Merge");
  expect(await summary(page).textContent()).toBe("New sounds v · oo");
  await page.getByRole("link", { name: /^Previous/ }).click();
  await waitText(page, ".curriculum-code", new RegExp(`^${pack}-L03 `));
  await page.getByRole("link", { name: /^Next/ }).click();
  await page.getByRole("link", { name: /^Next/ }).click();
  await waitText(page, ".curriculum-code", new RegExp(`^${pack}-L05 `));
  expect(page.url()).toContain("level=B2");

  // Lesson 1 of Season A carries the red alert written for it, with the adults' notes and the pair battle.
  await page.goto(app.url + "#/syllabus?level=B1&pack=SEASON_A&lesson=L01");
  await waitText(page, ".curriculum-code", /^SA-L01 · Fundamental 1/);
  expect(page.url()).toContain("#/curriculum?level=B1");
  const alert = page.locator(".curriculum-alert");
  expect(await alert.textContent()).toContain("Pure sounds: s, not suh. Stop at the last sound: sat.");
  expect(await alert.textContent()).toContain("Last sound");
  expect(await alert.textContent()).toContain("On the big screen the last sound of a word has a small hand");
  expect(await page.getByTestId("battle-lines").locator("li").first().textContent()).toMatch(/^Say the last sound, add nothing: /);

  // Fundamental 1 went back to lesson 2 this week: the week is split and the groups line names both lessons.
  await setJumps(page, { club_track_lesson_jumps: { B1: [{ week: 6, season: 1, lesson_no: 2 }] } });
  await page.goto(app.url + "#/curriculum");
  await page.reload(); // the window reads the club's settings again when it unlocks
  await unlock(page);
  await page.getByTestId("groups-line").waitFor();
  expect(await page.getByTestId("groups-line").textContent()).toBe("Split week: SA-L06 · SA-L02");
  await waitText(page, ".curriculum-code", /^SA-L02 · Fundamental 1/);
  expect(await week.locator("li").first().textContent()).toContain("SA-L02");

  // On a phone the page fits the screen.
  await page.setViewportSize({ width: 390, height: 844 });
  await page.goto(app.url + "#/curriculum?level=B2&lesson=L06");
  await waitText(page, ".curriculum-code", /^SA-L06 · Fundamental 2/);
  expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(390);
  if (process.env.VRD_SHOTS) {
    const dir = process.env.VRD_SHOTS;
    await page.screenshot({ path: `${dir}/curriculum-390.png` });
    await page.locator(".curriculum-alert").scrollIntoViewIfNeeded();
    await page.screenshot({ path: `${dir}/curriculum-390-alert.png` });
    await page.locator("#cur-P3").scrollIntoViewIfNeeded();
    await page.screenshot({ path: `${dir}/curriculum-390-p3.png` });
    await page.setViewportSize({ width: 1366, height: 800 });
    await page.locator("#cur-P3").scrollIntoViewIfNeeded();
    await page.screenshot({ path: `${dir}/curriculum-1366-p3.png` });
    await page.evaluate(() => scrollTo(0, 0));
    await page.screenshot({ path: `${dir}/curriculum-1366-top.png` });
  }
  await page.context().close();
});

it("lists the week's mission cards and prints one card to a page, also while locked", { timeout: 180000 }, async () => {
  const page = await app.open("", { viewport: { width: 1366, height: 800 }, serviceWorkers: "block" });
  await setUpLeadClub(page);

  await page.goto(app.url + "#/curriculum");
  await page.getByRole("link", { name: "Mission cards", exact: true }).click();
  await page.getByRole("heading", { name: "Mission cards", level: 1 }).waitFor();
  expect(page.url()).toContain("#/club/cards?week=6");
  const cards = page.locator(".cards-item");
  await cards.first().waitFor();
  expect(await cards.locator("h2").allTextContents()).toEqual(["Intermediate · SA-L06", "Advanced · SA-L06"]);
  expect(await cards.first().textContent()).toMatch(/Card #\S+/);
  if (process.env.VRD_SHOTS) await page.screenshot({ path: `${process.env.VRD_SHOTS}/cards-1366.png`, fullPage: true });

  if (process.env.VRD_SHOTS) {
    await page.setViewportSize({ width: 390, height: 844 });
    await page.screenshot({ path: `${process.env.VRD_SHOTS}/cards-390.png` });
    expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(390);
    await page.setViewportSize({ width: 1366, height: 800 });
  }
  await page.getByRole("link", { name: "Print", exact: true }).click();
  await page.getByRole("heading", { name: "Mission cards · Season A" }).waitFor();
  expect(page.url()).toContain("#/print/club-cards?pack=SEASON_A&lesson=L06");
  expect(await page.locator("article.mission-card").count()).toBe(2);
  if (process.env.VRD_SHOTS) await page.screenshot({ path: `${process.env.VRD_SHOTS}/print-cards-1366.png` });
  // On paper: no frame, no controls, and each card on a page of its own.
  await page.emulateMedia({ media: "print" });
  expect(await page.locator(".cards-print-controls").isVisible()).toBe(false);
  expect(await page.locator(".vrd-topbar").isVisible()).toBe(false);
  const pdf = (await page.pdf({ format: "A5" })).toString("latin1");
  expect(pdf.match(/\/Type\s*\/Page[^s]/g)?.length).toBe(2);
  await page.emulateMedia({ media: "screen" });

  // Locked, the print route still opens (it reads only the built-in content) with the way back to unlock.
  await page.getByRole("button", { name: "Lock" }).click();
  await page.goto(app.url + "#/print/club-cards?pack=SEASON_A&lesson=L02&track=ADV");
  await page.getByText("← Back to unlock").waitFor();
  expect(await page.locator("article.mission-card").count()).toBe(1);
  expect(await page.locator("article.mission-card").getAttribute("aria-label")).toBe("Advanced · SA-L02");
  await page.goto(app.url + "#/print/club-cards?pack=SEASON_A&lesson=L13");
  await page.getByText("Not a lesson: L13 (L01 to L12).").waitFor();
  await page.context().close();
});
