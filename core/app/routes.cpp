// The route table and the rules that read it.
#include "app/routes.hpp"

#include <algorithm>

#include "text/utf.hpp"

namespace vrd::app {

namespace {
// Short aliases for the two trailing flags of each table row, so each row fits on one line; the
// fourth column is open_while_locked and the fifth first_load.
constexpr bool Y = true, N = false;
}

// Builds the table once on first call, as a function-local static, and hands out a reference to
// it, so pointers into it, such as those findRoute returns, stay valid for the program's life.
// Several paths share a page: the four /home paths all map to HomeApp and the four teacher phone
// paths to TeacherPhone.
const std::vector<RouteEntry>& routeTable() {
  static const std::vector<RouteEntry> table = {
      {"/", "Dashboard", "", N, N},
      {"/dashboard", "Dashboard", "", N, N},
      {"/help", "Help", "", Y, N},
      {"/guide", "Guide", "", Y, Y},
      {"/settings", "Settings", "settings.open", N, N},
      {"/settings/cohort", "Settings", "settings.open", N, N},
      {"/settings/teachers", "Settings", "settings.open", N, N},
      {"/settings/offline", "Settings", "settings.open", N, N},
      {"/settings/recordings", "Settings", "settings.open", N, N},
      {"/settings/audit", "Settings", "settings.open", N, N},
      {"/data/backup", "Backup", "bundle.export", N, N},
      {"/guide/ene", "GuideEne", "", Y, N},
      {"/guide/routine", "GuideRoutine", "", Y, N},
      {"/guide/skill-check", "GuideSkillCheck", "", Y, N},
      {"/guide/mentor", "GuideMentor", "", Y, N},
      {"/guide/teaching", "GuideTeaching", "", Y, N},
      {"/import", "ImportRoster", "bundle.import_roster", N, N},
      {"/print/cards", "PrintPlacementCards", "", Y, Y},
      {"/print/sheet", "PrintRecordSheets", "", Y, Y},
      {"/print-kits", "KitsRedirect", "", N, N},
      {"/print/club-script", "PrintClubScript", "", Y, N},
      {"/print/club-cards", "PrintMissionCards", "", Y, N},
      {"/print/certificates", "PrintCertificates", "", N, N},
      {"/print/mini-books", "PrintMiniBooks", "", Y, N},
      {"/print/wave-cards", "PrintWaveCards", "", Y, N},
      {"/print/wave-sheet", "PrintWaveSheets", "", Y, N},
      {"/print/skill-cards", "PrintSkillCards", "", Y, N},
      {"/cards", "CardScreen", "", Y, N},
      {"/cue-notes", "CueNotes", "", Y, N},
      {"/students", "Roster", "roster.view", N, N},
      {"/students/new", "AddChild", "roster.edit", N, Y},
      {"/student", "StudentProfile", "roster.view", N, N},
      {"/assess", "PlacementAssessment", "assessment.run", N, Y},
      {"/assess/wave", "WaveAssessment", "assessment.run", N, N},
      {"/student/assess", "SkillCheck", "assessment.run", N, N},
      {"/student/record", "StudentRecord", "roster.view", N, N},
      {"/home-hub", "HomePractice", "attendance.take", N, N},
      {"/home-hub/fallback", "VoiceRedirect", "attendance.take", N, N},
      {"/home-hub/guardrails", "GuardrailsRedirect", "roster.view", N, N},
      {"/waves", "WaveSummary", "roster.view", N, N},
      {"/sounds", "SoundsMatrix", "roster.view", N, N},
      {"/classes", "Classes", "roster.view", N, N},
      {"/print/catch-up", "PrintCatchUp", "roster.view", N, N},
      {"/sessions", "Sessions", "attendance.take", N, N},
      {"/sessions/new", "Sessions", "attendance.take", N, N},
      {"/session", "Sessions", "attendance.take", N, N},
      {"/checkin", "Sessions", "attendance.take", N, N},
      {"/phone/checkin", "PhoneCheckIn", "attendance.take", N, N},
      {"/phone", "PhoneHome", "", N, N},
      {"/phone/scan", "PhoneScan", "assessment.run", N, N},
      {"/phone/pair", "PhonePair", "assessment.run", N, N},
      {"/week", "WeekAttendance", "attendance.take", N, Y},
      {"/export", "Export", "bundle.export", N, N},
      {"/groups", "Groups", "roster.view", N, N},
      {"/assessment", "ToAssess", "roster.view", N, N},
      {"/assessment/placement", "PlacementTab", "roster.view", N, N},
      {"/assessment/big", "BigTab", "roster.view", N, N},
      {"/assessment/skill", "SkillTab", "roster.view", N, N},
      {"/queue", "QueueRedirect", "", N, N},
      {"/paper", "PaperEntry", "assessment.run", N, N},
      {"/paper/wave", "WavePaperEntry", "assessment.run", N, N},
      {"/huddle", "Huddle", "huddle.view", N, N},
      {"/vesk", "VeskStudent", "roster.view", N, N},
      {"/vesk/form", "VeskForm", "roster.view", N, N},
      {"/vesk/print", "VeskPrint", "roster.view", N, N},
      {"/vesk/compare", "VeskCompare", "roster.view", N, N},
      {"/export/csv", "CsvExport", "export.csv", N, N},
      {"/stories", "Stories", "stories.read", N, N},
      {"/story/review", "StoryReview", "stories.review", N, N},
      {"/story", "StoryPlayer", "stories.read", N, N},
      {"/blocks", "Blocks", "", N, N},
      {"/songs", "Songs", "stories.read", N, N},
      {"/mini-books", "MiniBooks", "stories.read", N, N},
      {"/games", "Games", "stories.read", N, N},
      {"/class", "ClassTimeline", "", N, N},
      {"/schedule", "LessonPlanner", "", N, N},
      {"/schedule/templates", "LessonPlanner", "timeline.edit", N, N},
      {"/class/plan", "PlanRedirect", "", N, N},
      {"/prep", "PrepRedirect", "", N, N},
      {"/report", "Report", "report.view", N, N},
      {"/student/records", "ChildRecords", "student.export_records", N, N},
      {"/irr", "IrrHome", "irr.lead", N, N},
      {"/irr/run", "IrrRunPage", "irr.lead", N, N},
      {"/irr/score", "IrrScore", "assessment.run", N, N},
      {"/screen/timer", "ScreenTimer", "", N, N},
      {"/screen/groups", "ScreenGroups", "roster.view", N, N},
      {"/screen/story", "ScreenStory", "stories.read", N, N},
      {"/screen/lesson", "ScreenLesson", "", N, N},
      {"/screen/club", "ScreenClub", "", N, N},
      {"/screen/club-preview", "ScreenClubPreview", "", N, N},
      {"/screen/phone-demo", "PhoneDemo", "", N, N},
      {"/probe", "Probe", "", N, N},
      {"/student/card", "FamilyCard", "family.card", N, N},
      {"/cloud", "CloudGet", "cloud.sync", N, N},
      {"/curriculum", "Curriculum", "", N, N},
      {"/syllabus", "SyllabusRedirect", "", N, N},
      {"/club/cards", "MissionCards", "", N, N},
      {"/lesson", "LessonCompanion", "assessment.run", N, N},
      {"/remote", "RemotePage", "assessment.run", N, N},
      {"/books", "BookBank", "books.manage", N, N},
      {"/buddies", "BuddyPairs", "attendance.take", N, N},
      {"/club/voice", "VoiceRedirect", "", N, N},
      {"/home", "HomeApp", "", Y, N},
      {"/home/play", "HomeApp", "", Y, N},
      {"/home/parent", "HomeApp", "", Y, N},
      {"/home/book", "HomeApp", "", Y, N},
      {"/teacher/live-log", "TeacherPhone", "assessment.run", N, N},
      {"/teacher/queue", "TeacherPhone", "assessment.run", N, N},
      {"/teacher/sync", "TeacherPhone", "assessment.run", N, N},
      {"/phone/remote", "TeacherPhone", "assessment.run", N, N},
  };
  return table;
}

// Linear scan for an exact, case-sensitive match on the whole path. No query, trailing slash or
// prefix is stripped, so "/students/" or "/students?x=1" give null; pass the path part of
// parseRoute's result. Returns the first matching row, or null when the path is not in the table.
const RouteEntry* findRoute(std::string_view path) {
  for (const auto& r : routeTable())
    if (path == r.path) return &r;
  return nullptr;
}

namespace {
// True when path equals one of the listed strings exactly.
bool oneOf(std::string_view path, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), path) != list.end();
}
}  // namespace

