// /queue: the older address of To assess; it opens it with the same query.
import { useEffect } from "preact/hooks";
import { replaceRoute, useRoute } from "../app/route";

export default function QueueRedirect() {
  const route = useRoute();
  useEffect(() => replaceRoute("/assessment", route.params), []);
  return null;
}
