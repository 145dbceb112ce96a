// Work that must finish before an idle lock drops the key (unsaved marks above all): each guard is awaited,
// up to a bound, so a stuck write cannot keep a window unlocked.
type Guard = () => Promise<unknown>;
const guards = new Set<Guard>();

export function registerBeforeLock(guard: Guard): () => void {
  guards.add(guard);
  return () => guards.delete(guard);
}

export async function runBeforeLock(limitMs = 15000): Promise<void> {
  if (guards.size === 0) return;
  const all = Promise.allSettled([...guards].map((g) => g()));
  await Promise.race([all, new Promise((r) => setTimeout(r, limitMs))]);
}

/** Locks at once when nothing is guarded, else after the guards (so plain windows lock exactly as before). */
export function lockAfterGuards(lock: () => void): void {
  if (guards.size === 0) lock();
  else void runBeforeLock().finally(lock);
}
