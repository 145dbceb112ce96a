// A large lesson plan (40 blocks, 40 class parts, 400 lessons) read, timed and laid out as a timeline by the
// WebAssembly core in Chromium, against the native figure of the same work; and one planner edit from the
// click to the session stored (sealed read-change-write in IndexedDB) against a raw IndexedDB put.
import { launchChromium, launchPersistentChromium } from "../../tools/chromium.mjs";
import { buildBenchPage } from "./build.mjs";
import { execFileSync } from "node:child_process";
import { startServer } from "../../tools/serve.mjs";

const ROUNDS = 200;
const EDITS = Number(process.env.ROUNDS ?? 100);
const server = await startServer("build/web", 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => typeof globalThis.__vrdCall === "function", null, { timeout: 30000 });
  const result = await page.evaluate((rounds) => {
    const call = (op, args) => JSON.parse(globalThis.__vrdCall(op, JSON.stringify(args))).value;
    let plan = call("programme.newPlan", ["club_standard_120", "L01"]);
    const cycle = ["station_split", "storytelling", "buddy_reading", "tiered_qa"];
    for (let i = 0; plan.blocks.length < 40; i++) plan = call("programme.addBlock", [plan, cycle[i % 4]]);
    const classes = [];
    const pick = { "": { pack: "SEASON_A", lesson: "L02" } };
    for (let c = 0; c < 13; c++) {
      const key = `team-${c}`;
      classes.push({ key, level: c < 5 ? "B1" : "INT" });
      pick[key] = { pack: "SEASON_B", lesson: "L03" };
      for (let k = 0; k < 4 && c < 10; k++) plan = call("programme.addClassPart", [plan, key, "", "EXTRA_PRACTICE"]);
    }
    plan = call("programme.fillDefaultLessons", [plan, classes, pick]);
    const readArgs = JSON.stringify([plan, null]);
    const timelineArgs = JSON.stringify([plan.blocks, "3_ADULTS", null]);
    const once = () => {
      globalThis.__vrdCall("programme.readPlan", readArgs);
      globalThis.__vrdCall("programme.planTiming", readArgs);
      globalThis.__vrdCall("programme.buildTimeline", timelineArgs);
    };
    for (let i = 0; i < 20; i++) once();
    const t0 = performance.now();
    for (let i = 0; i < rounds; i++) once();
    return { us: ((performance.now() - t0) * 1000) / rounds, lessons: Object.keys(plan.lessons).length, parts: plan.class_blocks.length };
  }, ROUNDS);
  const out = execFileSync("build/native/bin/vrdcore_bench", ["--benchmark_filter=BM_PlanReadTimingTimeline",
    "--benchmark_format=json", "--benchmark_min_time=0.2"], { encoding: "utf8" });
  const native = JSON.parse(out).benchmarks[0].real_time;
  console.log(`\nplan read + timing + timeline (40 blocks, ${result.parts} parts, ${result.lessons} lessons)   µs`);
  console.log(`native                        ${native.toFixed(0)}`);
  console.log(`WebAssembly in Chromium       ${result.us.toFixed(0)}`);
  console.log(`ratio wasm / native           ${(result.us / native).toFixed(2)}`);
} finally {
  await browser.close();
  server.close();
}

// The edit-to-stored half: the planner's own save path on a persistent profile (real IndexedDB on disk).
const dir = await buildBenchPage();
const editServer = await startServer(dir, 0);
const context = await launchPersistentChromium("vrd-plans-bench-");
try {
  const page = await context.newPage();
  await page.goto(`http://127.0.0.1:${editServer.address().port}/index.html`);
  await page.waitForFunction(() => window.plansBench !== undefined);
  const r = await page.evaluate((n) => window.plansBench.bench(n), EDITS);
  const row = (name, s) => `${name.padEnd(52)} ${s.median.toFixed(2).padStart(8)} ${s.p95.toFixed(2).padStart(8)}`;
  console.log(`\nplanner edit, Chromium, ${EDITS} rounds                          median ms   p95 ms`);
  console.log(row("one plan edit to stored (sealed read-change-write)", r.edit));
  console.log(row("raw IndexedDB put of the same session record", r.raw));
  console.log(`ratio edit / raw put (medians)                       ${(r.edit.median / r.raw.median).toFixed(2)}`);
} finally {
  await context.close();
  editServer.close();
}
