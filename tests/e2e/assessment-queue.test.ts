// The testing pages in Chromium: To assess after check-in, the week-1 halves, catch-up the week after, the
// list updated while another window takes check-ins, the checks teachers asked for in class, the big assessment's round windows on the club
// settings, and a Baseline done twice counted once when the rounds are compared.
import { afterAll, beforeAll, expect, it } from "vitest";
import { cpSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { startApp, webDir, type App } from "./harness";
import { addChildren, localDate, PIN, setUpLeadClub, unlock } from "./fixtures";
// @ts-expect-error plain JavaScript module shared with the store benchmark
import { buildTestPages } from "../../web/test-pages/build.mjs";

let app: App;
beforeAll(async () => {
  // The app and the test-only store page from one origin, so the store page can reach the app's own data.
  const root = mkdtempSync(join(tmpdir(), "vrd-queue-"));
  cpSync(webDir, root, { recursive: true });
  cpSync((await buildTestPages()) as string, root, { recursive: true });
  app = await startApp(root);
}, 120000);
afterAll(async () => app?.close());

type Rec = Record<string, unknown>;
type Tables = Record<"students" | "classSessions" | "assessments" | "cohorts", Rec[]>;

/**
 * Reads every record of the main tables through the store page (and optionally adds assessments and class
 * notes, and changes children, first; a note without an observer gets the signed-in teacher).
 */
async function viaStore(page: Page, add: Rec[] = [], notes: Rec[] = [], children: Rec[] = []): Promise<Tables> {
  const store = await page.context().newPage();
  await store.goto(app.url + "store.html");
  await store.evaluate(() => window.storeTest.ready);
  const tables = await store.evaluate(
    async ({ pin, add, notes, children }) => {
      type Table = { list(): Promise<Record<string, unknown>[]>; put(r: Record<string, unknown>): Promise<unknown> };
      const { RecordStore } = window.storeTest.store;
      const s = new RecordStore() as unknown as {
        listTeachersForLogin(): Promise<{ teacher_id: string }[]>;
        unlock(id: string, pin: string): Promise<unknown>;
        students: Table;
        classSessions: Table;
        assessments: Table;
        cohorts: Table;
        liveObservations: Table;
      };
      const [t] = await s.listTeachersForLogin();
      await s.unlock(t!.teacher_id, pin);
      const [cohort] = await s.cohorts.list();
      for (const a of add) await s.assessments.put({ cohort_id: cohort!.cohort_id, ...a });
      for (const n of notes) await s.liveObservations.put({ cohort_id: cohort!.cohort_id, observer_teacher_id: t!.teacher_id, ...n });
      for (const c of children) {
        const fresh = (await s.students.list()).find((x) => x.student_id === c.student_id);
        await s.students.put({ ...fresh, ...c });
      }
      return {
        students: await s.students.list(),
        classSessions: await s.classSessions.list(),
        assessments: await s.assessments.list(),
        cohorts: await s.cohorts.list(),
      };
    },
    { pin: PIN, add, notes, children },
  );
  await store.close();
  return tables as Tables;
}

async function newSession(page: Page, date: string): Promise<string> {
  await page.goto(app.url + "#/sessions/new");
  await page.getByLabel("Date of the session").fill(date);
  await page.getByRole("button", { name: "Create session" }).click();
  await page.waitForFunction(() => /[?&]id=/.test(location.hash));
  return page.evaluate(() => new URLSearchParams(location.hash.split("?")[1]).get("id") ?? "");
}

async function checkIn(page: Page, session: string, names: string[] | "all"): Promise<void> {
  await page.goto(app.url + `#/checkin?session=${session}`);
  await page.getByRole("button", { name: /^(All present|Everyone else present)/ }).waitFor();
  if (names === "all") await page.getByRole("button", { name: "All present" }).click();
  else for (const n of names) await page.getByRole("button", { name: `${n} present` }).click();
  await page.waitForFunction(() => document.querySelector(".checkin-sheet .counts")?.textContent?.endsWith("Saved"));
}

const card = (page: Page, name: string) => page.locator(".asm-card").filter({ has: page.getByRole("heading", { name }) });

function completed(id: string, student: string, week: number, extra: Rec = {}): Rec {
  const day = localDate(-35 + (week - 1) * 7);
  return {
    assessment_id: id,
    student_id: student,
    status: "COMPLETED",
    week_number: week,
    assessed_on: day,
    started_at: `${day}T09:00:00.000Z`,
    entered_at: `${day}T09:10:00.000Z`,
    completed_at: `${day}T09:10:00.000Z`,
    is_irr_practice: false,
    form_id: "FORM_A",
    computed_result: { assigned_level: "L2" },
    ...extra,
  };
}

it("lists the children checked in, starts a placement from the list and keeps another window's check-ins on an update", { timeout: 240000 }, async () => {
  const page = await app.open("", { viewport: { width: 1366, height: 800 }, serviceWorkers: "block" });
  await setUpLeadClub(page);
  await addChildren(page, app.url, [{ name: "Obi" }, { name: "Ngozi" }, { name: "Emeka" }]);
  const id = await newSession(page, localDate(0));

  // Before the check-in the page previews everyone.
  await page.goto(app.url + "#/assessment");
  await page.getByText("Check-in not taken yet: everyone is shown.").waitFor();
  await checkIn(page, id, ["Obi", "Ngozi"]);

  // After it: the present children, new ones first, each with a placement to do; the list is stored once.
  await page.goto(app.url + "#/assessment");
  await card(page, "Obi").getByText("Not placed yet").waitFor();
  await page.getByText("About 10 children in 40 minutes.").waitFor();
  await page.getByText("Assessed in the last 4 weeks: 0 of 3").waitFor();
  expect(await page.locator(".asm-card").count()).toBe(2);
  await page.screenshot({ path: "build/assessment-1366.png", fullPage: true });
  let stored = (await viaStore(page)).classSessions.find((s) => s.class_session_id === id)!;
  const ids = new Map((await viaStore(page)).students.map((s) => [s.display_name as string, s.student_id as string]));
  expect(stored.scheduled_assessment_queue).toEqual([ids.get("Obi"), ids.get("Ngozi")]);

  // A second window checks Emeka in while this one still shows the old list; "Update the list" adds him
  // and his check-in stays.
  await page.goto(app.url + "#/assessment/placement");
  await page.getByRole("cell", { name: /^Ngozi / }).waitFor();
  const other = await page.context().newPage();
  await other.goto(app.url + `#/checkin?session=${id}`);
  await unlock(other).catch(() => undefined);
  await checkIn(other, id, ["Emeka"]);
  await other.close();
  await page.getByRole("button", { name: "Update the list" }).click();
  await page.getByRole("cell", { name: /^Emeka / }).waitFor();
  stored = (await viaStore(page)).classSessions.find((s) => s.class_session_id === id)!;
  expect((stored.attendance_records as Rec[]).map((r) => r.status)).toEqual(["P", "P", "P"]);
  expect(stored.scheduled_assessment_queue).toHaveLength(3);
  await page.screenshot({ path: "build/assessment-placement-1366.png", fullPage: true });

  // Start opens the placement check for the child and the session.
  await page.getByRole("button", { name: "Start placement: Obi" }).click();
  await page.waitForFunction(() => location.hash.startsWith("#/assess?"));
  const q = await page.evaluate(() => Object.fromEntries(new URLSearchParams(location.hash.split("?")[1])));
  expect(q).toEqual({ student: ids.get("Obi"), class_session: id });

  // On a phone: the page's own tabs, the cards in one column, nothing wider than the screen.
  await page.setViewportSize({ width: 390, height: 844 });
  await page.goto(app.url + "#/assessment");
  await page.getByRole("tablist", { name: "Assessment" }).waitFor();
  await card(page, "Emeka").waitFor();
  expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(390);
  await page.screenshot({ path: "build/assessment-390.png", fullPage: true });
  await page.goto(app.url + "#/assessment/placement");
  await page.getByRole("button", { name: "Update the list" }).waitFor();
  expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(390);
  await page.screenshot({ path: "build/assessment-placement-390.png", fullPage: true });
});

it("splits week 1 into halves, moves a child, and brings back a child who missed the list the next week", { timeout: 240000 }, async () => {
  const page = await app.open("", { viewport: { width: 1366, height: 800 }, serviceWorkers: "block" });
  await setUpLeadClub(page);
  await addChildren(page, app.url, [{ name: "Ada" }, { name: "Bayo" }, { name: "Chika" }, { name: "Dike" }]);

  // Week 1: four children present are split 1, 1 in the first half and 1, 1 in the second.
  const week1 = await newSession(page, localDate(-35));
  await checkIn(page, week1, "all");
  await page.goto(app.url + `#/queue?session=${week1}`);
  await page.waitForFunction(() => location.hash.startsWith("#/assessment?"));
  await page.getByRole("tab", { name: "Second half" }).click();
  await card(page, "Chika").waitFor();
  expect(await page.locator(".asm-card").count()).toBe(2);
  await page.getByRole("tab", { name: "First half" }).click();
  await card(page, "Ada").getByRole("button", { name: "Move to the second half" }).click();
  await card(page, "Ada").waitFor({ state: "detached" });
  await page.getByRole("tab", { name: "Second half" }).click();
  await card(page, "Ada").getByRole("button", { name: "Move to the first half" }).waitFor();
  expect(await page.locator(".asm-card").count()).toBe(3);
  await page.getByRole("heading", { name: "Not assessed yet in week 1" }).waitFor();
  await page.screenshot({ path: "build/assessment-week1-1366.png", fullPage: true });
  let tables = await viaStore(page);
  const ids = new Map(tables.students.map((s) => [s.display_name as string, s.student_id as string]));
  const w1 = tables.classSessions.find((s) => s.class_session_id === week1)!;
  const halves = (w1.baseline_waves as { wave: number; student_ids: string[] }[]).filter((l) => l.wave === 2);
  expect(halves.flatMap((l) => l.student_ids)).toContain(ids.get("Ada"));

  // Week 5: Ada and Bayo are on the list; only Bayo is assessed, and the session is ended.
  // Ada was placed in week 1 (so her tier is not "New" later on).
  await viaStore(page, [completed("ada-1", ids.get("Ada")!, 1, { class_session_id: week1 })]);
  const week5 = await newSession(page, localDate(-7));
  await checkIn(page, week5, ["Ada", "Bayo"]);
  await page.goto(app.url + `#/assessment?session=${week5}`);
  await card(page, "Bayo").waitFor();
  await card(page, "Ada").waitFor();
  await viaStore(page, [completed("bayo-5", ids.get("Bayo")!, 5, { class_session_id: week5 })]);
  await page.goto(app.url + `#/session?id=${week5}`);
  await page.getByRole("button", { name: "End session" }).click();
  await page.getByText(/is done\.$/).waitFor();

  // Week 6: Ada comes back as catch-up; Bayo does not.
  const week6 = await newSession(page, localDate(0));
  await checkIn(page, week6, ["Ada", "Bayo"]);
  await page.goto(app.url + `#/assessment?session=${week6}`);
  await card(page, "Ada").getByText("Catch-up").waitFor();
  await card(page, "Ada").getByText("On the list last time, not assessed").waitFor();
  expect(await card(page, "Bayo").getByText("Catch-up").count()).toBe(0);

  // Once Ada is assessed, opening the page clears her flag.
  await viaStore(page, [completed("ada-6", ids.get("Ada")!, 6, { class_session_id: week6 })]);
  await page.goto(app.url + "#/sessions");
  await page.goto(app.url + `#/assessment?session=${week6}`);
  await card(page, "Ada").getByText("Done").waitFor();
  tables = await viaStore(page);
  const ada = tables.students.find((s) => s.student_id === ids.get("Ada"))!;
  expect(ada.active_flags).not.toContain("FLAG_ABSENT_CATCHUP");
});

it("refuses overlapping round windows, and counts a Baseline done twice once when rounds are compared", { timeout: 240000 }, async () => {
  const page = await app.open("", { viewport: { width: 1366, height: 800 }, serviceWorkers: "block" });
  await setUpLeadClub(page);
  await addChildren(page, app.url, [{ name: "Uche" }, { name: "Nneka" }]);

  // Overlapping windows are refused with the rule's message and nothing is stored.
  await page.goto(app.url + "#/settings/cohort");
  await page.getByRole("checkbox", { name: /^Run the big assessment/ }).check();
  await page.getByLabel("Baseline: to week").fill("12");
  await page.getByRole("button", { name: "Save" }).click();
  await page.getByText("The three windows go in order (start, middle, end) and do not overlap.").waitFor();
  expect(((await viaStore(page)).cohorts[0]!.config as Rec).wave_windows).toBeUndefined();
  await page.screenshot({ path: "build/settings-waves-1366.png", fullPage: true });

  // The defaults are sound: the big assessment is switched on.
  await page.getByLabel("Baseline: to week").fill("2");
  await page.getByRole("button", { name: "Save" }).click();
  await page.getByText("Settings saved.").waitFor();
  const tables = await viaStore(page);
  expect((tables.cohorts[0]!.config as Rec).wave_windows).toEqual({
    BASELINE: { from_week: 1, to_week: 2 },
    MIDLINE: { from_week: 12, to_week: 13 },
    ENDLINE: { from_week: 24, to_week: 25 },
  });

  // Uche did Baseline twice (the first run was redone a week later); Nneka once.
  const ids = new Map(tables.students.map((s) => [s.display_name as string, s.student_id as string]));
  const wave = (rate: number) => ({
    wave: "BASELINE",
    form_id: "WAVE_A",
    letter: { rate_per_min: rate, skipped_by_rule: false },
    nonword: { rate_per_min: 0, skipped_by_rule: false },
    orf: { rate_per_min: rate, skipped_by_rule: false },
    comprehension: { asked: 5, correct: 4 },
    rti_profile: "BEGINNER",
  });
  await viaStore(page, [
    completed("u-1", ids.get("Uche")!, 1, { wave: wave(10) }),
    completed("u-2", ids.get("Uche")!, 2, { wave: wave(20) }),
    completed("n-1", ids.get("Nneka")!, 1, { wave: wave(30) }),
  ]);
  await page.goto(app.url + "#/waves");
  const baseline = page.locator(".asm-round").filter({ hasText: "Baseline (week 1)" });
  await baseline.getByText("children tested").waitFor();
  expect(await baseline.locator("p").first().textContent()).toBe("2 children tested");
  // The mean passage rate counts Uche's newer run only: (20 + 30) / 2.
  expect(await baseline.getByRole("row", { name: /Passage/ }).locator("td").first().textContent()).toBe("25");
  await page.getByText("Uche: Baseline (1 older run not counted)").waitFor();
  await page.screenshot({ path: "build/waves-1366.png", fullPage: true });

  // The big assessment's tab: Baseline done by both; nobody due.
  await page.goto(app.url + "#/assessment/big");
  await page.getByRole("heading", { name: "Done (2)" }).waitFor();
  await page.screenshot({ path: "build/assessment-big-1366.png", fullPage: true });
  await page.setViewportSize({ width: 390, height: 844 });
  for (const path of ["#/waves", "#/assessment/big"]) {
    await page.goto(app.url + path);
    await page.locator(".asm-page").waitFor();
    expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(390);
  }
  await page.screenshot({ path: "build/assessment-big-390.png", fullPage: true });
  await page.goto(app.url + "#/waves");
  await page.locator(".asm-round").first().waitFor();
  await page.screenshot({ path: "build/waves-390.png", fullPage: true });
});

it("shows the skill checks asked for in class or waiting before a move-up, and the placement asked for, and starts them", { timeout: 240000 }, async () => {
  const page = await app.open("", { viewport: { width: 1366, height: 800 }, serviceWorkers: "block" });
  await setUpLeadClub(page);
  await addChildren(page, app.url, [{ name: "Obi" }, { name: "Ngozi" }, { name: "Emeka" }]);
  const id = await newSession(page, localDate(0));
  await checkIn(page, id, "all");
  const week = (await viaStore(page)).classSessions.find((s) => s.class_session_id === id)!.week_number;
  const ids = new Map((await viaStore(page)).students.map((s) => [s.display_name as string, s.student_id as string]));

  // Ngozi: a skill check on letters with a note; Emeka: a placement without one; Obi: a request already done,
  // but placed last week at L2 in Fundamental 1, so his move-up waits for its made-up word check.
  const note = (noteId: string, child: string, type: string, status: string, extra: Rec = {}): Rec => ({
    id: noteId,
    student_id: ids.get(child),
    session_id: id,
    week_number: week,
    lesson_ref: null,
    device_id: "dev",
    recorded_at: `${localDate(0)}T09:30:00.000Z`,
    signal_type: "SUSPECTED_GAP",
    skill_domains: ["letters"],
    tags: ["letter_b_d"],
    suspected_items: { letters: ["b", "d"], phonemes: [], words: [], grammar: [] },
    trigger: {
      type,
      mode: "QUEUE_FOR_BUDDY",
      prefill_subtests: type === "TYPE2_EGRA" ? ["subtest1_letters"] : [],
      status,
    },
    ...extra,
  });
  await viaStore(page, [], [
    note("obs-ngozi", "Ngozi", "TYPE2_EGRA", "QUEUED", { note: "Mixes b and d on the chart" }),
    note("obs-emeka", "Emeka", "TYPE1_TARL", "QUEUED"),
    note("obs-obi", "Obi", "TYPE2_EGRA", "DONE"),
  ], [{ student_id: ids.get("Obi"), current_group: "UGO_A1", group_assigned_at: `${localDate(-35)}T08:00:00.000Z` }]);
  await viaStore(page, [completed("obi-1", ids.get("Obi")!, (week as number) - 1, { computed_result: { assigned_level: "L2" } })]);

  await page.goto(app.url + "#/assessment");
  const ngozi = card(page, "Ngozi");
  await ngozi.getByText("Skill check", { exact: true }).waitFor();
  await ngozi.getByText("Mixes b and d on the chart").waitFor();
  await ngozi.getByText("Ada", { exact: true }).waitFor();
  // The skill check comes before the placement on the card.
  expect(await ngozi.locator(".asm-kind").allTextContents()).toEqual(["Skill check", "Placement"]);
  const emeka = card(page, "Emeka");
  await emeka.getByText("Teacher nominated").waitFor();
  await emeka.getByText("Suggested in class").waitFor();
  expect(await emeka.locator(".asm-kind").allTextContents()).toEqual(["Placement"]);
  const obi = card(page, "Obi");
  await obi.getByText("Ready for F2? 30-second made-up word check first").waitFor();
  await obi.getByText("Move up?").waitFor();
  expect(await obi.locator(".asm-kind").allTextContents()).toEqual(["Skill check", "Placement"]);
  await page.screenshot({ path: "build/assessment-nominated-1366.png", fullPage: true });
  await page.setViewportSize({ width: 390, height: 844 });
  await page.goto(app.url + "#/assessment/placement");
  await page.goto(app.url + "#/assessment");
  await card(page, "Ngozi").getByText("Skill check", { exact: true }).waitFor();
  expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(390);
  await page.screenshot({ path: "build/assessment-nominated-390.png", fullPage: true });

  // Start opens the skill check for the note with its parts.
  await page.getByRole("button", { name: "Start skill check: Ngozi" }).click();
  await page.waitForFunction(() => location.hash.startsWith("#/student/assess?"));
  const q = await page.evaluate(() => Object.fromEntries(new URLSearchParams(location.hash.split("?")[1])));
  expect(q).toEqual({ id: ids.get("Ngozi"), obs: "obs-ngozi", prefill: "subtest1_letters" });

  // Obi's button opens the move-up check.
  await page.goto(app.url + "#/assessment");
  await page.getByRole("button", { name: "Start skill check: Obi" }).click();
  await page.waitForFunction(() => location.hash.startsWith("#/student/assess?"));
  await page.getByRole("heading", { name: /^Made-up word check/ }).waitFor();
});

/** A finished big assessment as the run stores it: the gate's placement result and the round's scores. */
function bigRun(id: string, student: string, wave: "BASELINE" | "MIDLINE", week: number, level: string, rates: [number, number, number]): Rec {
  // Sixty seconds with no wrong item: the rate is the number read.
  const timed = (n: number): Rec => ({
    skipped_by_rule: false,
    early_stop: false,
    elapsed_sec: 60,
    last_item_index: n,
    incorrect_indices: [],
    correct_count: n,
    rate_per_min: n,
  });
  return completed(id, student, week, {
    form_id: "WAVE_A",
    source: "APP",
    class_session_id: null,
    path: [],
    verbal_assent_granted: true,
    tag_counts: {},
    duration_sec: 600,
    computed_result: { assigned_level: level, recommended_group: null, diagnostic_flags: [], promotion_eligible: false },
    wave: {
      wave,
      form_id: "WAVE_A",
      letter: timed(rates[0]),
      nonword: timed(rates[1]),
      orf: timed(rates[2]),
      comprehension: { asked: 2, correct: 1, items: [] },
      rti_profile: rates[2] <= 0 ? "NONREADER" : rates[2] <= 20 ? "BEGINNER" : "INSTRUCTIONAL",
      l1_flags: [],
      note: "",
    },
  });
}

it("compares the Baseline and Midline rounds: mean rates, their change and the level moves", { timeout: 240000 }, async () => {
  const page = await app.open("", { viewport: { width: 1366, height: 800 }, serviceWorkers: "block" });
  await setUpLeadClub(page);
  await addChildren(page, app.url, [{ name: "Uche" }, { name: "Nneka" }, { name: "Obi" }, { name: "Chika" }]);
  await page.goto(app.url + "#/settings/cohort");
  await page.getByRole("checkbox", { name: /^Run the big assessment/ }).check();
  await page.getByRole("button", { name: "Save" }).click();
  await page.getByText("Settings saved.").waitFor();
  const ids = new Map((await viaStore(page)).students.map((s) => [s.display_name as string, s.student_id as string]));
  const child = (n: string) => ids.get(n)!;

  // Uche moves up a level, Nneka stays, Obi drops one; Chika took only the Baseline.
  await viaStore(page, [
    bigRun("u-b", child("Uche"), "BASELINE", 1, "L1", [20, 5, 10]),
    bigRun("n-b", child("Nneka"), "BASELINE", 1, "L2", [30, 10, 30]),
    bigRun("o-b", child("Obi"), "BASELINE", 2, "L3", [40, 15, 40]),
    bigRun("c-b", child("Chika"), "BASELINE", 1, "L0", [0, 0, 0]),
    bigRun("u-m", child("Uche"), "MIDLINE", 12, "L2", [30, 4, 25]),
    bigRun("n-m", child("Nneka"), "MIDLINE", 12, "L2", [30, 8, 36]),
    bigRun("o-m", child("Obi"), "MIDLINE", 13, "L2", [30, 12, 34]),
  ]);
  await page.goto(app.url + "#/waves");
  const round = (label: string) => page.locator(".asm-round").filter({ hasText: label });
  await round("Midline (week 12)").getByText("children tested").waitFor();
  expect(await round("Baseline (week 1)").locator("p").first().textContent()).toBe("4 children tested");
  expect(await round("Midline (week 12)").locator("p").first().textContent()).toBe("3 children tested");

  const pair = page.locator(".asm-pair").filter({ has: page.getByRole("heading", { name: "Baseline → Midline" }) });
  await pair.getByText("3 children took both rounds · 1 up, 1 same, 1 down").waitFor();
  // Means over the three children with both rounds (Chika's Baseline is left out of the pair).
  const means = async (name: string) => pair.getByRole("row", { name: new RegExp(`^${name}`) }).locator("td").allTextContents();
  expect(await means("Letters")).toEqual(["30", "30", "no change"]);
  expect(await means("Made-up words")).toEqual(["10", "8", "−2"]);
  expect(await means("Passage")).toEqual(["26.7", "31.7", "+5"]);
  const moves = pair.getByRole("table", { name: "Level moves Baseline → Midline" });
  const row = async (level: string) => moves.getByRole("row", { name: new RegExp(`^${level} `) }).locator("td").allTextContents();
  expect(await row("L1")).toEqual(["0", "0", "1", "0", "0"]);
  expect(await row("L2")).toEqual(["0", "0", "1", "0", "0"]);
  expect(await row("L3")).toEqual(["0", "0", "1", "0", "0"]);
  // Nobody has an Endline yet.
  const later = page.locator(".asm-pair").filter({ has: page.getByRole("heading", { name: "Midline → Endline" }) });
  await later.getByText("0 children took both rounds").waitFor();
  await page.screenshot({ path: "build/waves-pair-1366.png", fullPage: true });
  // On a phone the frame changes its layout after the resize: wait for it before measuring.
  await page.setViewportSize({ width: 390, height: 844 });
  await page.goto(app.url + "#/assessment/big");
  await page.goto(app.url + "#/waves");
  await page.locator(".asm-pair").first().waitFor();
  expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(390);
  await page.screenshot({ path: "build/waves-pair-390.png", fullPage: true });
});
