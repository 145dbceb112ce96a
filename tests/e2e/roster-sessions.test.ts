// Class sessions in Chromium: the calendar, checking in a class of 30, two windows marking at once,
// the week's attendance table and the phone check-in on a 390-pixel-wide screen.
import { afterAll, beforeAll, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { startApp, type App } from "./harness";
import { addChildren, localDate, setUpClub, unlock } from "./fixtures";

let app: App;
beforeAll(async () => {
  app = await startApp();
});
afterAll(async () => app?.close());

const names = Array.from({ length: 30 }, (_, i) => `Child ${String(i + 1).padStart(2, "0")}`);

async function sessionIdFromAddress(page: Page): Promise<string> {
  await page.waitForFunction(() => /[?&]id=/.test(location.hash));
  return page.evaluate(() => new URLSearchParams(location.hash.split("?")[1]).get("id") ?? "");
}

async function counts(page: Page): Promise<string> {
  return (await page.locator(".checkin-sheet .counts").textContent()) ?? "";
}

// Thirty children added through the pages take most of a minute on a busy machine: the test has three.
it("creates sessions on the calendar, checks in 30 children, and keeps two windows' marks", async () => {
  const page = await app.open("", { viewport: { width: 1280, height: 900 } });
  await setUpClub(page);
  await addChildren(
    page,
    app.url,
    names.map((name) => ({ name })),
  );

  // A new session today from the "New session" dialog.
  await page.goto(app.url + "#/sessions/new");
  await page.getByLabel("Date of the session").fill(localDate(0));
  await page.getByLabel("Session name (optional)").fill("  Parents'   day ");
  await page.getByText(/Shows as .* · Parents' day$/).waitFor();
  await page.getByRole("button", { name: "Create session" }).click();
  const id = await sessionIdFromAddress(page);
  await page.getByText(/^Created .* · Parents' day\.$/).waitFor();
  await page.getByRole("dialog").getByText("0 present · 0 absent · 30 not marked").waitFor();

  // Double-clicking an empty day opens the dialog for that day; a day before week 1 offers nothing.
  await page.goto(app.url + "#/sessions");
  const tomorrow = localDate(1);
  await page.locator(`td[data-date="${tomorrow}"] button.day-add`).dblclick();
  expect(await page.getByLabel("Date of the session").inputValue()).toBe(tomorrow);
  await page.getByRole("button", { name: "Create session" }).click();
  const spare = await sessionIdFromAddress(page);
  await page.getByLabel("Date of the session").waitFor({ state: "detached" });
  await page.goto(app.url + "#/sessions/new");
  await page.getByLabel("Date of the session").fill(localDate(0));
  await page.getByText("There is already a session on this date.").waitFor();
  await page.getByLabel("Date of the session").fill(localDate(-60));
  await page.getByText("This date is before week 1 of the club.").waitFor();

  // Check-in: one absent, then everyone else present.
  await page.goto(app.url + `#/checkin?session=${id}`);
  await page.getByRole("button", { name: "All present" }).waitFor();
  await page.getByRole("button", { name: "Child 07 absent" }).click();
  await page.getByRole("button", { name: "Everyone else present (29)" }).click();
  await page.waitForFunction(() => document.querySelector(".checkin-sheet .counts")?.textContent?.endsWith("Saved"));
  expect(await counts(page)).toBe("29 present · 1 absent · Saved");
  await page.getByRole("button", { name: "Child 03 practised at home" }).click();
  await page.getByText("29 of 30 here · 1 home").waitFor();

  // A second tab of the same device: both windows change the same session at once.
  await page.goto(app.url + "#/students/new");
  await addChildren(page, app.url, [{ name: "Late One" }, { name: "Late Two" }]);
  const other = await page.context().newPage();
  await other.goto(app.url + `#/checkin?session=${id}`);
  await unlock(other).catch(() => undefined);
  await page.goto(app.url + `#/checkin?session=${id}`);
  await page.getByRole("button", { name: "Late One present" }).waitFor();
  await other.getByRole("button", { name: "Late Two absent" }).waitFor();
  await Promise.all([
    page.getByRole("button", { name: "Late One present" }).click(),
    other.getByRole("button", { name: "Late Two absent" }).click(),
  ]);
  for (const p of [page, other])
    await p.waitForFunction(() => document.querySelector(".checkin-sheet .counts")?.textContent?.endsWith("Saved"));
  await page.goto(app.url + "#/sessions");
  await page.goto(app.url + `#/checkin?session=${id}`);
  await page.getByText("30 present · 2 absent").waitFor();
  await other.close();

  // The week's table: one row per child, the mark in each session and the week's status.
  await page.goto(app.url + `#/week?session=${id}`);
  await page.getByText("A child who came to any class this week counts as present.").waitFor();
  const row = page.locator("tr", { hasText: "Child 07" });
  expect(await row.locator("td").last().textContent()).toBe("Absent");
  expect(await page.locator("tbody tr").count()).toBe(32);

  // Deleting: an empty session at once; one with check-ins only after the second confirmation.
  await page.goto(app.url + `#/session?id=${spare}`);
  await page.getByRole("button", { name: "Delete" }).click();
  await page.getByText("Nothing has been recorded for any child in this session.").waitFor();
  await page.getByRole("button", { name: "Yes, delete" }).click();
  await page.getByText(/^The session on .* was deleted\.$/).waitFor();
  await page.goto(app.url + `#/session?id=${id}`);
  await page.getByRole("button", { name: "Delete" }).click();
  await page.getByText("It has check-ins.").waitFor();
  await page.getByRole("button", { name: "Continue" }).click();
  await page.getByText("This session has children’s records. Delete it anyway?").waitFor();
  await page.getByText("Check-ins are deleted with it.").waitFor();
  await page.getByRole("button", { name: "Delete it anyway" }).click();
  await page.getByText(/^The session on .*Parents' day was deleted\.$/).waitFor();
  const tombstones = await page.evaluate(
    () =>
      new Promise<{ class_session_id: string; exported: number }[]>((resolve, reject) => {
        const req = indexedDB.open("pellam");
        req.onerror = () => reject(req.error);
        req.onsuccess = () => {
          const get = req.result.transaction("meta").objectStore("meta").get("session_tombstones");
          get.onsuccess = () => resolve(get.result?.value ?? []);
          get.onerror = () => reject(get.error);
        };
      }),
  );
  expect(tombstones.map((t) => [t.class_session_id, t.exported]).sort()).toEqual([[id, 0], [spare, 0]].sort());
  await page.context().close();
}, 180_000);

it("checks children in on a phone-sized screen with the same rules", async () => {
  const page = await app.open("", { viewport: { width: 390, height: 844 }, hasTouch: true });
  await setUpClub(page);
  await addChildren(page, app.url, [{ name: "Ada" }, { name: "Bisi" }, { name: "Chika" }]);
  // The roster list with its move buttons fits the phone's width too.
  await page.goto(app.url + "#/students");
  await page.getByRole("button", { name: "Pause: Bisi" }).waitFor();
  expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(390);
  await page.goto(app.url + "#/sessions/new");
  await page.getByLabel("Date of the session").fill(localDate(0));
  await page.getByRole("button", { name: "Create session" }).click();
  const id = await sessionIdFromAddress(page);

  await page.goto(app.url + `#/phone/checkin?session=${id}`);
  await page.getByRole("button", { name: "Bisi absent" }).click();
  await page.getByRole("button", { name: "Everyone else absent (2)" }).click();
  await page.getByText("Mark 2 children absent?").waitFor();
  await page.getByRole("button", { name: "Go back" }).click();
  await page.getByRole("button", { name: "Everyone else present (2)" }).click();
  await page.waitForFunction(() => document.querySelector(".checkin-sheet .counts")?.textContent?.endsWith("Saved"));
  expect(await counts(page)).toBe("2 present · 1 absent · Saved");
  // Nothing is wider than the screen, and the mark buttons are big enough for a thumb.
  expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(390);
  const box = await page.getByRole("button", { name: "Ada present" }).boundingBox();
  expect(box!.height).toBeGreaterThanOrEqual(44);
  expect(box!.x + box!.width).toBeLessThanOrEqual(390);
  await page.context().close();
});
