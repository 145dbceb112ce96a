// Course tables and the week-to-lesson rule. Lessons advance one a week without end; a jump
// re-bases the count from its week, and a band's own jump beats the club's jump of the same week.
#include "programme/course.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "programme/calendar.hpp"
#include "programme/sounds.hpp"

namespace vrd::programme {

const char* const kBandLegend = "B1 = Fundamental 1, B2 = Fundamental 2.";

// Each band names its group code in `groups()` and the band that follows it, B1 to B2 to INT to
// ADV; ADV has none.
const std::vector<BandInfo>& bands() {
  static const std::vector<BandInfo> t = {
      {"B1", "Fundamental 1", "F1", "CIRCLE", "UGO_A1", "B2"},
      {"B2", "Fundamental 2", "F2", "SQUARE", "UGO_A2", "INT"},
      {"INT", "Intermediate", "INT", "TRIANGLE", "ODUM_B", "ADV"},
      {"ADV", "Advanced", "ADV", "DIAMOND", "ENYI_C", std::nullopt},
  };
  return t;
}

// MIXED_BC has no band, so `bandOfGroup` gives nothing for it. UGO_A maps to B1 here, but
// `bandOfResult` splits it by level.
const std::vector<GroupInfo>& groups() {
  static const std::vector<GroupInfo> t = {
      {"UGO_A", "Fundamental", "F1/F2", "B1", "UGO"},
      {"UGO_A1", "Fundamental 1", "F1", "B1", "UGO"},
      {"UGO_A2", "Fundamental 2", "F2", "B2", "UGO"},
      {"ODUM_B", "Intermediate", "INT", "INT", "ODUM"},
      {"ENYI_C", "Advanced", "ADV", "ADV", "ENYI"},
      {"MIXED_BC", "Intermediate + Advanced", "INT + ADV", std::nullopt, "ODUM"},
  };
  return t;
}

const std::vector<std::string>& teams() {
  static const std::vector<std::string> t = {"UGO", "ODUM", "ENYI"};
  return t;
}

const std::vector<LabelledCode>& readingLevels() {
  static const std::vector<LabelledCode> t = {
      {"UNASSESSED", "Not assessed"}, {"L0", "L0 · Pre-letters"}, {"L1", "L1 · Letters"},
      {"L2", "L2 · Words"},           {"L3", "L3 · Paragraph"},   {"L4", "L4 · Story"},
  };
  return t;
}

// WHOLE is not a band, so `jumpsFor` gives that track only the club's jumps.
const std::vector<LabelledCode>& tracks() {
  static const std::vector<LabelledCode> t = {
      {"WHOLE", "Whole class"}, {"B1", "Fundamental 1"}, {"B2", "Fundamental 2"},
      {"INT", "Intermediate"},  {"ADV", "Advanced"},
  };
  return t;
}

const std::vector<std::string>& tiers() {
  static const std::vector<std::string> t = {"B1", "B2", "INT", "ADV", "MENTOR"};
  return t;
}

// A code's position plus one is its lesson number, and `positionOfIndex` indexes this list by
// lesson number minus one.
const std::vector<std::string>& lessonCodes() {
  static const std::vector<std::string> t = {"L01", "L02", "L03", "L04", "L05", "L06",
                                             "L07", "L08", "L09", "L10", "L11", "L12"};
  return t;
}

const std::vector<SeasonTheme>& seasonAThemes() {
  static const std::vector<SeasonTheme> t = {
      {"L01", "Hello, Rodi Dada!", "Nnọọ!"},
      {"L02", "Morning at Home", "Ụtụtụ n’ụlọ"},
      {"L03", "Ada’s Red Mat", "Ute Uhie nke Ada"},
      {"L04", "The Hen and the Ram", "Ọkụkọ na Ebule"},
      {"L05", "A Hot Bus to Aba", "Ụgbọala Na-aga Aba"},
      {"L06", "At the Market", "N’ahịa"},
      {"L07", "Rain on the Farm", "Mmiri Ozuzo n’ugbo"},
      {"L08", "By the Niger River", "N’akụkụ Osimiri Niger"},
      {"L09", "Pepper Soup Day", "Ofe Nsala"},
      {"L10", "The Igwe’s Festival", "Emume Igwe"},
      {"L11", "Storytellers’ Week", "Ndị Na-akọ Akụkọ"},
      {"L12", "Show and Share Day", "Ụbọchị Mmechi"},
  };
  return t;
}

// Rows read band, lesson, focus text, sound ids, pattern ids, tricky words. `knownContent` sums
// them for lessons up to a given one, and sound ids survive only if the sound inventory has them.
const std::vector<FocusEntry>& focusTable() {
  static const std::vector<FocusEntry> t = {
      {"B1", "L01", "Group 1: s, a, t. Pure sounds, no added “uh”.", {"s", "a", "t"}, {}, {}},
      {"B1", "L02", "Group 1: i, p, n. First CVC words.", {"i", "p", "n"}, {}, {}},
      {"B1", "L03", "Group 2: c, k, ck, e.", {"c_k", "e"}, {}, {}},
      {"B1", "L04", "Group 2: h, r, m, d. First three-word phrases.", {"h", "r", "m", "d"}, {}, {}},
      {"B1", "L05", "Group 3: g, o, u.", {"g", "o", "u"}, {}, {}},
      {"B1", "L06", "Group 3: l, f, b. All 18 sounds of Groups 1–3.", {"l", "f", "b"}, {}, {}},
      {"B1",
       "L07",
       "Review Groups 1–3. First 7 tricky words: I, the, he, she, me, we, be.",
       {},
       {},
       {"I", "the", "he", "she", "me", "we", "be"}},
      {"B1", "L08", "Real and made-up words: blend, do not guess.", {}, {}, {}},
      {"B1", "L09", "Step into Group 4: ai, j, oa.", {"ai", "j", "oa"}, {}, {}},
      {"B1", "L10", "Group 4: ee, or. Reading short sentences alone. Review the 7 tricky words.", {"ee", "or"}, {}, {}},
      {"B1", "L11", "Mystery box: dictation with Groups 1–4 and the 7 tricky words.", {}, {}, {}},
      {"B1", "L12", "Show and share.", {}, {}, {}},
      {"B2", "L01", "Group 4: ai, j, oa.", {"ai", "j", "oa"}, {}, {}},
      {"B2", "L02", "Group 4: ie, ee, or.", {"ie", "ee", "or"}, {}, {}},
      {"B2", "L03", "Group 5: z, w, ng.", {"z", "w", "ng"}, {}, {}},
      {"B2", "L04", "Group 5: v, oo (long and short).", {"v", "oo_long", "oo_short"}, {}, {}},
      {"B2", "L05", "Group 6: y, x, ch.", {"y", "x", "ch"}, {}, {}},
      {"B2",
       "L06",
       "Group 6: sh, th (both sounds; th is shown, not corrected). Tricky words I, the.",
       {"sh", "th_voiced", "th_unvoiced"},
       {},
       {"I", "the"}},
      {"B2",
       "L07",
       "Group 7: qu, ou, oi. Tricky words he, she, me, we, be.",
       {"qu", "ou", "oi"},
       {},
       {"he", "she", "me", "we", "be"}},
      {"B2",
       "L08",
       "Group 7: ue, er, ar. All 42 sounds. Two-beat words. Tricky words was, to, do, are, all.",
       {"ue", "er", "ar"},
       {"two_syllable"},
       {"was", "to", "do", "are", "all"}},
      {"B2", "L09", "Tricky word of; review all 13. Reading a short passage smoothly.", {}, {}, {"of"}},
      {"B2",
       "L10",
       "Sound pairs review. Three “find it” and two “think” questions. Review the 13 tricky words.",
       {},
       {},
       {}},
      {"B2",
       "L11",
       "Reading a story with no sound buttons (42 sounds, 13 tricky words); fixing own mistakes.",
       {},
       {},
       {}},
      {"B2", "L12", "Show and share.", {}, {}, {}},
      {"INT", "L01", "Blends st-, sp-. Review the 13 tricky words.", {}, {"st-", "sp-"}, {}},
      {"INT", "L02", "Blends tr-, gr-, br-. One-minute paired reading.", {}, {"tr-", "gr-", "br-"}, {}},
      {"INT",
       "L03",
       "Magic e: a_e, i_e. Tricky words you, your, come, some, said.",
       {},
       {"a_e", "i_e"},
       {"you", "your", "come", "some", "said"}},
      {"INT",
       "L04",
       "Magic e: o_e, u_e, e_e. Tricky words here, there, they, go, no.",
       {},
       {"o_e", "u_e", "e_e"},
       {"here", "there", "they", "go", "no"}},
      {"INT",
       "L05",
       "Other spellings: ay, oy, ea. Tricky words so, my, one, by, only, old, like, have, live, give.",
       {},
       {"ay", "oy", "ea"},
       {"so", "my", "one", "by", "only", "old", "like", "have", "live", "give"}},
      {"INT", "L06", "End blends -nd, -st and cl-. First one-minute reading check.", {}, {"-nd", "-st", "cl-"}, {}},
      {"INT",
       "L07",
       "Other spellings: igh, ow (two sounds). Tricky words little, down, what, when, why, where, who, which.",
       {},
       {"igh", "ow"},
       {"little", "down", "what", "when", "why", "where", "who", "which"}},
      {"INT", "L08", "Other spellings: ir, ur, ew, aw / au / al.", {}, {"ir", "ur", "ew", "aw", "au", "al"}, {}},
      {"INT",
       "L09",
       "Word-end y (happy, sky); a vowel at the end of a beat says its name (ba-by). Spot-the-mistake reading.",
       {},
       {"-y", "y_ie", "long_vowel"},
       {}},
      {"INT", "L10", "Mind map, then write 3–4 linked sentences.", {}, {}, {}},
      {"INT", "L11", "Tricky words bingo with all 28 from Step 2. Last one-minute reading check.", {}, {}, {}},
      {"INT", "L12", "Show and share.", {}, {}, {}},
      {"ADV",
       "L01",
       "Check-in reading; go through all 72 tricky words. Four-part reading bookmark: predict, ask, clear up, sum up.",
       {},
       {},
       {}},
      {"ADV", "L02", "Grammar: nouns (black). Capital letters.", {}, {}, {}},
      {"ADV",
       "L03",
       "Grammar: pronouns (pink). Full stops, question marks, exclamation marks. Tricky words any, many, more.",
       {},
       {},
       {"any", "many", "more"}},
      {"ADV",
       "L04",
       "Grammar: verbs (red). Plan my own story #1. Tricky words before, other, were.",
       {},
       {},
       {"before", "other", "were"}},
      {"ADV",
       "L05",
       "Grammar: adjectives (blue). Make sentences longer. Tricky words because, want, saw.",
       {},
       {},
       {"because", "want", "saw"}},
      {"ADV",
       "L06",
       "Reading buddy training: pause, prompt, praise. Tricky words put, could, should.",
       {},
       {},
       {"put", "could", "should"}},
      {"ADV",
       "L07",
       "Grammar: adverbs (orange), -ly words. Tricky words would, right, two.",
       {},
       {"-ly"},
       {"would", "right", "two"}},
      {"ADV",
       "L08",
       "Grammar: joining words (purple). Write my own book #2. Tricky words four, goes, does.",
       {},
       {},
       {"four", "goes", "does"}},
      {"ADV",
       "L09",
       "Soft c, soft g and ph; the light vowel in long words (orange). 90-second close-the-book summary. Tricky words "
       "made, their, once.",
       {},
       {"soft_c", "soft_g", "ph", "schwa"},
       {"made", "their", "once"}},
      {"ADV",
       "L10",
       "Word endings -ed, -ing, -er, -est. Clapping long words (un-der-stand). Lead a group talk. Tricky words upon, "
       "always, also.",
       {},
       {"-ed", "-ing", "-er", "-est", "multi_syllable"},
       {"upon", "always", "also"}},
      {"ADV",
       "L11",
       "The last tricky words: eight, love, cover, after, every, mother, father (all 72). air, ear, are. Own book goes "
       "home to read to the family.",
       {},
       {"air", "ear", "are"},
       {"eight", "love", "cover", "after", "every", "mother", "father"}},
      {"ADV", "L12", "Show families the pause, prompt, praise way.", {}, {}, {}},
  };
  return t;
}

// Each step is a list of tricky words. `baseEntry` draws on the first two to say what INT and ADV
// pupils already know.
const std::vector<std::vector<std::string>>& trickyWordSteps() {
  static const std::vector<std::vector<std::string>> t = {
      {"I", "the", "he", "she", "me", "we", "be", "was", "to", "do", "are", "all", "of"},
      {"you",    "your", "come", "some", "said", "here",  "there", "they", "go",   "no",
       "so",     "my",   "one",  "by",   "only", "old",   "like",  "have", "live", "give",
       "little", "down", "what", "when", "why",  "where", "who",   "which"},
      {"any",    "many",  "more",  "before", "other", "were",  "because", "want",  "saw",    "put",   "could",
       "should", "would", "right", "two",    "four",  "goes",  "does",    "made",  "their",  "once",  "upon",
       "always", "also",  "of",    "eight",  "love",  "cover", "after",   "every", "mother", "father"},
  };
  return t;
}

// What a band knows before its own first lesson, built once. B1 knows nothing, B2 the sounds
// through group 3, INT the sounds through group 7 with two-beat words and the first tricky step,
// and ADV also the INT patterns and both steps. Unknown bands get an empty entry, and
// `std::less<>` lets a string_view look up without building a string.
const KnownContent& baseEntry(std::string_view band) {
  static const std::map<std::string, KnownContent, std::less<>> t = [] {
    const auto& steps = trickyWordSteps();
    std::map<std::string, KnownContent, std::less<>> m;
    m["B1"] = {};
    m["B2"] = {soundsThroughGroup(3), {}, {}};
    m["INT"] = {soundsThroughGroup(7), {"two_syllable"}, steps[0]};
    std::vector<std::string> advTricky = steps[0];
    advTricky.insert(advTricky.end(), steps[1].begin(), steps[1].end());
    m["ADV"] = {soundsThroughGroup(7),
                {"two_syllable", "st-", "sp-", "tr-", "gr-", "br-", "a_e",  "i_e",       "o_e", "u_e",
                 "e_e",          "ay",  "oy",  "ea",  "-nd", "-st", "cl-",  "igh",       "ow",  "ir",
                 "ur",           "ew",  "aw",  "au",  "al",  "-y",  "y_ie", "long_vowel"},
                advTricky};
    return m;
  }();
  static const KnownContent none;
  auto it = t.find(band);
  return it == t.end() ? none : it->second;
}

// Linear search of the static table; the returned pointer stays valid for the program's life.
const BandInfo* bandInfo(std::string_view band) {
  for (const BandInfo& b : bands())
    if (b.id == band) return &b;
  return nullptr;
}

bool isBand(std::string_view v) { return bandInfo(v) != nullptr; }

namespace {
const GroupInfo* groupInfo(std::string_view code) {
  for (const GroupInfo& g : groups())
    if (g.code == code) return &g;
  return nullptr;
}
}  // namespace

// Nothing for an unknown group and for MIXED_BC, which has no band.
std::optional<std::string> bandOfGroup(std::string_view group) {
  const GroupInfo* g = groupInfo(group);
  return g ? g->band : std::nullopt;
}

std::optional<std::string> groupOfBand(std::string_view band) {
  const BandInfo* b = bandInfo(band);
  return b ? std::optional<std::string>(b->group) : std::nullopt;
}

std::optional<std::string> nextBand(std::string_view band) {
  const BandInfo* b = bandInfo(band);
  return b ? b->next : std::nullopt;
}

// Every level other than L0 to L3, including UNASSESSED, L4 and an empty string, maps to ADV.
std::string bandOfLevel(std::string_view level) {
  if (level == "L0" || level == "L1") return "B1";
  if (level == "L2") return "B2";
  if (level == "L3") return "INT";
  return "ADV";
}

// Non-string fields count as absent. With no override the band follows the level. UGO_A chooses B2
// for L2 and B1 otherwise, and any other override goes through the group table, which may give
// nothing.
std::optional<std::string> bandOfResult(const Json& result) {
  std::string level;
  std::string override;
  if (result.is_object()) {
    if (auto it = result.find("assigned_level"); it != result.end() && it->is_string()) level = it->get<std::string>();
    if (auto it = result.find("teacher_override_group"); it != result.end() && it->is_string())
      override = it->get<std::string>();
  }
  if (override.empty()) return bandOfLevel(level);
  if (override == "UGO_A") return std::string(level == "L2" ? "B2" : "B1");
  return bandOfGroup(override);
}

// Unknown groups, and the UGO groups, fall to UGO.
std::string teamOfGroup(std::string_view group) {
  if (group == "ODUM_B" || group == "MIXED_BC") return "ODUM";
  if (group == "ENYI_C") return "ENYI";
  return "UGO";
}

// An unknown band is echoed back as both the full and the short name.
std::pair<std::string, std::string> bandName(std::string_view band) {
  const BandInfo* b = bandInfo(band);
  if (!b) return {std::string(band), std::string(band)};
  return {b->full, b->short_name};
}

std::optional<std::pair<std::string, std::string>> groupName(std::string_view group) {
  const GroupInfo* g = groupInfo(group);
  if (!g) return std::nullopt;
  return std::make_pair(g->full, g->short_name);
}

// "L01" gives 1 and "L12" gives 12; anything else gives 0, which `isLessonCode` and `lessonStage`
// treat as invalid.
int lessonNumberOf(std::string_view code) {
  const auto& codes = lessonCodes();
  for (size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == code) return static_cast<int>(i) + 1;
  return 0;
}

bool isLessonCode(std::string_view code) { return lessonNumberOf(code) > 0; }

bool isReviewLesson(std::string_view code) { return code == "L04" || code == "L08"; }

std::optional<std::string> lessonTag(std::string_view code) {
  if (isReviewLesson(code)) return std::string("Merge");
  if (code == "L12") return std::string("Show day");
  return std::nullopt;
}

// Lessons 1–4, 5–8 and 9–12 make the three stages.
std::optional<std::string> lessonStage(std::string_view code) {
  int n = lessonNumberOf(code);
  if (n == 0) return std::nullopt;
  if (n <= 4) return std::string("Stage 1: Foundation spiral (3 + 1)");
  if (n <= 8) return std::string("Stage 2: Digraphs & Igbo alerts (3 + 1)");
  return std::string("Stage 3: Fluency & Show day");
}

std::optional<SeasonTheme> seasonATheme(std::string_view code) {
  for (const SeasonTheme& t : seasonAThemes())
    if (t.lesson == code) return t;
  return std::nullopt;
}

// A missing, non-whole or below-1 start week falls back to week 1.
long long seasonStartWeek(const Json& config) {
  if (config.is_object()) {
    auto it = config.find("club_season_start_week");
    if (it != config.end()) {
      auto w = wholeNumber(*it);
      if (w && *w >= 1) return *w;
    }
  }
  return 1;
}

// Entries need whole week, season and lesson_no values, week and season at least 1 and lesson_no 1
// to 12; others are skipped. The map returns the jumps sorted by week, which `positionWith`
// depends on.
std::vector<Jump> normaliseJumps(const Json& list) {
  std::map<long long, Jump> byWeek;  // a later entry for the same week replaces the earlier one
  if (list.is_array()) {
    for (const Json& e : list) {
      if (!e.is_object()) continue;
      auto field = [&](const char* k) { return e.contains(k) ? wholeNumber(e[k]) : std::nullopt; };
      auto week = field("week"), season = field("season"), no = field("lesson_no");
      if (!week || !season || !no || *week < 1 || *season < 1 || *no < 1 || *no > 12) continue;
      byWeek[*week] = Jump{*week, *season, *no};
    }
  }
  std::vector<Jump> out;
  for (const auto& [w, j] : byWeek) out.push_back(j);
  return out;
}

// A band's own list is merged over the club list by week, so at a shared week the band's jump
// wins. For WHOLE or an unknown track only club jumps apply. The local `empty` outlives every
// reference the lambda hands out.
std::vector<Jump> jumpsFor(const Json& config, std::string_view track) {
  const Json empty;
  auto member = [&](const Json& o, const char* k) -> const Json& {
    return o.is_object() && o.contains(k) ? o[k] : empty;
  };
  std::vector<Jump> club = normaliseJumps(member(config, "club_lesson_jumps"));
  if (!isBand(track)) return club;
  const Json& perBand = member(config, "club_track_lesson_jumps");
  std::map<long long, Jump> merged;
  for (const Jump& j : club) merged[j.week] = j;
  for (const Jump& j : normaliseJumps(member(perBand, std::string(track).c_str()))) merged[j.week] = j;
  std::vector<Jump> out;
  for (const auto& [w, j] : merged) out.push_back(j);
  return out;
}

// Index 0 is season 1, L01, and index 13 is season 2, lesson 2 (L02). Negative indices, weeks
// before the season starts, have no lesson.
std::optional<LessonPosition> positionOfIndex(long long k) {
  if (k < 0) return std::nullopt;
  LessonPosition p;
  p.season = k / 12 + 1;
  p.lesson_no = k % 12 + 1;
  p.lesson = lessonCodes()[static_cast<size_t>(p.lesson_no - 1)];
  return p;
}

// The inverse of `positionOfIndex`: season 2, lesson 5 gives 16.
long long lessonIndex(long long season, long long lessonNo) { return (season - 1) * 12 + lessonNo - 1; }

namespace {
// Weeks beyond this have no lesson: no club runs for twenty thousand years, and the bound keeps
// the arithmetic exact whatever a page passes.
constexpr long long kMaxWeek = 1000000;

std::optional<LessonPosition> positionWith(const Json& config, const Json& week, const std::vector<Jump>& jumps) {
  auto w = wholeNumber(week);
  if (!w || *w > kMaxWeek || *w < -kMaxWeek) return std::nullopt;
  const Jump* last = nullptr;
  // Jumps arrive sorted by week, so the last one at or before the week is the latest in force.
  for (const Jump& j : jumps)
    if (j.week <= *w) last = &j;
  // Without a jump the count runs from the season start: with start week 3, week 5 is index 2, L03
  // of season 1.
  if (!last) return positionOfIndex(*w - seasonStartWeek(config));
  if (last->season > kMaxWeek) return std::nullopt;
  // With a jump {week 10, season 2, lesson 5}, week 12 is index 16 + 2 = 18, so season 2, L07. The
  // season bound above keeps `lessonIndex` from overflowing.
  return positionOfIndex(lessonIndex(last->season, last->lesson_no) + (*w - last->week));
}
}  // namespace

std::optional<LessonPosition> lessonPositionForWeek(const Json& config, const Json& week, std::string_view track) {
  return positionWith(config, week, jumpsFor(config, track));
}

// Drops only the jump at exactly this week, giving the lesson the count would otherwise reach. A
// non-whole week leaves the list alone, and `positionWith` then returns nothing anyway.
std::optional<LessonPosition> lessonWithoutJumpAt(const Json& config, const Json& week, std::string_view track) {
  std::vector<Jump> jumps = jumpsFor(config, track);
  if (auto w = wholeNumber(week))
    jumps.erase(std::remove_if(jumps.begin(), jumps.end(), [&](const Jump& j) { return j.week == *w; }), jumps.end());
  return positionWith(config, week, jumps);
}

// Nothing for a non-whole week or a week with no jump in the merged list for this track.
std::optional<Jump> jumpAt(const Json& config, const Json& week, std::string_view track) {
  auto w = wholeNumber(week);
  if (!w) return std::nullopt;
  for (const Jump& j : jumpsFor(config, track))
    if (j.week == *w) return j;
  return std::nullopt;
}

// Null when the band has no row for that lesson.
const FocusEntry* lessonFocus(std::string_view band, std::string_view code) {
  for (const FocusEntry& f : focusTable())
    if (f.band == band && f.lesson == code) return &f;
  return nullptr;
}

// Nothing for a non-band or a bad code. Patterns and tricky words are appended in lesson order,
// repeats included.
std::optional<KnownContent> knownContent(std::string_view band, std::string_view code) {
  const int upTo = lessonNumberOf(code);
  if (!isBand(band) || upTo == 0) return std::nullopt;
  KnownContent k = baseEntry(band);
  std::vector<std::string> sounds = k.sounds;
  for (int n = 1; n <= upTo; ++n) {
    const FocusEntry* f = lessonFocus(band, lessonCodes()[static_cast<size_t>(n - 1)]);
    if (!f) continue;
    sounds.insert(sounds.end(), f->sounds.begin(), f->sounds.end());
    k.patterns.insert(k.patterns.end(), f->patterns.begin(), f->patterns.end());
    k.tricky.insert(k.tricky.end(), f->tricky.begin(), f->tricky.end());
  }
  // Sounds are rebuilt in inventory order, keeping only ids that some inventory phoneme carries,
  // so a sound named by both the base and a lesson is not doubled.
  k.sounds.clear();
  for (const Phoneme& p : soundInventory())
    if (std::find(sounds.begin(), sounds.end(), p.id) != sounds.end()) k.sounds.push_back(p.id);
  return k;
}

Json toJson(const Jump& j) { return Json{{"week", j.week}, {"season", j.season}, {"lesson_no", j.lesson_no}}; }

Json toJson(const LessonPosition& p) {
  return Json{{"season", p.season}, {"lesson", p.lesson}, {"lesson_no", p.lesson_no}};
}

Json toJson(const FocusEntry& f) {
  return Json{{"focus", f.focus}, {"sounds", f.sounds}, {"patterns", f.patterns}, {"tricky", f.tricky}};
}

Json toJson(const KnownContent& k) {
  return Json{{"sounds", k.sounds}, {"patterns", k.patterns}, {"tricky", k.tricky}};
}

}  // namespace vrd::programme
