// What only a lead teacher may do with placements, in Chromium: the level change on a result, the session
// review's decisions and saving the review. The lead teacher is offered each; a second teacher without the
// lead role is offered none of them, and the review tells them who decides.
import { afterAll, beforeAll, expect, it } from "vitest";
import { cpSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { startApp, webDir, type App } from "./harness";
import { addChildren, localDate, PIN, setUpLeadClub } from "./fixtures";
// @ts-expect-error plain JavaScript module shared with the store benchmark
import { buildTestPages } from "../../web/test-pages/build.mjs";

let app: App;
beforeAll(async () => {
  // The app and the test-only store page from one origin, so the store page can reach the app's own data.
  const root = mkdtempSync(join(tmpdir(), "vrd-rights-"));
  cpSync(webDir, root, { recursive: true });
  cpSync((await buildTestPages()) as string, root, { recursive: true });
  app = await startApp(root);
}, 120000);
afterAll(async () => app?.close());

const BO_PIN = "135792";

async function typePin(p: Page, pin: string) {
  await p.locator("body").click({ position: { x: 1, y: 1 } });
  await p.keyboard.type(pin);
}

const item = (page: Page, name: string) =>
  page.getByRole("button", { name: new RegExp(`^${name.replace(/[.?]/g, "\\$&")}, `) });

async function tapWrong(page: Page, words: string[]) {
  for (const w of words) {
    await item(page, w).first().click();
    await page.getByRole("button", { name: `${w}, wrong` }).first().waitFor();
  }
}

/** Form A through three early stops to L0, from the child's "Place now". */
async function placeAtL0(page: Page) {
  await page.getByRole("link", { name: "Place now (60-second check)" }).first().click();
  await page.getByRole("button", { name: "Yes" }).click();
  await page.getByText("Card: Form A · Paragraph").waitFor();
  await tapWrong(page, ["Obi", "has", "a", "big", "red", "bag."]);
  await page.getByRole("button", { name: "Step down" }).click();
  await tapWrong(page, ["cat", "bus", "hand", "fish", "stop"]);
  await page.getByRole("button", { name: "Step down" }).click();
  await tapWrong(page, ["S", "a", "T", "p", "N"]);
  await page.getByRole("button", { name: "End" }).click();
  await page.getByRole("heading", { name: "Level L0" }).waitFor();
}

it("offers the level change and the review's decisions to the lead teacher only", { timeout: 240000 }, async () => {
  const page = await app.open("", { viewport: { width: 1366, height: 800 }, serviceWorkers: "block" });
  await setUpLeadClub(page);
  await addChildren(page, app.url, [{ name: "Uche" }]);
  const childId = await page.evaluate(() => new URLSearchParams(location.hash.split("?")[1]).get("id") ?? "");
  await placeAtL0(page);

  await page.goto(app.url + "#/sessions/new");
  await page.getByLabel("Date of the session").fill(localDate(0));
  await page.getByRole("button", { name: "Create session" }).click();
  await page.waitForFunction(() => /[?&]id=/.test(location.hash));
  const sessionId = await page.evaluate(() => new URLSearchParams(location.hash.split("?")[1]).get("id") ?? "");

  // The child is on the watch, so the review has a row to decide.
  const store = await page.context().newPage();
  await store.goto(app.url + "store.html");
  await store.evaluate(() => window.storeTest.ready);
  await store.evaluate(async (pin) => {
    const { RecordStore } = window.storeTest.store;
    const s = new RecordStore() as unknown as {
      listTeachersForLogin(): Promise<{ teacher_id: string }[]>;
      unlock(id: string, pin: string): Promise<unknown>;
      students: { list(): Promise<Record<string, unknown>[]>; put(r: Record<string, unknown>): Promise<unknown> };
    };
    const [t] = await s.listTeachersForLogin();
    await s.unlock(t.teacher_id, pin);
    const [child] = await s.students.list();
    await s.students.put({ ...child, active_flags: ["FLAG_PROMOTION_WATCH"] });
  }, PIN);
  await store.close();

  // What each profile is offered: [page, the control only a lead teacher gets, what others read instead].
  const cases: [string, string, string | null][] = [
    [`#/student?id=${childId}`, "Change level", null],
    [`#/huddle?session=${sessionId}`, "Approve", "The lead teacher approves moves."],
    [`#/huddle?session=${sessionId}`, "Re-assess", "The lead teacher approves moves."],
    [`#/huddle?session=${sessionId}`, "Save session review", null],
  ];
  async function offered(): Promise<boolean[]> {
    const out: boolean[] = [];
    for (const [where, control, others] of cases) {
      await page.goto(app.url + where);
      await page.getByRole("heading", { name: /^(Session review|Uche)/ }).first().waitFor();
      // The page has read its records once the result or the review's row is on it.
      await page.getByText(/Level L0|Watch: check before moving up/).first().waitFor();
      const shown = (await page.getByRole("button", { name: control, exact: true }).count()) > 0;
      if (!shown && others) await page.getByText(others).first().waitFor();
      out.push(shown);
    }
    return out;
  }
  expect(await offered()).toEqual([true, true, true, true]);

  // A second teacher, seat A2, without the lead role.
  await page.goto(app.url + "#/settings/teachers");
  await page.getByRole("button", { name: "Add a teacher" }).click();
  await page.getByLabel("Name").fill("Bo");
  await page.getByRole("radio", { name: "A2" }).check();
  await page.getByRole("button", { name: "Next: PIN" }).click();
  await typePin(page, BO_PIN);
  await page.getByText("Enter the same PIN again").waitFor();
  await typePin(page, BO_PIN);
  await page.getByText("Bo can now unlock this device with their PIN.").waitFor();
  await page.getByRole("button", { name: "Lock" }).click();
  await page.getByRole("button", { name: "A2 · Bo" }).click();
  await typePin(page, BO_PIN);
  await page.getByRole("button", { name: "Lock" }).waitFor({ timeout: 30000 });

  expect(await offered()).toEqual([false, false, false, false]);
  await page.context().close();
});
