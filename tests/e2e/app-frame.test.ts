// The frame on a phone-sized and a laptop-sized window: drawer, section tabs and the phone version.
import { afterAll, beforeAll, expect, it } from "vitest";
import { startApp, type App } from "./harness";
import { setUpDevice, unlockDevice } from "./fixtures";

let app: App;
beforeAll(async () => {
  app = await startApp();
});
afterAll(async () => app?.close());

it("opens the drawer on a narrow window and closes it with Escape or the scrim, returning focus to Menu", async () => {
  const page = await app.open("", { viewport: { width: 390, height: 800 }, hasTouch: true });
  await setUpDevice(page);
  await page.goto(app.url + "#/settings/teachers");
  expect(await page.getByRole("navigation", { name: "Main" }).count()).toBe(0); // no rail on a phone

  const menu = page.getByRole("button", { name: "Menu" });
  await menu.click();
  const drawer = page.getByRole("dialog", { name: "Menu" });
  await drawer.waitFor();
  await drawer.getByRole("button", { name: "Phone version" }).waitFor();
  expect(await drawer.getByRole("link", { name: "Teachers" }).getAttribute("aria-current")).toBe("page");
  expect(await drawer.getByRole("link", { name: "Sessions" }).count()).toBe(0);
  await page.keyboard.press("Escape");
  await drawer.waitFor({ state: "detached" });
  expect(await menu.evaluate((el) => el === document.activeElement)).toBe(true);

  await menu.click();
  await drawer.waitFor();
  await page.getByTestId("scrim").click({ position: { x: 370, y: 400 } });
  await drawer.waitFor({ state: "detached" });
  expect(await menu.evaluate((el) => el === document.activeElement)).toBe(true);

  await menu.click();
  await drawer.getByRole("button", { name: "Close" }).click();
  await drawer.waitFor({ state: "detached" });
  await page.context().close();
});

it("shows section tabs beside the rail on a wide window and moves along them with arrow keys, Home and End", async () => {
  const page = await app.open("", { viewport: { width: 1400, height: 900 } });
  await setUpDevice(page);
  await page.goto(app.url + "#/settings/cohort");
  const tabs = page.getByRole("tablist", { name: "Settings" });
  const club = tabs.getByRole("tab", { name: "Club" });
  expect(await club.getAttribute("aria-selected")).toBe("true");
  await club.focus();
  const focused = () => page.evaluate(() => document.activeElement?.textContent);
  await page.keyboard.press("ArrowRight");
  expect(await focused()).toBe("Teachers");
  await page.keyboard.press("End");
  expect(await focused()).toBe("Audit log");
  await page.keyboard.press("Home");
  expect(await focused()).toBe("General");
  await page.keyboard.press("ArrowLeft");
  expect(await focused()).toBe("Audit log");
  // The top bar names the group and the teacher.
  await page.getByText("Ada", { exact: true }).waitFor();

  // Printing gives the page without the rail, top bar, section tabs or footer.
  await page.emulateMedia({ media: "print" });
  const rail = page.getByRole("navigation", { name: "Main" });
  for (const part of [rail, tabs, page.getByRole("button", { name: "Lock" }), page.getByTestId("version")])
    expect(await part.isVisible()).toBe(false);
  expect(await page.locator("#vrd-main").isVisible()).toBe(true);
  await page.emulateMedia({ media: "screen" });
  expect(await tabs.isVisible()).toBe(true);
  await page.context().close();
});

it("turns the dashboard address into the phone home after unlock while the phone version is on", async () => {
  const page = await app.open("", { viewport: { width: 390, height: 800 } });
  await setUpDevice(page);
  await page.getByRole("button", { name: "Menu" }).click();
  await page.getByRole("button", { name: "Phone version" }).click();
  await page.waitForFunction(() => location.hash === "#/phone");
  await page.getByRole("button", { name: "Lock" }).click();

  await page.goto(app.url + "#/");
  await unlockDevice(page);
  await page.waitForFunction(() => location.hash === "#/phone");
  expect(await page.getByRole("link", { name: "‹ Home" }).count()).toBe(0); // hidden on the phone home itself
  await page.goto(app.url + "#/settings");
  await page.getByRole("link", { name: "‹ Home" }).waitFor();
  await page.context().close();
});
