// UTF-8 for a batch of texts written into shared buffers. `TextEncoder.encode` makes a new buffer for every
// text, and buffers are what a batch of thousands of records pays most for; the views given here are for
// the platform's crypto (which copies what it reads), never for storing: a stored view would store its
// whole buffer.
const encoder = new TextEncoder();
/** Size of each shared buffer; a text that needs more gets a buffer of its own size. */
const CHUNK = 1 << 20;

/** The UTF-8 of each text (what `TextEncoder.encode` gives: lone surrogates become U+FFFD), as views. */
export function encodeEach(texts: readonly string[]): Uint8Array<ArrayBuffer>[] {
  const out: Uint8Array<ArrayBuffer>[] = [];
  let buf = new Uint8Array(0);
  let at = 0;
  for (const text of texts) {
    // Three bytes per UTF-16 unit is the most UTF-8 can take.
    const most = text.length * 3;
    if (at + most > buf.length) {
      buf = new Uint8Array(Math.max(CHUNK, most));
      at = 0;
    }
    const { written } = encoder.encodeInto(text, buf.subarray(at));
    out.push(buf.subarray(at, at + written));
    at += written;
  }
  return out;
}
