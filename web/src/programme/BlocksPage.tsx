// The club's block types (/blocks): the picker, customising a built-in, taking one out and putting it back,
// new types, copies and deletion. The editor checks as you type and saves 300 ms after the last change,
// only when nothing is wrong.
import "./programme.css";
import { PageHeader } from "../ui";
import { useEffect, useRef, useState } from "preact/hooks";
import { useUnlock } from "../auth/unlock";
import type { Cohort } from "../core/roster";
import { getStore } from "../store";
import { ErrorLine, Loading, NoClub, Notice, useClub } from "../roster/common";
import { nowIso } from "../roster/data";
import {
  bigScreenProblems,
  blockTypeProblems,
  blockTypeUsageLine,
  blockTypesFor,
  blockVocabulary,
  builtinType,
  copyBlockType,
  isCustomised,
  newBlockType,
  normaliseBlockType,
  removedBuiltins,
  screenPreview,
  type BlockType,
  type ClubBlockTypes,
  type Configuration,
  type Setting,
} from "../core/plans";
import { changeConfig, configOf } from "./planData";

const SAVE_DELAY_MS = 300;
const CUSTOM_KINDS = ["TOGGLE", "CHOICE", "TEXT", "NUMBER", "LESSON", "BOOK", "SOUNDS"] as const;

function typesOf(config: Configuration): ClubBlockTypes {
  const t = config?.club_block_types;
  return t && typeof t === "object" ? (t as ClubBlockTypes) : {};
}

/** The club's block types with one record put in place (a built-in override or a custom type). */
function withType(config: Record<string, unknown>, record: BlockType): Record<string, unknown> {
  const t = typesOf(config);
  if (record.id.startsWith("bt-")) {
    const custom = [...(t.custom ?? []).filter((x) => x.id !== record.id), record];
    return { ...config, club_block_types: { ...t, custom } };
  }
  return { ...config, club_block_types: { ...t, builtin: { ...(t.builtin ?? {}), [record.id]: record } } };
}

export default function BlocksPage() {
  const club = useClub();
  if (!club.cohort) return <NoClub />;
  if (club.loading) return <Loading />;
  return <Blocks cohort={club.cohort} sessions={club.sessions} />;
}

