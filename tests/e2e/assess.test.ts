// The placement check in Chromium: by touch from "Place now" through three early stops to L0 (resumed after a
// reload), a run stopped without a result, by keys on Form B to L2 with the rote flag, the story with
// "Finished early" and its questions to L4, a lead teacher's level change, and a paper sheet with one route
// taken from the sheet.
import { afterAll, beforeAll, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { startApp, type App } from "./harness";
import { addChildren, localDate, setUpLeadClub, unlock } from "./fixtures";

let app: App;
beforeAll(async () => {
  app = await startApp();
});
afterAll(async () => app?.close());

/** Screenshots at laptop and phone width for looking the pages over; only when VRD_SHOTS names a folder. */
async function shot(page: Page, name: string) {
  const dir = process.env.VRD_SHOTS;
  if (!dir) return;
  const size = page.viewportSize();
  await page.setViewportSize({ width: 1366, height: 800 });
  await page.screenshot({ path: `${dir}/${name}-1366.png`, fullPage: true });
  await page.setViewportSize({ width: 390, height: 844 });
  await page.screenshot({ path: `${dir}/${name}-390.png`, fullPage: true });
  if (size) await page.setViewportSize(size);
}

const item = (page: Page, name: string) => page.getByRole("button", { name: new RegExp(`^${name.replace(/[.?]/g, "\\$&")}, `) });

async function tapWrong(page: Page, words: string[]) {
  for (const w of words) {
    const b = item(page, w).first();
    await b.click();
    await page.getByRole("button", { name: `${w}, wrong` }).first().waitFor();
  }
}

async function placeNow(page: Page, name: string) {
  await page.goto(app.url + "#/students");
  await page.getByRole("link", { name }).click();
  await page.getByRole("link", { name: "Place now (60-second check)" }).click();
  await page.getByText("Child agreed?").waitFor();
}

it("places a child by touch through three early stops to L0, resuming after a reload", { timeout: 240000 }, async () => {
  const page = await app.open("", { viewport: { width: 1366, height: 800 } });
  await setUpLeadClub(page);
  await addChildren(page, app.url, [{ name: "Obinna" }]);
  await page.getByRole("link", { name: "Place now (60-second check)" }).first().click();
  await page.getByText("Use Form A — first assessment for Obinna; not the form the last child on this phone had.").waitFor();
  await page.getByText("Nnọọ! Kedu aha gị?").waitFor();
  await shot(page, "assent");
  await page.getByRole("button", { name: "Yes" }).click();

  await page.getByText("Card: Form A · Paragraph").waitFor();
  await tapWrong(page, ["Obi", "has", "a", "big", "red", "bag."]);
  await page.getByText("The first sentence all wrong. Smile and move to easier work: Words. Or keep going.").waitFor();
  await shot(page, "paragraph");
  await page.getByRole("button", { name: "Step down" }).click();
  await page.getByText("Card: Form A · Words").waitFor();

  // The run lives on in the store: a reload opens it where it was.
  await page.reload();
  await unlock(page);
  await page.getByText("Card: Form A · Words").waitFor({ timeout: 30000 });
  await tapWrong(page, ["cat", "bus", "hand", "fish", "stop"]);
  await page.getByRole("button", { name: "Step down" }).click();
  await page.getByText("Card: Form A · Letter sounds").waitFor();
  await page.getByText("says /æ/ · short sound, not the letter name").waitFor();
  await tapWrong(page, ["S", "a", "T", "p", "N"]);
  await page.getByText("The first 5 letters all wrong. Smile and end here: level L0. Or keep going.").waitFor();
  await page.getByRole("button", { name: "End" }).click();
  await page.getByRole("heading", { name: "Level L0" }).waitFor();
  await page.getByText("P1 · Phoneme gap").waitFor();
  await shot(page, "result");

  await page.getByRole("link", { name: "Back to Obinna" }).click();
  await page.locator(".placement-panel").getByText("Level L0").waitFor();
  // Placed once, in the level the result gives.
  await page.locator("dd", { hasText: /^B1$/ }).waitFor();
  await shot(page, "profile");
  await page.context().close();
});

it("runs Form B by keys to L2 with the rote flag, then a story finished early with questions to L4", { timeout: 240000 }, async () => {
  const page = await app.open("", { viewport: { width: 1366, height: 800 } });
  await setUpLeadClub(page);
  await addChildren(page, app.url, [{ name: "Amara" }, { name: "Kelechi" }, { name: "Chioma" }]);

  await placeNow(page, "Amara");
  await page.getByRole("button", { name: "Yes" }).click(); // Form A on this device now
  await page.getByText("Card: Form A · Paragraph").waitFor();
  // Stopped after one mark: no result, and the stop is stored — a reload offers a new check instead of
  // resuming the stopped one.
  await tapWrong(page, ["Obi"]);
  await page.getByRole("button", { name: "Stop without a result" }).click();
  await page.getByText("Stopped. This check gives no result.").waitFor();
  await page.reload();
  await unlock(page).catch(() => undefined);
  await page.getByText("Child agreed?").waitFor({ timeout: 30000 });
  expect(await page.getByText("Card: Form A · Paragraph").count()).toBe(0);
  await page.goto(app.url + "#/students");

  await placeNow(page, "Kelechi");
  await page.getByText(/^Use Form B — first assessment for Kelechi/).waitFor();
  await page.getByRole("button", { name: "Yes" }).click();
  await page.getByText("Card: Form B · Paragraph").waitFor();
  for (let i = 0; i < 4; i++) await page.keyboard.press("ArrowDown");
  await page.getByRole("button", { name: "clean, wrong" }).waitFor();
  await page.getByRole("button", { name: "Done" }).click();
  await page.getByText("Card: Form B · Words").waitFor();
  await page.getByText("Keys: ↑ right · ↓ wrong · ← → move · S self-corrected").waitFor();
  for (let i = 0; i < 5; i++) await page.keyboard.press("ArrowUp");
  await page.getByRole("button", { name: "Done" }).click();
  await page.getByText("Card: Form B · Made-up words").waitFor();
  await page.getByText("dap").waitFor();
  for (let i = 0; i < 3; i++) await page.keyboard.press("ArrowDown");
  await page.keyboard.press("s");
  await page.getByRole("button", { name: "sot, self-corrected, right" }).waitFor();
  await page.getByRole("button", { name: "Done" }).click();
  await page.getByRole("heading", { name: "Level L2" }).waitFor();
  await page.getByText("Rote memorizer — reads known words, cannot blend new ones").waitFor();

  await placeNow(page, "Chioma");
  await page.getByRole("button", { name: "Yes" }).click();
  await page.getByRole("checkbox", { name: "Fluent sentence reading" }).check();
  await page.getByRole("button", { name: "Done" }).click();
  await page.getByText(/^Card: Form [AB] · Story$/).waitFor();
  await page.getByRole("button", { name: "Start" }).click();
  await page.getByRole("button", { name: "Finished early" }).waitFor();
  await page.getByRole("button", { name: "Finished early" }).click();
  await page.getByRole("button", { name: "Fix marks" }).waitFor();
  await shot(page, "story");
  await page.getByRole("checkbox", { name: "Fluent" }).check();
  await page.getByRole("button", { name: "Done" }).click();
  await page.getByRole("heading", { name: "Questions" }).waitFor();
  const questions = page.locator("li.question");
  const n = await questions.count();
  expect(n).toBe(5);
  await shot(page, "questions");
  for (let i = 0; i < n; i++) {
    await questions.nth(i).getByRole("button", { name: "Right" }).click();
    await questions.nth(i).getByRole("button", { name: "Right", pressed: true }).waitFor();
  }
  await page.getByRole("button", { name: "Done" }).click();
  await page.getByRole("heading", { name: "Level L4" }).waitFor();
  await page.getByText("P0 · On track").waitFor();

  // A lead teacher moves the child to another level; a different level needs a reason.
  await page.getByRole("link", { name: "Back to Chioma" }).click();
  await page.getByRole("button", { name: "Change level" }).click();
  await page.getByLabel("Level").selectOption("B1");
  await page.getByRole("button", { name: "Save level" }).click();
  await page.getByText("Write one sentence on why.").waitFor();
  await page.getByLabel("Why?").fill("Reads well but needs the sounds first.");
  await page.getByRole("button", { name: "Save level" }).click();
  await page.getByText("Level changed.").waitFor();
  await page.getByText("Changed by a lead teacher: Reads well but needs the sounds first.").waitFor();
  await page.context().close();
});

it("enters a paper sheet to L1 with the route taken from the sheet", { timeout: 120000 }, async () => {
  const page = await app.open("", { viewport: { width: 390, height: 844 } });
  await setUpLeadClub(page);
  await addChildren(page, app.url, [{ name: "Ngozi" }]);
  await page.goto(app.url + "#/paper");
  await page.getByLabel("Child").selectOption({ label: "VBC-001 Ngozi" });
  await page.getByLabel("Date on the sheet").fill(localDate(1));
  await page.getByRole("button", { name: "Yes" }).click();
  await page.getByText("The sheet's date cannot be after today.").waitFor();
  await page.getByLabel("Date on the sheet").fill(localDate(-2));
  await page.getByRole("button", { name: "Yes" }).click();
  await page.getByText("Card: Form A · Paragraph").waitFor();
  await page.getByRole("button", { name: "Done" }).click();
  await page.getByText("The rule goes to 4 Words. Where did the sheet go?").waitFor();
  await page.getByRole("button", { name: "4 Words" }).click();
  await tapWrong(page, ["cat", "bus"]);
  await page.getByRole("button", { name: "Done" }).click();
  // Three words right sends the rule to the made-up words; the sheet went straight to the letters.
  await page.getByText("The rule goes to 5 Made-up words. Where did the sheet go?").waitFor();
  await page.getByRole("button", { name: "6 Letter sounds" }).click();
  await page.getByText("Card: Form A · Letter sounds").waitFor();
  await shot(page, "paper-letters");
  await tapWrong(page, ["S", "a", "T", "p", "N", "d"]);
  await page.getByRole("button", { name: "Done" }).click();
  await page.getByRole("button", { name: "Level L1" }).click();
  await page.getByRole("heading", { name: "Level L1" }).waitFor();
  expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(390);
  await page.context().close();
});
