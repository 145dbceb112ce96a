// The page's small settings stores ("qv-" keys): persistent (localStorage) and per-tab (sessionStorage).
// A store that cannot be used (private mode, quota, disabled storage) falls back to memory for this page.

type Kind = "settings" | "tab";
const memory: Record<Kind, Map<string, string>> = { settings: new Map(), tab: new Map() };

function backing(kind: Kind): Storage | null {
  try {
    const s = kind === "settings" ? globalThis.localStorage : globalThis.sessionStorage;
    return s ?? null;
  } catch {
    return null;
  }
}

export function readSetting(key: string, kind: Kind = "settings"): string | null {
  const s = backing(kind);
  if (s) {
    try {
      return s.getItem(key);
    } catch {
      /* fall through to memory */
    }
  }
  return memory[kind].get(key) ?? null;
}

/** Writes (or with null removes) a value; answers false when only the in-memory copy could be kept. */
export function writeSetting(key: string, value: string | null, kind: Kind = "settings"): boolean {
  if (value === null) memory[kind].delete(key);
  else memory[kind].set(key, value);
  const s = backing(kind);
  if (!s) return false;
  try {
    if (value === null) s.removeItem(key);
    else s.setItem(key, value);
    return true;
  } catch {
    return false;
  }
}

/** True when the store itself works (not only the in-memory fallback). */
export function settingsUsable(kind: Kind = "settings"): boolean {
  const s = backing(kind);
  if (!s) return false;
  try {
    const k = "qv-probe";
    s.setItem(k, "1");
    s.removeItem(k);
    return true;
  } catch {
    return false;
  }
}
