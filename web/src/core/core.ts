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

/** The module's byte entry points (see core/wasm/entry.cpp); `HEAPU8` is replaced whenever memory grows. */
interface CoreModule {
  HEAPU8: Uint8Array;
  _vrd_input(bytes: number): number;
  _vrd_call(opBytes: number, argsBytes: number): number;
  _vrd_answer(): number;
}

/**
 * The crossing: the page writes "<op><args>" as UTF-8 straight into one buffer inside the module's memory and
 * reads the answer's UTF-8 where the core left it, so nothing is copied through the binding layer. Short texts
 * (most calls) are encoded and decoded by the loops below: a call into the browser's TextEncoder or
 * TextDecoder costs more than a whole short rule. Long texts go through those, which are faster per byte.
 * Either way the bytes are the same: a lone surrogate becomes U+FFFD on the way in, as everywhere else at the
 * boundary, and a malformed answer (never expected) would decode with U+FFFD as TextDecoder does.
 */
class Crossing {
  /** Bytes of the first input buffer; a larger call grows it, and it stays grown. */
  static readonly FIRST_BYTES = 16 * 1024;
  /** Up to this many UTF-16 units (in) or bytes (out) the loops beat the browser's codecs. */
  private static readonly SHORT = 256;

  private ptr = 0;
  private cap = 0;
  private readonly encoder = new TextEncoder();
  private readonly decoder = new TextDecoder();
  private readonly units: number[] = [];

  constructor(private readonly m: CoreModule) {
    this.grow(Crossing.FIRST_BYTES);
  }

  call(op: string, args: string): string {
    const opBytes = this.put(op, 0);
    const argsBytes = this.put(args, opBytes);
    // Looked up on each call: the loader swaps its first-call wrapper for the module's own export.
    const len = this.m._vrd_call(opBytes, argsBytes);
    const at = this.m._vrd_answer();
    const heap = this.m.HEAPU8;
    const short = len <= Crossing.SHORT ? this.decodeShort(heap, at, at + len) : "";
    return short || this.decoder.decode(heap.subarray(at, at + len));
  }

  /** Writes `text` at byte `at` of the buffer, growing it as often as needed; answers the bytes written. */
  private put(text: string, at: number): number {
    // Three bytes per UTF-16 unit is the most UTF-8 can take.
    if (text.length <= Crossing.SHORT) {
      if (at + text.length * 3 > this.cap) this.grow(at + text.length * 3);
      return encodeShort(text, this.m.HEAPU8, this.ptr + at) - this.ptr - at;
    }
    let read = 0;
    let written = 0;
    for (;;) {
      const start = this.ptr + at + written;
      const r = this.encoder.encodeInto(
        read === 0 ? text : text.slice(read),
        this.m.HEAPU8.subarray(start, this.ptr + this.cap),
      );
      read += r.read;
      written += r.written;
      if (read >= text.length) return written;
      this.grow(at + written + (text.length - read) * 3);
    }
  }

  /** The answer's text, or "" to hand anything but well-formed UTF-8 to the browser's decoder. */
  private decodeShort(heap: Uint8Array, i: number, end: number): string {
    const u = this.units;
    u.length = 0;
    while (i < end) {
      const b = heap[i++];
      if (b < 0x80) {
        u.push(b);
        continue;
      }
      // Lead bytes C2–F4 only; overlong forms and surrogates are refused below.
      if (b < 0xc2 || b > 0xf4) return "";
      const more = b < 0xe0 ? 1 : b < 0xf0 ? 2 : 3;
      const min = more === 1 ? 0x80 : more === 2 ? 0x800 : 0x10000;
      let c = b & (0x3f >> more);
      if (i + more > end) return "";
      for (let k = 0; k < more; k++) {
        const x = heap[i++];
        if ((x & 0xc0) !== 0x80) return "";
        c = (c << 6) | (x & 0x3f);
      }
      if (c < min || c > 0x10ffff || (c >= 0xd800 && c < 0xe000)) return "";
      if (c < 0x10000) u.push(c);
      else u.push(0xd800 + ((c - 0x10000) >> 10), 0xdc00 + ((c - 0x10000) & 0x3ff));
    }
    return String.fromCharCode(...u);
  }

