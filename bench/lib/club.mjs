// A lead teacher's club set up through the app's own screens, for benchmarks that time real pages.

/** Today shifted by `days`, as the app's date fields take it (local time). */
export function localDate(days) {
  const d = new Date();
  d.setDate(d.getDate() + days);
  const p = (n) => String(n).padStart(2, "0");
  return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())}`;
}

/** Sets the device up (lead teacher Ada, `pin`) and starts a club whose week 1 began five weeks ago. */
export async function setUpLeadClub(page, url, pin) {
  await page.goto(url);
  await page.getByLabel("Device name").fill("Bench laptop");
  await page.getByRole("button", { name: "Next" }).click();
  await page.getByLabel("Name", { exact: true }).fill("Ada");
  await page.getByRole("checkbox", { name: /^Lead teacher/ }).check();
  await page.getByRole("button", { name: "Next" }).click();
  await page.getByRole("heading", { name: "Choose your PIN" }).waitFor();
  await page.keyboard.type(pin);
  await page.getByText("Enter the same PIN again").waitFor();
  await page.keyboard.type(pin);
  await page.getByRole("heading", { name: "Keep data on this device" }).waitFor({ timeout: 30000 });
  const next = page.getByRole("button", { name: "Next" });
  await next.and(page.locator(":enabled")).waitFor();
  await next.click();
  await page.getByRole("button", { name: "Start a new club" }).click();
  await page.getByLabel("Club name").fill("Bench club");
  await page.getByLabel("Week 1 starts").fill(localDate(-35));
  await page.getByRole("button", { name: "Finish setup" }).click();
  await page.getByRole("button", { name: "Lock" }).waitFor({ timeout: 30000 });
}
