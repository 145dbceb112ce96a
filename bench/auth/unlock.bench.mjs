// What a PIN costs on this machine in Chromium: the iteration count set-up chooses, and the time of one
// unlock derivation (PBKDF2-SHA256 plus unwrapping the data key) at that count.
import { launchChromium } from "../../tools/chromium.mjs";
import { startServer } from "../../tools/serve.mjs";

const server = await startServer("build/web", 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchChromium();
const typePin = async (page, pin) => {
  await page.locator("body").click({ position: { x: 1, y: 1 } });
  await page.keyboard.type(pin);
};
try {
  const page = await browser.newPage();
  await page.goto(url);
  // Set the device up through its own screens so the count is the one the program chooses.
  await page.getByLabel("Device name").fill("Bench");
  await page.getByRole("button", { name: "Next" }).click();
  await page.getByLabel("Name").fill("Bench");
  await page.getByRole("button", { name: "Next" }).click();
  await typePin(page, "123456");
  await page.getByText("Enter the same PIN again").waitFor();
  const t0 = Date.now();
  await typePin(page, "123456");
  await page.getByRole("heading", { name: "Keep data on this device" }).waitFor({ timeout: 60000 });
  const setupMs = Date.now() - t0;
  const result = await page.evaluate(async () => {
    const db = await new Promise((ok, fail) => {
      const r = indexedDB.open("pellam");
      r.onsuccess = () => ok(r.result);
      r.onerror = () => fail(r.error);
    });
    const read = (store, key) =>
      new Promise((ok) => {
        const g = db.transaction(store).objectStore(store).get(key);
        g.onsuccess = () => ok(g.result);
      });
    const kdf = (await read("meta", "kdf")).value;
    const [teacher] = await new Promise((ok) => {
      const g = db.transaction("teachers").objectStore("teachers").getAll();
      g.onsuccess = () => ok(g.result);
    });
    const enc = new TextEncoder();
    const times = [];
    for (let i = 0; i < 5; i++) {
      const t = performance.now();
      const base = await crypto.subtle.importKey("raw", enc.encode("123456"), "PBKDF2", false, ["deriveKey"]);
      const key = await crypto.subtle.deriveKey(
        { name: "PBKDF2", hash: "SHA-256", salt: teacher.wrapped.salt, iterations: kdf.iterations },
        base, { name: "AES-GCM", length: 256 }, false, ["unwrapKey"]);
      await crypto.subtle.unwrapKey("raw", teacher.wrapped.ct, key,
        { name: "AES-GCM", iv: teacher.wrapped.iv, additionalData: enc.encode(`qv1:dek:${teacher.id}`) },
        { name: "AES-GCM", length: 256 }, true, ["encrypt", "decrypt"]);
      times.push(performance.now() - t);
    }
    times.sort((a, b) => a - b);
    return { iterations: kdf.iterations, median: times[2], min: times[0], max: times[4] };
  });
  console.log("\nPIN key derivation in Chromium");
  console.log(`calibrated iterations         ${result.iterations}`);
  console.log(`unlock derivation, median ms  ${result.median.toFixed(0)} (min ${result.min.toFixed(0)}, max ${result.max.toFixed(0)})`);
  console.log(`set-up after the second PIN   ${setupMs} ms`);
} finally {
  await browser.close();
  server.close();
}
