// The record store in real Chromium: IndexedDB and WebCrypto keep sealed records across a reload, and a
// sealed box copied into another row does not open.
import { afterAll, beforeAll, expect, it } from "vitest";
import { startApp, type App } from "./harness";
// @ts-expect-error plain JavaScript module shared with the store benchmark
import { buildTestPages } from "../../web/test-pages/build.mjs";

let app: App;
beforeAll(async () => {
  app = await startApp((await buildTestPages()) as string);
}, 120000);
afterAll(async () => app?.close());

it("writes, survives a reload with the same key installed again, and refuses a moved box", async () => {
  const page = await app.open("store.html");
  await page.evaluate(() => window.storeTest.ready);
  const rawKey = await page.evaluate(async () => {
    const { RecordStore } = window.storeTest.store;
    const store = new RecordStore();
    await store.setMeta("kdf", { algorithm: "PBKDF2-SHA256", iterations: 100000 });
    await store.setMeta("device_id", store.newId());
    const key = await crypto.subtle.generateKey({ name: "AES-GCM", length: 256 }, true, ["encrypt", "decrypt"]);
    store.setUnlocked(key, null);
    const child = (id: string) => ({
      student_id: id,
      cohort_id: "c1",
      display_name: `Ọ̀ma ${id}`,
      guardian_consent_verified: true,
      guardian_consent_ref: "CF-1",
    });
    await store.students.putMany([child("s1"), child("s2")]);
    await store.assessments.put({ assessment_id: "a1", cohort_id: "c1", week_number: 2, student_id: "s1" });
    return [...new Uint8Array(await crypto.subtle.exportKey("raw", key))];
  });

  await page.reload();
  await page.evaluate(() => window.storeTest.ready);
  const after = await page.evaluate(async (raw) => {
    const { RecordStore, UnreadableDataError } = window.storeTest.store;
    const store = new RecordStore();
    const locked = await store.students.get("s1").then(
      () => "opened",
      (e: Error) => e.name,
    );
    const key = await crypto.subtle.importKey("raw", new Uint8Array(raw), "AES-GCM", true, ["encrypt", "decrypt"]);
    store.setUnlocked(key, null);
    const s1 = await store.students.get("s1");
    const week = await store.assessments.query({ week_number: 2, cohort_id: "c1" });
    const unsent = await store.unexportedCount();
    const db = await store.db();
    const row = await db.get("students", "s1");
    await db.put("students", { ...(await db.get("students", "s2")), enc: row.enc });
    const moved = await store.students.get("s2").then(
      () => "opened",
      (e: unknown) => (e instanceof UnreadableDataError ? "refused" : String(e)),
    );
    return { locked, name: s1?.display_name, week: week.map((a) => a.assessment_id), unsent, moved, version: db.version };
  }, rawKey);
  expect(after).toEqual({
    locked: "LockedError",
    name: "Ọ̀ma s1",
    week: ["a1"],
    unsent: 3,
    moved: "refused",
    version: 8,
  });
});
