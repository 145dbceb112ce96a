// The first-run set-up screen and the lock screen, shown by the frame for the statuses `setup` and `locked`.
import type { ComponentType } from "preact";
import { useCallback, useContext, useEffect, useState } from "preact/hooks";
import * as auth from "../core/auth";
import type { LoginTeacher } from "../store/security";
import { UnlockState } from "./state";
import { UnlockContext, type PinAnswer } from "./unlock";
import { ChoosePin, ClubLogo, DEMO_PIN, HelpLink, NativeAppLinks, PinPad, ProfileFields, errorText, usePinWait, type ProfileDraft } from "./widgets";
import { Button, Field, Notice, Spinner, TextInput, Toolbar } from "../ui";
import { UserRound } from "lucide-preact";
import "./auth.css";

const clubForms = import.meta.glob<{ ClubForm?: ComponentType<{ onCreated?: () => void; submitLabel?: string }> }>(
  "../roster/ClubForm.tsx",
  { eager: true },
);
const updateModules = import.meta.glob<{ CheckForUpdateButton?: ComponentType }>("../app/update.tsx", { eager: true });
const sampleModules = import.meta.glob<{ loadSampleData?: () => Promise<void> }>("../sample/load.ts");

function useUnlockState(): UnlockState {
  const v = useContext(UnlockContext);
  if (!(v instanceof UnlockState)) throw new Error("The set-up and lock screens need the window's unlock state.");
  const [, setN] = useState(0);
  useEffect(() => v.subscribe(() => setN((x) => x + 1)), [v]);
  return v;
}

/** The sample-data loader of builds that carry one; fetched before anything is erased. */
async function sampleLoader(): Promise<() => Promise<void>> {
  const loader = Object.values(sampleModules)[0];
  const mod = loader ? await loader() : null;
  if (!mod?.loadSampleData) throw new Error("no sample data in this build");
  return mod.loadSampleData;
}

async function runSample(load: () => Promise<void>): Promise<void> {
  await load();
  location.hash = "#/";
  location.reload();
}

const SAMPLE_FAILED = "The sample data could not be loaded. Close the app and try again.";

// ---------------------------------------------------------------------------------------- set-up

type Step = "device" | "teacher" | "pin" | "saving" | "storage" | "cohort" | "new-cohort";
const COUNTER: Record<Step, number> = { device: 1, teacher: 2, pin: 2, saving: 2, storage: 3, cohort: 4, "new-cohort": 4 };

type StorageAnswer = "asking" | "yes" | "no" | "cannot";

function coarsePointer(): boolean {
  try {
    return matchMedia("(pointer: coarse)").matches;
  } catch {
    return false;
  }
}

