// The big assessment's rounds compared, one cycle at a time: per round the children tested, each measure's
// zeros, rule skips and mean rate, levels, reading profiles and the benchmark; then Baseline→Midline and
// Midline→Endline with the mean changes and the level moves. A round done twice counts once (the newest).
import { useEffect, useMemo, useState } from "preact/hooks";
import { linkTo, navigate, useRoute } from "../app/route";
import { Card, Notice, PageHeader, Select } from "../ui";
import { useUnlock } from "../auth/unlock";
import type { Obj } from "../core/assess";
import {
  cycleSpan,
  replacedWaves,
  waveSummary,
  type ReplacedGroup,
  type Wave,
  type WavePairSummary,
  type WaveRoundSummary,
} from "../core/assess-queue";
import type { Cohort, Student } from "../core/roster";
import { NoClub } from "../roster/common";
import { errorText, todayLocal } from "../roster/data";
import { Loading } from "./common";
import "./assessment.css";
import { loadRecords, weekOfToday } from "./data";

const WAVES: [Wave, string][] = [
  ["BASELINE", "Baseline (week 1)"],
  ["MIDLINE", "Midline (week 12)"],
  ["ENDLINE", "Endline (week 24)"],
];
const WAVE_SHORT: Record<Wave, string> = { BASELINE: "Baseline", MIDLINE: "Midline", ENDLINE: "Endline" };
const MEASURES: ["letter" | "nonword" | "orf", string][] = [
  ["letter", "Letters"],
  ["nonword", "Made-up words"],
  ["orf", "Passage"],
];
const LEVELS = ["L0", "L1", "L2", "L3", "L4"] as const;
const PROFILES: [keyof WaveRoundSummary["profiles"], string][] = [
  ["NONREADER", "Non-reader"],
  ["BEGINNER", "Beginner reader"],
  ["INSTRUCTIONAL", "Reads with support"],
  ["FLUENT", "Fluent reader"],
  ["NEXT_LEVEL_READY", "Ready for the next level"],
];

interface Loaded {
  students: Student[];
  assessments: Obj[];
}

export default function WavesPage() {
  const unlock = useUnlock();
  const route = useRoute();
  const cohort = (unlock.cohort as Cohort | null) ?? null;
  const [data, setData] = useState<Loaded | null>(null);
  const [error, setError] = useState("");
  const cohortId = cohort?.cohort_id;
  useEffect(() => {
    if (!cohort) return;
    loadRecords(cohort.cohort_id)
      .then((r) => setData({ students: r.students, assessments: r.assessments }))
      .catch((e: unknown) => setError(`Could not open the list: ${errorText(e)}`));
  }, [cohortId]);

  const config = (cohort?.config ?? {}) as Obj;
  const todayWeek = cohort ? weekOfToday(cohort, todayLocal()) : null;
  // The cycles that hold a big assessment, and the cycle of today.
  const cycles = useMemo(() => {
    if (!data) return [];
    const weeks = new Set<number>();
    if (todayWeek) weeks.add(todayWeek);
    for (const a of data.assessments) if (a.wave && typeof a.week_number === "number") weeks.add(a.week_number);
    const byFrom = new Map<number, { from: number; to: number }>();
    for (const w of weeks) {
      const span = cycleSpan(config, w);
      byFrom.set(span.from, span);
    }
    return [...byFrom.values()].sort((a, b) => a.from - b.from);
  }, [data, cohortId, todayWeek]);

  if (!cohort) return <NoClub />;
  if (error) return <Notice tone="error">{error}</Notice>;
  if (!data) return <Loading />;

  const asked = Number(route.query.week);
  const week = Number.isInteger(asked) && asked >= 1 ? asked : (todayWeek ?? cycles[0]?.from ?? null);
  const summary = waveSummary(data.students, data.assessments, benchmarkOf(config), config, week);
  const replaced = replacedWaves(data.assessments, config).filter((g) => {
    const a = data.assessments.find((x) => x.assessment_id === g.kept_id);
    const w = typeof a?.week_number === "number" ? a.week_number : null;
    return w !== null && w >= summary.cycle.from && w <= summary.cycle.to;
  });
  const names = new Map(data.students.map((s) => [s.student_id, s.display_name]));

  return (
    <section class="asm-page">
      <PageHeader
        title="Big assessment rounds"
        subtitle={`Weeks ${summary.cycle.from}–${summary.cycle.to}`}
        actions={<a href={linkTo("/assessment/big")}>Back to the big assessment</a>}
      />
      {cycles.length > 1 && (
        <Select
          aria-label="Cycle"
          value={String(summary.cycle.from)}
          onChange={(e) => navigate("/waves", { week: e.currentTarget.value })}
          options={cycles.map((c) => [String(c.from), `Weeks ${c.from}–${c.to}`])}
        />
      )}
      <div class="asm-rounds">
        {WAVES.map(([w, label]) => (
          <Round key={w} label={label} round={summary.waves[w]} />
        ))}
      </div>
      {summary.pairs.map((p) => (
        <Pair key={p.from} pair={p} />
      ))}
      {replaced.length > 0 && <Replaced groups={replaced} names={names} />}
    </section>
  );
}

