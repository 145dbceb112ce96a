// One child's profile: edit the details, pause / alumni / make active, mentor moves, and deleting the
// child when a guardian takes back consent (PIN again, the right checked again at the moment of deleting).
import { useEffect, useState } from "preact/hooks";
import { useUnlock } from "../auth/unlock";
import { linkTo, navigate, useRoute } from "../app/route";
import { pinAnswerMessage } from "../core/auth";
import {
  applyStudentDraft,
  draftFromStudent,
  enrollmentOf,
  entryCohortOf,
  formatDate,
  setFollowUpContacted,
  tierOf,
  type Student,
} from "../core/roster";
import { getStore } from "../store";
import { vocabulary } from "../core/programme";
import { ACTION_LABELS, actionsFor, runAction } from "./actions";
import { PlacementPanel } from "../assess/Result";
import { dialectLabel, ErrorLine, Loading, Notice, StudentForm, useClub } from "./common";
import { Button, Card, ConfirmDialog, Field, PageHeader, TextInput, Toolbar } from "../ui";
import { Pencil, Trash2 } from "lucide-preact";
import { deleteChild, errorText, logActivity, todayLocal, updateStudent } from "./data";

function NotFound() {
  return (
    <section>
      <h1>Child not found</h1>
      <p>This child is not on this device. They may have been deleted.</p>
      <p>
        <a href={linkTo("/students")}>Back to the list</a>
      </p>
    </section>
  );
}

async function countAssessments(studentId: string): Promise<number> {
  const rows = await getStore().assessments.query({}, (a) => a.student_id === studentId);
  return rows.length;
}

export default function StudentPage() {
  const unlock = useUnlock();
  const route = useRoute();
  const club = useClub();
  const id = route.query.id ?? "";
  const student = club.students.find((s) => s.student_id === id);
  const [notice, setNotice] = useState(route.query.added ? "Child added." : "");
  const [error, setError] = useState("");
  const [editing, setEditing] = useState(false);
  if (club.loading) return <Loading />;
  if (!student) return <NotFound />;

  const can = (p: string) => unlock.can(p);
  const status = enrollmentOf(student);
  const replace = (s: Student) => club.setStudents(club.students.map((x) => (x.student_id === s.student_id ? s : x)));

  async function act(action: Parameters<typeof runAction>[1]) {
    setError("");
    try {
      const r = await runAction(student!, action, can, "profile");
      replace(r.student);
      setNotice(r.notice);
    } catch (e) {
      setError(errorText(e));
    }
  }

  async function contacted(on: boolean) {
    setError("");
    try {
      if (!can("roster.edit")) throw new Error("You do not have the right to edit children.");
      const saved = await updateStudent(id, (fresh) => setFollowUpContacted(fresh, on ? todayLocal() : null));
      if (saved) replace(saved);
    } catch (e) {
      setError(`Could not save: ${errorText(e)}`);
    }
  }

  return (
    <section class="student-page">
      <PageHeader
        title={student.display_name}
        subtitle={student.learner_code}
        actions={
          !editing &&
          can("roster.edit") && (
            <Button icon={Pencil} onClick={() => setEditing(true)}>
              Edit
            </Button>
          )
        }
      />
      <Notice text={notice} />
      {notice === "Child added." && can("assessment.run") && (
        <p>
          <a href={linkTo("/assess", { student: student.student_id })}>Place now (60-second check)</a>
        </p>
      )}
      <ErrorLine text={error} />
      {editing ? (
        <StudentForm
          initial={draftFromStudent(student)}
          otherCodes={club.students.filter((s) => s.student_id !== id).map((s) => s.learner_code)}
          isNew={false}
          submitLabel="Save"
          onSave={async (draft) => {
            if (!can("roster.edit")) throw new Error("You do not have the right to edit children.");
            const saved = await updateStudent(id, (fresh) => applyStudentDraft(fresh, draft));
            if (!saved) throw new Error("This child is not on this device. They may have been deleted.");
            replace(saved);
            setEditing(false);
            setNotice("Changes saved.");
          }}
        />
      ) : (
        <dl class="facts vrd-card">
          <dt>Learner code</dt>
          <dd>{student.learner_code}</dd>
          <dt>Age</dt>
          <dd>{student.age_years ?? ""}</dd>
          <dt>Igbo dialect</dt>
          <dd>{dialectLabel(student.igbo_dialect_note)}</dd>
          <dt>Reading level</dt>
          <dd>{readingLevelLabel(student.current_level)}</dd>
          <dt>Level</dt>
          <dd>{tierOf(student) ?? "No level yet"}</dd>
          <dt>Joined</dt>
          <dd>{entryCohortOf(student)}</dd>
          <dt>Consent form</dt>
          <dd>{student.guardian_consent_ref}</dd>
          <dt>Weeks missed in a row</dt>
          <dd>{student.consecutive_absences}</dd>
        </dl>
      )}
      {!editing && <PlacementPanel student={student} onStudent={replace} />}
      {!editing && student.consecutive_absences >= 2 && (
        <section class="panel vrd-card vrd-card-warning">
          <h2>Missed {student.consecutive_absences} weeks in a row</h2>
          {student.follow_up_contacted_on ? (
            <p>Family contacted on {formatDate(student.follow_up_contacted_on)}.</p>
          ) : (
            <p>Talk to the family about coming back.</p>
          )}
          {can("roster.edit") && (
            <Button onClick={() => void contacted(!student.follow_up_contacted_on)}>
              {student.follow_up_contacted_on ? "Not contacted yet" : "Family contacted today"}
            </Button>
          )}
        </section>
      )}
      <section class="panel vrd-card">
        <h2>{status === "ACTIVE" ? "Stopped coming?" : status === "PAUSED" ? "Paused" : "Alumni"}</h2>
        {status === "ACTIVE" && (
          <p>
            Pause a child who is away for a while (farm work, the rains). Mark a child who has left as alumni. Both keep all
            their records but are left out of check-in, To assess and the counts.
          </p>
        )}
        <Toolbar>
          {actionsFor(student, can).map((a) => (
            <Button onClick={() => void act(a)}>{ACTION_LABELS[a]}</Button>
          ))}
        </Toolbar>
      </section>
      {can("student.delete") && <DeletePanel student={student} />}
    </section>
  );
}

