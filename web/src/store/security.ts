// Device set-up, teacher profiles and PIN unlock on the record store: the data key is wrapped once per
// teacher under a key derived from that teacher's PIN, so profiles change without re-sealing any record.
import * as auth from "../core/auth";
import type { Role, Seat, TeacherView } from "../auth/unlock";
import { NotInitializedError, RecordStore, StoreValidationError, WrongPinError, type SealedBox } from "./store";

/** The data key wrapped under one teacher's PIN key. */
export interface WrappedKey {
  salt: Uint8Array;
  iv: Uint8Array;
  ct: Uint8Array;
}

export interface TeacherRow {
  id: string;
  display_name: string;
  seat: Seat | null;
  wrapped: WrappedKey;
  enc: SealedBox;
}

interface TeacherSealed {
  roles: Role[];
  created_at: string;
  updated_at: string;
}

export interface TeacherProfileInput {
  display_name: string;
  seat: Seat | null;
  roles: Role[];
}

export interface LoginTeacher {
  teacher_id: string;
  display_name: string;
  seat: Seat | null;
}

export interface DeviceRecord {
  device_id: string;
  name: string;
  last_form_used: unknown;
  [setting: string]: unknown;
}

export interface InitDeviceInput {
  deviceName: string;
  firstTeacher: TeacherProfileInput;
  pin: string;
  teacherId?: string;
}

export interface KdfSettings {
  algorithm: "PBKDF2-SHA256";
  iterations: number;
}

export const KDF_MIN_ITERATIONS = 100_000;
const SALT_BYTES = 16;
const IV_BYTES = 12;
// Stands in for a PIN while timing the derivation; it protects nothing and is never stored.
const PROBE_PIN = "482916";

const utf8 = new TextEncoder();

declare module "./store" {
  interface RecordStore {
    initDevice(input: InitDeviceInput): Promise<TeacherView>;
    unlock(teacher_id: string, pin: string): Promise<TeacherView>;
    verifyPin(teacher_id: string, pin: string): Promise<boolean>;
    adoptUnlock(dek: CryptoKey, teacher_id: string): Promise<TeacherView>;
    listTeachersForLogin(): Promise<LoginTeacher[]>;
    listTeachers(): Promise<TeacherView[]>;
    addTeacher(profile: TeacherProfileInput, pin: string, teacherId?: string): Promise<TeacherView>;
    updateTeacher(teacher_id: string, profile: TeacherProfileInput): Promise<TeacherView>;
    changePin(teacher_id: string, pin: string): Promise<void>;
    deleteTeacher(teacher_id: string): Promise<void>;
    getDevice(): Promise<DeviceRecord>;
    updateDevice(changes: Partial<DeviceRecord>): Promise<DeviceRecord>;
    kdfSettings(): Promise<KdfSettings>;
  }
}

/** Times one derivation to choose the iteration count that takes about `targetMs` on this device. */
export async function calibrateIterations(options: auth.CalibrationOptions = {}): Promise<number> {
  const probe = options.probe ?? 100_000;
  const time = async (iterations: number) => {
    const salt = crypto.getRandomValues(new Uint8Array(SALT_BYTES));
    const base = await crypto.subtle.importKey("raw", utf8.encode(PROBE_PIN), "PBKDF2", false, ["deriveBits"]);
    const t0 = performance.now();
    await crypto.subtle.deriveBits({ name: "PBKDF2", hash: "SHA-256", salt, iterations }, base, 256);
    return performance.now() - t0;
  };
  await time(Math.min(probe, 10_000));
  const t = await time(probe);
  return auth.iterationsFromProbe(t, options);
}

async function pinKey(pin: string, salt: Uint8Array, iterations: number): Promise<CryptoKey> {
  const base = await crypto.subtle.importKey("raw", utf8.encode(pin), "PBKDF2", false, ["deriveKey"]);
  return crypto.subtle.deriveKey(
    { name: "PBKDF2", hash: "SHA-256", salt: salt as Uint8Array<ArrayBuffer>, iterations },
    base,
    { name: "AES-GCM", length: 256 },
    false,
    ["wrapKey", "unwrapKey"],
  );
}

