// The start-up check of the built-in assessment content: the assessment area supplies it, either from its
// `pages.ts` (`assessmentContentProblems`) or through `setAssessmentContentCheck`.
import { areaModules } from "./pages";

export interface ContentProblem {
  path: string;
  message: string;
}

type Checker = () => ContentProblem[];
let checker: Checker | null = null;
let cached: ContentProblem[] | null = null;

export function setAssessmentContentCheck(check: Checker): void {
  checker = check;
  cached = null;
}

function runChecks(): ContentProblem[] {
  const checks = [...areaModules().map((m) => m.assessmentContentProblems), checker];
  const problems: ContentProblem[] = [];
  for (const check of checks) {
    if (typeof check !== "function") continue;
    try {
      problems.push(...check());
    } catch (e) {
      problems.push({ path: "(content check)", message: e instanceof Error ? e.message : String(e) });
    }
  }
  return problems;
}

/** Problems found in the built-in assessment content (empty when it passed); worked out once per window. */
export function assessmentContentProblems(): ContentProblem[] {
  cached ??= runChecks();
  return cached;
}