  private grow(bytes: number): void {
    const want = Math.max(bytes, this.cap * 2);
    this.ptr = this.m._vrd_input(want);
    this.cap = want;
  }
}

/** UTF-8 of `text` at `pos` (room for three bytes a unit is the caller's); answers the end position. */
function encodeShort(text: string, heap: Uint8Array, pos: number): number {
  for (let i = 0; i < text.length; i++) {
    let c = text.charCodeAt(i);
    if (c < 0x80) {
      heap[pos++] = c;
      continue;
    }
    if (c < 0x800) {
      heap[pos++] = 0xc0 | (c >> 6);
      heap[pos++] = 0x80 | (c & 0x3f);
      continue;
    }
    if (c >= 0xd800 && c < 0xe000) {
      const d = i + 1 < text.length ? text.charCodeAt(i + 1) : 0;
      if (c < 0xdc00 && d >= 0xdc00 && d < 0xe000) {
        i++;
        c = 0x10000 + ((c - 0xd800) << 10) + (d - 0xdc00);
        heap[pos++] = 0xf0 | (c >> 18);
        heap[pos++] = 0x80 | ((c >> 12) & 0x3f);
        heap[pos++] = 0x80 | ((c >> 6) & 0x3f);
        heap[pos++] = 0x80 | (c & 0x3f);
        continue;
      }
      c = 0xfffd;
    }
    heap[pos++] = 0xe0 | (c >> 12);
    heap[pos++] = 0x80 | ((c >> 6) & 0x3f);
    heap[pos++] = 0x80 | (c & 0x3f);
  }
  return pos;
}

let crossing: Crossing | null = null;
let loading: Promise<void> | null = null;

/** Loads the core; in the browser from the built file, in Node from bytes the caller passes. */
export function loadCore(options: { wasmBinary?: Uint8Array } = {}): Promise<void> {
  if (crossing) return Promise.resolve();
  loading ??= (async () => {
    const m = (await createVrdCore(
      options.wasmBinary ? { wasmBinary: options.wasmBinary } : { locateFile: () => wasmUrl },
    )) as CoreModule;
    const c = new Crossing(m);
    crossing = c;
    // Pure rules only, no records: lets benchmarks and the shell reach the core without page code.
    (globalThis as { __vrdCall?: (op: string, args: string) => string }).__vrdCall = (op, args) => c.call(op, args);
  })().catch((e: unknown) => {
    loading = null;
    throw e;
  });
  return loading;
}

export function coreLoaded(): boolean {
  return crossing !== null;
}

/** The core's answer as JSON text, exactly as it produced it. */
export function callText(op: string, argsJson: string): string {
  if (!crossing) throw new Error("The core is not loaded yet.");
  return crossing.call(op, argsJson);
}

export function call<T>(op: string, args: readonly unknown[]): Answer<T> {
  return JSON.parse(callText(op, JSON.stringify(args))) as Answer<T>;
}

export function callValue<T>(op: string, args: readonly unknown[]): T {
  const a = call<T>(op, args);
  if (!a.ok) throw new CoreError(a.code, a.message);
  return a.value;
}

/**
 * One operation over many items in a single crossing: `argsList[i]` is the i-th call's arguments, and the
 * i-th answer is what `call(op, argsList[i])` would answer, failures included.
 */
export function callEach<T>(op: string, argsList: readonly (readonly unknown[])[]): Answer<T>[] {
  const a = call<Answer<T>[]>("api.batch", [op, argsList]);
  if (!a.ok) throw new CoreError(a.code, a.message);
  return a.value;
}