function Blocks({ cohort, sessions }: { cohort: Cohort; sessions: unknown[] }) {
  const unlock = useUnlock();
  const [config, setConfig] = useState<Configuration>(configOf(cohort));
  const [editing, setEditing] = useState<BlockType | null>(null);
  const [error, setError] = useState("");
  const [notice, setNotice] = useState("");
  const [confirmDelete, setConfirmDelete] = useState<BlockType | null>(null);
  const picker = blockTypesFor(config);
  const removed = removedBuiltins(config);
  const vocab = blockVocabulary();

  async function store(change: (c: Record<string, unknown>) => Record<string, unknown>, done?: string) {
    setError("");
    if (!unlock.can("timeline.edit")) {
      setError("Could not save. Try again.");
      return;
    }
    try {
      const next = await changeConfig(cohort.cohort_id, change);
      setConfig(next);
      await unlock.refreshCohort();
      if (done) setNotice(done);
    } catch {
      setError("Could not save. Try again.");
    }
  }

  const now = () => nowIso();
  const overrideOf = (id: string) => typesOf(config).builtin?.[id];

  function customise(id: string) {
    const t = builtinType(config, id);
    if (t) setEditing(t);
  }
  function takeOut(id: string) {
    const base = overrideOf(id) && isCustomised(config, id) ? builtinType(config, id) : builtinType(null, id);
    if (!base) return;
    void store((c) => withType(c, { ...normaliseBlockType(base), removed_at: now(), updated_at: now() }), `${base.name} is out of the picker.`);
  }
  function putBack(id: string) {
    const current = builtinType(config, id);
    if (!current) return;
    const { removed_at: _r, ...rest } = current;
    void store((c) => withType(c, { ...rest, updated_at: now() } as BlockType), `${current.name} is back in the picker.`);
  }
  function reset(id: string) {
    const o = overrideOf(id);
    if (!o) return;
    void store((c) => withType(c, { ...o, deleted_at: now(), updated_at: now() }), "Back to the app’s defaults.");
  }
  function copy(t: BlockType) {
    const c = copyBlockType(t, `bt-${getStore().newId()}`, now());
    void store((cfg) => withType(cfg, c));
    setEditing(c);
  }
  function create() {
    const t = newBlockType(`bt-${getStore().newId()}`, now());
    void store((cfg) => withType(cfg, t));
    setEditing(t);
  }
  function remove(t: BlockType) {
    setConfirmDelete(null);
    void store((c) => withType(c, { ...t, deleted_at: now(), updated_at: now() }), `${t.name} is deleted.`);
  }

  return (
    <section class="blocks-page">
      <PageHeader title="Blocks" subtitle={vocab.messages.big_screen_reminder} />
      <ErrorLine text={error} />
      <Notice text={notice} />
      <div class="toolbar">
        <button type="button" onClick={create}>
          New block type
        </button>
      </div>
      <ul class="type-list">
        {picker.map((t) => {
          const builtin = !t.id.startsWith("bt-");
          return (
            <li data-type={t.id}>
              <div>
                <strong>{t.name}</strong> <span class="tag">{t.minutes} min ({t.min}–{t.max})</span>
                {builtin && isCustomised(config, t.id) && <span class="tag"> · customised</span>}
              </div>
              {t.about && <p class="about">{t.about}</p>}
              <div class="toolbar">
                <button type="button" aria-label={`${builtin ? "Customise" : "Edit"} ${t.name}`} onClick={() => (builtin ? customise(t.id) : setEditing(t))}>
                  {builtin ? "Customise" : "Edit"}
                </button>
                {builtin && isCustomised(config, t.id) && (
                  <button type="button" onClick={() => reset(t.id)}>
                    Back to the app’s defaults
                  </button>
                )}
                {builtin && (
                  <button type="button" aria-label={`Take out ${t.name}`} onClick={() => takeOut(t.id)}>
                    Take out
                  </button>
                )}
                <button type="button" aria-label={`Copy as a new block type: ${t.name}`} onClick={() => copy(t)}>
                  Copy as a new block type
                </button>
                {!builtin && (
                  <button type="button" aria-label={`Delete ${t.name}`} onClick={() => setConfirmDelete(t)}>
                    Delete
                  </button>
                )}
              </div>
              {confirmDelete?.id === t.id && (
                <div role="alertdialog" aria-label={`Delete ${t.name}?`} class="panel danger">
                  <p>{blockTypeUsageLine(sessions, t.id)}</p>
                  <button type="button" onClick={() => setConfirmDelete(null)}>
                    Go back
                  </button>
                  <button type="button" onClick={() => remove(t)}>
                    Delete it
                  </button>
                </div>
              )}
            </li>
          );
        })}
      </ul>
      {removed.length > 0 && (
        <section class="panel">
          <h2>Taken out</h2>
          <ul>
            {removed.map((id) => {
              const t = builtinType(config, id);
              return (
                <li>
                  {t?.name ?? id}{" "}
                  <button type="button" aria-label={`Put back ${t?.name ?? id}`} onClick={() => putBack(id)}>
                    Put back
                  </button>
                </li>
              );
            })}
          </ul>
        </section>
      )}
      {editing && (
        <Editor
          key={editing.id}
          initial={editing}
          onClose={() => setEditing(null)}
          onSave={(record) => store((c) => withType(c, { ...record, updated_at: nowIso() }))}
        />
      )}
    </section>
  );
}

