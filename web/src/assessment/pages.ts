// The testing pages: To assess with its tabs, the rounds compared, and the older address of the list.
import type { ComponentType } from "preact";

type Loader = () => Promise<{ default: ComponentType }>;

export const pages: Record<string, Loader> = {
  "/assessment": () => import("./ToAssessPage"),
  "/assessment/placement": () => import("./PlacementPage"),
  "/assessment/big": () => import("./BigPage"),
  "/waves": () => import("./WavesPage"),
  "/queue": () => import("./QueueRedirect"),
};
