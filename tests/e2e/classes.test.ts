// Classes in Chromium: no level yet, the class form's messages, making classes, a move to another level with its
// sentence, placing a waiting child into the default class, a teacher without the right, and a class saved while
// another window takes the check-in.
import { afterAll, beforeAll, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { startApp, type App } from "./harness";
import { addChildren, localDate, setUpClub, unlock } from "./fixtures";

let app: App;
let page: Page;
beforeAll(async () => {
  app = await startApp();
  page = await app.open("", { viewport: { width: 1366, height: 800 } });
  await setUpClub(page);
  await addChildren(page, app.url, [{ name: "Adaeze" }, { name: "Chidi" }, { name: "Nkechi" }]);
});
afterAll(async () => app?.close());

async function typePin(p: Page, pin: string) {
  await p.locator("body").click({ position: { x: 1, y: 1 } });
  await p.keyboard.type(pin);
}

async function makeClass(p: Page, name: string, level: string, icon: string, colour: string, members: string[]) {
  await p.getByRole("button", { name: "New class" }).click();
  await p.getByLabel("Class name").fill(name);
  await p.getByLabel("Level").selectOption({ label: level });
  await p.getByLabel("Logo picture").selectOption({ label: icon });
  await p.getByLabel("Logo colour").selectOption({ label: colour });
  for (const m of members) await p.getByRole("checkbox", { name: m }).check();
  await p.getByRole("button", { name: "Save class" }).click();
}

/** The clear `updated_at` of a stored class row (the record itself is sealed). */
function teamRows(p: Page): Promise<{ id: string; updated_at: string }[]> {
  return p.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open("pellam");
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const get = open.result.transaction("teams").objectStore("teams").getAll();
          get.onsuccess = () => {
            resolve(get.result.map((r: { id: string; updated_at: string }) => ({ id: r.id, updated_at: r.updated_at })));
            open.result.close();
          };
        };
      }),
  );
}

it("makes classes by hand, moves a child across levels with a sentence and places a waiting child", async () => {
  await page.goto(app.url + "#/classes");
  await page.getByText("No classes yet. They are made by level when children have a level, or make one with New class.").waitFor();

  await page.goto(app.url + "#/groups");
  await page.getByRole("heading", { name: "Edit classes" }).waitFor();
  await page.getByRole("button", { name: "New class" }).click();
  await page.getByRole("button", { name: "Save class" }).click();
  for (const m of ["Give the class a name.", "Choose a level.", "Choose a logo."]) await page.getByText(m).waitFor();
  expect(await teamRows(page)).toEqual([]);
  await page.getByRole("button", { name: "Cancel" }).click();

  await makeClass(page, "Kites", "Fundamental 1", "Kite", "Teal", ["Adaeze", "Chidi"]);
  await page.getByText("Kites is saved. 2 children moved.").waitFor();
  await makeClass(page, "Stars", "Intermediate", "Star", "Amber", ["Nkechi"]);
  await page.getByText("Stars is saved. 1 child moved.").waitFor();

  // Chidi goes from Fundamental 1 to Intermediate: an empty sentence cancels, a sentence moves him.
  await page.getByRole("button", { name: "Move Chidi to a class" }).click();
  await page.getByLabel("New class for Chidi").selectOption({ label: "Stars · INT" });
  await page.getByRole("button", { name: "Move", exact: true }).click();
  await page.getByText("This moves the child to another level. Write one sentence on why.").waitFor();
  await page.getByRole("button", { name: "Save", exact: true }).click();
  await page.getByLabel("This moves the child").waitFor({ state: "detached" });
  expect(await page.getByRole("row", { name: /Chidi/ }).textContent()).toContain("Kites · F1");
  await page.getByRole("button", { name: "Move", exact: true }).click();
  await page.getByLabel("This moves the child").fill("Chidi reads the Intermediate stories with ease.");
  await page.getByRole("button", { name: "Save", exact: true }).click();
  await page.getByText("Chidi moved to Stars.").waitFor();
  expect(await page.getByRole("row", { name: /Chidi/ }).textContent()).toContain("Stars · INT");

  // Adaeze leaves Kites, which can then be deleted; she waits at Fundamental 1 with no class of that level.
  await page.getByRole("button", { name: "Edit Kites" }).click();
  await page.getByRole("checkbox", { name: "Adaeze" }).uncheck();
  await page.getByRole("button", { name: "Save class" }).click();
  await page.getByText("Kites is saved. 1 child moved.").waitFor();
  await page.getByRole("button", { name: "Delete Kites" }).click();
  await page.getByText("Kites was deleted.").waitFor();

  await page.goto(app.url + "#/classes");
  await page.getByRole("row", { name: /Adaeze.*Fundamental 1.*New class “Sunrise”/ }).waitFor();
  await page.getByRole("button", { name: "Put them in classes" }).click();
  await page.getByText("1 child was placed in classes.").waitFor();
  await page.getByRole("region", { name: "Sunrise · Fundamental 1" }).getByText("Adaeze").waitFor();
  const sunrise = (await teamRows(page)).find((r) => r.id.startsWith("team-b1-"));
  expect(sunrise?.updated_at).toBe("2000-01-01T00:00:00.000Z");
});

/** Waits until the check-in sheet of `p` has saved every mark made so far. */
const checkInSaved = (p: Page) =>
  p.waitForFunction(() => document.querySelector(".checkin-sheet .counts")?.textContent?.endsWith("Saved"));

