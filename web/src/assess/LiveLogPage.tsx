// Class notes on the teacher phone: pick children (the seat's own group pinned on top), a signal, suggested
// tags, a short note and optionally a follow-up check. One store write per save, one record per child.
import "./skill.css";
import { Button, PageHeader } from "../ui";
import { useEffect, useMemo, useState } from "preact/hooks";
import { useUnlock } from "../auth/unlock";
import { linkTo, navigate } from "../app/route";
import { getStore } from "../store";
import {
  MODE_LABEL,
  SIGNAL_LABEL,
  blockListOf,
  focusLabel,
  launchRunRoute,
  lessonSoundsFor,
  lessonWordsFor,
  makeClassNotes,
  noteConfirmation,
  seatFocus,
  splitByFocus,
  tagSuggestions,
  type NoteDraft,
  type Signal,
  type TriggerMode,
  type TriggerType,
} from "../core/assess-skill";
import { lessonPositionForWeek, type Band, type CourseConfig } from "../core/programme";
import { buildTimeline, durationLimits, planLessonFor, type Plan } from "../core/plans";
import { lessonForTrack, lessonOf, type SeasonLesson } from "../core/seasons";
import { currentSession, type Student } from "../core/roster";
import { configOf, loadClasses, planOfSession, type ClassInfo } from "../programme/planData";
import { ErrorLine, Loading, NoClub, Notice, useClub } from "../roster/common";
import { errorText, nowIso, todayLocal } from "../roster/data";
import { saveNotes } from "./skillData";

const BANDS: Band[] = ["B1", "B2", "INT", "ADV"];
const TRIGGERS: [TriggerType, string][] = [
  ["NONE", "No check"],
  ["TYPE1_TARL", "Placement"],
  ["TYPE2_EGRA", "Skill check"],
];

/** A season lesson, or none while the library of written seasons cannot give it: the words are a help only. */
function seasonLesson(read: () => SeasonLesson | null): SeasonLesson | null {
  try {
    return read();
  } catch {
    return null;
  }
}

/**
 * Each band's lesson in this session: the plan's lesson for the band's first class (its station lesson when it
 * has one), else the lesson the calendar gives the band this week. Codes for the sound lists, season lessons
 * for the words.
 */
function bandLessons(
  plan: Plan | null,
  classes: ClassInfo[],
  config: CourseConfig | null,
  week: number,
): { codes: Record<string, string>; lessons: Record<string, SeasonLesson | null> } {
  const codes: Record<string, string> = {};
  const lessons: Record<string, SeasonLesson | null> = {};
  for (const b of BANDS) {
    const cls = classes.find((c) => c.level === b);
    const planned = plan ? planLessonFor({ club_plan: plan }, cls?.key ?? b, b, null) : null;
    if (planned) codes[b] = planned.lesson;
    else {
      const pos = lessonPositionForWeek(config, week, b);
      if (pos) codes[b] = pos.lesson;
    }
    lessons[b] = seasonLesson(() => (planned ? lessonOf(planned.pack, planned.lesson) : lessonForTrack(config, week, b)));
  }
  return { codes, lessons };
}

