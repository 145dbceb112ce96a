// The season library built from the shipped seasons (every written lesson checked) by the WebAssembly core in
// Chromium against the native figure, the first lookup at start, and the time from opening Teach › Lessons
// to the lesson on screen.
import { launchChromium } from "../../tools/chromium.mjs";
import { execFileSync } from "node:child_process";
import { startServer } from "../../tools/serve.mjs";
import { setUpLeadClub } from "../lib/club.mjs";

const ROUNDS = 30;
const RUNS = 7;
const PIN = "246810";
const server = await startServer("build/web", 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchChromium();
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];


const setUpClub = (page) => setUpLeadClub(page, url, PIN);

try {
  const context = await browser.newContext({ serviceWorkers: "block" });
  const first = await context.newPage();
  await first.goto(url);
  await first.waitForFunction(() => typeof globalThis.__vrdCall === "function", null, { timeout: 30000 });
  const built = await first.evaluate((rounds) => {
    // Any first call to the core pays for its start; the library is built on its own first lookup.
    const c0 = performance.now();
    globalThis.__vrdCall("programme.isLessonCode", JSON.stringify(["L01"]));
    const core = performance.now() - c0;
    const t0 = performance.now();
    const summary = JSON.parse(globalThis.__vrdCall("programme.seasonLibrary", "[]"));
    const start = performance.now() - t0;
    if (!summary.ok) return { error: summary.message };
    const contents = summary.value.written.map((id) => JSON.parse(globalThis.__vrdCall("programme.seasonOf", JSON.stringify([id]))).value);
    const args = JSON.stringify([contents]);
    for (let i = 0; i < 3; i++) globalThis.__vrdCall("programme.seasonLibrary", args);
    const t1 = performance.now();
    for (let i = 0; i < rounds; i++) globalThis.__vrdCall("programme.seasonLibrary", args);
    const lessons = contents.reduce((n, c) => n + c.lessons.length, 0);
    return { core, start, us: ((performance.now() - t1) * 1000) / rounds, lessons, seasons: contents.length };
  }, ROUNDS);
  await first.close();
  if (built.error) throw new Error(`the shipped season library refuses: ${built.error}`);

  const out = execFileSync("build/native/bin/vrdcore_bench", ["--benchmark_filter=BM_SeasonLibraryBuild",
    "--benchmark_format=json", "--benchmark_min_time=0.2"], { encoding: "utf8" });
  const native = JSON.parse(out).benchmarks[0].real_time;

  // Time to first paint of /curriculum: from the hash change on an unlocked page to the lesson heading painted.
  const setup = await context.newPage();
  await setUpClub(setup);
  const firstPaint = [];
  const againPaint = [];
  for (let i = 0; i < RUNS; i++) {
    const page = i === 0 ? setup : await context.newPage();
    if (i > 0) {
      await page.goto(url + "#/dashboard");
      await page.getByText("Enter your PIN").first().waitFor();
      await page.keyboard.type(PIN);
      await page.getByRole("button", { name: "Lock" }).waitFor({ timeout: 30000 });
    }
    const open = (hash) =>
      page.evaluate(
        (h) =>
          new Promise((done) => {
            const t0 = performance.now();
            const seen = () => document.querySelector("#cur-lesson-title") || document.querySelector(".curriculum [role=alert]");
            new MutationObserver((_, obs) => {
              if (!seen()) return;
              obs.disconnect();
              requestAnimationFrame(() => done(performance.now() - t0));
            }).observe(document, { childList: true, subtree: true });
            location.hash = h;
          }),
        hash,
      );
    firstPaint.push(await open("#/curriculum"));
    await page.evaluate(() => (location.hash = "#/dashboard"));
    await page.waitForTimeout(200);
    againPaint.push(await open("#/curriculum?level=B2"));
    if (i > 0) await page.close();
  }

  console.log(`\nseason library (${built.seasons} seasons, ${built.lessons} lessons checked)   µs`);
  console.log(`native                        ${native.toFixed(0)}`);
  console.log(`WebAssembly in Chromium       ${built.us.toFixed(0)}`);
  console.log(`ratio wasm / native           ${(built.us / native).toFixed(2)}`);
  console.log(`first core call (wasm)        ${(built.core * 1000).toFixed(0)}`);
  console.log(`first lookup at start (wasm)  ${(built.start * 1000).toFixed(0)}`);
  console.log(`\n/curriculum first paint, unlocked (median of ${RUNS})   ms`);
  console.log(`first open in the window      ${median(firstPaint).toFixed(0)}`);
  console.log(`opened again                  ${median(againPaint).toFixed(0)}`);
} finally {
  await browser.close();
  server.close();
}
