// The schedule builder (/schedule, /schedule/templates): a session's plan, or a template without a session.
// Every edit is a pure plan change from the core, shown at once and saved against the session as stored now.
import "./programme.css";
import { CommitInput, CommitTextArea, PageHeader } from "../ui";
import { useEffect, useMemo, useRef, useState } from "preact/hooks";
import { useUnlock } from "../auth/unlock";
import { navigate, useRoute } from "../app/route";
import { currentSession, sessionLabel, type ClassSession, type Cohort } from "../core/roster";
import { downloadFile } from "../platform/download";
import { getStore } from "../store";
import { ErrorLine, Loading, NoClub, Notice, useClub } from "../roster/common";
import { errorText, todayLocal } from "../roster/data";
import { WeekStrip } from "../roster/WeekStrip";
import {
  addBlock,
  addClassPart,
  addTypedBlock,
  applyPreset,
  applyRemovedTypes,
  blockControls,
  blockTypesFor,
  blockVocabulary,
  classParts,
  customCardProblems,
  deleteTemplate,
  duplicateBlock,
  durationLimits,
  editClassPart,
  foldBuddyIntoStory,
  mergeBlockTypes,
  moveBlock,
  moveClassPart,
  newPlan,
  planFileName,
  planTiming,
  readPlanFile,
  readTemplates,
  removeBlock,
  removeClassPart,
  saveTemplate,
  scriptLines,
  seatNotes,
  setComment,
  setContent,
  setDuration,
  setEnabled,
  setLesson,
  setStartClock,
  setWho,
  switchStaffMode,
  typeOfBlock,
  applyTemplate,
  writePlanFile,
  type Block,
  type ClassPartKind,
  type ClubBlockTypes,
  type Configuration,
  type KeyItem,
  type Plan,
  type PresetId,
  type StaffMode,
  type SaveTemplateResult,
} from "../core/plans";
import {
  changeConfig,
  configOf,
  lessonFromValue,
  lessonLabel,
  lessonValue,
  LESSON_CODES,
  loadClasses,
  PACKS,
  planOfSession,
  saveChain,
  saveSessionPlan,
  SEAT_LABEL,
  type ClassInfo,
} from "./planData";
import { AdultsControl, BlockExtras, settingsLine } from "./PlanControls";

const MAX_FILE_BYTES = 4 * 1024 * 1024;
const PART_KINDS: [ClassPartKind, string][] = [
  ["EXTRA_PRACTICE", "Extra practice"],
  ["HANDWRITING", "Handwriting"],
  ["CATCH_UP", "Catch-up group"],
  ["READ_TO_ADULT", "Read to an adult"],
  ["QUIET_READING", "Quiet reading"],
  ["CUSTOM", "Custom"],
];
const LESSON_TYPES = new Set(["station_split", "storytelling", "tiered_qa", "buddy_reading", "learning_game", "fold_and_bookbank"]);

export default function SchedulePage() {
  const route = useRoute();
  const club = useClub();
  const today = todayLocal();
  const wanted = route.query.session;
  const templateMode = wanted === "" || route.query.template === "1";
  const picked = templateMode
    ? undefined
    : wanted
      ? club.sessions.find((s) => s.class_session_id === wanted)
      : (currentSession(club.sessions.filter((s) => s.session_date >= today), today) ?? currentSession(club.sessions, today) ?? undefined);
  const withTemplates = route.path === "/schedule/templates";
  const query = (id: string | null): Record<string, string> => (id === null ? { template: "1" } : { session: id });

  if (!club.cohort) return <NoClub />;
  if (club.loading) return <Loading />;
  return (
    <section class="planner">
      <PageHeader title={withTemplates ? "Plan templates" : "Schedule Builder"} />
      <WeekStrip
        sessions={club.sessions}
        selected={templateMode ? null : picked?.class_session_id}
        allowTemplate
        onSelect={(id) => navigate(route.path, query(id))}
      />
      {wanted && !picked && !templateMode && <ErrorLine text="This session is not on this device." />}
      {!picked && !templateMode && !wanted && <p>No session yet. Pick “Template (no session)” to plan without one.</p>}
      {(picked || templateMode) && (
        <Planner
          key={(picked?.class_session_id ?? "template") + (withTemplates ? ":t" : "")}
          cohort={club.cohort}
          session={picked ?? null}
          sessions={club.sessions}
          withTemplates={withTemplates}
        />
      )}
    </section>
  );
}

