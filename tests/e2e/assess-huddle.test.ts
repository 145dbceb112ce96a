// The session review in Chromium: a child on the promotion watch is approved with a reason, the child moves
// up and the decision is kept on the session; the week's summary is saved by the lead teacher.
import { afterAll, beforeAll, expect, it } from "vitest";
import { cpSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startApp, webDir, type App } from "./harness";
import { addChildren, localDate, PIN, setUpLeadClub } from "./fixtures";
// @ts-expect-error plain JavaScript module shared with the store benchmark
import { buildTestPages } from "../../web/test-pages/build.mjs";

let app: App;
beforeAll(async () => {
  // The app and the test-only store page from one origin, so the store page can reach the app's own data.
  const root = mkdtempSync(join(tmpdir(), "vrd-huddle-"));
  cpSync(webDir, root, { recursive: true });
  cpSync((await buildTestPages()) as string, root, { recursive: true });
  app = await startApp(root);
}, 120000);
afterAll(async () => app?.close());

it("approves a watch row with a reason and moves the child up", { timeout: 180000 }, async () => {
  const page = await app.open("", { viewport: { width: 1366, height: 800 }, serviceWorkers: "block" });
  await setUpLeadClub(page);
  await addChildren(page, app.url, [{ name: "Uche" }]);

  await page.goto(app.url + "#/sessions/new");
  await page.getByLabel("Date of the session").fill(localDate(0));
  await page.getByRole("button", { name: "Create session" }).click();
  await page.waitForFunction(() => /[?&]id=/.test(location.hash));
  const sessionId = await page.evaluate(() => new URLSearchParams(location.hash.split("?")[1]).get("id") ?? "");

  // The child is in Fundamental 1 and on the watch (as a sent move-up check or the mastery watch would leave it).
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
    await s.students.put({ ...child, current_group: "UGO_A1", active_flags: ["FLAG_PROMOTION_WATCH"] });
  }, PIN);
  await store.close();

  await page.goto(app.url + `#/huddle?session=${sessionId}`);
  const row = page.locator("tr", { hasText: "Uche" });
  await page.getByRole("heading", { name: /^Session review/ }).waitFor();
  if (process.env.VRD_SHOTS) await page.screenshot({ path: `${process.env.VRD_SHOTS}/huddle-1366.png`, fullPage: true });
  await row.getByText("Watch: check before moving up").waitFor();
  await row.getByText("Fundamental 2").waitFor();
  await row.getByRole("button", { name: "Approve" }).click();
  await row.getByText("Write one sentence on why this child is ready.").waitFor();
  await row.getByLabel("Why is this child ready now?").fill("Blends new words on her own now.");
  await row.getByRole("button", { name: "Approve" }).click();
  await page.getByText(/^Approved: moves to Fundamental 2 from Monday /).waitFor();
  await row.getByText("Approved · Blends new words on her own now.").waitFor();
  await page.getByRole("checkbox", { name: "E-ep" }).check();
  await page.getByRole("button", { name: "Save session review" }).click();
  await page.getByText("Session review saved.").waitFor();

  await page.goto(app.url + "#/students");
  const line = page.locator("tr", { hasText: "Uche" });
  expect(await line.locator("td").nth(3).textContent()).toContain("B2");
  await page.context().close();
});
