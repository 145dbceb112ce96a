// One attempt per tab to mend a failed page load: fetch the failed script and the scripts it names past every
// cache, then reload. Stale cached scripts after an update are the usual cause.
import { readSetting, settingsUsable, writeSetting } from "../platform/settings";

const KEY = "qv-chunk-retry";
const MAX_SCRIPTS = 400;

/** Answers true when a repair was started (the window is about to reload). */
export async function repairPageLoad(error: unknown, reload: () => void = () => location.reload()): Promise<boolean> {
  if (!settingsUsable("tab")) return false;
  if (readSetting(KEY, "tab") === "1") return false;
  writeSetting(KEY, "1", "tab");
  const message = error instanceof Error ? error.message : String(error);
  const first = /[a-z][a-z0-9+.-]*:\/\/[^\s"'()<>]+?\.js\b/i.exec(message)?.[0];
  // Only this application's own scripts are fetched, whatever address the message happens to carry.
  if (first && sameOrigin(first)) await refetchScripts(first);
  reload();
  return true;
}

function sameOrigin(url: string): boolean {
  try {
    return new URL(url).origin === location.origin;
  } catch {
    return false;
  }
}

async function refetchScripts(start: string): Promise<void> {
  const seen = new Set<string>([start]);
  const queue = [start];
  while (queue.length > 0) {
    const url = queue.shift()!;
    let text = "";
    try {
      const res = await fetch(url, { cache: "reload" });
      text = await res.text();
    } catch {
      continue;
    }
    for (const m of text.matchAll(/["'`]\.\/([\w.-]+\.js)["'`]/g)) {
      if (seen.size >= MAX_SCRIPTS) return;
      const next = new URL(`./${m[1]}`, url).href;
      if (!seen.has(next)) {
        seen.add(next);
        queue.push(next);
      }
    }
  }
}
