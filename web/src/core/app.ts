// Typed wrappers for the core's application-frame operations: routes, menu, anchors, layouts and the offline package.
import { call, callValue, type Answer } from "./core";

export interface RouteClasses {
  screen: boolean;
  home: boolean;
  bare: boolean;
  print: boolean;
  focus: boolean;
  teacherPhone: boolean;
  hidden: boolean;
}
export interface RouteInfo {
  path: string;
  known: boolean;
  page: string | null;
  permission: string | null;
  openWhileLocked: boolean;
  firstLoad: boolean;
  classes: RouteClasses;
}
export interface ParsedRoute {
  path: string;
  query: [string, string][];
}
export type Layout = "none" | "side" | "focus";

export interface MenuItemView {
  label: string;
  path: string;
  owns: string[];
  session?: { param: "session"; need: "optional" | "required"; anchor: "current" | "next" };
  link: string;
  usable: boolean;
  note: string | null;
  current: boolean;
}
export interface MenuTabView {
  label: string;
  items: MenuItemView[];
  link: string;
  current: boolean;
}
export interface MenuGroupView {
  label: string;
  title: string;
  place: "top" | "bottom";
  tabs: MenuTabView[];
  link: string;
  current: boolean;
}
export interface FrameMenu {
  groups: MenuGroupView[];
  current: { group: number; tab: number; item: number } | null;
}
export interface SessionRef {
  id: string;
  label: string;
}
export interface PackageFile {
  url: string;
  revision: string | null;
  size: number;
}

export const parseRoute = (fragment: string): ParsedRoute => callValue<ParsedRoute>("app.parseRoute", [fragment]);
export const routeLink = (path: string, query: Record<string, string> | [string, string][] = {}): string =>
  callValue<string>("app.routeLink", [path, query]);
export const routeTable = (): RouteInfo[] => callValue<RouteInfo[]>("app.routeTable", []);
export const routeInfo = (path: string): RouteInfo => callValue<RouteInfo>("app.routeInfo", [path]);
export const layoutOf = (path: string, wide: boolean): Layout => callValue<Layout>("app.layoutOf", [path, wide]);
export const permissionNames = (): string[] => callValue<string[]>("app.permissionNames", []);
export const frameMenu = (
  permissions: string[],
  path: string,
  anchors: { current?: SessionRef | null; next?: SessionRef | null } = {},
): FrameMenu => callValue<FrameMenu>("app.frameMenu", [permissions, path, anchors]);
export const sessionAnchors = (
  sessions: readonly unknown[],
  today: string,
): { current: string | null; next: string | null } => callValue("app.sessionAnchors", [sessions, today]);
export const packageVersion = (files: readonly Omit<PackageFile, "size">[]): string =>
  callValue<string>("app.packageVersion", [files]);
export const checkPackage = (pkg: unknown): Answer<true> => call<true>("app.checkPackage", [pkg]);
export const downloadSize = (newFiles: readonly PackageFile[], oldFiles: readonly Omit<PackageFile, "size">[]): number =>
  callValue<number>("app.downloadSize", [newFiles, oldFiles]);
export const sizeText = (bytes: number): string => callValue<string>("app.sizeText", [bytes]);