function Editor(props: { initial: BlockType; onSave: (t: BlockType) => Promise<void>; onClose: () => void }) {
  const [draft, setDraft] = useState<BlockType>(props.initial);
  const [state, setState] = useState("");
  const timer = useRef<number | undefined>(undefined);
  const first = useRef(true);
  const vocab = blockVocabulary();
  const builtin = !draft.id.startsWith("bt-");

  const problems = blockTypeProblems(draft);
  // Refused texts are left off the big screen (a refused name shows as "Custom card"); the editor says so.
  const warnings: string[] = [];
  const nameRefused = bigScreenProblems(draft.name.slice(0, 1000));
  if (nameRefused.length > 0)
    warnings.push(`Name: "${nameRefused.join(", ")}" cannot go on the big screen (no scores, levels or rankings).`);
  const lines = (draft.screen_text ?? "").split("\n");
  lines.forEach((l, n) => {
    const m = bigScreenProblems(l.slice(0, 1000));
    if (m.length > 0)
      warnings.push(
        `Custom card, ${n === 0 ? "title" : `line ${n}`}: "${m.join(", ")}" cannot go on the big screen (no scores, levels or rankings).`,
      );
  });
  const ok = problems.length === 0;

  useEffect(() => {
    if (first.current) {
      first.current = false;
      return;
    }
    window.clearTimeout(timer.current);
    if (!ok) {
      setState("");
      return;
    }
    timer.current = window.setTimeout(() => {
      setState("Saving…");
      props.onSave(normaliseBlockType(draft)).then(
        () => setState("Saved"),
        () => setState("Could not save. Try again."),
      );
    }, SAVE_DELAY_MS);
    return () => window.clearTimeout(timer.current);
  }, [draft]);

  const set = <K extends keyof BlockType>(k: K, v: BlockType[K]) => setDraft((d) => ({ ...d, [k]: v }));
  const num = (v: string) => (v.trim() === "" ? NaN : Number(v));
  const setField = (n: number, f: Partial<Setting>) =>
    setDraft((d) => ({ ...d, fields: d.fields.map((x, i) => (i === n ? { ...x, ...f } : x)) }));
  const preview = ok ? screenPreview(draft) : null;

  return (
    <section class="panel editor" aria-label={`Block type ${draft.name}`}>
      <h2>{builtin ? `Customise ${props.initial.name}` : "Your block type"}</h2>
      <label>
        Name
        <input value={draft.name} onInput={(e) => set("name", e.currentTarget.value.normalize("NFC"))} />
      </label>
      <label>
        About
        <textarea value={draft.about} rows={2} onInput={(e) => set("about", e.currentTarget.value.normalize("NFC"))} />
      </label>
      <div class="toolbar">
        <label>
          Shortest
          <input type="number" value={draft.min} onInput={(e) => set("min", num(e.currentTarget.value))} />
        </label>
        <label>
          Usual minutes
          <input type="number" value={draft.minutes} onInput={(e) => set("minutes", num(e.currentTarget.value))} />
        </label>
        <label>
          Longest
          <input type="number" value={draft.max} onInput={(e) => set("max", num(e.currentTarget.value))} />
        </label>
      </div>
      <div class="toolbar">
        <label>
          Phase
          <select value={draft.phase ?? ""} onChange={(e) => set("phase", (e.currentTarget.value || null) as BlockType["phase"])}>
            <option value="">No phase</option>
            {vocab.phases.map((p) => (
              <option value={p.id}>{p.name}</option>
            ))}
          </select>
        </label>
        <label>
          Where
          <select value={draft.place} onChange={(e) => set("place", e.currentTarget.value as BlockType["place"])}>
            {Object.entries(vocab.places).map(([k, l]) => (
              <option value={k}>{l}</option>
            ))}
          </select>
        </label>
        <label>
          Classes
          <select value={draft.scope} onChange={(e) => set("scope", e.currentTarget.value as BlockType["scope"])}>
            {Object.entries(vocab.scopes).map(([k, l]) => (
              <option value={k}>{l}</option>
            ))}
          </select>
        </label>
        <label>
          Big screen
          <select value={draft.screen} onChange={(e) => set("screen", e.currentTarget.value as BlockType["screen"])}>
            {Object.entries(vocab.screens)
              .filter(([k]) => builtin || k !== "APP")
              .map(([k, l]) => (
                <option value={k}>{l}</option>
              ))}
          </select>
        </label>
      </div>
      {(draft.screen === "CARD" || draft.screen === "QUIET") && (
        <label>
          Card text (first line is the title, up to three more lines)
          <textarea value={draft.screen_text ?? ""} rows={4} maxLength={223} onInput={(e) => set("screen_text", e.currentTarget.value.normalize("NFC"))} />
        </label>
      )}
      <p class="hint">{vocab.messages.big_screen_reminder}</p>
      <fieldset>
        <legend>Settings</legend>
        {draft.fields.map((f, n) => (
          <div class="toolbar setting">
            <label>
              Setting {n + 1}
              <input value={f.label} onInput={(e) => setField(n, { label: e.currentTarget.value.normalize("NFC") })} />
            </label>
            {!f.app && (
              <label>
                Kind
                <select value={f.kind} onChange={(e) => setField(n, { kind: e.currentTarget.value as Setting["kind"] })}>
                  {CUSTOM_KINDS.map((k) => (
                    <option value={k}>{vocab.kinds[k]}</option>
                  ))}
                </select>
              </label>
            )}
            {f.kind === "CHOICE" && !f.app && (
              <label>
                Choices (one a line)
                <textarea
                  rows={2}
                  value={(f.options ?? []).join("\n")}
                  onInput={(e) => setField(n, { options: e.currentTarget.value.normalize("NFC").split("\n") })}
                />
              </label>
            )}
            {!f.app && (
              <button type="button" onClick={() => setDraft((d) => ({ ...d, fields: d.fields.filter((_, i) => i !== n) }))}>
                Remove setting
              </button>
            )}
          </div>
        ))}
        <button
          type="button"
          onClick={() =>
            setDraft((d) => ({ ...d, fields: [...d.fields, { id: `s-${Date.now().toString(36)}`, label: "New setting", kind: "TEXT" }] }))
          }
        >
          Add a setting
        </button>
      </fieldset>
      {problems.length > 0 && (
        <ul class="problems" role="alert">
          {problems.map((p) => (
            <li>{p}</li>
          ))}
        </ul>
      )}
      {warnings.length > 0 && (
        <ul class="problems" role="alert">
          {warnings.map((p) => (
            <li>{p}</li>
          ))}
        </ul>
      )}
      {preview && <p class="preview">The big screen shows {preview}</p>}
      <p class="save-state" aria-live="polite">
        {state}
      </p>
      <button type="button" onClick={props.onClose}>
        Close
      </button>
    </section>
  );
}

