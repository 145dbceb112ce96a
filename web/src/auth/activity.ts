// The page-level activity writer: stamps the current teacher's seat and roles and never fails its caller.
import type * as auth from "../core/auth";
import { getStore, type RecordStore } from "../store";
import "../store/audit";

export async function writeActivity(
  action: string,
  target_id: string | null = null,
  details: auth.ActivityEntry["details"] = {},
  store: RecordStore = getStore(),
  /** The teacher who acted, when the action itself ended the unlock (deleting one's own profile). */
  actor?: { seat: auth.ActivityEntry["seat"]; roles: auth.ActivityEntry["roles"] } | null,
): Promise<void> {
  try {
    const t = actor ?? store.currentTeacher();
    await store.audit({ seat: t?.seat ?? null, roles: t?.roles ?? [], action, target_id, details });
  } catch (e) {
    console.warn("Could not write to the activity log", e);
  }
}
