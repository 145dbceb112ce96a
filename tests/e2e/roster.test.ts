// The roster in Chromium: adding children with consent, pausing, deleting with the PIN, club settings.
import { afterAll, beforeAll, expect, it } from "vitest";
import { startApp, type App } from "./harness";
import { addChildren, fillChild, PIN, setUpClub } from "./fixtures";

let app: App;
beforeAll(async () => {
  app = await startApp();
});
afterAll(async () => app?.close());

it("adds a child with consent, refuses one without, and pauses and re-activates a child", async () => {
  const page = await app.open("", { viewport: { width: 1280, height: 900 } });
  await setUpClub(page);

  await page.goto(app.url + "#/students/new");
  await page.getByRole("heading", { name: "Add a child" }).waitFor();
  expect(await page.getByLabel("Learner code").inputValue()).toBe("VBC-001");
  await fillChild(page, { name: "Ọbịageli", consent: false });
  await page.getByRole("button", { name: "Add the child" }).click();
  await page.getByText("A parent or guardian must agree before you add a child.").waitFor();
  await page.getByText("Fix the 3 items marked above.").waitFor();
  // Nothing was stored.
  await page.goto(app.url + "#/students");
  await page.getByText("No children yet.").waitFor();

  await addChildren(page, app.url, [{ name: "Ọbịageli" }, { name: "Chidi" }]);
  // The new child's profile names the reading level with its own label.
  await page.locator("dd", { hasText: "Not assessed" }).waitFor();
  await page.goto(app.url + "#/students");
  const row = page.locator("tr", { hasText: "Chidi" });
  await row.waitFor();
  expect(await row.locator("td").first().textContent()).toBe("VBC-002");
  // Search folds the Igbo letters.
  await page.getByLabel("Find a child").fill("obi");
  await page.locator("tr", { hasText: "Chidi" }).waitFor({ state: "detached" });
  await page.locator("tr", { hasText: "Ọbịageli" }).waitFor();
  await page.getByLabel("Find a child").fill("");

  await page.getByRole("button", { name: "Pause: Chidi" }).click();
  await page.getByText("Chidi is paused: off the check-in sheet, the queue, the groups and the buddies. All records stay.").waitFor();
  await page.locator("tr", { hasText: "Chidi" }).waitFor({ state: "detached" });
  await page.getByRole("button", { name: "Paused", exact: true }).click();
  await page.getByRole("heading", { name: "Paused children" }).waitFor();
  await page.getByRole("button", { name: "Make active: Chidi" }).click();
  await page.getByText(/^Chidi is active again\./).waitFor();
  await page.getByText("No paused children.").waitFor();
  await page.context().close();
});

it("deletes a child after the PIN and a last check, leaving an unsent tombstone", async () => {
  const page = await app.open("", { viewport: { width: 1280, height: 900 } });
  await setUpClub(page);
  await addChildren(page, app.url, [{ name: "Emeka" }]);
  await page.getByRole("button", { name: "Delete this child" }).click();
  await page.getByLabel("Enter your PIN to delete").fill("111111");
  await page.getByRole("button", { name: "Continue" }).click();
  await page.getByText(/^Wrong PIN\./).waitFor();
  await page.getByLabel("Enter your PIN to delete").fill(PIN);
  await page.getByRole("button", { name: "Continue" }).click();
  await page.getByText("Last check: delete Emeka now? This cannot be undone.").waitFor();
  await page.getByRole("button", { name: "Yes, delete Emeka" }).click();
  await page.getByText("The child and their records were deleted from this device.").waitFor();
  await page.getByText("No children yet.").waitFor();

  // The tombstone waits, unsent, for the next bundle; the deletion is in the activity log's pending or sealed rows.
  const tombstones = await page.evaluate(
    () =>
      new Promise<unknown>((resolve, reject) => {
        const req = indexedDB.open("pellam");
        req.onerror = () => reject(req.error);
        req.onsuccess = () => {
          const get = req.result.transaction("meta").objectStore("meta").get("tombstones");
          get.onsuccess = () => resolve(get.result?.value ?? null);
          get.onerror = () => reject(get.error);
        };
      }),
  );
  expect(tombstones).toEqual([expect.objectContaining({ exported: 0 })]);
  await page.context().close();
});

it("keeps the club settings unsaved while a value breaks its rule", async () => {
  const page = await app.open("", { viewport: { width: 1280, height: 900 } });
  await setUpClub(page);
  await page.goto(app.url + "#/settings/cohort");
  const lock = page.getByLabel("Lock the app after this many minutes without use");
  await lock.fill("61");
  await page.getByLabel("Characters per QR code when sharing").fill("50");
  await page.getByRole("button", { name: "Save" }).click();
  await page.getByText("Whole minutes, 1–60.").waitFor();
  await page.getByText("Whole number of characters, 100–1500.").waitFor();
  await page.getByText("Fix the 2 items marked above.").waitFor();
  await lock.fill("15");
  await page.getByLabel("Characters per QR code when sharing").fill("800");
  await page.getByRole("button", { name: "Save" }).click();
  await page.getByText("Settings saved.").waitFor();
  await page.goto(app.url + "#/students");
  await page.goto(app.url + "#/settings/cohort");
  expect(await page.getByLabel("Lock the app after this many minutes without use").inputValue()).toBe("15");
  await page.context().close();
});