function Planner(props: { cohort: Cohort; session: ClassSession | null; sessions: ClassSession[]; withTemplates: boolean }) {
  const unlock = useUnlock();
  const [config, setConfig] = useState<Configuration>(configOf(props.cohort));
  const [classes, setClasses] = useState<ClassInfo[] | null>(null);
  const [plan, setPlan] = useState<Plan | null>(null);
  const [state, setState] = useState<"" | "saving" | "saved">("");
  const [error, setError] = useState("");
  const [notice, setNotice] = useState("");
  const [fileProblems, setFileProblems] = useState<string[]>([]);
  const chain = useMemo(() => saveChain(), []);
  const shown = useRef<Plan | null>(null);
  shown.current = plan;

  useEffect(() => {
    void loadClasses(props.cohort.cohort_id).then((list) => {
      setClasses(list);
      const cfg = configOf(props.cohort);
      // Blocks of built-ins the club took out show as blocks of their own type, in the plan in hand only.
      const base = props.session ? planOfSession(props.session, props.sessions, cfg, list).plan : newPlan("club_standard_120", null);
      setPlan(applyRemovedTypes(base, cfg));
    });
  }, []);

  if (!plan || !classes) return <Loading />;
  const limits = durationLimits(config);
  const timing = planTiming(plan, config);
  const vocab = blockVocabulary();
  const phaseName = Object.fromEntries(vocab.phases.map((p) => [p.id, p.name]));
  const types = blockTypesFor(config);

  /** Shows the edit at once and saves it, in order, against the freshly read session. */
  function edit(change: (p: Plan) => Plan) {
    const current = shown.current;
    if (!current) return;
    let next: Plan;
    try {
      next = change(current);
    } catch (e) {
      setError(`Could not save: ${errorText(e)}`);
      return;
    }
    setPlan(next);
    setNotice("");
    const id = props.session?.class_session_id;
    if (!id) return;
    setState("saving");
    setError("");
    chain
      .run(() => saveSessionPlan(id, current, change, config))
      .then(() => {
        if (!chain.busy()) setState("saved");
      })
      .catch((e) => {
        setError(`Could not save: ${errorText(e)}`);
        if (!chain.busy()) setState("");
      });
  }

  async function openFile(file: File) {
    setFileProblems([]);
    setNotice("");
    if (file.size > MAX_FILE_BYTES) {
      setFileProblems(["This file does not hold a lesson plan."]);
      return;
    }
    const text = await file.text();
    const r = readPlanFile(text, config);
    if (!r.ok) {
      setFileProblems(r.problems);
      return;
    }
    try {
      // The file's own block types join the club's only once the whole plan has been accepted.
      if (r.plan.block_types && r.plan.block_types.length > 0) {
        const types = r.plan.block_types;
        const next = await changeConfig(props.cohort.cohort_id, (c) => {
          const merged = mergeBlockTypes((c.club_block_types as ClubBlockTypes) ?? null, { custom: types });
          return { ...c, club_block_types: merged };
        });
        setConfig(next);
        await unlock.refreshCohort();
      }
      edit(() => r.plan);
      setNotice(`Opened ${file.name}.`);
    } catch (e) {
      setError(`Could not save: ${errorText(e)}`);
    }
  }

  const over = timing.over_min;
  return (
    <div class="plan">
      {props.session && <h2>{sessionLabel(props.session)}</h2>}
      {!props.session && <h2>Template (no session)</h2>}
      <p class="save-state" aria-live="polite">
        {state === "saving" ? "Saving…" : state === "saved" ? "Saved" : ""}
      </p>
      <ErrorLine text={error} />
      <Notice text={notice} />
      <div class="plan-head">
        <label>
          Start time
          <CommitInput
            aria-label="Start time"
            value={plan.start_clock}
            inputMode="numeric"
            onChange={(e) => {
              const value = e.currentTarget.value;
              edit((p) => setStartClock(p, value));
            }}
          />
        </label>
        <label>
          Adults
          <select value={plan.staff_mode} onChange={(e) => {
            const value = e.currentTarget.value;
            edit((p) => switchStaffMode(p, value as StaffMode));
          }}>
            <option value="3_ADULTS">3 adults</option>
            <option value="2_ADULTS">2 adults</option>
          </select>
        </label>
        <label>
          Start again from
          <select
            value=""
            onChange={(e) => {
              const id = e.currentTarget.value as PresetId;
              if (id) edit((p) => applyPreset(p, id));
            }}
          >
            <option value="">Pick a preset…</option>
            {vocab.presets.map((p) => (
              <option value={p.id}>{p.label}</option>
            ))}
          </select>
        </label>
      </div>
      <AdultsControl plan={plan} edit={edit} />
      <section class="timing" aria-label="Timing">
        <p>
          <strong>{plan.schedule_name}</strong> · {plan.start_clock}–<span class="end-clock">{timing.end_clock}</span> ·{" "}
          <span class="total">{timing.total_min} minutes</span> ·{" "}
          <span class="over">
            {over === 0 ? "On target" : over > 0 ? `${over} minutes over the target of ${plan.target_total_min}` : `${-over} minutes under the target of ${plan.target_total_min}`}
          </span>
        </p>
        <ul class="phases">
          {vocab.phases.map((ph) => (
            <li style={{ borderColor: ph.colour }}>
              {ph.name}: {timing.phase_min[ph.id]} min
            </li>
          ))}
          {timing.grey_min > 0 && <li class="grey">Other: {timing.grey_min} min</li>}
        </ul>
      </section>
      <ol class="blocks">
        {plan.blocks.map((b, i) => {
          const t = timing.blocks[i];
          const type = typeOfBlock(config, b);
          const lim = limits[b.block_type === "typed" ? (b.type_id ?? "") : b.block_type] ?? { min: 1, max: 90 };
          const station = plan.blocks.slice(0, i).filter((x) => x.block_type === "station_split" && x.enabled).length;
          const seats = seatNotes(b, station, plan.staff_mode);
          const script = scriptLines(b, plan.staff_mode);
          const summary = settingsLine(config, b);
          const cardProblems =
            b.block_type === "custom_card" || b.block_type === "one_to_one_tests"
              ? customCardProblems(b.content ?? {}, `Part ${i + 1} (${b.block_type === "custom_card" ? "custom card" : "quiet activity card"})`)
              : [];
          return (
            <li class={b.enabled ? "block" : "block off"} data-instance={b.instance_id}>
              <div class="block-head">
                <span class="phase-dot" title={t?.phase ? phaseName[t.phase] : "No phase"} data-phase={t?.phase ?? ""} />
                <strong>{b.block_type === "typed" ? (b.type_name ?? type.name) : type.name}</strong>
                {t && (
                  <span class="clock">
                    {t.start_clock}–{t.end_clock}
                  </span>
                )}
              </div>
              <div class="toolbar">
                <label>
                  Minutes
                  <CommitInput
                    type="number"
                    min={lim.min}
                    max={lim.max}
                    value={b.duration_min}
                    aria-label={`Minutes of part ${i + 1}`}
                    onChange={(e) => {
                      const m = Number(e.currentTarget.value);
                      if (Number.isFinite(m)) edit((p) => setDuration(p, i, m, limits));
                    }}
                  />
                </label>
                <label>
                  <input type="checkbox" checked={b.enabled} onChange={(e) => {
                    const checked = e.currentTarget.checked;
                    edit((p) => setEnabled(p, i, checked));
                  }} /> On
                </label>
                <button type="button" aria-label={`Move part ${i + 1} up`} disabled={i === 0} onClick={() => edit((p) => moveBlock(p, i, i - 1))}>
                  ↑
                </button>
                <button
                  type="button"
                  aria-label={`Move part ${i + 1} down`}
                  disabled={i === plan.blocks.length - 1}
                  onClick={() => edit((p) => moveBlock(p, i, i + 1))}
                >
                  ↓
                </button>
                <button type="button" onClick={() => edit((p) => duplicateBlock(p, i))}>
                  Copy
                </button>
                <button type="button" disabled={plan.blocks.length <= 1} onClick={() => edit((p) => removeBlock(p, i))}>
                  Remove
                </button>
              </div>
              {t && t.bells.length > 0 && (
                <p class="bells">
                  Bells: {t.bells.map((bell) => `${bell.clock}${bell.banner ? ` “${bell.banner}”` : ""}`).join(", ")}
                </p>
              )}
              {summary && <p class="settings-line">{summary}</p>}
              <BlockSettings block={b} index={i} edit={edit} />
              <BlockExtras plan={plan} block={b} index={i} station={station} config={config} edit={edit} />
              {cardProblems.map((m) => (
                <p class="field-error" role="alert">
                  {m}
                </p>
              ))}
              <ul class="seats">
                {(["T1", "T2", "T3"] as const)
                  .filter((s) => seats[s])
                  .map((s) => (
                    <li>
                      <span class="seat">{SEAT_LABEL[s]}</span> {seats[s]}
                    </li>
                  ))}
              </ul>
              {script.length > 0 && (
                <ul class="script">
                  {script.map((l) => (
                    <li>{l}</li>
                  ))}
                </ul>
              )}
              <KeyGuide rows={blockControls(b.block_type)} />
            </li>
          );
        })}
      </ol>
      {plan.blocks.some((b) => b.block_type === "buddy_reading") && (
        <div class="toolbar">
          <button type="button" onClick={() => edit((p) => foldBuddyIntoStory(p, config))}>
            Fold reading buddies into the story
          </button>
        </div>
      )}
      <AddBlock
        types={types.map((t) => ({ id: t.id, name: t.name }))}
        onAdd={(id) => {
          const t = types.find((x) => x.id === id);
          if (!t) return;
          edit((p) => (id.startsWith("bt-") ? addTypedBlock(p, t) : addBlock(p, id as never)));
        }}
      />
      <ClassesPanel plan={plan} classes={classes} edit={edit} />
      <section class="panel" aria-label="Plan file">
        <h3>Plan file</h3>
        <div class="toolbar">
          <button type="button" onClick={() => downloadFile(planFileName(plan), writePlanFile(plan, config), "application/json")}>
            Save plan file
          </button>
          <label class="file-button">
            Open plan file
            <input
              type="file"
              accept=".json,application/json"
              onChange={(e) => {
                const f = e.currentTarget.files?.[0];
                e.currentTarget.value = "";
                if (f) void openFile(f);
              }}
            />
          </label>
        </div>
        {fileProblems.length > 0 && (
          <div role="alert" class="file-problems">
            <p>This plan file cannot be used:</p>
            <ul>
              {fileProblems.map((m) => (
                <li>{m}</li>
              ))}
            </ul>
          </div>
        )}
      </section>
      {props.withTemplates && (
        <Templates cohortId={props.cohort.cohort_id} config={config} plan={plan} onConfig={setConfig} edit={edit} />
      )}
    </div>
  );
}

