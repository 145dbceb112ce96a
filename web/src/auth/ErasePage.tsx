// Settings › Offline & storage: erasing all data on this device, after a review of what was never sent,
// the PIN again and a last check.
import { useCallback, useContext, useState } from "preact/hooks";
import * as auth from "../core/auth";
import { getStore } from "../store";
import { UnlockContext, useUnlock } from "./unlock";
import { UnlockState } from "./state";
import { pinMessage } from "./screens";
import { PinPad, errorText, usePinWait } from "./widgets";
import { Button, Card, ConfirmDialog, Notice, Spinner, Toolbar } from "../ui";
import { Trash2 } from "lucide-preact";
import "./auth.css";

type Step = "idle" | "review" | "pin" | "confirm" | "erasing";

/** Deletes one of the small side databases; a failure or a blocked deletion is ignored. */
function dropDatabase(name: string): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, 5000);
    try {
      const req = indexedDB.deleteDatabase(name);
      req.onsuccess = req.onerror = () => {
        clearTimeout(timer);
        resolve();
      };
    } catch {
      clearTimeout(timer);
      resolve();
    }
  });
}

export function EraseSection() {
  const unlock = useUnlock();
  const state = useContext(UnlockContext);
  const [step, setStep] = useState<Step>("idle");
  const [review, setReview] = useState<ReturnType<typeof auth.eraseReview> | null>(null);
  const [error, setError] = useState<string | null>(null);
  const waitMs = usePinWait(useCallback(() => unlock.pinWaitMs(), [unlock]));

  if (!unlock.can("device.wipe")) return null;

  const startReview = async () => {
    setError(null);
    try {
      setReview(auth.eraseReview(await getStore().listUnexported()));
      setStep("review");
    } catch (e) {
      setError(errorText(e));
    }
  };

  const erase = async () => {
    setStep("erasing");
    setError(null);
    try {
      if (!unlock.can("device.wipe")) throw new Error("Only an admin can erase this device.");
      if (!(state instanceof UnlockState)) throw new Error("Erasing is not available in this window.");
      for (const name of ["qv-voice", "qv-backup", "qv-cloud-backup"]) await dropDatabase(name);
      await state.wipe();
    } catch (e) {
      setError(errorText(e));
      setStep("idle");
    }
  };

  return (
    <div class="vrd-auth-page">
      <Card tone="danger" title="Erase all data on this device">
      {step === "idle" && (
        <>
          <p>
            Deletes every child, assessment, class session, club and teacher profile on this device, and the voice
            recordings made here (download them first on the Recordings tab). Files in the backup folder are kept. It
            cannot be undone.
          </p>
          <Button variant="danger" icon={Trash2} onClick={() => void startReview()}>
            Erase all data on this device
          </Button>
        </>
      )}
      {step === "review" && review && (
        <>
          <p>{review.heading}</p>
          {review.total > 0 && (
            <>
              <ul>
                {review.lines.map((l) => (
                  <li key={l}>{l}</li>
                ))}
              </ul>
              <p>They exist only on this device. Export them to another device first, or they are lost for good.</p>
            </>
          )}
          <Toolbar>
            <Button onClick={() => setStep("idle")}>Cancel</Button>
            <Button variant="danger" onClick={() => setStep("pin")}>
              Continue
            </Button>
          </Toolbar>
        </>
      )}
      {step === "pin" && (
        <>
          <PinPad
            label="Enter your PIN to erase"
            disabled={waitMs > 0}
            message={waitMs > 0 ? auth.pinWaitMessage(waitMs) : null}
            onPin={async (pin) => {
              const a = await unlock.verifyPin(pin);
              if (a.ok) setStep("confirm");
              return pinMessage(a, "again");
            }}
          />
          <Button onClick={() => setStep("idle")}>Cancel</Button>
        </>
      )}
      <ConfirmDialog
        open={step === "confirm"}
        title="Erase all data on this device"
        confirmLabel="Yes, erase everything"
        danger
        onConfirm={() => void erase()}
        onCancel={() => setStep("idle")}
      >
        <p>Last check: erase everything on this device now? This cannot be undone.</p>
      </ConfirmDialog>
      {step === "erasing" && <Spinner label="Erasing…" />}
      {error && <Notice tone="error">{error}</Notice>}
      </Card>
    </div>
  );
}

export default function OfflinePage() {
  return (
    <div>
      <EraseSection />
    </div>
  );
}
