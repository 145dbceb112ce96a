// Rules for children on the club's list. Records come from other devices too, so fields are read defensively.
#include "roster/students.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "programme/calendar.hpp"
#include "programme/course.hpp"
#include "roster/util.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::roster {
namespace {

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Digit strings from outside are compared as text so no length overflows: without leading zeros,
// the longer is larger, equal lengths compare by characters.
int compareDigitRuns(std::string_view a, std::string_view b) {
  // Drops leading zeros but keeps the last character, so "000" becomes "0". For example, "007"
  // against "12" becomes "7" against "12", and the shorter one is smaller, giving -1.
  auto strip = [](std::string_view s) {
    size_t i = 0;
    while (i + 1 < s.size() && s[i] == '0') ++i;
    return s.substr(i);
  };
  a = strip(a);
  b = strip(b);
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Returns the digit run plus one, with leading zeros dropped and no numeric type used. "099"
// strips to "99", the carry turns it into "00", and a leading 1 gives "100". An empty input comes
// back as "1".
std::string incrementDigits(std::string_view digits) {
  std::string s(digits);
  size_t i = 0;
  while (i + 1 < s.size() && s[i] == '0') ++i;
  s = s.substr(i);
  int carry = 1;
  for (size_t k = s.size(); k-- > 0 && carry;) {
    int d = s[k] - '0' + carry;
    s[k] = static_cast<char>('0' + d % 10);
    carry = d / 10;
  }
  if (carry) s.insert(s.begin(), '1');
  return s;
}

// Accepts only A–Z, 0–9 and single dashes between them, after the code-point length check.
// Lowercase fails, so codes go through normalizeLearnerCode first. "VBC-001" passes; "-VBC",
// "VBC--1" and "VBC-" fail.
bool validCodeShape(const std::string& code) {
  if (code.empty() || text::codePointLength(code) > kLearnerCodeMax) return false;
  bool prevDash = true;  // refuses a leading dash
  for (char c : code) {
    if (c == '-') {
      if (prevDash) return false;
      prevDash = true;
    } else if ((c >= 'A' && c <= 'Z') || isAsciiDigit(c)) {
      prevDash = false;
    } else {
      return false;
    }
  }
  // If prevDash is still set here, the last character was a dash.
  return !prevDash;
}

// NFC comes first so that trimming and later length counts see composed characters.
std::string cleanText(std::string_view s) { return text::trim(text::nfc(s)); }

// deriveFromAssessments recomputes these four flags from results, while the other two entries in
// kAllFlags are kept from the student record.
const char* const kDiagnosticFlags[] = {"FLAG_ROTE_MEMORIZER", "FLAG_SYLLABLE_TRANSFER", "FLAG_DECODE_LOW_COMP",
                                        "FLAG_COMP_LOW_EN_OUTPUT"};
const char* const kAllFlags[] = {"FLAG_ROTE_MEMORIZER",     "FLAG_SYLLABLE_TRANSFER", "FLAG_DECODE_LOW_COMP",
                                 "FLAG_COMP_LOW_EN_OUTPUT", "FLAG_PROMOTION_WATCH",   "FLAG_ABSENT_CATCHUP"};
bool isDiagnostic(std::string_view f) {
  for (const char* d : kDiagnosticFlags)
    if (f == d) return true;
  return false;
}
// The position in kAllFlags gives the sort order. Any unknown string ranks 6, after every known
// flag.
int flagRank(std::string_view f) {
  for (int i = 0; i < 6; ++i)
    if (f == kAllFlags[i]) return i;
  return 6;
}

const char* const kDialects[] = {"STANDARD_IGBO", "ONITSHA", "OWERRI", "EZEAGU", "OTHER"};
bool isDialect(std::string_view d) {
  for (const char* k : kDialects)
    if (d == k) return true;
  return false;
}

// Minutes since 1970-01-01T00:00Z of an ISO instant ("…Z" or "…±HH:MM").
std::optional<long long> instantMinutes(std::string_view ts) {
  // Expects YYYY-MM-DDTHH:MM at fixed offsets, and dayNumber validates the date part.
  if (ts.size() < 17 || ts[10] != 'T' || ts[13] != ':') return std::nullopt;
  auto day = programme::dayNumber(ts.substr(0, 10));
  if (!day) return std::nullopt;
  auto two = [&](size_t at) -> int {
    if (at + 2 > ts.size() || !isAsciiDigit(ts[at]) || !isAsciiDigit(ts[at + 1])) return -1;
    return (ts[at] - '0') * 10 + (ts[at + 1] - '0');
  };
  int h = two(11), m = two(14);
  if (h < 0 || h > 23 || m < 0 || m > 59) return std::nullopt;
  size_t i = 16;
  // Optional seconds and a fraction are checked for digits but then dropped, because the result is
  // in whole minutes.
  if (i < ts.size() && ts[i] == ':') {
    int s = two(i + 1);
    if (s < 0 || s > 59) return std::nullopt;
    i += 3;
    if (i < ts.size() && ts[i] == '.') {
      ++i;
      size_t from = i;
      while (i < ts.size() && isAsciiDigit(ts[i])) ++i;
      if (i == from) return std::nullopt;
    }
  }
  long long zone = 0;
  // The string must end right after Z or right after a ±HH:MM offset, so any trailing text is
  // refused.
  if (i < ts.size() && ts[i] == 'Z' && i + 1 == ts.size()) {
    zone = 0;
  } else if (i + 6 == ts.size() && (ts[i] == '+' || ts[i] == '-') && ts[i + 3] == ':') {
    int zh = two(i + 1), zm = two(i + 4);
    if (zh < 0 || zh > 23 || zm < 0 || zm > 59) return std::nullopt;
    zone = (ts[i] == '+' ? 1 : -1) * (zh * 60 + zm);
  } else {
    return std::nullopt;
  }
  // Subtracting the offset from local time gives UTC. For example, 10:00+01:00 is 600 - 60 = 540
  // minutes into the day.
  return day.value() * 1440 + h * 60 + m - zone;
}

// Rounds toward negative infinity, where C++ division truncates toward zero. floorDiv(-1, 1440) is
// -1, the previous day, not 0.
long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

// Trims after NFC and uppercases last, so " vbc-001 " becomes "VBC-001", the form validCodeShape
// accepts.
std::string normalizeLearnerCode(std::string_view t) { return text::toUpper(text::trim(text::nfc(t))); }

// Finds the largest numeric suffix among PREFIX-digits codes and returns the next one, padded to
// three digits. Non-strings, other prefixes and suffixes with any non-digit are skipped. With no
// match, best stays "0" and the result is PREFIX-001. For example, ["VBC-007", "vbc-012",
// "VBC-9A"] gives 12 and then "VBC-013"; "VBC-999" gives "VBC-1000".
std::string nextLearnerCode(const Json& codes, std::string_view prefix) {
  const std::string head = std::string(prefix) + "-";
  std::string best = "0";
  if (codes.is_array()) {
    for (const Json& c : codes) {
      if (!c.is_string()) continue;
      std::string code = normalizeLearnerCode(c.get<std::string>());
      // The size test ensures at least one character follows the dash.
      if (code.size() <= head.size() || code.compare(0, head.size(), head) != 0) continue;
      std::string_view digits = std::string_view(code).substr(head.size());
      if (!std::all_of(digits.begin(), digits.end(), isAsciiDigit)) continue;
      // Compared as digit text so that an arbitrarily long suffix cannot overflow.
      if (compareDigitRuns(digits, best) > 0) best = std::string(digits);
    }
  }
  std::string next = incrementDigits(best);
  while (next.size() < 3) next.insert(next.begin(), '0');
  return head + next;
}

// age_years starts as null and the consent fields start empty, so a fresh draft fails validation
// until they are filled in.
Json emptyStudentDraft(std::string_view code) {
  return Json{{"display_name", ""},       {"age_years", nullptr}, {"igbo_dialect_note", ""}, {"learner_code", code},
              {"consent_checked", false}, {"consent_ref", ""},    {"consent_date", ""}};
}

// Builds an edit draft from a stored record. The consent reference and date stay empty, since
// validateStudentDraft checks them only when opts.isNew is true. age_years is copied as stored
// only when numOf reads it as a number; otherwise it is null.
Json draftFromStudent(const Json& s) {
  Json d = emptyStudentDraft(strOf(s, "learner_code"));
  d["display_name"] = strOf(s, "display_name");
  auto age = s.is_object() && s.contains("age_years") ? numOf(s["age_years"]) : std::nullopt;
  d["age_years"] = age ? Json(s["age_years"]) : Json(nullptr);
  d["igbo_dialect_note"] = strOf(s, "igbo_dialect_note");
  // Only a JSON true counts, so a string "true" or the number 1 gives false.
  d["consent_checked"] = s.is_object() && s.value("guardian_consent_verified", Json(false)) == true;
  return d;
}

// Returns an object mapping each failing field to its message; an empty object means no field
// failed. The name and consent reference are cleaned before checking, the same way
// newStudentProfile cleans them when storing.
Json validateStudentDraft(const Json& draft, const Json& opts) {
  Json out = Json::object();
  const std::string name = cleanText(strOf(draft, "display_name"));
  if (name.empty())
    out["display_name"] = "Enter the child's name.";
  else if (text::codePointLength(name) > kNameMax)
    out["display_name"] = "Keep the name under 60 characters.";

  // wholeOf must give a whole number, and the kAgeMin..kAgeMax range includes both ends.
  auto age = draft.is_object() && draft.contains("age_years") ? wholeOf(draft["age_years"]) : std::nullopt;
  if (!age || *age < kAgeMin || *age > kAgeMax) out["age_years"] = "Age must be a whole number from 3 to 14.";

  const std::string code = normalizeLearnerCode(strOf(draft, "learner_code"));
  if (code.empty()) {
    out["learner_code"] = "Enter a learner code.";
  } else if (!validCodeShape(code)) {
    out["learner_code"] = "Use letters, numbers and dashes only, like VBC-001.";
  } else {
    // Both sides are normalized, so "vbc-001" clashes with a stored "VBC-001".
    for (const Json& other : arrOf(opts, "otherCodes"))
      if (other.is_string() && normalizeLearnerCode(other.get<std::string>()) == code) {
        out["learner_code"] = "Another child already has this code.";
        break;
      }
  }

  // Consent is checked only when opts.isNew is exactly true. Edits skip all three consent fields.
  const bool isNew = opts.is_object() && opts.value("isNew", Json(false)) == true;
  if (isNew) {
    if (!(draft.is_object() && draft.value("consent_checked", Json(false)) == true))
      out["consent_checked"] = "A parent or guardian must agree before you add a child.";
    const std::string ref = cleanText(strOf(draft, "consent_ref"));
    if (ref.empty())
      out["consent_ref"] = "Enter the number on the signed consent form.";
    else if (text::codePointLength(ref) > kConsentRefMax)
      out["consent_ref"] = "Keep it under 40 characters.";
    const std::string date = strOf(draft, "consent_date");
    // The future check compares YYYY-MM-DD strings as text, which orders valid dates
    // chronologically. It runs only when opts.today itself parses; otherwise any valid date
    // passes.
    if (!programme::dayNumber(date))
      out["consent_date"] = "Pick the date on the consent form.";
    else if (text::compareUtf16(date, strOf(opts, "today")) > 0 && programme::dayNumber(strOf(opts, "today")))
      out["consent_date"] = "The consent date cannot be in the future.";
  }
  return out;
}

// Joins the cleaned reference and the date with " · ". The date is not reformatted.
std::string formatConsentRef(std::string_view ref, std::string_view date) {
  return cleanText(ref) + " · " + std::string(date);
}

// Builds a full record. Draft fields are cleaned and normalized the same way validateStudentDraft
// reads them, ids and timestamps come from ctx, and each assessment-derived field starts at its
// unassessed default.
Json newStudentProfile(const Json& draft, const Json& ctx) {
  const std::string now = strOf(ctx, "now");
  std::string today = strOf(ctx, "today");
  // A bad or missing ctx.today falls back to the date part of ctx.now. If both fail,
  // entryCohortFor gets "" and entry_cohort is stored as "".
  if (!programme::dayNumber(today)) today = now.size() >= 10 ? now.substr(0, 10) : std::string();
  Json s = Json::object();
  s["student_id"] = strOf(ctx, "student_id");
  s["cohort_id"] = strOf(ctx, "cohort_id");
  s["learner_code"] = normalizeLearnerCode(strOf(draft, "learner_code"));
  s["display_name"] = cleanText(strOf(draft, "display_name"));
  auto age = draft.is_object() && draft.contains("age_years") ? wholeOf(draft["age_years"]) : std::nullopt;
  s["age_years"] = age ? Json(*age) : Json(nullptr);
  const std::string dialect = strOf(draft, "igbo_dialect_note");
  // Only a listed dialect is stored; anything else leaves the key out.
  if (isDialect(dialect)) s["igbo_dialect_note"] = dialect;
  s["guardian_consent_verified"] = draft.is_object() && draft.value("consent_checked", Json(false)) == true;
  s["guardian_consent_ref"] = formatConsentRef(strOf(draft, "consent_ref"), strOf(draft, "consent_date"));
  s["active"] = true;
  s["enrollment_status"] = "ACTIVE";
  s["entry_cohort"] = entryCohortFor(today).value_or("");
  s["current_level"] = "UNASSESSED";
  s["current_group"] = nullptr;
  s["group_assigned_at"] = nullptr;
  s["active_flags"] = Json::array();
  s["is_table_captain"] = false;
  s["last_form_used"] = nullptr;
  s["last_assessed_at"] = nullptr;
  s["consecutive_absences"] = 0;
  s["sync_status"] = "LOCAL_ONLY";
  s["created_at"] = now;
  s["updated_at"] = now;
  s["updated_by_device"] = strOf(ctx, "device_id");
  return s;
}

// Changes only the fields an edit draft carries, so consent, enrollment, flags and assessment
// fields stay as they were. An unrecognized dialect removes the key instead of keeping the old
// value.
Json applyStudentDraft(const Json& student, const Json& draft) {
  Json s = student;
  s["display_name"] = cleanText(strOf(draft, "display_name"));
  auto age = draft.is_object() && draft.contains("age_years") ? wholeOf(draft["age_years"]) : std::nullopt;
  s["age_years"] = age ? Json(*age) : Json(nullptr);
  s["learner_code"] = normalizeLearnerCode(strOf(draft, "learner_code"));
  const std::string dialect = strOf(draft, "igbo_dialect_note");
  if (isDialect(dialect))
    s["igbo_dialect_note"] = dialect;
  else
    s.erase("igbo_dialect_note");
  return s;
}

// Applied to both the query and the searched fields, so both are matched in the same folded,
// trimmed form.
std::string searchKey(std::string_view t) { return text::trim(text::foldAccents(t)); }

namespace {
// compareByCode on texts already folded; the originals break ties.
int compareFoldedCodes(std::string_view fa, std::string_view fb, std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < fa.size() && j < fb.size()) {
    if (isAsciiDigit(fa[i]) && isAsciiDigit(fb[j])) {
      size_t ei = i, ej = j;
      while (ei < fa.size() && isAsciiDigit(fa[ei])) ++ei;
      while (ej < fb.size() && isAsciiDigit(fb[ej])) ++ej;
      int c = compareDigitRuns(std::string_view(fa).substr(i, ei - i), std::string_view(fb).substr(j, ej - j));
      if (c != 0) return c;
      i = ei;
      j = ej;
      continue;
    }
    size_t ei = i, ej = j;
    while (ei < fa.size() && !isAsciiDigit(fa[ei])) ++ei;
    while (ej < fb.size() && !isAsciiDigit(fb[ej])) ++ej;
    int c = text::compareUtf16(std::string_view(fa).substr(i, ei - i), std::string_view(fb).substr(j, ej - j));
    if (c != 0) return c;
    i = ei;
    j = ej;
  }
  // Reached when one string runs out first; the one with text left sorts after.
  if (i < fa.size() || j < fb.size()) return i < fa.size() ? 1 : -1;
  return text::compareUtf16(a, b);
}

// Folds each code once rather than at every comparison.
void sortByCode(std::vector<const Json*>& rows) {
  // keys[i] and order[i] refer to the same row, so only indices move until the final reorder.
  std::vector<std::pair<std::string, std::string>> keys;  // (folded, original) per row
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string code = strOf(*rows[i], "learner_code");
    keys.emplace_back(text::foldAccents(code), code);
    order[i] = i;
  }
  // stable_sort keeps rows with equal codes in their input order.
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
    return compareFoldedCodes(keys[x].first, keys[y].first, keys[x].second, keys[y].second) < 0;
  });
  std::vector<const Json*> sorted;
  for (size_t i : order) sorted.push_back(rows[i]);
  rows = std::move(sorted);
}
}  // namespace