function benchmarkOf(config: Obj): { fluency_ref_cwpm?: number | null; comp_ref_ratio?: number | null } {
  const n = (v: unknown) => (typeof v === "number" ? v : null);
  return { fluency_ref_cwpm: n(config.fluency_ref_cwpm), comp_ref_ratio: n(config.comp_ref_ratio) };
}

function Round({ label, round }: { label: string; round: WaveRoundSummary }) {
  return (
    <Card title={label} class="asm-round">
      <p>
        <strong>{round.tested}</strong> {round.tested === 1 ? "child tested" : "children tested"}
      </p>
      {round.tested > 0 && (
        <>
          <table class="asm-small">
            <thead>
              <tr>
                <th>Measure</th>
                <th>Mean per minute</th>
                <th>Scored 0</th>
                <th>Skipped by rule</th>
              </tr>
            </thead>
            <tbody>
              {MEASURES.map(([m, name]) => (
                <tr key={m}>
                  <th scope="row">{name}</th>
                  <td>{round.measures[m].mean_rate}</td>
                  <td>{round.measures[m].zero}</td>
                  <td>{round.measures[m].skipped}</td>
                </tr>
              ))}
            </tbody>
          </table>
          <p>Levels: {LEVELS.map((l) => `${l} ${round.levels[l]}`).join(" · ")}</p>
          <p>Profiles: {PROFILES.filter(([p]) => round.profiles[p] > 0).map(([p, n]) => `${n} ${round.profiles[p]}`).join(" · ") || "—"}</p>
        </>
      )}
      <p>At the benchmark: {round.benchmark.text}</p>
    </Card>
  );
}

function Pair({ pair }: { pair: WavePairSummary }) {
  const title = `${WAVE_SHORT[pair.from]} → ${WAVE_SHORT[pair.to]}`;
  return (
    <Card title={title} class="asm-pair">
      <p>
        {pair.children} {pair.children === 1 ? "child took both rounds" : "children took both rounds"}
        {pair.children > 0 && ` · ${pair.up} up, ${pair.same} same, ${pair.down} down`}
      </p>
      {pair.children > 0 && (
        <div class="asm-scroll">
          <table class="asm-small">
            <thead>
              <tr>
                <th>Measure</th>
                <th>{WAVE_SHORT[pair.from]}</th>
                <th>{WAVE_SHORT[pair.to]}</th>
                <th>Change</th>
              </tr>
            </thead>
            <tbody>
              {MEASURES.map(([m, name]) => (
                <tr key={m}>
                  <th scope="row">{name}</th>
                  <td>{pair.means[m].from}</td>
                  <td>{pair.means[m].to}</td>
                  <td>{pair.means[m].change_text}</td>
                </tr>
              ))}
            </tbody>
          </table>
          <table class="asm-small asm-matrix" aria-label={`Level moves ${title}`}>
            <thead>
              <tr>
                <th>From \ to</th>
                {LEVELS.map((l) => (
                  <th key={l}>{l}</th>
                ))}
              </tr>
            </thead>
            <tbody>
              {LEVELS.map((from, i) => (
                <tr key={from}>
                  <th scope="row">{from}</th>
                  {LEVELS.map((to, j) => (
                    <td key={to}>{pair.levels[i]?.[j] ?? 0}</td>
                  ))}
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
    </Card>
  );
}

function Replaced({ groups, names }: { groups: ReplacedGroup[]; names: Map<string, string> }) {
  return (
    <Card title="Rounds done again">
      <p>Only the newest run of a round counts; the older ones stay stored.</p>
      <ul class="asm-names">
        {groups.map((g) => (
          <li key={`${g.student_id}-${g.wave}`}>
            {names.get(g.student_id) ?? g.student_id}: {WAVE_SHORT[g.wave]} ({g.replaced_ids.length}{" "}
            {g.replaced_ids.length === 1 ? "older run" : "older runs"} not counted)
          </li>
        ))}
      </ul>
    </Card>
  );
}
