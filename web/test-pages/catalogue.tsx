// Test-only page: every component of the kit with one short example, for the kit's browser tests and for looking.
import { render } from "preact";
import { useState } from "preact/hooks";
import { Pencil, Plus, Trash2 } from "lucide-preact";
import {
  Badge,
  Button,
  Card,
  Checkbox,
  CheckboxGroup,
  ConfirmDialog,
  DateInput,
  EmptyState,
  Field,
  IconButton,
  Notice,
  NumberInput,
  PageHeader,
  ProgressBar,
  RadioGroup,
  Select,
  Spinner,
  Table,
  Tabs,
  TextInput,
  ToastRegion,
  Toolbar,
  toast,
} from "../src/ui";

interface Child {
  code: string;
  name: string;
  age: number;
  level: string;
}
const CHILDREN: Child[] = [
  { code: "VBC-001", name: "Adaeze Okonkwo", age: 8, level: "B1" },
  { code: "VBC-002", name: "Chidi Eze", age: 10, level: "B2" },
  { code: "VBC-003", name: "Ọbịageli Nwosu", age: 7, level: "INT" },
];

function Catalogue() {
  const [name, setName] = useState("");
  const [age, setAge] = useState("");
  const [dialect, setDialect] = useState("");
  const [seat, setSeat] = useState<string | null>(null);
  const [roles, setRoles] = useState<string[]>(["TEACHER"]);
  const [consent, setConsent] = useState(false);
  const [date, setDate] = useState("");
  const [tab, setTab] = useState("sounds");
  const [busy, setBusy] = useState(false);
  const [asking, setAsking] = useState(false);
  const [answer, setAnswer] = useState("");
  const nameError = name.trim() === "" ? "Enter the child's name." : null;
  return (
    <main class="vrd-main catalogue">
      <PageHeader
        title="Component catalogue"
        subtitle="One example of each part of the kit."
        actions={<Button variant="primary" icon={Plus}>Add a child</Button>}
      />

      <Card title="Buttons">
        <Toolbar>
          <Button variant="primary">Save</Button>
          <Button>Cancel</Button>
          <Button variant="danger" icon={Trash2}>
            Delete
          </Button>
          <Button variant="ghost">Not now</Button>
          <Button
            variant="primary"
            busy={busy}
            busyLabel="Saving…"
            onClick={() => {
              setBusy(true);
              setTimeout(() => setBusy(false), 1500);
            }}
          >
            Save slowly
          </Button>
          <IconButton label="Edit Chidi" icon={Pencil} />
        </Toolbar>
      </Card>

      <Card title="Fields">
        <Field label="Name" hint="As the family writes it." error={nameError}>
          <TextInput value={name} onInput={(e) => setName(e.currentTarget.value)} />
        </Field>
        <Field label="Age">
          <NumberInput min={3} max={14} value={age} onInput={(e) => setAge(e.currentTarget.value)} />
        </Field>
        <Field label="Igbo dialect">
          <Select
            value={dialect}
            onChange={(e) => setDialect(e.currentTarget.value)}
            options={[
              ["", "Not recorded"],
              ["STANDARD_IGBO", "Standard Igbo"],
              ["ONITSHA", "Onitsha"],
            ]}
          />
        </Field>
        <Field label="Date on the consent form">
          <DateInput value={date} onInput={(e) => setDate(e.currentTarget.value)} />
        </Field>
        <Checkbox label="A parent or guardian signed the consent form" checked={consent} onChange={setConsent} />
        <RadioGroup
          legend="Seat"
          name="seat"
          hint="Use the same seat on every device."
          options={[
            { value: "T1", label: "A1" },
            { value: "T2", label: "A2" },
            { value: "T3", label: "A3" },
            { value: null, label: "No seat" },
          ]}
          value={seat}
          onChange={setSeat}
        />
        <CheckboxGroup
          legend="Roles"
          options={[
            { value: "TEACHER", label: "Teacher" },
            { value: "LEAD_TEACHER", label: "Lead teacher" },
            { value: "ADMIN", label: "Admin" },
          ]}
          value={roles}
          onChange={setRoles}
        />
      </Card>

      <Card title="Table">
        <Table<Child>
          caption="Children in the club"
          rows={CHILDREN}
          rowKey={(c) => c.code}
          columns={[
            { key: "code", header: "Code", cell: (c) => c.code },
            { key: "name", header: "Name", primary: true, cell: (c) => c.name },
            { key: "age", header: "Age", numeric: true, cell: (c) => c.age },
            { key: "level", header: "Level", cell: (c) => <Badge tone="info">{c.level}</Badge> },
            { key: "act", header: <span class="vrd-visually-hidden">Actions</span>, actions: true, cell: (c) => <Button>Pause: {c.name.split(" ")[0]}</Button> },
          ]}
        />
      </Card>

      <Card title="Tabs">
        <Tabs
          label="Lesson parts"
          items={[
            { key: "sounds", label: "Sounds", selected: tab === "sounds" },
            { key: "words", label: "Words", selected: tab === "words" },
            { key: "story", label: "Story", selected: tab === "story" },
          ]}
          onSelect={setTab}
        />
        <p>Shown: {tab}</p>
      </Card>

      <Card title="Badges and notices">
        <Toolbar>
          <Badge>Not assessed</Badge>
          <Badge tone="info">New</Badge>
          <Badge tone="success">Present</Badge>
          <Badge tone="warning">Catch-up card</Badge>
          <Badge tone="error">Absent</Badge>
        </Toolbar>
        <Notice>The big screen follows this page.</Notice>
        <Notice tone="success">Settings saved.</Notice>
        <Notice tone="warning" title="Not sent yet">
          3 assessments exist only on this device.
        </Notice>
        <Notice tone="error">Could not save: the data store is locked.</Notice>
      </Card>

      <Card title="Progress">
        <Spinner label="Loading…" />
        <ProgressBar label="Sealing records" value={12} max={40} text="12 of 40" />
        <Button onClick={() => toast("Saved")}>Show a toast</Button>
      </Card>

      <Card title="Confirm dialog">
        <Button variant="danger" onClick={() => setAsking(true)}>
          Delete the session
        </Button>
        <p role="status">{answer}</p>
        <ConfirmDialog
          open={asking}
          title="Delete this session?"
          confirmLabel="Yes, delete"
          danger
          onConfirm={() => {
            setAsking(false);
            setAnswer("Deleted.");
          }}
          onCancel={() => {
            setAsking(false);
            setAnswer("Kept.");
          }}
        >
          <p>The check-ins of 12 children go with it.</p>
        </ConfirmDialog>
      </Card>

      <Card title="Letters a child reads">
        <p class="catalogue-letters" lang="ig">
          Ọ ị ụ ṅ · àkwụ́kwọ́ · ụ́lọ̀ · ńnà · Ọbịageli
        </p>
        <p class="catalogue-letters">The cat sat on a big red mat.</p>
      </Card>

      <EmptyState title="No children yet" action={<Button variant="primary">Add a child</Button>}>
        <p>Add the first child to start the club's list.</p>
      </EmptyState>
      <ToastRegion />
    </main>
  );
}

render(<Catalogue />, document.getElementById("app")!);
