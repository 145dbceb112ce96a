// Typed wrappers for the core's phonics course rules: sounds, word banks, decodability, units and
// quizzes, chains, display cells, bottle caps, trap cards, lesson codes and Igbo letters.
import { callValue } from "./core";
import type { Band, KnownContent, PhonicsStatus, Team, ThemePackId } from "./programme";

export type SoundType = "STRETCHABLE" | "BOUNCY" | "VOWEL";
export interface Phoneme {
  id: string;
  jolly_group: number;
  grapheme: string;
  spellings: string[];
  ipa: string;
  sound_type: SoundType;
  audio_asset_path: string;
  action_cue: string;
  igbo_transfer_note?: {
    type: "PHONOLOGY_CONFLICT" | "ORTHOGRAPHY_BLIND_SPOT" | "LOCAL_ACCENT" | "POSITIVE_BRIDGE";
    prompt_text: string;
    minimal_pairs?: [string, string][];
    await_success?: true;
  };
  needs_review: boolean;
}

/** Layer-1 word: sound boxes with their sound ids ("" when a box names no single sound). */
export interface WordRecord {
  word: string;
  phoneme_boxes: string[];
  phoneme_ids: string[];
  blending_mode: "CONTINUOUS" | "SUCCESSIVE";
}
export interface PatternSegment {
  text: string;
  sound: string;
  pattern: string | null;
  mark: "arc" | "dash" | "dot";
  stop?: true;
}
/** Layer-2 word built from a pattern spec ("c a* k e*", "r u nn^ + i ng"). */
export interface PatternWord {
  word: string;
  spec: string;
  segments: PatternSegment[];
  syllables: string[];
  patterns: string[];
  features: string[];
  clusters: { start?: string; end?: string };
  suffix?: { suffix: string; base: string };
  caps: { parts: string[]; marks: { silent?: number[]; magic_e?: { vowel: number; e: number } } };
  needs_review: boolean;
}
export type SpecPiece =
  | { kind: "spelling"; text: string; sound: string | null; star: boolean; double: boolean }
  | { kind: "syllable" | "suffix" };

export interface TrickyWord {
  word: string;
  tricky_indices: number[];
  jolly?: { order: number; step: 1 | 2 | 3; unit: string; band: string };
}
export interface ContrastPack {
  id: string;
  words: string[];
  tags: string[];
  phoneme_ids: string[];
  note: string;
  source: "PRD" | "ADDED";
  needs_review: boolean;
}
/** Content arguments take null for the built-in content; a lexicon's missing parts are built-in too. */
export interface Lexicon {
  phonemes?: Phoneme[] | null;
  layer1?: WordRecord[] | null;
  layer2?: PatternWord[] | null;
  tricky?: (TrickyWord | string)[] | null;
  names?: string[] | null;
}

export type WordCategory = "decodable" | "tricky" | "out" | "name";
export interface JudgedWord {
  text: string;
  word: string;
  category: WordCategory;
  source: "bank1" | "bank2" | "rules" | null;
  cut: string[];
  missing: string[];
}
export interface DecodabilityResult {
  words: JudgedWord[];
  counted: number;
  decodable: number;
  tricky: number;
  out: number;
  ratio: number;
  out_words: string[];
  names: string[];
  guessed: string[];
}
export type TextKind = "MINIBOOK" | "P4_SENTENCES" | "INT_PASSAGE";
export type Threshold = TextKind | { min_ratio: number; max_out: number | null };

export type QuizKind = "SAY_SOUND" | "PICK_PICTURE" | "BLEND_WORD" | "SEGMENT_WORD" | "READ_TRICKY" | "STORY_QUESTION";
export interface QuizItem {
  quiz_item_id: string;
  source_unit?: string;
  is_transfer_item: boolean;
  skill_id: string;
  kind: QuizKind;
  target?: string;
  picture?: { choices?: string[]; answer?: string; [k: string]: unknown };
  coda?: boolean;
  prompt_en?: string;
  answer_hint?: string;
}
export interface UnitLesson {
  unit: string;
  title: string;
  host: "MASCOT_UGO" | "MASCOT_ODUM" | "MASCOT_ENYI" | "MASCOT_MBE";
  new_phonemes: string[];
  review_phonemes: string[];
  warmup: { contrast_pack_ids: string[]; mouth_theatre: { say: string; tip: string }[] };
  song: { title: string; bpm: number; lines: { text: string; action: string; beats: number }[]; needs_review: boolean };
  mini_story: {
    panels: { text_en: string; picture: Record<string, unknown>; igbo_words?: { igbo: string; en: string }[] }[];
    target_words: string[];
    needs_review: boolean;
  };
  phonics_steps: { blend_words: string[]; elkonin_words: string[]; tricky_words: string[] };
  story_id?: string;
  quiz_bank: QuizItem[];
  closing: { en: string; igbo: string; needs_review: boolean };
  traps?: { diphthongs?: string[]; clusters?: string[]; stress?: string[] };
  enyi_task: { why: string; nouns: string[]; verbs: string[]; needs_review: boolean };
  [k: string]: unknown;
}
export interface PhonicsCatalog {
  phonemes: Phoneme[];
  layer1: WordRecord[];
  layer2: PatternWord[];
  tricky: TrickyWord[];
  families: { words: string[]; hint: string; needs_review: boolean }[];
  names: string[];
  packs: ContrastPack[];
  traps: Record<string, unknown>;
  alien_words: Record<string, unknown>;
  lessons: UnitLesson[];
}

