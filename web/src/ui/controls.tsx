// Buttons and form controls of the kit: one look, labels and messages tied to their control for screen readers.
import type { ComponentChildren, JSX } from "preact";
import type { LucideIcon } from "lucide-preact";
import { createContext } from "preact";
import { useContext, useId, useState } from "preact/hooks";
import { Spinner } from "./feedback";

/** An icon from `lucide-preact`, imported one by one so the build keeps only those used. */
export type IconType = LucideIcon;

const cx = (...parts: (string | false | null | undefined)[]) => parts.filter(Boolean).join(" ");

type ButtonProps = Omit<JSX.ButtonHTMLAttributes<HTMLButtonElement>, "icon" | "type"> & {
  variant?: "primary" | "secondary" | "danger" | "ghost";
  /** While true the button is disabled, says so to screen readers and shows a spinner (and `busyLabel`). */
  busy?: boolean;
  busyLabel?: string;
  icon?: IconType;
  type?: "button" | "submit" | "reset";
  disabled?: boolean;
};

export function Button({ variant = "secondary", busy = false, busyLabel, icon: Icon, class: cls, children, type = "button", disabled, ...rest }: ButtonProps) {
  return (
    <button
      {...rest}
      type={type}
      class={cx("vrd-btn", `vrd-btn-${variant}`, cls as string)}
      disabled={disabled || busy}
      aria-busy={busy ? "true" : undefined}
    >
      {busy ? <Spinner size="sm" /> : Icon && <Icon size={18} aria-hidden="true" />}
      {busy && busyLabel ? busyLabel : children}
    </button>
  );
}

type IconButtonProps = Omit<JSX.ButtonHTMLAttributes<HTMLButtonElement>, "icon"> & {
  /** The accessible name, also shown as the tooltip. */
  label: string;
  icon: IconType;
  variant?: "primary" | "secondary" | "danger" | "ghost";
  disabled?: boolean;
};

export function IconButton({ label, icon: Icon, variant = "ghost", class: cls, ...rest }: IconButtonProps) {
  return (
    <button {...rest} type="button" class={cx("vrd-btn", "vrd-icon-btn", `vrd-btn-${variant}`, cls as string)} aria-label={label} title={label}>
      <Icon size={20} aria-hidden="true" />
    </button>
  );
}

interface FieldInfo {
  id: string;
  describedBy: string | undefined;
  invalid: boolean;
}
const FieldContext = createContext<FieldInfo | null>(null);

/** The id, `aria-describedby` and `aria-invalid` a control inside a Field takes. */
export function useFieldProps(id?: string): { id?: string; "aria-describedby"?: string; "aria-invalid"?: "true" } {
  const f = useContext(FieldContext);
  if (!f) return id ? { id } : {};
  return { id: id ?? f.id, "aria-describedby": f.describedBy, ...(f.invalid ? { "aria-invalid": "true" as const } : {}) };
}

export interface FieldProps {
  label: ComponentChildren;
  hint?: ComponentChildren;
  /** The field's message; shown under it and announced. */
  error?: string | null;
  /** The control's id; one is made when none is given. */
  id?: string;
  children: ComponentChildren;
  class?: string;
}

/** A label, the control, an optional hint and an error line, tied together by id and `aria-describedby`. */
export function Field({ label, hint, error, id, children, class: cls }: FieldProps) {
  const made = useId();
  const fid = id ?? `f${made.replace(/[^a-zA-Z0-9_-]/g, "")}`;
  const hintId = hint ? `${fid}-hint` : null;
  const errorId = error ? `${fid}-error` : null;
  const describedBy = [hintId, errorId].filter(Boolean).join(" ") || undefined;
  return (
    <FieldContext.Provider value={{ id: fid, describedBy, invalid: !!error }}>
      <div class={cx("vrd-field", error && "vrd-field-invalid", cls)}>
        <label class="vrd-field-label" for={fid}>
          {label}
        </label>
        {hint && (
          <span id={hintId!} class="vrd-field-hint">
            {hint}
          </span>
        )}
        {children}
        {error && (
          <span id={errorId!} class="vrd-field-error" role="alert">
            {error}
          </span>
        )}
      </div>
    </FieldContext.Provider>
  );
}

type InputProps = JSX.InputHTMLAttributes<HTMLInputElement>;

/**
 * Boxes whose edit is taken on change (leaving the box, Enter) while the page keeps their value. A page
 * that draws itself again meanwhile — an earlier save finishing — would otherwise put the stored value back
 * over what the person is still typing, and the change would never come. What is typed stays until taken.
 */
function useDraft<E extends HTMLInputElement | HTMLTextAreaElement>(
  value: unknown,
  onInput: ((e: JSX.TargetedEvent<E, Event>) => void) | undefined,
  onChange: ((e: JSX.TargetedEvent<E, Event>) => void) | undefined,
  onBlur: ((e: JSX.TargetedFocusEvent<E>) => void) | undefined,
) {
  const [draft, setDraft] = useState<string | null>(null);
  return {
    value: draft ?? (value as string | number | undefined),
    onInput: (e: JSX.TargetedEvent<E, Event>) => {
      setDraft(e.currentTarget.value);
      onInput?.(e);
    },
    onChange: (e: JSX.TargetedEvent<E, Event>) => {
      setDraft(null);
      onChange?.(e);
    },
    onBlur: (e: JSX.TargetedFocusEvent<E>) => {
      setDraft(null);
      onBlur?.(e);
    },
  };
}

export function CommitInput({ value, onInput, onChange, onBlur, ...rest }: InputProps) {
  const d = useDraft<HTMLInputElement>(value, onInput as never, onChange as never, onBlur as never);
  return <input {...rest} {...d} />;
}

