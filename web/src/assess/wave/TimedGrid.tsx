// A timed part of the big assessment (letter grid, made-up word grid, passage): right/wrong taps only, the
// countdown refreshed every 250 ms that stops itself at the limit, the last item read, and the early stop.
// On a paper sheet there is no clock: the seconds are typed from the sheet.
import { useEffect, useRef, useState } from "preact/hooks";
import { gridKey } from "../../core/assess";
import type { WaveRunView } from "../../core/assess-wave";
import { SheetSeconds } from "../sheetParts";

export const TICK_MS = 250;

type Send = (e: { type: string; [k: string]: unknown }) => Promise<void>;

function clock(sec: number): string {
  const s = Math.max(0, Math.ceil(sec));
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, "0")}`;
}

export function TimedGrid({ view, send, paper = false }: { view: NonNullable<WaveRunView["timed"]>; send: Send; paper?: boolean }) {
  const t = view.state;
  const limit = view.time_limit_sec;
  const started = t.started_at ? Date.parse(t.started_at) : null;
  const stopped = t.elapsed_sec !== null;
  const [, tick] = useState(0);
  const [fixMarks, setFixMarks] = useState(false);
  const [seconds, setSeconds] = useState("");
  const [current, setCurrent] = useState(0);
  const buttons = useRef<(HTMLButtonElement | null)[]>([]);
  const wrong = new Set(t.incorrect);
  const elapsed = started === null ? 0 : stopped ? t.elapsed_sec! : Math.min(limit, Math.max(0, (Date.now() - started) / 1000));
  const timer = stopped ? "STOPPED" : paper ? "NONE" : started === null ? "WAITING" : "RUNNING";
  const lastMode = stopped && !fixMarks;

  useEffect(() => setFixMarks(false), [view.kind]);

  // Four refreshes a second and one on coming back to the page; at the limit the page stops the clock itself.
  useEffect(() => {
    if (paper || started === null || stopped) return;
    const refresh = () => {
      tick((n) => n + 1);
      if ((Date.now() - started) / 1000 >= limit) {
        navigator.vibrate?.(300);
        void send({ type: "TIMER_STOP", elapsed_sec: limit });
      }
    };
    const id = setInterval(refresh, TICK_MS);
    const onVis = () => document.visibilityState === "visible" && refresh();
    document.addEventListener("visibilitychange", onVis);
    return () => {
      clearInterval(id);
      document.removeEventListener("visibilitychange", onVis);
    };
  }, [paper, started, stopped, limit, view.kind]);

  function tap(i: number) {
    setCurrent(i);
    if (lastMode) void send({ type: "LAST_ITEM", index: i });
    else if (timer !== "WAITING") void send({ type: "TOGGLE", index: i });
  }

  useEffect(() => {
    function onKey(e: KeyboardEvent) {
      if (e.ctrlKey || e.altKey || e.metaKey) return;
      const el = e.target as HTMLElement | null;
      if (el && (el.tagName === "INPUT" || el.tagName === "TEXTAREA" || el.tagName === "SELECT" || el.isContentEditable)) return;
      const k = gridKey({ mode: "RIGHT_WRONG", key: e.key, current, count: view.items.length, timer });
      if (!k) return;
      e.preventDefault();
      if (k.mark === "bracket") void send({ type: "LAST_ITEM", index: k.index });
      else if (k.mark === "wrong" && !wrong.has(k.index)) void send({ type: "TOGGLE", index: k.index });
      else if ((k.mark === "right" || k.mark === "clear") && wrong.has(k.index)) void send({ type: "TOGGLE", index: k.index });
      setCurrent(k.next);
      buttons.current[k.next]?.focus();
    }
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  });

  const unit = view.kind === "ORF" ? "word" : "item";
  return (
    <div class={`timed-part t-${view.kind.toLowerCase()}`}>
      <h2>{view.kind === "ORF" && view.title ? `${view.label}: ${view.title}` : view.label}</h2>
      {paper ? (
        <SheetSeconds
          limit={limit}
          seconds={seconds}
          setSeconds={setSeconds}
          stopped={stopped}
          onSet={(sec) => void send({ type: "TIMER_STOP", elapsed_sec: sec })}
          fixMarks={fixMarks}
          setFixMarks={setFixMarks}
        />
      ) : (
        <div class="story-timer toolbar">
          <span class="clock" role="timer" aria-live="off">
            {clock(limit - elapsed)}
          </span>
          {(started === null || (!stopped && t.incorrect.length === 0)) && !stopped && (
            <button type="button" class="vrd-btn vrd-btn-primary" onClick={() => void send({ type: "TIMER_START" })}>
              {started === null ? "Start" : "Start again"}
            </button>
          )}
          {started !== null && !stopped && (
            <button
              type="button"
              onClick={() =>
                void send({ type: "TIMER_STOP", elapsed_sec: Math.min(limit, Math.max(1, Math.round((Date.now() - started) / 1000))) })
              }
            >
              Finished early
            </button>
          )}
          {stopped && (
            <button type="button" aria-pressed={fixMarks} onClick={() => setFixMarks(!fixMarks)}>
              Fix marks
            </button>
          )}
        </div>
      )}
      {stopped && t.last_index === null && <p class="notice">Time! Tap the last {unit} the child read.</p>}
      {view.early_stop_ready && (
        <div class="stop-banner" role="status">
          <span>The whole first row is wrong. Stop early here, or keep going.</span>
          <button type="button" onClick={() => void send({ type: "EARLY_STOP" })}>
            Stop early
          </button>
        </div>
      )}
      <div class={`timed-grid${view.kind === "ORF" ? " passage" : ""}`}>
        {view.rows.map((row) => {
          const idx = Array.from({ length: row.end - row.start + 1 }, (_, k) => row.start + k);
          return (
            <div class="timed-row" key={row.start}>
              <span class="row-no" aria-hidden="true">
                {row.start + 1}
              </span>
              <div class="timed-items">
                {idx.map((i) => {
                  const isWrong = wrong.has(i);
                  const isLast = t.last_index === i;
                  return (
                    <button
                      type="button"
                      key={i}
                      ref={(el) => {
                        buttons.current[i] = el;
                      }}
                      class={`item${isWrong ? " o-error" : ""}${i === current ? " current" : ""}${isLast ? " bracketed" : ""}`}
                      aria-label={`${view.items[i]}, ${isWrong ? "wrong" : "right"}${isLast ? ", last read" : ""}`}
                      onClick={() => tap(i)}
                    >
                      <span class="word">{view.items[i]}</span>
                      {isWrong && <span class="sym">/</span>}
                      {isLast && <span class="sym bracket">]</span>}
                    </button>
                  );
                })}
              </div>
            </div>
          );
        })}
        <p class="hint">Keys: ↑ right · ↓ wrong · ← → move{stopped ? " · Enter last item" : ""}</p>
      </div>
      <div class="done-row">
        <button
          type="button"
          class="vrd-btn vrd-btn-primary"
          disabled={!stopped || t.last_index === null}
          onClick={() => void send({ type: "TIMED_DONE" })}
        >
          Done
        </button>
      </div>
    </div>
  );
}
