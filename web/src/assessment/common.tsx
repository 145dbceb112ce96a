// Pieces the testing pages share: the heading block with the session, counts and notices.
import type { ComponentChildren } from "preact";
import { Notice, PageHeader, Spinner } from "../ui";
import { sessionLabel, type ClassSession } from "../core/roster";
import type { QueueStatusCode } from "../core/assess-queue";
import type { ToAssessView } from "../core/assess-pages";
import "./assessment.css";

export const STATUS_TEXT: Record<QueueStatusCode, string> = {
  TODO: "Not started",
  IN_PROGRESS: "In progress",
  DONE: "Done",
  SAID_NO: "Said no",
  STOPPED: "Stopped",
};
export const FORM_TEXT: Record<string, string> = { FORM_A: "Form A", FORM_B: "Form B" };

export function sessionLine(session: ClassSession | null, view: ToAssessView): string {
  if (!session) return view.week ? `Week ${view.week}` : "";
  return `${sessionLabel(session)} · week ${session.week_number}`;
}

export function Header(props: {
  title: string;
  session: ClassSession | null;
  view: ToAssessView;
  actions?: ComponentChildren;
}) {
  const { view } = props;
  return (
    <>
      <PageHeader title={props.title} subtitle={sessionLine(props.session, view)} actions={props.actions} />
      {view.notice && <Notice>{view.notice}</Notice>}
      {view.wave && <Notice>{`${view.wave_label}: this week is a big assessment round.`}</Notice>}
      <p class="asm-counts">
        <span>{view.capacity_text}</span> <span>{view.assessed_text}</span>
      </p>
    </>
  );
}

export function Loading() {
  return <Spinner label="Loading…" />;
}
