// The club's settings page: every rule and message comes from the core; nothing is saved while any value breaks its rule.
import { useState } from "preact/hooks";
import { useUnlock } from "../auth/unlock";
import { formatDate, resolvedConfig, validateConfig, type Cohort } from "../core/roster";
import { getStore } from "../store";
import { ErrorLine, NoClub, Notice } from "./common";
import { Button, Card, Checkbox, Field, Notice as KitNotice, PageHeader, Select, TextInput } from "../ui";
import { errorText } from "./data";
import { defaultWaveWindows, waveWindows, wavesEnabled, type Wave } from "../core/assess-queue";

type Kind = "num" | "bool" | "optnum";
interface Simple {
  key: string;
  label: string;
  kind: Kind;
  hint?: string;
}
const SIMPLE: Simple[] = [
  { key: "queue_window_min", label: "Re-assessment time in each session (minutes)", kind: "num" },
  { key: "min_per_student", label: "Minutes per child in a re-assessment", kind: "num" },
  {
    key: "imbalance_a_ratio",
    label: "Warn when Fundamental 1 and 2 have more than this share of children (0–1)",
    kind: "num",
  },
  { key: "imbalance_a_count", label: "…or more than this many children", kind: "num" },
  { key: "imbalance_c_max", label: "…and Advanced has at most this many", kind: "num" },
  { key: "p1_bd_nm_min", label: "b/d and n/m mix-ups in one assessment that point to letter confusion", kind: "num" },
  {
    key: "fluency_ref_cwpm",
    label: "Fluency target (correct words per minute)",
    kind: "optnum",
    hint: "Leave empty to use the value in the assessment content.",
  },
  {
    key: "comp_ref_ratio",
    label: "Comprehension target (share of questions, 0–1)",
    kind: "optnum",
    hint: "Leave empty to use the value in the assessment content.",
  },
  { key: "auto_lock_min", label: "Lock the app after this many minutes without use", kind: "num" },
  { key: "storage_warn_mb", label: "Warn when app data is bigger than (MB)", kind: "num" },
  { key: "qr_chunk_chars", label: "Characters per QR code when sharing", kind: "num" },
  { key: "hesitation_bar", label: "Show the three-second hesitation bar while scoring", kind: "bool" },
  { key: "club_season_start_week", label: "Book club course: season 1 starts in week", kind: "num" },
];
const TEAMS: [string, string][] = [
  ["UGO", "Fundamental"],
  ["ODUM", "Intermediate"],
  ["ENYI", "Advanced"],
];

// The big assessment's round windows, counted in sessions of each cycle; absent = the big assessment is off.
const WAVES: [Wave, string][] = [
  ["BASELINE", "Baseline"],
  ["MIDLINE", "Midline"],
  ["ENDLINE", "Endline"],
];

type Values = Record<string, string | boolean>;
type PlanEntry = { start_week: number; start_jolly_group: number } | null;
type Resolved = Record<string, unknown> & {
  group_size_ref?: { min?: number; max?: number };
  rti_cutoffs?: { beginner_max_cwpm?: number; next_level_min_comp_ratio?: number };
  bigscreen_template?: string;
  phonics_plan?: Record<string, PlanEntry>;
};

/** A typed number stays a number; anything else is passed on as typed so the rule can refuse it. */
function parsed(text: string): unknown {
  const t = text.trim();
  if (t === "") return null;
  const n = Number(t);
  return Number.isFinite(n) ? n : t;
}

function initialValues(config: Record<string, unknown>): Values {
  const r = resolvedConfig(config) as Resolved;
  const v: Values = {};
  for (const f of SIMPLE) v[f.key] = f.kind === "bool" ? r[f.key] === true : r[f.key] == null ? "" : String(r[f.key]);
  v["group_size_ref.min"] = String(r.group_size_ref?.min ?? "");
  v["group_size_ref.max"] = String(r.group_size_ref?.max ?? "");
  v["rti_cutoffs.beginner_max_cwpm"] = String(r.rti_cutoffs?.beginner_max_cwpm ?? "");
  v["rti_cutoffs.next_level_min_comp_ratio"] = String(r.rti_cutoffs?.next_level_min_comp_ratio ?? "");
  v.bigscreen_template = String(r.bigscreen_template ?? "BIGSCREEN_90");
  const on = wavesEnabled(config);
  const windows = on ? waveWindows(config) : defaultWaveWindows();
  v["waves.on"] = on;
  for (const [w] of WAVES) {
    v[`waves.${w}.from_week`] = String(windows[w].from_week);
    v[`waves.${w}.to_week`] = String(windows[w].to_week);
  }
  for (const [team] of TEAMS) {
    const e = r.phonics_plan?.[team];
    v[`phonics.${team}.on`] = !!e;
    v[`phonics.${team}.start_week`] = e ? String(e.start_week) : "";
    v[`phonics.${team}.start_jolly_group`] = e ? String(e.start_jolly_group) : "";
  }
  return v;
}

