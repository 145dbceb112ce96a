// Teach › Lessons (/curriculum): any level's lesson of any written season, with this week's lesson of
// every level, and the lesson itself: its seven parts, little books, questions and red alert.
import "./curriculum.css";
import { Badge, Card, Field, Notice, PageHeader, Select, Toolbar } from "../ui";
import { ChevronLeft, ChevronRight, Printer } from "lucide-preact";
import { useMemo } from "preact/hooks";
import { useUnlock } from "../auth/unlock";
import { linkTo, navigate, useRoute } from "../app/route";
import type { Cohort } from "../core/roster";
import { curriculumView, type CurriculumView } from "../core/seasons-pages";
import { configOf } from "./planData";
import { thisWeekOf } from "./cardsData";
import { LessonBody } from "./curriculumParts";

export default function CurriculumPage() {
  const route = useRoute();
  const unlock = useUnlock();
  const cohort = (unlock.cohort as Cohort | null) ?? null;
  const config = configOf(cohort);
  const week = thisWeekOf(cohort);
  const { level, lesson, pack } = route.query;
  const answer = useMemo(
    () => curriculumView(config, week, { level, lesson, pack }),
    [config, week, level, lesson, pack],
  );
  if (!answer.ok) {
    return (
      <section class="curriculum">
        <PageHeader title="Lessons" />
        <Notice tone="error" title="The lessons cannot be shown">
          <p>{answer.message}</p>
          <p>The built-in season content did not pass its checks. Please tell the app maintainer.</p>
        </Notice>
      </section>
    );
  }
  return <Curriculum view={answer.value} week={week} />;
}

function Curriculum({ view, week }: { view: CurriculumView; week: number | null }) {
  const go = (change: { level?: string; lesson?: string; pack?: string }) =>
    navigate("/curriculum", {
      level: change.level ?? view.level,
      pack: change.pack ?? view.pack.id,
      lesson: change.lesson ?? view.lesson_code,
    });
  const lesson = view.lesson;
  const levelLabel = view.levels.find((l) => l.code === view.level)?.label ?? view.level;
  return (
    <section class="curriculum">
      <PageHeader
        title="Lessons"
        subtitle={week !== null && week >= 1 ? `Week ${week} · ${view.this_week.pack.name}` : view.this_week.pack.name}
        actions={
          week !== null && week >= 1 ? (
            <a class="vrd-btn vrd-btn-secondary" href={linkTo("/club/cards", { week: String(week) })}>
              <Printer size={18} aria-hidden="true" /> Mission cards
            </a>
          ) : undefined
        }
      />
      <ThisWeek view={view} />
      <Card title="Choose a lesson" class="curriculum-pick">
        <div class="curriculum-pickers">
          <Field id="cur-level" label="Level">
            <Select
              value={view.level}
              onChange={(e) => go({ level: e.currentTarget.value })}
              options={view.levels.map((l) => [l.code, l.label] as [string, string])}
            />
          </Field>
          <Field id="cur-season" label="Season">
            <Select
              value={view.pack.id}
              onChange={(e) => go({ pack: e.currentTarget.value })}
              options={view.seasons.map((s) => [s.id, s.name] as [string, string])}
            />
          </Field>
          <Field id="cur-lesson" label="Lesson">
            <Select
              value={view.lesson_code}
              onChange={(e) => go({ lesson: e.currentTarget.value })}
              options={view.lessons.map((l) => [l.code, l.label] as [string, string])}
            />
          </Field>
        </div>
        <Toolbar label="Step through the lessons">
          <a
            class="vrd-btn vrd-btn-secondary"
            aria-disabled={view.previous ? undefined : "true"}
            href={view.previous ? linkTo("/curriculum", { level: view.level, pack: view.pack.id, lesson: view.previous }) : undefined}
          >
            <ChevronLeft size={18} aria-hidden="true" /> Previous{view.previous ? ` (${view.previous})` : ""}
          </a>
          <a
            class="vrd-btn vrd-btn-secondary"
            aria-disabled={view.next ? undefined : "true"}
            href={view.next ? linkTo("/curriculum", { level: view.level, pack: view.pack.id, lesson: view.next }) : undefined}
          >
            Next{view.next ? ` (${view.next})` : ""} <ChevronRight size={18} aria-hidden="true" />
          </a>
        </Toolbar>
        {view.asked_pack_unwritten && (
          <Notice tone="warning">That season is not written yet, so its weeks use {view.pack.short}.</Notice>
        )}
      </Card>
      <article class="curriculum-lesson" aria-labelledby="cur-lesson-title">
        <header class="curriculum-lesson-head">
          <p class="curriculum-code">
            {view.code} · {levelLabel}
            {view.tag && <Badge tone="info">{view.tag}</Badge>}
          </p>
          <h2 id="cur-lesson-title">{lesson?.theme.en ?? view.lesson_code}</h2>
          {lesson && (
            <p class="curriculum-igbo" lang="ig">
              {lesson.theme.ig}
            </p>
          )}
          <p class="curriculum-summary" data-testid="lesson-summary">
            {view.summary}
          </p>
          {view.stage && <p class="curriculum-stage">{view.stage}</p>}
        </header>
        {lesson ? <LessonBody view={view} lesson={lesson} /> : <Notice>This lesson is not in the season content.</Notice>}
      </article>
    </section>
  );
}

function ThisWeek({ view }: { view: CurriculumView }) {
  const w = view.this_week;
  const any = w.levels.some((r) => r.lesson);
  return (
    <Card title={w.week !== null && w.week >= 1 ? `This week (week ${w.week})` : "This week"} class="curriculum-week">
      {!any && (
        <p>{w.week === null ? "No club on this device yet." : "No lesson this week: the club's lessons have not started yet."}</p>
      )}
      {any && (
        <ul class="curriculum-week-list">
          {w.levels.map((r) => (
            <li key={r.level}>
              <span class="curriculum-week-level">{r.label}</span>{" "}
              {r.lesson ? (
                <a href={linkTo("/curriculum", { level: r.level, pack: w.pack.id, lesson: r.lesson })}>
                  {r.code}
                  {r.theme ? ` · ${r.theme}` : ""}
                </a>
              ) : (
                <span class="curriculum-muted">No lesson</span>
              )}
            </li>
          ))}
        </ul>
      )}
      {w.groups_line && (
        <p class="curriculum-groups" data-testid="groups-line">
          <strong>Split week:</strong> {w.groups_line}
        </p>
      )}
    </Card>
  );
}