/** AES-GCM over the key's raw 32 bytes, bound to the teacher by the additional data. */
async function wrapDek(store: RecordStore, dek: CryptoKey, pin: string, teacherId: string, iterations: number) {
  const salt = store.randomBytes(SALT_BYTES);
  const iv = store.randomBytes(IV_BYTES);
  const key = await pinKey(pin, salt, iterations);
  const ct = await crypto.subtle.wrapKey("raw", dek, key, {
    name: "AES-GCM",
    iv,
    additionalData: utf8.encode(`qv1:dek:${teacherId}`),
  });
  return { salt, iv, ct: new Uint8Array(ct) } satisfies WrappedKey;
}

async function unwrapDek(w: WrappedKey, pin: string, teacherId: string, iterations: number): Promise<CryptoKey | null> {
  const key = await pinKey(pin, w.salt, iterations);
  try {
    return await crypto.subtle.unwrapKey(
      "raw",
      w.ct as Uint8Array<ArrayBuffer>,
      key,
      { name: "AES-GCM", iv: w.iv as Uint8Array<ArrayBuffer>, additionalData: utf8.encode(`qv1:dek:${teacherId}`) },
      { name: "AES-GCM", length: 256 },
      true,
      ["encrypt", "decrypt"],
    );
  } catch {
    return null;
  }
}

function validatedPin(pin: unknown): string {
  const problem = auth.pinProblem(pin);
  if (problem) throw new StoreValidationError(problem);
  return pin as string;
}

function validatedProfile(profile: unknown): TeacherProfileInput {
  const r = auth.teacherProfileProblem(profile);
  if (!r.ok) throw new StoreValidationError(r.message);
  return r.value;
}

const noTeacher = (id: string) => new StoreValidationError(`No teacher ${id} on this device.`);

/** Ends a transaction without writing anything and fails with the given error. */
async function abortWith(t: { abort(): void; done: Promise<void> }, error: Error): Promise<never> {
  t.abort();
  await t.done.catch(() => undefined);
  throw error;
}

function viewOf(row: TeacherRow, sealed: TeacherSealed): TeacherView {
  return {
    teacher_id: row.id,
    seat: row.seat,
    roles: sealed.roles,
    display_name: row.display_name,
    pin_wrapped_dek: row.wrapped,
    created_at: sealed.created_at,
    updated_at: sealed.updated_at,
  };
}

async function openTeacher(store: RecordStore, key: CryptoKey, row: TeacherRow): Promise<TeacherView> {
  const sealed = await store.openWith<TeacherSealed>(key, `qv1:teachers:${row.id}`, row.enc);
  return viewOf(row, sealed);
}

async function teacherRow(store: RecordStore, id: string): Promise<TeacherRow | undefined> {
  const db = await store.db();
  return (await db.get("teachers", id)) as TeacherRow | undefined;
}

async function iterationsOf(store: RecordStore): Promise<number> {
  const kdf = (await store.getMeta("kdf")) as KdfSettings | undefined;
  if (!kdf || typeof kdf.iterations !== "number") throw new NotInitializedError();
  return kdf.iterations;
}

/** Pending activity entries are sealed as soon as a key is installed; a failure leaves them pending. */
async function flushAfterUnlock(store: RecordStore): Promise<void> {
  try {
    await store.flushPendingAudit();
  } catch (e) {
    console.warn("Could not write to the activity log", e);
  }
}

const proto = RecordStore.prototype;

proto.kdfSettings = async function (this: RecordStore) {
  const kdf = (await this.getMeta("kdf")) as KdfSettings | undefined;
  if (!kdf) throw new NotInitializedError();
  return kdf;
};

