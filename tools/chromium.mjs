// Debian's Chromium, started the one way tests and benchmarks use it: headless, nothing fetched from outside.
import { chromium } from "playwright-core";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startServer } from "./serve.mjs";

export const CHROMIUM_PATH = process.env.CHROMIUM_PATH ?? "/usr/bin/chromium";
export const CHROMIUM_ARGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--disable-quic",
];

/** A browser with a fresh temporary profile per context. */
export function launchChromium() {
  return chromium.launch({ executablePath: CHROMIUM_PATH, headless: true, args: CHROMIUM_ARGS });
}

/** One persistent profile in a fresh folder (for measurements that need storage to behave as on disk). */
export async function launchPersistentChromium(prefix = "vrd-chromium-") {
  const profile = mkdtempSync(join(tmpdir(), prefix));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM_PATH,
    headless: true,
    args: CHROMIUM_ARGS,
  });
  const close = context.close.bind(context);
  context.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return context;
}

/** Serves a folder on 127.0.0.1; answers the server and the address of `path` on it. */
export async function serveFolder(dir, path = "") {
  const server = await startServer(dir, 0);
  return { server, url: `http://127.0.0.1:${server.address().port}/${path}` };
}