function configFrom(stored: Record<string, unknown>, v: Values): Record<string, unknown> {
  const c: Record<string, unknown> = { ...stored };
  for (const f of SIMPLE) {
    if (f.kind === "bool") c[f.key] = v[f.key] === true;
    else {
      const p = parsed(String(v[f.key]));
      if (p === null && (f.kind === "optnum" || f.key === "club_season_start_week")) delete c[f.key];
      else c[f.key] = p;
    }
  }
  c.group_size_ref = { min: parsed(String(v["group_size_ref.min"])), max: parsed(String(v["group_size_ref.max"])) };
  c.rti_cutoffs = {
    beginner_max_cwpm: parsed(String(v["rti_cutoffs.beginner_max_cwpm"])),
    next_level_min_comp_ratio: parsed(String(v["rti_cutoffs.next_level_min_comp_ratio"])),
  };
  c.bigscreen_template = v.bigscreen_template;
  const plan: Record<string, unknown> = {};
  for (const [team] of TEAMS)
    plan[team] = v[`phonics.${team}.on`]
      ? {
          start_week: parsed(String(v[`phonics.${team}.start_week`])),
          start_jolly_group: parsed(String(v[`phonics.${team}.start_jolly_group`])),
        }
      : null;
  c.phonics_plan = plan;
  if (v["waves.on"] === true) {
    const windows: Record<string, unknown> = {};
    for (const [w] of WAVES)
      windows[w] = { from_week: parsed(String(v[`waves.${w}.from_week`])), to_week: parsed(String(v[`waves.${w}.to_week`])) };
    c.wave_windows = windows;
  } else delete c.wave_windows;
  return c;
}

export default function CohortSettingsPage() {
  const unlock = useUnlock();
  const cohort = unlock.cohort as Cohort | null;
  if (!cohort) return <NoClub />;
  return <SettingsForm key={cohort.cohort_id} cohort={cohort} />;
}