// Folds both sides and applies the same natural order that sortByCode uses with precomputed keys.
int compareByCode(std::string_view a, std::string_view b) {
  return compareFoldedCodes(text::foldAccents(a), text::foldAccents(b), a, b);
}

// Returns copies of the object rows whose folded code or name contains the folded query, ordered
// by code. A blank query keeps every object row, and non-objects are always dropped.
Json searchRoster(const Json& students, std::string_view query) {
  const std::string key = searchKey(query);
  std::vector<const Json*> rows;
  if (students.is_array())
    for (const Json& s : students) {
      if (!s.is_object()) continue;
      if (!key.empty() && searchKey(strOf(s, "learner_code")).find(key) == std::string::npos &&
          searchKey(strOf(s, "display_name")).find(key) == std::string::npos)
        continue;
      rows.push_back(&s);
    }
  sortByCode(rows);
  Json out = Json::array();
  for (const Json* r : rows) out.push_back(*r);
  return out;
}

// Only an exact JSON true in active puts a row in the active list. Missing, false or non-boolean
// values and non-object entries go to inactive.
Json splitByActive(const Json& students) {
  Json out{{"active", Json::array()}, {"inactive", Json::array()}};
  if (students.is_array())
    for (const Json& s : students)
      out[s.is_object() && s.value("active", Json(false)) == true ? "active" : "inactive"].push_back(s);
  return out;
}

