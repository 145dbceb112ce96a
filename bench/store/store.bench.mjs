// Sealed record store against raw IndexedDB in Chromium: records per second for a batched write and list().
import { launchPersistentChromium } from "../../tools/chromium.mjs";
import { startServer } from "../../tools/serve.mjs";
import { buildTestPages } from "../../web/test-pages/build.mjs";

const dir = await buildTestPages();
const server = await startServer(dir, 0);
const url = `http://127.0.0.1:${server.address().port}/store.html`;
const context = await launchPersistentChromium("vrd-store-bench-");
try {
  const page = await context.newPage();
  await page.goto(url);
  await page.evaluate(() => window.storeTest.ready);
  const rows = await page.evaluate(() => window.storeTest.bench([1000, 10000]));
  console.log("\nrecord store (sealed) vs raw IndexedDB, Chromium; half children, half assessments; best of 3 rounds");
  console.log("(last column: against raw IndexedDB carrying the same indexes as the store's tables)");
  console.log("records  case             sealed rec/s   raw rec/s   sealed/raw   sealed/raw same indexes");
  for (const r of rows)
    console.log(
      `${String(r.records).padStart(7)}  ${r.case.padEnd(15)}  ${r.sealedPerSec.toFixed(0).padStart(12)}  ` +
        `${r.rawPerSec.toFixed(0).padStart(10)}   ${r.ratio.toFixed(2).padStart(9)}   ${r.rawIndexedRatio.toFixed(2).padStart(9)}`,
    );
  const steps = await page.evaluate(() => window.storeTest.breakdown(10000));
  console.log(`\nwhere the time goes, ${steps.records} records, ms per 1,000 records (best of 3)`);
  for (const [part, figures] of [["batched write", steps.write], ["list()", steps.list]])
    for (const [step, ms] of Object.entries(figures)) console.log(`${part.padEnd(15)} ${step.padEnd(42)} ${ms.toFixed(1).padStart(8)}`);
} finally {
  await context.close();
  server.close();
}
