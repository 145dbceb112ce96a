// Where the frame gets the window's one unlock state and the set-up and lock screens from.
import type { ComponentType } from "preact";
import type { UnlockView } from "../auth/unlock";

/** The unlock state as the frame drives it: the page-facing view plus start-up and change notices. */
export type UnlockLike = UnlockView & {
  start(): Promise<void> | void;
  subscribe?(listener: () => void): () => void;
  addEventListener?(type: "change", listener: () => void): void;
  removeEventListener?(type: "change", listener: () => void): void;
};

interface StateModule {
  createUnlockState?: () => UnlockLike;
  UnlockState?: new (store?: unknown) => UnlockLike;
}
interface ScreensModule {
  SetupScreen?: ComponentType;
  LockScreen?: ComponentType;
}

// Globbed so the frame builds while the unlock pages are still being written.
const stateModules = import.meta.glob<StateModule>("../auth/state.ts", { eager: true });
const screenModules = import.meta.glob<ScreensModule>("../auth/screens.tsx", { eager: true });

export function createWindowUnlockState(): UnlockLike {
  const mod = Object.values(stateModules)[0];
  if (mod?.createUnlockState) return mod.createUnlockState();
  if (mod?.UnlockState) return new mod.UnlockState();
  throw new Error("The unlock state is missing from this build.");
}

export function unlockScreens(): ScreensModule {
  return Object.values(screenModules)[0] ?? {};
}

/** Calls `listener` whenever the unlock state announces a change; answers the function that stops listening. */
export function watchUnlock(state: UnlockLike, listener: () => void): () => void {
  if (typeof state.subscribe === "function") return state.subscribe(listener);
  if (typeof state.addEventListener === "function") {
    state.addEventListener("change", listener);
    return () => state.removeEventListener?.("change", listener);
  }
  return () => undefined;
}
