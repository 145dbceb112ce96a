// The planner's finer controls: which teacher sits in each adult seat, a part's bells and half-time banner,
// each adult's own line, the picture book, and the settings of the club's own block types. Every control
// hands the planner a pure plan change from the core, which it saves on the session as stored now.
import { useEffect, useState } from "preact/hooks";
import { CommitInput } from "../ui";
import {
  bigScreenProblems,
  blockBells,
  isCustomised,
  seatNotes,
  setAdults,
  setBook,
  setChime,
  setStaffNotes,
  setValue,
  settingValue,
  settingsSummary,
  typeOfBlock,
  type Block,
  type BlockType,
  type Configuration,
  type MainSetting,
  type Plan,
  type Setting,
} from "../core/plans";
import type { Seat } from "../core/programme";
import { getStore } from "../store";
import { lessonFromValue, lessonLabel, lessonValue, LESSON_CODES, PACKS, SEAT_LABEL } from "./planData";

type Edit = (change: (p: Plan) => Plan) => void;
interface TeacherRef {
  teacher_id: string;
  seat: Seat | null;
  display_name: string;
}
const SEATS: Seat[] = ["T1", "T2", "T3"];
const REMINDER = "Do not write children's scores, levels or rankings. Praise the whole class.";

function useTeachers(): TeacherRef[] {
  const [list, setList] = useState<TeacherRef[]>([]);
  useEffect(() => {
    const store = getStore();
    if (typeof store.listTeachers !== "function") return;
    void store
      .listTeachers()
      .then((l) => setList(l.map((t) => ({ teacher_id: t.teacher_id, seat: (t.seat ?? null) as Seat | null, display_name: t.display_name }))))
      .catch(() => setList([]));
  }, []);
  return list;
}

/** Which teacher sits in A1–A3 today; the staff mode follows from who is there. */
export function AdultsControl({ plan, edit }: { plan: Plan; edit: Edit }) {
  const teachers = useTeachers();
  const refs = teachers.map((t) => ({ teacher_id: t.teacher_id, seat: t.seat }));
  const valueOf = (s: Seat) => {
    if (!plan.adults || !(s in plan.adults)) return "";
    return plan.adults[s] ?? "-";
  };
  function change(seat: Seat, value: string) {
    edit((p) => {
      const seats: Partial<Record<Seat, string | null>> = { ...(p.adults ?? {}) };
      if (value === "") delete seats[seat];
      else seats[seat] = value === "-" ? null : value;
      return setAdults(p, seats, refs);
    });
  }
  return (
    <fieldset class="plan-controls adults">
      <legend>Adults today</legend>
      {SEATS.map((s) => (
        <label>
          {SEAT_LABEL[s]}
          <select aria-label={`Adult ${SEAT_LABEL[s]}`} value={valueOf(s)} onChange={(e) => change(s, e.currentTarget.value)}>
            <option value="">{`Usual (${teachers.find((t) => t.seat === s)?.display_name ?? "nobody"})`}</option>
            <option value="-">Nobody</option>
            {teachers.map((t) => (
              <option value={t.teacher_id}>{t.display_name}</option>
            ))}
          </select>
        </label>
      ))}
    </fieldset>
  );
}

