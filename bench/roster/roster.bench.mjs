// Roster timings in Chromium: one check-in mark on a 60-check-in session (sealed read-change-write, and the
// whole check-in save with missed-week counts) against a raw IndexedDB put; roster search over 500 children.
import { launchPersistentChromium } from "../../tools/chromium.mjs";
import { startServer } from "../../tools/serve.mjs";
import { buildBenchPage } from "./build.mjs";

const ROUNDS = Number(process.env.ROUNDS ?? 200);
const dir = await buildBenchPage();
const server = await startServer(dir, 0);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const context = await launchPersistentChromium("vrd-roster-bench-");
try {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.rosterBench !== undefined);
  const r = await page.evaluate((n) => window.rosterBench.bench(n), ROUNDS);
  const row = (name, s) => `${name.padEnd(52)} ${s.median.toFixed(2).padStart(8)} ${s.p95.toFixed(2).padStart(8)}`;
  console.log(`\nroster, Chromium, ${ROUNDS} rounds                              median ms   p95 ms`);
  console.log(row("check-in mark: session read-change-write (sealed)", r.rcw));
  console.log(row("check-in save: mark + missed-week counts (20 sessions)", r.full));
  console.log(row("raw IndexedDB put of the same session record", r.raw));
  console.log(`ratio read-change-write / raw put (medians)          ${(r.rcw.median / r.raw.median).toFixed(2)}`);
  console.log(row("roster search, 500 children", r.search));
} finally {
  await context.close();
  server.close();
}
