// To assess: one card per child with what is to do today (big assessment, skill check, placement), the session's list
// first and "Later" for the rest; on week 1 the two halves, and who came in week 1 and is not assessed yet.
import { useState } from "preact/hooks";
import { useRoute } from "../app/route";
import { Badge, Button, Card, Notice, Tabs } from "../ui";
import type { ToAssessCard } from "../core/assess-pages";
import { NoClub } from "../roster/common";
import { AssessmentTabs } from "./AssessmentTabs";
import { FORM_TEXT, Header, Loading, STATUS_TEXT } from "./common";
import { useToAssess, type ToAssessState } from "./useToAssess";

type Filter = "all" | "1" | "2";

const KIND_TEXT: Record<ToAssessCard["todos"][number]["kind"], string> = {
  BIG: "Big assessment",
  SKILL: "Skill check",
  PLACEMENT: "Placement",
};

export default function ToAssessPage() {
  const route = useRoute();
  const state = useToAssess(route.query.session);
  const [filter, setFilter] = useState<Filter>("all");
  const { cohort, view, session, error, busy } = state;
  if (!cohort) return <NoClub />;
  const errorLine = error ? <Notice tone="error">{error}</Notice> : null;
  if (!view)
    return (
      <section class="asm-page">
        <AssessmentTabs current="to-assess" />
        {errorLine ?? <Loading />}
      </section>
    );
  const weekOne = view.halves.length > 0;
  const shown = (c: ToAssessCard) => filter === "all" || String(c.half) === filter;
  const now = view.cards.filter((c) => !c.later && shown(c));
  const later = view.cards.filter((c) => c.later && shown(c));
  const canRefill = session !== null && (view.mode === "LIST" || view.mode === "PREVIEW") && !weekOne;
  return (
    <section class="asm-page">
      <AssessmentTabs current="to-assess" />
      <Header
        title="To assess"
        session={session}
        view={view}
        actions={
          canRefill && (
            <Button variant="secondary" busy={busy} busyLabel="Updating…" onClick={() => void state.refill()}>
              Update the list
            </Button>
          )
        }
      />
      {errorLine}
      {weekOne && (
        <Tabs
          label="Week 1 halves"
          items={[
            { key: "all", label: "Everyone", selected: filter === "all" },
            { key: "1", label: "First half", selected: filter === "1" },
            { key: "2", label: "Second half", selected: filter === "2" },
          ]}
          onSelect={(k) => setFilter(k as Filter)}
        />
      )}
      {now.length === 0 && later.length === 0 && <p>Nobody is waiting for an assessment.</p>}
      <div class="asm-cards">
        {now.map((c) => (
          <ChildCard key={c.student_id} card={c} state={state} weekOne={weekOne} />
        ))}
      </div>
      {later.length > 0 && (
        <>
          <h2 class="asm-later">Later</h2>
          <div class="asm-cards">
            {later.map((c) => (
              <ChildCard key={c.student_id} card={c} state={state} weekOne={false} />
            ))}
          </div>
        </>
      )}
      {view.week_one_missing && (
        <Card title="Not assessed yet in week 1">
          {view.week_one_missing.length === 0 ? (
            <p>{view.week_one_missing_text}</p>
          ) : (
            <ul class="asm-names">
              {view.week_one_missing.map((c) => (
                <li key={c.student_id}>
                  <span>
                    {c.display_name} <span class="asm-code">{c.learner_code}</span>
                  </span>
                </li>
              ))}
            </ul>
          )}
        </Card>
      )}
    </section>
  );
}

function ChildCard({ card, state, weekOne }: { card: ToAssessCard; state: ToAssessState; weekOne: boolean }) {
  return (
    <Card
      class="asm-card"
      headingLevel={3}
      title={
        <>
          {card.display_name} <span class="asm-code">{card.learner_code}</span>
        </>
      }
    >
      {card.missed_last_time && <Badge tone="warning">missed last time</Badge>}
      <ul class="asm-todos">
        {card.todos.map((t) => (
          <li key={t.kind} class="asm-todo">
            <div class="asm-todo-text">
              <span class="asm-kind">{KIND_TEXT[t.kind]}</span>
              <Badge tone={t.kind === "PLACEMENT" && t.reason !== "NOMINATED" ? "neutral" : "info"}>{t.reason_text}</Badge>
              {t.detail && <span class="asm-detail">{t.detail}</span>}
              {t.by && <span class="asm-detail">{t.by}</span>}
              {t.form_id && FORM_TEXT[t.form_id] && <span class="asm-detail">{FORM_TEXT[t.form_id]}</span>}
              {t.status && t.status !== "TODO" && <span class="asm-status">{STATUS_TEXT[t.status]}</span>}
            </div>
            <Button
              variant={t.status === "DONE" ? "ghost" : "primary"}
              disabled={state.busy}
              aria-label={`${t.start.label}: ${card.display_name}`}
              onClick={() => void state.start(card.student_id, t.start)}
            >
              {t.start.label}
            </Button>
          </li>
        ))}
      </ul>
      {weekOne && card.half !== null && (
        <Button
          variant="ghost"
          disabled={state.busy}
          onClick={() => void state.move(card.student_id, card.half === 1 ? 2 : 1)}
        >
          {card.half === 1 ? "Move to the second half" : "Move to the first half"}
        </Button>
      )}
    </Card>
  );
}
