// The programme's pages for the frame's route table: block types, the schedule builder and the class timeline.
import type { ComponentType } from "preact";

type Loader = () => Promise<{ default: ComponentType }>;

export const pages: Record<string, Loader> = {
  "/blocks": () => import("./BlocksPage"),
  "/schedule": () => import("./SchedulePage"),
  "/schedule/templates": () => import("./SchedulePage"),
  "/class": () => import("./ClassPage"),
  "/class/plan": () => import("./PlanRedirect"),
  "/prep": () => import("./PlanRedirect"),
};
