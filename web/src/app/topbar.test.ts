// The top bar's start action keeps calling the page's newest callback while its visible parts stay the same.
import { describe, expect, it } from "vitest";
import { liveStartAction, type StartAction } from "./topbar";

describe("start action", () => {
  it("runs the callback of the page's latest render, not the one it was first offered with", () => {
    const clicks: string[] = [];
    const latest: { current: StartAction | null } = { current: { label: "Start", onClick: () => clicks.push("first") } };
    const held = liveStartAction(latest)!;
    latest.current = { label: "Start", onClick: () => clicks.push("second") };
    held.onClick!();
    expect(clicks).toEqual(["second"]);
    expect(liveStartAction({ current: { label: "Open", href: "#/x" } })!.onClick).toBeUndefined();
    expect(liveStartAction({ current: null })).toBeNull();
  });
});
