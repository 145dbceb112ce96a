// To assess in Chromium on a club of 120 children, 24 sessions and 3,000 assessments, against opening the
// roster page on the same club.
import { launchPersistentChromium } from "../../tools/chromium.mjs";
import { startServer } from "../../tools/serve.mjs";
import { buildBenchPage } from "./build.mjs";

const ROUNDS = Number(process.env.ROUNDS ?? 20);
const dir = await buildBenchPage();
const server = await startServer(dir, 0);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const context = await launchPersistentChromium("vrd-assessment-bench-");
try {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.assessmentBench !== undefined);
  const r = await page.evaluate((n) => window.assessmentBench.bench(n), ROUNDS);
  const row = (name, s) => `${name.padEnd(56)} ${s.median.toFixed(1).padStart(8)} ${s.p95.toFixed(1).padStart(8)}`;
  console.log(`\nTo assess, Chromium, 120 children, 3,000 assessments, ${ROUNDS} rounds   median ms   p95 ms`);
  console.log(`${"To assess, first opening (takes the list)".padEnd(56)} ${r.first.toFixed(1).padStart(8)}`);
  console.log(row("To assess, opening (read, catch-up flags, list, cards)", r.toAssess));
  console.log(row("To assess, list and cards alone (core)", r.view));
  console.log(row("roster page, opening (children, sessions, marks)", r.roster));
  console.log(`ratio To assess / roster page (medians)                   ${(r.toAssess.median / r.roster.median).toFixed(2)}`);
} finally {
  await context.close();
  server.close();
}
