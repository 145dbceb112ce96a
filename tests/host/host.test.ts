// Drives the desktop host in a real window under Xvfb: the helper's start and kill, numbered
// windows that talk to each other, downloads, stored data across runs, permissions and printing.
// Uses the host's test build, which starts on a test page (VRD_TEST_START) and reports on stderr.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { spawn } from "node:child_process";
import { createServer, type Server } from "node:http";
import { existsSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { cleanUp, ensureDisplay, install, newHome, processGone, reported, runHost, shippedHost, testHost } from "./harness";

beforeAll(async () => {
  for (const p of [testHost, shippedHost]) if (!existsSync(p)) throw new Error(`${p} is missing; run make test-host`);
  await ensureDisplay();
});

afterAll(cleanUp);

describe("desktop host", () => {
  it("runs without a helper, says so, and serves the pages on a secure origin of its own", async () => {
    const program = install(testHost);
    const run = runHost(program, newHome(), "/__test__/probe.html");
    expect(await run.exited).toBe(0);
    const err = run.stderr();
    expect(err).toContain(`could not start the connection helper: `);
    expect(err).toContain(join(program, "..", "pellam-helper"));
    expect(run.lines).toContain("VRDTEST window main 1366x800");
    const [probe] = run.messages() as Array<Record<string, unknown>>;
    expect(String(probe.appText)).not.toContain("could not start");
    expect(probe).toMatchObject({
      origin: "vrd://app",
      secure: true,
      marker: { product: "Varnel Rodi Dada", version: "0.1.0" },
      crypto: "club",
      deflateRaw: "aaaaaaaaaaaaaaaa",
      broadcast: true,
      indexedDB: true,
      missingStatus: 404,
      appText: expect.stringContaining("Varnel Rodi Dada"),
      appMarker: true,
      offlineWorkers: 0,
      hostedOnly: [],
      helpBeforeSetup: "← Back to setup -> #/",
      types: { html: "text/html; charset=utf-8", js: "text/javascript; charset=utf-8" },
    });
  });

  it("the shipped program opens its window without a helper and ends cleanly on request", async () => {
    const run = runHost(install(shippedHost), newHome(), "/__test__/probe.html");
    await run.waitFor((l) => l.startsWith("could not start the connection helper: "), "the helper message");
    await new Promise((r) => setTimeout(r, 1500));
    expect(processGone(run.pid)).toBe(false);
    run.stop();
    expect(await run.exited).toBe(0);
    expect(run.lines.filter((l) => l.startsWith("could not"))).toEqual([
      expect.stringMatching(/^could not start the connection helper: .*pellam-helper/),
    ]);
    // The shipped program carries none of the test build's hooks.
    expect(run.lines.some((l) => l.startsWith("VRDTEST"))).toBe(false);
  });

  it("stops with its one message when no window can be built (no display), starting no helper", async () => {
    const helper = ["#!/bin/sh", 'touch "$(dirname "$0")/helper-ran"', ""].join("\n");
    const program = install(shippedHost, helper);
    const env: NodeJS.ProcessEnv = { ...process.env, HOME: newHome() };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const proc = spawn(program, [], { env, stdio: ["ignore", "ignore", "pipe"] });
    let err = "";
    proc.stderr!.on("data", (d: Buffer) => (err += d.toString()));
    const code = await new Promise((resolve) => proc.on("exit", resolve));
    expect(code).toBe(1);
    expect(err).toBe("could not start Varnel Rodi Dada\n");
    await new Promise((r) => setTimeout(r, 300));
    expect(existsSync(join(program, "..", "helper-ran"))).toBe(false);
  });

  it("starts the helper with no arguments and null streams, and kills it on the way out", async () => {
    const helper = [
      "#!/bin/sh",
      'here=$(dirname "$0")',
      "in=$(readlink /proc/$$/fd/0); out=$(readlink /proc/$$/fd/1); err=$(readlink /proc/$$/fd/2)",
      'printf \'{"args":%d,"fds":["%s","%s","%s"],"pid":%d}\' "$#" "$in" "$out" "$err" "$$" > "$here/helper.tmp"',
      'mv "$here/helper.tmp" "$here/helper.json"',
      "exec sleep 600",
      "",
    ].join("\n");
    const program = install(testHost, helper);
    const report = join(program, "..", "helper.json");
    const run = runHost(program, newHome(), "/__test__/idle.html");
    await run.waitFor(reported("loaded main"), "the page");
    for (let i = 0; i < 100 && !existsSync(report); i++) await new Promise((r) => setTimeout(r, 100));
    const seen = JSON.parse(readFileSync(report, "utf8")) as { args: number; fds: string[]; pid: number };
    expect(seen.args).toBe(0);
    expect(seen.fds).toEqual(["/dev/null", "/dev/null", "/dev/null"]);
    expect(processGone(seen.pid)).toBe(false);
    expect(run.stderr()).not.toContain("could not start the connection helper");

    run.stop();
    // The test build lingers briefly after "exit", so this sees the host's own kill rather
    // than the helper merely following its parent out.
    await run.waitFor(reported("exit"), "the exit report");
    let gone = false;
    for (let i = 0; i < 10 && !(gone = processGone(seen.pid)); i++) await new Promise((r) => setTimeout(r, 20));
    expect(gone).toBe(true);
    expect(processGone(run.pid)).toBe(false);
    expect(await run.exited).toBe(0);
  });

  it("ends, killing the helper, when its last window is closed, not before", async () => {
    const program = install(testHost, ["#!/bin/sh", 'echo $$ > "$(dirname "$0")/helper.pid"', "exec sleep 600", ""].join("\n"));
    const run = runHost(program, newHome(), "/__test__/close.html");
    await run.waitFor(reported("closed child-0"), "the child window closing itself");
    expect(processGone(run.pid)).toBe(false);
    expect(await run.exited).toBe(0);
    const lines = run.lines.filter((l) => /^VRDTEST (closed|exit)/.test(l));
    expect(lines).toEqual(["VRDTEST closed child-0", "VRDTEST closed main", "VRDTEST exit"]);
    const helperPid = Number(readFileSync(join(program, "..", "helper.pid"), "utf8"));
    expect(processGone(helperPid)).toBe(true);
  });

  it("numbers windows from one counter, sizes them, keeps their openers, and reuses named ones", async () => {
    const run = runHost(install(testHost), newHome(), "/__test__/windows.html");
    expect(await run.exited).toBe(0);
    for (const label of ["child-0", "child-1", "child-2"]) expect(run.lines).toContain(`VRDTEST window ${label} 1280x720`);
    expect(run.lines).toContain("VRDTEST window main 1366x800");
    expect(run.lines.some((l) => /window child-3/.test(l))).toBe(false);
    const labelled = (name: string) => run.lines.find((l) => l.startsWith("VRDTEST loaded ") && l.endsWith(`child.html?name=${name}`));
    expect(labelled("a")).toMatch(/loaded child-0 /);
    expect(labelled("b")).toMatch(/loaded child-1 /);
    expect(labelled("grand")).toMatch(/loaded child-2 /);
    const msgs = run.messages();
    const page = { width: 1280, height: 720, marker: true, hasOpener: true };
    expect(msgs).toContainEqual({ child: "a", unsealed: "sealed by a", ...page });
    expect(msgs).toContainEqual({ child: "b", unsealed: "sealed by b", ...page });
    expect(msgs).toContainEqual({ grandchild: page });
    expect(msgs).toContainEqual({ again: "a", ...page });
    expect(labelled("again")).toMatch(/loaded child-0 /);
  });

  it("saves downloads under their base name in ~/Downloads without overwriting", async () => {
    const home = newHome();
    writeFileSync(join(home, "Downloads", "activity-log.csv"), "kept\n");
    const run = runHost(install(testHost), home, "/__test__/download.html");
    for (let n = 1; n <= 3; n++)
      await run.waitFor(() => run.lines.filter(reported("download finished")).length >= n, `download ${n}`);
    run.stop();
    expect(await run.exited).toBe(0);
    expect(run.lines.some(reported("download failed"))).toBe(false);
    const dl = join(home, "Downloads");
    expect(readdirSync(dl).sort()).toEqual(["activity-log (1).csv", "activity-log (2).csv", "activity-log.csv", "escape.csv"]);
    expect(readFileSync(join(dl, "activity-log.csv"), "utf8")).toBe("kept\n");
    expect(readFileSync(join(dl, "activity-log (1).csv"), "utf8")).toBe("first\n");
    expect(readFileSync(join(dl, "activity-log (2).csv"), "utf8")).toBe("second\n");
    expect(readFileSync(join(dl, "escape.csv"), "utf8")).toBe("escape\n");
    expect(existsSync(join(home, "escape.csv"))).toBe(false);
    expect(existsSync(join(home, "..", "escape.csv"))).toBe(false);
  });

  it("without a Downloads folder keeps the web view's place (here the home folder), still never overwriting", async () => {
    const home = newHome(false);
    writeFileSync(join(home, "activity-log.csv"), "kept\n");
    const run = runHost(install(testHost), home, "/__test__/download.html");
    for (let n = 1; n <= 3; n++)
      await run.waitFor(() => run.lines.filter(reported("download finished")).length >= n, `download ${n}`);
    run.stop();
    expect(await run.exited).toBe(0);
    expect(readdirSync(home).filter((f) => f.endsWith(".csv")).sort()).toEqual([
      "activity-log (1).csv",
      "activity-log (2).csv",
      "activity-log.csv",
      "escape.csv",
    ]);
    expect(readFileSync(join(home, "activity-log.csv"), "utf8")).toBe("kept\n");
    expect(existsSync(join(home, "Downloads"))).toBe(false);
  });

  it("keeps IndexedDB and local storage between runs, under the user's data folder", async () => {
    const home = newHome();
    const first = runHost(install(testHost), home, "/__test__/store.html?mode=write");
    expect(await first.exited).toBe(0);
    expect(first.messages()).toContainEqual({ wrote: true });
    expect(existsSync(join(home, ".local/share/org.vesk.varnelrodidada"))).toBe(true);
    const second = runHost(install(testHost), home, "/__test__/store.html?mode=read");
    expect(await second.exited).toBe(0);
    expect(second.messages()).toContainEqual({ read: { id: "club", name: "Reading club", at: 42 }, local: "kept" });
  });

  describe("with a page of another origin", () => {
    let server: Server;
    let foreign = "";
    beforeAll(async () => {
      server = createServer((_req, res) => {
        res.writeHead(200, { "content-type": "text/html" });
        res.end(`<!doctype html><script type="module">
          const r = { foreignMarker: typeof window.__VRD_DESKTOP_HOST__ };
          try { await navigator.mediaDevices.getUserMedia({ video: true }); r.foreign = "granted"; } catch (e) { r.foreign = e.name; }
          webkit.messageHandlers.vrdtest.postMessage(r);
          webkit.messageHandlers.vrdtest.postMessage("quit");
        </script>`);
      });
      await new Promise<void>((r) => server.listen(0, "127.0.0.1", r));
      const addr = server.address();
      foreign = `http://127.0.0.1:${typeof addr === "object" && addr ? addr.port : 0}/media.html`;
    });
    afterAll(() => new Promise<void>((r) => server.close(() => r())));

    it("grants camera and microphone to its own pages only, and shows the marker only to them", async () => {
      const run = runHost(install(testHost), newHome(), `/__test__/media.html?foreign=${encodeURIComponent(foreign)}`);
      expect(await run.exited).toBe(0);
      const msgs = run.messages();
      expect(msgs).toContainEqual({ own: "granted", tracks: 2 });
      expect(msgs).toContainEqual({ foreignMarker: "undefined", foreign: "NotAllowedError" });
      expect(run.lines).toContain("VRDTEST permission main allowed");
      expect(run.lines).toContain("VRDTEST permission child-0 denied");
      expect(run.lines).not.toContain("VRDTEST permission child-0 allowed");
    });
  });

  it("takes a page's print request to the print dialog", async () => {
    const run = runHost(install(testHost), newHome(), "/__test__/print.html");
    await run.waitFor(reported("print main"), "the print request");
    await run.waitFor(reported("print-dialog main"), "the print dialog");
    run.stop();
    expect(await run.exited).toBe(0);
  });
});
