// Reading buddies in Chromium: seven children present, the suggestion saved, a teacher's move stored at once,
// and the saved plan folded into the next attendance when one child is away.
import { afterAll, beforeAll, expect, it } from "vitest";
import { startApp, type App } from "./harness";
import { addChildren, localDate, setUpClub } from "./fixtures";

let app: App;
beforeAll(async () => {
  app = await startApp();
});
afterAll(async () => app?.close());

const names = ["Obinna", "Ifeoma", "Emeka", "Uche", "Amaka", "Tobe", "Zikora"];

it("suggests, saves and changes the buddy groups of the children present", async () => {
  const page = await app.open("", { viewport: { width: 390, height: 844 } });
  await setUpClub(page);
  await addChildren(page, app.url, names.map((name) => ({ name })));

  // Three children read at Intermediate, so they lead; the others are read to.
  await page.goto(app.url + "#/groups");
  await page.getByRole("button", { name: "New class" }).click();
  await page.getByLabel("Class name").fill("Drummers");
  await page.getByLabel("Level").selectOption({ label: "Intermediate" });
  await page.getByLabel("Logo picture").selectOption({ label: "Drum" });
  await page.getByLabel("Logo colour").selectOption({ label: "Amber" });
  for (const n of names.slice(0, 3)) await page.getByRole("checkbox", { name: n }).check();
  await page.getByRole("button", { name: "Save class" }).click();
  await page.getByText("Drummers is saved. 3 children moved.").waitFor();

  await page.goto(app.url + "#/buddies");
  await page.getByText("There is no class session yet. Create one and take attendance first.").waitFor();
  await page.goto(app.url + "#/sessions/new");
  await page.getByLabel("Date of the session").fill(localDate(0));
  await page.getByRole("button", { name: "Create session" }).click();
  await page.waitForFunction(() => /[?&]id=/.test(location.hash));
  const id = await page.evaluate(() => new URLSearchParams(location.hash.split("?")[1]).get("id") ?? "");

  await page.goto(app.url + `#/buddies?session=${id}`);
  await page.getByText("Nobody is marked present yet. Take attendance first.").waitFor();
  await page.goto(app.url + `#/checkin?session=${id}`);
  await page.getByRole("button", { name: "All present" }).click();
  await page.waitForFunction(() => document.querySelector(".checkin-sheet .counts")?.textContent?.endsWith("Saved"));

  await page.goto(app.url + `#/buddies?session=${id}`);
  await page.getByText("Suggested, not saved yet").waitFor();
  const groups = page.locator(".buddy-group");
  expect(await groups.count()).toBe(3);
  for (const n of names.slice(0, 3)) await page.getByText(`${n} (buddy)`).waitFor();
  await page.getByText("No table captains here today.").waitFor();
  await page.getByRole("button", { name: "Save these pairs" }).click();
  await page.getByText("Saved", { exact: true }).waitFor();

  await page.getByRole("button", { name: "Move Zikora" }).click();
  await page.getByLabel("Move Zikora").selectOption({ label: "A new group" });
  await page.getByText("Saved, changed by a teacher").waitFor();
  await page.getByText("Zikora (buddy)").waitFor();
  await page.getByText("On their own: move someone in, or move them to A3.").first().waitFor();

  // Uche is away next time: the saved plan stays saved and Uche is no longer in it.
  await page.goto(app.url + `#/checkin?session=${id}`);
  await page.getByRole("button", { name: "Uche absent" }).click();
  await page.waitForFunction(() => document.querySelector(".checkin-sheet .counts")?.textContent?.endsWith("Saved"));
  await page.goto(app.url + `#/buddies?session=${id}`);
  await page.getByText("Saved, changed by a teacher").waitFor();
  expect(await page.locator(".buddies-page").textContent()).not.toContain("Uche");
  for (const n of names.filter((n) => n !== "Uche")) await page.getByText(n, { exact: false }).first().waitFor();
  await page.screenshot({ path: "build/buddies-390.png", fullPage: true });
});