it("keeps a class saved while another window takes the check-in", async () => {
  await page.goto(app.url + "#/sessions/new");
  await page.getByLabel("Date of the session").fill(localDate(0));
  await page.getByRole("button", { name: "Create session" }).click();
  await page.waitForFunction(() => /[?&]id=/.test(location.hash));
  const id = await page.evaluate(() => new URLSearchParams(location.hash.split("?")[1]).get("id") ?? "");

  const other = await page.context().newPage();
  await other.goto(app.url + `#/checkin?session=${id}`);
  await unlock(other).catch(() => undefined);
  await other.getByRole("button", { name: "Chidi absent" }).waitFor();
  await page.goto(app.url + "#/groups");
  await page.getByRole("button", { name: "Edit Stars" }).click();
  await page.getByRole("checkbox", { name: "Chidi" }).uncheck();
  // The two windows at once; in the check-in window one quick tap after the other, as a hand taps (two
  // clicks at once on one page would share one pointer and could merge into a single click).
  await Promise.all([
    page.getByRole("button", { name: "Save class" }).click(),
    (async () => {
      await other.getByRole("button", { name: "Chidi absent" }).click();
      await other.getByRole("button", { name: "Nkechi absent" }).click();
    })(),
  ]);
  await page.getByText("Stars is saved. 1 child moved.").waitFor();
  await checkInSaved(other);
  await other.close();

  await page.goto(app.url + "#/groups");
  expect(await page.getByRole("row", { name: /Chidi/ }).textContent()).toContain("Not in a class yet");
  expect(await page.getByRole("row", { name: /Nkechi/ }).textContent()).toContain("Stars · INT");
  await page.goto(app.url + `#/checkin?session=${id}`);
  await page.getByText("0 present · 2 absent · 1 not marked").waitFor();
  expect(await page.getByRole("button", { name: "Chidi absent" }).getAttribute("aria-pressed")).toBe("true");
  expect(await page.getByRole("button", { name: "Nkechi absent" }).getAttribute("aria-pressed")).toBe("true");
});

it("keeps each check-in button its own child's when a save moves children between classes", async () => {
  const id = await page.evaluate(() => new URLSearchParams(location.hash.split("?")[1]).get("session") ?? "");
  const other = await page.context().newPage();
  await other.goto(app.url + `#/checkin?session=${id}`);
  await unlock(other).catch(() => undefined);
  await other.getByRole("button", { name: "Nkechi present" }).waitFor();

  // Chidi rejoins Stars in the class window; the check-in window still shows him outside any class.
  await page.goto(app.url + "#/groups");
  await page.getByRole("button", { name: "Edit Stars" }).click();
  await page.getByRole("checkbox", { name: "Chidi" }).check();
  await page.getByRole("button", { name: "Save class" }).click();
  await page.getByText("Stars is saved. 1 child moved.").waitFor();

  // A teacher is on Nkechi's "present" when another mark's save brings the fresh classes and the sheet
  // regroups: that button must stay Nkechi's, not turn into Chidi's, who now comes first in Stars.
  const aimed = other.getByRole("button", { name: "Nkechi present" });
  await aimed.focus();
  await other.getByRole("button", { name: "Adaeze present" }).dispatchEvent("click");
  await checkInSaved(other);
  await other.getByRole("region", { name: "Stars" }).getByRole("button", { name: "Chidi absent" }).waitFor();
  expect(await other.evaluate(() => document.activeElement?.getAttribute("aria-label"))).toBe("Nkechi present");
  await other.keyboard.press("Enter");
  await other.getByText("2 present · 1 absent").waitFor();
  await checkInSaved(other);
  await other.close();

  await page.goto(app.url + `#/checkin?session=${id}`);
  await page.getByText("2 present · 1 absent").waitFor();
  for (const [who, status] of [["Adaeze", "present"], ["Chidi", "absent"], ["Nkechi", "present"]])
    expect(await page.getByRole("button", { name: `${who} ${status}` }).getAttribute("aria-pressed"), who).toBe("true");
});

it("refuses class changes to a teacher without the right", async () => {
  await page.goto(app.url + "#/settings/teachers");
  await page.getByRole("button", { name: "Add a teacher" }).click();
  await page.getByLabel("Name").fill("Bo");
  await page.getByRole("radio", { name: "A2" }).check();
  await page.getByRole("button", { name: "Next: PIN" }).click();
  await typePin(page, "135792");
  await page.getByText("Enter the same PIN again").waitFor();
  await typePin(page, "135792");
  await page.getByText("Bo can now unlock this device with their PIN.").waitFor();
  await page.getByRole("button", { name: "Lock" }).click();
  await page.getByRole("button", { name: "A2 · Bo" }).click();
  await typePin(page, "135792");
  await page.getByRole("button", { name: "Lock" }).waitFor({ timeout: 30000 });

  await page.goto(app.url + "#/groups");
  await makeClass(page, "Drums", "Advanced", "Drum", "Red", []);
  await page.getByText("Only the lead teacher can change classes.").waitFor();
  await page.getByRole("button", { name: "Delete Stars" }).click();
  await page.getByText("Only the lead teacher can change classes.").waitFor();
  // Kites (deleted), Stars and Sunrise: nothing new.
  expect((await teamRows(page)).length).toBe(3);
});
