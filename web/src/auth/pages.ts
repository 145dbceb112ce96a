// The unlock area's routed pages: teacher profiles, the activity log, and erasing the device.
export const pages: Record<string, () => Promise<{ default: import("preact").ComponentType }>> = {
  "/settings/teachers": () => import("./TeachersPage"),
  "/settings/audit": () => import("./AuditLogPage"),
  "/settings/offline": () => import("./ErasePage"),
};
