// The class pages for the frame's route table, and the class check the frame runs for each club it unlocks.
import type { ComponentType } from "preact";
import "./bands.css";

type Loader = () => Promise<{ default: ComponentType }>;

export const pages: Record<string, Loader> = {
  "/classes": () => import("./ClassesPage"),
  "/groups": () => import("./GroupsPage"),
  "/buddies": () => import("./BuddiesPage"),
};

/** Runs before the first page of a freshly unlocked club shows, so every page sees its classes in line. */
export async function onClubUnlocked(cohort: { cohort_id: string }): Promise<void> {
  const { classCheck } = await import("./data");
  await classCheck(cohort.cohort_id);
}
