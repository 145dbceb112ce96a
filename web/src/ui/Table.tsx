// A data table that turns into a stacked list of cards under 600 px, so no row ever scrolls sideways on a phone.
import type { ComponentChildren } from "preact";

export interface Column<R> {
  key: string;
  header: ComponentChildren;
  /** The header as plain text for the stacked list's labels, when `header` is not a string. */
  label?: string;
  cell: (row: R) => ComponentChildren;
  /** The row's title in the stacked list (shown first, without a label). */
  primary?: boolean;
  /** Right-aligned on the laptop (numbers). */
  numeric?: boolean;
  /** Action cells: no label in the stacked list. */
  actions?: boolean;
}

export interface TableProps<R> {
  columns: Column<R>[];
  rows: R[];
  rowKey: (row: R) => string;
  caption?: ComponentChildren;
  /** Hides the caption from sight (still read out). */
  captionHidden?: boolean;
  rowClass?: (row: R) => string | undefined;
  empty?: ComponentChildren;
  class?: string;
}

export function Table<R>({ columns, rows, rowKey, caption, captionHidden, rowClass, empty, class: cls }: TableProps<R>) {
  if (rows.length === 0 && empty) return <>{empty}</>;
  return (
    <table class={`vrd-table${cls ? ` ${cls}` : ""}`}>
      {caption && <caption class={captionHidden ? "vrd-visually-hidden" : undefined}>{caption}</caption>}
      <thead>
        <tr>
          {columns.map((c) => (
            <th key={c.key} scope="col" class={c.numeric ? "vrd-num" : undefined}>
              {c.header}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {rows.map((r) => (
          <tr key={rowKey(r)} class={rowClass?.(r)}>
            {columns.map((c) => {
              const label = c.actions || c.primary ? undefined : (c.label ?? (typeof c.header === "string" ? c.header : undefined));
              const klass = [c.numeric && "vrd-num", c.primary && "vrd-cell-primary", c.actions && "vrd-cell-actions"].filter(Boolean).join(" ");
              return (
                <td key={c.key} data-label={label} class={klass || undefined}>
                  {c.cell(r)}
                </td>
              );
            })}
          </tr>
        ))}
      </tbody>
    </table>
  );
}
