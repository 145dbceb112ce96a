// The body of one season lesson on the lessons page: the level's focus, the red alert, the seven parts
// with what each adult and the children do and what the big screen shows, the little books, the story
// questions and the mission cards.
import { Badge, Card } from "../ui";
import { linkTo } from "../app/route";
import type { CurriculumView } from "../core/seasons-pages";
import type { BigScreenUi, DisplayWord, LittleBook, SeasonLesson, SeasonScreen, Story, Widget } from "../core/seasons";

type Labels = CurriculumView["labels"];

/** "s|a|t" shows its sound buttons as s·a·t; a written-out word shows its segments the same way. */
function wordText(w: DisplayWord): string {
  if (typeof w === "string") return w.split("|").join("·");
  return w.segments.map((s) => s.text).join("·");
}

export function LessonBody({ view, lesson }: { view: CurriculumView; lesson: SeasonLesson }) {
  const labels = view.labels;
  const track = view.track === "WHOLE" ? null : lesson.tracks[view.track as keyof SeasonLesson["tracks"]];
  const books: ("B1" | "B2")[] = view.content_level === "B2" ? ["B2", "B1"] : ["B1", "B2"];
  return (
    <>
      {track && (
        <Card title={`${labels.actors[view.track]} this lesson`} headingLevel={3} class="curriculum-focus">
          <p>{track.focus}</p>
          {(track.jolly_group || track.phonemes) && (
            <p class="curriculum-muted">
              {track.jolly_group}
              {track.jolly_group && track.phonemes ? " · " : ""}
              {track.phonemes ? `Sounds: ${track.phonemes.join(", ")}` : ""}
            </p>
          )}
        </Card>
      )}
      <RedAlertCard view={view} />
      <section class="curriculum-parts" aria-labelledby="cur-parts">
        <h3 id="cur-parts">The seven parts</h3>
        <p class="curriculum-muted">Teacher note for the week: {lesson.red_alert}</p>
        <ol class="curriculum-part-list">
          {lesson.screens.map((s) => (
            <li key={s.screen_id}>
              <Part screen={s} labels={labels} level={view.track} />
            </li>
          ))}
        </ol>
        <h4>Bells and banners, in order</h4>
        <ol class="curriculum-bells">
          {lesson.checkpoints.map((c, i) => (
            <li key={i}>{c.banner}</li>
          ))}
        </ol>
      </section>
      <section class="curriculum-books" aria-labelledby="cur-books">
        <h3 id="cur-books">Little books</h3>
        <div class="curriculum-grid">
          {books.map((b) => (
            <Book key={b} band={labels.actors[b]} book={lesson.minibooks[b]} />
          ))}
        </div>
      </section>
      <Questions lesson={lesson} labels={labels} />
      {view.mission_cards.length > 0 && (
        <Card title="Mission cards" headingLevel={3} class="curriculum-cards">
          <ul>
            {view.mission_cards.map((c) => (
              <li key={c.track}>
                {labels.actors[c.track]}: Card #{c.number} · {c.title}
              </li>
            ))}
          </ul>
          <a class="vrd-btn vrd-btn-secondary" href={linkTo("/print/club-cards", { pack: view.pack.id, lesson: view.lesson_code })}>
            Print these cards
          </a>
        </Card>
      )}
    </>
  );
}

function RedAlertCard({ view }: { view: CurriculumView }) {
  const r = view.red_alert;
  if (!r) return null;
  const a = r.alert;
  return (
    <Card title="Red alert" headingLevel={3} class="curriculum-alert">
      <p class="curriculum-alert-screen">
        {r.focus.map((f) => (
          <Badge key={f.id} tone="error">
            {f.label}
          </Badge>
        ))}{" "}
        <strong>{a.screen}</strong>
      </p>
      <ul class="curriculum-notes">
        {r.notes.map((n, i) => (
          <li key={i}>{n}</li>
        ))}
      </ul>
      {a.examples.length > 0 && (
        <>
          <h4>Say it like this</h4>
          <ul class="curriculum-say">
            {a.examples.map((e, i) => (
              <li key={i}>
                Say <strong>{e.say}</strong>, not <s>{e.not}</s>
              </li>
            ))}
          </ul>
        </>
      )}
      {r.battle_lines.length > 0 && (
        <>
          <h4>Pair battle</h4>
          <ul data-testid="battle-lines">
            {r.battle_lines.map((l, i) => (
              <li key={i}>{l}</li>
            ))}
          </ul>
        </>
      )}
      <div class="curriculum-grid">
        {a.accent.let_go.length > 0 && (
          <div>
            <h4>Let it go</h4>
            <ul>
              {a.accent.let_go.map((t, i) => (
                <li key={i}>{t}</li>
              ))}
            </ul>
          </div>
        )}
        {a.accent.watch.length > 0 && (
          <div>
            <h4>Watch closely</h4>
            <ul>
              {a.accent.watch.map((t, i) => (
                <li key={i}>{t}</li>
              ))}
            </ul>
          </div>
        )}
      </div>
    </Card>
  );
}

