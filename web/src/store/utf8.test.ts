// Batched UTF-8 gives exactly the bytes of one TextEncoder call per text, across buffer boundaries too.
import { expect, it } from "vitest";
import { encodeEach } from "./utf8";

it("encodes each text as TextEncoder does", () => {
  const one = new TextEncoder();
  const big = "Ọlá \u{1F600} ".repeat(60000); // larger than one shared buffer
  for (const texts of [
    [],
    ['{"a":"Ọlá"}', "", "qv1:students:x", "\u{1F600}", "\ud800", "\udc00x"],
    ["a", big, "b", big.slice(0, 1000), big],
  ]) {
    const got = encodeEach(texts);
    expect(got.length).toBe(texts.length);
    texts.forEach((t, i) => expect(Buffer.from(got[i]).equals(one.encode(t))).toBe(true));
  }
});
