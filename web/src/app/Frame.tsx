// The application frame: decides between set-up, lock, refusals and the page, and draws the top bar,
// the navigation rail, the drawer and the section tabs around it.
import type { ComponentType } from "preact";
import { useCallback, useEffect, useMemo, useRef, useState } from "preact/hooks";
import { UnlockContext } from "../auth/unlock";
import { frameMenu, layoutOf, permissionNames, routeInfo, routeTable, type FrameMenu, type RouteInfo } from "../core/app";
import { seatLabel } from "../core/auth";
import { isPhoneApp } from "../platform/host";
import { getStore } from "../store";
import { assessmentContentProblems } from "./contentCheck";
import { useSessionAnchors, type SessionSource } from "./anchors";
import { areaModules, loadPage, loadedPage, pageLoader } from "./pages";
import { usePhoneView, setPhoneView } from "./phoneView";
import { repairPageLoad } from "./repair";
import { navigate, replaceRoute, useRoute, type Route } from "./route";
import { useTopBarState } from "./topbar";
import { UpdatePrompt } from "./update";
import { unlockScreens, watchUnlock, type UnlockLike } from "./unlockSource";
import { Button, EmptyState, ToastRegion, tabKeys, type IconType } from "../ui";
import {
  ArrowLeftRight,
  BookOpen,
  ClipboardCheck,
  GraduationCap,
  House,
  LayoutDashboard,
  Library,
  Lock,
  Menu as MenuIcon,
  Presentation,
  Printer,
  Settings,
  Smartphone,
  Users,
  X,
} from "lucide-preact";
import "./frame.css";

const LOADING = "Loading…";

export interface FrameProps {
  unlock: UnlockLike;
  product: { name: string; version: string };
  /** Where the club's class sessions come from (the record store in the application). */
  sessions?: SessionSource;
}

const storeSessions: SessionSource = async (cohortId) =>
  (await getStore().classSessions.query({ cohort_id: cohortId })) as unknown as Awaited<ReturnType<SessionSource>>;

function useWide(): boolean {
  const query = "(min-width: 75rem)";
  const [wide, setWide] = useState(() => matchMedia(query).matches);
  useEffect(() => {
    const m = matchMedia(query);
    const on = () => setWide(m.matches);
    m.addEventListener("change", on);
    on();
    return () => m.removeEventListener("change", on);
  }, []);
  return wide;
}

/** Re-renders on every change the unlock state announces. */
function useUnlockChanges(unlock: UnlockLike): number {
  const [n, setN] = useState(0);
  useEffect(() => watchUnlock(unlock, () => setN((x) => x + 1)), [unlock]);
  return n;
}