// The active flag wins over the stored status. An inactive child is ALUMNI only when stored as
// ALUMNI, and PAUSED otherwise, including for any unknown status.
std::string enrollmentOf(const Json& s) {
  if (s.is_object() && s.value("active", Json(false)) == true) return "ACTIVE";
  if (strOf(s, "enrollment_status") == "ALUMNI") return "ALUMNI";
  return "PAUSED";
}

// Keeps active in step with the status: only ACTIVE sets it true, so ALUMNI and PAUSED both set it
// false.
Json withEnrollment(const Json& student, std::string_view status) {
  const bool active = status == "ACTIVE";
  // Returns the input unchanged when both fields already match.
  if (strOf(student, "enrollment_status") == status && student.value("active", Json(nullptr)) == active) return student;
  Json s = student;
  s["enrollment_status"] = status;
  s["active"] = active;
  return s;
}

Json setActive(const Json& student, bool on) { return withEnrollment(student, on ? "ACTIVE" : "PAUSED"); }

// Removes every copy of the flag and appends it once when on is true, so a set flag moves to the
// end and appears exactly once.
Json setFlag(const Json& student, std::string_view flag, bool on) {
  Json s = student;
  Json flags = Json::array();
  for (const Json& f : arrOf(student, "active_flags"))
    if (f != flag) flags.push_back(f);
  if (on) flags.push_back(flag);
  s["active_flags"] = std::move(flags);
  return s;
}

