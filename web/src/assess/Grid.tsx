// The item grid of a placement subtask: each item a button, taps cycle its mark, a long press or a right
// click opens its tag menu, each line has its skip button, and the keys mark without the mouse.
import { useEffect, useRef, useState } from "preact/hooks";
import { builtinContent, gridKey, itemView, markActions, type ItemAction, type Line, type Mark } from "../core/assess";

const LONG_PRESS_MS = 400;
const MOVE_SLOP_PX = 10;
type TagList = [string, string][];
let tagLists: { accent: TagList; errors: TagList } | null = null;
/** The tag codes and labels of the content's dictionary, in its order. */
function tags(): { accent: TagList; errors: TagList } {
  if (tagLists) return tagLists;
  const dict = builtinContent().igbo_tag_dictionary as Record<string, { code: string; label: string }[]>;
  const list = (k: string): TagList => (dict[k] ?? []).map((e) => [e.code, e.label]);
  tagLists = { accent: list("accent_exempt"), errors: list("decoding_errors") };
  return tagLists;
}

export type TimerState = "NONE" | "WAITING" | "RUNNING" | "STOPPED";

export interface GridProps {
  items: string[];
  lines: Line[];
  marks: Mark[];
  watch?: Record<string, { tag_hint: string; note: string }>;
  /** Extra text under each item (letter sounds). */
  below?: (i: number) => preact.ComponentChildren;
  mode?: "TAP_CYCLE" | "RIGHT_WRONG";
  timer?: TimerState;
  /** While set, taps place the bracket instead of marking. */
  bracketMode?: boolean;
  bracket?: number | null;
  onAction: (index: number, action: ItemAction) => void;
  onSkip: (line: Line, skip: boolean) => void;
  onBracket?: (index: number) => void;
  /** Enter on an item once the timer stopped. */
  hint?: string;
  lettersLayout?: boolean;
}

function markOf(marks: Mark[], i: number): Mark | null {
  return marks.find((m) => m.item_index === i) ?? null;
}

export function Grid(p: GridProps) {
  const [current, setCurrent] = useState(0);
  const [menu, setMenu] = useState<number | null>(null);
  const press = useRef<{ i: number; x: number; y: number; timer: ReturnType<typeof setTimeout>; long: boolean } | null>(
    null,
  );
  const buttons = useRef<(HTMLButtonElement | null)[]>([]);
  const mode = p.mode ?? "TAP_CYCLE";
  const timer = p.timer ?? "NONE";
  const blocked = timer === "WAITING";

  function apply(i: number, kind: string) {
    const actions = markActions(kind, markOf(p.marks, i), mode);
    for (const a of actions) p.onAction(i, a);
  }

  function tap(i: number) {
    setCurrent(i);
    if (p.bracketMode) {
      p.onBracket?.(i);
      return;
    }
    if (blocked) return;
    const m = markOf(p.marks, i);
    if (m?.outcome === "SKIPPED_LINE") return;
    if (mode === "RIGHT_WRONG" && m?.outcome === "ERROR") p.onAction(i, { kind: "clear" });
    else p.onAction(i, { kind: "tap" });
  }

  useEffect(() => {
    function onKey(e: KeyboardEvent) {
      if (e.ctrlKey || e.altKey || e.metaKey) return;
      const t = e.target as HTMLElement | null;
      if (t && (t.tagName === "INPUT" || t.tagName === "TEXTAREA" || t.tagName === "SELECT" || t.isContentEditable)) return;
      if (menu !== null || document.querySelector("dialog[open], [role=dialog]")) return;
      const k = gridKey({ mode, key: e.key, current, count: p.items.length, timer });
      if (!k) return;
      e.preventDefault();
      if (k.mark === "bracket") p.onBracket?.(k.index);
      else if (k.mark) apply(k.index, k.mark);
      setCurrent(k.next);
      buttons.current[k.next]?.focus();
    }
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  });

  const hint =
    "Keys: ↑ right · ↓ wrong · ← → move" +
    (mode === "TAP_CYCLE" ? " · S self-corrected" : "") +
    (timer === "STOPPED" ? " · Enter last item" : "");

  return (
    <div class={`item-grid${p.lettersLayout ? " letters" : ""}`}>
      {p.lines.map((line, n) => {
        const indices = Array.from({ length: line.end - line.start + 1 }, (_, k) => line.start + k);
        const skipped = indices.every((i) => markOf(p.marks, i)?.outcome === "SKIPPED_LINE");
        return (
          <div class={`grid-line${skipped ? " skipped" : ""}`} key={line.start}>
            <button
              type="button"
              class="skip"
              title={skipped ? "Line skipped (all wrong). Tap to undo." : "Skip the whole line (all wrong)"}
              aria-pressed={skipped}
              disabled={blocked}
              onClick={() => p.onSkip(line, !skipped)}
            >
              {skipped ? "Line skipped (all wrong). Tap to undo." : `Skip line ${n + 1}`}
            </button>
            <div class="grid-items">
              {indices.map((i) => {
                const m = markOf(p.marks, i);
                const v = itemView(m);
                const cls = `item o-${(m?.outcome ?? "CORRECT").toLowerCase()}${i === current ? " current" : ""}${
                  p.bracket === i ? " bracketed" : ""
                }${p.watch?.[String(i)] ? " watch" : ""}`;
                return (
                  <span class="item-cell" key={i}>
                    <button
                      type="button"
                      ref={(el) => {
                        buttons.current[i] = el;
                      }}
                      class={cls}
                      aria-label={`${p.items[i]}, ${v.spoken}`}
                      onClick={() => {
                        if (press.current?.long) {
                          press.current = null;
                          return;
                        }
                        tap(i);
                      }}
                      onContextMenu={(e) => {
                        e.preventDefault();
                        if (mode === "TAP_CYCLE") setMenu(i);
                      }}
                      onPointerDown={(e) => {
                        if (mode !== "TAP_CYCLE" || e.button !== 0) return;
                        const timerId = setTimeout(() => {
                          if (press.current) press.current.long = true;
                          setMenu(i);
                        }, LONG_PRESS_MS);
                        press.current = { i, x: e.clientX, y: e.clientY, timer: timerId, long: false };
                      }}
                      onPointerMove={(e) => {
                        const pr = press.current;
                        if (pr && !pr.long && Math.hypot(e.clientX - pr.x, e.clientY - pr.y) > MOVE_SLOP_PX) {
                          clearTimeout(pr.timer);
                          press.current = null;
                        }
                      }}
                      onPointerUp={() => {
                        if (press.current && !press.current.long) {
                          clearTimeout(press.current.timer);
                          press.current = null;
                        }
                      }}
                    >
                      <span class="word">{p.items[i]}</span>
                      {v.symbol && <span class="sym">{v.symbol}</span>}
                      {p.bracket === i && <span class="sym bracket">]</span>}
                    </button>
                    {v.tags.length > 0 && <span class="item-tags">{v.tags.join(" ")}</span>}
                    {p.below?.(i)}
                  </span>
                );
              })}
            </div>
          </div>
        );
      })}
      <p class="hint">{p.hint ?? hint}</p>
      {menu !== null && (
        <TagMenu
          item={p.items[menu]}
          mark={markOf(p.marks, menu)}
          watch={p.watch?.[String(menu)]}
          onAction={(a) => p.onAction(menu, a)}
          onClose={() => {
            setMenu(null);
            buttons.current[menu]?.focus();
          }}
        />
      )}
    </div>
  );
}