export function Frame({ unlock, product, sessions = storeSessions }: FrameProps) {
  const route = useRoute();
  const changes = useUnlockChanges(unlock);
  const wide = useWide();
  const phoneView = usePhoneView();
  const info = useMemo(() => routeInfo(route.path), [route.path]);
  const status = unlock.status;
  const cohortId = status === "unlocked" ? (unlock.cohort?.cohort_id ?? null) : null;

  useEffect(() => {
    void Promise.resolve(unlock.start()).catch((e: unknown) => console.warn("The unlock state could not start", e));
  }, [unlock]);

  // Phone version: the dashboard address opens the phone home.
  useEffect(() => {
    if (phoneView && status === "unlocked" && route.path === "/") replaceRoute("/phone");
  }, [phoneView, status, route.path]);

  const firstCheckDone = useClassCheck(unlock, cohortId);
  useDailyJobs(status === "unlocked" && cohortId !== null, info);
  useFirstLoadPages(status === "unlocked");
  useTeacherSync(route, unlock);
  const phonesOnLaptop =
    !isPhoneApp() &&
    !phoneView &&
    cohortId !== null &&
    !info.classes.bare &&
    !info.classes.home &&
    !info.classes.screen &&
    !route.path.startsWith("/teacher") &&
    route.path !== "/remote" &&
    unlock.can("bundle.import_roster");
  const restarts = usePhonePolling(phonesOnLaptop, unlock);

  const routeKey = route.path + "?" + JSON.stringify(route.params);
  const anchors = useSessionAnchors(sessions, cohortId, routeKey);

  const permissions = useMemo(
    () => (status === "unlocked" ? permissionNames().filter((p) => unlock.can(p)) : []),
    // The teacher's roles can change without a new status.
    [status, unlock.teacher, changes],
  );
  const menu = useMemo(
    () => frameMenu(permissions, route.path, anchors),
    [permissions, route.path, anchors],
  );

  const { classes } = info;
  if (classes.bare) {
    return (
      <UnlockContext.Provider value={unlock}>
        <PageView route={route} info={info} menu={menu} />
      </UnlockContext.Provider>
    );
  }
  if (classes.home) {
    return (
      <UnlockContext.Provider value={unlock}>
        <main class="vrd-plain" data-plain-font="">
          <PageView route={route} info={info} menu={menu} />
        </main>
        <UpdatePrompt />
      </UnlockContext.Provider>
    );
  }

  const unlocked = status === "unlocked";
  const layout = layoutOf(route.path, wide);
  const rail = unlocked && layout === "side" && wide;
  const plainFont = (classes.screen || route.path === "/cards") && !classes.print;

  return (
    <UnlockContext.Provider value={unlock}>
      <div
        class="vrd-frame"
        data-layout={layout}
        data-focus={classes.focus ? "" : undefined}
        data-plain-font={plainFont ? "" : undefined}
        data-wide={wide ? "" : undefined}
        style={{ "--vrd-rail-width": rail ? "80px" : "0px" }}
      >
        {rail && <Rail menu={menu} product={product} />}
        <div class="vrd-column">
          <TopBar
            unlock={unlock}
            menu={menu}
            route={route}
            showBar={unlocked && !classes.screen}
            menuButton={unlocked && !rail && layout !== "none"}
            layout={layout}
            phoneView={phoneView}
          />
          {rail && <SectionTabs menu={menu} />}
          <Content
              unlock={unlock}
              route={route}
              info={info}
              firstCheckDone={firstCheckDone}
              phoneView={phoneView}
              wide={wide}
              restarts={restarts}
              phonesBanner={phonesOnLaptop}
              menu={menu}
            />
          <UpdatePrompt />
          <ToastRegion />
          <footer class="vrd-footer">
            <span>{product.name}</span> · version <span data-testid="version">{product.version}</span>
          </footer>
        </div>
      </div>
    </UnlockContext.Provider>
  );
}

interface GateProps {
  unlock: UnlockLike;
  route: Route;
  info: RouteInfo;
  firstCheckDone: boolean;
  phoneView: boolean;
  wide: boolean;
  restarts: number;
  phonesBanner: boolean;
  menu: FrameMenu;
}

function Content(props: GateProps) {
  const { unlock, info } = props;
  // The set-up and lock screens bring their own main region.
  const screens = unlockScreens();
  const broken = assessmentContentProblems().length > 0;
  if (!broken && !info.openWhileLocked) {
    if (unlock.status === "setup" && screens.SetupScreen) return <screens.SetupScreen />;
    if (unlock.status === "locked" && screens.LockScreen) return <screens.LockScreen />;
  }
  return (
    <main class="vrd-main" id="vrd-main">
      <Gate {...props} />
    </main>
  );
}