function Part({ screen, labels, level }: { screen: SeasonScreen; labels: Labels; level: string }) {
  const adults = ["A1", "A2", "A3"] as const;
  const cues = screen.teacher_cues;
  return (
    <section class="curriculum-part" aria-labelledby={`cur-${screen.screen_id}`}>
      <h4 id={`cur-${screen.screen_id}`}>
        {screen.screen_id} · {labels.layouts[screen.layout_mode] ?? screen.layout_mode}
      </h4>
      <table class="vrd-table curriculum-adults">
        <thead>
          <tr>
            <th scope="col">Adult</th>
            <th scope="col">What to do</th>
            {cues && <th scope="col">Cue</th>}
          </tr>
        </thead>
        <tbody>
          {adults.map((a) => (
            <tr key={a}>
              <th scope="row" data-label="Adult">
                {labels.adults[a]}
              </th>
              <td data-label="What to do">{screen.teacher_actions[a]}</td>
              {cues && <td data-label="Cue">{cues[a]}</td>}
            </tr>
          ))}
        </tbody>
      </table>
      <ul class="curriculum-students">
        {Object.entries(screen.student_actions).map(([who, what]) => (
          <li key={who} class={who === level ? "curriculum-mine" : undefined}>
            <strong>{labels.actors[who] ?? who}:</strong> {what}
          </li>
        ))}
      </ul>
      <BigScreen ui={screen.big_screen_ui} labels={labels} />
    </section>
  );
}

function BigScreen({ ui, labels }: { ui: BigScreenUi; labels: Labels }) {
  if ("flashcards" in ui) {
    return (
      <div class="curriculum-screen">
        {ui.flashcards.length > 0 && (
          <p>
            <span class="curriculum-muted">Sound cards:</span> {ui.flashcards.join(" · ")}
          </p>
        )}
        {ui.story && <StoryView story={ui.story} />}
      </div>
    );
  }
  if ("left" in ui) {
    return (
      <div class="curriculum-screen curriculum-grid">
        <div>
          <p class="curriculum-muted">
            Left: {labels.actors[ui.left.track]} with A1 and A2
          </p>
          {ui.left.red_alert && <p class="curriculum-alert-line">{ui.left.red_alert}</p>}
          {ui.left.widgets.map((w, i) => (
            <WidgetView key={i} widget={w} labels={labels} />
          ))}
        </div>
        <div>
          <p class="curriculum-muted">Right: A3 with Intermediate and Advanced</p>
          {(["INT", "ADV"] as const).map((t) => (
            <p key={t}>
              <strong>
                {labels.actors[t]} ({ui.right[t].card_id}, {labels.first_half[ui.right[t].first_half]}):
              </strong>{" "}
              {ui.right[t].instruction}
            </p>
          ))}
        </div>
      </div>
    );
  }
  if ("reading" in ui) {
    return (
      <p class="curriculum-screen">
        <span class="curriculum-muted">Read in pairs:</span> {labels.actors.B1}: “{ui.reading.B1}” · {labels.actors.B2}: “
        {ui.reading.B2}”
      </p>
    );
  }
  if (ui.part === "GAME") {
    const alien = new Set(ui.alien_words ?? []);
    return (
      <div class="curriculum-screen">
        <p class="curriculum-muted">Game: {ui.game_id.replace(/_/g, " ").toLowerCase()}</p>
        <ul>
          {(["B1", "B2", "INT_ADV"] as const).map((t) =>
            ui.tiers[t].length ? (
              <li key={t}>
                <strong>{labels.game_tiers[t]}:</strong>{" "}
                {ui.tiers[t].map((w, i) => (
                  <span key={i}>
                    {i > 0 && ", "}
                    {alien.has(w) ? <em title="made-up word">{w}*</em> : w}
                  </span>
                ))}
              </li>
            ) : null,
          )}
        </ul>
        {alien.size > 0 && <p class="curriculum-muted">* a made-up word</p>}
      </div>
    );
  }
  return (
    <p class="curriculum-screen">
      <span class="curriculum-muted">Fold:</span> {ui.reminder}
    </p>
  );
}

