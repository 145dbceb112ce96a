// Shared rig for browser tests: serves build/web on 127.0.0.1 and starts a headless Chromium (Playwright gives it a fresh temporary profile).
import { chromium, type Browser, type BrowserContext, type Page } from "playwright-core";
import { fileURLToPath } from "node:url";
import type { Server } from "node:http";
// @ts-expect-error plain JavaScript module shared with `make serve`
import { startServer } from "../../tools/serve.mjs";

export const webDir = fileURLToPath(new URL("../../build/web", import.meta.url));

export interface App {
  /** Base address of the served build, ending in "/". */
  url: string;
  browser: Browser;
  /** A fresh browser profile (its own IndexedDB and storage). */
  newContext(options?: Parameters<Browser["newContext"]>[0]): Promise<BrowserContext>;
  /** A page in a fresh profile, already at `path` (e.g. "#/students"). */
  open(path?: string, options?: Parameters<Browser["newContext"]>[0]): Promise<Page>;
  close(): Promise<void>;
}

export async function startApp(root = webDir): Promise<App> {
  const server = (await startServer(root, 0)) as Server;
  const address = server.address();
  const port = typeof address === "object" && address ? address.port : 0;
  const url = `http://127.0.0.1:${port}/`;
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-quic",
    ],
  });
  const errors: string[] = [];
  return {
    url,
    browser,
    newContext: (options) => browser.newContext(options),
    async open(path = "", options) {
      const context = await browser.newContext(options);
      const page = await context.newPage();
      page.on("pageerror", (e) => errors.push(String(e)));
      await page.goto(url + path);
      return page;
    },
    async close() {
      await browser.close();
      await new Promise<void>((ok) => server.close(() => ok()));
    },
  };
}
