// The assessment area's pages for the frame's route table.
import type { ComponentType } from "preact";

type Loader = () => Promise<{ default: ComponentType }>;

export const pages: Record<string, Loader> = {
  // Skill checks and class notes.
  "/student/assess": () => import("./SkillCheckPage"),
  "/assessment/skill": () => import("./SkillListPage"),
  "/teacher/live-log": () => import("./LiveLogPage"),
  "/teacher/queue": () => import("./CheckQueuePage"),
};
