// Device set-up through the screens, lock and PIN unlock with the shared throttle, a second teacher,
// the unlock handover to a classroom window, and the activity log with its CSV file — in Chromium.
import { afterAll, beforeAll, expect, it } from "vitest";
import type { BrowserContext, Page } from "playwright-core";
import { readFile } from "node:fs/promises";
import { startApp, type App } from "./harness";

let app: App;
let context: BrowserContext;
let page: Page;

beforeAll(async () => {
  app = await startApp();
  context = await app.newContext({ acceptDownloads: true });
  page = await context.newPage();
  await page.goto(app.url);
});
afterAll(async () => app?.close());

const lockHeading = (p: Page) => p.getByRole("heading", { name: "Varnel Rodi Dada is locked" });

async function typePin(p: Page, pin: string) {
  await p.locator("body").click({ position: { x: 1, y: 1 } });
  await p.keyboard.type(pin);
}

it("sets up a new device through the screens and creates the first club", async () => {
  await page.getByRole("heading", { name: "Set up Varnel Rodi Dada" }).waitFor();
  await page.getByText("Step 1 of 4").waitFor();
  await page.getByRole("button", { name: "Next" }).click();
  await page.getByText('Give this device a name, for example "Club laptop" or "Ada\'s phone".').waitFor();
  await page.getByLabel("Device name").fill("Club laptop");
  await page.getByRole("button", { name: "Next" }).click();

  await page.getByText("Step 2 of 4").waitFor();
  await page.getByLabel("Name").fill("Ada");
  await page.getByRole("radio", { name: "A1" }).check();
  await expect(page.getByRole("checkbox", { name: /^Admin/ }).isDisabled()).resolves.toBe(true);
  await page.getByRole("button", { name: "Next" }).click();

  await page.getByRole("heading", { name: "Choose your PIN" }).waitFor();
  await typePin(page, "135790");
  await page.getByText("Enter the same PIN again").waitFor();
  await typePin(page, "135791");
  await page.getByText("The two PINs were different. Choose a PIN again.").waitFor();
  await typePin(page, "135790");
  await page.getByText("Enter the same PIN again").waitFor();
  await typePin(page, "135790");

  await page.getByRole("heading", { name: "Keep data on this device" }).waitFor({ timeout: 30000 });
  await page.getByRole("button", { name: "Next", disabled: false }).click();
  await page.getByText("Step 4 of 4").waitFor();
  await page.getByRole("button", { name: "Start a new club" }).click();
  await page.getByLabel("Club name").fill("Saturday club");
  await page.getByLabel("Week 1 starts").fill("2026-09-05");
  await page.getByRole("button", { name: "Finish setup" }).click();
  await page.getByRole("button", { name: "Lock" }).waitFor();
});

it("locks, counts a wrong PIN and opens with the right one", async () => {
  await page.getByRole("button", { name: "Lock" }).click();
  await lockHeading(page).waitFor();
  // One teacher and no demo PIN: chosen at once.
  await page.getByText("Enter your PIN").waitFor();
  await typePin(page, "000000");
  await page.getByText("Wrong PIN. 4 tries left before a 30-second wait.").waitFor();
  await typePin(page, "135790");
  await page.getByRole("button", { name: "Lock" }).waitFor();
});

it("hands the unlock to a classroom window it opens", async () => {
  const [screen] = await Promise.all([
    context.waitForEvent("page"),
    page.evaluate(() => void window.open(`${location.pathname}#/screen/timer`, "pellam-big-screen")),
  ]);
  await screen.waitForLoadState();
  await page.waitForTimeout(2500);
  expect(await lockHeading(screen).count()).toBe(0);
  expect(await screen.getByText("Loading…").count()).toBe(0);
  await screen.close();

  // A window opened directly has no one to hand it the key.
  const direct = await context.newPage();
  await direct.goto(`${app.url}#/screen/timer`);
  await lockHeading(direct).waitFor({ timeout: 5000 });
  await direct.close();
});

it("adds a second teacher with their own PIN", async () => {
  await page.goto(`${app.url}#/settings/teachers`);
  await page.getByRole("heading", { name: "Teacher profiles" }).waitFor();
  await page.getByText("Ada (you)").waitFor();
  await page.getByRole("button", { name: "Add a teacher" }).click();
  await page.getByLabel("Name").fill("Bo");
  await page.getByRole("radio", { name: "A1" }).check();
  await page.getByRole("button", { name: "Next: PIN" }).click();
  await page.getByText("Another profile on this device already has this seat.").waitFor();
  await page.getByRole("radio", { name: "A2" }).check();
  await page.getByRole("button", { name: "Next: PIN" }).click();
  await page.getByText("Hand the device to Bo to choose their own PIN.").waitFor();
  await typePin(page, "246802");
  await page.getByText("Enter the same PIN again").waitFor();
  await typePin(page, "246802");
  await page.getByText("Bo can now unlock this device with their PIN.").waitFor();
  await page.getByText("· A2 · Teacher").waitFor();
});

it("lists the set-up entries in the activity log and saves it as CSV", async () => {
  await page.goto(`${app.url}#/settings/audit`);
  await page.getByRole("heading", { name: "Activity log" }).waitFor();
  const added = page.locator("li", { hasText: "Added a teacher" });
  await added.waitFor();
  expect(await added.textContent()).toContain("seat: A2 · roles: TEACHER");
  const [download] = await Promise.all([
    page.waitForEvent("download"),
    page.getByRole("button", { name: "Save the log (CSV)" }).click(),
  ]);
  expect(download.suggestedFilename()).toMatch(/^activity-log-\d{4}-\d{2}-\d{2}\.csv$/);
  const text = await readFile((await download.path())!, "utf8");
  expect(text.startsWith("\uFEFFat,seat,roles,action,target_id,details\r\n")).toBe(true);
  expect(text).toContain(",A1,ADMIN,TEACHER_ADD,");
  await page.locator("li", { hasText: "Saved the activity log" }).waitFor();
});

it("five wrong PINs start a wait that a second tab sees too", async () => {
  await page.getByRole("button", { name: "Lock" }).click();
  await lockHeading(page).waitFor();
  await page.getByRole("button", { name: "A2 · Bo" }).click();
  for (let i = 4; i >= 1; i--) {
    await typePin(page, "111111");
    await page.getByText(`Wrong PIN. ${i === 1 ? "1 try" : `${i} tries`} left before a 30-second wait.`).waitFor();
  }
  await typePin(page, "111111");
  await page.getByText(/Too many wrong PINs/).first().waitFor();
  await page.getByText(/Too many wrong PINs\. Try again in \d+ seconds\./).waitFor();
  expect(await page.getByRole("button", { name: "1", exact: true }).isDisabled()).toBe(true);

  const other = await context.newPage();
  await other.goto(app.url);
  await lockHeading(other).waitFor();
  await other.getByRole("button", { name: "A1 · Ada" }).click();
  await other.getByText(/Too many wrong PINs\. Try again in \d+ seconds\./).waitFor();
  await other.close();
});
