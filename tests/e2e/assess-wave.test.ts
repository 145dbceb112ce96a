// The big assessment in Chromium: a full Baseline on a phone (gate with the timed passage, its questions,
// the letter grid with the 250 ms clock, an early-stopped made-up word grid, wrap-up), resumed after a
// reload; and a paper sheet typed in without a clock.
import { afterAll, beforeAll, expect, it } from "vitest";
import { cpSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { startApp, webDir, type App } from "./harness";
import { addChildren, PIN, setUpLeadClub, unlock } from "./fixtures";
// @ts-expect-error plain JavaScript module shared with the store benchmark
import { buildTestPages } from "../../web/test-pages/build.mjs";

let app: App;
beforeAll(async () => {
  // The app and the test-only store page from one origin, so the store page can reach the app's own data.
  const root = mkdtempSync(join(tmpdir(), "vrd-wave-"));
  cpSync(webDir, root, { recursive: true });
  cpSync((await buildTestPages()) as string, root, { recursive: true });
  app = await startApp(root);
}, 120000);
afterAll(async () => app?.close());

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

type Rec = Record<string, unknown>;
/** Runs `fn` against the app's own store, unlocked with the PIN, from the test page of the same origin. */
async function withStore<T>(page: Page, fn: string): Promise<T> {
  const store = await page.context().newPage();
  await store.goto(app.url + "store.html");
  await store.evaluate(() => window.storeTest.ready);
  const out = await store.evaluate(
    async ([pin, body]) => {
      const { RecordStore } = window.storeTest.store;
      const s = new RecordStore() as unknown as {
        listTeachersForLogin(): Promise<{ teacher_id: string }[]>;
        unlock(id: string, pin: string): Promise<unknown>;
      };
      const [t] = await s.listTeachersForLogin();
      await s.unlock(t.teacher_id, pin);
      return (new Function("s", `return (async () => { ${body} })()`) as (s: unknown) => Promise<unknown>)(s);
    },
    [PIN, fn] as const,
  );
  await store.close();
  return out as T;
}

/** The club with the big assessment switched on (default windows); the page unlocks again to read it. */
async function switchWavesOn(page: Page) {
  await withStore(
    page,
    `const [c] = await s.cohorts.list();
     await s.cohorts.put({ ...c, config: { ...(c.config ?? {}), wave_windows: {
       BASELINE: { from_week: 1, to_week: 2 }, MIDLINE: { from_week: 12, to_week: 13 }, ENDLINE: { from_week: 24, to_week: 25 } } } });`,
  );
  await page.reload();
  await unlock(page);
}

const item = (page: Page, name: string) => page.getByRole("button", { name: new RegExp(`^${name.replace(/[.?]/g, "\\$&")}, `) }).first();

async function childId(page: Page): Promise<string> {
  return page.evaluate(() => new URLSearchParams(location.hash.split("?")[1]).get("id") ?? "");
}

it("runs a full Baseline on a phone and resumes it after a reload", { timeout: 240000 }, async () => {
  const page = await app.open("", { viewport: { width: 390, height: 844 }, serviceWorkers: "block" });
  await setUpLeadClub(page);
  await addChildren(page, app.url, [{ name: "Chiamaka" }]);
  const id = await childId(page);
  await switchWavesOn(page);

  await page.goto(app.url + `#/assess/wave?student=${id}`);
  await page.getByRole("heading", { name: "Big assessment · Chiamaka" }).waitFor();
  await page.getByText("Baseline · Big form 1 · forms not reviewed yet").waitFor();
  await page.getByText("Nnọọ! Kedu aha gị?").waitFor();
  await page.getByRole("button", { name: "Yes" }).click();
  await page.getByText("Ndewo! Kedu aha gị?").waitFor();
  await shot(page, "wave-intro");
  await page.getByRole("button", { name: "Start the reading game" }).click();

  // The gate: a fluent paragraph leads to the timed passage (right/wrong only).
  await page.getByText("Card: Big form 1 · Paragraph").waitFor();
  await page.getByRole("checkbox", { name: "Fluent sentence reading" }).check();
  await page.getByRole("button", { name: "Done" }).click();
  await page.getByText("Card: Big form 1 · Passage").waitFor();
  await page.getByRole("button", { name: "Start" }).click();
  await item(page, "grandpa").click();
  await page.getByRole("button", { name: "grandpa, wrong", exact: true }).waitFor();
  // A second tap makes it right again, never self-corrected.
  await item(page, "grandpa").click();
  await page.getByRole("button", { name: "grandpa, right", exact: true }).waitFor();
  await item(page, "plant").click();
  await page.getByRole("button", { name: "plant, wrong", exact: true }).waitFor();
  await page.getByRole("button", { name: "Finished early" }).click();
  await item(page, "hole.").click(); // the bracket: last word read
  await page.getByRole("checkbox", { name: "Fluent" }).check();
  await shot(page, "wave-passage");
  await page.getByRole("button", { name: "Done" }).click();

  // Three questions unlocked by "hole.".
  await page.getByText("What do Uche and his grandpa plant?").waitFor();
  await page.getByText("How many seeds go in each hole?").waitFor();
  expect(await page.getByText("What do they cover the seeds with?").count()).toBe(0);
  for (const q of ["WA_Q1", "WA_Q2", "WA_Q3"]) {
    const group = page.getByRole("group", { name: `${q} answer` });
    await group.getByRole("button", { name: "Right" }).click();
    await group.getByRole("button", { name: "Right", pressed: true }).waitFor();
  }
  await page.getByRole("button", { name: "Done" }).click();
  await page.getByText("Card: Big form 1 · Letter-sound grid").waitFor();

  // The run lives on in the store: a reload opens it where it was.
  await page.reload();
  await unlock(page);
  await page.getByText("Card: Big form 1 · Letter-sound grid").waitFor({ timeout: 30000 });

  // The clock counts down from 1:00 on its 250 ms tick.
  const clock = page.getByRole("timer");
  expect(await clock.textContent()).toBe("1:00");
  await page.getByRole("button", { name: "Start" }).click();
  await page.waitForFunction(() => /^0:5\d$/.test(document.querySelector("[role=timer]")?.textContent ?? ""), null, { timeout: 5000 });
  await item(page, "a").click();
  await page.getByRole("button", { name: "a, wrong", exact: true }).waitFor();
  await item(page, "t").click();
  await page.getByRole("button", { name: "t, wrong", exact: true }).waitFor();
  await shot(page, "wave-letters");
  await page.getByRole("button", { name: "Finished early" }).click();
  await item(page, "x").click(); // last item read: 25
  await page.getByRole("button", { name: "x, right, last read", exact: true }).waitFor();
  await page.getByRole("button", { name: "Done" }).click();

  // Made-up words: the first row all wrong offers the early stop.
  await page.getByText("Card: Big form 1 · Made-up word grid").waitFor();
  await page.getByRole("button", { name: "Start" }).click();
  for (const w of ["nak", "mip", "rog", "lep", "dus"]) {
    await item(page, w).click();
    await page.getByRole("button", { name: `${w}, wrong` }).waitFor();
  }
  await page.getByRole("button", { name: "Stop early" }).click();

  // The passage was read in the gate: straight to the wrap-up.
  await page.getByRole("heading", { name: "After the child leaves" }).waitFor();
  await page.getByText("Stopped early (first row all wrong) · 0").waitFor();
  await page.getByText("3 of 3 (100%)").waitFor();
  await page.getByText(/ · 23 right of 25 in \d+ s$/).waitFor();
  await page.getByRole("checkbox", { name: /^th sound/ }).check();
  await page.getByRole("checkbox", { name: /^th sound/, checked: true }).waitFor();
  await page.getByLabel("Note").fill("Reads with care.");
  await shot(page, "wave-wrap");
  await page.getByRole("button", { name: "Finish" }).click();
  await page.getByText("Ị mere nke ọma! Daalụ!").waitFor();
  await page.getByText("Note: Reads with care.").waitFor();
  expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(390);

  const [rec] = await withStore<Rec[]>(page, `return (await s.assessments.list()).filter((a) => a.wave);`);
  expect(rec).toMatchObject({ status: "COMPLETED", source: "APP", form_id: "WAVE_A" });
  expect(rec).not.toHaveProperty("wave_machine_state");
  expect(rec.wave).toMatchObject({
    wave: "BASELINE",
    l1_flags: ["L1-TH"],
    note: "Reads with care.",
    orf: { last_item_index: 23, incorrect_indices: [5] },
    nonword: { early_stop: true, correct_count: 0 },
    letter: { last_item_index: 25, incorrect_indices: [2, 3], correct_count: 23 },
  });
  expect((rec.computed_result as Rec).assigned_level).toBe("L4");
  await page.context().close();
});

it("types a paper sheet into the same events, with no clock and no duration", { timeout: 240000 }, async () => {
  const page = await app.open("", { viewport: { width: 1366, height: 800 }, serviceWorkers: "block" });
  await setUpLeadClub(page);
  await addChildren(page, app.url, [{ name: "Ikenna" }]);
  await switchWavesOn(page);

  await page.goto(app.url + "#/paper/wave");
  await page.getByRole("heading", { name: "Enter a big assessment sheet" }).waitFor();
  await page.getByLabel("Child").selectOption({ label: await page.locator("option", { hasText: "Ikenna" }).innerText() });
  await page.getByRole("button", { name: "Baseline", pressed: true }).waitFor();
  await page.getByRole("button", { name: "Big form 2" }).click();
  await page.getByText("Baseline · Big form 2 · forms not reviewed yet").waitFor();
  await shot(page, "wave-paper-start");
  await page.getByRole("button", { name: "Yes" }).click();

  // Paragraph halting → words (all right) → made-up words (all right): L2, so the passage comes after the grids.
  await page.getByText("Card: Big form 2 · Paragraph").waitFor();
  await page.getByRole("checkbox", { name: "Halting (word by word)" }).check();
  await page.getByRole("button", { name: "Done" }).click();
  await page.getByText("Card: Big form 2 · Words").waitFor();
  await page.getByRole("button", { name: "Done" }).click();
  await page.getByText("Card: Big form 2 · Made-up words").waitFor();
  await page.getByRole("button", { name: "Done" }).click();

  for (const [card, last] of [
    ["Letter-sound grid", "ch"],
    ["Made-up word grid", "wud"],
    ["Passage", "home."],
  ]) {
    await page.getByText(`Card: Big form 2 · ${card}`).waitFor();
    expect(await page.getByRole("timer").count()).toBe(0);
    await page.getByLabel("Seconds on the sheet").fill("60");
    await page.getByRole("button", { name: "Set time" }).click();
    await page.getByText(/^Time! Tap the last (item|word) the child read\.$/).waitFor();
    if (card === "Passage") await shot(page, "wave-paper-passage");
    await item(page, last).click();
    await page.getByRole("button", { name: new RegExp(`^${last.replace(".", "\\.")}, right, last read`) }).waitFor();
    await page.getByRole("button", { name: "Done" }).click();
  }
  for (const q of ["WB_Q1", "WB_Q2", "WB_Q3", "WB_Q4", "WB_Q5"]) {
    const group = page.getByRole("group", { name: `${q} answer` });
    await group.getByRole("button", { name: q === "WB_Q5" ? "Wrong" : "Right" }).click();
    await group.getByRole("button", { pressed: true }).waitFor();
  }
  await page.getByRole("button", { name: "Done" }).click();
  await page.getByRole("heading", { name: "After the child leaves" }).waitFor();
  await page.getByText("4 of 5 (80%)").waitFor();
  await page.getByText("Ready for the next level").waitFor();
  await page.getByRole("button", { name: "Finish" }).click();
  await page.getByText("You did very well! Thank you!").waitFor();

  const [rec] = await withStore<Rec[]>(page, `return (await s.assessments.list()).filter((a) => a.wave);`);
  expect(rec).toMatchObject({ status: "COMPLETED", source: "PAPER", duration_sec: null, form_id: "WAVE_B" });
  expect(rec.wave).toMatchObject({
    wave: "BASELINE",
    rti_profile: "NEXT_LEVEL_READY",
    orf: { elapsed_sec: 60, last_item_index: 54, correct_count: 54 },
    letter: { last_item_index: 26 },
    comprehension: { asked: 5, correct: 4 },
  });
  expect((rec.computed_result as Rec).assigned_level).toBe("L2");
  await page.context().close();
});
