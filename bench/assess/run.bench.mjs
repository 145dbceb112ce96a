// A whole placement run's core calls in the WebAssembly core inside Chromium, against the native figure
// (bench/core/assess.bench.cpp makes the same calls).
import { launchChromium } from "../../tools/chromium.mjs";
import { execFileSync } from "node:child_process";
import { startServer } from "../../tools/serve.mjs";

const RUNS = 200;
const server = await startServer("build/web", 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => typeof globalThis.__vrdCall === "function", null, { timeout: 30000 });
  const wasmUs = await page.evaluate((runs) => {
    const call = (op, args) => JSON.parse(globalThis.__vrdCall(op, JSON.stringify(args))).value;
    let t = 0;
    const at = () => `2026-03-10T09:00:${String(t++ % 60).padStart(2, "0")}.000Z`;
    const tap = (i) => ({ type: "ITEM", index: i, action: { kind: "tap" }, at: at() });
    const events = [{ type: "ASSENT", granted: true, at: at() }];
    for (let i = 0; i < 6; i++) events.push(tap(i));
    events.push({ type: "STEP_DOWN", at: at() });
    for (let i = 0; i < 5; i++) events.push(tap(i));
    events.push({ type: "STEP_DOWN", at: at() });
    for (let i = 0; i < 6; i++) events.push(tap(i));
    events.push({ type: "LETTERS_DONE", at: at() });
    const opts = {
      assessment_id: "a1", cohort: { cohort_id: "c1", start_date: "2026-03-02" }, student_id: "s1", device_id: "d1",
      teacher: null, form_id: "FORM_A", class_session_id: null, now: "2026-03-10T09:00:00.000Z", today: "2026-03-10",
    };
    const student = { student_id: "s1", current_group: null };
    const run = () => {
      let rec = call("assess.newAssessment", [opts]);
      for (const e of events) {
        const st = call("assess.applyEvent", [null, rec.machine_state, e]);
        rec = call("assess.syncRecord", [rec, st, null, { student, previous: null, config: null }, e.at]);
      }
      return rec;
    };
    for (let i = 0; i < 20; i++) run();
    const t0 = performance.now();
    for (let i = 0; i < runs; i++) run();
    return ((performance.now() - t0) * 1000) / runs;
  }, RUNS);
  const out = execFileSync("build/native/bin/vrdcore_bench", ["--benchmark_filter=BM_PlacementWholeRun",
    "--benchmark_format=json", "--benchmark_min_time=0.2"], { encoding: "utf8" });
  const native = JSON.parse(out).benchmarks[0].real_time;
  console.log("\nplacement run (20 events, record kept in step)   µs/run");
  console.log(`native                                          ${native.toFixed(0)}`);
  console.log(`WebAssembly in Chromium                         ${wasmUs.toFixed(0)}`);
  console.log(`ratio wasm / native                             ${(wasmUs / native).toFixed(2)}`);
} finally {
  await browser.close();
  server.close();
}
