// The WebAssembly core answers exactly as the native CLI and as the page's own JSON.stringify.
import { describe, expect, it } from "vitest";
import { callText } from "./core";
import { compare, normalize, version } from "./text";
import { nativeCall } from "../testing/native";

const samples: unknown[] = [
  { b: 1, a: [true, null, 'x"\\\n\u0001é'], n: 1e21, f: 0.1, e: {}, l: [] },
  [1e-7, -0, 123456789012345680000, 0.1 + 0.2, 5e-324, 1.7976931348623157e308, -2.5],
  "Ọ\u{1F600}\u2028",
  { nested: { deeper: [{ x: [1, 2, { y: "z" }] }] } },
];

describe("core boundary", () => {
  it("writes JSON exactly as JSON.stringify, compact and indented", () => {
    for (const v of samples) {
      for (const indent of [0, 2]) {
        const a = JSON.parse(callText("text.stringify", JSON.stringify([v, indent])));
        expect(a).toEqual({ ok: true, value: JSON.stringify(v, null, indent || undefined) });
      }
    }
  });

  it("gives byte-identical answers natively and in WebAssembly, failures included", () => {
    const calls: [string, string][] = [
      ["text.normalize", '["e\\u0301"]'],
      ["text.normalize", '["Ọ́", "NFD"]'],
      ["text.compare", '["\\ud83d\\ude00", "\\uff21"]'],
      ["text.stringify", JSON.stringify([samples[0], 2])],
      ["api.version", "[]"],
      ["text.compare", "[1]"],
      ["no.such", "[]"],
      ["text.compare", "[\"a\","],
    ];
    for (const [op, args] of calls) expect(callText(op, args)).toBe(nativeCall(op, args));
  });

  it("orders and normalises as a page does", () => {
    expect(normalize("e\u0301")).toBe("é");
    expect(compare("\u{1F600}", "\uFF21")).toBe("\u{1F600}" < "\uFF21" ? -1 : 1);
    expect(version()).toMatchObject({ product: "Varnel Rodi Dada", version: "0.1.0" });
  });
});
