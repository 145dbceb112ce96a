// Shared browser-test set-up: a fresh device with its first teacher, with or without a club, unlocking,
// and quick ways to add children through the pages.
import type { Page } from "playwright-core";

export const PIN = "246810";

/** A local date `days` from today, as the date inputs take it. */
export function localDate(days = 0): string {
  const d = new Date();
  d.setDate(d.getDate() + days);
  const p = (n: number) => String(n).padStart(2, "0");
  return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())}`;
}

/** The set-up screens up to the first club step: device "Club laptop", first teacher "Ada" (admin, and teacher if asked). */
async function setUpToClubStep(page: Page, alsoTeacher: boolean): Promise<void> {
  await page.getByLabel("Device name").fill("Club laptop");
  await page.getByRole("button", { name: "Next" }).click();
  await page.getByLabel("Name", { exact: true }).fill("Ada");
  if (alsoTeacher) await page.getByRole("checkbox", { name: /^Teacher/ }).check();
  await page.getByRole("button", { name: "Next" }).click();
  await page.getByRole("heading", { name: "Choose your PIN" }).waitFor();
  await page.keyboard.type(PIN);
  await page.getByText("Enter the same PIN again").waitFor();
  await page.keyboard.type(PIN);
  await page.getByRole("heading", { name: "Keep data on this device" }).waitFor({ timeout: 30000 });
  const next = page.getByRole("button", { name: "Next" });
  await next.and(page.locator(":enabled")).waitFor();
  await next.click();
}

/** Sets a fresh device up and leaves it unlocked without a club (the last step imports instead). */
export async function setUpDevice(page: Page, options: { alsoTeacher?: boolean } = {}): Promise<void> {
  await setUpToClubStep(page, options.alsoTeacher ?? false);
  await page.getByRole("button", { name: "Import the list from another device" }).click();
  await page.waitForFunction(() => location.hash.startsWith("#/import"));
}

/** Sets a fresh device up through the set-up screens and creates a club whose week 1 began weeks ago. */
export async function setUpClub(page: Page, options: { club?: string; week1?: string } = {}): Promise<void> {
  await setUpToClubStep(page, true);
  await page.getByRole("button", { name: "Start a new club" }).click();
  await page.getByLabel("Club name").fill(options.club ?? "Saturday club");
  await page.getByLabel("Week 1 starts").fill(options.week1 ?? localDate(-35));
  await page.getByRole("button", { name: "Finish setup" }).click();
  await page.getByRole("button", { name: "Lock" }).waitFor({ timeout: 30000 });
}

/** Unlocks from the lock screen, first waiting for its heading. */
export async function unlockDevice(page: Page): Promise<void> {
  await page.getByRole("heading", { name: "Varnel Rodi Dada is locked" }).waitFor();
  await unlock(page);
}

/** Unlocks a device that shows the lock screen (one teacher: chosen at once). */
export async function unlock(page: Page): Promise<void> {
  await page.getByText("Enter your PIN").first().waitFor();
  await page.keyboard.type(PIN);
  await page.getByRole("button", { name: "Lock" }).waitFor({ timeout: 30000 });
}

export interface ChildInput {
  name: string;
  age?: number;
  consent?: boolean;
}

/** Fills the add-a-child form that is on the page (the code stays the suggested one). */
export async function fillChild(page: Page, child: ChildInput): Promise<void> {
  await page.getByLabel("Name", { exact: true }).fill(child.name);
  await page.getByLabel("Age").fill(String(child.age ?? 8));
  if (child.consent !== false) {
    await page.getByRole("checkbox", { name: "A parent or guardian signed the consent form" }).check();
    await page.getByLabel("Consent form number").fill(`F-${child.name.length}`);
    await page.getByLabel("Date on the consent form").fill(localDate(-40));
  }
}

/** Adds children through "Add a child", waiting for each profile to open. */
export async function addChildren(page: Page, base: string, children: ChildInput[]): Promise<void> {
  for (const child of children) {
    await page.goto(base + "#/students/new");
    await page.getByRole("heading", { name: "Add a child" }).waitFor();
    await fillChild(page, child);
    await page.getByRole("button", { name: "Add the child" }).click();
    await page.getByText("Child added.").waitFor();
  }
}

/** A fresh device whose first profile is a lead teacher (and admin), with a club whose week 1 began five weeks ago. */
export async function setUpLeadClub(page: Page, options: { seat?: string } = {}): Promise<void> {
  await page.getByLabel("Device name").fill("Club laptop");
  await page.getByRole("button", { name: "Next" }).click();
  await page.getByLabel("Name", { exact: true }).fill("Ada");
  await page.getByRole("checkbox", { name: /^Lead teacher/ }).check();
  if (options.seat) await page.getByRole("radio", { name: options.seat }).check();
  await page.getByRole("button", { name: "Next" }).click();
  await page.getByRole("heading", { name: "Choose your PIN" }).waitFor();
  await page.keyboard.type(PIN);
  await page.getByText("Enter the same PIN again").waitFor();
  await page.keyboard.type(PIN);
  await page.getByRole("heading", { name: "Keep data on this device" }).waitFor({ timeout: 30000 });
  const next = page.getByRole("button", { name: "Next" });
  await next.and(page.locator(":enabled")).waitFor();
  await next.click();
  await page.getByRole("button", { name: "Start a new club" }).click();
  await page.getByLabel("Club name").fill("Saturday club");
  await page.getByLabel("Week 1 starts").fill(localDate(-35));
  await page.getByRole("button", { name: "Finish setup" }).click();
  await page.getByRole("button", { name: "Lock" }).waitFor({ timeout: 30000 });
}
