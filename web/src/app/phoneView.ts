// The laptop application's phone version, kept in the settings store under `qv-phone-view`.
import { useEffect, useState } from "preact/hooks";
import { readSetting, writeSetting } from "../platform/settings";
import { navigate } from "./route";

const KEY = "qv-phone-view";
const listeners = new Set<(on: boolean) => void>();

export function phoneViewOn(): boolean {
  return readSetting(KEY) === "1";
}

/** Turning it on opens the phone home; turning it off opens the dashboard. */
export function setPhoneView(on: boolean): void {
  writeSetting(KEY, on ? "1" : null);
  for (const l of listeners) l(on);
  navigate(on ? "/phone" : "/");
}

export function usePhoneView(): boolean {
  const [on, setOn] = useState(phoneViewOn);
  useEffect(() => {
    listeners.add(setOn);
    const storage = (e: StorageEvent) => {
      if (e.key === KEY) setOn(phoneViewOn());
    };
    addEventListener("storage", storage);
    return () => {
      listeners.delete(setOn);
      removeEventListener("storage", storage);
    };
  }, []);
  return on;
}
