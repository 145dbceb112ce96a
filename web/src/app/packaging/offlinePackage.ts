// Build step (Node): lists the built files as the offline package, writes version.json with the core's
// package version, and writes the same list into sw.js so that every new package is a new worker.
import { createHash } from "node:crypto";
import { readFileSync, readdirSync, statSync, writeFileSync, existsSync } from "node:fs";
import { join, relative, resolve, sep } from "node:path";
import type { Plugin } from "vite";

interface PackageFile {
  url: string;
  revision: string | null;
  size: number;
}

// Files the package never lists: the worker, the list itself and the web host's own files.
const EXCLUDED = new Set(["sw.js", "version.json", "_headers", "404.html"]);
// Vite's content-hashed names ("assets/name-AbC123xy.js") already change with their content.
const HASHED = /^assets\/.+-[A-Za-z0-9_-]{8}\.[A-Za-z0-9]+$/;
const PLACEHOLDER = "/*__QV_PACKAGE__*/ null";

function walk(dir: string, out: string[] = []): string[] {
  for (const name of readdirSync(dir).sort()) {
    const full = join(dir, name);
    if (statSync(full).isDirectory()) walk(full, out);
    else out.push(full);
  }
  return out;
}

export function listPackage(outDir: string): PackageFile[] {
  return walk(outDir)
    .map((full) => ({ full, url: relative(outDir, full).split(sep).join("/") }))
    .filter(({ url }) => !EXCLUDED.has(url))
    .map(({ full, url }) => {
      const bytes = readFileSync(full);
      const revision = HASHED.test(url) ? null : createHash("md5").update(bytes).digest("hex");
      return { url, revision, size: bytes.length };
    });
}

type CoreCall = (op: string, argsJson: string) => string;

async function loadCoreCall(wasmDir: string): Promise<CoreCall> {
  const mod = (await import(/* @vite-ignore */ join(wasmDir, "vrdcore.mjs"))) as {
    default: (o: Record<string, unknown>) => Promise<{ call: CoreCall }>;
  };
  const core = await mod.default({ wasmBinary: readFileSync(join(wasmDir, "vrdcore.wasm")) });
  return (op, args) => core.call(op, args);
}

export async function writePackage(outDir: string, wasmDir: string): Promise<{ version: string; files: PackageFile[] }> {
  const files = listPackage(outDir);
  const call = await loadCoreCall(wasmDir);
  const answer = JSON.parse(call("app.packageVersion", JSON.stringify([files]))) as
    | { ok: true; value: string }
    | { ok: false; message: string };
  if (!answer.ok) throw new Error(`offline package: ${answer.message}`);
  const pkg = { version: answer.value, files };
  writeFileSync(join(outDir, "version.json"), JSON.stringify(pkg, null, 2) + "\n");
  const sw = join(outDir, "sw.js");
  if (existsSync(sw)) {
    const text = readFileSync(sw, "utf8");
    if (!text.includes(PLACEHOLDER)) throw new Error("offline package: sw.js has no package placeholder");
    writeFileSync(sw, text.replace(PLACEHOLDER, JSON.stringify(pkg)));
  }
  return pkg;
}

export function offlinePackage(wasmDir: string): Plugin {
  let outDir = "";
  return {
    name: "vrd-offline-package",
    apply: "build",
    configResolved(config) {
      outDir = resolve(config.root, config.build.outDir);
    },
    async closeBundle() {
      await writePackage(outDir, wasmDir);
    },
  };
}
