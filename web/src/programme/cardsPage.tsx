// Teach › Lessons › Mission cards (/club/cards?week=<week>): the week's Intermediate and Advanced mission
// cards, each from the lesson its track teaches that week, with "Print" for exactly those cards.
import "./cards.css";
import { Button, Card, Field, Notice, NumberInput, PageHeader } from "../ui";
import { Printer } from "lucide-preact";
import { useMemo, useState } from "preact/hooks";
import { useUnlock } from "../auth/unlock";
import { linkTo, navigate, useRoute } from "../app/route";
import type { Cohort } from "../core/roster";
import { weekMissionCards } from "../core/seasons-pages";
import { configOf } from "./planData";
import { thisWeekOf, weekFromQuery } from "./cardsData";
import { CardBody } from "./cardsPrint";

export default function MissionCardsPage() {
  const route = useRoute();
  const unlock = useUnlock();
  const cohort = (unlock.cohort as Cohort | null) ?? null;
  const config = configOf(cohort);
  const asked = route.query.week;
  const week = asked === undefined ? thisWeekOf(cohort) : weekFromQuery(asked);
  const answer = useMemo(() => (week === null ? null : weekMissionCards(config, week)), [config, week]);

  const header = <PageHeader title="Mission cards" subtitle={week !== null ? `Week ${week}` : undefined} />;
  const picker = <WeekPicker key={String(week)} week={week} />;
  if (asked !== undefined && week === null) {
    return (
      <section class="cards-page">
        {header}
        {picker}
        <Notice tone="error">The week is a whole number from 1.</Notice>
      </section>
    );
  }
  if (!answer) {
    return (
      <section class="cards-page">
        {header}
        <Notice>No club on this device yet.</Notice>
      </section>
    );
  }
  if (!answer.ok) {
    return (
      <section class="cards-page">
        {header}
        <Notice tone="error" title="The mission cards cannot be shown">
          {answer.message}
        </Notice>
      </section>
    );
  }
  const v = answer.value;
  return (
    <section class="cards-page">
      <PageHeader
        title="Mission cards"
        subtitle={`Week ${week} · ${v.pack.name}`}
        actions={
          v.print && (
            <a class="vrd-btn vrd-btn-primary" href={linkTo("/print/club-cards", v.print)}>
              <Printer size={18} aria-hidden="true" /> Print
            </a>
          )
        }
      />
      {picker}
      {v.cards.length === 0 && <Notice>No lesson this week: the club's lessons have not started yet.</Notice>}
      <div class="cards-list">
        {v.cards.map((c) => (
          <Card key={c.track} title={`${c.label} · ${c.code}`} class="cards-item">
            {c.card ? <CardBody card={c.card} /> : <p>No mission card is written for this lesson yet.</p>}
          </Card>
        ))}
      </div>
    </section>
  );
}

function WeekPicker({ week }: { week: number | null }) {
  const [typed, setTyped] = useState(week === null ? "" : String(week));
  return (
    <form
      class="cards-week"
      onSubmit={(e) => {
        e.preventDefault();
        navigate("/club/cards", { week: typed.trim() });
      }}
    >
      <Field id="cards-week" label="Week">
        <NumberInput min={1} value={typed} onInput={(e) => setTyped(e.currentTarget.value)} />
      </Field>
      <Button type="submit">Show</Button>
    </form>
  );
}
