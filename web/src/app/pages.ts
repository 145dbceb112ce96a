// Page registry: every area's `pages.ts` maps route paths to page loaders; pages load on first use and
// are kept for the life of the window.
import type { ComponentType } from "preact";
import type { CohortRecord, UnlockView } from "../auth/unlock";
import type { Route } from "./route";

export type PageModule = { default: ComponentType };
export type PageLoader = () => Promise<PageModule>;

/** What an area's `pages.ts` may export besides its pages. */
export interface AreaModule {
  pages?: Record<string, PageLoader>;
  /** Run once for each club a window unlocks (the class check); failures are logged by the frame. */
  onClubUnlocked?: (cohort: { cohort_id: string } & Record<string, unknown>) => Promise<void>;
  /** Daily work started once per window after unlock (backups, uploads). */
  dailyJobs?: () => Promise<void>;
  /** Called whenever the route is /teacher/sync, also when only its query changes (phone invitations). */
  onTeacherSync?: (route: Route, unlock: UnlockView) => void;
  /** On the laptop: polls for phone data and merges it while the frame's conditions hold; answers the stop function. */
  startPhonePolling?: (ctx: { cohort: CohortRecord; restartPage: () => void }) => () => void;
  /** Shown above the page while phone polling runs (waiting phone packs, a finished merge). */
  PhonesBanner?: ComponentType;
  /** The start-up check of the built-in assessment content: every problem found, empty when it passes. */
  assessmentContentProblems?: () => { path: string; message: string }[];
}

const areas = import.meta.glob<AreaModule>("../*/pages.ts", { eager: true });

const loaders = new Map<string, PageLoader>();
for (const mod of Object.values(areas)) {
  for (const [path, loader] of Object.entries(mod.pages ?? {})) if (!loaders.has(path)) loaders.set(path, loader);
}

export function areaModules(): AreaModule[] {
  return Object.values(areas);
}

export function pageLoader(path: string): PageLoader | undefined {
  return loaders.get(path);
}

const loaded = new Map<string, ComponentType>();
const inFlight = new Map<string, Promise<ComponentType>>();

export function loadedPage(path: string): ComponentType | undefined {
  return loaded.get(path);
}

export function loadPage(path: string): Promise<ComponentType> {
  const have = loaded.get(path);
  if (have) return Promise.resolve(have);
  let p = inFlight.get(path);
  if (!p) {
    const loader = loaders.get(path);
    if (!loader) return Promise.reject(new Error(`No page for ${path}`));
    p = loader()
      .then((m) => {
        loaded.set(path, m.default);
        return m.default;
      })
      .finally(() => inFlight.delete(path));
    inFlight.set(path, p);
  }
  return p;
}
