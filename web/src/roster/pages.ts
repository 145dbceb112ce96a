// The roster's pages for the frame's route table.
import type { ComponentType } from "preact";

type Loader = () => Promise<{ default: ComponentType }>;

export const pages: Record<string, Loader> = {
  "/students": () => import("./StudentsPage"),
  "/students/new": () => import("./StudentNewPage"),
  "/student": () => import("./StudentPage"),
  "/settings/cohort": () => import("./CohortSettingsPage"),
  "/sessions": () => import("./SessionsPage"),
  "/sessions/new": () => import("./SessionsPage"),
  "/session": () => import("./SessionsPage"),
  "/checkin": () => import("./CheckInPage"),
  "/week": () => import("./WeekPage"),
  "/phone/checkin": () => import("./PhoneCheckInPage"),
};