proto.initDevice = async function (this: RecordStore, input: InitDeviceInput) {
  const pin = validatedPin(input?.pin);
  const profile = validatedProfile(input?.firstTeacher);
  const name = auth.deviceNameProblem(input?.deviceName);
  if (!name.ok) throw new StoreValidationError(name.message);
  if (await this.isInitialized()) throw new StoreValidationError("This device is already set up.");

  const calibrate = this.options.calibrate ?? (() => calibrateIterations());
  const iterations = Math.max(KDF_MIN_ITERATIONS, Math.round(await calibrate()));
  const dek = await crypto.subtle.generateKey({ name: "AES-GCM", length: 256 }, true, ["encrypt", "decrypt"]);
  const deviceId = this.newId();
  const teacherId = input.teacherId ?? this.newId();
  const now = this.now();
  const device: DeviceRecord = { device_id: deviceId, name: name.value, last_form_used: null };
  const sealed: TeacherSealed = { roles: profile.roles, created_at: now, updated_at: now };
  const row: TeacherRow = {
    id: teacherId,
    display_name: profile.display_name,
    seat: profile.seat,
    wrapped: await wrapDek(this, dek, pin, teacherId, iterations),
    enc: await this.sealWith(dek, `qv1:teachers:${teacherId}`, sealed),
  };
  const deviceRow = { id: deviceId, enc: await this.sealWith(dek, `qv1:device:${deviceId}`, device) };

  const t = await this.tx(["meta", "device", "teachers"], "readwrite");
  // Another window may have finished its own set-up while this one was deriving keys.
  if ((await t.objectStore("meta").get("kdf")) !== undefined) {
    return abortWith(t, new StoreValidationError("This device is already set up."));
  }
  const kdf: KdfSettings = { algorithm: "PBKDF2-SHA256", iterations };
  void t.objectStore("meta").put({ key: "kdf", value: kdf });
  void t.objectStore("meta").put({ key: "device_id", value: deviceId });
  void t.objectStore("device").put(deviceRow);
  void t.objectStore("teachers").put(row);
  await t.done;

  this.cacheDeviceId(deviceId);
  const view = viewOf(row, sealed);
  this.setUnlocked(dek, view);
  return view;
};

proto.unlock = async function (this: RecordStore, teacher_id: string, pin: string) {
  const iterations = await iterationsOf(this);
  const row = await teacherRow(this, teacher_id);
  if (!row) throw noTeacher(teacher_id);
  if (auth.pinProblem(pin)) throw new WrongPinError();
  const dek = await unwrapDek(row.wrapped, pin, row.id, iterations);
  if (!dek) throw new WrongPinError();
  const view = await openTeacher(this, dek, row);
  this.setUnlocked(dek, view);
  await flushAfterUnlock(this);
  return view;
};

proto.verifyPin = async function (this: RecordStore, teacher_id: string, pin: string) {
  const iterations = await iterationsOf(this);
  const row = await teacherRow(this, teacher_id);
  if (!row) throw noTeacher(teacher_id);
  if (auth.pinProblem(pin)) return false;
  return (await unwrapDek(row.wrapped, pin, row.id, iterations)) !== null;
};

proto.adoptUnlock = async function (this: RecordStore, dek: CryptoKey, teacher_id: string) {
  const row = await teacherRow(this, teacher_id);
  if (!row) throw noTeacher(teacher_id);
  // Opening the teacher's own sealed fields proves the key belongs to this device.
  const view = await openTeacher(this, dek, row);
  this.setUnlocked(dek, view);
  await flushAfterUnlock(this);
  return view;
};

proto.listTeachersForLogin = async function (this: RecordStore) {
  const db = await this.db();
  const rows = (await db.getAll("teachers")) as TeacherRow[];
  return rows.map((r) => ({ teacher_id: r.id, display_name: r.display_name, seat: r.seat }));
};

proto.listTeachers = async function (this: RecordStore) {
  const key = this.requireDek();
  const db = await this.db();
  const rows = (await db.getAll("teachers")) as TeacherRow[];
  return Promise.all(rows.map((r) => openTeacher(this, key, r)));
};