function Gate({ unlock, route, info, firstCheckDone, phoneView, wide, restarts, phonesBanner, menu }: GateProps) {
  const problems = assessmentContentProblems();
  if (problems.length > 0) return <ContentBroken problems={problems} />;
  const status = unlock.status;
  if (status === "loading") return <p class="vrd-loading">{LOADING}</p>;
  if (info.openWhileLocked && status !== "unlocked") {
    return (
      <>
        <a class="vrd-back" href="#/">
          {status === "setup" ? "← Back to setup" : "← Back to unlock"}
        </a>
        <PageView route={route} info={info} menu={menu} />
      </>
    );
  }
  // Reached only while the unlock screens are missing from the build.
  if (status === "setup" || status === "locked") return <MissingScreen />;
  if (info.known && info.permission && !unlock.can(info.permission)) {
    return (
      <section class="vrd-refusal">
        <h1>Not available</h1>
        <p>Your profile on this device cannot open this page. Ask an admin if you need it.</p>
        <Button variant="primary" onClick={() => navigate("/")}>
          Go to Dashboard
        </Button>
      </section>
    );
  }
  if (!firstCheckDone) return <p class="vrd-loading">{LOADING}</p>;
  const offerPhone = route.path === "/" && !!unlock.cohort && !phoneView && !wide;
  return (
    <>
      {phonesBanner && areaModules().map((m, i) => m.PhonesBanner && <m.PhonesBanner key={i} />)}
      {offerPhone && (
        <Button class="vrd-switch-phone" icon={Smartphone} onClick={() => setPhoneView(true)}>
          Switch to phone version
        </Button>
      )}
      <PageView route={route} info={info} restarts={restarts} menu={menu} />
    </>
  );
}

function MissingScreen() {
  return <p>{LOADING}</p>;
}

export function ContentBroken({ problems }: { problems: { path: string; message: string }[] }) {
  return (
    <section class="vrd-refusal" role="alert">
      <h1>Assessment content is broken</h1>
      <p>
        The built-in assessment forms failed their checks, so assessments are switched off. Please tell the app
        maintainer and install an update when one is available.
      </p>
      <details>
        <summary>{problems.length === 1 ? "1 problem found" : `${problems.length} problems found`}</summary>
        <ul>
          {problems.map((p, i) => (
            <li key={i}>
              {p.path}: {p.message}
            </li>
          ))}
        </ul>
      </details>
    </section>
  );
}

function NotFound() {
  return (
    <section class="vrd-refusal">
      <h1>Page not found</h1>
      <Button variant="primary" onClick={() => navigate("/")}>
        Go to Dashboard
      </Button>
    </section>
  );
}

/** A page the build does not have yet keeps its own title, so the menu still reads as a map of the program. */
function NotInThisVersion({ title }: { title: string }) {
  return (
    <div class="vrd-placeholder">
      <EmptyState title={title} headingLevel={1}>
        <p>This page is not in this version yet.</p>
      </EmptyState>
    </div>
  );
}

/** The page's title: its menu entry where it has one, else its page name in words ("PrintCatchUp" → "Print catch up"). */
export function pageTitle(info: RouteInfo, menu?: FrameMenu): string {
  const cur = menu?.current;
  if (cur) {
    const item = menu.groups[cur.group]?.tabs[cur.tab]?.items[cur.item];
    if (item && item.path === info.path) return item.label;
  }
  const words = (info.page ?? info.path).replace(/([a-z])([A-Z])/g, "$1 $2").replace(/[/-]+/g, " ").trim();
  return words ? words[0]!.toUpperCase() + words.slice(1).toLowerCase() : "";
}

/** The route's page, loaded on first use; a new path, or a restart after a merge, gives a fresh page. */
function PageView({ route, info, restarts = 0, menu }: { route: Route; info: RouteInfo; restarts?: number; menu?: FrameMenu }) {
  if (!info.known) return <NotFound />;
  if (!pageLoader(route.path)) return <NotInThisVersion title={pageTitle(info, menu)} />;
  return <LoadedPage key={`${route.path}#${restarts}`} path={route.path} />;
}

function LoadedPage({ path }: { path: string }) {
  const [Page, setPage] = useState<ComponentType | undefined>(() => loadedPage(path));
  const [failed, setFailed] = useState(false);
  useEffect(() => {
    if (Page) return;
    let live = true;
    loadPage(path).then(
      (p) => live && setPage(() => p),
      async (e: unknown) => {
        console.warn("A page could not be loaded", e);
        if (await repairPageLoad(e)) return;
        if (live) setFailed(true);
      },
    );
    return () => {
      live = false;
    };
  }, [path]);
  if (failed) return <p class="vrd-error">This page could not be loaded. Close the app and open it again.</p>;
  if (!Page) return <p class="vrd-loading">{LOADING}</p>;
  return <Page />;
}

