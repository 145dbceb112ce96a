// Week attendance: every child's mark in each session of a week and the week's status.
import { navigate, useRoute } from "../app/route";
import { currentSession, weekAttendanceTable } from "../core/roster";
import { countsLine, ErrorLine, Loading, NoClub, useClub } from "./common";
import { todayLocal } from "./data";
import { WeekStrip } from "./WeekStrip";

const MARK: Record<string, string> = { P: "Present", A: "Absent" };

export default function WeekPage() {
  const route = useRoute();
  const club = useClub();
  if (!club.cohort) return <NoClub />;
  if (club.loading) return <Loading />;
  const wanted = route.query.session;
  const picked = wanted
    ? club.sessions.find((s) => s.class_session_id === wanted)
    : (currentSession(club.sessions, todayLocal()) ?? undefined);
  const week = picked ? club.sessions.filter((s) => s.week_number === picked.week_number) : [];
  const table = picked ? weekAttendanceTable(week, club.students) : null;
  return (
    <section class="week-page">
      <h1>{picked ? `Week ${picked.week_number} attendance` : "Week attendance"}</h1>
      <WeekStrip
        sessions={club.sessions}
        selected={picked?.class_session_id}
        onSelect={(id) => id && navigate("/week", { session: id })}
      />
      {wanted && !picked && <ErrorLine text="This session is not on this device." />}
      {!picked && !wanted && <p>No session yet. Create one on the Sessions page.</p>}
      {table && (
        <>
          <p class="counts">{countsLine(table.counts)}</p>
          <p>A child who came to any class this week counts as present.</p>
          <table class="week-table">
            <thead>
              <tr>
                <th scope="col">Code</th>
                <th scope="col">Name</th>
                {table.sessions.map((s) => (
                  <th scope="col">{s.label}</th>
                ))}
                <th scope="col">Week</th>
              </tr>
            </thead>
            <tbody>
              {table.rows.map((r) => (
                <tr data-student={r.student_id}>
                  <td>{r.learner_code}</td>
                  <td>{r.display_name}</td>
                  {r.statuses.map((st) => (
                    <td>{st ? MARK[st] : "—"}</td>
                  ))}
                  <td>{r.week ? MARK[r.week] : "Not marked"}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </>
      )}
    </section>
  );
}