// Derives the classes from the path alone, without consulting the table, so unknown paths get
// classes too. The flags are independent and may overlap: "/cards" is both bare and hidden,
// "/screen/club-preview" is both screen and bare, and every teacher phone path is also focus.
RouteClasses classesOf(std::string_view path) {
  RouteClasses c;
  c.screen = path.starts_with("/screen/");
  // "/home-hub" is not home, because the prefix test requires the slash after "/home".
  c.home = path == "/home" || path.starts_with("/home/");
  c.bare = oneOf(path, {"/screen/club-preview", "/screen/phone-demo", "/cards", "/cue-notes"});
  // "/print-kits" is not a print route because the prefix needs "/print/"; the listed paths are
  // print pages outside that prefix.
  c.print = path.starts_with("/print/") || oneOf(path, {"/vesk/print", "/student/card", "/club/cards", "/guide"});
  c.teacher_phone = oneOf(path, {"/teacher/live-log", "/teacher/queue", "/teacher/sync", "/phone/remote"});
  c.focus = c.teacher_phone || oneOf(path, {"/assess", "/assess/wave", "/student/assess", "/paper", "/paper/wave",
                                            "/irr/score", "/irr/run"});
  c.hidden = oneOf(path, {"/prototype/dbc", "/probe", "/cards", "/cue-notes", "/books", "/buddies"});
  return c;
}

