// Shared rig for browser tests: serves build/web on 127.0.0.1 and starts a headless Chromium (Playwright gives it a fresh temporary profile).
import type { Browser, BrowserContext, Page } from "playwright-core";
import { fileURLToPath } from "node:url";
import type { Server } from "node:http";
// @ts-expect-error plain JavaScript module shared with `make serve`
import { startServer } from "../../tools/serve.mjs";
// @ts-expect-error plain JavaScript module shared with the benchmarks
import { launchChromium } from "../../tools/chromium.mjs";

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
  const browser = (await launchChromium()) as Browser;
  return {
    url,
    browser,
    newContext: (options) => browser.newContext(options),
    async open(path = "", options) {
      const context = await browser.newContext(options);
      const page = await context.newPage();
      await page.goto(url + path);
      return page;
    },
    async close() {
      await browser.close();
      await new Promise<void>((ok) => server.close(() => ok()));
    },
  };
}
