// Letter-grid tap to stored, in Chromium on the real pages: from the click on a letter of the big assessment's
// timed grid to the end of the IndexedDB transaction that writes the sealed record (the write-behind saver's
// put), one tap at a time. Median and 95th percentile, and both as a share of the grid clock's 250 ms tick.
import { cpSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchChromium } from "../../tools/chromium.mjs";
import { startServer } from "../../tools/serve.mjs";
import { localDate, setUpLeadClub } from "../lib/club.mjs";
import { buildTestPages } from "../../web/test-pages/build.mjs";

const TAPS = 120;
const TICK_MS = 250;
const PIN = "246810";
// The app and the test-only store page from one origin, so the store page can switch the big assessment on.
const root = mkdtempSync(join(tmpdir(), "vrd-wave-bench-"));
cpSync("build/web", root, { recursive: true });
cpSync(await buildTestPages(), root, { recursive: true });
const server = await startServer(root, 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchChromium();


// Every finished write transaction on the assessments table, by the time it completed.
const watchWrites = () => {
  globalThis.__stored = [];
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...args) {
    if (this.name === "assessments") {
      const tx = this.transaction;
      if (!tx.__watched) {
        tx.__watched = true;
        tx.addEventListener("complete", () => globalThis.__stored.push(performance.now()));
      }
    }
    return put.apply(this, args);
  };
};

async function setUpClub(page) {
  await setUpLeadClub(page, url, PIN);
  await page.goto(url + "#/students/new");
  await page.getByLabel("Name", { exact: true }).fill("Adaeze");
  await page.getByLabel("Age").fill("8");
  await page.getByRole("checkbox", { name: "A parent or guardian signed the consent form" }).check();
  await page.getByLabel("Consent form number").fill("F-1");
  await page.getByLabel("Date on the consent form").fill(localDate(-40));
  await page.getByRole("button", { name: "Add the child" }).click();
  await page.getByText("Child added.").waitFor();
  return page.evaluate(() => new URLSearchParams(location.hash.split("?")[1]).get("id") ?? "");
}

// The big assessment switched on, through the app's own store on the test page of the same origin.
async function switchWavesOn(context) {
  const store = await context.newPage();
  await store.goto(url + "store.html");
  await store.evaluate(() => window.storeTest.ready);
  await store.evaluate(async (pin) => {
    const s = new window.storeTest.store.RecordStore();
    const [t] = await s.listTeachersForLogin();
    await s.unlock(t.teacher_id, pin);
    const [c] = await s.cohorts.list();
    const w = (a, b) => ({ from_week: a, to_week: b });
    await s.cohorts.put({ ...c, config: { ...(c.config ?? {}), wave_windows: { BASELINE: w(1, 2), MIDLINE: w(12, 13), ENDLINE: w(24, 25) } } });
  }, PIN);
  await store.close();
}

const pct = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.ceil((p / 100) * s.length) - 1)];
};

try {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, serviceWorkers: "block" });
  await context.addInitScript(watchWrites);
  const page = await context.newPage();
  const child = await setUpClub(page);
  await switchWavesOn(context);
  await page.goto(url + `#/assess/wave?student=${child}`);
  await page.reload();
  await page.getByText("Enter your PIN").first().waitFor();
  await page.keyboard.type(PIN);
  await page.getByRole("button", { name: "Yes" }).click();
  await page.getByRole("button", { name: "Start the reading game" }).click();
  // The shortest way to the grid: paragraph not fluent, every word and made-up word right (level L2).
  for (const card of ["Paragraph", "Words", "Made-up words"]) {
    await page.getByText(`Card: Big form 1 · ${card}`).waitFor();
    await page.getByRole("button", { name: "Done" }).click();
  }
  await page.getByText("Card: Big form 1 · Letter-sound grid").waitFor();
  await page.getByRole("button", { name: "Start" }).click();
  await page.getByRole("button", { name: "Finished early" }).waitFor();

  const times = await page.evaluate(async (taps) => {
    const items = [...document.querySelectorAll(".timed-items .item")];
    const out = [];
    for (let k = 0; k < taps; k++) {
      const before = globalThis.__stored.length;
      const t0 = performance.now();
      items[k % 40].click();
      while (globalThis.__stored.length === before) await new Promise((r) => setTimeout(r, 0));
      out.push(globalThis.__stored[before] - t0);
      // Let the saver settle so each tap is measured on its own.
      await new Promise((r) => setTimeout(r, 30));
    }
    return out;
  }, TAPS);
  const median = pct(times, 50);
  const p95 = pct(times, 95);
  console.log(`\nbig assessment letter grid: tap to stored (${TAPS} taps, Chromium, 390 px)   ms   share of the ${TICK_MS} ms tick`);
  console.log(`median                                                              ${median.toFixed(1).padStart(6)}   ${(median / TICK_MS).toFixed(2)}`);
  console.log(`95th percentile                                                     ${p95.toFixed(1).padStart(6)}   ${(p95 / TICK_MS).toFixed(2)}`);
} finally {
  await browser.close();
  server.close();
  rmSync(root, { recursive: true, force: true });
}
