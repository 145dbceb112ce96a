// The WebAssembly core answers exactly as the native CLI and as the page's own JSON.stringify.
import { describe, expect, it } from "vitest";
import { callEach, callText } from "./core";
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

  it("carries calls and answers larger than the first buffer, on every later call too", () => {
    // Texts of every UTF-8 width, long enough to outgrow the call buffer more than once.
    const big = "a\u00e9\u1ecd\u{1F600}".repeat(40000);
    const calls: [string, string][] = [
      ["text.stringify", JSON.stringify([{ big }, 2])],
      ["text.normalize", JSON.stringify([big.slice(0, 30000), "NFD"])],
      ["text.compare", '["a","b"]'],
    ];
    for (const [op, args] of [...calls, ...calls]) expect(callText(op, args)).toBe(nativeCall(op, args));
    expect(JSON.parse(callText("text.stringify", JSON.stringify([big]))).value).toBe(JSON.stringify(big));
  });

  it("keeps text outside the Basic Multilingual Plane whole in both directions", () => {
    const astral = "\u{1F600}\u{1D11E}\u{10FFFF}\u{20000}x\u{1F469}\u200D\u{1F467}";
    for (const text of [astral, astral.repeat(100)]) {
      const args = JSON.stringify([text, "NFD"]);
      const answer = callText("text.normalize", args);
      expect(answer).toBe(nativeCall("text.normalize", args));
      expect(JSON.parse(answer)).toEqual({ ok: true, value: text });
    }
  });

  it("turns a lone surrogate in the argument text into U+FFFD", () => {
    // The last one is long enough for the browser's own encoder.
    for (const args of ['["a\ud800b"]', '["a\udc00"]', '["\ud800"]' + " ".repeat(300)])
      expect(JSON.parse(callText("text.normalize", args)).value).toMatch(/^a?\ufffdb?$/);
  });

  it("answers many calls of one operation in one crossing, each as alone", () => {
    const items = [["a", "b"], ["\u{1F600}", "\uFF21"], [1], ["b", "a"]];
    const answers = callEach<number>("text.compare", items);
    expect(answers).toEqual(items.map((a) => JSON.parse(callText("text.compare", JSON.stringify(a)))));
    expect(answers[2]).toMatchObject({ ok: false, code: "BAD_REQUEST" });
  });

  it("orders and normalises as a page does", () => {
    expect(normalize("e\u0301")).toBe("é");
    expect(compare("\u{1F600}", "\uFF21")).toBe("\u{1F600}" < "\uFF21" ? -1 : 1);
    expect(version()).toMatchObject({ product: "Varnel Rodi Dada", version: "0.1.0" });
  });
});
