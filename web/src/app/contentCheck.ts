// The start-up check of the built-in assessment content; the assessment area fills it in.
export interface ContentProblem {
  path: string;
  message: string;
}

type Checker = () => ContentProblem[];
let checker: Checker = () => [];

/** The assessment area registers its validator of the built-in forms here. */
export function setAssessmentContentCheck(check: Checker): void {
  checker = check;
  cached = null;
}

let cached: ContentProblem[] | null = null;

/** Problems found in the built-in assessment content (empty when it passed); computed once per window. */
export function assessmentContentProblems(): ContentProblem[] {
  cached ??= checker();
  return cached;
}
