// Adding a child from the form: the profile is built by the core and stored (the store checks consent again).
import { getStore, type RecordStore } from "../store";
import { newStudentProfile, type Student, type StudentDraft } from "../core/roster";
import { nowIso, saveStudent, todayLocal } from "./data";

export async function addChild(cohortId: string, draft: StudentDraft, store: RecordStore = getStore()): Promise<Student> {
  const profile = newStudentProfile(draft, {
    student_id: store.newId(),
    cohort_id: cohortId,
    now: nowIso(),
    device_id: await store.deviceId(),
    today: todayLocal(),
  });
  return saveStudent(profile, store);
}