Json setTableCaptain(const Json& student, bool on) {
  Json s = student;
  s["is_table_captain"] = on;
  return s;
}

// Keeps completed and ABORTED_NO_ASSENT assessments, newest first by assessed_on and then
// entered_at, compared as text. The stable sort keeps full ties in input order.
Json assessmentHistory(const Json& assessments) {
  std::vector<const Json*> rows;
  if (assessments.is_array())
    for (const Json& a : assessments) {
      std::string st = strOf(a, "status");
      if (st == "COMPLETED" || st == "ABORTED_NO_ASSENT") rows.push_back(&a);
    }
  std::stable_sort(rows.begin(), rows.end(), [](const Json* x, const Json* y) {
    int c = text::compareUtf16(strOf(*x, "assessed_on"), strOf(*y, "assessed_on"));
    if (c != 0) return c > 0;
    return text::compareUtf16(strOf(*x, "entered_at"), strOf(*y, "entered_at")) > 0;
  });
  Json out = Json::array();
  for (const Json* r : rows) out.push_back(*r);
  return out;
}

// Maps a date to its quarter with (month + 2) / 3, so month 05 gives 7/3 = 2 and month 12 gives
// 14/3 = 4. Positions 5 and 6 are read only after dayNumber accepts the date.
std::optional<std::string> entryCohortFor(std::string_view date) {
  if (!programme::dayNumber(date)) return std::nullopt;
  int month = (date[5] - '0') * 10 + (date[6] - '0');
  return std::string(date.substr(0, 4)) + "-Q" + std::to_string((month + 2) / 3);
}

