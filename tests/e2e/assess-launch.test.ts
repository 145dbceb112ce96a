// Class notes on the session's timeline with the week's words as tags, and placements asked for "Now" for several children in class: the first child's placement opens as "1 of 3",
// a finished placement settles its note and "Next child" opens the next one, and leaving the list keeps the
// child's address without the list.
import { afterAll, beforeAll, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { startApp, type App } from "./harness";
import { addChildren, localDate, setUpClub } from "./fixtures";

let app: App;
beforeAll(async () => {
  app = await startApp();
});
afterAll(async () => app?.close());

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

const item = (page: Page, name: string) =>
  page.getByRole("button", { name: new RegExp(`^${name.replace(/[.?]/g, "\\$&")}, `) });

async function tapWrong(page: Page, words: string[]) {
  for (const w of words) {
    await item(page, w).first().click();
    await page.getByRole("button", { name: `${w}, wrong` }).first().waitFor();
  }
}

/** Form A through three early stops to L0. */
async function placeAtL0(page: Page) {
  await page.getByRole("button", { name: "Yes" }).click();
  await page.getByText("Card: Form A · Paragraph").waitFor();
  await tapWrong(page, ["Obi", "has", "a", "big", "red", "bag."]);
  await page.getByRole("button", { name: "Step down" }).click();
  await page.getByText("Card: Form A · Words").waitFor();
  await tapWrong(page, ["cat", "bus", "hand", "fish", "stop"]);
  await page.getByRole("button", { name: "Step down" }).click();
  await page.getByText("Card: Form A · Letter sounds").waitFor();
  await tapWrong(page, ["S", "a", "T", "p", "N"]);
  await page.getByRole("button", { name: "End" }).click();
  await page.getByRole("heading", { name: "Level L0" }).waitFor();
}

it("runs the placements of three children noted now, one after another", { timeout: 240000 }, async () => {
  const page = await app.open("", { viewport: { width: 390, height: 844 } });
  await setUpClub(page);
  const names = ["Ada Nwosu", "Bayo Okafor", "Chika Eze"];
  await addChildren(page, app.url, names.map((name) => ({ name })));
  await sessionWithEveryone(page, localDate(0));

  await page.goto(app.url + "#/teacher/live-log");
  await page.getByRole("heading", { name: "Class notes" }).waitFor();
  // The block chooser lists the session's class timeline; a station block brings the phonics tags.
  const block = page.getByLabel("Block in hand");
  await block.locator("option", { hasText: "Station R1" }).waitFor({ state: "attached" });
  const labels = await block.locator("option").allTextContents();
  expect(labels[0]).toBe("No block");
  expect(labels).toContain("Silent signal");
  await block.selectOption({ label: labels.find((l) => l.startsWith("Station R1"))! });
  const tagChips = page.getByRole("group", { name: "Tags" });
  await tagChips.getByRole("button", { name: "Adds “uh” to sounds" }).waitFor();
  // Week 6 of the default phonics plan: the first words of the week's unit lesson as word tags.
  await tagChips.getByRole("button", { name: "“cat”" }).waitFor();
  await tagChips.getByRole("button", { name: "“neck”" }).waitFor();
  if (process.env.VRD_SHOTS) {
    await page.screenshot({ path: `${process.env.VRD_SHOTS}/live-log-390.png`, fullPage: true });
    await page.setViewportSize({ width: 1366, height: 800 });
    await page.screenshot({ path: `${process.env.VRD_SHOTS}/live-log-1366.png`, fullPage: true });
    await page.setViewportSize({ width: 390, height: 844 });
  }
  for (const c of names) await page.getByRole("checkbox", { name: c }).check();
  await page.getByRole("group", { name: "Check" }).getByRole("button", { name: "Placement" }).click();
  await page.getByRole("group", { name: "When" }).getByRole("button", { name: "Now" }).click();
  await page.getByRole("button", { name: "Save note" }).click();

  await page.getByRole("heading", { name: "Placement check · Ada Nwosu" }).waitFor();
  await page.getByText("1 of 3").waitFor();
  await placeAtL0(page);
  if (process.env.VRD_SHOTS) await page.screenshot({ path: `${process.env.VRD_SHOTS}/assess-run-390.png`, fullPage: true });
  await page.getByRole("button", { name: "Next child" }).click();
  await page.getByRole("heading", { name: "Placement check · Bayo Okafor" }).waitFor();
  await page.getByText("2 of 3").waitFor();

  // A child who says no gives no result; the list still moves on.
  await page.getByRole("button", { name: "No" }).click();
  await page.getByRole("button", { name: "Next child" }).click();
  await page.getByRole("heading", { name: "Placement check · Chika Eze" }).waitFor();
  await page.getByText("3 of 3").waitFor();
  await page.getByRole("button", { name: "Leave the list" }).click();
  await page.waitForFunction(() => !location.hash.includes("run=") && location.hash.includes("student="));
  expect(await page.getByText("3 of 3").count()).toBe(0);
  await page.getByText("Child agreed?").waitFor();

  // The finished placement settled its note; the other two still wait.
  await page.goto(app.url + "#/teacher/queue");
  const asked = page.locator("li", { hasText: "· Placement (Now)" });
  await asked.filter({ hasText: "Ada Nwosu" }).getByText("Done").waitFor();
  await asked.filter({ hasText: "Bayo Okafor" }).getByText("Waiting").waitFor();
  await page.close();
});
