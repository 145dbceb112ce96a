// The assessment area's own tab row. On the laptop the frame already shows the same tabs above the page,
// so this row only appears where the frame has none (phones, narrow windows).
import { Tabs } from "../ui";
import { linkTo } from "../app/route";
import "./assessment.css";

const TABS: [string, string, string][] = [
  ["to-assess", "To assess", "/assessment"],
  ["placement", "Placement", "/assessment/placement"],
  ["big", "Big assessment", "/assessment/big"],
  ["skill", "Skill check", "/assessment/skill"],
];

export function AssessmentTabs({ current }: { current: "to-assess" | "placement" | "big" | "skill" }) {
  return (
    <Tabs
      class="assessment-tabs"
      label="Assessment"
      items={TABS.map(([key, label, path]) => ({ key, label, href: linkTo(path), selected: key === current }))}
    />
  );
}