function TagMenu(p: {
  item: string;
  mark: Mark | null;
  watch?: { tag_hint: string; note: string };
  onAction: (a: ItemAction) => void;
  onClose: () => void;
}) {
  const first = (list: TagList) =>
    p.watch ? [...list].sort((a, b) => (a[0] === p.watch!.tag_hint ? -1 : b[0] === p.watch!.tag_hint ? 1 : 0)) : [...list];
  const has = (tag: string) => !!(p.mark?.exempt_tags?.includes(tag) || p.mark?.error_tags?.includes(tag));
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") p.onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  });
  return (
    <div class="tag-menu" role="dialog" aria-modal="true" aria-label={`Tags for “${p.item}”`}>
      <h3>Tags for “{p.item}”</h3>
      {p.watch && <p class="watch-note">Listen for: {p.watch.note}</p>}
      {p.mark?.outcome === "SKIPPED_LINE" ? (
        <p>This word is in a skipped line. Undo the skip first.</p>
      ) : (
        <div class="tag-columns">
          <div>
            <h4>Accent · right</h4>
            {first(tags().accent).map(([code, label]) => (
              <button type="button" key={code} title={label} aria-pressed={has(code)} onClick={() => p.onAction({ kind: "accent", tag: code })}>
                {code}
              </button>
            ))}
          </div>
          <div>
            <h4>Error · wrong</h4>
            {first(tags().errors).map(([code, label]) => (
              <button type="button" key={code} title={label} aria-pressed={has(code)} onClick={() => p.onAction({ kind: "error", tag: code })}>
                {code}
              </button>
            ))}
            <button
              type="button"
              title="No answer in 3 seconds (wrong)"
              aria-pressed={!!p.mark?.hesitation_3s}
              onClick={() => p.onAction({ kind: "hesitation" })}
            >
              3s
            </button>
          </div>
        </div>
      )}
      <div class="toolbar">
        {p.mark?.outcome !== "SKIPPED_LINE" && (
          <button type="button" onClick={() => p.onAction({ kind: "clear" })}>
            Clear
          </button>
        )}
        <button type="button" onClick={p.onClose}>
          Close
        </button>
      </div>
    </div>
  );
}
