// The current route (path and query), replaced whenever the address fragment changes; every page reads it here.
import { useEffect, useState } from "preact/hooks";
import { parseRoute, routeLink } from "../core/app";

export interface Route {
  path: string;
  /** Name/value pairs in address order. */
  params: [string, string][];
  /** The first value of each name. */
  query: Record<string, string>;
}

function read(): Route {
  const parsed = parseRoute(location.hash);
  const query: Record<string, string> = {};
  for (const [k, v] of parsed.query) if (!(k in query)) query[k] = v;
  return { path: parsed.path, params: parsed.query, query };
}

let current: Route | null = null;
const listeners = new Set<(r: Route) => void>();

function onHashChange() {
  current = read();
  for (const l of listeners) l(current);
}

export function currentRoute(): Route {
  if (!current) {
    current = read();
    addEventListener("hashchange", onHashChange);
  }
  return current;
}

export function subscribeRoute(listener: (r: Route) => void): () => void {
  currentRoute();
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useRoute(): Route {
  const [route, setRoute] = useState(currentRoute);
  useEffect(() => {
    setRoute(currentRoute());
    return subscribeRoute(setRoute);
  }, []);
  return route;
}

/** "#" + path, then "?" and the encoded query when it is not empty. */
export function linkTo(path: string, query: Record<string, string> | [string, string][] = {}): string {
  return routeLink(path, query);
}

export function navigate(path: string, query: Record<string, string> | [string, string][] = {}): void {
  location.hash = linkTo(path, query);
}

/** Changes the address without a new history entry (redirects). */
export function replaceRoute(path: string, query: Record<string, string> | [string, string][] = {}): void {
  const url = location.pathname + location.search + linkTo(path, query);
  history.replaceState(history.state, "", url);
  onHashChange();
}
