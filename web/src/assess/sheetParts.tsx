// Pieces the placement check and the big assessment share: the paper sheet's start (date on the sheet and
// the child's assent), its typed seconds, and leaving a run with its marks but no result.
import type { MutableRef } from "preact/hooks";
import { abandonAssessment, type Assessment } from "../core/assess";
import { todayLocal } from "../roster/data";
import { assessmentSaver } from "./saver";

/** The sheet's date (never after today) and "Child agreed?", which starts the typed-in run. */
export function SheetStart(props: { date: string; setDate: (d: string) => void; start: (granted: boolean) => void }) {
  return (
    <>
      <label class="field">
        Date on the sheet
        <input type="date" max={todayLocal()} value={props.date} onInput={(e) => props.setDate((e.target as HTMLInputElement).value)} />
      </label>
      <p>
        <strong>Child agreed?</strong>
      </p>
      <div class="toolbar">
        <button type="button" class="vrd-btn vrd-btn-primary" onClick={() => props.start(true)}>
          Yes
        </button>
        <button type="button" onClick={() => props.start(false)}>
          No
        </button>
      </div>
    </>
  );
}

/** A timed part typed from a sheet: its seconds in place of a clock, then marks may be fixed. */
export function SheetSeconds(props: {
  limit: number;
  seconds: string;
  setSeconds: (s: string) => void;
  stopped: boolean;
  onSet: (seconds: number) => void;
  fixMarks: boolean;
  setFixMarks: (on: boolean) => void;
}) {
  return (
    <div class="toolbar">
      <label>
        Seconds on the sheet{" "}
        <input
          type="number"
          min={1}
          max={props.limit}
          inputMode="numeric"
          value={props.seconds}
          onInput={(e) => props.setSeconds((e.target as HTMLInputElement).value)}
        />
      </label>
      <button type="button" disabled={props.stopped || !props.seconds} onClick={() => props.onSet(Number(props.seconds))}>
        Set time
      </button>
      {props.stopped && (
        <button type="button" aria-pressed={props.fixMarks} onClick={() => props.setFixMarks(!props.fixMarks)}>
          Fix marks
        </button>
      )}
    </div>
  );
}

/**
 * Leaves the run in hand: its marks stay on the record, with no result. Runs after any save already
 * queued on `chain`, so a leave never overtakes the last tap.
 */
export function stopWithoutResult<R extends Assessment>(opts: {
  chain: MutableRef<Promise<void>>;
  latest: MutableRef<R | null>;
  running: (r: R) => boolean;
  setRecord: (r: R) => void;
  setProblem: (text: string) => void;
}): void {
  opts.chain.current = opts.chain.current.then(async () => {
    const current = opts.latest.current;
    if (!current || !opts.running(current)) return;
    const left = abandonAssessment(current, new Date().toISOString()) as R;
    const saver = assessmentSaver();
    saver.save(left);
    opts.latest.current = left;
    opts.setRecord(left);
    try {
      await saver.drain();
    } catch (err) {
      opts.setProblem(err instanceof Error ? err.message : String(err));
    }
  });
}
