// From navigation to the lock screen painted on a set-up device in Chromium: time, and the script, style, font and
// WebAssembly bytes loaded before it (raw and gzip-compressed), with the script chunks named. VRD_WEB_DIR measures
// another build folder (an older build, for a before/after comparison).
import { launchChromium } from "../../tools/chromium.mjs";
import { readFileSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { join } from "node:path";
import { startServer } from "../../tools/serve.mjs";

const RUNS = 7;
const PIN = "246810";
const root = process.env.VRD_WEB_DIR ?? "build/web";
const server = await startServer(root, 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchChromium();

async function setUp(page) {
  await page.goto(url);
  await page.getByLabel("Device name").fill("Bench laptop");
  await page.getByRole("button", { name: "Next" }).click();
  await page.getByLabel("Name", { exact: true }).fill("Ada");
  await page.getByRole("button", { name: "Next" }).click();
  await page.getByRole("heading", { name: "Choose your PIN" }).waitFor();
  await page.keyboard.type(PIN);
  await page.getByText("Enter the same PIN again").waitFor();
  await page.keyboard.type(PIN);
  await page.getByRole("heading", { name: "Keep data on this device" }).waitFor({ timeout: 30000 });
}

// Records when the lock screen's heading is first on screen (the frame after it appears in the document).
const watchPaint = () => {
  const seen = () => [...document.querySelectorAll("h1")].some((h) => h.textContent?.endsWith("is locked"));
  new MutationObserver((_, obs) => {
    if (!seen()) return;
    obs.disconnect();
    requestAnimationFrame(() => {
      globalThis.__lockPainted = performance.now();
      // With `font-display: block` the words show only once their font is in.
      document.fonts.ready.then(() => {
        globalThis.__lockText = Math.max(performance.now(), globalThis.__lockPainted);
      });
    });
  }).observe(document, { childList: true, subtree: true });
};

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (n) => (n / 1000).toFixed(1);

try {
  // The worker is blocked so that every run fetches from the server, as a first visit does.
  const context = await browser.newContext({ serviceWorkers: "block" });
  await context.addInitScript(watchPaint);
  await setUp(await context.newPage());

  const times = [];
  const textTimes = [];
  let loaded = [];
  for (let i = 0; i < RUNS; i++) {
    const page = await context.newPage();
    const requests = [];
    page.on("request", (r) => requests.push({ url: r.url(), type: r.resourceType(), at: Date.now() }));
    await page.goto(url);
    await page.waitForFunction(() => typeof globalThis.__lockPainted === "number", null, { timeout: 30000 });
    const painted = await page.evaluate(() => globalThis.__lockPainted);
    await page.waitForFunction(() => typeof globalThis.__lockText === "number", null, { timeout: 30000 });
    textTimes.push(await page.evaluate(() => globalThis.__lockText));
    const paintedWall = Date.now();
    times.push(painted);
    loaded = requests.filter((r) => r.at <= paintedWall && r.url.startsWith(url));
    await page.close();
  }

  const groups = { script: [], style: [], font: [], wasm: [] };
  for (const r of loaded) {
    const path = new URL(r.url).pathname.slice(1) || "index.html";
    const kind = path.endsWith(".wasm")
      ? "wasm"
      : path.endsWith(".css")
        ? "style"
        : path.endsWith(".js")
          ? "script"
          : path.endsWith(".woff2")
            ? "font"
            : null;
    if (!kind) continue;
    const bytes = readFileSync(join(root, path));
    groups[kind].push({ path, raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length });
  }
  console.log(`\nlock screen painted after navigation (median of ${RUNS}): ${median(times).toFixed(0)} ms` +
    `  [min ${Math.min(...times).toFixed(0)}, max ${Math.max(...times).toFixed(0)}]`);
  console.log(`lock screen's words readable (fonts in, median): ${median(textTimes).toFixed(0)} ms`);
  console.log("loaded before it        raw KB   gzip KB");
  for (const [kind, files] of Object.entries(groups)) {
    const raw = files.reduce((s, f) => s + f.raw, 0);
    const gz = files.reduce((s, f) => s + f.gzip, 0);
    console.log(`${kind.padEnd(22)} ${kb(raw).padStart(7)}  ${kb(gz).padStart(8)}`);
  }
  console.log("script chunks:", groups.script.map((f) => f.path).join(", "));
  const sum = (files, k) => files.reduce((s, f) => s + f[k], 0);
  const scriptGzip = sum(groups.script, "gzip");
  const styleGzip = sum(groups.style, "gzip");
  console.log(`first-load script without the WebAssembly core: ${kb(scriptGzip)} KB gzip`);
  console.log(`first-load script and style: ${kb(scriptGzip + styleGzip)} KB gzip (target ≤ 150 KB)`);
  // WOFF2 is compressed already: its bytes on the wire are its size.
  console.log(`fonts loaded before the lock screen: ${kb(sum(groups.font, "raw"))} KB (target ≤ 160 KB): ` +
    (groups.font.map((f) => f.path).join(", ") || "none"));
} finally {
  await browser.close();
  server.close();
}