/** The part's bells, its adults' own lines, its book and its settings. */
export function BlockExtras(props: { plan: Plan; block: Block; index: number; station: number; config: Configuration; edit: Edit }) {
  const { plan, block: b, index: i, edit } = props;
  const plain = { ...b, chime: undefined, staff_notes: undefined };
  const bells = blockBells(plain, props.station, plan.staff_mode);
  const hasStart = bells.some((x) => x.moment === "START");
  const hasHalf = bells.some((x) => x.moment === "HALF");
  const banner = b.chime?.midpoint_banner ?? "";
  const refused = banner ? bigScreenProblems(banner) : [];
  const defaults = seatNotes(plain, props.station, plan.staff_mode);
  const seats = plan.staff_mode === "2_ADULTS" ? SEATS.slice(0, 2) : SEATS;
  const type = typeOfBlock(props.config, b);
  const own = b.block_type === "typed" || isCustomised(props.config, b.block_type);
  const settings: (Setting | (MainSetting & { id: string }))[] = own
    ? [
        ...(b.block_type === "typed" && type.main.kind !== "NONE" ? [{ ...type.main, id: "main" }] : []),
        ...type.fields.filter((f) => b.block_type === "typed" || !f.app),
      ]
    : [];
  const part = `part ${i + 1}`;
  return (
    <div class="block-extras">
      {b.block_type === "storytelling" && <BookChoice block={b} index={i} edit={edit} />}
      {settings.length > 0 && (
        <div class="plan-controls settings">
          {settings.map((s) => (
            <SettingInput setting={s} type={type} block={b} part={part} onValue={(value) => edit((p) => setValue(p, i, s.id, value, props.config))} />
          ))}
        </div>
      )}
      {(hasStart || hasHalf) && (
        <div class="plan-controls bells-edit">
          {hasStart && (
            <label class="check">
              <input
                type="checkbox"
                checked={b.chime?.on_start !== false}
                onChange={(e) => {
                  const on = e.currentTarget.checked;
                  edit((p) => setChime(p, i, { on_start: on }));
                }}
              />{" "}
              Bell at the start
            </label>
          )}
          {hasHalf && (
            <label class="check">
              <input
                type="checkbox"
                checked={b.chime?.midpoint !== false}
                onChange={(e) => {
                  const on = e.currentTarget.checked;
                  edit((p) => setChime(p, i, { midpoint: on }));
                }}
              />{" "}
              Bell at half time
            </label>
          )}
          {hasHalf && b.chime?.midpoint !== false && (
            <label>
              Half-time banner
              <CommitInput
                aria-label={`Half-time banner of ${part}`}
                value={banner}
                maxLength={120}
                onChange={(e) => {
                  const value = e.currentTarget.value.normalize("NFC");
                  edit((p) => setChime(p, i, { midpoint_banner: value }));
                }}
              />
            </label>
          )}
        </div>
      )}
      {refused.length > 0 && (
        <p class="field-error" role="alert">
          {`Part ${i + 1}, banner: "${refused.join(", ")}" cannot go on the big screen (no scores, levels or rankings).`}
        </p>
      )}
      {hasHalf && <p class="hint">{REMINDER}</p>}
      <details class="more">
        <summary>{`Adults' lines for ${part}`}</summary>
        <div class="plan-controls">
          {seats.map((s) => (
            <label>
              {`${SEAT_LABEL[s]}'s line`}
              <CommitInput
                aria-label={`${SEAT_LABEL[s]}'s line for ${part}`}
                value={b.staff_notes?.[s] ?? ""}
                placeholder={defaults[s]}
                maxLength={160}
                onChange={(e) => {
                  const value = e.currentTarget.value.normalize("NFC");
                  edit((p) => setStaffNotes(p, i, s, value));
                }}
              />
            </label>
          ))}
        </div>
      </details>
    </div>
  );
}

/** The picture book: the lesson's own story or a book from Stories. */
function BookChoice({ block, index, edit }: { block: Block; index: number; edit: Edit }) {
  const book = block.content?.book as { src?: string; story_id?: string } | undefined;
  const [library, setLibrary] = useState(book?.src === "LIBRARY");
  const [storyId, setStoryId] = useState(book?.story_id ?? "");
  return (
    <div class="plan-controls book">
      <label>
        Book
        <select
          aria-label={`Book of part ${index + 1}`}
          value={library ? "LIBRARY" : "LESSON"}
          onChange={(e) => {
            const lib = e.currentTarget.value === "LIBRARY";
            setLibrary(lib);
            if (!lib) edit((p) => setBook(p, index, { src: "LESSON" }));
            else if (storyId.trim()) edit((p) => setBook(p, index, { src: "LIBRARY", story_id: storyId.trim() }));
          }}
        >
          <option value="LESSON">The lesson’s story</option>
          <option value="LIBRARY">A book from Stories</option>
        </select>
      </label>
      {library && (
        <label>
          Story from Stories
          <CommitInput
            aria-label={`Story of part ${index + 1}`}
            value={storyId}
            maxLength={120}
            onChange={(e) => {
              const id = e.currentTarget.value.normalize("NFC").trim();
              setStoryId(id);
              if (id) edit((p) => setBook(p, index, { src: "LIBRARY", story_id: id }));
            }}
          />
        </label>
      )}
    </div>
  );
}

