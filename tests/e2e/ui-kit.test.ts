// The component kit on its catalogue page: fields tied to their messages, the confirm dialog's focus, the table
// that stacks on a phone, tabs by arrow keys, busy buttons, and no serious accessibility fault at either size.
import { afterAll, beforeAll, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { startApp, type App } from "./harness";
// @ts-expect-error plain JavaScript module shared with the store tests
import { buildTestPages } from "../../web/test-pages/build.mjs";
import { seriousViolations, sidewaysOverflow } from "./ui-checks";

let app: App;
beforeAll(async () => {
  app = await startApp((await buildTestPages()) as string);
}, 120_000);
afterAll(async () => app?.close());

async function catalogue(width: number, height: number): Promise<Page> {
  const page = await app.open("catalogue.html", { viewport: { width, height } });
  await page.getByRole("heading", { name: "Component catalogue" }).waitFor();
  return page;
}

it("ties a field's hint and error to its input and marks it invalid", async () => {
  const page = await catalogue(1366, 800);
  const name = page.getByLabel("Name", { exact: true });
  const described = async () =>
    name.evaluate((el) =>
      (el.getAttribute("aria-describedby") ?? "")
        .split(" ")
        .map((id) => document.getElementById(id)?.textContent)
        .join(" / "),
    );
  expect(await described()).toBe("As the family writes it. / Enter the child's name.");
  expect(await name.getAttribute("aria-invalid")).toBe("true");
  await name.fill("Chidi");
  expect(await described()).toBe("As the family writes it.");
  expect(await name.getAttribute("aria-invalid")).toBeNull();
  // A radio group's hint belongs to its fieldset.
  expect(await page.getByRole("group", { name: "Seat" }).getAttribute("aria-describedby")).toMatch(/-hint$/);
  await page.context().close();
});

it("keeps focus inside the confirm dialog, cancels on Escape and gives focus back to its opener", async () => {
  const page = await catalogue(1366, 800);
  const opener = page.getByRole("button", { name: "Delete the session" });
  await opener.focus();
  await page.keyboard.press("Enter");
  const dialog = page.getByRole("dialog", { name: "Delete this session?" });
  await dialog.waitFor();
  const inside = () => page.evaluate(() => !!document.activeElement?.closest("dialog"));
  for (let i = 0; i < 5; i++) {
    await page.keyboard.press("Tab");
    expect(await inside()).toBe(true);
  }
  await page.keyboard.press("Escape");
  await dialog.waitFor({ state: "hidden" });
  await page.getByText("Kept.").waitFor();
  expect(await opener.evaluate((el) => el === document.activeElement)).toBe(true);

  await opener.click();
  await dialog.getByRole("button", { name: "Yes, delete" }).click();
  await page.getByText("Deleted.").waitFor();
  await page.context().close();
});

it("shows the table as rows on a laptop and as labelled cards on a phone, never wider than 360 px", async () => {
  const laptop = await catalogue(1366, 800);
  const row = laptop.locator("tr", { hasText: "Chidi Eze" });
  expect(await row.evaluate((el) => getComputedStyle(el).display)).toBe("table-row");
  await laptop.context().close();

  const phone = await catalogue(360, 780);
  const card = phone.locator("tr", { hasText: "Chidi Eze" });
  expect(await card.evaluate((el) => getComputedStyle(el).display)).not.toBe("table-row");
  const labels = await card.locator("td").evaluateAll((tds) => tds.map((td) => getComputedStyle(td, "::before").content));
  expect(labels).toEqual(['"Code"', "none", '"Age"', '"Level"', "none"]);
  expect(await sidewaysOverflow(phone)).toBe(0);
  await phone.context().close();
});

it("moves along tabs with arrow keys and shows a busy button as busy", async () => {
  const page = await catalogue(1366, 800);
  const tabs = page.getByRole("tablist", { name: "Lesson parts" });
  await tabs.getByRole("tab", { name: "Sounds" }).focus();
  await page.keyboard.press("ArrowRight");
  expect(await page.evaluate(() => document.activeElement?.textContent)).toBe("Words");
  await page.keyboard.press("End");
  await page.keyboard.press("Enter");
  await page.getByText("Shown: story").waitFor();
  expect(await tabs.getByRole("tab", { name: "Story" }).getAttribute("aria-selected")).toBe("true");

  const slow = page.getByRole("button", { name: "Save slowly" });
  await slow.click();
  const busy = page.getByRole("button", { name: "Saving…" });
  expect(await busy.getAttribute("aria-busy")).toBe("true");
  expect(await busy.isDisabled()).toBe(true);
  await page.context().close();
});

it("has no serious or critical accessibility violation at laptop or phone size", async () => {
  for (const [w, h] of [
    [1366, 800],
    [390, 844],
  ]) {
    const page = await catalogue(w!, h!);
    expect(await seriousViolations(page)).toEqual([]);
    await page.context().close();
  }
});
