// The built pages load the WebAssembly core in Chromium and show the program's name and version through it.
import { afterAll, beforeAll, expect, it } from "vitest";
import { startApp, type App } from "./harness";

let app: App;
beforeAll(async () => {
  app = await startApp();
});
afterAll(async () => app?.close());

it("shows the product name and the version read through the WebAssembly core", async () => {
  const page = await app.open();
  await page.getByRole("heading", { name: "Set up Varnel Rodi Dada" }).waitFor();
  expect(await page.getByTestId("version").textContent()).toBe("0.1.0");
  expect(await page.locator("footer").textContent()).toContain("Varnel Rodi Dada");
  const answer = await page.evaluate(async () => {
    const res = await fetch("./version-probe-does-not-exist");
    return res.status;
  });
  expect(answer).toBe(404);
});
