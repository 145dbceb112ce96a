// Cost of one boundary call in the WebAssembly core inside Chromium, against the native benchmark's figure, and
// the per-item cost of one operation over 500 items in a single batched call.
import { launchChromium } from "../../tools/chromium.mjs";
import { execFileSync } from "node:child_process";
import { startServer } from "../../tools/serve.mjs";

// WINDOWS windows of CALLS / WINDOWS calls each.
const CALLS = 60000;
const WINDOWS = 30;
const ITEMS = 500;
const server = await startServer("build/web", 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => typeof globalThis.__vrdCall === "function", null, { timeout: 30000 });
  const wasm = await page.evaluate(
    ({ n, windows, items }) => {
      const call = globalThis.__vrdCall;
      const args = JSON.stringify(["Ọlá", "Ola"]);
      const pairs = Array.from({ length: items }, (_, i) => [`Ọlá ${i}`, `Ola ${i % 7}`]);
      const batchArgs = () => JSON.stringify(["text.compare", pairs]);
      for (let i = 0; i < 1000; i++) call("text.compare", args);
      // The best of several windows: on a machine shared with builds a single long window mostly measures
      // the scheduler, and the native figure is taken the same way.
      const per = n / windows;
      let best = Infinity;
      let t0 = 0;
      for (let w = 0; w < windows; w++) {
        t0 = performance.now();
        for (let i = 0; i < per; i++) call("text.compare", args);
        best = Math.min(best, ((performance.now() - t0) * 1e6) / per);
      }
      // 500 items, each answered and parsed as a page would: one call each, or one batched call. Four rounds a
      // window keep it well above the page timer's coarse steps.
      let single = Infinity;
      let batched = Infinity;
      for (let w = 0; w < windows; w++) {
        t0 = performance.now();
        for (let r = 0; r < 4; r++) for (const p of pairs) JSON.parse(call("text.compare", JSON.stringify(p)));
        single = Math.min(single, ((performance.now() - t0) * 1e6) / (4 * items));
        t0 = performance.now();
        for (let r = 0; r < 4; r++) {
          const answer = JSON.parse(call("api.batch", batchArgs()));
          if (!answer.ok || answer.value.length !== items) throw new Error("api.batch failed");
        }
        batched = Math.min(batched, ((performance.now() - t0) * 1e6) / (4 * items));
      }
      return { best, single, batched };
    },
    { n: CALLS, windows: WINDOWS, items: ITEMS },
  );
  const out = execFileSync(
    "build/native/bin/vrdcore_bench",
    [
      "--benchmark_filter=BM_Boundary(Compare|Batch500)$",
      "--benchmark_format=json",
      "--benchmark_min_time=0.02",
      `--benchmark_repetitions=${WINDOWS}`,
    ],
    { encoding: "utf8" },
  );
  const figures = {};
  for (const b of JSON.parse(out).benchmarks)
    if (b.run_type === "iteration") figures[b.run_name] = Math.min(figures[b.run_name] ?? Infinity, b.real_time);
  const native = figures.BM_BoundaryCompare;
  const nativeItem = figures.BM_BoundaryBatch500 / ITEMS;
  const row = (name, ns, base) => console.log(`${name.padEnd(46)}${ns.toFixed(0).padStart(8)}   ${(ns / base).toFixed(2)}`);
  console.log(`\nboundary call text.compare, best of ${WINDOWS} windows   ns/call   / native`);
  row("native", native, native);
  row("WebAssembly in Chromium", wasm.best, native);
  console.log(`\n${ITEMS} items of text.compare, parsed             ns/item   / native batch`);
  row("native, api.batch", nativeItem, nativeItem);
  row("WebAssembly in Chromium, one call each", wasm.single, nativeItem);
  row("WebAssembly in Chromium, api.batch", wasm.batched, nativeItem);
} finally {
  await browser.close();
  server.close();
}
