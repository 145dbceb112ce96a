// Measures the desktop host (its test build) on the real start page: time from launch to the
// first paint and to the app's first content, and resident memory of the host with its web
// engine processes, with one and with two windows open. Run under a display:
//   xvfb-run -a node tests/host/measure.mjs [cmake build folder] [runs]
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const buildDir = process.argv[2] ?? "build/native";
const runs = Number(process.argv[3] ?? 5);
const program = join(buildDir, "host-test/varnel-rodi-dada-testhost");

function tree(root) {
  const parent = new Map();
  for (const d of readdirSync("/proc")) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = readFileSync(`/proc/${d}/stat`, "utf8");
      parent.set(Number(d), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {}
  }
  const out = [root];
  for (let i = 0; i < out.length; i++) for (const [pid, pp] of parent) if (pp === out[i]) out.push(pid);
  return out;
}

function memoryOf(root) {
  let rss = 0, pss = 0;
  for (const pid of tree(root)) {
    try {
      const text = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
      rss += Number(/^Rss:\s+(\d+)/m.exec(text)[1]);
      pss += Number(/^Pss:\s+(\d+)/m.exec(text)[1]);
    } catch {}
  }
  return { rssMiB: rss / 1024, pssMiB: pss / 1024 };
}

function once(start, home) {
  return new Promise((resolve, reject) => {
    const env = { ...process.env, HOME: home, VRD_TEST_MEASURE: "1", NO_AT_BRIDGE: "1" };
    for (const k of ["XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"]) delete env[k];
    if (start) env.VRD_TEST_START = start;
    const launched = Date.now();
    const proc = spawn(program, [], { env, stdio: ["ignore", "ignore", "pipe"] });
    let err = "";
    const got = { paint: [], appShown: [] };
    proc.stderr.on("data", (d) => {
      err += d.toString();
      for (const line of err.split("\n")) {
        const m = /^VRDTEST message (.*)$/.exec(line);
        if (!m) continue;
        const v = JSON.parse(m[1]);
        for (const k of ["paint", "appShown"]) if (v[k] && !got[k].includes(v[k])) got[k].push(v[k]);
      }
    });
    setTimeout(() => {
      const mem = memoryOf(proc.pid);
      proc.kill("SIGTERM");
      proc.on("exit", () => {
        if (!got.appShown.length) return reject(new Error("the app never showed:\n" + err));
        resolve({ paintMs: Math.min(...got.paint) - launched, appShownMs: Math.min(...got.appShown) - launched, windows: got.appShown.length, ...mem });
      });
    }, 8000);
  });
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
for (const [name, start] of [["one window", undefined], ["two windows", "/__test__/two.html"]]) {
  // The first start in a fresh home builds the desktop's caches (fonts, media registry); it is
  // shown on its own, and the median is over the starts after it, as on a laptop in use.
  const home = mkdtempSync(join(tmpdir(), "vrd-measure-"));
  const cold = await once(start, home);
  const results = [];
  for (let i = 0; i < runs; i++) results.push(await once(start, home));
  rmSync(home, { recursive: true, force: true });
  console.log(`${name}, first start in a fresh home: first paint ${cold.paintMs} ms, app shown ${cold.appShownMs} ms`);
  const pick = (k) => median(results.map((r) => r[k])).toFixed(k.endsWith("Ms") ? 0 : 1);
  console.log(`${name}: first paint ${pick("paintMs")} ms, app shown ${pick("appShownMs")} ms, ` +
    `RSS ${pick("rssMiB")} MiB, PSS ${pick("pssMiB")} MiB (median of ${runs}; windows showing the app: ${results[0].windows})`);
}
