// Lesson plans in Chromium: a plan from the standard preset with its end clock and target, a longer
// Storytelling set on /blocks, a refused custom card, a plan file carried to a second club with its block
// type, a broken file's problems, templates, a block marked done while another tab checks children in, the
// planner's bells, adults' lines, book and own settings shown on /class, the class run clock, and a typed
// value kept while the page draws itself again.
import { afterAll, beforeAll, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { readFile } from "node:fs/promises";
import { startApp, type App } from "./harness";
import { addChildren, localDate, setUpClub, setUpLeadClub, unlock } from "./fixtures";

let app: App;
beforeAll(async () => {
  app = await startApp();
});
afterAll(async () => app?.close());

/** A session on a day that is not a Friday (a Friday starts from the short preset). */
async function newSession(page: Page): Promise<string> {
  const notFriday = new Date().getDay() === 5 ? 1 : 0;
  await page.goto(app.url + "#/sessions/new");
  await page.getByLabel("Date of the session").fill(localDate(notFriday));
  await page.getByRole("button", { name: "Create session" }).click();
  await page.waitForFunction(() => /[?&]id=/.test(location.hash));
  return page.evaluate(() => new URLSearchParams(location.hash.split("?")[1]).get("id") ?? "");
}

/** Waits until the run clock's time left reads like `pattern`. */
async function timeLeft(page: Page, pattern: RegExp): Promise<void> {
  await page.waitForFunction((src) => new RegExp(src).test(document.querySelector(".run-clock .run-left")?.textContent ?? ""), pattern.source);
}

const endClock = (page: Page) => page.locator(".timing .end-clock").textContent();

async function saved(page: Page): Promise<void> {
  await page
    .waitForFunction(() => document.querySelector(".plan .save-state")?.textContent === "Saved", undefined, { timeout: 15000 })
    .catch(async (e: unknown) => {
      throw new Error(`${String(e)}: ${await page.locator(".plan").innerText()}`);
    });
}

it("plans a session from the standard preset, keeps a longer Storytelling and refuses rankings on a card", async () => {
  const page = await app.open("", { viewport: { width: 1366, height: 800 }, acceptDownloads: true });
  await setUpClub(page);
  const id = await newSession(page);

  await page.goto(app.url + `#/schedule?session=${id}`);
  await page.locator(".timing strong", { hasText: "Standard (120 minutes)" }).waitFor();
  expect(await endClock(page)).toBe("12:00");
  await page.getByText("On target").waitFor();
  await page.getByLabel("Minutes of part 2").fill("33");
  await page.getByLabel("Minutes of part 2").blur();
  await page.getByText("5 minutes over the target of 120").waitFor();
  expect(await endClock(page)).toBe("12:05");
  await saved(page);
  // The start time moves every clock; the plan is stored with the session.
  await page.getByLabel("Start time").fill("9:30");
  await page.getByLabel("Start time").blur();
  await page.waitForFunction(() => document.querySelector(".timing .end-clock")?.textContent === "11:35");
  await saved(page);
  await page.reload();
  await page.getByText("Enter your PIN").first().waitFor().catch(() => undefined);
  await unlock(page).catch(() => undefined);
  await page.goto(app.url + `#/schedule?session=${id}`);
  await page.getByText("5 minutes over the target of 120").waitFor();
  expect(await endClock(page)).toBe("11:35");

  // A Storytelling block customised to 70 minutes at most: the planner takes 60.
  await page.goto(app.url + "#/blocks");
  await page.getByRole("button", { name: "Customise Picture book" }).click();
  await page.getByLabel("Longest").fill("70");
  await page.locator(".editor .save-state", { hasText: "Saved" }).waitFor();
  await page.goto(app.url + `#/schedule?session=${id}`);
  await page.getByLabel("Minutes of part 4").fill("60");
  await page.getByLabel("Minutes of part 4").blur();
  await saved(page);
  expect(await page.getByLabel("Minutes of part 4").inputValue()).toBe("60");
  await page.getByText("35 minutes over the target of 120").waitFor();

  // A custom card that ranks children is refused for the big screen.
  await page.getByLabel("Block to add").selectOption({ label: "Custom card" });
  await page.getByRole("button", { name: "Add block" }).click();
  await page.locator("li.block").nth(6).getByLabel("Card title").fill("Top 3 readers");
  await page.locator("li.block").nth(6).getByLabel("Card title").blur();
  await page
    .getByText('Part 7 (custom card), title: "Top 3" cannot go on the big screen (no scores, levels or rankings).')
    .waitFor();
  await page.locator("li.block").nth(6).getByLabel("Card title").fill("Well done, everyone!");
  await page.locator("li.block").nth(6).getByLabel("Card title").blur();
  await page.getByText("Big screen: the custom card \"Well done, everyone!\"").waitFor();
  await saved(page);
  await page.context().close();
});

it("carries a plan file with its own block type to a second club and lists a broken file's problems", async () => {
  const first = await app.open("", { viewport: { width: 1366, height: 800 }, acceptDownloads: true });
  await setUpClub(first, { club: "First club" });
  const id = await newSession(first);
  await first.goto(app.url + "#/blocks");
  await first.getByRole("button", { name: "New block type", exact: true }).click();
  await first.locator(".editor").getByLabel("Name").fill("Rhyme time");
  await first.locator(".editor .save-state", { hasText: "Saved" }).waitFor();
  await first.goto(app.url + `#/schedule?session=${id}`);
  await first.getByLabel("Block to add").selectOption({ label: "Rhyme time" });
  await first.getByRole("button", { name: "Add block" }).click();
  await first.getByText("Lead “Rhyme time”").waitFor();
  await saved(first);
  const [download] = await Promise.all([first.waitForEvent("download"), first.getByRole("button", { name: "Save plan file" }).click()]);
  expect(download.suggestedFilename()).toMatch(/^lesson-plan-L\d\d-standard-120-minutes\.json$/);
  const text = await readFile((await download.path()) ?? "", "utf8");
  const plan = JSON.parse(text) as { schema_version: string; block_types: { name: string }[] };
  expect(plan.schema_version).toBe("1.7.0");
  expect(plan.block_types.map((t) => t.name)).toEqual(["Rhyme time"]);
  expect(text).toBe(JSON.stringify(plan, null, 2) + "\n");
  await first.context().close();

  const second = await app.open("", { viewport: { width: 390, height: 844 } });
  await setUpClub(second, { club: "Second club" });
  const other = await newSession(second);
  await second.goto(app.url + `#/schedule?session=${other}`);
  await second.locator(".timing strong", { hasText: "Standard (120 minutes)" }).waitFor();
  const input = second.getByLabel("Open plan file");
  await input.setInputFiles({ name: "broken.json", mimeType: "application/json", buffer: Buffer.from("{ nope") });
  await second.getByText("This is not a lesson plan file (it is not JSON).").waitFor();
  const bad = JSON.parse(text) as Record<string, unknown> & { blocks: Record<string, unknown>[] };
  bad.start_clock = "25:00";
  bad.blocks[1].duration_min = 99;
  bad.schedule_name = "<b>not bold</b>".repeat(2);
  await input.setInputFiles({ name: "bad.json", mimeType: "application/json", buffer: Buffer.from(JSON.stringify(bad)) });
  await second.getByText("start_clock: should be a time like 10:00.").waitFor();
  await second.getByText("blocks[1].duration_min: should be a whole number from 18 to 40.").waitFor();
  await input.setInputFiles({ name: "plan.json", mimeType: "application/json", buffer: Buffer.from(text) });
  await second.getByText("Opened plan.json.").waitFor();
  await second.getByText("Lead “Rhyme time”").waitFor();
  await saved(second);
  // The file's block type joined the second club's types.
  await second.goto(app.url + "#/blocks");
  await second.getByRole("button", { name: "Edit Rhyme time" }).waitFor();
  expect(await second.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(390);
  await second.context().close();
});

it("saves, applies and deletes templates with their messages", async () => {
  const page = await app.open("", { viewport: { width: 1366, height: 800 } });
  await setUpClub(page);
  await page.goto(app.url + "#/schedule/templates?template=1");
  await page.getByRole("heading", { name: "Plan templates" }).waitFor();
  await page.getByRole("button", { name: "Save as template" }).click();
  await page.getByText("Give the template a name.").waitFor();
  await page.getByLabel("Minutes of part 2").fill("20");
  await page.getByLabel("Minutes of part 2").blur();
  await page.getByLabel("Template name").fill("  Short Saturday ");
  await page.getByRole("button", { name: "Save as template" }).click();
  await page.getByText('✓ Saved "Short Saturday"').waitFor();
  await page.getByLabel("Minutes of part 2").fill("28");
  await page.getByLabel("Minutes of part 2").blur();
  expect(await endClock(page)).toBe("12:00");
  await page.getByRole("button", { name: "Use Short Saturday" }).click();
  await page.waitForFunction(() => document.querySelector(".timing .end-clock")?.textContent === "11:52");
  await page.getByRole("button", { name: "Delete Short Saturday" }).click();
  await page.getByText("No templates yet.").waitFor();
  await page.context().close();
});

it("keeps a block marked done on /class and a check-in taken at the same time in another tab", async () => {
  const page = await app.open("", { viewport: { width: 1366, height: 800 } });
  await setUpClub(page);
  await addChildren(page, app.url, [{ name: "Obi" }, { name: "Ngozi" }]);
  const id = await newSession(page);
  const other = await page.context().newPage();
  await other.goto(app.url + `#/checkin?session=${id}`);
  await unlock(other).catch(() => undefined);
  await other.getByRole("button", { name: "Obi present" }).waitFor();
  await page.goto(app.url + `#/class?session=${id}`);
  const first = page.locator("li.segment").first();
  await first.getByRole("button", { name: "Mark done" }).waitFor();
  await Promise.all([first.getByRole("button", { name: "Mark done" }).click(), other.getByRole("button", { name: "Obi present" }).click()]);
  await first.getByText("✓ Done").waitFor();
  await other.waitForFunction(() => document.querySelector(".checkin-sheet .counts")?.textContent?.endsWith("Saved"));
  await page.reload();
  await unlock(page).catch(() => undefined);
  await page.goto(app.url + `#/class?session=${id}`);
  await page.locator("li.segment").first().getByText("✓ Done").waitFor();
  await page.getByText(/^1 present/).waitFor();
  await page.locator("li.segment").first().getByRole("button", { name: "Undo done" }).click();
  await page.locator("li.segment").first().getByRole("button", { name: "Mark done" }).waitFor();
  // The old addresses open the schedule builder with the same query.
  await page.goto(app.url + `#/class/plan?session=${id}`);
  await page.waitForFunction(() => location.hash.startsWith("#/schedule?session="));
  await page.context().close();
});

it("sets bells, an adult's line, the book, the adults and a block type's settings, and /class shows them", async () => {
  const page = await app.open("", { viewport: { width: 1366, height: 800 } });
  await setUpLeadClub(page);
  await page.goto(app.url + "#/blocks");
  await page.getByRole("button", { name: "New block type", exact: true }).click();
  await page.locator(".editor").getByLabel("Name").fill("Rhyme time");
  await page.getByRole("button", { name: "Add a setting" }).click();
  await page.locator(".editor .setting").getByLabel("Setting 1").fill("Loud voices");
  await page.locator(".editor .setting").getByLabel("Kind").selectOption({ label: "On / off" });
  await page.locator(".editor .save-state", { hasText: "Saved" }).waitFor();
  const id = await newSession(page);
  await page.goto(app.url + `#/schedule?session=${id}`);
  await page.getByLabel("Block to add").selectOption({ label: "Rhyme time" });
  await page.getByRole("button", { name: "Add block" }).click();
  await page.getByLabel("Loud voices (part 7)").check();
  await page.locator("li.block").nth(6).getByText("Settings: Loud voices").waitFor();

  // A half-time banner that ranks children is refused; a plain one rings with the bell.
  const banner = page.getByLabel("Half-time banner of part 2");
  await banner.fill("Top 3 groups swap");
  await banner.blur();
  await page.getByText('Part 2, banner: "Top 3" cannot go on the big screen (no scores, levels or rankings).').waitFor();
  await banner.fill("Swap tables now");
  await banner.blur();
  await page.locator("li.block").nth(1).getByText("“Swap tables now”").waitFor();
  await page.getByRole("checkbox", { name: "Bell at the start" }).nth(2).uncheck();

  await page.getByText("Adults' lines for part 4").click();
  await page.getByLabel("A2's line for part 4").fill("Sit with Obi's table");
  await page.getByLabel("A2's line for part 4").blur();
  await page.locator("li.block").nth(3).locator(".seats", { hasText: "Sit with Obi's table" }).waitFor();
  await page.getByLabel("Book of part 4").selectOption("LIBRARY");
  await page.getByLabel("Story of part 4").fill("rain-on-the-roof");
  await page.getByLabel("Story of part 4").blur();
  // Nobody in A3: the plan runs with two adults.
  await page.getByLabel("Adult A3").selectOption({ label: "Nobody" });
  await page.waitForFunction(() => (document.querySelector(".plan-head select") as HTMLSelectElement | null)?.value === "2_ADULTS");
  await saved(page);

  await page.reload();
  await unlock(page).catch(() => undefined);
  await page.goto(app.url + `#/schedule?session=${id}`);
  await page.getByLabel("Story of part 4").waitFor();
  expect(await page.getByLabel("Story of part 4").inputValue()).toBe("rain-on-the-roof");
  expect(await page.getByRole("checkbox", { name: "Bell at the start" }).nth(2).isChecked()).toBe(false);
  await page.locator(".plan-head select").first().waitFor();

  await page.goto(app.url + `#/class?session=${id}`);
  await page.getByText("A3: nobody").waitFor();
  await page.locator("li.segment", { hasText: "Rhyme time" }).getByText("Settings: Loud voices").waitFor();
  await page.locator("li.segment").nth(3).getByText("Sit with Obi's table").waitFor();
  await page.context().close();
});

it("runs the class clock on /class: start, pause keeps the time left, next part, seen from another tab", async () => {
  const page = await app.open("", { viewport: { width: 390, height: 844 } });
  await setUpLeadClub(page);
  const id = await newSession(page);
  await page.goto(app.url + `#/class?session=${id}`);
  await page.getByText("Class starts soon").waitFor();
  await page.getByRole("button", { name: "Start the class" }).click();
  const clock = page.locator(".run-clock");
  await clock.getByText("Part 1 of 6").waitFor();
  await timeLeft(page, /^[45]:\d\d left$/);
  await page.locator("li.segment.now").first().waitFor();
  expect(await page.locator("li.segment.now").getAttribute("data-instance")).toBe("silent_signal-1");

  await clock.getByRole("button", { name: "Pause" }).click();
  await clock.getByText("Paused").waitFor();
  const left = await clock.getByLabel("Time left").textContent();
  await page.waitForTimeout(2100);
  expect(await clock.getByLabel("Time left").textContent()).toBe(left);
  await clock.getByRole("button", { name: "Resume" }).click();
  await clock.getByRole("button", { name: "Pause" }).waitFor();
  await clock.getByRole("button", { name: "Next part" }).click();
  await clock.getByText("Part 2 of 6").waitFor();
  await timeLeft(page, /^2[78]:\d\d left$/);

  // The run is on the session: another tab sees the same part, and its step moves this one on.
  const other = await page.context().newPage();
  await other.goto(app.url + `#/class?session=${id}`);
  await unlock(other).catch(() => undefined);
  await other.locator(".run-clock").getByText("Part 2 of 6").waitFor();
  await other.locator(".run-clock").getByRole("button", { name: "Next part" }).click();
  await clock.getByText("Part 3 of 6").waitFor();
  expect(await page.locator("li.segment.now").getAttribute("data-instance")).toBe("station_split-2");
  expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(390);
  await page.context().close();
});

it("keeps what a teacher is typing when the page draws itself again before the box is left", async () => {
  const page = await app.open("", { viewport: { width: 1366, height: 800 } });
  await setUpClub(page);
  const id = await newSession(page);
  await page.goto(app.url + `#/schedule?session=${id}`);
  await page.getByLabel("Block to add").selectOption({ label: "Custom card" });
  await page.getByRole("button", { name: "Add block" }).click();
  await saved(page);
  const title = page.locator("li.block").nth(6).getByLabel("Card title");
  await title.fill("Well done, everyone!");
  // Another edit lands while the title is still being typed (as an earlier save finishing would):
  // the page draws itself again, and the typed title must still be there to be taken.
  await page.evaluate(() => {
    const start = document.querySelector<HTMLInputElement>('input[aria-label="Start time"]')!;
    start.value = "9:45";
    start.dispatchEvent(new Event("change", { bubbles: true }));
  });
  await page.waitForFunction(() => document.querySelector(".timing .end-clock")?.textContent !== "");
  expect(await title.inputValue()).toBe("Well done, everyone!");
  await title.blur();
  await page.getByText('Big screen: the custom card "Well done, everyone!"').waitFor();
  await saved(page);
  await page.reload();
  await unlock(page).catch(() => undefined);
  await page.goto(app.url + `#/schedule?session=${id}`);
  await expect.poll(() => page.locator("li.block").nth(6).getByLabel("Card title").inputValue()).toBe("Well done, everyone!");
  expect(await page.getByLabel("Start time").inputValue()).toBe("09:45");
  await page.context().close();
});
