// The placement list of the session: who is re-checked, in order, why, on which form, and how far each
// run has gone; on week 1 each child's half with a move to the other.
import { useRoute } from "../app/route";
import { Button, Notice } from "../ui";
import { NoClub } from "../roster/common";
import { AssessmentTabs } from "./AssessmentTabs";
import { FORM_TEXT, Header, Loading, STATUS_TEXT } from "./common";
import { useToAssess } from "./useToAssess";

export default function PlacementPage() {
  const route = useRoute();
  const state = useToAssess(route.query.session);
  const { cohort, view, session, error, busy } = state;
  if (!cohort) return <NoClub />;
  const errorLine = error ? <Notice tone="error">{error}</Notice> : null;
  if (!view)
    return (
      <section class="asm-page">
        <AssessmentTabs current="placement" />
        {errorLine ?? <Loading />}
      </section>
    );
  const weekOne = view.halves.length > 0;
  const canRefill = session !== null && (view.mode === "LIST" || view.mode === "PREVIEW") && !weekOne;
  return (
    <section class="asm-page">
      <AssessmentTabs current="placement" />
      <Header
        title="Placement list"
        session={session}
        view={view}
        actions={
          canRefill && (
            <Button busy={busy} busyLabel="Updating…" onClick={() => void state.refill()}>
              Update the list
            </Button>
          )
        }
      />
      {errorLine}
      {view.mode === "ROUND" ? (
        <p>The big assessment round replaces the placement list this week. Its first part places each child.</p>
      ) : view.rows.length === 0 ? (
        <p>Nobody is on the list.</p>
      ) : (
        <div class="table-scroll">
          <table class="vrd-table asm-list">
            <thead>
              <tr>
                <th>#</th>
                <th>Child</th>
                <th>Why</th>
                <th>Form</th>
                <th>Status</th>
                {weekOne && <th>Half</th>}
                <th></th>
              </tr>
            </thead>
            <tbody>
              {view.rows.map((r, i) => (
                <tr key={r.student_id}>
                  <td data-label="#">{i + 1}</td>
                  <td data-label="Child">
                    {r.display_name} <span class="asm-code">{r.learner_code}</span>
                  </td>
                  <td data-label="Why">
                    {r.tier_short ? (
                      <>
                        <strong>{r.tier_short}</strong> · {r.reason}
                      </>
                    ) : (
                      "—"
                    )}
                  </td>
                  <td data-label="Form">{r.form_id ? (FORM_TEXT[r.form_id] ?? r.form_id) : "—"}</td>
                  <td data-label="Status">{STATUS_TEXT[r.status]}</td>
                  {weekOne && (
                    <td data-label="Half">
                      {r.half === 1 ? "First half" : r.half === 2 ? "Second half" : "—"}
                      {r.half !== null && (
                        <Button
                          variant="ghost"
                          disabled={busy}
                          onClick={() => void state.move(r.student_id, r.half === 1 ? 2 : 1)}
                        >
                          {r.half === 1 ? "Move to the second half" : "Move to the first half"}
                        </Button>
                      )}
                    </td>
                  )}
                  <td data-label="">
                    <Button
                      variant={r.status === "DONE" ? "ghost" : "primary"}
                      disabled={busy}
                      aria-label={`${r.start.label}: ${r.display_name}`}
                      onClick={() => void state.start(r.student_id, r.start)}
                    >
                      {r.start.label}
                    </Button>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
    </section>
  );
}
