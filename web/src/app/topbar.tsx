// What a page may put in the top bar: content for the middle slot and one start action; both go when the page goes.
import type { ComponentChildren } from "preact";
import { useEffect, useRef, useState } from "preact/hooks";

export interface StartAction {
  label: string;
  tooltip?: string;
  onClick?: () => void;
  href?: string;
  disabled?: boolean;
}

interface TopBarState {
  slot: ComponentChildren | null;
  start: StartAction | null;
}

let state: TopBarState = { slot: null, start: null };
const listeners = new Set<(s: TopBarState) => void>();
function set(next: TopBarState) {
  state = next;
  for (const l of listeners) l(state);
}

/** For pages: shows `slot` in the top bar's middle while the page is shown. */
export function useTopBarSlot(slot: ComponentChildren | null): void {
  useEffect(() => {
    set({ ...state, slot });
    return () => set({ ...state, slot: null });
  }, [slot]);
}

/** The action the top bar holds: its click always runs the page's newest callback, not the one first offered. */
export function liveStartAction(latest: { current: StartAction | null }): StartAction | null {
  const action = latest.current;
  if (!action) return null;
  return { ...action, onClick: action.onClick ? () => latest.current?.onClick?.() : undefined };
}

/** For pages: offers one start action at the top bar's right (side layout only). */
export function useStartAction(action: StartAction | null): void {
  const latest = useRef(action);
  latest.current = action;
  const key = action
    ? JSON.stringify([action.label, action.tooltip, action.href, action.disabled, typeof action.onClick])
    : "";
  useEffect(() => {
    set({ ...state, start: liveStartAction(latest) });
    return () => set({ ...state, start: null });
    // The callback changes on every render; the visible parts decide when to replace it.
  }, [key]);
}

export function useTopBarState(): TopBarState {
  const [s, setS] = useState(state);
  useEffect(() => {
    listeners.add(setS);
    setS(state);
    return () => listeners.delete(setS);
  }, []);
  return s;
}
