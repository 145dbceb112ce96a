// Erasing the device from Settings › Offline & storage while a second window holds the database open.
import { afterAll, beforeAll, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { startApp, type App } from "./harness";

let app: App;
beforeAll(async () => {
  app = await startApp();
});
afterAll(async () => app?.close());

async function typePin(p: Page, pin: string) {
  await p.locator("body").click({ position: { x: 1, y: 1 } });
  await p.keyboard.type(pin);
}

async function setUp(page: Page) {
  await page.getByLabel("Device name").fill("Phone");
  await page.getByRole("button", { name: "Next" }).click();
  await page.getByLabel("Name").fill("Ada");
  await page.getByRole("button", { name: "Next" }).click();
  await page.getByRole("heading", { name: "Choose your PIN" }).waitFor();
  await typePin(page, "112233");
  await page.getByText("Enter the same PIN again").waitFor();
  await typePin(page, "112233");
  await page.getByRole("button", { name: "Next", disabled: false }).click({ timeout: 30000 });
  await page.getByRole("button", { name: "Start a new club" }).click();
  await page.getByLabel("Club name").fill("Friday club");
  await page.getByLabel("Week 1 starts").fill("2026-09-04");
  await page.getByRole("button", { name: "Finish setup" }).click();
  await page.getByRole("button", { name: "Lock" }).waitFor();
}

it("erases after the review, the PIN and a last check, and every window returns to set-up", async () => {
  const page = await app.open();
  await page.getByRole("heading", { name: "Set up Varnel Rodi Dada" }).waitFor();
  await setUp(page);
  const other = await page.context().newPage();
  await other.goto(app.url);
  await other.getByRole("heading", { name: "Varnel Rodi Dada is locked" }).waitFor();

  await page.goto(`${app.url}#/settings/offline`);
  await page.getByRole("button", { name: "Erase all data on this device" }).click();
  await page.getByText("1 record has not been exported yet:").waitFor();
  await page.getByText("1 club", { exact: true }).waitFor();
  await page.getByRole("button", { name: "Continue" }).click();
  await page.getByText("Enter your PIN to erase").waitFor();
  await typePin(page, "000000");
  await page.getByText("Wrong PIN. 4 tries left.").waitFor();
  await typePin(page, "112233");
  await page.getByText("Last check: erase everything on this device now? This cannot be undone.").waitFor();
  await page.getByRole("button", { name: "Yes, erase everything" }).click();
  await page.getByRole("heading", { name: "Set up Varnel Rodi Dada" }).waitFor({ timeout: 30000 });
  expect(page.url().endsWith("#/")).toBe(true);
  await other.getByRole("heading", { name: "Set up Varnel Rodi Dada" }).waitFor();

  // The wipe entry is the first of the new log; a fresh set-up starts with it sealed.
  const pending = await page.evaluate(
    () =>
      new Promise<unknown>((resolve, reject) => {
        const req = indexedDB.open("pellam");
        req.onsuccess = () => {
          const get = req.result.transaction("meta").objectStore("meta").get("audit_pending");
          get.onsuccess = () => resolve(get.result?.value?.map((e: { action: string }) => e.action));
          get.onerror = () => reject(get.error);
        };
        req.onerror = () => reject(req.error);
      }),
  );
  expect(pending).toEqual(["DEVICE_WIPE"]);
});
