// The app's pages inside the desktop host: one run of the test build whose page drives the real app in
// a frame through a club day (see pages/club.html), each step reported as a message on stderr.
import { afterAll, beforeAll, expect, it } from "vitest";
import { existsSync } from "node:fs";
import { cleanUp, ensureDisplay, install, newHome, runHost, testHost } from "./harness";

interface Step {
  step: string;
  ok: boolean;
  error?: string;
  errors: string[];
  [key: string]: unknown;
}

let steps = new Map<string, Step>();
let stderr = "";

beforeAll(async () => {
  if (!existsSync(testHost)) throw new Error(`${testHost} is missing; run make test-host`);
  await ensureDisplay();
  const run = runHost(install(testHost), newHome(), "/__test__/club.html", 200000);
  const code = await run.exited;
  stderr = run.stderr();
  expect(code).toBe(0);
  steps = new Map((run.messages().filter((m) => typeof m === "object") as Step[]).map((m) => [m.step, m]));
}, 210000);

afterAll(cleanUp);

/** A step's report, failing with what the page saw when the step did not get through. */
function stepOf(name: string): Step {
  const s = steps.get(name);
  if (!s) throw new Error(`no report for ${name}; stderr:\n${stderr}`);
  expect(s.error ?? "", name).toBe("");
  expect(s.errors, `page errors during ${name}`).toEqual([]);
  return s;
}

it("sets a device up through its screens (PIN pad by taps) and adds a child with consent", () => {
  expect(stepOf("setup")).toMatchObject({ ok: true, child: true });
});

it("opens each newer page under its own heading, without refusals or page errors", () => {
  const { seen } = stepOf("pages") as unknown as { seen: Record<string, { heading: string; refused: string[]; errors: string[] }> };
  const headings = Object.fromEntries(Object.entries(seen).map(([route, page]) => [route.split("?")[0], page.heading]));
  expect(headings).toEqual({
    "#/assess": "Placement check · Obinna",
    "#/assess/wave": "Big assessment",
    "#/student/assess": "Skill check · Obinna",
    "#/assessment/skill": "Skill checks",
    "#/assessment": "To assess",
    "#/waves": "Big assessment rounds",
    "#/teacher/queue": "To check today",
    "#/classes": "Classes",
    "#/groups": "Edit classes",
    "#/schedule": "Schedule Builder",
    "#/blocks": "Blocks",
    "#/class": "Class timeline",
    "#/curriculum": "Lessons",
    "#/club/cards": "Mission cards",
    "#/print/club-cards": "Mission cards · Season A",
  });
  for (const [route, page] of Object.entries(seen)) {
    expect(page.refused, route).toEqual([]);
    expect(page.errors, route).toEqual([]);
  }
});

it("places a child by touch through three early stops to L0, shown on the child's profile", () => {
  expect(stepOf("place")).toMatchObject({ ok: true, result: "Level L0", profile: "Level L0" });
});

it("lists a class made on /groups on /classes, gives a new lesson plan an end clock and starts its run clock", () => {
  expect(stepOf("class")).toMatchObject({ ok: true });
  expect(stepOf("plan")).toMatchObject({
    ok: true,
    end: expect.stringMatching(/^\d{1,2}:\d{2}$/),
    run: expect.stringMatching(/^Part 1 of \d+$/),
    left: expect.stringMatching(/^\d+:\d{2} left$/),
  });
});

it("suggests reading buddies for the children present and saves them", () => {
  expect(stepOf("buddies")).toMatchObject({ ok: true, before: "Suggested, not saved yet", a3: true, after: "Saved" });
});

it("places a second child from a paper sheet to L1, shown on the profile and the roster", () => {
  expect(stepOf("paper")).toMatchObject({ ok: true, result: "Level L1", profile: "Level L1", mark: expect.stringContaining("B1") });
});

it("lets the lead teacher change a level with a reason, shown on the roster", () => {
  expect(stepOf("level")).toMatchObject({ ok: true, mark: expect.stringContaining("B2") });
});

it("places a child by keys to L2, passes the made-up word check and sends the move to the lead teacher", () => {
  expect(stepOf("keys")).toMatchObject({
    ok: true,
    result: "Level L2",
    advice: "Ready → F2?",
    blend: "Mastered · score 100",
    sent: "Sent. The lead teacher approves it in this week’s session review (Ready to move up).",
  });
});

it("approves the move up in the session review with a reason and saves the review", () => {
  expect(stepOf("review")).toMatchObject({
    ok: true,
    moved: expect.stringMatching(/^Approved: moves to Fundamental 2 from Monday /),
    saved: true,
    mark: expect.stringContaining("B2"),
  });
});

it("runs a B1 skill check from Start to the approved plan", () => {
  expect(stepOf("skill")).toMatchObject({ ok: true, plan: "Approved", line: "Letters · gap" });
});

it("opens a skill check at once from a class note and lists it with the session's requests", () => {
  expect(stepOf("note")).toMatchObject({ ok: true, opened: "#/student/assess", queued: "Obinna · Skill check (Now) Waiting" });
});

it("lists the checked-in child on To assess for the big assessment and starts a run from the card", () => {
  expect(stepOf("big")).toMatchObject({
    ok: true,
    todo: expect.stringContaining("Joined late"),
    heading: "Big assessment · Obinna",
    route: "#/assess/wave",
    started: true,
  });
});
