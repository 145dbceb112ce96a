// What kind of host the pages run in (desktop host, phone app shell, plain browser) and the address
// other devices are given in links and codes.
/** Where the hosted web build lives (a build setting); native shells hand this address to other devices. */
export const hostedWebAddress = "https://varnel-rodi-dada.vesk.example/";

interface HostGlobals {
  __VRD_DESKTOP_HOST__?: unknown;
  __VRD_PHONE_APP__?: { isNative?: boolean | (() => boolean) };
}

const g = globalThis as unknown as HostGlobals;

/** True when the desktop host's bridge object (injected into every page it loads) is present. */
export function isDesktopHost(): boolean {
  return g.__VRD_DESKTOP_HOST__ !== undefined && g.__VRD_DESKTOP_HOST__ !== null;
}

/** True when the phone app shell reports that it runs natively. */
export function isPhoneApp(): boolean {
  const shell = g.__VRD_PHONE_APP__;
  if (!shell) return false;
  try {
    return typeof shell.isNative === "function" ? shell.isNative() === true : shell.isNative === true;
  } catch {
    return false;
  }
}

export function isNativeShell(): boolean {
  return isDesktopHost() || isPhoneApp();
}

/** The address given to other devices: the hosted web build in a native shell, else this page's origin and path. */
export function appBaseAddress(): string {
  if (isNativeShell()) return hostedWebAddress;
  return location.origin + location.pathname;
}

/** Where the native apps can be downloaded; the hosted web build offers these on its set-up and lock screens. */
export const nativeAppDownloads: readonly { label: string; href: string }[] = [
  { label: "Laptop app (Linux)", href: `${hostedWebAddress}downloads/varnel-rodi-dada-laptop.deb` },
  { label: "Phone app (Android)", href: `${hostedWebAddress}downloads/varnel-rodi-dada-phone.apk` },
];
