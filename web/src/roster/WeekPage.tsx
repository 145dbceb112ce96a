// Week attendance: every child's mark in each session of a week and the week's status.
import { navigate, useRoute } from "../app/route";
import { currentSession, weekAttendanceTable } from "../core/roster";
import { countsLine, ErrorLine, Loading, NoClub, useClub } from "./common";
import { todayLocal } from "./data";
import { WeekStrip } from "./WeekStrip";
import { PageHeader, Table } from "../ui";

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
      <PageHeader title={picked ? `Week ${picked.week_number} attendance` : "Week attendance"} />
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
          <Table
            class="week-table"
            rows={table.rows}
            rowKey={(r) => r.student_id}
            columns={[
              { key: "code", header: "Code", cell: (r) => r.learner_code },
              { key: "name", header: "Name", primary: true, cell: (r) => r.display_name },
              ...table.sessions.map((s, i) => ({
                key: `s${i}`,
                header: s.label,
                cell: (r: (typeof table.rows)[number]) => (r.statuses[i] ? MARK[r.statuses[i]!] : "—"),
              })),
              { key: "week", header: "Week", cell: (r) => (r.week ? MARK[r.week] : "Not marked") },
            ]}
          />
        </>
      )}
    </section>
  );
}