function SettingsForm({ cohort }: { cohort: Cohort }) {
  const unlock = useUnlock();
  const [name, setName] = useState(cohort.name);
  const [values, setValues] = useState<Values>(() => initialValues(cohort.config ?? {}));
  const [messages, setMessages] = useState<Record<string, string>>({});
  const [notice, setNotice] = useState("");
  const [error, setError] = useState("");
  const [busy, setBusy] = useState(false);
  const set = (k: string, val: string | boolean) => setValues((v) => ({ ...v, [k]: val }));
  const isAdmin = unlock.teacher?.roles.includes("ADMIN") ?? false;

  async function save(e: Event) {
    e.preventDefault();
    setNotice("");
    setError("");
    if (!unlock.can("cohort.configure")) {
      setError("Could not save: you do not have the right to change the club's settings.");
      return;
    }
    const fresh = ((await getStore().cohorts.get(cohort.cohort_id)) as unknown as Cohort | undefined) ?? cohort;
    const config = configFrom(fresh.config ?? {}, values);
    const problems = validateConfig(config);
    const cleanName = name.normalize("NFC").trim();
    if (!cleanName) problems.name = "Enter a name for this club.";
    setMessages(problems);
    if (Object.keys(problems).length > 0) return;
    setBusy(true);
    try {
      // Keys this page does not edit (lesson jumps, templates) stay as stored now.
      await getStore().update("cohorts", cohort.cohort_id, (now) =>
        now ? { ...now, name: cleanName.slice(0, 80), config: configFrom((now.config as Record<string, unknown>) ?? {}, values) } : undefined,
      );
      await unlock.refreshCohort();
      setNotice("Settings saved.");
    } catch (err) {
      setError(`Could not save: ${errorText(err)}`);
    } finally {
      setBusy(false);
    }
  }

  const msg = (k: string) => (messages[k] ? <KitNotice tone="error">{messages[k]}</KitNotice> : null);
  const numInput = (k: string, label: string, hint?: string, error?: string) => (
    <Field id={`cs-${k.replace(/\./g, "-")}`} label={label} hint={hint} error={error}>
      <TextInput inputMode="decimal" value={String(values[k])} onInput={(e) => set(k, e.currentTarget.value)} />
    </Field>
  );

  return (
    <section class="settings-page">
      <PageHeader title="Club settings" />
      <form onSubmit={save} noValidate>
        <Card>
          <Field id="cs-name" label="Club name" error={messages.name}>
            <TextInput maxLength={80} value={name} onInput={(e) => setName(e.currentTarget.value)} />
          </Field>
          <p>Week 1 starts on {formatDate(cohort.start_date)}.</p>
          {isAdmin && (
            <p>
              Transfer code: <code>{cohort.transfer_secret}</code>
            </p>
          )}
        </Card>
        <Card>
          {SIMPLE.map((f) =>
            f.kind === "bool" ? (
              <Checkbox
                key={f.key}
                label={f.label}
                hint={f.hint}
                error={messages[f.key]}
                checked={values[f.key] === true}
                onChange={(on) => set(f.key, on)}
              />
            ) : (
              <div key={f.key}>{numInput(f.key, f.label, f.hint, messages[f.key])}</div>
            ),
          )}
        </Card>
        <fieldset>
          <legend>Level size guide</legend>
          {numInput("group_size_ref.min", "Level size guide: smallest")}
          {numInput("group_size_ref.max", "Level size guide: largest")}
          {msg("group_size_ref")}
        </fieldset>
        <fieldset>
          <legend>Reading-band cut-offs of the big assessment</legend>
          {numInput("rti_cutoffs.beginner_max_cwpm", "Beginner: at most this many words per minute")}
          {numInput("rti_cutoffs.next_level_min_comp_ratio", "Next level: at least this share of questions")}
          {msg("rti_cutoffs")}
        </fieldset>
        <Card>
        <Field id="cs-bigscreen" label="Big-screen lesson" error={messages.bigscreen_template}>
          <Select
            value={String(values.bigscreen_template)}
            onChange={(e) => set("bigscreen_template", e.currentTarget.value)}
            options={[
              ["BIGSCREEN_90", "90 minutes"],
              ["BIGSCREEN_60", "60 minutes"],
            ]}
          />
        </Field>
        </Card>
        <fieldset>
          <legend>Phonics course</legend>
          {TEAMS.map(([team, label]) => (
            <div class="phonics-team" key={team}>
              <Checkbox
                label={`${label} follows the phonics course`}
                checked={values[`phonics.${team}.on`] === true}
                onChange={(on) => set(`phonics.${team}.on`, on)}
              />
              {values[`phonics.${team}.on`] === true && (
                <div class="phonics-team-fields">
                  {numInput(`phonics.${team}.start_week`, `${label}: starts in week`)}
                  {numInput(`phonics.${team}.start_jolly_group`, `${label}: at Jolly group`)}
                </div>
              )}
            </div>
          ))}
          {msg("phonics_plan")}
        </fieldset>
        <fieldset>
          <legend>Big assessment</legend>
          <Checkbox
            label="Run the big assessment: Baseline, Midline and Endline in each cycle"
            checked={values["waves.on"] === true}
            onChange={(on) => set("waves.on", on)}
          />
          {values["waves.on"] === true && (
            <div class="wave-windows">
              <p>Weeks are counted from the start of each cycle (week 1 = its first session).</p>
              {WAVES.map(([w, label]) => (
                <div class="phonics-team-fields" key={w}>
                  {numInput(`waves.${w}.from_week`, `${label}: from week`)}
                  {numInput(`waves.${w}.to_week`, `${label}: to week`)}
                </div>
              ))}
            </div>
          )}
          {msg("wave_windows")}
        </fieldset>
        {Object.keys(messages).length > 0 && (
          <KitNotice tone="error">
            {Object.keys(messages).length === 1
              ? "Fix the item marked above."
              : `Fix the ${Object.keys(messages).length} items marked above.`}
          </KitNotice>
        )}
        <Button type="submit" variant="primary" busy={busy} busyLabel="Saving…">
          Save
        </Button>
        <Notice text={notice} />
        <ErrorLine text={error} />
      </form>
    </section>
  );
}
