// The big assessment's tab: the round of this week (or the latest begun one), who has done it, who skips it
// (a big assessment fewer than four weeks before) and who is due, and the children who joined late.
import { useEffect, useState } from "preact/hooks";
import { linkTo } from "../app/route";
import { Button, Card, Notice, PageHeader } from "../ui";
import { bigTabView, type BigTabView, type ChildRef } from "../core/assess-pages";
import { NoClub } from "../roster/common";
import { errorText, todayLocal } from "../roster/data";
import { useUnlock } from "../auth/unlock";
import type { Cohort } from "../core/roster";
import { AssessmentTabs } from "./AssessmentTabs";
import { Loading } from "./common";
import { loadRecords, weekOfToday } from "./data";

export default function BigPage() {
  const unlock = useUnlock();
  const cohort = (unlock.cohort as Cohort | null) ?? null;
  const [view, setView] = useState<BigTabView | null>(null);
  const [error, setError] = useState("");
  const cohortId = cohort?.cohort_id;
  useEffect(() => {
    if (!cohort) return;
    loadRecords(cohort.cohort_id)
      .then((r) =>
        setView(
          bigTabView({
            config: cohort.config ?? {},
            week: weekOfToday(cohort, todayLocal()),
            students: r.students as never,
            assessments: r.assessments,
          }),
        ),
      )
      .catch((e: unknown) => setError(`Could not open the list: ${errorText(e)}`));
  }, [cohortId]);
  if (!cohort) return <NoClub />;
  if (error)
    return (
      <section class="asm-page">
        <AssessmentTabs current="big" />
        <Notice tone="error">{error}</Notice>
      </section>
    );
  if (!view)
    return (
      <section class="asm-page">
        <AssessmentTabs current="big" />
        <Loading />
      </section>
    );
  return (
    <section class="asm-page">
      <AssessmentTabs current="big" />
      <PageHeader
        title="Big assessment"
        subtitle={view.enabled ? `${view.wave_label} · ${view.window_text}` : undefined}
        actions={<a href={linkTo("/waves")}>Compare rounds</a>}
      />
      {!view.enabled ? (
        <Notice>
          The big assessment is off for this club. Switch it on under <a href={linkTo("/settings/cohort")}>Club settings</a>.
        </Notice>
      ) : (
        <>
          <List title="Due" children_={view.due} start />
          <List title="Joined late" children_={view.late} start note="Joined after the start round" />
          <List title="Done" children_={view.done} />
          <List title="Skipped" children_={view.skipped} note="A big assessment less than four weeks before this round" />
        </>
      )}
    </section>
  );
}

function List({ title, children_, start, note }: { title: string; children_: ChildRef[]; start?: boolean; note?: string }) {
  return (
    <Card title={`${title} (${children_.length})`}>
      {note && <p class="asm-detail">{note}</p>}
      {children_.length === 0 ? (
        <p>Nobody.</p>
      ) : (
        <ul class="asm-names">
          {children_.map((c) => (
            <li key={c.student_id}>
              <span>
                {c.display_name} <span class="asm-code">{c.learner_code}</span>
              </span>
              {start && (
                <Button
                  variant="primary"
                  aria-label={`Start big assessment: ${c.display_name}`}
                  onClick={() => (location.hash = linkTo("/assess/wave", { student: c.student_id }))}
                >
                  Start big assessment
                </Button>
              )}
            </li>
          ))}
        </ul>
      )}
    </Card>
  );
}