// Shifts UTC minutes by the offset and floors to whole days. An instant at 23:30Z with offset +60
// becomes 24:30 and falls on the next local day. Offsets beyond one day either way are refused.
std::optional<std::string> localDateOf(std::string_view ts, long long offsetMinutes) {
  auto m = instantMinutes(ts);
  if (!m || offsetMinutes < -1440 || offsetMinutes > 1440) return std::nullopt;
  auto d = programme::dateOfDay(floorDiv(*m + offsetMinutes, 1440));
  if (!d) return std::nullopt;
  return d.value();
}

std::string entryCohortOf(const Json& student, long long offsetMinutes) {
  const std::string stored = strOf(student, "entry_cohort");
  // A stored value of the exact shape YYYY-Qn, with n from 1 to 4, is returned as it is.
  if (stored.size() == 7 && std::all_of(stored.begin(), stored.begin() + 4, isAsciiDigit) &&
      stored.compare(4, 2, "-Q") == 0 && stored[6] >= '1' && stored[6] <= '4')
    return stored;
  // Otherwise the cohort is derived from created_at in local time, and an empty string means
  // neither source worked.
  auto local = localDateOf(strOf(student, "created_at"), offsetMinutes);
  if (!local) return {};
  return entryCohortFor(*local).value_or("");
}