/** A chain word: "h|a|t", plain letters (cut like alien words), or a display word with boxes. */
export type ChainWord = string | { boxes?: (string | { text: string })[]; segments?: { text: string }[] };
export interface ChainFrame {
  word: string[];
  changed: number | null;
  previous: { word: string[]; changed: number | null } | null;
  step: { kind: "CHANGE" | "ADD" | "REMOVE"; index: number } | null;
}
export interface DisplayWord {
  word: string;
  boxes: { text: string; mark: "dot" | "dash"; stop?: true }[];
}
export interface DisplayCell {
  index: number;
  text: string;
  mark: "none" | "digraph" | "stop" | "vowel" | "consonant";
  stop: boolean;
  sound: number[];
  phoneme: string | null;
}
export interface DisplayCells {
  word: string;
  cells: DisplayCell[];
  marks: string[];
  stop: boolean;
  arc: { from: number; to: number } | null;
  gloss: string | null;
  tricky: boolean;
}
export interface CapGroup {
  tokens: { letter: string; face: "vowel" | "consonant" | "silent" | "other"; magic: "long" | "e" | null }[];
  linked: boolean;
}
export type TrapKind = "PAIR" | "DIPHTHONG" | "CLUSTER" | "STRESS";
export interface TrapCard {
  kind: TrapKind;
  id: string;
  key: string;
  words?: unknown[];
  [k: string]: unknown;
}
export interface TrapState {
  key: string;
  revealed: boolean;
  pick: number | null;
  runs: number;
  quiz: boolean;
}
export type TrapAction = { type: "go" } | { type: "pick"; index: number } | { type: "quiz"; random: number } | { type: string };

// --- sounds and plans
export const phonemeById = (id: string): Phoneme | null => callValue("programme.phonemeById", [id]);
export const soundsThroughGroup = (group: number): string[] => callValue("programme.soundsThroughGroup", [group]);
export const phonemeAudioPath = (id: string): string => callValue("programme.phonemeAudioPath", [id]);
export const shortPhonemeAudioPath = (path: string): string => callValue("programme.shortPhonemeAudioPath", [path]);
export const phonicsPlanOf = (cohort: unknown): Record<Team, { start_week: number; start_jolly_group: number } | null> =>
  callValue("programme.phonicsPlanOf", [cohort]);
export const teamPhonicsStatus = (cohort: unknown, team: Team, week: number): PhonicsStatus =>
  callValue("programme.teamPhonicsStatus", [cohort, team, week]);
export const focusSounds = (status: PhonicsStatus): string[] => callValue("programme.focusSounds", [status]);
export const taughtSounds = (status: PhonicsStatus): string[] => callValue("programme.taughtSounds", [status]);

// --- word banks
export const buildWordRecord = (phonemes: Phoneme[] | null, word: string, spec: string | null = null): WordRecord =>
  callValue("programme.buildWordRecord", [phonemes, word, spec]);
export const decodableWords = (words: WordRecord[] | null, known: string[], focus: string[]): WordRecord[] =>
  callValue("programme.decodableWords", [words, known, focus]);
export const decodableWordsForStatus = (bank: WordRecord[] | null, status: PhonicsStatus): WordRecord[] =>
  callValue("programme.decodableWordsForStatus", [bank, status]);
export const findWord = <W extends { word: string }>(words: W[] | null, text: string): W | null =>
  callValue("programme.findWord", [words, text]);
export const parsePatternSpec = (spec: string): { pieces: SpecPiece[]; issues: string[] } =>
  callValue("programme.parsePatternSpec", [spec]);
export const buildPatternWord = (spec: string): PatternWord => callValue("programme.buildPatternWord", [spec]);
export const trickyRuns = (trickyWord: TrickyWord | string): { text: string; tricky: boolean }[] =>
  callValue("programme.trickyRuns", [trickyWord]);
export const contrastPacksFor = (packs: ContrastPack[] | null, tags: string[], focus: string[]): ContrastPack[] =>
  callValue("programme.contrastPacksFor", [packs, tags, focus]);