/** Runs the class check for each club first unlocked in this window; only the first one holds pages back. */
function useClassCheck(unlock: UnlockLike, cohortId: string | null): boolean {
  const examined = useRef(new Set<string>());
  const [firstDone, setFirstDone] = useState(false);
  useEffect(() => {
    const cohort = unlock.cohort;
    if (!cohortId || !cohort || examined.current.has(cohortId)) return;
    const isFirst = examined.current.size === 0;
    examined.current.add(cohortId);
    const checks = areaModules()
      .map((m) => m.onClubUnlocked)
      .filter((f): f is NonNullable<typeof f> => typeof f === "function");
    void (async () => {
      for (const check of checks) {
        try {
          await check(cohort);
        } catch (e) {
          console.warn("Could not check the classes", e);
        }
      }
      if (isFirst) setFirstDone(true);
    })();
  }, [cohortId, unlock]);
  // Held from the moment a club is known until the first check ends; without a club nothing is held.
  return firstDone || (cohortId === null && examined.current.size === 0);
}

/** The pages every teacher reaches for first are fetched once a teacher is in, so they open at once. */
function useFirstLoadPages(unlocked: boolean): void {
  const done = useRef(false);
  useEffect(() => {
    if (!unlocked || done.current) return;
    done.current = true;
    for (const r of routeTable()) if (r.firstLoad && pageLoader(r.path)) void loadPage(r.path).catch(() => undefined);
  }, [unlocked]);
}

function useTeacherSync(route: Route, unlock: UnlockLike): void {
  const key = route.path === "/teacher/sync" ? JSON.stringify(route.params) : null;
  useEffect(() => {
    if (key === null) return;
    for (const m of areaModules()) {
      try {
        m.onTeacherSync?.(route, unlock);
      } catch (e) {
        console.warn("The phone invitation could not be opened", e);
      }
    }
    // The route object is new on every change; the key says when it really changed.
  }, [key, unlock]);
}

/** Runs the phone polling while its conditions hold; answers a counter that grows with each automatic merge. */
function usePhonePolling(active: boolean, unlock: UnlockLike): number {
  const [restarts, setRestarts] = useState(0);
  const cohort = active ? unlock.cohort : null;
  useEffect(() => {
    if (!cohort) return;
    const stops: (() => void)[] = [];
    for (const m of areaModules()) {
      if (typeof m.startPhonePolling !== "function") continue;
      try {
        stops.push(m.startPhonePolling({ cohort, restartPage: () => setRestarts((n) => n + 1) }));
      } catch (e) {
        console.warn("Could not start looking for phone data", e);
      }
    }
    return () => stops.forEach((stop) => stop());
  }, [cohort]);
  return restarts;
}

function useDailyJobs(ready: boolean, info: RouteInfo): void {
  const done = useRef(false);
  const eligible = ready && !info.classes.bare && !info.classes.home && !info.classes.screen;
  useEffect(() => {
    if (!eligible || done.current) return;
    done.current = true;
    void (async () => {
      try {
        if (matchMedia("(display-mode: standalone)").matches) await navigator.storage?.persist?.().catch(() => false);
      } catch {
        /* ignored */
      }
      for (const m of areaModules()) {
        if (typeof m.dailyJobs !== "function") continue;
        try {
          await m.dailyJobs();
        } catch (e) {
          console.warn("A daily job failed", e);
        }
      }
    })();
  }, [eligible]);
}

// Each menu group's picture on the rail; a group without one shows its label alone.
const GROUP_ICONS: Record<string, IconType> = {
  Dashboard: LayoutDashboard,
  Teach: Presentation,
  Classes: Users,
  Students: GraduationCap,
  Assessment: ClipboardCheck,
  "Book bank": Library,
  "Home Practice": House,
  "Print kits": Printer,
  Guide: BookOpen,
  Data: ArrowLeftRight,
  Settings: Settings,
  Phone: Smartphone,
};