function readingLevelLabel(level: string | undefined): string {
  const code = level || "UNASSESSED";
  return vocabulary().reading_levels.find((l) => l.code === code)?.label ?? code;
}

function DeletePanel({ student }: { student: Student }) {
  const unlock = useUnlock();
  const [step, setStep] = useState<"idle" | "pin" | "confirm" | "busy">("idle");
  const [pin, setPin] = useState("");
  const [message, setMessage] = useState("");
  const [assessments, setAssessments] = useState<number | null>(null);
  const name = student.display_name;
  // The count belongs in the first warning, before the PIN is asked for.
  useEffect(() => {
    void countAssessments(student.student_id).then(setAssessments, () => setAssessments(0));
  }, [student.student_id]);

  const clause =
    assessments && assessments > 0 ? ` and ${assessments} ${assessments === 1 ? "assessment" : "assessments"}` : "";

  async function checkPin(e: Event) {
    e.preventDefault();
    setMessage("");
    const answer = await unlock.verifyPin(pin);
    setPin("");
    if (answer.ok) setStep("confirm");
    else setMessage(pinAnswerMessage(answer, "again"));
  }

  async function remove() {
    setMessage("");
    // The right is checked again now: the teacher may have changed since the button was shown.
    if (!unlock.can("student.delete")) {
      setMessage("Could not delete: you do not have the right to delete a child.");
      setStep("idle");
      return;
    }
    setStep("busy");
    try {
      const teacher = unlock.teacher;
      const by = { by_seat: teacher?.seat ?? null, by_roles: teacher?.roles ?? [] };
      const entry = await deleteChild(student.student_id, by);
      await logActivity("STUDENT_DELETE", student.student_id, {
        assessments: entry.assessments_deleted,
        vesk_forms: entry.vesk_forms_deleted,
        class_sessions: entry.class_sessions_updated,
      });
      navigate("/students", { deleted: "1" });
    } catch (e) {
      setMessage(`Could not delete: ${errorText(e)}`);
      setStep("confirm");
    }
  }

  return (
    <section class="panel danger vrd-card vrd-card-danger">
      <h2>Delete this child</h2>
      <p>
        Only when a parent or guardian takes back their consent. This deletes {name}'s profile{clause} from this device. It
        cannot be undone.
      </p>
      {step === "idle" && (
        <Button variant="danger" icon={Trash2} onClick={() => setStep("pin")}>
          Delete this child
        </Button>
      )}
      {step === "pin" && (
        <form onSubmit={checkPin}>
          <Field label="Enter your PIN to delete">
            <TextInput
              type="password"
              inputMode="numeric"
              autoComplete="off"
              maxLength={6}
              value={pin}
              onInput={(e) => setPin(e.currentTarget.value)}
            />
          </Field>
          <Toolbar>
            <Button type="submit" variant="danger">
              Continue
            </Button>
            <Button onClick={() => setStep("idle")}>Cancel</Button>
          </Toolbar>
        </form>
      )}
      <ConfirmDialog
        open={step === "confirm" || step === "busy"}
        title="Last check"
        confirmLabel={`Yes, delete ${name}`}
        danger
        busy={step === "busy"}
        onConfirm={() => void remove()}
        onCancel={() => setStep("idle")}
      >
        <p>Last check: delete {name} now? This cannot be undone.</p>
        <p>Other devices delete the child too the next time they import from this device (the list, results or a file).</p>
      </ConfirmDialog>
      <ErrorLine text={message} />
    </section>
  );
}