export const phonicsCatalog = (): PhonicsCatalog => callValue("programme.phonicsCatalog", []);
export const contrastTags = (): {
  tags: { tag: string; kind: "EXEMPT" | "ERROR" | "MODIFIER"; label: string }[];
  exempt: string[];
  errors: string[];
  all: string[];
} => callValue("programme.contrastTags", []);

// --- decodability
export const checkDecodable = (text: string, known: KnownContent, lexicon: Lexicon | null = null): DecodabilityResult =>
  callValue("programme.checkDecodable", [text, known, lexicon]);
export const checkDecodableAt = (
  text: string,
  band: Band,
  lesson: string,
  lexicon: Lexicon | null = null,
): DecodabilityResult => callValue("programme.checkDecodableAt", [text, band, lesson, lexicon]);
export const decodabilityIssues = (result: DecodabilityResult, threshold: Threshold): string[] =>
  callValue("programme.decodabilityIssues", [result, threshold]);

// --- units and quizzes
export const unitIndex = (unit: string): number => callValue("programme.unitIndex", [unit]);
export const isUnit = (code: string): boolean => callValue("programme.isUnit", [code]);
export const isReviewUnit = (unit: string): boolean => callValue("programme.isReviewUnit", [unit]);
export const unitForWeek = (config: unknown, team: Team, week: number): { unit: string; lesson_number: number } | null =>
  callValue("programme.unitForWeek", [config, team, week]);
export const unitLessonFor = (lessons: UnitLesson[] | null, config: unknown, team: Team, week: number): UnitLesson | null =>
  callValue("programme.unitLessonFor", [lessons, config, team, week]);
export const unitSkills = (lesson: UnitLesson | string, bank: WordRecord[] | null = null): string[] =>
  callValue("programme.unitSkills", [lesson, bank]);
export const quizItemTexts = (
  item: Partial<QuizItem>,
  bank: WordRecord[] | null = null,
): { skill_id: string; prompt_en: string; answer_hint: string } => callValue("programme.quizItemTexts", [item, bank]);
export const pickQuiz = (lesson: UnitLesson | string, n = 5, seed = 0): QuizItem[] =>
  callValue("programme.pickQuiz", [lesson, n, seed]);

// --- chains, alien words, labels
export const chainStep = (words: ChainWord[], index: number): ChainFrame => callValue("programme.chainStep", [words, index]);
export const chainWidthEm = (frame: ChainFrame): number => callValue("programme.chainWidthEm", [frame]);
export const alienWordBoxes = (word: string): DisplayWord => callValue("programme.alienWordBoxes", [word]);
export const soundLabelId = (label: string): string => callValue("programme.soundLabelId", [label]);

// --- display cells, bottle caps, trap cards
export const displayCells = (word: unknown): DisplayCells => callValue("programme.displayCells", [word]);
export const bottleCaps = (caps: PatternWord["caps"]): { groups: CapGroup[]; bridge: { from: number; to: number } | null } =>
  callValue("programme.bottleCaps", [caps]);
export const trapCard = (kind: TrapKind, id: string, library: unknown = null, packs: ContrastPack[] | null = null): TrapCard =>
  callValue("programme.trapCard", [kind, id, library, packs]);
export const trapCardState = (card: TrapCard): TrapState => callValue("programme.trapCardState", [card]);
export const trapCardAction = (card: TrapCard, state: TrapState | null, action: TrapAction): TrapState =>
  callValue("programme.trapCardAction", [card, state, action]);
export const trapCardView = (
  card: TrapCard,
  state: TrapState | null,
): { prompt: string | null; hand: "LEFT" | "RIGHT" | null; faces: ("HEARD" | "TRAP")[] | null } =>
  callValue("programme.trapCardView", [card, state]);

// --- lesson codes and Igbo letters
export const lessonCode = (season: ThemePackId, band: Band | "MENTOR", lesson: string): string =>
  callValue("programme.lessonCode", [season, band, lesson]);
export const seasonLessonCode = (season: ThemePackId, lesson: string): string =>
  callValue("programme.seasonLessonCode", [season, lesson]);
export const parseLessonCode = (text: string): { pack: ThemePackId; level: Band | null; lesson: string } | null =>
  callValue("programme.parseLessonCode", [text]);
export const IGBO_LETTERS = ["ị", "ọ", "ụ", "ṅ", "Ị", "Ọ", "Ụ", "Ṅ"] as const;
export const insertIgboLetter = (
  value: string,
  selectionStart: number | null,
  selectionEnd: number | null,
  letter: (typeof IGBO_LETTERS)[number],
): { value: string; caret: number } =>
  callValue("programme.insertIgboLetter", [value, selectionStart, selectionEnd, letter]);
export const hasIgboDots = (text: string): boolean => callValue("programme.hasIgboDots", [text]);
