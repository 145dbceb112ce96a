// The reading-buddy trial in Chromium: a rating in an early week starts it, and four weeks later the review
// shows what was recorded and takes the decision.
import { afterAll, beforeAll, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { startApp, type App } from "./harness";
import { localDate, setUpClub } from "./fixtures";

let app: App;
beforeAll(async () => {
  app = await startApp();
});
afterAll(async () => app?.close());

async function newSession(page: Page, date: string): Promise<string> {
  await page.goto(app.url + "#/sessions/new");
  await page.getByLabel("Date of the session").fill(date);
  await page.getByRole("button", { name: "Create session" }).click();
  await page.waitForFunction(() => /[?&]id=/.test(location.hash));
  return page.evaluate(() => new URLSearchParams(location.hash.split("?")[1]).get("id") ?? "");
}

it("rates a week of buddy reading and reviews the trial four weeks later", async () => {
  const page = await app.open("", { viewport: { width: 1366, height: 800 } });
  await setUpClub(page);

  // Week 2 of a club whose week 1 began five weeks ago.
  const early = await newSession(page, localDate(-28));
  await page.goto(app.url + `#/buddies?session=${early}`);
  await page.getByText("A 4-week try. One tap at the end: were the children really reading?").waitFor();
  await page.getByRole("button", { name: "Most were reading" }).click();
  await page.getByText("Recorded: Most were reading.").waitFor();
  expect(await page.getByRole("button", { name: "Most were reading" }).getAttribute("aria-pressed")).toBe("true");
  expect(await page.getByText("Buddy reading: keep it?").count()).toBe(0);

  // Week 6: four weeks on, the review is due and lists the week-2 rating.
  const today = await newSession(page, localDate(0));
  await page.goto(app.url + `#/buddies?session=${today}`);
  await page.getByText("You have tried buddy reading for 4 weeks. Here is what A3 saw at the end of each one:").waitFor();
  await page.getByRole("listitem").filter({ hasText: "Most were reading" }).waitFor();
  await page.getByRole("button", { name: "Keep buddy reading" }).click();
  await page.getByText("After the 4-week try: you chose to keep buddy reading.").first().waitFor();

  // Read back from the store on a fresh visit of the page.
  await page.goto(app.url + "#/classes");
  await page.goto(app.url + `#/buddies?session=${today}`);
  await page.getByText("After the 4-week try: you chose to keep buddy reading.").waitFor();
  expect(await page.getByRole("button", { name: "Keep buddy reading" }).count()).toBe(0);
});