bool isMentor(const Json& s) { return !strOf(s, "mentor_since").empty(); }

std::optional<std::string> tierOf(const Json& s) {
  // MENTOR overrides the group. Otherwise the tier is the band of current_group, or none when
  // there is no group.
  if (isMentor(s)) return std::string("MENTOR");
  if (!hasStr(s, "current_group")) return std::nullopt;
  return programme::bandOfGroup(strOf(s, "current_group"));
}

Result<Json> promoteToMentor(const Json& student, std::string_view today) {
  if (isMentor(student)) return Error{"ALREADY_MENTOR", "already a MENTOR"};
  // Requires the current band to be ADV, so a child with no group also fails with NOT_ADV.
  if (tierOf(student) != std::optional<std::string>("ADV"))
    return Error{"NOT_ADV", "Only an ADV child can become a MENTOR."};
  Json s = student;
  s["mentor_since"] = today;
  return s;
}

// Removing mentor_since makes tierOf fall back to the group's band.
Json stepBackFromMentor(const Json& student) {
  Json s = student;
  if (s.is_object()) s.erase("mentor_since");
  return s;
}

// A mentor follows the ADV lesson track, and an empty tier gives none.
std::optional<std::string> lessonTrackOfTier(std::string_view tier) {
  if (tier.empty()) return std::nullopt;
  return tier == "MENTOR" ? std::string("ADV") : std::string(tier);
}

std::optional<std::string> lessonTrackOf(const Json& s) {
  auto t = tierOf(s);
  return t ? lessonTrackOfTier(*t) : std::nullopt;
}

// Counts distinct week numbers that have at least one P record for this child. Sessions without a
// whole week_number are skipped.
long long presentWeeksOf(std::string_view studentId, const Json& sessions) {
  std::vector<long long> weeks;
  if (sessions.is_array())
    for (const Json& s : sessions) {
      auto w = s.is_object() && s.contains("week_number") ? wholeOf(s["week_number"]) : std::nullopt;
      if (!w) continue;
      for (const Json& r : arrOf(s, "attendance_records"))
        if (strOf(r, "student_id") == studentId && strOf(r, "status") == "P") {
          weeks.push_back(*w);
          break;
        }
    }
  std::sort(weeks.begin(), weeks.end());
  return std::unique(weeks.begin(), weeks.end()) - weeks.begin();
}

// Gives the same count as presentWeeksOf for every child in one pass. The set per id drops
// repeated weeks, and records without a string student_id are ignored.
Json presentWeeksByStudent(const Json& sessions) {
  std::map<std::string, std::set<long long>> weeks;
  if (sessions.is_array())
    for (const Json& s : sessions) {
      auto w = s.is_object() && s.contains("week_number") ? wholeOf(s["week_number"]) : std::nullopt;
      if (!w) continue;
      for (const Json& r : arrOf(s, "attendance_records"))
        if (strOf(r, "status") == "P" && hasStr(r, "student_id")) weeks[strOf(r, "student_id")].insert(*w);
    }
  Json out = Json::object();
  for (const auto& [id, set] : weeks) out[id] = set.size();
  return out;
}

// The threshold is inclusive.
bool isReadingAmbassador(long long weeks) { return weeks >= kReadingAmbassadorWeeks; }