function Rail({ menu, product }: { menu: FrameMenu; product: { name: string } }) {
  const top = menu.groups.filter((g) => g.place === "top");
  const bottom = menu.groups.filter((g) => g.place === "bottom");
  const link = (g: FrameMenu["groups"][number]) => {
    const Icon = GROUP_ICONS[g.label];
    return (
      <a key={g.label} href={g.link} class="vrd-rail-link" aria-current={g.current ? "true" : undefined}>
        {Icon && <Icon size={22} aria-hidden="true" />}
        <span>{g.label}</span>
      </a>
    );
  };
  return (
    <nav class="vrd-rail" aria-label="Main">
      <a href="#/" class="vrd-logo" aria-label={product.name} title={product.name}>
        <svg width="40" height="40" viewBox="0 0 56 56" aria-hidden="true">
          <circle cx="28" cy="28" r="26" fill="#1d6b57" />
          <path d="M14 18h12c2 0 2 1 2 3v19c0-2-1-3-3-3H14z" fill="#fff" />
          <path d="M42 18H30c-2 0-2 1-2 3v19c0-2 1-3 3-3h11z" fill="#f2c14e" />
        </svg>
      </a>
      <div class="vrd-rail-top">{top.map(link)}</div>
      <div class="vrd-rail-bottom">{bottom.map(link)}</div>
    </nav>
  );
}

function SectionTabs({ menu }: { menu: FrameMenu }) {
  const cur = menu.current;
  if (!cur) return null;
  const group = menu.groups[cur.group]!;
  const tab = group.tabs[cur.tab]!;
  return (
    <div class="vrd-sections">
      {group.tabs.length > 1 && (
        <div role="tablist" aria-label={group.title} class="vrd-tabs" onKeyDown={tabKeys}>
          {group.tabs.map((t) => (
            <a
              key={t.label}
              role="tab"
              href={t.link}
              aria-selected={t.current ? "true" : "false"}
              tabIndex={t.current ? 0 : -1}
            >
              {t.label}
            </a>
          ))}
        </div>
      )}
      {tab.items.length > 1 && (
        <div role="tablist" aria-label={tab.label} class="vrd-tabs vrd-views" onKeyDown={tabKeys}>
          {tab.items.map((i) => (
            <a
              key={i.path}
              role="tab"
              href={i.link}
              aria-selected={i.current ? "true" : "false"}
              tabIndex={i.current ? 0 : -1}
            >
              {i.label}
              {i.note && <span class="vrd-note"> {i.note}</span>}
            </a>
          ))}
        </div>
      )}
    </div>
  );
}

function TopBar({
  unlock,
  menu,
  route,
  showBar,
  menuButton,
  layout,
  phoneView,
}: {
  unlock: UnlockLike;
  menu: FrameMenu;
  route: Route;
  showBar: boolean;
  menuButton: boolean;
  layout: string;
  phoneView: boolean;
}) {
  const { slot, start } = useTopBarState();
  const [open, setOpen] = useState(false);
  const menuRef = useRef<HTMLButtonElement>(null);
  const close = useCallback(() => {
    setOpen(false);
    menuRef.current?.focus();
  }, []);
  useEffect(() => setOpen(false), [route.path]);
  useEffect(() => {
    document.documentElement.toggleAttribute("data-drawer-open", open);
  }, [open]);
  if (!showBar) return <header class="vrd-topbar vrd-topbar-slim" />;
  const teacher = unlock.teacher;
  const group = menu.current ? menu.groups[menu.current.group] : undefined;
  return (
    <header class="vrd-topbar">
      {menuButton && (
        <button
          type="button"
          ref={menuRef}
          class="vrd-btn vrd-btn-ghost vrd-menu-button"
          aria-expanded={open}
          onClick={() => setOpen(true)}
        >
          <MenuIcon size={22} aria-hidden="true" />
          <span class="vrd-bar-word">Menu</span>
        </button>
      )}
      {phoneView ? (
        route.path !== "/phone" && (
          <a href="#/phone" class="vrd-title vrd-home-link">
            ‹ Home
          </a>
        )
      ) : (
        <span class="vrd-title">{group?.title ?? ""}</span>
      )}
      <div class="vrd-slot">{slot}</div>
      {teacher && (
        <span class="vrd-teacher">
          <span class="vrd-teacher-name">{teacher.display_name}</span>
          {teacher.seat ? <span class="vrd-teacher-seat">{` · ${seatLabel(teacher.seat)}`}</span> : null}
        </span>
      )}
      <button type="button" class="vrd-btn vrd-btn-secondary vrd-lock" onClick={() => unlock.lock()}>
        <Lock size={18} aria-hidden="true" />
        <span>Lock</span>
      </button>
      {layout === "side" && start && <StartButton action={start} />}
      {open && <Drawer menu={menu} onClose={close} />}
    </header>
  );
}

