// Skill-check timing in Chromium: one MARK on a running part, tap to stored (event applied by the core,
// record sealed and written), against a raw IndexedDB put of the same record.
import { launchPersistentChromium } from "../../tools/chromium.mjs";
import { startServer } from "../../tools/serve.mjs";
import { buildBenchPage } from "./build.mjs";

const ROUNDS = Number(process.env.ROUNDS ?? 200);
const dir = await buildBenchPage();
const server = await startServer(dir, 0);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const context = await launchPersistentChromium("vrd-skill-bench-");
try {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.skillBench !== undefined);
  const r = await page.evaluate((n) => window.skillBench.bench(n), ROUNDS);
  const row = (name, s) => `${name.padEnd(52)} ${s.median.toFixed(2).padStart(8)} ${s.p95.toFixed(2).padStart(8)}`;
  console.log(`\nskill check, Chromium, ${ROUNDS} rounds                         median ms   p95 ms`);
  console.log(row("one MARK, tap to stored (event + sealed write)", r.tap));
  console.log(row("raw IndexedDB put of the same record", r.raw));
  console.log(`ratio tap-to-stored / raw put (medians)              ${(r.tap.median / r.raw.median).toFixed(2)}`);
} finally {
  await context.close();
  server.close();
}
