// The PIN pad, choosing a PIN, the teacher profile fields and the small pieces the set-up, lock and
// teacher pages share.
import { useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import * as auth from "../core/auth";
import { isNativeShell, nativeAppDownloads } from "../platform/host";
import type { Role, Seat } from "./unlock";
import { Field, RadioGroup, TextInput } from "../ui";
import { Delete } from "lucide-preact";

/** The build's demo PIN (six digits), or null when the build sets none. */
export const DEMO_PIN: string | null = (() => {
  const v = String((import.meta.env as Record<string, unknown>).VITE_DEMO_PIN ?? "");
  return /^[0-9]{6}$/.test(v) ? v : null;
})();

export const HELP_LINK_TEXT = "Help: PINs, safety and forgotten PINs";

export function HelpLink() {
  return (
    <p class="vrd-auth-help">
      <a href="#/help">{HELP_LINK_TEXT}</a>
    </p>
  );
}

/** The hosted web build points to the native apps; the apps themselves do not. */
export function NativeAppLinks() {
  if (isNativeShell() || nativeAppDownloads.length === 0) return null;
  return (
    <ul class="vrd-auth-apps">
      {nativeAppDownloads.map((d) => (
        <li key={d.href}>
          <a href={d.href} rel="noopener">
            {d.label}
          </a>
        </li>
      ))}
    </ul>
  );
}

export function ClubLogo() {
  return (
    <svg class="vrd-auth-logo" width="56" height="56" viewBox="0 0 56 56" role="img" aria-label="Club logo">
      <circle cx="28" cy="28" r="26" fill="#1d6b57" />
      <path d="M14 18h12c2 0 2 1 2 3v19c0-2-1-3-3-3H14z" fill="#fff" />
      <path d="M42 18H30c-2 0-2 1-2 3v19c0-2 1-3 3-3h11z" fill="#f2c14e" />
    </svg>
  );
}

function typingInField(): boolean {
  const el = document.activeElement as HTMLElement | null;
  if (!el) return false;
  const tag = el.tagName;
  if (tag === "TEXTAREA" || tag === "SELECT") return true;
  if (el.getAttribute("role") === "listbox" || el.isContentEditable) return true;
  if (tag === "INPUT") {
    const type = (el as HTMLInputElement).type;
    return !["button", "checkbox", "radio", "submit", "reset"].includes(type);
  }
  return false;
}

export interface PinPadProps {
  label: string;
  /** Checks the six digits; answers the message to show under the slots, or nothing. */
  onPin: (pin: string) => Promise<string | null | void>;
  disabled?: boolean;
  /** A message from outside (a running wait); shown when the pad has none of its own. */
  message?: string | null;
  /** Types the demo PIN in once when the pad is shown. */
  autoFill?: boolean;
}

export function PinPad({ label, onPin, disabled = false, message = null, autoFill = false }: PinPadProps) {
  const [digits, setDigits] = useState("");
  const [busy, setBusy] = useState(false);
  const [own, setOwn] = useState<string | null>(null);
  const filled = useRef(false);
  const digitsRef = useRef("");
  const labelId = useRef(`pin-${Math.random().toString(36).slice(2)}`).current;
  const off = disabled || busy;

  const submit = async (pin: string) => {
    setBusy(true);
    try {
      const m = await onPin(pin);
      setOwn(m || null);
    } catch (e) {
      setOwn(e instanceof Error ? e.message : String(e));
    } finally {
      digitsRef.current = "";
      setDigits("");
      setBusy(false);
    }
  };

  const press = (d: string) => {
    if (off || digitsRef.current.length >= 6) return;
    const next = digitsRef.current + d;
    digitsRef.current = next;
    setDigits(next);
    if (next.length === 1) setOwn(null);
    if (next.length === 6) void submit(next);
  };
  const back = () => {
    if (off) return;
    digitsRef.current = digitsRef.current.slice(0, -1);
    setDigits(digitsRef.current);
  };
  const clear = () => {
    if (off) return;
    digitsRef.current = "";
    setDigits("");
  };

  // Attached before the pad is painted, so digits typed the moment it appears are not lost.
  useLayoutEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.ctrlKey || e.metaKey || e.altKey || typingInField()) return;
      if (/^[0-9]$/.test(e.key)) {
        e.preventDefault();
        press(e.key);
      } else if (e.key === "Backspace") {
        e.preventDefault();
        back();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  });

  useEffect(() => {
    if (!autoFill || !DEMO_PIN || filled.current || disabled) return;
    filled.current = true;
    setOwn("Demo: PIN filled in automatically.");
    digitsRef.current = DEMO_PIN;
    setDigits(DEMO_PIN);
    void submit(DEMO_PIN).then(() => undefined);
  }, [autoFill, disabled]);

  useEffect(() => {
    // When a wait ends, its sentence goes with it.
    if (!disabled && own?.startsWith("Too many")) setOwn(null);
  }, [disabled]);

  const shown = busy ? "Checking…" : (own ?? message);
  const extra = !busy && own && message && own !== message ? message : null;
  return (
    <div class="vrd-pinpad" role="group" aria-labelledby={labelId}>
      <p id={labelId} class="vrd-pinpad-label">
        {label}
      </p>
      <div class="vrd-pin-slots" role="img" aria-label={`${digits.length} of 6 digits entered`}>
        {[0, 1, 2, 3, 4, 5].map((i) => (
          <span key={i} class={i < digits.length ? "vrd-pin-slot filled" : "vrd-pin-slot"} />
        ))}
      </div>
      <p class="vrd-pin-message" role="status" aria-live="polite">
        {shown ?? ""}
      </p>
      {extra && <p class="vrd-pin-message">{extra}</p>}
      <div class="vrd-pin-keys">
        {["1", "2", "3", "4", "5", "6", "7", "8", "9"].map((d) => (
          <button type="button" class="vrd-btn vrd-pin-key" key={d} disabled={off} onClick={() => press(d)}>
            {d}
          </button>
        ))}
        <button type="button" class="vrd-btn vrd-pin-key vrd-pin-key-word" disabled={off} onClick={clear}>
          Clear
        </button>
        <button type="button" class="vrd-btn vrd-pin-key" disabled={off} onClick={() => press("0")}>
          0
        </button>
        <button type="button" class="vrd-btn vrd-pin-key" disabled={off} onClick={back} aria-label="Delete" title="Delete">
          <Delete size={24} aria-hidden="true" />
        </button>
      </div>
    </div>
  );
}