function KeyGuide({ rows }: { rows: KeyItem[][] }) {
  if (rows.length === 0) return null;
  return (
    <details class="keys">
      <summary>Keys on the big screen</summary>
      <ul>
        {rows.map((row) => (
          <li>
            {row.map((item, n) => (
              <span>
                {n > 0 && "; "}
                {item.keys.map((k, j) => (
                  <span>
                    {j > 0 && (item.or ? " or " : ", ")}
                    <kbd>{k}</kbd>
                  </span>
                ))}
                {item.keys.length > 0 && " "}
                {item.does}
              </span>
            ))}
          </li>
        ))}
      </ul>
    </details>
  );
}

function BlockSettings({ block, index, edit }: { block: Block; index: number; edit: (c: (p: Plan) => Plan) => void }) {
  const c = block.content ?? {};
  const id = block.instance_id;
  return (
    <div class="block-settings">
      {block.block_type === "station_split" && (
        <label>
          At the big screen
          <select value={String(c.left_group ?? "")} onChange={(e) => {
            const value = e.currentTarget.value;
            edit((p) => setContent(p, index, { left_group: value }));
          }}>
            <option value="B1">F1</option>
            <option value="B2">F2</option>
          </select>
        </label>
      )}
      {(block.block_type === "custom_card" || block.block_type === "one_to_one_tests") && (
        <>
          <label>
            {block.block_type === "custom_card" ? "Card title" : "Quiet card title"}
            <CommitInput
              id={`title-${id}`}
              value={String(c.card_title ?? "")}
              maxLength={40}
              onChange={(e) => {
                const value = e.currentTarget.value;
                edit((p) => setContent(p, index, { card_title: value.normalize("NFC") }));
              }}
            />
          </label>
          <label>
            {block.block_type === "custom_card" ? "Card lines (up to three)" : "Quiet card lines (up to three)"}
            <CommitTextArea
              rows={3}
              value={Array.isArray(c.card_lines) ? (c.card_lines as string[]).join("\n") : ""}
              onChange={(e) => {
                const lines = e.currentTarget.value
                  .normalize("NFC")
                  .split("\n")
                  .map((l) => l.trim().slice(0, 60))
                  .filter((l) => l !== "")
                  .slice(0, 3);
                edit((p) => setContent(p, index, { card_lines: lines }));
              }}
            />
          </label>
          <p class="hint">Do not write children's scores, levels or rankings. Praise the whole class.</p>
        </>
      )}
      <label>
        Note for the teacher
        <CommitInput value={block.comment ?? ""} maxLength={160} onChange={(e) => {
          const value = e.currentTarget.value;
          edit((p) => setComment(p, index, value.normalize("NFC")));
        }} />
      </label>
    </div>
  );
}

