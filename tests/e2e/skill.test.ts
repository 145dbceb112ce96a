// Skill checks in Chromium on a phone-sized screen and on the laptop: a check from Start to the approved
// plan, and a plan changed with a note; both read back from the sealed store.
import { afterAll, beforeAll, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { startApp, type App } from "./harness";
import { addChildren, setUpClub } from "./fixtures";

let app: App;
beforeAll(async () => {
  app = await startApp();
});
afterAll(async () => app?.close());

/** Opens a child's skill check from the skill-check list. */
async function openCheck(page: Page, name: string): Promise<void> {
  await page.goto(app.url + "#/assessment/skill");
  await page.getByRole("row").filter({ hasText: name }).getByRole("link", { name: "Skill check" }).click();
  await page.getByRole("heading", { name: `Skill check · ${name}` }).waitFor();
}

/** Letters: Start, the first row wrong, Early stop. */
async function lettersEarlyStop(page: Page): Promise<void> {
  await page.getByRole("button", { name: "Open 1. Letters" }).click();
  await page.getByRole("button", { name: "Start", exact: true }).click();
  const row = page.locator(".part.current .item-row").first().getByRole("button");
  for (let i = 0; i < 5; i++) {
    await row.nth(i).click();
    await row.nth(i).click();
  }
  await expect.poll(() => page.locator(".part.current .item.wrong").count()).toBe(5);
  await page.getByRole("button", { name: "Early stop" }).click();
  await page.getByText("Gap · score 0 · stopped early").waitFor();
}

it("runs a B1 check from Start to the approved plan on a phone, and changes a plan with a note on the laptop", async () => {
  const page = await app.open("", { viewport: { width: 390, height: 844 } });
  await setUpClub(page);
  await addChildren(page, app.url, [{ name: "Adaeze Obi" }, { name: "Chidi Eze" }]);

  await openCheck(page, "Adaeze Obi");
  // The form can change until the first part starts.
  await page.getByLabel("Form").selectOption("C");
  await lettersEarlyStop(page);
  expect(await page.getByLabel("Form").isDisabled()).toBe(true);
  // A started part stays in the plan; a part not started can leave it.
  await page.getByRole("checkbox", { name: "1. Letters" }).click();
  await page.getByText("A part that has started stays in the plan.").waitFor();
  expect(await page.getByRole("checkbox", { name: "1. Letters" }).isChecked()).toBe(true);
  await page.getByRole("checkbox", { name: "3. Blend" }).click();
  await page.getByRole("button", { name: "Open 3. Blend" }).waitFor({ state: "detached" });

  // Sounds on the clock: Start, one right, Pause, Resume, Stop, Finish part.
  await page.getByRole("button", { name: "Open 2. Sounds" }).click();
  await page.getByRole("button", { name: "Start", exact: true }).click();
  await page.locator(".part.current .item").first().click();
  await page.screenshot({ path: "build/skill-running-390.png", fullPage: true });
  await page.getByRole("button", { name: "Pause" }).click();
  await page.getByRole("button", { name: "Resume" }).click();
  await page.getByRole("button", { name: "Stop", exact: true }).click();
  await page.getByRole("button", { name: "Finish part" }).click();
  await page.getByRole("heading", { name: "2. Sounds" }).waitFor();
  await page.screenshot({ path: "build/skill-check-390.png", fullPage: true });

  await page.getByRole("button", { name: "Finish check" }).click();
  const plan = page.getByRole("region", { name: "Next-step plan" });
  await plan.getByText("Next-step plan · Pending review").waitFor();
  await plan.getByText("Letters and sounds").waitFor();
  await plan.getByText("Tap the speaker, say the sound together, and praise Adaeze for trying.").waitFor();
  await page.screenshot({ path: "build/skill-plan-390.png", fullPage: true });
  await plan.getByRole("button", { name: "Approve" }).click();
  await plan.getByText("Next-step plan · Approved").waitFor();

  // The list shows the child's line; coming back shows today's finished check and its plan.
  await page.goto(app.url + "#/assessment/skill");
  await page.getByRole("row").filter({ hasText: "Adaeze Obi" }).getByText("Letters · gap").waitFor();
  await page.getByText("No plans are waiting for review.").waitFor();
  await openCheck(page, "Adaeze Obi");
  await page.getByText("Next-step plan · Approved").waitFor();

  // On the laptop: a second child's plan changed with a note; the change is refused without one.
  await page.setViewportSize({ width: 1366, height: 800 });
  await openCheck(page, "Chidi Eze");
  await lettersEarlyStop(page);
  await page.getByRole("button", { name: "Finish check" }).click();
  await page.getByRole("button", { name: "Change" }).click();
  await page.getByLabel("Home pack").selectOption("HP_UNDERSTAND");
  await page.getByRole("button", { name: "Save the change" }).click();
  await page.getByText("Write a short note on what you changed and why.").waitFor();
  await page.getByLabel("What you changed and why").fill("He likes stories; start there.");
  await page.getByRole("button", { name: "Save the change" }).click();
  await page.getByText("Next-step plan · Changed and approved").waitFor();
  await page.getByText("Story Audio + 3 Parent Questions · 15 minutes a day").waitFor();
  await page.getByText("After the story, ask: Why did she do that? Praise any answer in English or Igbo.").waitFor();
  await page.screenshot({ path: "build/skill-plan-1366.png", fullPage: true });
  await page.goto(app.url + "#/assessment/skill");
  await page.getByRole("row").filter({ hasText: "Chidi Eze" }).getByText("Letters · gap").waitFor();
  await page.screenshot({ path: "build/skill-list-1366.png", fullPage: true });
  await page.close();
}, 240_000);
