// The database's life: schema upgrades with the story pack move, erasing, dumping and restoring, story packs,
// cloud state and the persistence answers.
import { describe, expect, it } from "vitest";
import { openDB } from "idb";
import { schema } from "../core/store";
import { DB_VERSION, RecordStore, StoreValidationError, type StoryImageRow } from "./index";
import { openStore, student } from "./testkit";

function fakeCaches(names: string[]): CacheStorage {
  const set = new Set(names);
  return {
    keys: async () => [...set],
    delete: async (n: string) => set.delete(n),
    has: async (n: string) => set.has(n),
  } as unknown as CacheStorage;
}

describe("upgrading", () => {
  it("takes a version 5 database to version 8, moving old story packs out of meta", async () => {
    const name = "old-device";
    const old = await openDB(name, 5, {
      upgrade(db) {
        for (const step of schema())
          if (step.version <= 5)
            for (const def of step.create) {
              const os = db.createObjectStore(def.name, { keyPath: def.keyPath, autoIncrement: def.autoIncrement });
              for (const ix of def.indexes) os.createIndex(ix.name, ix.keyPath);
            }
      },
    });
    await old.put("meta", {
      key: "storypack:st1",
      value: {
        pack: { title: "Ada's hen" },
        images: { "p1.png": "data:image/png;base64,AAECAw==", "p2.png": "not a data url" },
      },
    });
    await old.put("meta", { key: "storypack:broken", value: "nothing useful" });
    await old.put("meta", { key: "kdf", value: { algorithm: "PBKDF2-SHA256", iterations: 100000 } });
    old.close();

    const store = new RecordStore({ dbName: name });
    const db = await store.db();
    expect(db.version).toBe(DB_VERSION);
    expect([...db.objectStoreNames]).toContain("teams");
    expect(await store.listStoryMeta()).toEqual([
      { story_id: "st1", pack: { title: "Ada's hen" }, imported_at: "", bytes: 21 + 4 },
    ]);
    const img = await store.getStoryImage("st1", "p1.png");
    expect(img?.type).toBe("image/png");
    expect([...new Uint8Array(await img!.arrayBuffer())]).toEqual([0, 1, 2, 3]);
    expect(await store.getStoryImage("st1", "p2.png")).toBeNull();
    expect((await db.getAllKeys("meta")).filter((k) => String(k).startsWith("storypack:"))).toEqual([]);
    expect(await store.isInitialized()).toBe(true);
  });
});

describe("erasing", () => {
  it("leaves an empty, locked, not-set-up database at version 8 and drops only the data caches", async () => {
    const caches = fakeCaches(["qv-data-1", "qv-data-old", "qv-shell-v2"]);
    const { store } = await openStore({ caches });
    await store.students.put(student("s1"));
    await store.wipeDevice();
    expect(store.isUnlocked()).toBe(false);
    expect(await store.isInitialized()).toBe(false);
    await expect(store.deviceId()).rejects.toThrow("This device has not been set up yet.");
    expect((await store.db()).version).toBe(8);
    const dump = await store.dumpAllTables();
    expect(Object.keys(dump)).toHaveLength(21);
    expect(Object.values(dump).every((rows) => rows.length === 0)).toBe(true);
    expect(await caches.keys()).toEqual(["qv-shell-v2"]);
  });
});

