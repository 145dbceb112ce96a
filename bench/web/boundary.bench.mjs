// Cost of one boundary call in the WebAssembly core inside Chromium, against the native CLI's benchmark figure.
import { launchChromium } from "../../tools/chromium.mjs";
import { execFileSync } from "node:child_process";
import { startServer } from "../../tools/serve.mjs";

const CALLS = 20000;
const server = await startServer("build/web", 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => typeof globalThis.__vrdCall === "function", null, { timeout: 30000 });
  const wasm = await page.evaluate((n) => {
    const args = JSON.stringify(["Ọlá", "Ola"]);
    for (let i = 0; i < 1000; i++) globalThis.__vrdCall("text.compare", args);
    const t0 = performance.now();
    for (let i = 0; i < n; i++) globalThis.__vrdCall("text.compare", args);
    return ((performance.now() - t0) * 1e6) / n;
  }, CALLS);
  const out = execFileSync("build/native/bin/vrdcore_bench", ["--benchmark_filter=BM_BoundaryCompare",
    "--benchmark_format=json", "--benchmark_min_time=0.2"], { encoding: "utf8" });
  const native = JSON.parse(out).benchmarks[0].real_time;
  console.log("\nboundary call text.compare   ns/call");
  console.log(`native                        ${native.toFixed(0)}`);
  console.log(`WebAssembly in Chromium       ${wasm.toFixed(0)}`);
  console.log(`ratio wasm / native           ${(wasm / native).toFixed(2)}`);
} finally {
  await browser.close();
  server.close();
}
