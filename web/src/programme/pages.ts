// The programme's pages for the frame's route table: block types, the schedule builder, the class timeline,
// the lessons browser and the mission cards.
import type { ComponentType } from "preact";

type Loader = () => Promise<{ default: ComponentType }>;

export const pages: Record<string, Loader> = {
  "/blocks": () => import("./BlocksPage"),
  "/schedule": () => import("./SchedulePage"),
  "/schedule/templates": () => import("./SchedulePage"),
  "/class": () => import("./ClassPage"),
  "/class/plan": () => import("./PlanRedirect"),
  "/prep": () => import("./PlanRedirect"),
  "/curriculum": () => import("./curriculumPage"),
  "/syllabus": () => import("./curriculumRedirect"),
  "/club/cards": () => import("./cardsPage"),
  "/print/club-cards": () => import("./cardsPrint"),
};
