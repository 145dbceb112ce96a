// Placement-check timing in Chromium: one mark tap, tap to stored (event applied by the core, record kept in
// step, sealed and written by the write-behind saver), against a raw IndexedDB put of the same record.
import { launchPersistentChromium } from "../../tools/chromium.mjs";
import { startServer } from "../../tools/serve.mjs";
import { buildBenchPage } from "./build.mjs";

const ROUNDS = Number(process.env.ROUNDS ?? 200);
const dir = await buildBenchPage();
const server = await startServer(dir, 0);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const context = await launchPersistentChromium("vrd-placement-bench-");
try {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.placementBench !== undefined);
  const r = await page.evaluate((n) => window.placementBench.bench(n), ROUNDS);
  const row = (name, s) => `${name.padEnd(52)} ${s.median.toFixed(2).padStart(8)} ${s.p95.toFixed(2).padStart(8)}`;
  console.log(`\nplacement check, Chromium, ${ROUNDS} rounds                     median ms   p95 ms`);
  console.log(row("one mark tap, tap to stored (saver, sealed)", r.tap));
  console.log(row("raw IndexedDB put of the same record", r.raw));
  console.log(`ratio tap-to-stored / raw put (medians)              ${(r.tap.median / r.raw.median).toFixed(2)}`);
} finally {
  await context.close();
  server.close();
}
