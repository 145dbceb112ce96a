// Runs the native CLI for tests that check the WebAssembly core answers byte for byte the same.
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";

const cli = process.env.VRD_CORE_CLI ?? fileURLToPath(new URL("../../../build/bin/vrd-core", import.meta.url));

export function nativeCall(op: string, argsJson: string): string {
  try {
    return execFileSync(cli, ["call", op, "--stdin"], { input: argsJson, encoding: "utf8" }).trimEnd();
  } catch (e) {
    // A failure answer exits 1 but still prints the answer.
    const out = (e as { stdout?: string }).stdout;
    if (typeof out === "string" && out.length > 0) return out.trimEnd();
    throw e;
  }
}