namespace {

// application/x-www-form-urlencoded decoding: '+' is a space, valid %XX escapes are bytes,
// anything else stays as written; bytes that are not UTF-8 become U+FFFD.
std::string formDecode(std::string_view s) {
  // Decoding first collects raw bytes, because a %XX escape may be one byte of a multi-byte
  // character, and UTF-8 validity can only be judged on the whole result.
  std::string bytes;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '+') {
      bytes += ' ';
    } else if (c == '%' && i + 2 < s.size() && text::hexDigitValue(s[i + 1]) >= 0 &&
               text::hexDigitValue(s[i + 2]) >= 0) {
      // Both digits were checked as hex before this: "%41" becomes 'A' and i skips past the two
      // digits. "%4" at the end or "%zz" fail that test and are copied literally, and "%2B" yields
      // a literal '+', which is not turned into a space.
      bytes += static_cast<char>(text::hexDigitValue(s[i + 1]) * 16 + text::hexDigitValue(s[i + 2]));
      i += 2;
    } else {
      bytes += c;
    }
  }
  if (text::isValidUtf8(bytes)) return bytes;
  // Only reached for invalid bytes; valid input is returned unchanged by the line above without
  // this round trip through the decoder.
  return text::encodeUtf8(text::decodeUtf8(bytes));
}

// Appends rather than returns so routeLink builds the whole link in one string. Works byte by
// byte: letters, digits and * - . _ pass through, a space becomes '+', and every other byte,
// including each byte of a multi-byte UTF-8 character, becomes %XX in upper-case hex. Example: "a
// b&c" appends "a+b%26c".
void formEncode(std::string& out, std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : s) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
        c == '.' || c == '_') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      // High nibble then low nibble: '&' (0x26) gives '2' then '6'.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
}

}  // namespace