function StartButton({ action }: { action: NonNullable<ReturnType<typeof useTopBarState>["start"]> }) {
  if (action.href && !action.disabled)
    return (
      <a class="vrd-start vrd-primary" href={action.href} title={action.tooltip}>
        {action.label}
      </a>
    );
  return (
    <button type="button" class="vrd-start vrd-primary" title={action.tooltip} disabled={action.disabled} onClick={action.onClick}>
      {action.label}
    </button>
  );
}

function Drawer({ menu, onClose }: { menu: FrameMenu; onClose: () => void }) {
  const panel = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const key = (e: KeyboardEvent) => {
      if (e.key === "Escape") {
        e.preventDefault();
        onClose();
      } else if (e.key === "Tab" && panel.current) {
        // Keep the keyboard inside the open drawer.
        const items = Array.from(panel.current.querySelectorAll<HTMLElement>("a[href], button:not([disabled])"));
        const first = items[0];
        const last = items[items.length - 1];
        if (!first || !last) return;
        if (e.shiftKey && document.activeElement === first) {
          e.preventDefault();
          last.focus();
        } else if (!e.shiftKey && document.activeElement === last) {
          e.preventDefault();
          first.focus();
        } else if (!panel.current.contains(document.activeElement)) {
          e.preventDefault();
          first.focus();
        }
      }
    };
    addEventListener("keydown", key);
    panel.current?.querySelector<HTMLElement>("button")?.focus();
    return () => removeEventListener("keydown", key);
  }, [onClose]);
  return (
    <div class="vrd-drawer-layer">
      <div class="vrd-scrim" data-testid="scrim" onClick={onClose} />
      <div class="vrd-drawer" role="dialog" aria-modal="true" aria-labelledby="vrd-drawer-title" ref={panel}>
        <div class="vrd-drawer-head">
          <h2 id="vrd-drawer-title">Menu</h2>
          <Button variant="ghost" icon={X} onClick={onClose}>
            Close
          </Button>
        </div>
        <Button class="vrd-phone-version" icon={Smartphone} onClick={() => setPhoneView(true)}>
          Phone version
        </Button>
        <nav aria-label="Main">
          {menu.groups.map((g) => (
            <section key={g.label} class="vrd-drawer-group">
              <h3>{g.title}</h3>
              {g.tabs.map((t) => (
                <div key={t.label} class="vrd-drawer-tab">
                  {(t.items.length > 1 || t.label !== t.items[0]?.label) && <h4>{t.label}</h4>}
                  <ul>
                    {t.items.map((i) => (
                      <li key={i.path}>
                        <a href={i.link} aria-current={i.current ? "page" : undefined}>
                          {i.label}
                        </a>
                        {i.note && <span class="vrd-note"> {i.note}</span>}
                      </li>
                    ))}
                  </ul>
                </div>
              ))}
            </section>
          ))}
        </nav>
      </div>
    </div>
  );
}