export default function LiveLogPage() {
  const unlock = useUnlock();
  const club = useClub();
  const [blockKey, setBlockKey] = useState("");
  const [chosen, setChosen] = useState<string[]>([]);
  const [signal, setSignal] = useState<Signal>("SUSPECTED_GAP");
  const [tags, setTags] = useState<string[]>([]);
  const [note, setNote] = useState("");
  const [trigger, setTrigger] = useState<TriggerType>("NONE");
  const [mode, setMode] = useState<TriggerMode>("QUEUE_FOR_BUDDY");
  const [busy, setBusy] = useState(false);
  const [notice, setNotice] = useState("");
  const [error, setError] = useState("");

  const [classes, setClasses] = useState<ClassInfo[] | null>(null);
  const cohortId = club.cohort?.cohort_id ?? "";
  useEffect(() => {
    if (!cohortId) return;
    void loadClasses(cohortId).then(setClasses);
  }, [cohortId]);

  const session = useMemo(() => currentSession(club.sessions, todayLocal()), [club.sessions]);
  const config = configOf(club.cohort);
  // The session's plan as the class timeline shows it (stored, else the fresh one for its week), and the
  // timeline built from it: the block chooser lists its segments.
  const plan = useMemo(
    () => (session && classes ? planOfSession(session, club.sessions, config, classes).plan : null),
    [session, classes],
  );
  const blocks = useMemo(
    () => blockListOf(plan ? buildTimeline(plan.blocks, plan.staff_mode, durationLimits(config)) : null),
    [plan],
  );
  const entry = blocks.find((b) => b.key === blockKey) ?? null;
  const seat = unlock.teacher?.seat ?? null;
  const staffMode = plan?.staff_mode ?? "3_ADULTS";
  const focus = seatFocus(entry, seat, staffMode);
  const present = useMemo(() => {
    if (!session) return [];
    const here = new Set(session.attendance_records.filter((r) => r.status === "P").map((r) => r.student_id));
    return club.students.filter((s) => here.has(s.student_id));
  }, [session, club.students]);
  const split = splitByFocus<Student>(present, focus, {});
  const week = session?.week_number ?? 0;
  const lesson = plan?.lesson ?? (session ? (lessonPositionForWeek(config, week, "WHOLE")?.lesson ?? null) : null);
  const perBand = useMemo(() => bandLessons(plan, classes ?? [], config, week), [plan, classes, week]);
  const suggestions = useMemo(() => {
    if (!session) return [];
    const tracks = focus.kind === "TRACKS" ? focus.tracks : BANDS;
    const sounds = lessonSoundsFor(tracks, lesson, perBand.codes);
    return tagSuggestions(signal, {
      block: entry?.block_type ?? null,
      taught: sounds.taught,
      sounds: sounds.sounds,
      words: lessonWordsFor(tracks, perBand.lessons, club.cohort, week),
      older: tracks.includes("INT") || tracks.includes("ADV"),
    });
  }, [session, signal, entry?.key, focus.kind, focus.tracks.join(","), perBand, lesson]);

  if (!club.cohort) return <NoClub />;
  if (club.loading) return <Loading />;
  if (!session)
    return (
      <section class="notes-page">
        <PageHeader title="Class notes" />
        <p>
          There is no class session today. <a href={linkTo("/sessions")}>Open the sessions</a>.
        </p>
      </section>
    );

  const toggle = (list: string[], v: string) => (list.includes(v) ? list.filter((x) => x !== v) : [...list, v]);

  async function save() {
    if (!club.cohort || !session) return;
    setError("");
    setNotice("");
    if (chosen.length === 0) return setError("Choose at least one child.");
    const draft: NoteDraft = {
      student_ids: chosen,
      signal,
      tags,
      note: note.normalize("NFC"),
      trigger: trigger === "NONE" ? { type: "NONE" } : { type: trigger, mode },
    };
    const store = getStore();
    setBusy(true);
    try {
      const made = makeClassNotes(
        draft,
        {
          cohort_id: club.cohort.cohort_id,
          session_id: session.class_session_id,
          week_number: session.week_number,
          lesson_ref: lesson,
          block: entry,
          observer_teacher_id: unlock.teacher?.teacher_id ?? "",
          observer_role: seat ? `A${seat.slice(1)}` : null,
          device_id: await store.deviceId(),
          now: nowIso(),
        },
        chosen.map(() => store.newId()),
      );
      if (!made.ok) throw new Error(made.message);
      await saveNotes(made.value);
      const names = chosen.map((id) => club.students.find((s) => s.student_id === id)?.display_name ?? "");
      const text = noteConfirmation(draft, names);
      setChosen([]);
      setTags([]);
      setNote("");
      if (text === null) {
        const route = launchRunRoute(made.value, session.class_session_id);
        if (route) navigate(route.path, route.query);
        return;
      }
      setNotice(text);
    } catch (e) {
      setError(`Could not save: ${errorText(e)}`);
    } finally {
      setBusy(false);
    }
  }

  const childRow = (s: Student) => (
    <li>
      <label>
        <input
          type="checkbox"
          checked={chosen.includes(s.student_id)}
          onChange={() => setChosen(toggle(chosen, s.student_id))}
        />
        {s.display_name}
      </label>
    </li>
  );

  return (
    <section class="notes-page">
      <PageHeader title="Class notes" />
      <p>
        <a href={linkTo("/teacher/queue")}>To check today</a>
      </p>
      <Notice text={notice} />
      <p class="field">
        <label for="note-block">Block in hand</label>
        <select id="note-block" value={blockKey} onChange={(e) => setBlockKey(e.currentTarget.value)}>
          <option value="">No block</option>
          {blocks.map((b) => (
            <option value={b.key}>{b.label}</option>
          ))}
        </select>
      </p>
      {present.length === 0 ? (
        <p>Nobody is checked in yet.</p>
      ) : (
        <>
          <h2>{focusLabel(focus)}</h2>
          <ul class="child-list">{split.pinned.map(childRow)}</ul>
          {split.others.length > 0 && (
            <>
              <h2>Others here</h2>
              <ul class="child-list">{split.others.map(childRow)}</ul>
            </>
          )}
        </>
      )}
      <fieldset>
        <legend>What you saw</legend>
        <div class="chips" role="group" aria-label="Signal">
          {(Object.keys(SIGNAL_LABEL) as Signal[]).map((s) => (
            <button
              type="button"
              aria-pressed={signal === s}
              onClick={() => {
                setSignal(s);
                setTags([]);
              }}
            >
              {SIGNAL_LABEL[s]}
            </button>
          ))}
        </div>
        <div class="chips" role="group" aria-label="Tags">
          {suggestions.map((t) => (
            <button type="button" aria-pressed={tags.includes(t.id)} onClick={() => setTags(toggle(tags, t.id))}>
              {t.label}
            </button>
          ))}
        </div>
        <p class="field">
          <label for="note-text">Note (optional)</label>
          <textarea id="note-text" rows={2} maxLength={400} value={note} onInput={(e) => setNote(e.currentTarget.value)} />
        </p>
      </fieldset>
      <fieldset>
        <legend>Follow-up check</legend>
        <div class="chips" role="group" aria-label="Check">
          {TRIGGERS.map(([t, label]) => (
            <button type="button" aria-pressed={trigger === t} onClick={() => setTrigger(t)}>
              {label}
            </button>
          ))}
        </div>
        {trigger !== "NONE" && (
          <div class="chips" role="group" aria-label="When">
            {(Object.keys(MODE_LABEL) as TriggerMode[]).map((m) => (
              <button type="button" aria-pressed={mode === m} onClick={() => setMode(m)}>
                {MODE_LABEL[m]}
              </button>
            ))}
          </div>
        )}
      </fieldset>
      <ErrorLine text={error} />
      <p>
        <Button variant="primary" busy={busy} busyLabel="Saving…" onClick={() => void save()}>
          Save note
        </Button>
      </p>
    </section>
  );
}