// True when the child was added 0 to 27 local days before today and the creation date falls in
// programme week 2 or later. A child added in week 1, or dated after today, gives false.
bool isNewOnRoster(const Json& student, std::string_view today, std::string_view startDate, long long offsetMinutes) {
  auto local = localDateOf(strOf(student, "created_at"), offsetMinutes);
  if (!local) return false;
  auto added = programme::dayNumber(*local);
  auto now = programme::dayNumber(today);
  auto week = programme::weekNumberOf(*local, startDate);
  if (!added || !now || !week) return false;
  long long ago = now.value() - added.value();
  return ago >= 0 && ago <= 27 && week.value() >= 2;
}

// Recomputes the level, diagnostic flags, last form and last assessment time. Only completed,
// non-practice assessments with an object computed_result count. The latest wins by assessed_on,
// then entered_at, then assessment_id.
Json deriveFromAssessments(const Json& student, const Json& assessments) {
  std::vector<const Json*> counted;
  if (assessments.is_array())
    for (const Json& a : assessments) {
      if (!a.is_object() || strOf(a, "status") != "COMPLETED") continue;
      if (a.value("is_irr_practice", Json(false)) == true) continue;
      auto r = a.find("computed_result");
      if (r == a.end() || !r->is_object()) continue;
      counted.push_back(&a);
    }
  auto later = [](const Json* x, const Json* y) {  // true when x is later than y
    int c = text::compareUtf16(strOf(*x, "assessed_on"), strOf(*y, "assessed_on"));
    if (c != 0) return c > 0;
    c = text::compareUtf16(strOf(*x, "entered_at"), strOf(*y, "entered_at"));
    if (c != 0) return c > 0;
    return text::compareUtf16(strOf(*x, "assessment_id"), strOf(*y, "assessment_id")) > 0;
  };
  const Json* latest = nullptr;
  const Json* latestForm = nullptr;
  for (const Json* a : counted) {
    if (!latest || later(a, latest)) latest = a;
    std::string form = strOf(*a, "form_id");
    // Tracked separately, because the latest assessment may use a form other than FORM_A or
    // FORM_B.
    if ((form == "FORM_A" || form == "FORM_B") && (!latestForm || later(a, latestForm))) latestForm = a;
  }

  // With no counted assessment the level resets to UNASSESSED, diagnostic flags are cleared, and
  // the form and time become null.
  Json level = "UNASSESSED";
  std::vector<std::string> flags;
  // Non-diagnostic flags are kept, while old diagnostic ones are dropped and replaced from the
  // latest result, each added once.
  for (const Json& f : arrOf(student, "active_flags"))
    if (f.is_string() && !isDiagnostic(f.get<std::string>())) flags.push_back(f.get<std::string>());
  Json assessedAt = nullptr;
  if (latest) {
    const Json& r = (*latest)["computed_result"];
    std::string lv = strOf(r, "assigned_level");
    if (!lv.empty()) level = lv;
    for (const Json& f : arrOf(r, "diagnostic_flags"))
      if (f.is_string() && isDiagnostic(f.get<std::string>()) &&
          std::find(flags.begin(), flags.end(), f.get<std::string>()) == flags.end())
        flags.push_back(f.get<std::string>());
    // completed_at is preferred and entered_at is the fallback; null remains when both are empty.
    if (!strOf(*latest, "completed_at").empty())
      assessedAt = strOf(*latest, "completed_at");
    else if (!strOf(*latest, "entered_at").empty())
      assessedAt = strOf(*latest, "entered_at");
  }
  // Sorting by rank orders known flags as in kAllFlags, and the stable sort keeps unknown flags
  // last in their existing order.
  std::stable_sort(flags.begin(), flags.end(),
                   [](const std::string& a, const std::string& b) { return flagRank(a) < flagRank(b); });
  Json flagJson = Json::array();
  for (auto& f : flags) flagJson.push_back(f);
  Json form = latestForm ? Json(strOf(*latestForm, "form_id")) : Json(nullptr);

  auto same = [&](const char* key, const Json& v) {
    // A missing key never counts as the same, even when the new value is null.
    return student.is_object() && student.contains(key) && student[key] == v;
  };
  // Returns the input unchanged when all four derived fields already match.
  if (same("current_level", level) && same("active_flags", flagJson) && same("last_form_used", form) &&
      same("last_assessed_at", assessedAt))
    return student;
  Json s = student;
  s["current_level"] = level;
  s["active_flags"] = flagJson;
  s["last_form_used"] = form;
  s["last_assessed_at"] = assessedAt;
  return s;
}

}  // namespace vrd::roster
