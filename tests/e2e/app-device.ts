// Shared steps for the frame's browser tests: setting a device up through the set-up screen and unlocking it.
import type { Page } from "playwright-core";

export const PIN = "246810";

/** Sets a fresh device up (first teacher "Ada", admin only) and leaves it unlocked without a club. */
export async function setUpDevice(page: Page, options: { alsoTeacher?: boolean } = {}): Promise<void> {
  await page.getByLabel("Device name").fill("Club laptop");
  await page.getByRole("button", { name: "Next" }).click();
  await page.getByLabel("Name", { exact: true }).fill("Ada");
  if (options.alsoTeacher) await page.getByRole("checkbox", { name: /^Teacher/ }).check();
  await page.getByRole("button", { name: "Next" }).click();
  await page.getByRole("heading", { name: "Choose your PIN" }).waitFor();
  await page.keyboard.type(PIN);
  await page.getByText("Enter the same PIN again").waitFor();
  await page.keyboard.type(PIN);
  await page.getByRole("heading", { name: "Keep data on this device" }).waitFor({ timeout: 30000 });
  const next = page.getByRole("button", { name: "Next" });
  await next.and(page.locator(":enabled")).waitFor();
  await next.click();
  await page.getByRole("button", { name: "Import the list from another device" }).click();
  await page.waitForFunction(() => location.hash.startsWith("#/import"));
}

/** Unlocks a set-up device from the lock screen (one teacher: chosen at once). */
export async function unlockDevice(page: Page): Promise<void> {
  await page.getByRole("heading", { name: "Varnel Rodi Dada is locked" }).waitFor();
  await page.getByText("Enter your PIN").first().waitFor();
  await page.keyboard.type(PIN);
  await page.getByRole("button", { name: "Lock" }).waitFor({ timeout: 30000 });
}
