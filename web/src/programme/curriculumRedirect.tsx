// /syllabus: the older address of the lessons browser; it opens it with the same query.
import { useEffect } from "preact/hooks";
import { replaceRoute, useRoute } from "../app/route";

export default function SyllabusRedirect() {
  const route = useRoute();
  useEffect(() => replaceRoute("/curriculum", route.params), []);
  return null;
}
