// The club's current and next class sessions for session-anchored menu items. Recomputed on every route
// change while unlocked and on `timeline` messages; only the newest recomputation's answer counts.
import { useEffect, useRef, useState } from "preact/hooks";
import { call } from "../core/core";
import { sessionAnchors, type SessionRef } from "../core/app";

export interface Anchors {
  current: SessionRef | null;
  next: SessionRef | null;
}
type Session = Record<string, unknown> & { class_session_id: string };
export type SessionSource = (cohortId: string) => Promise<Session[]>;

export function localToday(d = new Date()): string {
  const p = (n: number) => String(n).padStart(2, "0");
  return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())}`;
}

function labelOf(session: Session): string {
  const a = call<string>("roster.sessionLabel", [session]);
  return a.ok ? a.value : String(session.session_date ?? "");
}

export async function computeAnchors(source: SessionSource, cohortId: string, today: string): Promise<Anchors> {
  const sessions = await source(cohortId);
  const ids = sessionAnchors(sessions, today);
  const ref = (id: string | null): SessionRef | null => {
    const s = id ? sessions.find((x) => x.class_session_id === id) : undefined;
    return s ? { id: s.class_session_id, label: labelOf(s) } : null;
  };
  return { current: ref(ids.current), next: ref(ids.next) };
}

export function isTimelineMessage(data: unknown): boolean {
  const m = data as { kind?: unknown; class_session_id?: unknown } | null;
  return m?.kind === "timeline" && typeof m.class_session_id === "string" && m.class_session_id !== "";
}

/** Runs `compute` for each trigger; an answer is used only when no newer run has started since. */
export class LatestOnly<T> {
  private seq = 0;
  run(compute: () => Promise<T>, use: (value: T) => void, onError: (e: unknown) => void = () => undefined): void {
    const mine = ++this.seq;
    compute().then(
      (v) => {
        if (mine === this.seq) use(v);
      },
      (e: unknown) => {
        if (mine === this.seq) onError(e);
      },
    );
  }
  cancel(): void {
    this.seq++;
  }
}

export function useSessionAnchors(source: SessionSource, cohortId: string | null, routeKey: string): Anchors {
  const [anchors, setAnchors] = useState<Anchors>({ current: null, next: null });
  const latest = useRef(new LatestOnly<Anchors>());
  const [tick, setTick] = useState(0);
  useEffect(() => {
    if (typeof BroadcastChannel === "undefined") return;
    const ch = new BroadcastChannel("pellam-screen");
    ch.onmessage = (e: MessageEvent) => {
      if (isTimelineMessage(e.data)) setTick((t) => t + 1);
    };
    return () => ch.close();
  }, []);
  useEffect(() => {
    if (!cohortId) {
      latest.current.cancel();
      setAnchors({ current: null, next: null });
      return;
    }
    latest.current.run(
      () => computeAnchors(source, cohortId, localToday()),
      setAnchors,
      (e) => console.warn("Could not work out the current session", e),
    );
  }, [cohortId, routeKey, tick, source]);
  return anchors;
}
