// Host detection and the address given to other devices: native shells hand out the hosted web build's address.
import { afterEach, describe, expect, it } from "vitest";
import { appBaseAddress, hostedWebAddress, isDesktopHost, isNativeShell, isPhoneApp } from "./host";

const g = globalThis as Record<string, unknown>;

afterEach(() => {
  delete g.__VRD_DESKTOP_HOST__;
  delete g.__VRD_PHONE_APP__;
  delete g.location;
});

describe("host kinds", () => {
  it("tells the desktop host, the phone shell and a plain browser apart, and picks the address for other devices", () => {
    g.location = { origin: "https://club.example", pathname: "/app/" };
    expect([isDesktopHost(), isPhoneApp(), isNativeShell()]).toEqual([false, false, false]);
    expect(appBaseAddress()).toBe("https://club.example/app/");

    g.__VRD_DESKTOP_HOST__ = { product: "Varnel Rodi Dada" };
    expect([isDesktopHost(), isNativeShell()]).toEqual([true, true]);
    expect(appBaseAddress()).toBe(hostedWebAddress);
    delete g.__VRD_DESKTOP_HOST__;

    // The phone shell counts only when it says it runs natively.
    for (const [shell, native] of [
      [{ isNative: () => true }, true],
      [{ isNative: true }, true],
      [{ isNative: () => false }, false],
      [{ isNative: () => { throw new Error("no bridge"); } }, false],
      [{}, false],
    ] as const) {
      g.__VRD_PHONE_APP__ = shell;
      expect(isPhoneApp()).toBe(native);
      expect(appBaseAddress()).toBe(native ? hostedWebAddress : "https://club.example/app/");
    }
  });
});