export function CommitTextArea({ value, onInput, onChange, onBlur, ...rest }: JSX.TextareaHTMLAttributes<HTMLTextAreaElement>) {
  const d = useDraft<HTMLTextAreaElement>(value, onInput as never, onChange as never, onBlur as never);
  return <textarea {...rest} {...d} />;
}

export function TextInput({ id, class: cls, ...rest }: InputProps) {
  const f = useFieldProps(id as string | undefined);
  return <input type="text" {...f} {...rest} class={cx("vrd-input", cls as string)} />;
}

export function NumberInput({ id, class: cls, ...rest }: InputProps) {
  const f = useFieldProps(id as string | undefined);
  return <input type="number" inputMode="numeric" {...f} {...rest} class={cx("vrd-input", "vrd-input-number", cls as string)} />;
}

export function DateInput({ id, class: cls, ...rest }: InputProps) {
  const f = useFieldProps(id as string | undefined);
  return <input type="date" {...f} {...rest} class={cx("vrd-input", "vrd-input-date", cls as string)} />;
}

type SelectProps = JSX.SelectHTMLAttributes<HTMLSelectElement> & {
  /** Options as [value, label] pairs; children may be given instead. */
  options?: readonly (readonly [string, string])[];
};

export function Select({ id, options, children, class: cls, ...rest }: SelectProps) {
  const f = useFieldProps(id as string | undefined);
  return (
    <select {...f} {...rest} class={cx("vrd-input", "vrd-select", cls as string)}>
      {options ? options.map(([v, l]) => <option key={v} value={v}>{l}</option>) : children}
    </select>
  );
}

export interface CheckboxProps {
  label: ComponentChildren;
  checked: boolean;
  onChange: (checked: boolean) => void;
  disabled?: boolean;
  hint?: ComponentChildren;
  error?: string | null;
  name?: string;
  id?: string;
}

/** One checkbox with its label beside it, and an optional hint or error under it. */
export function Checkbox({ label, checked, onChange, disabled, hint, error, name, id }: CheckboxProps) {
  const made = useId();
  const cid = id ?? `c${made.replace(/[^a-zA-Z0-9_-]/g, "")}`;
  const described = [hint ? `${cid}-hint` : null, error ? `${cid}-error` : null].filter(Boolean).join(" ") || undefined;
  return (
    <div class="vrd-choice-wrap">
      <label class="vrd-choice">
        <input
          type="checkbox"
          id={cid}
          name={name}
          checked={checked}
          disabled={disabled}
          aria-describedby={described}
          aria-invalid={error ? "true" : undefined}
          onChange={(e) => onChange(e.currentTarget.checked)}
        />
        <span>{label}</span>
      </label>
      {hint && (
        <span id={`${cid}-hint`} class="vrd-field-hint">
          {hint}
        </span>
      )}
      {error && (
        <span id={`${cid}-error`} class="vrd-field-error" role="alert">
          {error}
        </span>
      )}
    </div>
  );
}

export interface ChoiceOption<V> {
  value: V;
  label: ComponentChildren;
  disabled?: boolean;
}

interface GroupBase {
  legend: ComponentChildren;
  hint?: ComponentChildren;
  error?: string | null;
  class?: string;
  children?: ComponentChildren;
}

function GroupFrame({ legend, hint, error, class: cls, ids, children }: GroupBase & { ids: { hint: string; error: string } }) {
  return (
    <fieldset
      class={cx("vrd-group", cls)}
      aria-describedby={[hint ? ids.hint : null, error ? ids.error : null].filter(Boolean).join(" ") || undefined}
    >
      <legend>{legend}</legend>
      {hint && (
        <p id={ids.hint} class="vrd-field-hint">
          {hint}
        </p>
      )}
      {children}
      {error && (
        <p id={ids.error} class="vrd-field-error" role="alert">
          {error}
        </p>
      )}
    </fieldset>
  );
}

/** Radio buttons under one legend; `value` null selects none. */
export function RadioGroup<V extends string | number | null>(
  props: GroupBase & { name: string; options: ChoiceOption<V>[]; value: V; onChange: (v: V) => void },
) {
  const base = `g${useId().replace(/[^a-zA-Z0-9_-]/g, "")}`;
  return (
    <GroupFrame {...props} ids={{ hint: `${base}-hint`, error: `${base}-error` }}>
      {props.options.map((o, i) => (
        <label key={i} class="vrd-choice">
          <input
            type="radio"
            name={props.name}
            checked={props.value === o.value}
            disabled={o.disabled}
            onChange={() => props.onChange(o.value)}
          />
          <span>{o.label}</span>
        </label>
      ))}
      {props.children}
    </GroupFrame>
  );
}

/** Checkboxes under one legend; answers the chosen values in the options' order. */
export function CheckboxGroup<V extends string | number>(
  props: GroupBase & { options: ChoiceOption<V>[]; value: V[]; onChange: (v: V[]) => void },
) {
  const base = `g${useId().replace(/[^a-zA-Z0-9_-]/g, "")}`;
  const toggle = (v: V, on: boolean) =>
    props.onChange(props.options.map((o) => o.value).filter((x) => (x === v ? on : props.value.includes(x))));
  return (
    <GroupFrame {...props} ids={{ hint: `${base}-hint`, error: `${base}-error` }}>
      {props.options.map((o, i) => (
        <label key={i} class="vrd-choice">
          <input
            type="checkbox"
            checked={props.value.includes(o.value)}
            disabled={o.disabled}
            onChange={(e) => toggle(o.value, e.currentTarget.checked)}
          />
          <span>{o.label}</span>
        </label>
      ))}
      {props.children}
    </GroupFrame>
  );
}
