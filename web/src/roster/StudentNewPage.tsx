// "Add a child": the form starts with the next free learner code; the child's profile opens once saved.
import { useUnlock } from "../auth/unlock";
import { navigate } from "../app/route";
import { emptyStudentDraft, nextLearnerCode } from "../core/roster";
import { Loading, NoClub, StudentForm, useClub } from "./common";
import { addChild } from "./children";

export default function StudentNewPage() {
  const unlock = useUnlock();
  const club = useClub();
  if (!club.cohort) return <NoClub />;
  if (club.loading) return <Loading />;
  const codes = club.students.map((s) => s.learner_code);
  return (
    <section>
      <h1>Add a child</h1>
      <StudentForm
        initial={emptyStudentDraft(nextLearnerCode(codes))}
        otherCodes={codes}
        isNew
        submitLabel="Add the child"
        onSave={async (draft) => {
          if (!unlock.can("roster.edit")) throw new Error("You do not have the right to add children.");
          const s = await addChild(club.cohort!.cohort_id, draft);
          navigate("/student", { id: s.student_id, added: "1" });
        }}
      />
    </section>
  );
}
