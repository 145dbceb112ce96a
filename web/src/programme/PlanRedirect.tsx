// /class/plan and /prep: older addresses of the schedule builder; they open it with the same query.
import { useEffect } from "preact/hooks";
import { replaceRoute, useRoute } from "../app/route";

export default function PlanRedirect() {
  const route = useRoute();
  useEffect(() => replaceRoute("/schedule", route.params), []);
  return null;
}
