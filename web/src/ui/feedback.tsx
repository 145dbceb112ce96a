// What the kit says back to a teacher: notices, badges, spinners, progress bars, empty states and the "Saved" toast.
import type { ComponentChildren } from "preact";
import { useEffect, useState } from "preact/hooks";
import { AlertTriangle, CheckCircle2, Info, XCircle } from "lucide-preact";

export type Tone = "info" | "success" | "warning" | "error";

const TONE_ICON = { info: Info, success: CheckCircle2, warning: AlertTriangle, error: XCircle };

/** A message box. Errors are announced at once (`alert`); the others politely (`status`). */
export function Notice({ tone = "info", title, children, class: cls }: { tone?: Tone; title?: ComponentChildren; children?: ComponentChildren; class?: string }) {
  const Icon = TONE_ICON[tone];
  return (
    <div class={`vrd-notice vrd-notice-${tone}${cls ? ` ${cls}` : ""}`} role={tone === "error" ? "alert" : "status"}>
      <Icon size={20} aria-hidden="true" class="vrd-notice-icon" />
      <div class="vrd-notice-body">
        {title && <p class="vrd-notice-title">{title}</p>}
        {children}
      </div>
    </div>
  );
}

export function Badge({ tone = "neutral", children }: { tone?: "neutral" | Tone; children: ComponentChildren }) {
  return <span class={`vrd-badge vrd-badge-${tone}`}>{children}</span>;
}

/** A turning ring; with a `label` it is also a status line readers announce. */
export function Spinner({ label, size = "md" }: { label?: string; size?: "sm" | "md" }) {
  const ring = <span class={`vrd-spinner vrd-spinner-${size}`} aria-hidden="true" />;
  if (!label) return ring;
  return (
    <span class="vrd-spinner-line" role="status">
      {ring}
      <span>{label}</span>
    </span>
  );
}

/** Progress of long work with a known end; `text` (such as "12 of 40") is shown beside the bar. */
export function ProgressBar({ value, max = 1, label, text }: { value: number; max?: number; label: string; text?: string }) {
  const clamped = Math.max(0, Math.min(value, max));
  const pct = max > 0 ? Math.round((clamped / max) * 100) : 0;
  return (
    <div class="vrd-progress">
      <div class="vrd-progress-head">
        <span>{label}</span>
        <span>{text ?? `${pct}%`}</span>
      </div>
      <div
        class="vrd-progress-track"
        role="progressbar"
        aria-label={label}
        aria-valuemin={0}
        aria-valuemax={max}
        aria-valuenow={clamped}
        aria-valuetext={text}
      >
        <div class="vrd-progress-fill" style={{ width: `${pct}%` }} />
      </div>
    </div>
  );
}

export function EmptyState({ title, children, action, headingLevel = 2 }: { title: string; children?: ComponentChildren; action?: ComponentChildren; headingLevel?: 1 | 2 | 3 }) {
  const H = `h${headingLevel}` as "h1";
  return (
    <section class="vrd-empty">
      <svg class="vrd-empty-art" width="64" height="64" viewBox="0 0 64 64" aria-hidden="true">
        <circle cx="32" cy="32" r="30" fill="var(--vrd-accent-soft)" />
        <path d="M17 22h13c2 0 2 1 2 3v19c0-2-1-3-3-3H17z" fill="var(--vrd-surface)" stroke="var(--vrd-accent)" stroke-width="2" />
        <path d="M47 22H34c-2 0-2 1-2 3v19c0-2 1-3 3-3h12z" fill="var(--vrd-surface)" stroke="var(--vrd-accent)" stroke-width="2" />
      </svg>
      <H class="vrd-empty-title">{title}</H>
      {children && <div class="vrd-empty-body">{children}</div>}
      {action && <div class="vrd-empty-action">{action}</div>}
    </section>
  );
}

// One toast at a time for the whole window; a new one replaces the old.
let current: { text: string; id: number } | null = null;
let seq = 0;
const listeners = new Set<(t: typeof current) => void>();

/** Shows a short confirmation ("Saved") at the foot of the window for a few seconds. */
export function toast(text: string): void {
  current = { text, id: ++seq };
  for (const l of listeners) l(current);
}

/** The place toasts appear; the frame mounts one. The live region is always present so readers hear each toast. */
export function ToastRegion({ ms = 3500 }: { ms?: number }) {
  const [t, setT] = useState(current);
  useEffect(() => {
    listeners.add(setT);
    return () => void listeners.delete(setT);
  }, []);
  useEffect(() => {
    if (!t) return;
    const timer = setTimeout(() => {
      if (current?.id === t.id) current = null;
      setT(null);
    }, ms);
    return () => clearTimeout(timer);
  }, [t, ms]);
  return (
    <div class="vrd-toast-region" role="status" aria-live="polite">
      {t && (
        <div class="vrd-toast" key={t.id}>
          <CheckCircle2 size={18} aria-hidden="true" />
          {t.text}
        </div>
      )}
    </div>
  );
}