describe("dump and restore", () => {
  it("round-trips every table byte for byte, audit sequence numbers included", async () => {
    const { store, dek } = await openStore();
    await store.write([
      { table: "students", put: student("s1") },
      { table: "teams", put: { team_id: "t1", cohort_id: "c1" } },
    ]);
    const db = await store.db();
    await db.put("auditLog", { seq: 41, id: "e1", enc: { iv: new Uint8Array(12), ct: new Uint8Array(16) } });
    await store.putStoryPack({ story_id: "st", pack: {}, imported_at: "2026-01-01T00:00:00.000Z", bytes: 3 }, [
      { story_id: "st", name: "a.png", blob: new Blob([new Uint8Array([1, 2, 3])], { type: "image/png" }) },
    ]);
    const dump = await store.dumpAllTables();
    await store.restoreAllTables(dump);
    expect(store.isUnlocked()).toBe(false);
    store.setUnlocked(dek, null);
    expect(await store.students.get("s1")).toMatchObject({ student_id: "s1" });
    expect(await store.listUnexported()).toHaveLength(2);
    expect((await (await store.db()).getAll("auditLog"))[0].seq).toBe(41);
    expect((await store.listStoryImages("st"))[0].blob.size).toBe(3);
  });

  it("refuses a damaged dump before erasing anything", async () => {
    const { store } = await openStore();
    await store.students.put(student("s1"));
    const dump = await store.dumpAllTables();
    const broken = { ...dump, teams: [{ id: "t1", updated_at: "x", exported: 0 }] };
    await expect(store.restoreAllTables(broken)).rejects.toBeInstanceOf(StoreValidationError);
    await expect(store.restoreAllTables({ ...dump, people: [] })).rejects.toThrow(
      "The data to restore has an unknown table people.",
    );
    expect(await store.isInitialized()).toBe(true);
    expect(await store.students.get("s1")).toBeDefined();
  });
});

describe("story packs, cloud state and persistence", () => {
  it("replace, mark and delete packs without the unlock", async () => {
    const { store } = await openStore();
    store.lock();
    const img = (name: string): StoryImageRow => ({ story_id: "st", name, blob: new Blob(["x"]) });
    const meta = { story_id: "st", pack: { v: 1 }, imported_at: "2026-01-01T00:00:00.000Z", bytes: 10 };
    await store.putStoryPack(meta, [img("a"), img("b")]);
    await store.putStoryPack({ ...meta, pack: { v: 2 } }, [img("c")]);
    expect((await store.listStoryImages("st")).map((i) => i.name)).toEqual(["c"]);
    await store.setStoryReadable("st", "2026-02-01", 2);
    await store.setStoryReadable("none", "2026-02-01", 2);
    expect(await store.getStoryMeta("st")).toMatchObject({ pack: { v: 2 }, readable_after: "2026-02-01", readable_version: 2 });
    expect(await store.getStoryMeta("none")).toBeNull();
    await store.deleteStoryPack("st");
    expect(await store.listStoryMeta()).toEqual([]);
    expect(await store.listStoryImages("st")).toEqual([]);

    expect(await store.getBundledReadable()).toEqual({});
    await store.setMeta("story_readable_bundled", ["not", "a", "map"]);
    expect(await store.getBundledReadable()).toEqual({});
    await store.putBundledReadable({ s1: "x" });
    expect(await store.getBundledReadable()).toEqual({ s1: "x" });

    await store.setCloudState("drive", { offset: 5 });
    expect(await store.getCloudState("drive")).toEqual({ offset: 5 });
    await store.setCloudState("drive", null);
    expect(await store.getCloudState("drive")).toBeNull();
  });

  it("answers nothing where the platform cannot be asked", async () => {
    const none = new RecordStore({ dbName: "p1", storage: null });
    expect(await none.requestPersist()).toBeNull();
    expect(await none.storageEstimate()).toBeNull();
    const some = new RecordStore({
      dbName: "p2",
      storage: { persist: async () => true, persisted: async () => false, estimate: async () => ({ usage: 7 }) },
    });
    expect(await some.requestPersist()).toBe(true);
    expect(await some.isPersisted()).toBe(false);
    expect(await some.storageEstimate()).toEqual({ usage: 7, quota: 0 });
  });
});

describe("two windows", () => {
  it("lets another window erase the device, then reads the device id afresh", async () => {
    const { store: mine } = await openStore();
    await mine.cohorts.put({ cohort_id: "c1" });
    const other = new RecordStore({ dbName: mine.dbName });
    await other.wipeDevice();
    expect(await mine.isInitialized()).toBe(false);
    await expect(mine.cohorts.put({ cohort_id: "c2" })).rejects.toThrow("This device has not been set up yet.");
  });
});
