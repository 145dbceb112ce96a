// Loads the WebAssembly core once and calls its operation table: every rule the pages use runs here.
import createVrdCore from "@vrdcore/vrdcore.mjs";
import wasmUrl from "@vrdcore/vrdcore.wasm?url";

export type Answer<T> = { ok: true; value: T } | { ok: false; code: string; message: string };

/** A failure answer from the core, thrown by `callValue` for callers that cannot go on without the value. */
export class CoreError extends Error {
  constructor(
    readonly code: string,
    message: string,
  ) {
    super(message);
    this.name = "CoreError";
  }
}

interface CoreModule {
  call(op: string, argsJson: string): string;
}

let mod: CoreModule | null = null;
let loading: Promise<void> | null = null;

/** Loads the core; in the browser from the built file, in Node from bytes the caller passes. */
export function loadCore(options: { wasmBinary?: Uint8Array } = {}): Promise<void> {
  if (mod) return Promise.resolve();
  loading ??= (async () => {
    const m = (await createVrdCore(
      options.wasmBinary ? { wasmBinary: options.wasmBinary } : { locateFile: () => wasmUrl },
    )) as CoreModule;
    mod = m;
    // Pure rules only, no records: lets benchmarks and the shell reach the core without page code.
    (globalThis as { __vrdCall?: (op: string, args: string) => string }).__vrdCall = (op, args) => m.call(op, args);
  })().catch((e: unknown) => {
    loading = null;
    throw e;
  });
  return loading;
}

export function coreLoaded(): boolean {
  return mod !== null;
}

/** The core's answer as JSON text, exactly as it produced it. */
export function callText(op: string, argsJson: string): string {
  if (!mod) throw new Error("The core is not loaded yet.");
  return mod.call(op, argsJson);
}

export function call<T>(op: string, args: readonly unknown[]): Answer<T> {
  return JSON.parse(callText(op, JSON.stringify(args))) as Answer<T>;
}

export function callValue<T>(op: string, args: readonly unknown[]): T {
  const a = call<T>(op, args);
  if (!a.ok) throw new CoreError(a.code, a.message);
  return a.value;
}
