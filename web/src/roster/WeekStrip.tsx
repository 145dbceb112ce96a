// The week strip that pages working on one session use to pick it: seven days with the month name,
// previous and next week, days holding a session selectable, and optionally "Template (no session)".
import { useState } from "preact/hooks";
import { callValue } from "../core/core";
import { addDays, formatDate, sessionLabel, type ClassSession } from "../core/roster";
import { ChevronLeft, ChevronRight } from "lucide-preact";
import { todayLocal } from "./data";

const MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"];
const DAYS = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"];

/** Monday of the week holding a date: week 1 of a club starting that day begins on it. */
export const mondayOf = (date: string): string => callValue<string>("programme.weekStartDate", [1, date]);

export interface WeekStripProps {
  sessions: ClassSession[];
  /** The chosen session id; null = the template choice; undefined = nothing chosen. */
  selected: string | null | undefined;
  onSelect: (id: string | null) => void;
  allowTemplate?: boolean;
}

export function WeekStrip({ sessions, selected, onSelect, allowTemplate }: WeekStripProps) {
  const chosen = sessions.find((s) => s.class_session_id === selected);
  const [monday, setMonday] = useState(() => mondayOf(chosen?.session_date ?? todayLocal()));
  const days = Array.from({ length: 7 }, (_, i) => addDays(monday, i));
  const month = MONTHS[Number(days[3].slice(5, 7)) - 1] + " " + days[3].slice(0, 4);
  return (
    <nav class="week-strip" aria-label="Pick a session">
      <div class="week-strip-head">
        <button type="button" class="vrd-icon-btn" onClick={() => setMonday(addDays(monday, -7))} aria-label="Previous week">
          <ChevronLeft size={20} aria-hidden="true" />
        </button>
        <span class="month">{month}</span>
        <button type="button" class="vrd-icon-btn" onClick={() => setMonday(addDays(monday, 7))} aria-label="Next week">
          <ChevronRight size={20} aria-hidden="true" />
        </button>
      </div>
      <ol class="week-strip-days">
        {days.map((date, i) => {
          const onDay = sessions.filter((s) => s.session_date === date);
          const s = onDay[0];
          return (
            <li key={date}>
              {s ? (
                <button
                  type="button"
                  aria-pressed={s.class_session_id === selected}
                  title={sessionLabel(s)}
                  onClick={() => onSelect(s.class_session_id)}
                >
                  <span class="dow">{DAYS[i]}</span> <span class="dom">{Number(date.slice(8))}</span>
                </button>
              ) : (
                <span class="day-empty" title={formatDate(date)}>
                  <span aria-hidden="true">
                    <span class="dow">{DAYS[i]}</span> <span class="dom">{Number(date.slice(8))}</span>
                  </span>
                  <span class="visually-hidden">{formatDate(date)}</span>
                </span>
              )}
            </li>
          );
        })}
      </ol>
      {allowTemplate && (
        <button type="button" aria-pressed={selected === null} onClick={() => onSelect(null)}>
          Template (no session)
        </button>
      )}
    </nav>
  );
}

export default WeekStrip;
