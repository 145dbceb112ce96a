// checkDecodableAt on a 300-word story in the WebAssembly core inside Chromium, against the native figure.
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
  const wasm = await page.evaluate((n) => {
    const words = ["Ada", "and", "Obi", "sat", "on", "the", "mat", "by", "the", "rain", "shelter", "a", "goat", "ran",
      "past", "with", "a", "big", "drum", "they", "jumped", "and", "sang", "quite", "a", "great", "song", "in", "the",
      "market"];
    let story = "";
    for (let i = 0; i < 300; i++) story += (i ? " " : "") + words[i % 30] + (i % 12 === 11 ? "." : "");
    const args = JSON.stringify([story, "INT", "L05", null]);
    const t0 = performance.now();
    globalThis.__vrdCall("programme.checkDecodableAt", args);
    const first = performance.now() - t0;
    for (let i = 0; i < 20; i++) globalThis.__vrdCall("programme.checkDecodableAt", args);
    const t1 = performance.now();
    for (let i = 0; i < n; i++) globalThis.__vrdCall("programme.checkDecodableAt", args);
    const ms = (performance.now() - t1) / n;
    const t2 = performance.now();
    globalThis.__vrdCall("programme.validatePhonicsContent", "[]");
    return { first, ms, validate: performance.now() - t2 };
  }, RUNS);
  const out = execFileSync("build/native/bin/vrdcore_bench", ["--benchmark_filter=BM_CheckDecodableAt300Words",
    "--benchmark_format=json", "--benchmark_min_time=0.2"], { encoding: "utf8" });
  const nativeMs = JSON.parse(out).benchmarks[0].real_time / 1e6;
  console.log("\ncheckDecodableAt, 300-word story   words/ms");
  console.log(`native                             ${(300 / nativeMs).toFixed(0)}`);
  console.log(`WebAssembly in Chromium            ${(300 / wasm.ms).toFixed(0)}`);
  console.log(`ratio native / wasm                ${(wasm.ms / nativeMs).toFixed(2)}`);
  console.log(`first call in the page (loads content)   ${wasm.first.toFixed(1)} ms`);
  console.log(`phonics content check in the page        ${wasm.validate.toFixed(1)} ms`);
} finally {
  await browser.close();
  server.close();
}
