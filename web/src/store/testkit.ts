// Test helpers for the record store: a fresh database per test with a set-up device and a data key installed.
import { RecordStore, type StoreOptions } from "./store";

let n = 0;

export async function newDek(): Promise<CryptoKey> {
  return crypto.subtle.generateKey({ name: "AES-GCM", length: 256 }, true, ["encrypt", "decrypt"]);
}

export const DEVICE = "0190b1c2-0000-7000-8000-0000000000d1";

/** A store on its own database, marked set up, unlocked with a fresh data key (or `dek`). */
export async function openStore(
  options: StoreOptions = {},
  dek?: CryptoKey,
  Kind: typeof RecordStore = RecordStore,
): Promise<{ store: RecordStore; dek: CryptoKey }> {
  const store = new Kind({ dbName: options.dbName ?? `test-${Date.now()}-${++n}`, ...options });
  await store.setMeta("kdf", { algorithm: "PBKDF2-SHA256", iterations: 100000 });
  await store.setMeta("device_id", DEVICE);
  const key = dek ?? (await newDek());
  store.setUnlocked(key, null);
  return { store, dek: key };
}

export const student = (id: string, cohort = "c1", extra: Record<string, unknown> = {}) => ({
  student_id: id,
  cohort_id: cohort,
  display_name: `Child ${id}`,
  guardian_consent_verified: true,
  guardian_consent_ref: "CF-1",
  ...extra,
});
