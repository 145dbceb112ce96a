// Set-up and unlock done from the keyboard alone, with a visible focus ring on the controls reached on the way.
import { afterAll, beforeAll, expect, it } from "vitest";
import { startApp, type App } from "./harness";
import { PIN } from "./fixtures";
import { focusRingShown, tabTo } from "./ui-checks";

let app: App;
beforeAll(async () => {
  app = await startApp();
});
afterAll(async () => app?.close());

const isInput = (label: string) =>
  `(el) => el.tagName === "INPUT" && [...(el.labels ?? [])].some((l) => l.textContent.trim() === ${JSON.stringify(label)})`;
const isButton = (name: string) =>
  `(el) => el.tagName === "BUTTON" && (el.getAttribute("aria-label") ?? el.textContent.trim()) === ${JSON.stringify(name)}`;

it("sets the device up, locks and unlocks it without a pointer, with focus always visible", async () => {
  const page = await app.open("", { viewport: { width: 1366, height: 800 } });
  await page.getByRole("heading", { name: "Set up Varnel Rodi Dada" }).waitFor();
  const rings: Record<string, boolean> = {};

  await tabTo(page, isInput("Device name"));
  rings["Device name"] = await focusRingShown(page);
  await page.keyboard.type("Club laptop");
  await page.keyboard.press("Enter");

  await page.getByRole("heading", { name: "Your teacher profile" }).waitFor();
  await tabTo(page, isInput("Name"));
  await page.keyboard.type("Ada");
  await tabTo(page, `(el) => el.type === "radio"`);
  rings["Seat radio"] = await focusRingShown(page);
  await page.keyboard.press("Space");
  await tabTo(page, isButton("Next"));
  rings["Next"] = await focusRingShown(page);
  await page.keyboard.press("Enter");

  await page.getByRole("heading", { name: "Choose your PIN" }).waitFor();
  await page.keyboard.type(PIN);
  await page.getByText("Enter the same PIN again").waitFor();
  await page.keyboard.type(PIN);

  await page.getByRole("heading", { name: "Keep data on this device" }).waitFor({ timeout: 30000 });
  await page.getByRole("button", { name: "Next" }).and(page.locator(":enabled")).waitFor();
  await tabTo(page, isButton("Next"));
  await page.keyboard.press("Enter");
  await tabTo(page, isButton("Import the list from another device"));
  rings["Import the list"] = await focusRingShown(page);
  await page.keyboard.press("Enter");
  await page.getByRole("button", { name: "Lock" }).waitFor({ timeout: 30000 });

  await tabTo(page, isButton("Lock"), 80);
  rings["Lock"] = await focusRingShown(page);
  await page.keyboard.press("Enter");
  await page.getByRole("heading", { name: "Varnel Rodi Dada is locked" }).waitFor();
  await tabTo(page, `(el) => el.tagName === "BUTTON" && el.textContent.trim() === "5"`);
  rings["PIN key"] = await focusRingShown(page);
  await page.keyboard.type(PIN);
  await page.getByRole("button", { name: "Lock" }).waitFor({ timeout: 30000 });

  expect(rings).toEqual({
    "Device name": true,
    "Seat radio": true,
    Next: true,
    "Import the list": true,
    Lock: true,
    "PIN key": true,
  });
  await page.context().close();
}, 120_000);
