// Settings › Teachers: the device's teacher profiles — add with their own PIN, edit, new PIN, delete.
import { useCallback, useEffect, useState } from "preact/hooks";
import * as auth from "../core/auth";
import { getStore } from "../store";
import "../store/security";
import { writeActivity } from "./activity";
import { useUnlock, type TeacherView } from "./unlock";
import { ChoosePin, DEMO_PIN, PinPad, ProfileFields, errorText, usePinWait, type ProfileDraft } from "./widgets";
import { pinMessage } from "./screens";
import { Button, Notice, PageHeader, Spinner, Toolbar } from "../ui";
import { KeyRound, Pencil, Trash2, UserPlus } from "lucide-preact";
import "./auth.css";

type Mode =
  | { kind: "list" }
  | { kind: "add"; draft: ProfileDraft; pinStep: boolean }
  | { kind: "edit"; teacher: TeacherView; draft: ProfileDraft }
  | { kind: "pin"; teacher: TeacherView; checked: boolean }
  | { kind: "delete"; teacher: TeacherView };

const details = (d: ProfileDraft) => ({ seat: d.seat, roles: d.roles.join(";") });

export default function TeachersPage() {
  const unlock = useUnlock();
  const store = getStore();
  const [teachers, setTeachers] = useState<TeacherView[] | null>(null);
  const [mode, setMode] = useState<Mode>({ kind: "list" });
  const [status, setStatus] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const waitMs = usePinWait(useCallback(() => unlock.pinWaitMs(), [unlock]));

  const reload = async () => {
    try {
      setTeachers(await store.listTeachers());
    } catch (e) {
      setError(errorText(e));
    }
  };
  useEffect(() => {
    void reload();
  }, []);

  if (!unlock.can("teachers.manage"))
    return (
      <section class="vrd-auth-page">
        <Notice tone="warning">Only an admin can manage teachers.</Notice>
      </section>
    );

  const me = unlock.teacher?.teacher_id ?? null;
  const list = teachers ?? [];
  const ruleList = list.map((t) => ({ teacher_id: t.teacher_id, seat: t.seat, roles: t.roles }));
  const onlyAdmin = (id: string) => list.filter((t) => t.roles.includes("ADMIN")).every((t) => t.teacher_id === id);
  const back = (message: string | null = null) => {
    setMode({ kind: "list" });
    setStatus(message);
    void reload();
  };
  const guard = () => {
    // Checked again at the action itself, not only by showing the page.
    if (!unlock.can("teachers.manage")) throw new Error("Only an admin can manage teachers.");
  };

  const formCheck = (draft: ProfileDraft, change: auth.ProfileChange): string | null =>
    auth.checkProfileForm(draft, "teacher") ?? auth.checkProfileChange(ruleList, change);

  let body;
  switch (mode.kind) {
    case "list":
      body = (
        <>
          {teachers === null && !error && <Spinner label="Loading…" />}
          <ul class="vrd-list vrd-teacher-list">
            {list.map((t) => (
              <li key={t.teacher_id} class="vrd-card">
                <strong class="vrd-teacher-card-name">{t.display_name}</strong>
                {t.teacher_id === me ? " (you)" : ""}
                <div class="vrd-teacher-card-line">
                  · {auth.seatLabel(t.seat)} · {t.roles.map((r) => auth.roleCatalogue().find((x) => x.role === r)?.label ?? r).join(", ")}
                </div>
                <Toolbar>
                <Button
                  icon={Pencil}
                  aria-label={`Edit ${t.display_name}`}
                  onClick={() => {
                    setStatus(null);
                    setError(null);
                    setMode({ kind: "edit", teacher: t, draft: { display_name: t.display_name, seat: t.seat, roles: t.roles } });
                  }}
                >
                  Edit
                </Button>
                <Button
                  icon={KeyRound}
                  aria-label={`New PIN for ${t.display_name}`}
                  onClick={() => {
                    setStatus(null);
                    setError(null);
                    setMode({ kind: "pin", teacher: t, checked: t.teacher_id !== me });
                  }}
                >
                  New PIN
                </Button>
                <Button
                  icon={Trash2}
                  aria-label={`Delete ${t.display_name}`}
                  onClick={() => {
                    setStatus(null);
                    const m = auth.checkProfileChange(ruleList, { kind: "delete", teacher_id: t.teacher_id });
                    setError(m);
                    if (!m) setMode({ kind: "delete", teacher: t });
                  }}
                >
                  Delete
                </Button>
                </Toolbar>
              </li>
            ))}
          </ul>
          <Button
            variant="primary"
            icon={UserPlus}
            onClick={() => {
              setStatus(null);
              setError(null);
              setMode({ kind: "add", draft: { display_name: "", seat: null, roles: ["TEACHER"] }, pinStep: false });
            }}
          >
            Add a teacher
          </Button>
        </>
      );
      break;
    case "add": {
      const name = mode.draft.display_name.normalize("NFC").trim();
      body = mode.pinStep ? (
        <>
          <h2>New teacher</h2>
          <p>Hand the device to {name} to choose their own PIN.</p>
          <ChoosePin
            key="add-pin"
            firstLabel={`PIN for ${name}`}
            autoFill
            onChosen={async (pin) => {
              try {
                guard();
                const made = await store.addTeacher({ ...mode.draft, display_name: name }, pin);
                await writeActivity("TEACHER_ADD", made.teacher_id, details(mode.draft));
                back(`${made.display_name} can now unlock this device with their PIN.`);
              } catch (e) {
                return errorText(e);
              }
            }}
          />
          <Button onClick={() => back()}>Cancel</Button>
        </>
      ) : (
        <form
          onSubmit={(e) => {
            e.preventDefault();
            const m = formCheck(mode.draft, { kind: "add", ...mode.draft });
            setError(m);
            if (!m) setMode({ ...mode, pinStep: true });
          }}
        >
          <h2>New teacher</h2>
          <ProfileFields value={mode.draft} onChange={(draft) => setMode({ ...mode, draft })} />
          <Toolbar>
            <Button onClick={() => back()}>Cancel</Button>
            <Button type="submit" variant="primary">
              Next: PIN
            </Button>
          </Toolbar>
        </form>
      );
      break;
    }
    case "edit":
      body = (
        <form
          onSubmit={async (e) => {
            e.preventDefault();
            const draft = { ...mode.draft, display_name: mode.draft.display_name.normalize("NFC").trim() };
            const m = formCheck(draft, { kind: "update", teacher_id: mode.teacher.teacher_id, ...draft });
            setError(m);
            if (m) return;
            try {
              guard();
              await store.updateTeacher(mode.teacher.teacher_id, draft);
              await writeActivity("TEACHER_UPDATE", mode.teacher.teacher_id, details(draft));
              if (mode.teacher.teacher_id === me) await unlock.syncTeacher();
              back("Profile saved.");
            } catch (err) {
              setError(errorText(err));
            }
          }}
        >
          <h2>Edit {mode.teacher.display_name}</h2>
          <ProfileFields
            value={mode.draft}
            onChange={(draft) => setMode({ ...mode, draft })}
            adminLocked={mode.teacher.roles.includes("ADMIN") && onlyAdmin(mode.teacher.teacher_id)}
          />
          <Toolbar>
            <Button onClick={() => back()}>Cancel</Button>
            <Button type="submit" variant="primary">
              Save
            </Button>
          </Toolbar>
        </form>
      );
      break;
    case "pin": {
      const t = mode.teacher;
      const own = t.teacher_id === me;
      body = (
        <>
          <h2>New PIN for {t.display_name}</h2>
          {!mode.checked ? (
            <PinPad
              key="current"
              label="First enter your current PIN"
              disabled={waitMs > 0}
              message={waitMs > 0 ? auth.pinWaitMessage(waitMs) : null}
              onPin={async (pin) => {
                const a = await unlock.verifyPin(pin);
                if (a.ok) setMode({ ...mode, checked: true });
                return pinMessage(a, "again");
              }}
            />
          ) : (
            <>
              {!own && <p>Hand the device to {t.display_name} to choose a new PIN.</p>}
              {DEMO_PIN && (
                <p class="vrd-hint">
                  Demo mode fills in {DEMO_PIN} on the lock screen. If you choose a different PIN, that automatic try
                  will say “Wrong PIN”: then type your new PIN.
                </p>
              )}
              <ChoosePin
                key="new-pin"
                firstLabel="Choose a new 6-digit PIN"
                onChosen={async (pin) => {
                  try {
                    guard();
                    await store.changePin(t.teacher_id, pin);
                    await writeActivity("PIN_CHANGE", t.teacher_id, { own });
                    back(`New PIN saved for ${t.display_name}.`);
                  } catch (e) {
                    return errorText(e);
                  }
                }}
              />
            </>
          )}
          <Button onClick={() => back()}>Cancel</Button>
        </>
      );
      break;
    }
    case "delete": {
      const t = mode.teacher;
      const own = t.teacher_id === me;
      body = (
        <div class="vrd-card vrd-card-danger">
          <p>Delete {t.display_name}'s profile from this device?</p>
          {own && <p>This is your own profile. The app will lock straight away.</p>}
          <p>Their assessments stay. They can no longer unlock this device.</p>
          <Toolbar>
          <Button onClick={() => back()}>Cancel</Button>
          <Button
            variant="danger"
            icon={Trash2}
            onClick={async () => {
              try {
                guard();
                const m = auth.checkProfileChange(ruleList, { kind: "delete", teacher_id: t.teacher_id });
                if (m) throw new Error(m);
                const actor = unlock.teacher;
                await store.deleteTeacher(t.teacher_id);
                // After one's own deletion the store is locked: the entry waits in the clear for the next unlock.
                await writeActivity("TEACHER_DELETE", t.teacher_id, { own }, store, actor);
                if (own) await unlock.syncTeacher();
                else back(`${t.display_name}'s profile was deleted.`);
              } catch (e) {
                setError(errorText(e));
              }
            }}
          >
            Delete profile
          </Button>
          </Toolbar>
        </div>
      );
      break;
    }
  }

  return (
    <section class="vrd-auth-page">
      <PageHeader title="Teacher profiles" />
      {body}
      <p role="status" class={status ? "vrd-status-line" : undefined}>
        {status ?? ""}
      </p>
      {error && <Notice tone="error">{error}</Notice>}
    </section>
  );
}
