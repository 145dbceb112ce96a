// Class timings in Chromium: the class check the unlock waits for (300 children, nothing to change), a buddy
// suggestion for 60 children with 20 earlier plans, and one check-in mark for comparison.
import { launchPersistentChromium } from "../../tools/chromium.mjs";
import { startServer } from "../../tools/serve.mjs";
import { buildBenchPage } from "./build.mjs";

const ROUNDS = Number(process.env.ROUNDS ?? 30);
const dir = await buildBenchPage();
const server = await startServer(dir, 0);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const context = await launchPersistentChromium("vrd-classes-bench-");
try {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.classesBench !== undefined);
  const r = await page.evaluate((n) => window.classesBench.bench(n), ROUNDS);
  const row = (name, s) => `${name.padEnd(56)} ${s.median.toFixed(2).padStart(8)} ${s.p95.toFixed(2).padStart(8)}`;
  console.log(`\nclasses, Chromium, ${ROUNDS} rounds                                median ms   p95 ms`);
  console.log(row("class check, 300 children, nothing to change (sealed)", r.check));
  console.log(row("  of which: reading the club's classes and children", r.reads));
  console.log(row("  of which: the class rule in the core", r.rule));
  console.log(row("unlock: PIN derivation at the chosen count", r.unlock));
  const share = r.check.median / (r.unlock.median + r.check.median);
  console.log(`class check / (unlock + class check), medians                ${(100 * share).toFixed(1)} %`);
  console.log(row("buddy suggestion, 60 children, 20 earlier plans", r.suggest));
  console.log(row("one check-in mark (sealed read-change-write)", r.mark));
  console.log(`suggestion / check-in mark (medians)                     ${(r.suggest.median / r.mark.median).toFixed(2)}`);
} finally {
  await context.close();
  server.close();
}
