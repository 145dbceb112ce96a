// Printed mission cards (/print/club-cards?pack=<season>&lesson=<lesson>[&track=<INT|ADV>]…): the cards
// the address names, one card to a printed page. Opens while the device is locked: it reads only the
// built-in season content, never the club's records.
import "./cards.css";
import { Button, Notice } from "../ui";
import { Printer } from "lucide-preact";
import { useMemo } from "preact/hooks";
import { useRoute } from "../app/route";
import { missionCardsFor, type MissionCard } from "../core/seasons-pages";

export function CardBody({ card }: { card: MissionCard }) {
  return (
    <div class="mission-card-body">
      <p class="mission-card-title">
        Card #{card.number} · {card.title}
      </p>
      {card.words && card.words.length > 0 && (
        <>
          <h3>Words</h3>
          <ul class="mission-card-words">
            {card.words.map((w, i) => (
              <li key={i}>{w}</li>
            ))}
          </ul>
        </>
      )}
      {card.sentences && card.sentences.length > 0 && (
        <>
          <h3>Sentences</h3>
          <ol>
            {card.sentences.map((s, i) => (
              <li key={i}>{s}</li>
            ))}
          </ol>
        </>
      )}
      {card.passage && card.passage.length > 0 && (
        <>
          <h3>Read it all</h3>
          <div class="mission-card-passage">
            {card.passage.map((l, i) => (
              <p key={i}>{l}</p>
            ))}
          </div>
        </>
      )}
    </div>
  );
}

export default function PrintMissionCards() {
  const route = useRoute();
  const pack = route.query.pack ?? "";
  const lessons = route.params.filter(([k]) => k === "lesson").map(([, v]) => v);
  const tracks = route.params.filter(([k]) => k === "track").map(([, v]) => v);
  const key = JSON.stringify([pack, lessons, tracks]);
  const answer = useMemo(() => missionCardsFor(pack, lessons, tracks.length ? tracks : null), [key]);
  if (!answer.ok) {
    return (
      <section class="cards-print">
        <h1>Mission cards</h1>
        <Notice tone="error" title="These cards cannot be printed">
          {answer.message}
        </Notice>
      </section>
    );
  }
  const v = answer.value;
  return (
    <section class="cards-print">
      <div class="cards-print-controls">
        <h1>Mission cards · {v.pack.short}</h1>
        <p>One card to a page.</p>
        {!v.written && (
          <Notice tone="warning">{v.asked.short} is not written yet: these are the {v.pack.short} cards its weeks use.</Notice>
        )}
        {v.missing.length > 0 && <Notice tone="warning">No card written for {v.missing.join(", ")}.</Notice>}
        {v.cards.length > 0 && (
          <Button variant="primary" icon={Printer} onClick={() => window.print()}>
            Print
          </Button>
        )}
      </div>
      {v.cards.map((c, i) => (
        <article class="mission-card" key={i} aria-label={`${c.label} · ${c.code}`}>
          <h2 class="mission-card-head">
            {c.label} · {c.code}
          </h2>
          <CardBody card={c.card} />
        </article>
      ))}
    </section>
  );
}