export interface ChoosePinProps {
  firstLabel?: string;
  /** Receives the confirmed PIN; answers a message to show when it could not be used. */
  onChosen: (pin: string) => Promise<string | null | void>;
  autoFill?: boolean;
}

/** A PIN typed twice; a mismatch starts again. */
export function ChoosePin({ firstLabel = "Choose a 6-digit PIN", onChosen, autoFill = false }: ChoosePinProps) {
  const [first, setFirst] = useState<string | null>(null);
  const [message, setMessage] = useState<string | null>(null);
  if (first === null) {
    return (
      <PinPad
        key="first"
        label={firstLabel}
        autoFill={autoFill}
        message={message}
        onPin={async (pin) => {
          const problem = auth.pinProblem(pin);
          if (problem) return problem;
          setMessage(null);
          setFirst(pin);
        }}
      />
    );
  }
  return (
    <PinPad
      key="second"
      label="Enter the same PIN again"
      autoFill={autoFill}
      onPin={async (pin) => {
        if (pin !== first) {
          setFirst(null);
          setMessage("The two PINs were different. Choose a PIN again.");
          return;
        }
        const m = await onChosen(pin);
        if (m) {
          setFirst(null);
          setMessage(m);
        }
      }}
    />
  );
}

export interface ProfileDraft {
  display_name: string;
  seat: Seat | null;
  roles: Role[];
}

export function ProfileFields({
  value,
  onChange,
  adminLocked = false,
}: {
  value: ProfileDraft;
  onChange: (v: ProfileDraft) => void;
  adminLocked?: boolean;
}) {
  const seats = auth.seatCatalogue();
  const roles = auth.roleCatalogue();
  const toggle = (role: Role, on: boolean) => {
    const next = on ? [...value.roles, role] : value.roles.filter((r) => r !== role);
    onChange({ ...value, roles: auth.canonicalRoles(next) });
  };
  return (
    <div class="vrd-profile-fields">
      <Field label="Name">
        <TextInput
          maxLength={60}
          value={value.display_name}
          autoComplete="name"
          onInput={(e) => onChange({ ...value, display_name: (e.currentTarget as HTMLInputElement).value })}
        />
      </Field>
      <RadioGroup<Seat | null>
        legend="Seat"
        hint="The seat is written on every assessment. Use the same seat on every device."
        name="seat"
        options={[...seats.map((s) => ({ value: s.seat as Seat | null, label: s.label })), { value: null, label: "No seat" }]}
        value={value.seat}
        onChange={(seat) => onChange({ ...value, seat })}
      />
      <fieldset class="vrd-group">
        <legend>Roles</legend>
        {roles.map((r) => {
          const locked = adminLocked && r.role === "ADMIN";
          return (
            <label key={r.role} class="vrd-choice">
              <input
                type="checkbox"
                checked={locked || value.roles.includes(r.role)}
                disabled={locked}
                onChange={(e) => toggle(r.role, (e.currentTarget as HTMLInputElement).checked)}
              />
              <span>
                {r.label} {"— "}
                {r.description}
              </span>
            </label>
          );
        })}
        {adminLocked && <p class="vrd-hint">At least one profile on this device must be an admin.</p>}
      </fieldset>
    </div>
  );
}

/** A countdown of the shared PIN wait, refreshed every half second while it lasts. */
export function usePinWait(waitMs: () => number): number {
  const [ms, setMs] = useState(waitMs);
  useEffect(() => {
    const id = setInterval(() => setMs(waitMs()), 500);
    return () => clearInterval(id);
  }, [waitMs]);
  return ms;
}

export const errorText = (e: unknown): string => (e instanceof Error ? e.message : String(e));
