// The skill-check list: each active child with the line of their latest check, and plans waiting for review.
import "./skill.css";
import { PageHeader } from "../ui";
import { useEffect, useState } from "preact/hooks";
import { useUnlock } from "../auth/unlock";
import { linkTo } from "../app/route";
import { FOCUS_LABEL, skillCheckLine, type Plan, type SkillCheck } from "../core/assess-skill";
import { ErrorLine, Loading, NoClub, useClub } from "../roster/common";
import { errorText } from "../roster/data";
import { listChecks, listPlans } from "./skillData";
import { firstName, nameOf } from "./skillCommon";
import { PlanReview } from "./SkillCheckPage";
import { AssessmentTabs } from "../assessment/AssessmentTabs";

export default function SkillListPage() {
  const unlock = useUnlock();
  const club = useClub();
  const [checks, setChecks] = useState<SkillCheck[] | null>(null);
  const [plans, setPlans] = useState<Plan[]>([]);
  const [error, setError] = useState("");
  const cohortId = club.cohort?.cohort_id;
  useEffect(() => {
    if (!cohortId) return;
    void Promise.all([listChecks(cohortId), listPlans(cohortId)])
      .then(([c, p]) => {
        setChecks(c);
        setPlans(p);
      })
      .catch((e) => setError(errorText(e)));
  }, [cohortId]);
  if (!club.cohort) return <NoClub />;
  if (club.loading || (!checks && !error)) return <Loading />;
  const children = club.students.filter((s) => s.active);
  const pending = plans
    .filter((p) => p.decision === "PENDING_REVIEW")
    .sort((a, b) => (a.created_at < b.created_at ? -1 : 1));
  return (
    <section class="skill-page">
      <AssessmentTabs current="skill" />
      <PageHeader title="Skill checks" subtitle="Each child’s latest check, and plans waiting for review" />
      <ErrorLine text={error || club.error} />
      <h2>Plans to review</h2>
      {pending.length === 0 ? (
        <p>No plans are waiting for review.</p>
      ) : (
        pending.map((p) => {
          const s = club.students.find((x) => x.student_id === p.student_id);
          return (
            <div>
              <h3>{nameOf(club.students, p.student_id)}</h3>
              <PlanReview
                plan={p}
                firstName={firstName(s)}
                by={unlock.teacher?.teacher_id ?? ""}
                onChange={(n) => setPlans(plans.map((x) => (x.id === n.id ? n : x)))}
              />
            </div>
          );
        })
      )}
      <h2>Children</h2>
      {children.length === 0 ? (
        <p>No children yet.</p>
      ) : (
        <div class="table-scroll">
          <table class="roster vrd-table">
            <thead>
              <tr>
                <th>Child</th>
                <th>Latest check</th>
                <th>Plan</th>
                <th></th>
              </tr>
            </thead>
            <tbody>
              {children.map((s) => {
                const line = skillCheckLine(checks ?? [], s.student_id);
                const plan = plans.find((p) => p.source_assessment_id === line.check_id);
                return (
                  <tr>
                    <td data-label="Child">{s.display_name}</td>
                    <td data-label="Latest check">{line.text}</td>
                    <td data-label="Plan">{plan ? FOCUS_LABEL[plan.primary_focus_skill] : ""}</td>
                    <td data-label="">
                      <a href={linkTo("/student/assess", { id: s.student_id })}>Skill check</a>
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
      )}
    </section>
  );
}
