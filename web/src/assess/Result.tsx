// A placement result as teachers see it: level, reader profile, watch flags and group; and, on the child's
// profile, the latest result with move-up advice and a lead teacher's level change.
import { useEffect, useState } from "preact/hooks";
import "../ui";
import { useUnlock } from "../auth/unlock";
import { linkTo } from "../app/route";
import {
  adviceTexts,
  effectiveGroup,
  latestPlacements,
  moveUpAdvice,
  moveUpCheck,
  overrideGroup,
  sendToLead,
  resultFlags,
  resultLabels,
  applyResultGroup,
  type Assessment,
  type MoveUpCheck,
} from "../core/assess";
import type { Student } from "../core/roster";
import { getStore } from "../store";
import { writeActivity } from "../auth/activity";
import { assessmentSaver } from "./saver";
import { listAssessments } from "./run";
import "./assess.css";

const BANDS: [string, string][] = [
  ["B1", "Fundamental 1"],
  ["B2", "Fundamental 2"],
  ["INT", "Intermediate"],
  ["ADV", "Advanced"],
];

export function ResultCard({ record, student }: { record: Assessment; student: Student }) {
  const r = record.computed_result;
  if (!r) return <p>No result.</p>;
  const labels = resultLabels();
  const flags = resultFlags(r);
  const group = effectiveGroup(r);
  return (
    <div class="result-card vrd-card" aria-label="Result">
      <h2>
        Level <span class="level">{r.assigned_level}</span>
      </h2>
      <dl>
        <dt>Reader profile</dt>
        <dd>{labels.profiles[r.diagnostic_persona] ?? r.diagnostic_persona}</dd>
        <dt>Flags</dt>
        <dd>{flags.length ? flags.map((f) => labels.flags[f] ?? f).join("; ") : "None"}</dd>
        <dt>Group</dt>
        <dd>{group ? (labels.groups[group] ?? group) : "—"}</dd>
      </dl>
      {r.teacher_override_reason && <p class="tag">Changed by a lead teacher: {r.teacher_override_reason}</p>}
      <p class="tag">For teachers only. {student.display_name}'s result is not shown to the child.</p>
    </div>
  );
}