proto.addTeacher = async function (this: RecordStore, profile: TeacherProfileInput, pin: string, teacherId?: string) {
  const dek = this.requireDek();
  validatedPin(pin);
  const p = validatedProfile(profile);
  const iterations = await iterationsOf(this);
  const id = teacherId ?? this.newId();
  const now = this.now();
  const sealed: TeacherSealed = { roles: p.roles, created_at: now, updated_at: now };
  const row: TeacherRow = {
    id,
    display_name: p.display_name,
    seat: p.seat,
    wrapped: await wrapDek(this, dek, pin, id, iterations),
    enc: await this.sealWith(dek, `qv1:teachers:${id}`, sealed),
  };
  const t = await this.tx(["teachers"], "readwrite");
  if ((await t.objectStore("teachers").get(id)) !== undefined) {
    return abortWith(t, new StoreValidationError(`Teacher ${id} is already on this device.`));
  }
  void t.objectStore("teachers").add(row);
  await t.done;
  return viewOf(row, sealed);
};

proto.updateTeacher = async function (this: RecordStore, teacher_id: string, profile: TeacherProfileInput) {
  const dek = this.requireDek();
  const p = validatedProfile(profile);
  const before = await teacherRow(this, teacher_id);
  if (!before) throw noTeacher(teacher_id);
  const old = await this.openWith<TeacherSealed>(dek, `qv1:teachers:${teacher_id}`, before.enc);
  const sealed: TeacherSealed = { roles: p.roles, created_at: old.created_at, updated_at: this.now() };
  const enc = await this.sealWith(dek, `qv1:teachers:${teacher_id}`, sealed);
  const t = await this.tx(["teachers"], "readwrite");
  const current = (await t.objectStore("teachers").get(teacher_id)) as TeacherRow | undefined;
  if (!current) {
    return abortWith(t, noTeacher(teacher_id));
  }
  const row: TeacherRow = { ...current, display_name: p.display_name, seat: p.seat, enc };
  void t.objectStore("teachers").put(row);
  await t.done;
  const view = viewOf(row, sealed);
  if (this.currentTeacher()?.teacher_id === teacher_id) this.setCurrentTeacher(view);
  return view;
};

proto.changePin = async function (this: RecordStore, teacher_id: string, pin: string) {
  const dek = this.requireDek();
  validatedPin(pin);
  // The count chosen at set-up stays for the life of the device's data.
  const iterations = await iterationsOf(this);
  const wrapped = await wrapDek(this, dek, pin, teacher_id, iterations);
  const t = await this.tx(["teachers"], "readwrite");
  const current = (await t.objectStore("teachers").get(teacher_id)) as TeacherRow | undefined;
  if (!current) {
    return abortWith(t, noTeacher(teacher_id));
  }
  void t.objectStore("teachers").put({ ...current, wrapped });
  await t.done;
  const me = this.currentTeacher();
  if (me?.teacher_id === teacher_id) this.setCurrentTeacher({ ...me, pin_wrapped_dek: wrapped });
};

proto.deleteTeacher = async function (this: RecordStore, teacher_id: string) {
  this.requireDek();
  const t = await this.tx(["teachers"], "readwrite");
  const os = t.objectStore("teachers");
  const row = await os.get(teacher_id);
  if (row !== undefined && (await os.count()) <= 1) {
    return abortWith(t, new StoreValidationError("Cannot delete the last teacher on this device."));
  }
  if (row !== undefined) void os.delete(teacher_id);
  await t.done;
  if (this.currentTeacher()?.teacher_id === teacher_id) this.lock();
};

proto.getDevice = async function (this: RecordStore) {
  const dek = this.requireDek();
  const id = await this.deviceId();
  const db = await this.db();
  const row = (await db.get("device", id)) as { id: string; enc: SealedBox } | undefined;
  if (!row) throw new NotInitializedError();
  return this.openWith<DeviceRecord>(dek, `qv1:device:${id}`, row.enc);
};

proto.updateDevice = async function (this: RecordStore, changes: Partial<DeviceRecord>) {
  const dek = this.requireDek();
  const id = await this.deviceId();
  const current = await this.getDevice();
  const next: DeviceRecord = { ...current, ...changes, device_id: id };
  const enc = await this.sealWith(dek, `qv1:device:${id}`, next);
  const t = await this.tx(["device"], "readwrite");
  void t.objectStore("device").put({ id, enc });
  await t.done;
  return next;
};

export {};
