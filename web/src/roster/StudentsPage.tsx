// The club's list of children: by enrollment status, searchable, with the roster's moves for each child.
import { useState } from "preact/hooks";
import { useUnlock } from "../auth/unlock";
import { useRoute, linkTo } from "../app/route";
import {
  enrollmentOf,
  isNewOnRoster,
  isReadingAmbassador,
  presentWeeksByStudent,
  searchRoster,
  tierOf,
  type Student,
} from "../core/roster";
import { ACTION_LABELS, actionsFor, runAction } from "./actions";
import { ErrorLine, Loading, NoClub, Notice, useClub } from "./common";
import { errorText, todayLocal } from "./data";
import { Badge, PageHeader, Table, TextInput, Field, type Column } from "../ui";
import { UserPlus } from "lucide-preact";
import { useMoveUpMarks } from "../assess/Result";

type Filter = "ACTIVE" | "PAUSED" | "ALUMNI" | "ALL";
const FILTERS: [Filter, string, string, string][] = [
  ["ACTIVE", "Active", "Children in the club", "No children yet."],
  ["PAUSED", "Paused", "Paused children", "No paused children."],
  ["ALUMNI", "Alumni", "Alumni", "No alumni."],
  ["ALL", "All", "All children on the list", "No children yet."],
];

export default function StudentsPage() {
  const unlock = useUnlock();
  const route = useRoute();
  const club = useClub();
  const [filter, setFilter] = useState<Filter>("ACTIVE");
  const [query, setQuery] = useState("");
  const [notice, setNotice] = useState(route.query.deleted ? "The child and their records were deleted from this device." : "");
  const [error, setError] = useState("");
  const moveUp = useMoveUpMarks(club.cohort?.cohort_id ?? null, club.students);
  if (!club.cohort) return <NoClub />;
  if (club.loading) return <Loading />;
  const today = todayLocal();
  const weeksHere = presentWeeksByStudent(club.sessions);
  const [, , heading, empty] = FILTERS.find(([f]) => f === filter)!;
  const shown = searchRoster(
    club.students.filter((s) => filter === "ALL" || enrollmentOf(s) === filter),
    query.normalize("NFC"),
  );

  async function act(s: Student, action: Parameters<typeof runAction>[1]) {
    setError("");
    try {
      const r = await runAction(s, action, (p) => unlock.can(p), "roster");
      club.setStudents(club.students.map((x) => (x.student_id === s.student_id ? r.student : x)));
      setNotice(r.notice);
    } catch (e) {
      setError(errorText(e));
    }
  }

  const columns: Column<Student>[] = [
    { key: "code", header: "Code", cell: (s) => s.learner_code },
    {
      key: "name",
      header: "Name",
      primary: true,
      cell: (s) => (
        <>
          <a href={linkTo("/student", { id: s.student_id })}>{s.display_name}</a>
          {isNewOnRoster(s, today, club.cohort!.start_date) && (
            <span class="tag" title="Added in the last 4 weeks">
              {" "}
              <Badge tone="info">New</Badge>
            </span>
          )}
          {isReadingAmbassador(weeksHere[s.student_id] ?? 0) && (
            <span class="tag" title="Here 48 weeks or more">
              {" "}
              <Badge tone="success">Reading Ambassador</Badge>
            </span>
          )}
        </>
      ),
    },
    { key: "age", header: "Age", numeric: true, cell: (s) => s.age_years ?? "" },
    {
      key: "level",
      header: "Level",
      cell: (s) => (
        <>
          {tierOf(s) ?? ""}
          {moveUp.has(s.student_id) && <span class="tag move-up"> {moveUp.get(s.student_id)}</span>}
        </>
      ),
    },
    {
      key: "status",
      header: "Status",
      cell: (s) => {
        const status = enrollmentOf(s);
        return status === "ACTIVE" ? "Active" : status === "PAUSED" ? "Paused" : "Alumni";
      },
    },
    {
      key: "actions",
      header: <span class="visually-hidden">Actions</span>,
      actions: true,
      cell: (s) => (
        <span class="roster-actions">
          {actionsFor(s, (p) => unlock.can(p)).map((a) => (
            <button type="button" onClick={() => void act(s, a)} aria-label={`${ACTION_LABELS[a]}: ${s.display_name}`}>
              {ACTION_LABELS[a]}
            </button>
          ))}
        </span>
      ),
    },
  ];

  return (
    <section class="roster-page">
      <PageHeader
        title={heading}
        actions={
          unlock.can("roster.edit") && (
            <a class="vrd-btn vrd-btn-primary" href={linkTo("/students/new")}>
              <UserPlus size={18} aria-hidden="true" />
              Add a child
            </a>
          )
        }
      />
      <div class="toolbar roster-tools">
        <div role="group" aria-label="Show" class="vrd-segmented">
          {FILTERS.map(([f, label]) => (
            <button type="button" aria-pressed={filter === f} onClick={() => setFilter(f)}>
              {label}
            </button>
          ))}
        </div>
        <Field label="Find a child" class="roster-search">
          <TextInput type="search" value={query} onInput={(e) => setQuery(e.currentTarget.value)} />
        </Field>
      </div>
      <Notice text={notice} />
      <ErrorLine text={error || club.error} />
      {shown.length === 0 ? (
        <p>{empty}</p>
      ) : (
        <Table
          class="roster"
          columns={columns}
          rows={shown}
          rowKey={(s) => s.student_id}
        />
      )}
    </section>
  );
}