/** The child's latest placement, advice and level change on the profile page. */
export function PlacementPanel({ student, onStudent }: { student: Student; onStudent: (s: Student) => void }) {
  const unlock = useUnlock();
  const [all, setAll] = useState<Assessment[] | null>(null);
  const [check, setCheck] = useState<MoveUpCheck | null>(null);
  const [changing, setChanging] = useState(false);
  const [band, setBand] = useState("");
  const [reason, setReason] = useState("");
  const [msg, setMsg] = useState("");
  const [notice, setNotice] = useState("");

  useEffect(() => {
    let stop = false;
    void listAssessments(student.cohort_id).then(async (list) => {
      const mine = list.filter((a) => a.student_id === student.student_id);
      let diagnostics: Record<string, unknown>[] = [];
      try {
        diagnostics = await getStore().diagnostics.query({}, (d) => d.student_id === student.student_id);
      } catch {
        diagnostics = [];
      }
      if (stop) return;
      setAll(mine);
      setCheck(moveUpCheck(diagnostics, student.student_id, (student.group_assigned_at as string | null) ?? null));
    });
    return () => {
      stop = true;
    };
  }, [student.student_id, student.updated_at]);

  if (!all) return null;
  const latest = latestPlacements(all)[0];
  const advice = moveUpAdvice(student as unknown as Record<string, unknown>, all);
  const texts = adviceTexts(advice, check, all);
  const canOverride = unlock.can("group.override");

  async function save() {
    setMsg("");
    // The right is checked again here: the button is only hidden for others, never trusted.
    if (!unlock.can("group.override")) {
      setMsg("Only a lead teacher can change the level.");
      return;
    }
    const r = overrideGroup(latest, band, reason || null);
    if (!r.ok) {
      setMsg(r.message);
      return;
    }
    const saver = assessmentSaver();
    saver.save(r.value);
    try {
      await saver.drain();
      const at = new Date().toISOString();
      const stored = await getStore().update("students", student.student_id, (s) =>
        s === undefined ? undefined : (applyResultGroup(s, r.value, at) as typeof s),
      );
      const res = r.value.computed_result!;
      await writeActivity("GROUP_OVERRIDE", student.student_id, {
        from: res.recommended_group,
        to: effectiveGroup(res),
        where: "assessment result",
        assessment_id: r.value.assessment_id,
      });
      setAll(all!.map((a) => (a.assessment_id === r.value.assessment_id ? r.value : a)));
      if (stored) onStudent(stored as unknown as Student);
      setChanging(false);
      setReason("");
      setNotice("Level changed.");
    } catch (e) {
      setMsg(e instanceof Error ? e.message : String(e));
    }
  }

  async function send() {
    setMsg("");
    // Flagging a move for the lead teacher is a right of its own, checked at the action.
    if (!unlock.can("promotion.flag_watch")) {
      setMsg("You cannot send a move-up to the lead teacher.");
      return;
    }
    let refusal = "";
    const stored = await getStore().update("students", student.student_id, (s) => {
      if (s === undefined) return undefined;
      const r = sendToLead(s, moveUpAdvice(s, all!), check);
      if (!r.ok) {
        refusal =
          r.code === "CHECK_FAILED"
            ? `${r.message} Practise blending: Word chain, Arm tapping and made-up words this week.`
            : r.message;
        return s;
      }
      return r.value.student;
    });
    if (refusal) {
      setMsg(refusal);
      return;
    }
    if (stored) onStudent(stored as unknown as Student);
    setNotice("Sent. The lead teacher approves it in this week’s session review (Ready to move up).");
  }

  return (
    <section class="vrd-card placement-panel">
      <h2>Placement</h2>
      {notice && (
        <p class="notice" role="status">
          {notice}
        </p>
      )}
      {latest ? <ResultCard record={latest} student={student} /> : <p>No placement yet.</p>}
      {texts.headline && (
        <div class="advice">
          <p>
            <strong>{texts.headline}</strong>
          </p>
          {texts.reasons.map((r) => (
            <p key={r}>{r}</p>
          ))}
          {texts.lines.map((l) => (
            <p key={l} class="tag">
              {l}
            </p>
          ))}
          {advice.state === "READY_TO_MOVE_UP" && texts.check_review && <p class="tag">{texts.check_review}</p>}
          {/* Sending the move needs a passed made-up word check, so the way to run it sits beside the advice. */}
          {advice.state === "READY_TO_MOVE_UP" && check?.state !== "PASSED" && unlock.can("assessment.run") && (
            <p>
              <a href={linkTo("/student/assess", { id: student.student_id, purpose: "MOVE_UP_CHECK" })}>
                Made-up word check (30 seconds)
              </a>
            </p>
          )}
          {advice.state === "READY_TO_MOVE_UP" &&
            unlock.can("promotion.flag_watch") &&
            !(student.active_flags ?? []).includes("FLAG_PROMOTION_WATCH") && (
              <button type="button" onClick={() => void send()}>
                Send to the lead teacher
              </button>
            )}
        </div>
      )}
      {latest && canOverride && !changing && (
        <button type="button" onClick={() => setChanging(true)}>
          Change level
        </button>
      )}
      {msg && !changing && <p class="error-line">{msg}</p>}
      {latest && changing && (
        <div class="override">
          <label class="field">
            Level
            <select value={band} onChange={(e) => setBand((e.target as HTMLSelectElement).value)}>
              <option value="">Choose…</option>
              {BANDS.map(([b, l]) => (
                <option key={b} value={b}>
                  {l}
                </option>
              ))}
            </select>
          </label>
          <label class="field">
            Why?
            <input value={reason} onInput={(e) => setReason((e.target as HTMLInputElement).value)} />
          </label>
          {msg && <p class="error-line">{msg}</p>}
          <div class="toolbar">
            <button type="button" class="vrd-btn vrd-btn-primary" disabled={!band} onClick={() => void save()}>
              Save level
            </button>
            <button type="button" onClick={() => setChanging(false)}>
              Cancel
            </button>
          </div>
        </div>
      )}
      {unlock.can("assessment.run") && (
        <p>
          <a href={linkTo("/assess", { student: student.student_id })}>Place now (60-second check)</a>
        </p>
      )}
    </section>
  );
}

/** "Move up?" or "Watch" for the roster rows. */
export function useMoveUpMarks(cohortId: string | null, students: Student[]): Map<string, string> {
  const [marks, setMarks] = useState(new Map<string, string>());
  const key = students.map((s) => s.student_id + (s.updated_at ?? "")).join(",");
  useEffect(() => {
    if (!cohortId) return;
    let stop = false;
    void (async () => {
      const { moveUpStates } = await import("../core/assess");
      const list = await listAssessments(cohortId);
      const states = moveUpStates(students as unknown as Record<string, unknown>[], list);
      if (!stop) setMarks(new Map(states.map((c) => [c.student_id, c.kind === "ELIGIBLE" ? "Move up?" : "Watch"])));
    })().catch((e) => console.warn("Could not work out the move-up marks", e));
    return () => {
      stop = true;
    };
  }, [cohortId, key]);
  return marks;
}