function SettingInput(props: {
  setting: Setting | (MainSetting & { id: string });
  type: BlockType;
  block: Block;
  part: string;
  onValue: (v: unknown) => void;
}) {
  const s = props.setting;
  const value = settingValue(props.type, props.block, s.id);
  const name = `${s.label} (${props.part})`;
  switch (s.kind) {
    case "TOGGLE":
      return (
        <label class="check">
          <input type="checkbox" aria-label={name} checked={value === true} onChange={(e) => props.onValue(e.currentTarget.checked)} /> {s.label}
        </label>
      );
    case "CHOICE":
      if (s.options && s.options.length > 0)
        return (
          <label>
            {s.label}
            <select aria-label={name} value={String(value ?? "")} onChange={(e) => props.onValue(e.currentTarget.value)}>
              {s.options.map((o) => (
                <option value={o}>{o}</option>
              ))}
            </select>
          </label>
        );
      return <TextSetting label={s.label} name={name} value={String(value ?? "")} max={40} onValue={props.onValue} />;
    case "TEXT":
      return <TextSetting label={s.label} name={name} value={String(value ?? "")} max={s.id === "main" ? 40 : 160} onValue={props.onValue} />;
    case "NUMBER":
      return (
        <label>
          {s.label}
          <CommitInput
            type="number"
            aria-label={name}
            min={0}
            max={99}
            value={typeof value === "number" ? value : ""}
            onChange={(e) => {
              const n = Number(e.currentTarget.value);
              props.onValue(e.currentTarget.value === "" ? null : Number.isInteger(n) ? Math.min(99, Math.max(0, n)) : null);
            }}
          />
        </label>
      );
    case "LESSON":
      return (
        <label>
          {s.label}
          <select
            aria-label={name}
            value={lessonValue(value as never)}
            onChange={(e) => props.onValue(lessonFromValue(e.currentTarget.value))}
          >
            <option value="">No lesson</option>
            {PACKS.flatMap((pack) => LESSON_CODES.map((l) => <option value={`${pack}:${l}`}>{lessonLabel({ pack, lesson: l })}</option>))}
          </select>
        </label>
      );
    case "BOOK":
      return (
        <label>
          {s.label}
          <select aria-label={name} value="LESSON" onChange={() => props.onValue({ src: "LESSON" })}>
            <option value="LESSON">The lesson’s story</option>
          </select>
        </label>
      );
    case "SOUNDS":
      return (
        <label>
          {`${s.label} (comma between each)`}
          <CommitInput
            aria-label={name}
            value={Array.isArray(value) ? (value as string[]).join(", ") : ""}
            onChange={(e) => {
              const items = e.currentTarget.value
                .normalize("NFC")
                .split(",")
                .map((x) => x.trim().slice(0, 40))
                .filter((x) => x !== "")
                .slice(0, 20);
              props.onValue(items.length ? items : null);
            }}
          />
        </label>
      );
    default:
      return null;
  }
}

function TextSetting(props: { label: string; name: string; value: string; max: number; onValue: (v: unknown) => void }) {
  return (
    <label>
      {props.label}
      <CommitInput
        aria-label={props.name}
        value={props.value}
        maxLength={props.max}
        onChange={(e) => {
          const t = e.currentTarget.value.normalize("NFC").trim();
          props.onValue(t === "" ? null : t);
        }}
      />
    </label>
  );
}

/** The row's "Settings: …" line for a block of the club's own or a customised type. */
export function settingsLine(config: Configuration, b: Block): string {
  if (b.block_type !== "typed" && !isCustomised(config, b.block_type)) return "";
  return settingsSummary(typeOfBlock(config, b), b);
}
