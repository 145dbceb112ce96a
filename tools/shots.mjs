// `make shots`: opens every page of the built program in Chromium — set up by a lead teacher with a small club —
// at laptop (1366 × 800) and phone (390 × 844) size and writes PNGs and an index page into build/shots/.
// Pages without a page in this build show one shared placeholder; only the first is kept.
import { execFileSync } from "node:child_process";
import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { launchChromium } from "./chromium.mjs";
import { startServer } from "./serve.mjs";

const OUT = "build/shots";
const PIN = "246810";
const SIZES = [
  { name: "laptop", width: 1366, height: 800 },
  { name: "phone", width: 390, height: 844 },
];
const PLACEHOLDER = "This page is not in this version yet.";

const routes = JSON.parse(execFileSync("build/native/bin/vrd-core", ["call", "app.routeTable", "[]"], { encoding: "utf8" }))
  .value.map((r) => r.path);

const localDate = (days) => {
  const d = new Date();
  d.setDate(d.getDate() + days);
  const p = (n) => String(n).padStart(2, "0");
  return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())}`;
};
const slug = (path) => (path === "/" ? "root" : path.slice(1).replace(/[^a-z0-9]+/gi, "-"));

async function settle(page) {
  await page
    .waitForFunction(() => {
      const text = document.getElementById("app")?.textContent ?? "";
      return text.trim() !== "" && !text.includes("Loading…");
    }, undefined, { timeout: 8000 })
    .catch(() => undefined);
  await page.evaluate(() => document.fonts.ready);
  await page.waitForTimeout(150);
}

async function setUp(page, url, shoot) {
  await page.goto(url);
  await page.getByLabel("Device name").waitFor();
  await shoot("set-up-1-device");
  await page.getByLabel("Device name").fill("Club laptop");
  await page.getByRole("button", { name: "Next" }).click();
  await page.getByLabel("Name", { exact: true }).fill("Ada");
  await page.getByRole("checkbox", { name: /^Lead teacher/ }).check();
  await page.getByRole("radio", { name: "A1" }).check();
  await shoot("set-up-2-teacher");
  await page.getByRole("button", { name: "Next" }).click();
  await page.getByRole("heading", { name: "Choose your PIN" }).waitFor();
  await shoot("set-up-3-pin");
  await page.keyboard.type(PIN);
  await page.getByText("Enter the same PIN again").waitFor();
  await page.keyboard.type(PIN);
  await page.getByRole("heading", { name: "Keep data on this device" }).waitFor({ timeout: 30000 });
  const next = page.getByRole("button", { name: "Next" });
  await next.and(page.locator(":enabled")).waitFor();
  await next.click();
  await shoot("set-up-4-club");
  await page.getByRole("button", { name: "Start a new club" }).click();
  await page.getByLabel("Club name").fill("Saturday club");
  await page.getByLabel("Week 1 starts").fill(localDate(-35));
  await page.getByRole("button", { name: "Finish setup" }).click();
  await page.getByRole("button", { name: "Lock" }).waitFor({ timeout: 30000 });
  for (const [name, age] of [["Adaeze Okafor", 8], ["Chidi Eze", 10], ["Ọbịageli Nwosu", 7], ["Emeka Obi", 9]]) {
    await page.goto(url + "#/students/new");
    await page.getByLabel("Name", { exact: true }).fill(name);
    await page.getByLabel("Age").fill(String(age));
    await page.getByRole("checkbox", { name: "A parent or guardian signed the consent form" }).check();
    await page.getByLabel("Consent form number").fill(`F-${age}`);
    await page.getByLabel("Date on the consent form").fill(localDate(-40));
    await page.getByRole("button", { name: "Add the child" }).click();
    await page.getByText("Child added.").waitFor();
  }
  await page.goto(url + "#/sessions/new");
  await page.getByLabel("Date of the session").fill(localDate(0));
  await page.getByRole("button", { name: "Create session" }).click();
  await page.waitForFunction(() => /[?&]id=/.test(location.hash));
}

rmSync(OUT, { recursive: true, force: true });
mkdirSync(OUT, { recursive: true });
const server = await startServer("build/web", 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchChromium();
const shots = [];
try {
  for (const size of SIZES) {
    const context = await browser.newContext({ viewport: { width: size.width, height: size.height }, serviceWorkers: "block" });
    const page = await context.newPage();
    const shoot = async (name, label = name) => {
      await settle(page);
      const file = `${size.name}/${name}.png`;
      mkdirSync(join(OUT, size.name), { recursive: true });
      await page.screenshot({ path: join(OUT, file), fullPage: true });
      shots.push({ size: size.name, label, file });
    };
    await setUp(page, url, shoot);
    let placeholder = false;
    for (const path of routes) {
      await page.evaluate((p) => (location.hash = "#" + p), path);
      await settle(page);
      if ((await page.locator("#app").textContent())?.includes(PLACEHOLDER)) {
        if (placeholder) continue;
        placeholder = true;
      }
      await shoot(slug(path), path);
    }
    await page.evaluate(() => (location.hash = "#/"));
    await page.getByRole("button", { name: "Lock" }).click();
    await page.getByRole("heading", { name: /is locked$/ }).waitFor();
    await shoot("lock-screen");
    await context.close();
    console.log(`${size.name}: ${shots.filter((s) => s.size === size.name).length} shots`);
  }
} finally {
  await browser.close();
  server.close();
}

const esc = (s) => s.replace(/&/g, "&amp;").replace(/</g, "&lt;");
const rows = [...new Set(shots.map((s) => s.label))]
  .map((label) => {
    const cells = SIZES.map((size) => shots.find((s) => s.label === label && s.size === size.name))
      .map((s) => (s ? `<a href="${s.file}"><img src="${s.file}" loading="lazy" alt="${esc(label)} (${s.size})"></a>` : "<span></span>"))
      .join("");
    return `<section><h2>${esc(label)}</h2><div class="pair">${cells}</div></section>`;
  })
  .join("\n");
writeFileSync(
  join(OUT, "index.html"),
  `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Page shots</title><style>
body{font-family:sans-serif;margin:1rem;background:#eee}section{margin:1.5rem 0}h2{font-size:1rem}
.pair{display:grid;grid-template-columns:3fr 1fr;gap:1rem;align-items:start}img{width:100%;border:1px solid #999;background:#fff}
</style></head><body><h1>Page shots (${new Date().toISOString().slice(0, 16)}Z)</h1>
<p>Laptop 1366 × 800 on the left, phone 390 × 844 on the right; each shot is the whole page.</p>
${rows}
</body></html>
`,
);
console.log(`${shots.length} shots; open ${OUT}/index.html`);