Route parseRoute(std::string_view fragment) {
  // Only one leading '#' is removed, and the path itself is not percent-decoded.
  if (fragment.starts_with('#')) fragment.remove_prefix(1);
  Route r;
  auto q = fragment.find('?');
  std::string_view path = fragment.substr(0, q);
  // An empty path ("", "#" or "#?x=1") becomes "/", which the table maps to Dashboard.
  r.path = path.empty() ? "/" : std::string(path);
  if (q == std::string_view::npos) return r;
  std::string_view rest = fragment.substr(q + 1);
  while (!rest.empty()) {
    auto amp = rest.find('&');
    std::string_view part = rest.substr(0, amp);
    // The last pair has no '&' after it, so rest is emptied to end the loop.
    rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
    // Skips empty pairs, so "a=1&&b=2" and a trailing '&' add nothing.
    if (part.empty()) continue;
    auto eq = part.find('=');
    std::string_view name = part.substr(0, eq);
    // Splits at the first '=': "x=a=b" gives name "x" and value "a=b"; a pair without '=' gives an
    // empty value. Duplicate names are all kept, in their order.
    std::string_view value = eq == std::string_view::npos ? std::string_view{} : part.substr(eq + 1);
    r.query.emplace_back(formDecode(name), formDecode(value));
  }
  return r;
}

std::string routeLink(std::string_view path, const Query& query) {
  // The path is copied verbatim, not encoded; only query names and values go through formEncode,
  // and an empty query adds no '?'.
  std::string out = "#";
  out += path;
  if (query.empty()) return out;
  out += '?';
  bool first = true;
  for (const auto& [name, value] : query) {
    if (!first) out += '&';
    first = false;
    formEncode(out, name);
    out += '=';
    formEncode(out, value);
  }
  return out;
}

// The order of tests matters: screen, home and hidden pages get no layout even if they are also
// focus; then on a wide display the teacher phone pages and the three live assessment paths get
// the side layout; remaining focus pages get focus and everything else side. Example: "/paper"
// gives Focus whether wide or not, while "/assess" gives Side when wide and Focus otherwise.
Layout layoutOf(std::string_view path, bool wide) {
  RouteClasses c = classesOf(path);
  if (c.screen || c.home || c.hidden) return Layout::None;
  if (wide && (c.teacher_phone || oneOf(path, {"/assess", "/assess/wave", "/student/assess"}))) return Layout::Side;
  if (c.focus) return Layout::Focus;
  return Layout::Side;
}

// Side breaks out of the switch to the final return, so any value not named in a case also maps to
// "side".
const char* layoutName(Layout l) {
  switch (l) {
    case Layout::None:
      return "none";
    case Layout::Focus:
      return "focus";
    case Layout::Side:
      break;
  }
  return "side";
}

// Reports a path's table entry and classes as JSON. Unknown paths still carry their classes, with
// page and permission null and both flags false.
text::Json routeInfoJson(std::string_view path) {
  const RouteEntry* r = findRoute(path);
  RouteClasses c = classesOf(path);
  text::Json j;
  j["path"] = std::string(path);
  j["known"] = r != nullptr;
  j["page"] = r ? text::Json(r->page) : text::Json(nullptr);
  // An empty permission string, documented in the header as any unlocked teacher, is reported as
  // null rather than "".
  j["permission"] = r && *r->permission ? text::Json(r->permission) : text::Json(nullptr);
  j["openWhileLocked"] = r ? r->open_while_locked : false;
  j["firstLoad"] = r ? r->first_load : false;
  j["classes"] = {{"screen", c.screen}, {"home", c.home},   {"bare", c.bare},
                  {"print", c.print},   {"focus", c.focus}, {"teacherPhone", c.teacher_phone},
                  {"hidden", c.hidden}};
  return j;
}

}  // namespace vrd::app
