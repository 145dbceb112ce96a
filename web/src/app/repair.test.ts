// Repairing a failed page load: once per tab, the failed script and the scripts it names, each once, then a reload.
import { afterEach, describe, expect, it, vi } from "vitest";
import { repairPageLoad } from "./repair";

function tabStore(): Storage {
  const m = new Map<string, string>();
  return {
    getItem: (k) => m.get(k) ?? null,
    setItem: (k, v) => void m.set(k, String(v)),
    removeItem: (k) => void m.delete(k),
    clear: () => m.clear(),
    key: (i) => [...m.keys()][i] ?? null,
    get length() {
      return m.size;
    },
  };
}

afterEach(() => vi.unstubAllGlobals());

describe("page-load repair", () => {
  it("refetches the failed script and what it names past the cache, once per tab, then reloads", async () => {
    vi.stubGlobal("sessionStorage", tabStore());
    vi.stubGlobal("location", { origin: "https://club.example" });
    const scripts: Record<string, string> = {
      "https://club.example/assets/Roster-a1.js": 'import "./common-b2.js"; import("./Chart-c3.js"); x("./common-b2.js")',
      "https://club.example/assets/common-b2.js": 'import "./Roster-a1.js"',
      "https://club.example/assets/Chart-c3.js": "",
    };
    const fetched: string[] = [];
    vi.stubGlobal("fetch", async (url: string, init: RequestInit) => {
      expect(init.cache).toBe("reload");
      fetched.push(url);
      if (!(url in scripts)) throw new Error("offline");
      return new Response(scripts[url]);
    });
    const reload = vi.fn();
    const error = new TypeError(
      "Failed to fetch dynamically imported module: https://club.example/assets/Roster-a1.js",
    );
    expect(await repairPageLoad(error, reload)).toBe(true);
    expect(fetched.sort()).toEqual(Object.keys(scripts).sort());
    expect(reload).toHaveBeenCalledTimes(1);

    // The tab has tried once: the next failure is shown, not repaired.
    expect(await repairPageLoad(error, reload)).toBe(false);
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it("tries nothing when the per-tab store cannot be used, and still reloads when the message names no script", async () => {
    const reload = vi.fn();
    vi.stubGlobal("sessionStorage", undefined);
    expect(await repairPageLoad(new Error("x"), reload)).toBe(false);
    vi.stubGlobal("sessionStorage", tabStore());
    vi.stubGlobal("fetch", vi.fn());
    vi.stubGlobal("location", { origin: "https://club.example" });
    expect(await repairPageLoad(new Error("Importing a module script failed."), reload)).toBe(true);
    expect(reload).toHaveBeenCalledTimes(1);
    // An address of another origin in the message is never fetched.
    vi.stubGlobal("sessionStorage", tabStore());
    expect(await repairPageLoad(new Error("Failed: https://elsewhere.example/x.js"), reload)).toBe(true);
    expect(fetch).not.toHaveBeenCalled();
  });
});