export function SetupScreen() {
  const state = useUnlockState();
  const [step, setStep] = useState<Step>(() => (state.store.currentTeacher() ? "cohort" : "device"));
  const [deviceName, setDeviceName] = useState("");
  const [profile, setProfile] = useState<ProfileDraft>({ display_name: "", seat: null, roles: ["ADMIN"] });
  const [error, setError] = useState<string | null>(null);
  const [storage, setStorage] = useState<StorageAnswer>("asking");
  const [sample, setSample] = useState<"idle" | "loading" | "failed">("idle");

  const go = (s: Step) => {
    setError(null);
    setStep(s);
  };

  useEffect(() => {
    if (step !== "storage") return;
    setStorage("asking");
    const persist = navigator.storage?.persist?.bind(navigator.storage);
    if (!persist) {
      setStorage("cannot");
      return;
    }
    persist().then(
      (yes) => setStorage(yes ? "yes" : "no"),
      () => setStorage("cannot"),
    );
  }, [step]);

  const finishTo = async (hash: string) => {
    await state.finishSetup();
    location.hash = hash;
  };

  let body;
  switch (step) {
    case "device":
      body = (
        <form
          onSubmit={(e) => {
            e.preventDefault();
            const m = auth.checkDeviceNameForm(deviceName);
            if (m) setError(m);
            else go("teacher");
          }}
        >
          <h2>Name this device</h2>
          <Field label="Device name" hint="Other devices see this name when you share data." error={error}>
            <TextInput
              maxLength={60}
              placeholder="Club laptop"
              value={deviceName}
              onInput={(e) => setDeviceName((e.currentTarget as HTMLInputElement).value)}
            />
          </Field>
          <Toolbar>
            <Button type="submit" variant="primary">
              Next
            </Button>
          </Toolbar>
        </form>
      );
      break;
    case "teacher":
      body = (
        <form
          onSubmit={(e) => {
            e.preventDefault();
            const m = auth.checkProfileForm(profile, "setup");
            if (m) setError(m);
            else go("pin");
          }}
        >
          <h2>Your teacher profile</h2>
          <ProfileFields value={profile} onChange={setProfile} adminLocked />
          {error && <Notice tone="error">{error}</Notice>}
          <Toolbar>
            <Button onClick={() => go("device")}>Back</Button>
            <Button type="submit" variant="primary">
              Next
            </Button>
          </Toolbar>
        </form>
      );
      break;
    case "pin":
      body = (
        <div>
          <h2>Choose your PIN</h2>
          <p>You need this PIN to open the app. It also locks the children's data on this device. Do not share it.</p>
          {error && <Notice tone="error">{error}</Notice>}
          <ChoosePin
            autoFill
            onChosen={async (pin) => {
              setStep("saving");
              setError(null);
              try {
                await state.initDevice({
                  deviceName: deviceName.normalize("NFC").trim(),
                  firstTeacher: {
                    display_name: profile.display_name.normalize("NFC").trim(),
                    seat: profile.seat,
                    roles: auth.canonicalRoles([...profile.roles, "ADMIN"]),
                  },
                  pin,
                });
                setStep("storage");
              } catch (e) {
                setError(errorText(e));
                setStep("pin");
              }
            }}
          />
          <Button onClick={() => go("teacher")}>Back</Button>
        </div>
      );
      break;
    case "saving":
      body = (
        <div role="status" class="vrd-saving">
          <h2>Setting up encryption…</h2>
          <p class="vrd-spinner-line">
            <Spinner />
            This takes a few seconds.
          </p>
        </div>
      );
      break;
    case "storage":
      body = (
        <div>
          <h2>Keep data on this device</h2>
          {storage === "asking" && <p role="status">Asking the browser to keep this app's data…</p>}
          {storage === "yes" && (
            <>
              <p role="status" class="vrd-storage vrd-storage-yes">
✓ Storage is protected.
              </p>
              <p>The browser will not delete this app's data to free up space.</p>
            </>
          )}
          {storage === "no" && (
            <>
              <p role="status" class="vrd-storage vrd-storage-no">
✗ The browser did not protect storage yet.
              </p>
              <p>
                If the phone runs low on space, the browser may delete this app's data. Add the app to the home screen and
                use it often; Chrome then usually protects it. Export the data to the laptop after every session.
              </p>
            </>
          )}
          {storage === "cannot" && (
            <>
              <p role="status">This browser cannot protect storage.</p>
              <p>Export the data to the laptop after every session.</p>
            </>
          )}
          <Toolbar>
            <Button variant="primary" disabled={storage === "asking"} onClick={() => go("cohort")}>
              Next
            </Button>
          </Toolbar>
        </div>
      );
      break;
    case "cohort": {
      const join = coarsePointer();
      body = (
        <div>
          <h2>Children's list</h2>
          <p>Is this the first device for this club, or does another device already have the list of children?</p>
          {error && <Notice tone="error">{error}</Notice>}
          <div class="vrd-auth-choices">
            {join && <Button onClick={() => void finishTo("#/import?via=join")}>Join the laptop's club</Button>}
            <Button variant="primary" onClick={() => go("new-cohort")}>
              Start a new club
            </Button>
            <Button onClick={() => void finishTo("#/import")}>Import the list from another device</Button>
          </div>
        </div>
      );
      break;
    }
    case "new-cohort": {
      const Form = Object.values(clubForms)[0]?.ClubForm;
      body = (
        <div>
          <h2>New club</h2>
          {Form ? (
            <Form submitLabel="Finish setup" onCreated={() => void finishTo("#/")} />
          ) : (
            <Notice tone="warning">The club form is not in this version yet.</Notice>
          )}
          <Button onClick={() => go("cohort")}>Back</Button>
        </div>
      );
      break;
    }
  }

  return (
    <main class="vrd-auth">
      <header class="vrd-auth-head">
        <ClubLogo />
        <h1>Set up Varnel Rodi Dada</h1>
      </header>
      <p class="vrd-auth-step">Step {COUNTER[step]} of 4</p>
      <div class="vrd-auth-steps" aria-hidden="true">
        {[1, 2, 3, 4].map((n) => (
          <span key={n} class={n <= COUNTER[step] ? "vrd-auth-dot done" : "vrd-auth-dot"} />
        ))}
      </div>
      <div class="vrd-auth-card">{body}</div>
      {DEMO_PIN && (step === "device" || step === "teacher") && (
        <section class="vrd-auth-sample">
          <h2>Just looking around?</h2>
          <Button
            busy={sample === "loading"}
            onClick={() => {
              setSample("loading");
              sampleLoader()
                .then(runSample)
                .catch((e: unknown) => {
                console.warn("Could not load the sample data", e);
                setSample("failed");
              });
            }}
          >
            {sample === "loading" ? "Loading sample data…" : "Load sample data"}
          </Button>
          {sample === "failed" && <Notice tone="error">{SAMPLE_FAILED}</Notice>}
        </section>
      )}
      <HelpLink />
      <NativeAppLinks />
    </main>
  );
}

// ---------------------------------------------------------------------------------------- lock screen

/** Turns a throttled PIN answer into the sentence under the pad. */
export function pinMessage(a: PinAnswer, context: "unlock" | "again"): string | null {
  return a.ok ? null : auth.pinAnswerMessage(a, context);
}

function teacherLabel(t: LoginTeacher): string {
  return auth.seatWithName(t.seat, t.display_name);
}

export function LockScreen() {
  const state = useUnlockState();
  const [teachers, setTeachers] = useState<LoginTeacher[] | null>(null);
  const [chosen, setChosen] = useState<LoginTeacher | null>(null);
  const [listError, setListError] = useState<string | null>(null);
  const waitMs = usePinWait(useCallback(() => state.pinWaitMs(), [state]));
  const [sample, setSample] = useState<"idle" | "warn" | "pin" | "loading" | "failed">("idle");

  useEffect(() => {
    let live = true;
    state.store.listTeachersForLogin().then(
      (list) => {
        if (!live) return;
        setTeachers(list);
        if (list.length === 1 && !DEMO_PIN) setChosen(list[0]);
      },
      (e: unknown) => live && setListError(errorText(e)),
    );
    return () => {
      live = false;
    };
  }, [state]);

  const waiting = waitMs > 0;
  const waitText = waiting ? auth.pinWaitMessage(waitMs) : null;
  const Check = Object.values(updateModules)[0]?.CheckForUpdateButton;
  const phoneRemote = location.hash.startsWith("#/phone/remote");

  const eraseForSample = async (pin: string) => {
    if (!chosen) return "Choose who you are first.";
    const a = await state.verifyTeacherPin(chosen.teacher_id, pin);
    if (!a.ok) return pinMessage(a, "again");
    setSample("loading");
    try {
      const load = await sampleLoader();
      await state.wipe();
      await runSample(load);
    } catch (e) {
      console.warn("Could not load the sample data", e);
      setSample("failed");
    }
    return null;
  };

  return (
    <main class="vrd-auth">
      <header class="vrd-auth-head">
        <ClubLogo />
        <h1>Varnel Rodi Dada is locked</h1>
      </header>
      {phoneRemote && <Notice>Sign in to open Phone remote.</Notice>}
      {listError && <Notice tone="error">{listError}</Notice>}
      {!teachers && !listError && <Spinner label="Loading…" />}
      {teachers && !chosen && (
        <div class="vrd-auth-card">
          <h2>Who are you?</h2>
          <div class="vrd-auth-choices">
            {teachers.map((t) => (
              <Button key={t.teacher_id} icon={UserRound} class="vrd-auth-teacher" onClick={() => setChosen(t)}>
                {teacherLabel(t)}
              </Button>
            ))}
          </div>
        </div>
      )}
      {teachers && chosen && sample !== "pin" && (
        <div class="vrd-auth-card">
          <p class="vrd-auth-who">
            <UserRound size={20} aria-hidden="true" />
            {teacherLabel(chosen)}
          </p>
          <PinPad
            key={chosen.teacher_id}
            label="Enter your PIN"
            autoFill
            disabled={waiting}
            message={waitText}
            onPin={async (pin) => pinMessage(await state.unlock(chosen.teacher_id, pin), "unlock")}
          />
          {teachers.length > 1 && (
            <Button variant="ghost" onClick={() => setChosen(null)}>
              Not {chosen.display_name}?
            </Button>
          )}
        </div>
      )}
      {DEMO_PIN && teachers && (
        <section class="vrd-auth-sample">
          <h2>Start over with sample data?</h2>
          {sample === "idle" && <Button onClick={() => setSample("warn")}>Load sample data</Button>}
          {sample === "warn" && (
            <>
              <p>
                This erases everything on this device first: children, sessions, assessments and teachers. It cannot be
                undone.
              </p>
              <Toolbar>
                <Button variant="danger" onClick={() => setSample("pin")}>
                  Erase and load sample data
                </Button>
                <Button onClick={() => setSample("idle")}>Cancel</Button>
              </Toolbar>
            </>
          )}
          {sample === "pin" && !chosen && <p class="vrd-hint">Choose who you are above first.</p>}
          {sample === "pin" && chosen && (
            <>
              <p class="vrd-auth-who">{teacherLabel(chosen)}</p>
              <PinPad
                label="Enter your PIN to erase"
                autoFill
                disabled={waiting}
                message={waitText}
                onPin={eraseForSample}
              />
              <Button onClick={() => setSample("idle")}>Cancel</Button>
            </>
          )}
          {sample === "loading" && <Button busy>Loading sample data…</Button>}
          {sample === "failed" && <Notice tone="error">{SAMPLE_FAILED}</Notice>}
        </section>
      )}
      {Check && <Check />}
      <HelpLink />
      <NativeAppLinks />
    </main>
  );
}
