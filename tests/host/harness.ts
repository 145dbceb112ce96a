// Shared by the desktop-host suites: a display, installed copies of the programs, fresh home folders,
// and a run of the host whose stderr reports (VRDTEST …) can be awaited.
import { spawn, type ChildProcess } from "node:child_process";
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

export const root = fileURLToPath(new URL("../..", import.meta.url));
// The CMake build folder holding both programs (make test-host builds them in build/native).
export const buildDir = process.env.VRD_HOST_BUILD ?? join(root, "build/native");
export const testHost = join(buildDir, "host-test/varnel-rodi-dada-testhost");
export const shippedHost = join(buildDir, "bin/varnel-rodi-dada");
export const scratch = mkdtempSync(join(tmpdir(), "vrd-host-test-"));

let xvfb: ChildProcess | undefined;
export let display = process.env.DISPLAY ?? "";

// A display of our own when the suite is not already run under one.
export async function ensureDisplay(): Promise<void> {
  if (display) return;
  const proc = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
  });
  xvfb = proc;
  display = await new Promise<string>((resolve, reject) => {
    let text = "";
    proc.stdio[3]!.on("data", (d: Buffer) => {
      text += d.toString();
      if (text.includes("\n")) resolve(":" + text.trim());
    });
    proc.on("exit", () => reject(new Error("Xvfb ended before giving a display")));
  });
}

// A folder holding a copy of a program, as it would be installed, optionally with a helper beside it.
export function install(program: string, helperScript?: string): string {
  const dir = mkdtempSync(join(scratch, "bin-"));
  const name = program.split("/").pop()!;
  copyFileSync(program, join(dir, name));
  chmodSync(join(dir, name), 0o755);
  if (helperScript) {
    writeFileSync(join(dir, "pellam-helper"), helperScript);
    chmodSync(join(dir, "pellam-helper"), 0o755);
  }
  return join(dir, name);
}

export function newHome(withDownloads = true): string {
  const home = mkdtempSync(join(scratch, "home-"));
  if (withDownloads) mkdirSync(join(home, "Downloads"));
  return home;
}

export interface Run {
  lines: string[];
  stderr: () => string;
  waitFor(pred: (line: string) => boolean, what: string, ms?: number): Promise<string>;
  messages(): unknown[];
  stop(): void;
  exited: Promise<number | null>;
  pid: number;
}

export function runHost(program: string, home: string, start?: string, killAfterMs = 80000): Run {
  const env: NodeJS.ProcessEnv = { ...process.env, HOME: home, DISPLAY: display, NO_AT_BRIDGE: "1" };
  for (const k of ["XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"]) delete env[k];
  if (start) env.VRD_TEST_START = start;
  else delete env.VRD_TEST_START;
  const proc = spawn(program, [], { env, stdio: ["ignore", "ignore", "pipe"], cwd: home });
  let err = "";
  const lines: string[] = [];
  const waiters: Array<() => void> = [];
  proc.stderr!.on("data", (d: Buffer) => {
    err += d.toString();
    const parts = err.split("\n");
    lines.splice(0, lines.length, ...parts.filter((l) => l.length > 0));
    waiters.forEach((w) => w());
  });
  const exited = new Promise<number | null>((resolve) => proc.on("exit", (code) => resolve(code)));
  const killer = setTimeout(() => proc.kill("SIGKILL"), killAfterMs);
  void exited.then(() => clearTimeout(killer));
  return {
    lines,
    pid: proc.pid!,
    exited,
    stderr: () => err,
    stop: () => proc.kill("SIGTERM"),
    messages: () =>
      lines.filter((l) => l.startsWith("VRDTEST message ")).map((l) => JSON.parse(l.slice("VRDTEST message ".length))),
    waitFor(pred, what, ms = 40000) {
      return new Promise((resolve, reject) => {
        const check = () => {
          const hit = lines.find(pred);
          if (hit !== undefined) {
            clearTimeout(timer);
            resolve(hit);
          }
        };
        const timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}; stderr:\n${err}`)), ms);
        waiters.push(check);
        void exited.then(() => setTimeout(() => {
          check();
          reject(new Error(`program ended before ${what}; stderr:\n${err}`));
        }, 50));
        check();
      });
    },
  };
}

export const reported = (prefix: string) => (l: string) => l.startsWith("VRDTEST " + prefix);

export function processGone(pid: number): boolean {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return stat.slice(stat.lastIndexOf(")") + 2).startsWith("Z");
  } catch {
    return true;
  }
}

/** Ends the display this module started, if any, and removes the scratch folder. */
export function cleanUp(): void {
  xvfb?.kill("SIGTERM");
  rmSync(scratch, { recursive: true, force: true });
}
