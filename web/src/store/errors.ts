// The record store's typed errors: pages show their messages as they stand.
import { CoreError } from "../core/core";

// Names are spelled out because the production build shortens class names.
export class StoreError extends Error {
  override name = "StoreError";
}

export class LockedError extends StoreError {
  override name = "LockedError";

  constructor() {
    super("The data store is locked. Unlock with a teacher PIN first.");
  }
}

export class WrongPinError extends StoreError {
  override name = "WrongPinError";

  constructor() {
    super("Wrong PIN.");
  }
}

export class NotInitializedError extends StoreError {
  override name = "NotInitializedError";

  constructor() {
    super("This device has not been set up yet.");
  }
}

/** The message names the child; the core writes it so every device words it the same. */
export class ConsentRequiredError extends StoreError {
  override name = "ConsentRequiredError";
}

export class StoreValidationError extends StoreError {
  override name = "StoreValidationError";
}

/** Another window kept changing the rows an operation read; nothing of the operation was stored. */
export class StoreConflictError extends StoreError {
  override name = "StoreConflictError";
}

/** A sealed box did not authenticate: wrong key, altered bytes, or a box moved from another row. */
export class UnreadableDataError extends StoreError {
  override name = "UnreadableDataError";

  constructor(readonly context: string) {
    super(`Stored data could not be opened (${context}).`);
  }
}

/** Turns a core failure raised by a store rule into the store's own error type. */
export function storeErrorFrom(e: unknown): unknown {
  if (!(e instanceof CoreError)) return e;
  if (e.code === "ConsentRequiredError") return new ConsentRequiredError(e.message);
  if (e.code === "StoreValidationError") return new StoreValidationError(e.message);
  if (e.code === "RangeError") return new RangeError(e.message);
  return e;
}
