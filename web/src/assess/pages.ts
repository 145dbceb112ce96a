// The assessment area's pages for the frame's route table, and the start-up check of the placement content.
import type { ComponentType } from "preact";
import { checkContent } from "../core/assess";
import { coreLoaded } from "../core/core";

type Loader = () => Promise<{ default: ComponentType }>;

export const pages: Record<string, Loader> = {
  // The placement check.
  "/assess": () => import("./AssessPage"),
  "/paper": () => import("./PaperPage"),
  "/assess/wave": () => import("./wave/RunPage"),
  "/paper/wave": () => import("./wave/PaperPage"),
  "/huddle": () => import("./HuddlePage"),
  // Skill checks and class notes.
  "/student/assess": () => import("./SkillCheckPage"),
  "/assessment/skill": () => import("./SkillListPage"),
  "/teacher/live-log": () => import("./LiveLogPage"),
  "/teacher/queue": () => import("./CheckQueuePage"),
};

/** Every problem the core finds in the built-in placement content; the frame switches assessments off on any. */
export function assessmentContentProblems(): { path: string; message: string }[] {
  if (!coreLoaded()) return [];
  return checkContent(null);
}
