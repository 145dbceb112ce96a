// The hosted web build's offline worker: it serves the app with the network cut, and a new version
// installs only after the page approves it. The desktop host registers no worker and offers no updates.
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, expect, it } from "vitest";
import { startApp, webDir, type App } from "./harness";
import { setUpDevice } from "./fixtures";
import { writePackage } from "../../web/src/app/packaging/offlinePackage";

const wasmDir = fileURLToPath(new URL("../../build/wasm", import.meta.url));
const workerSource = fileURLToPath(new URL("../../web/public/sw.js", import.meta.url));

let dir: string;
let app: App;
beforeAll(async () => {
  dir = mkdtempSync(join(tmpdir(), "vrd-offline-"));
  cpSync(webDir, dir, { recursive: true });
  app = await startApp(dir);
});
afterAll(async () => {
  await app?.close();
  rmSync(dir, { recursive: true, force: true });
});

const workerVersion = (page: Page) =>
  page.evaluate(
    () =>
      new Promise<string>((resolve) => {
        const ch = new MessageChannel();
        ch.port1.onmessage = (e) => resolve((e.data as { version: string }).version);
        navigator.serviceWorker.controller!.postMessage({ type: "GET_MANIFEST" }, [ch.port2]);
      }),
  );

it("serves the app offline and installs a new version only after approval", async () => {
  const first = JSON.parse(readFileSync(join(dir, "version.json"), "utf8")) as {
    version: string;
    files: { url: string; revision: string | null }[];
  };
  const page = await app.open("");
  await page.getByRole("heading", { name: "Set up Varnel Rodi Dada" }).waitFor();
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
  expect(await workerVersion(page)).toBe(first.version);

  await page.context().setOffline(true);
  await page.reload();
  await page.getByRole("heading", { name: "Set up Varnel Rodi Dada" }).waitFor();
  await page.context().setOffline(false);

  // Publish a new version: one changed file.
  const index = readFileSync(join(dir, "index.html"), "utf8");
  writeFileSync(join(dir, "index.html"), index.replace("</body>", "<!-- v2 --></body>"));
  cpSync(workerSource, join(dir, "sw.js"));
  const second = await writePackage(dir, wasmDir);
  expect(second.version).not.toBe(first.version);
  const changedSize = second.files.find((f) => f.url === "index.html")!.size;
  // Unchanged files come from the installed version's cache: taken off the server, the update still installs.
  const unchanged = (hashed: boolean) =>
    second.files.find(
      (f) =>
        (f.revision === null) === hashed &&
        f.url !== "index.html" &&
        first.files.some((o) => o.url === f.url && o.revision === f.revision),
    )!.url;
  for (const url of [unchanged(true), unchanged(false)]) rmSync(join(dir, url));

  // Not approved: the browser's own update check finds the new worker, but it never installs.
  const refused = await page.evaluate(async () => {
    const reg = (await navigator.serviceWorker.getRegistration())!;
    await reg.update().catch(() => undefined);
    const w = reg.installing;
    if (w) await new Promise<void>((r) => w.addEventListener("statechange", () => w.state === "redundant" && r()));
    return { waiting: reg.waiting !== null, state: w?.state ?? "none" };
  });
  expect(refused.waiting).toBe(false);
  expect(await workerVersion(page)).toBe(first.version);

  await page.reload();
  await page.getByText(`A new version is ready. Download size: ${changedSize} B.`).waitFor({ timeout: 15000 });
  const reloaded = page.waitForEvent("load", { timeout: 30000 });
  await page.getByRole("button", { name: "Update now" }).click();
  await reloaded;
  await page.waitForFunction(
    (v) =>
      new Promise<boolean>((resolve) => {
        const c = navigator.serviceWorker.controller;
        if (!c) return resolve(false);
        const ch = new MessageChannel();
        ch.port1.onmessage = (e) => resolve((e.data as { version: string }).version === v);
        c.postMessage({ type: "GET_MANIFEST" }, [ch.port2]);
      }),
    second.version,
    { timeout: 30000, polling: 250 },
  );
  await page.getByRole("heading", { name: "Set up Varnel Rodi Dada" }).waitFor();
  // Activation clears the approval and the older package.
  await page.waitForFunction(async () => !(await caches.has("qv-update-approval")), null, { polling: 100 });
  await page.waitForFunction(
    async (v) => (await caches.keys()).filter((k) => k.startsWith("qv-offline-")).join() === `qv-offline-${v}`,
    second.version,
    { polling: 100 },
  );

  // The lock screen's check now finds nothing newer.
  await setUpDevice(page);
  await page.getByRole("button", { name: "Lock" }).click();
  await page.getByRole("button", { name: "Check for update" }).click();
  await page.getByText("You have the latest version.").waitFor();
  await page.context().close();
});

it("registers no offline worker and offers no update check inside the desktop host", async () => {
  const context = await app.newContext();
  await context.addInitScript(() => {
    (window as unknown as { __VRD_DESKTOP_HOST__: object }).__VRD_DESKTOP_HOST__ = {};
  });
  const page = await context.newPage();
  await page.goto(app.url);
  await setUpDevice(page);
  await page.getByRole("button", { name: "Lock" }).click();
  await page.getByRole("heading", { name: "Varnel Rodi Dada is locked" }).waitFor();
  expect(await page.evaluate(async () => (await navigator.serviceWorker.getRegistrations()).length)).toBe(0);
  expect(await page.getByRole("button", { name: "Check for update" }).count()).toBe(0);
  await context.close();
});
