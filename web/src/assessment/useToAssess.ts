// Opening To assess on its session and the session changes behind its buttons, shared by the card view and
// the placement list.
import { useCallback, useEffect, useState } from "preact/hooks";
import { useUnlock } from "../auth/unlock";
import { navigate } from "../app/route";
import type { ClassSession, Cohort } from "../core/roster";
import type { StartLink, ToAssessView } from "../core/assess-pages";
import { errorText } from "../roster/data";
import { addStarted, moveToOtherHalf, openToAssess, updateTheList, type Opened } from "./data";

export interface ToAssessState {
  cohort: Cohort | null;
  view: ToAssessView | null;
  session: ClassSession | null;
  error: string;
  busy: boolean;
  refill: () => Promise<void>;
  start: (studentId: string, link: StartLink) => Promise<void>;
  move: (studentId: string, half: 1 | 2) => Promise<void>;
}

export function useToAssess(askedSession: string | undefined): ToAssessState {
  const unlock = useUnlock();
  const cohort = (unlock.cohort as Cohort | null) ?? null;
  const [opened, setOpened] = useState<Opened | null>(null);
  const [error, setError] = useState("");
  const [busy, setBusy] = useState(false);
  const cohortId = cohort?.cohort_id;

  useEffect(() => {
    if (!cohort) return;
    let stop = false;
    setOpened(null);
    setError("");
    openToAssess(cohort, askedSession)
      .then((o) => !stop && setOpened(o))
      .catch((e: unknown) => !stop && setError(`Could not open the list: ${errorText(e)}`));
    return () => {
      stop = true;
    };
  }, [cohortId, askedSession]);

  const write = useCallback(
    async (change: () => Promise<Opened | void>) => {
      setBusy(true);
      setError("");
      try {
        const o = await change();
        if (o) setOpened(o);
      } catch (e) {
        setError(`Could not save: ${errorText(e)}`);
      } finally {
        setBusy(false);
      }
    },
    [],
  );
  const sessionId = opened?.session?.class_session_id ?? null;

  return {
    cohort,
    view: opened?.view ?? null,
    session: opened?.session ?? null,
    error,
    busy,
    refill: () => write(() => (cohort && sessionId ? updateTheList(cohort, sessionId) : Promise.resolve())),
    move: (studentId, half) => write(() => (cohort && sessionId ? moveToOtherHalf(cohort, sessionId, studentId, half) : Promise.resolve())),
    start: async (studentId, link) => {
      // A placement started from the page puts the child on the session's list first.
      if (cohort && sessionId && link.route === "/assess" && link.query.student) {
        let ok = true;
        await write(async () => {
          try {
            await addStarted(cohort, sessionId, studentId);
          } catch (e) {
            ok = false;
            throw e;
          }
        });
        if (!ok) return;
      }
      navigate(link.route, link.query);
    },
  };
}
