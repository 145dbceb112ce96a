// Page structure of the kit: the page header with its actions, cards and tabs.
import type { ComponentChildren } from "preact";

export function PageHeader({ title, subtitle, actions, children }: { title: ComponentChildren; subtitle?: ComponentChildren; actions?: ComponentChildren; children?: ComponentChildren }) {
  return (
    <header class="vrd-page-header">
      <div class="vrd-page-header-text">
        <h1>{title}</h1>
        {subtitle && <p class="vrd-page-subtitle">{subtitle}</p>}
        {children}
      </div>
      {actions && <div class="vrd-page-actions">{actions}</div>}
    </header>
  );
}

export function Card({ title, actions, tone, children, class: cls, headingLevel = 2 }: { title?: ComponentChildren; actions?: ComponentChildren; tone?: "danger"; children?: ComponentChildren; class?: string; headingLevel?: 2 | 3 }) {
  const H = `h${headingLevel}` as "h2";
  return (
    <section class={`vrd-card${tone ? ` vrd-card-${tone}` : ""}${cls ? ` ${cls}` : ""}`}>
      {(title || actions) && (
        <div class="vrd-card-head">
          {title && <H class="vrd-card-title">{title}</H>}
          {actions && <div class="vrd-card-actions">{actions}</div>}
        </div>
      )}
      {children}
    </section>
  );
}

/** A row of buttons or links that wraps on a narrow screen. */
export function Toolbar({ children, label }: { children: ComponentChildren; label?: string }) {
  return (
    <div class="vrd-toolbar" role={label ? "group" : undefined} aria-label={label}>
      {children}
    </div>
  );
}

/** Arrow keys move along a row of tabs; Home and End jump to its ends. Usable on any `role=tablist` element. */
export function tabKeys(e: KeyboardEvent): void {
  const list = e.currentTarget as HTMLElement;
  const tabs = Array.from(list.querySelectorAll<HTMLElement>("[role=tab]"));
  const at = tabs.indexOf(document.activeElement as HTMLElement);
  if (at < 0) return;
  let to = at;
  if (e.key === "ArrowRight" || e.key === "ArrowDown") to = (at + 1) % tabs.length;
  else if (e.key === "ArrowLeft" || e.key === "ArrowUp") to = (at - 1 + tabs.length) % tabs.length;
  else if (e.key === "Home") to = 0;
  else if (e.key === "End") to = tabs.length - 1;
  else return;
  e.preventDefault();
  tabs[to]!.focus();
}

export interface TabItem {
  key: string;
  label: ComponentChildren;
  selected: boolean;
  /** A link tab (address change); without it the tab is a button that calls `onSelect`. */
  href?: string;
  note?: ComponentChildren;
}

/** A tab row with a roving focus: only the selected tab is in the Tab order, arrows move between tabs. */
export function Tabs({ items, label, onSelect, class: cls }: { items: TabItem[]; label: string; onSelect?: (key: string) => void; class?: string }) {
  return (
    <div role="tablist" aria-label={label} class={`vrd-tabs${cls ? ` ${cls}` : ""}`} onKeyDown={tabKeys}>
      {items.map((t) =>
        t.href ? (
          <a key={t.key} role="tab" href={t.href} aria-selected={t.selected ? "true" : "false"} tabIndex={t.selected ? 0 : -1}>
            {t.label}
            {t.note && <span class="vrd-note"> {t.note}</span>}
          </a>
        ) : (
          <button
            key={t.key}
            type="button"
            role="tab"
            aria-selected={t.selected ? "true" : "false"}
            tabIndex={t.selected ? 0 : -1}
            onClick={() => onSelect?.(t.key)}
          >
            {t.label}
            {t.note && <span class="vrd-note"> {t.note}</span>}
          </button>
        ),
      )}
    </div>
  );
}
