// Calendar rules: pure arithmetic on day numbers, so every device gives the same week for a date.
#include "programme/calendar.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "text/number.hpp"
#include "text/utf.hpp"

namespace vrd::programme {
namespace {

// All calendar failures share kRangeError; only the message tells a bad shape from a nonexistent
// or out-of-range date.
Error rangeError(std::string message) { return Error{kRangeError, std::move(message)}; }

// 1900 is not leap (divisible by 100) but 2000 is (divisible by 400), so dayNumber refuses
// 1900-02-29 and accepts 2000-02-29.
bool isLeap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(long long y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil algorithm).
long long daysFromCivil(long long y, int m, int d) {
  // Years are counted from March so the leap day falls last; era counts 400-year cycles of 146097
  // days with floor division for negative years, and 719468 puts 1970-01-01 at 0. Example
  // 2000-02-29: y=1999, era=4, yoe=399, doy=337+28=365, doe=145635+99-3+365=146096, giving
  // 4*146097+146096-719468 = 11016.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Inverse of daysFromCivil: the -146096 makes era round down for negative days, mp is the month
// counted from March (0 = March, 10 = January), and the last three lines map it back to a calendar
// month and year.
void civilFromDays(long long z, long long& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A page's Date holds ±8.64e15 ms, that is ±100 000 000 days; beyond that there is no date.
constexpr long long kMaxDay = 100000000;

const std::string* stringField(const Json& o, const char* key) {
  if (!o.is_object()) return nullptr;
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

// Only whole-number weeks count: 3 and 3.0 are week 3, while "3", 2.5 or a missing key give no
// week and the week-based functions skip the session.
std::optional<long long> weekOfSession(const Json& s) {
  if (!s.is_object()) return std::nullopt;
  auto it = s.find("week_number");
  return it == s.end() ? std::nullopt : wholeNumber(*it);
}

// A stored P is never overwritten; any other status is replaced by the latest one. Example: ann A
// then P gives P, ben P then A stays P. Records lacking a string student_id or a string status are
// skipped.
void foldInto(Json& folded, const Json& session) {
  if (!session.is_object()) return;
  auto recs = session.find("attendance_records");
  if (recs == session.end() || !recs->is_array()) return;
  for (const Json& r : *recs) {
    const std::string* id = stringField(r, "student_id");
    const std::string* status = stringField(r, "status");
    if (!id || !status) continue;
    auto cur = folded.find(*id);
    if (cur != folded.end() && *cur == "P") continue;
    folded[*id] = *status;
  }
}

// Weeks in order of first appearance with their sessions in the given order.
std::vector<std::pair<long long, std::vector<const Json*>>> groupByWeek(const Json& sessions) {
  std::vector<std::pair<long long, std::vector<const Json*>>> groups;
  if (!sessions.is_array()) return groups;
  // index maps a week to its slot, so later sessions join the slot made at the week's first
  // appearance; groups holds pointers into sessions, which must outlive it.
  std::map<long long, size_t> index;
  for (const Json& s : sessions) {
    auto w = weekOfSession(s);
    if (!w) continue;
    auto [it, added] = index.emplace(*w, groups.size());
    if (added) groups.push_back({*w, {}});
    groups[it->second].second.push_back(&s);
  }
  return groups;
}

std::string statusIn(const Json& folded, std::string_view id) {
  auto it = folded.find(std::string(id));
  return it != folded.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::optional<long long> wholeNumber(const Json& v) { return text::safeInteger(v); }

// Strings print without quotes, so seatForWeek("4") reports "... >= 1: 4" just as a number 4
// would.
std::string displayValue(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return text::numberToString(v.get<double>());
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_null()) return "null";
  return text::stringify(v);
}

Result<long long> dayNumber(std::string_view date) {
  // Exactly ten bytes with ASCII digits around the two hyphens; "2025-1-05", a leading space or a
  // time suffix fail here, and std::stoi below only ever sees digits.
  const bool shaped = date.size() == 10 && date[4] == '-' && date[7] == '-' &&
                      std::all_of(date.begin(), date.begin() + 4, isDigit) && isDigit(date[5]) && isDigit(date[6]) &&
                      isDigit(date[8]) && isDigit(date[9]);
  if (!shaped) return rangeError("not a YYYY-MM-DD date: " + std::string(date));
  const int y = std::stoi(std::string(date.substr(0, 4)));
  const int m = std::stoi(std::string(date.substr(5, 2)));
  const int d = std::stoi(std::string(date.substr(8, 2)));
  // Years below 100 are refused: a page's Date.UTC would read them as 1900 + year.
  if (y < 100 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m))
    return rangeError("no such date: " + std::string(date));
  // Four digits cap the year, so accepted dates run from 0100-01-01 (day -683003) to 9999-12-31
  // (day 2932896).
  return daysFromCivil(y, m, d);
}

Result<std::string> dateOfDay(long long day) {
  if (day > kMaxDay || day < -kMaxDay) return rangeError("no date for day number " + std::to_string(day));
  long long y;
  int m, d;
  civilFromDays(day, y, m, d);
  char buf[32];
  // Years outside 0..9999 get a sign and six digits, e.g. year -1 gives -000001-MM-DD; the kMaxDay
  // bound keeps every year within six digits and buf.
  if (y >= 0 && y <= 9999)
    std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d", y, m, d);
  else
    std::snprintf(buf, sizeof buf, "%c%06lld-%02d-%02d", y < 0 ? '-' : '+', y < 0 ? -y : y, m, d);
  return std::string(buf);
}

// Day 0 was a Thursday, so +3 makes Monday 0; the second modulo folds negative remainders into
// 0..6, e.g. day -3 gives 0, Monday 1969-12-29, and day -1 gives 2.
int weekdayOf(long long day) { return static_cast<int>(((day + 3) % 7 + 7) % 7); }

long long mondayOf(long long day) { return day - weekdayOf(day); }

Result<long long> weekNumberOf(std::string_view date, std::string_view start) {
  auto d = dayNumber(date);
  if (!d) return d.error();
  auto s = dayNumber(start);
  if (!s) return s.error();
  // The two Mondays are whole weeks apart, so the division is exact even when negative; +1 makes
  // the start's week 1 and earlier weeks 0 or less. Example: 2025-01-13 from start 2025-01-08
  // compares Mondays 7 days apart, giving week 2.
  return (mondayOf(d.value()) - mondayOf(s.value())) / 7 + 1;
}

Result<std::string> weekStartDate(long long week, std::string_view start) {
  auto s = dayNumber(start);
  if (!s) return s.error();
  // Bounding week first keeps (week - 1) * 7 from overflowing; dateOfDay then refuses a Monday
  // beyond kMaxDay.
  if (week > kMaxDay || week < -kMaxDay) return rangeError("no date for week " + std::to_string(week));
  return dateOfDay(mondayOf(s.value()) + (week - 1) * 7);
}

Result<std::string> weekEndInstant(long long week, std::string_view start) {
  // The end is the next week's Monday at midnight UTC, an exclusive bound for the week.
  auto next = weekStartDate(week + 1, start);
  if (!next) return next.error();
  return next.value() + "T00:00:00.000Z";
}

Result<std::string> dayKindOf(std::string_view date) {
  auto d = dayNumber(date);
  if (!d) return d.error();
  switch (weekdayOf(d.value())) {
    case 4:
      return std::string("FRI");
    case 5:
      return std::string("SAT");
    default:
      return std::string("OTHER");
  }
}

std::string weekModeOf(const Json& week) {
  auto w = wholeNumber(week);
  return w && *w == 1 ? "WEEK1_BASELINE" : "ROUTINE";
}

bool isSeat(const Json& v) { return v == "T1" || v == "T2" || v == "T3"; }

Result<Json> seatForWeek(const Json& week, const Json& overrides) {
  auto w = wholeNumber(week);
  if (!w || *w < 1) return rangeError("week must be an integer >= 1: " + displayValue(week));
  Json out = Json::object();
  if (*w == 1) {
    out["kind"] = "BASELINE";
    return out;
  }
  out["kind"] = "SINGLE";
  // Overrides come from sessions recorded on other devices: only a real seat counts.
  if (overrides.is_object()) {
    // Keys are the decimal week text, so week 6 looks up "6"; a value that is not a seat, such as
    // "T9", falls back to the rotation.
    auto it = overrides.find(std::to_string(*w));
    if (it != overrides.end() && isSeat(*it)) {
      out["seat"] = *it;
      out["overridden"] = true;
      return out;
    }
  }
  // w is at least 2 here, so the index is never negative: weeks 2, 3, 4 take T3, T1, T2, and week
  // 302 gives 300 % 3 = 0, T3.
  out["seat"] = kSeatRotation[static_cast<size_t>((*w - 2) % 3)];
  out["overridden"] = false;
  return out;
}

Json foldAttendance(const Json& sessions) {
  Json folded = Json::object();
  if (sessions.is_array())
    for (const Json& s : sessions) foldInto(folded, s);
  return folded;
}

Json attendanceByWeek(const Json& sessions) {
  Json out = Json::array();
  for (const auto& [week, group] : groupByWeek(sessions)) {
    Json folded = Json::object();
    for (const Json* s : group) foldInto(folded, *s);
    out.push_back(Json{{"week", week}, {"attendance", std::move(folded)}});
  }
  return out;
}

Json absenceStreaks(const Json& sessions) {
  auto groups = groupByWeek(sessions);
  // Weeks are walked latest first: each week whose fold is not P adds one until a P stops the
  // count. A week with no record for the student neither counts nor breaks the streak, and
  // presence in the latest week leaves 0.
  std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  Json counts = Json::object();
  std::set<std::string> seenPresent;
  for (const auto& [week, group] : groups) {
    Json folded = Json::object();
    for (const Json* s : group) foldInto(folded, *s);
    for (const auto& [id, status] : folded.items()) {
      if (seenPresent.count(id)) continue;
      if (status == "P") {
        seenPresent.insert(id);
        if (!counts.contains(id)) counts[id] = 0;
      } else {
        counts[id] = counts.contains(id) ? counts[id].get<long long>() + 1 : 1;
      }
    }
  }
  return counts;
}

bool isReturnAfterAbsence(std::string_view studentId, const Json& session, const Json& all) {
  auto week = weekOfSession(session);
  if (!week) return false;
  Json own = Json::object();
  foldInto(own, session);
  if (statusIn(own, studentId) != "P") return false;

  const std::string* ownId = stringField(session, "class_session_id");
  const std::string* ownDate = stringField(session, "session_date");
  // Orders by session_date, then class_session_id, both in UTF-16 order; a missing field compares
  // as the empty string.
  auto before = [&](const Json& other) {
    const std::string* id = stringField(other, "class_session_id");
    const std::string* date = stringField(other, "session_date");
    int byDate = text::compareUtf16(date ? *date : "", ownDate ? *ownDate : "");
    if (byDate != 0) return byDate < 0;
    return text::compareUtf16(id ? *id : "", ownId ? *ownId : "") < 0;
  };

  Json previous = Json::object();
  if (all.is_array()) {
    for (const Json& other : all) {
      auto w = weekOfSession(other);
      if (!w) continue;
      if (*w == *week - 1) foldInto(previous, other);
      // An earlier session of the same week where the student was already P means this is not the
      // week's first presence; this session itself is skipped by address or by an equal id.
      if (*w != *week || &other == &session) continue;
      const std::string* id = stringField(other, "class_session_id");
      if (id && ownId && *id == *ownId) continue;
      if (!before(other)) continue;
      Json theirs = Json::object();
      foldInto(theirs, other);
      if (statusIn(theirs, studentId) == "P") return false;
    }
  }
  // Only an explicit A in the previous week counts; no record there, or any other status, gives
  // false.
  return statusIn(previous, studentId) == "A";
}

Json absenceFollowUps(const Json& students) {
  struct Row {
    double absences;
    std::string code;
    const Json* student;
  };
  std::vector<Row> rows;
  if (students.is_array()) {
    for (const Json& s : students) {
      if (!s.is_object()) continue;
      auto active = s.find("active");
      auto count = s.find("consecutive_absences");
      // active must be the boolean true, so 1 fails, and the count must be a JSON number, so the
      // text "3" fails.
      if (active == s.end() || *active != true || count == s.end() || !count->is_number()) continue;
      double n = count->get<double>();
      // The negated form drops NaN as well as counts below 2.
      if (!(n >= 2)) continue;
      const std::string* code = stringField(s, "learner_code");
      rows.push_back({n, code ? *code : std::string(), &s});
    }
  }
  // Most absences first, then codes in compareCodes order; a missing code sorts as the empty
  // string, ahead of others with the same count.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.absences != b.absences) return a.absences > b.absences;
    return compareCodes(a.code, b.code) < 0;
  });
  Json out = Json::array();
  for (const Row& r : rows) out.push_back(*r.student);
  return out;
}

int compareCodes(std::string_view a, std::string_view b) { return text::compareUtf16(a, b); }

Result<std::string> sessionDateLabel(std::string_view date) {
  static constexpr const char* kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  auto d = dayNumber(date);
  if (!d) return d.error();
  // dayNumber has checked the text, so these substrings are digits and month is 1..12; the day
  // keeps no leading zero, as in "Mon 29 Dec".
  const int month = std::stoi(std::string(date.substr(5, 2)));
  const int day = std::stoi(std::string(date.substr(8, 2)));
  return std::string(kDays[weekdayOf(d.value())]) + " " + std::to_string(day) + " " + kMonths[month - 1];
}

}  // namespace vrd::programme
