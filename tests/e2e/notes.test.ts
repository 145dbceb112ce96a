// Class notes in Chromium: noting two children for a skill check next week and finding them in next week's
// "To check today"; three children checked now as a run ("1 of 3", "2 of 3"); cancelling a waiting check.
import { afterAll, beforeAll, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { startApp, type App } from "./harness";
import { addChildren, localDate, setUpClub, unlock } from "./fixtures";

let app: App;
beforeAll(async () => {
  app = await startApp();
});
afterAll(async () => app?.close());

/** Creates a session on `date` and checks everyone in present. */
async function sessionWithEveryone(page: Page, date: string): Promise<void> {
  await page.goto(app.url + "#/sessions/new");
  await page.getByLabel("Date of the session").fill(date);
  await page.getByRole("button", { name: "Create session" }).click();
  await page.waitForFunction(() => /[?&]id=/.test(location.hash));
  const id = await page.evaluate(() => new URLSearchParams(location.hash.split("?")[1]).get("id") ?? "");
  await page.goto(app.url + `#/checkin?session=${id}`);
  await page.getByRole("button", { name: "All present" }).click();
  await page.waitForFunction(() => document.querySelector(".checkin-sheet .counts")?.textContent?.endsWith("Saved"));
}

async function note(page: Page, children: string[], check: "Skill check" | "Placement", when: string): Promise<void> {
  await page.goto(app.url + "#/teacher/live-log");
  await page.getByRole("heading", { name: "Class notes" }).waitFor();
  for (const c of children) await page.getByRole("checkbox", { name: c }).check();
  await page.getByRole("group", { name: "Tags" }).getByRole("button", { name: "Blending slow" }).click();
  await page.getByRole("group", { name: "Check" }).getByRole("button", { name: check }).click();
  await page.getByRole("group", { name: "When" }).getByRole("button", { name: when }).click();
  await page.getByRole("button", { name: "Save note" }).click();
}

/** The check a blending note asks for: Blend only, its first row wrong, stopped early, finished. */
async function finishBlendEarly(page: Page): Promise<void> {
  await page.getByRole("button", { name: "Open 3. Blend" }).click();
  await page.getByRole("button", { name: "Start", exact: true }).click();
  const row = page.locator(".part.current .item-row").first().getByRole("button");
  for (let i = 0; i < 5; i++) {
    await row.nth(i).click();
    await row.nth(i).click();
  }
  await page.getByRole("button", { name: "Early stop" }).click();
  await page.getByRole("button", { name: "Finish check" }).click();
  await page.getByText("Next-step plan · Pending review").waitFor();
}

it("queues checks from class notes, runs three now in a row, and cancels one", async () => {
  const page = await app.open("", { viewport: { width: 390, height: 844 } });
  await setUpClub(page);
  const names = ["Ada Nwosu", "Bayo Okafor", "Chika Eze", "Dozie Udo", "Ebele Ani"];
  await addChildren(page, app.url, names.map((name) => ({ name })));
  await sessionWithEveryone(page, localDate(0));

  // Two children for a skill check next week: confirmed, and not on today's list.
  await note(page, ["Ada Nwosu", "Bayo Okafor"], "Skill check", "Next week");
  await page.getByText("Skill check queued (Next week) for Ada Nwosu and Bayo Okafor.").waitFor();
  await page.screenshot({ path: "build/notes-live-log-390.png", fullPage: true });

  // One for today's buddy check-in: listed with its source, then cancelled.
  await note(page, ["Ebele Ani"], "Skill check", "Today’s buddy check-in");
  await page.getByText("Skill check queued (Today’s buddy check-in) for Ebele Ani.").waitFor();
  await page.goto(app.url + "#/teacher/queue");
  const todo = page.getByRole("list", { name: "To check today" });
  await todo.getByText("Ebele Ani · Skill check: Blend").waitFor();
  expect(await todo.getByRole("listitem").count()).toBe(1);
  await page.screenshot({ path: "build/notes-queue-390.png", fullPage: true });
  await page.getByRole("button", { name: "Cancel the check for Ebele Ani" }).click();
  await page.getByText("Cancelled the check for Ebele Ani.").waitFor();
  await page.getByText("No checks waiting today.").waitFor();

  // Three children now: the first check opens at once as "1 of 3", then the next child is "2 of 3".
  await note(page, ["Chika Eze", "Dozie Udo", "Ebele Ani"], "Skill check", "Now");
  await page.getByRole("heading", { name: "Skill check · Chika Eze" }).waitFor();
  await page.getByText("1 of 3").waitFor();
  await finishBlendEarly(page);
  await page.getByRole("button", { name: "Next child" }).click();
  await page.getByRole("heading", { name: "Skill check · Dozie Udo" }).waitFor();
  await page.getByText("2 of 3").waitFor();
  await page.getByRole("button", { name: "Leave the list" }).click();
  await page.waitForFunction(() => !location.hash.includes("run="));

  // Next week, with everyone here, the two queued children are on the list, marked as rolled over.
  await sessionWithEveryone(page, localDate(7));
  const later = new Date();
  later.setDate(later.getDate() + 7);
  later.setHours(12, 0, 0, 0);
  await page.clock.setFixedTime(later);
  await page.reload();
  await unlock(page).catch(() => undefined);
  await page.goto(app.url + "#/teacher/queue");
  const next = page.getByRole("list", { name: "To check today" });
  await next.getByText("Ada Nwosu · Skill check: Blend").waitFor();
  await next.getByText("Bayo Okafor · Skill check: Blend").waitFor();
  await next.getByText(/from phone \(week \d+\)/).first().waitFor();
  await page.setViewportSize({ width: 1366, height: 800 });
  await page.screenshot({ path: "build/notes-queue-1366.png", fullPage: true });
  await page.close();
}, 300_000);