function WidgetView({ widget, labels }: { widget: Widget; labels: Labels }) {
  const name = labels.widgets[widget.type] ?? widget.type;
  let body;
  switch (widget.type) {
    case "SOUND_BUTTONS":
    case "MASK_DICTATION":
    case "WORD_CHAIN":
      body = widget.words.map(wordText).join(widget.type === "WORD_CHAIN" ? " → " : ", ");
      break;
    case "ARM_TAP":
      body = widget.words.map((w) => `${w.word} (${w.phonemes.join("-")})`).join(", ");
      break;
    case "MINIMAL_PAIRS":
      body = widget.pairs.map((p) => `${p.left} / ${p.right}`).join(", ");
      break;
    case "TRICKY_WORDS":
      body = widget.words.join(", ");
      break;
    case "SENTENCES":
      body = widget.lines.join(" ");
      break;
  }
  return (
    <p class="curriculum-widget">
      <strong>{name}:</strong> {body}
    </p>
  );
}

function StoryView({ story }: { story: Story }) {
  return (
    <details class="curriculum-story">
      <summary>
        Story: {story.title} ({story.pages.length} pages)
      </summary>
      <ol>
        {story.pages.map((p, i) => (
          <li key={i}>
            <p>{p.text}</p>
            <p class="curriculum-muted">Picture: {p.picture.brief}</p>
            {p.glosses && p.glosses.length > 0 && (
              <p class="curriculum-muted">
                {p.glosses.map((g, j) => (
                  <span key={j}>
                    {j > 0 && " · "}
                    {g.word} = <span lang="ig">{g.ig}</span>
                  </span>
                ))}
              </p>
            )}
          </li>
        ))}
      </ol>
      {story.completion && (
        <p class="curriculum-muted">
          The children finish page {story.completion.page} with “{story.completion.word}”.
        </p>
      )}
    </details>
  );
}

function Book({ band, book }: { band: string; book: LittleBook }) {
  return (
    <Card title={`${band}: ${book.title}`} headingLevel={3} class="curriculum-book">
      {book.warmup && book.warmup.length > 0 && <p class="curriculum-muted">Warm-up words: {book.warmup.join(", ")}</p>}
      <ol>
        {book.pages.map((p, i) => (
          <li key={i}>{p}</li>
        ))}
      </ol>
    </Card>
  );
}

function Questions({ lesson, labels }: { lesson: SeasonLesson; labels: Labels }) {
  const qa = lesson.tiered_qa;
  const order = ["LITERAL", "SEQUENCE", "INFERENCE", "MORAL"] as const;
  return (
    <Card title={`Questions: ${qa.story_title}`} headingLevel={3} class="curriculum-questions">
      <p>
        <span class="curriculum-muted">The lesson of the story:</span> {qa.moral}
      </p>
      <dl>
        {order.map((k) => {
          const t = qa.tiers[k];
          if (!t) return null;
          return (
            <div key={k} class="curriculum-question">
              <dt>
                {labels.questions[k]}: {t.question}
              </dt>
              {t.answer && <dd>Answer: {t.answer}</dd>}
              {t.listen_for && <dd>Listen for: {t.listen_for}</dd>}
              {t.igbo_hint && (
                <dd>
                  Igbo help:{" "}
                  {t.igbo_hint.map((h, i) => (
                    <span key={i}>
                      {i > 0 && ", "}
                      {h.word} = <span lang="ig">{h.ig}</span>
                    </span>
                  ))}
                </dd>
              )}
            </div>
          );
        })}
      </dl>
    </Card>
  );
}
