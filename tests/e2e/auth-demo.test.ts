// A build with a demo PIN: the PIN pads fill it in, the lock screen lets the teacher choose, and the
// sample-data erase asks for the chosen teacher's PIN first and erases nothing when it cannot load.
import { afterAll, beforeAll, it } from "vitest";
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import { startApp, type App } from "./harness";

const DEMO = "246810";
const out = fileURLToPath(new URL("../../build/web-demo", import.meta.url));
let app: App;

beforeAll(async () => {
  execFileSync("npx", ["vite", "build", "--config", "web/vite.config.ts", "--outDir", out, "--emptyOutDir", "--logLevel", "error"], {
    cwd: fileURLToPath(new URL("../..", import.meta.url)),
    env: { ...process.env, VITE_DEMO_PIN: DEMO },
    stdio: "ignore",
  });
  app = await startApp(out);
}, 120_000);
afterAll(async () => app?.close());

it("fills the demo PIN in and asks for it again before erasing for sample data", async () => {
  const page = await app.open();
  await page.getByRole("heading", { name: "Just looking around?" }).waitFor();
  await page.getByLabel("Device name").fill("Demo tablet");
  await page.getByRole("button", { name: "Next" }).click();
  await page.getByLabel("Name").fill("Ada");
  await page.getByRole("button", { name: "Next" }).click();
  // Both set-up pads type the demo PIN by themselves.
  await page.getByRole("heading", { name: "Keep data on this device" }).waitFor({ timeout: 30000 });
  await page.getByRole("button", { name: "Next", disabled: false }).click();
  await page.getByRole("button", { name: "Start a new club" }).click();
  await page.getByLabel("Club name").fill("Demo club");
  await page.getByLabel("Week 1 starts").fill("2026-09-05");
  await page.getByRole("button", { name: "Finish setup" }).click();
  await page.getByRole("button", { name: "Lock" }).click();

  // The only teacher is not chosen by itself in demo mode.
  await page.getByRole("heading", { name: "Who are you?" }).waitFor();
  await page.getByRole("button", { name: "Load sample data" }).click();
  await page.getByText("This erases everything on this device first").waitFor();
  await page.getByRole("button", { name: "Erase and load sample data" }).click();
  await page.getByText("Choose who you are above first.").waitFor();
  await page.getByRole("button", { name: "Ada" }).click();
  // The erase pad fills the PIN in; this build carries no sample data, so nothing is erased.
  await page.getByText("The sample data could not be loaded. Close the app and try again.").waitFor();

  // Still set up: the teacher is listed and the demo PIN opens the device.
  await page.goto(`${app.url}#/`);
  await page.reload();
  if (await page.getByRole("button", { name: "Lock" }).count()) await page.getByRole("button", { name: "Lock" }).click();
  await page.getByRole("button", { name: "Ada" }).click();
  await page.getByRole("button", { name: "Lock" }).waitFor();
});