function AddBlock({ types, onAdd }: { types: { id: string; name: string }[]; onAdd: (id: string) => void }) {
  const [choice, setChoice] = useState(types[0]?.id ?? "");
  return (
    <div class="toolbar add-block">
      <label>
        Block to add
        <select value={choice} onChange={(e) => setChoice(e.currentTarget.value)}>
          {types.map((t) => (
            <option value={t.id}>{t.name}</option>
          ))}
        </select>
      </label>
      <button type="button" onClick={() => choice && onAdd(choice)}>
        Add block
      </button>
    </div>
  );
}

function ClassesPanel({ plan, classes, edit }: { plan: Plan; classes: ClassInfo[]; edit: (c: (p: Plan) => Plan) => void }) {
  const [open, setOpen] = useState(classes[0]?.key ?? "");
  const cls = classes.find((c) => c.key === open) ?? classes[0];
  const [kind, setKind] = useState<ClassPartKind>("EXTRA_PRACTICE");
  const [after, setAfter] = useState("");
  if (!cls) return null;
  const entries = classParts(plan.blocks, plan.class_blocks, cls.key, cls.level);
  const lessonKey = (b: Block): string | null => {
    if (!LESSON_TYPES.has(b.block_type)) return null;
    const perClass = !b.only && (b.block_type === "station_split" || b.block_type === "buddy_reading" || b.block_type === "storytelling");
    return perClass ? `${b.instance_id}@${cls.key}` : b.instance_id;
  };
  return (
    <section class="panel classes" aria-label="Classes">
      <h3>Each class</h3>
      <label>
        Class
        <select value={cls.key} onChange={(e) => setOpen(e.currentTarget.value)}>
          {classes.map((c) => (
            <option value={c.key}>{c.name}</option>
          ))}
        </select>
      </label>
      <table class="vrd-table parts">
        <thead>
          <tr>
            <th>Part</th>
            <th>Lesson</th>
            <th>Who leads</th>
            <th />
          </tr>
        </thead>
        <tbody>
          {entries.map((e) => {
            const b = e.index !== null ? plan.blocks[e.index] : null;
            const key = b && e.half !== 2 ? lessonKey(b) : null;
            const whoKey = `${cls.key}:${e.key}`;
            const who = plan.who?.[whoKey] ?? plan.who?.[`${cls.level}:${e.key}`] ?? "";
            const title = e.part ? e.part.title : b ? `${b.type_name ?? b.block_type.replace(/_/g, " ")}${e.half ? `, half ${e.half}` : ""}` : e.key;
            return (
              <tr>
                <td data-label="Part">{title}</td>
                <td data-label="Lesson">
                  {key && (
                    <select
                      aria-label={`Lesson of ${title}`}
                      value={lessonValue(plan.lessons?.[key])}
                      onChange={(ev) => {
                        const value = ev.currentTarget.value;
                        edit((p) => setLesson(p, key, lessonFromValue(value)));
                      }}
                    >
                      <option value="">No lesson</option>
                      {PACKS.flatMap((pack) =>
                        LESSON_CODES.map((l) => <option value={`${pack}:${l}`}>{lessonLabel({ pack, lesson: l })}</option>),
                      )}
                    </select>
                  )}
                </td>
                <td data-label="Who leads">
                  <select
                    aria-label={`Who leads ${title}`}
                    value={who}
                    onChange={(ev) => {
                      const value = ev.currentTarget.value;
                      edit((p) => setWho(p, cls.key, e.key, (value || null) as never, cls.level));
                    }}
                  >
                    <option value="">Usual</option>
                    {["T1", "T2", "T3", "MENTOR", "SELF"].map((s) => (
                      <option value={s}>{SEAT_LABEL[s]}</option>
                    ))}
                  </select>
                </td>
                <td class="vrd-cell-actions">
                  {e.part && (
                    <span class="toolbar">
                      <button type="button" aria-label={`Move ${title} up`} onClick={() => edit((p) => moveClassPart(p, e.key, -1))}>
                        ↑
                      </button>
                      <button type="button" aria-label={`Move ${title} down`} onClick={() => edit((p) => moveClassPart(p, e.key, 1))}>
                        ↓
                      </button>
                      <label>
                        Minutes
                        <CommitInput
                          type="number"
                          min={1}
                          max={60}
                          value={e.part.minutes}
                          onChange={(ev) => {
                            const value = ev.currentTarget.value;
                            edit((p) => editClassPart(p, e.key, { minutes: Number(value) }));
                          }}
                        />
                      </label>
                      <button type="button" onClick={() => edit((p) => removeClassPart(p, e.key))}>
                        Remove
                      </button>
                    </span>
                  )}
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
      <div class="toolbar">
        <label>
          Extra part
          <select value={kind} onChange={(e) => setKind(e.currentTarget.value as ClassPartKind)}>
            {PART_KINDS.map(([k, l]) => (
              <option value={k}>{l}</option>
            ))}
          </select>
        </label>
        <label>
          After
          <select value={after} onChange={(e) => setAfter(e.currentTarget.value)}>
            <option value="">At the start</option>
            {entries.map((e) => (
              <option value={e.key}>{e.part ? e.part.title : e.key}</option>
            ))}
          </select>
        </label>
        <button type="button" onClick={() => edit((p) => addClassPart(p, cls.key, after, kind, cls.level))}>
          Add part
        </button>
      </div>
    </section>
  );
}

function Templates(props: {
  cohortId: string;
  config: Configuration;
  plan: Plan;
  onConfig: (c: Configuration) => void;
  edit: (c: (p: Plan) => Plan) => void;
}) {
  const unlock = useUnlock();
  const [name, setName] = useState("");
  const [message, setMessage] = useState("");
  const [error, setError] = useState("");
  const list = readTemplates(props.config?.club_schedule_templates ?? []);

  async function save() {
    setMessage("");
    setError("");
    if (!unlock.can("timeline.edit")) {
      setError("Could not save: you do not have the right to change templates.");
      return;
    }
    const clean = name.normalize("NFC");
    // Checked once on the settings in hand for the message, then again on the settings as stored.
    const first = saveTemplate(list, props.plan, clean, "check", props.config);
    if (!first.ok) {
      setError(first.message);
      return;
    }
    const id = getStore().newId();
    try {
      // The change may run again on a fresher record; the last run's answer is the one stored.
      const out: { r: SaveTemplateResult } = { r: first };
      const next = await changeConfig(props.cohortId, (c) => {
        out.r = saveTemplate(c.club_schedule_templates ?? [], props.plan, clean, id, c);
        return out.r.ok ? { ...c, club_schedule_templates: out.r.list } : c;
      });
      props.onConfig(next);
      await unlock.refreshCohort();
      const r = out.r;
      if (r.ok) setMessage(`✓ Saved "${r.template.schedule_name}"`);
      else setError(r.message);
    } catch (e) {
      setError(`Could not save: ${errorText(e)}`);
    }
  }

  async function remove(id: string) {
    setMessage("");
    setError("");
    if (!unlock.can("timeline.edit")) {
      setError("Could not save: you do not have the right to change templates.");
      return;
    }
    try {
      const next = await changeConfig(props.cohortId, (c) => ({
        ...c,
        club_schedule_templates: deleteTemplate(readTemplates(c.club_schedule_templates ?? []), id),
      }));
      props.onConfig(next);
      await unlock.refreshCohort();
    } catch (e) {
      setError(`Could not save: ${errorText(e)}`);
    }
  }

  return (
    <section class="panel templates" aria-label="Templates">
      <h3>Templates</h3>
      <div class="toolbar">
        <label>
          Template name
          <input value={name} maxLength={80} onInput={(e) => setName(e.currentTarget.value)} />
        </label>
        <button type="button" onClick={() => void save()}>
          Save as template
        </button>
      </div>
      <ErrorLine text={error} />
      {message && (
        <p class="notice" role="status">
          {message}
        </p>
      )}
      {list.length === 0 ? (
        <p>No templates yet.</p>
      ) : (
        <ul class="template-list">
          {list.map((t) => (
            <li>
              <span>{t.schedule_name}</span>
              <button type="button" aria-label={`Use ${t.schedule_name}`} onClick={() => props.edit((p) => applyTemplate(p, t))}>
                Use
              </button>
              <button type="button" aria-label={`Delete ${t.schedule_name}`} onClick={() => void remove(t.template_id ?? "")}>
                Delete
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
