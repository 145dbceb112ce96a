// Gating in Chromium: set-up and lock keep pages closed except those that open while locked;
// refusals and unknown addresses show their pages.
import { afterAll, beforeAll, expect, it } from "vitest";
import { startApp, type App } from "./harness";
import { setUpDevice, unlockDevice } from "./fixtures";

let app: App;
beforeAll(async () => {
  app = await startApp();
});
afterAll(async () => app?.close());

it("opens pages that work while locked with a way back, and shows the lock screen for the rest", async () => {
  const page = await app.open("#/help");
  await page.getByRole("link", { name: "← Back to setup" }).waitFor();
  await page.getByText("This page is not in this version yet.").waitFor();

  await page.goto(app.url);
  await page.getByRole("heading", { name: "Set up Varnel Rodi Dada" }).waitFor();
  await setUpDevice(page);
  await page.getByRole("button", { name: "Lock" }).click();
  await page.getByRole("heading", { name: "Varnel Rodi Dada is locked" }).waitFor();

  await page.goto(app.url + "#/help");
  await page.getByRole("link", { name: "← Back to unlock" }).waitFor();
  expect(await page.getByRole("heading", { name: "Varnel Rodi Dada is locked" }).count()).toBe(0);

  await page.goto(app.url + "#/students?x=1");
  await page.getByRole("heading", { name: "Varnel Rodi Dada is locked" }).waitFor();
  expect(await page.getByRole("link", { name: "← Back to unlock" }).count()).toBe(0);

  // The footer keeps the product name and version read through the core.
  expect(await page.getByTestId("version").textContent()).toBe("0.1.0");
  await page.context().close();
});

it("refuses a page the profile may not open, and shows unknown addresses as not found", async () => {
  const page = await app.open("", { viewport: { width: 1400, height: 900 } });
  await setUpDevice(page); // an admin-only profile

  await page.goto(app.url + "#/sessions");
  await page.getByRole("heading", { name: "Not available" }).waitFor();
  await page.getByText("Your profile on this device cannot open this page. Ask an admin if you need it.").waitFor();
  // An admin still has a Teach group (several of its pages need no permission), but no Sessions in it.
  const rail = page.getByRole("navigation", { name: "Main" });
  await rail.getByRole("link", { name: "Teach" }).waitFor();
  expect(await rail.getByRole("link", { name: "Phone" }).count()).toBe(0);
  expect(await rail.getByRole("link", { name: "Teach" }).getAttribute("href")).toBe("#/schedule");
  await page.getByRole("button", { name: "Go to Dashboard" }).click();
  await page.waitForFunction(() => location.hash === "#/");

  for (const allowed of ["#/settings", "#/export/csv"]) {
    await page.goto(app.url + allowed);
    await page.getByRole("button", { name: "Lock" }).waitFor();
    expect(await page.getByRole("heading", { name: "Not available" }).count()).toBe(0);
  }

  await page.goto(app.url + "#/nothing");
  await page.getByRole("heading", { name: "Page not found" }).waitFor();
  await page.getByRole("button", { name: "Go to Dashboard" }).click();
  await page.waitForFunction(() => location.hash === "#/");
  await page.context().close();
});

it("opens the family app on the bare address when the device has home-practice data but no teacher data", async () => {
  const page = await app.open("#/help");
  await page.evaluate(
    () =>
      new Promise<void>((resolve, reject) => {
        const req = indexedDB.open("qv-home", 1);
        req.onupgradeneeded = () => req.result.createObjectStore("codes", { keyPath: "id" });
        req.onsuccess = () => {
          const tx = req.result.transaction("codes", "readwrite");
          tx.objectStore("codes").put({ id: "c1" });
          tx.oncomplete = () => {
            req.result.close();
            resolve();
          };
        };
        req.onerror = () => reject(req.error);
      }),
  );
  await page.goto(app.url);
  await page.waitForFunction(() => location.hash === "#/home/play");
  await page.getByText("This page is not in this version yet.").waitFor();
  expect(await page.getByRole("heading", { name: "Set up Varnel Rodi Dada" }).count()).toBe(0);
  await page.context().close();
});
