// A large lesson plan (40 blocks, 40 class parts, 400 lessons) read, timed and laid out as a timeline by the
// WebAssembly core in Chromium, against the native figure of the same work.
import { launchChromium } from "../../tools/chromium.mjs";
import { execFileSync } from "node:child_process";
import { startServer } from "../../tools/serve.mjs";

const ROUNDS = 200;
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
