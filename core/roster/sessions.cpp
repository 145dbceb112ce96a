// Class-session rules over plain records. Every change returns a new copy, or the same record when
// nothing changed so the caller can skip the write.
#include "roster/sessions.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "classes/teams.hpp"
#include "programme/calendar.hpp"
#include "programme/phonics.hpp"
#include "roster/config.hpp"
#include "roster/util.hpp"
#include "text/utf.hpp"

namespace vrd::roster {
namespace {

// The order T1, T2, T3 decides which seat gets ZONE_A before ZONE_B in seatRolesFor, and which
// assessor dutySeatOf finds first.
const char* const kSeats[] = {"T1", "T2", "T3"};

// The two fields stamped onto an attendance record on each edit made by setHomePractised and
// setReturnee.
Json stampOf(const Json& ctx) {
  return Json{{"updated_at", strOf(ctx, "now")}, {"updated_by_device", strOf(ctx, "device_id")}};
}

// Index of the child's check-in record, or -1.
long recordIndex(const Json& session, std::string_view id) {
  // The first match wins. If a child has two records, only the first is ever read or changed.
  const Json& recs = arrOf(session, "attendance_records");
  for (size_t i = 0; i < recs.size(); ++i)
    if (strOf(recs[i], "student_id") == id) return static_cast<long>(i);
  return -1;
}

// Gives empty text when the child has no record, which callers treat as unmarked.
std::string statusOf(const Json& session, std::string_view id) {
  long i = recordIndex(session, id);
  return i < 0 ? std::string() : strOf(session["attendance_records"][static_cast<size_t>(i)], "status");
}

// Gives nothing when week_number is missing or not whole. A comparison such as weekOf(s) != week
// then treats that session as belonging to no week.
std::optional<long long> weekOf(const Json& s) {
  return s.is_object() && s.contains("week_number") ? wholeOf(s["week_number"]) : std::nullopt;
}

// All sessions with this one in place of its stored copy (or added when it is new).
Json withSession(const Json& sessions, const Json& session) {
  // The replacement keeps the stored copy's position, and only the first entry with the same id is
  // replaced. A list that is not an array yields just [session].
  Json all = Json::array();
  const std::string id = strOf(session, "class_session_id");
  bool placed = false;
  if (sessions.is_array())
    for (const Json& s : sessions) {
      if (!placed && strOf(s, "class_session_id") == id) {
        all.push_back(session);
        placed = true;
      } else {
        all.push_back(s);
      }
    }
  if (!placed) all.push_back(session);
  return all;
}

// active must be exactly true; a missing flag or any other value counts as inactive.
bool isActive(const Json& s) { return s.is_object() && s.value("active", Json(false)) == true; }

// ["a","b","c"] gives "a, b and c". One word is returned as it is, and no words give empty text.
std::string joinWords(const std::vector<std::string>& words) {
  std::string out;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += i + 1 == words.size() ? " and " : ", ";
    out += words[i];
  }
  return out;
}

// Only an ASCII a–z first letter is upper-cased; any other first character is left alone.
std::string capitalised(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

}  // namespace

// The checks run in order: a readable date, a week that can be computed, a week of at least 1,
// then no other session with the same date text. The duplicate test compares the texts exactly.
std::optional<Error> checkSessionDate(std::string_view date, std::string_view startDate, const Json& sessions) {
  if (!programme::dayNumber(date)) return Error{"INVALID", "Pick the date of the session."};
  auto week = programme::weekNumberOf(date, startDate);
  if (!week) return Error{"INVALID", "Pick the date of the session."};
  if (week.value() < 1) return Error{"BEFORE_WEEK1", "This date is before week 1 of the club."};
  if (sessions.is_array())
    for (const Json& s : sessions)
      if (strOf(s, "session_date") == date) return Error{"DUPLICATE", "There is already a session on this date."};
  return std::nullopt;
}

// The month and day are read from fixed character positions, so this relies on dayNumber having
// accepted the text in the form year-month-day.
Result<std::string> sessionLabel(const Json& session) {
  static constexpr const char* kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string date = strOf(session, "session_date");
  auto d = programme::dayNumber(date);
  if (!d) return d.error();
  // With month digits 03 and day digits 07, month is 3 and day is 7, and the label reads
  // "<weekday> 7 Mar <year>".
  const int month = (date[5] - '0') * 10 + (date[6] - '0');
  const int day = (date[8] - '0') * 10 + (date[9] - '0');
  std::string label = std::string(kDays[programme::weekdayOf(d.value())]) + " " + std::to_string(day) + " " +
                      kMonths[month - 1] + " " + date.substr(0, 4);
  const std::string name = strOf(session, "session_name");
  // The name, when there is one, follows a middle dot.
  if (!name.empty()) label += " · " + name;
  return label;
}

// Runs of white space collapse to one space, and leading space is dropped because a space is only
// added after some content. The result is cut to 60 code points and trimmed. If nothing is left,
// nothing is returned. For example, "  Week\t\t3  " becomes "Week 3".
std::optional<std::string> cleanSessionName(std::string_view t) {
  std::string collapsed;
  bool space = false;
  for (char32_t cp : text::decodeUtf8(t)) {
    // White space as a page's /\s+/ sees it.
    bool ws = cp == ' ' || (cp >= 0x09 && cp <= 0x0D) || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) ||
              cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000 || cp == 0xFEFF;
    if (ws) {
      space = true;
      continue;
    }
    if (space && !collapsed.empty()) collapsed += ' ';
    space = false;
    text::appendUtf8(collapsed, cp);
  }
  // Trimming after the cut removes a space that ends up at the 60-code-point boundary.
  std::string cut = text::trim(text::cutCodePoints(collapsed, 60));
  if (cut.empty()) return std::nullopt;
  return cut;
}

// Returns the same session when nothing would change, so callers can skip the write. A name that
// cleans to nothing removes the key.
Json setSessionName(const Json& session, std::string_view t) {
  auto name = cleanSessionName(t);
  const bool has = hasStr(session, "session_name");
  if (!name) {
    if (!session.is_object() || !session.contains("session_name")) return session;
    Json s = session;
    s.erase("session_name");
    return s;
  }
  // An equal stored name means no copy is made.
  if (has && strOf(session, "session_name") == *name) return session;
  Json s = session;
  s["session_name"] = *name;
  return s;
}

// ended_at is checked first, so an ended session reads ENDED even when it has a plan.
std::string sessionState(const Json& session) {
  if (!strOf(session, "ended_at").empty()) return "ENDED";
  if (session.is_object() && session.contains("club_plan") && !session["club_plan"].is_null()) return "PLANNED";
  return "NOT_PLANNED";
}

// With no seat chosen, the baseline layout applies: T1 and T2 assess and T3 takes ZONE_A. With a
// seat chosen, that seat assesses and the other two take ZONE_A then ZONE_B in seat order. For
// example, duty T2 gives T1 ZONE_A, T2 ASSESSOR and T3 ZONE_B. teacher_id is null unless the given
// teacher is a string.
Json seatRolesFor(const Json& dutySeat, const Json& seatTeachers) {
  static const std::map<std::string, std::string> core = {{"T1", "UGO_A"}, {"T2", "ODUM_B"}, {"T3", "ENYI_C"}};
  Json roles = Json::object();
  const bool baseline = !programme::isSeat(dutySeat);
  const char* zones[] = {"ZONE_A", "ZONE_B"};
  int zone = 0;
  for (const char* seat : kSeats) {
    std::string duty;
    if (baseline)
      duty = std::string(seat) == "T3" ? "ZONE_A" : "ASSESSOR";
    else if (dutySeat == seat)
      duty = "ASSESSOR";
    else
      duty = zones[zone++];
    Json teacher = nullptr;
    if (seatTeachers.is_object() && seatTeachers.contains(seat) && seatTeachers[seat].is_string())
      teacher = seatTeachers[seat];
    roles[seat] = Json{{"teacher_id", teacher}, {"core_group", core.at(seat)}, {"station_duty", duty}};
  }
  return roles;
}

// A WEEK1_BASELINE session always reads as BASELINE. Otherwise the first seat whose stored duty is
// ASSESSOR is compared with the week's rotation, taken with no overrides. A match, or no assessor
// at all, gives the rotation. A mismatch gives SINGLE with overridden set. A week the rotation
// cannot place also reads as BASELINE.
Json dutySeatOf(const Json& session) {
  if (strOf(session, "mode") == "WEEK1_BASELINE") return Json{{"kind", "BASELINE"}};
  std::string assessor;
  if (session.is_object() && session.contains("teacher_roles") && session["teacher_roles"].is_object())
    for (const char* seat : kSeats) {
      const Json& roles = session["teacher_roles"];
      if (roles.contains(seat) && strOf(roles[seat], "station_duty") == "ASSESSOR") {
        assessor = seat;
        break;
      }
    }
  auto rotation = programme::seatForWeek(session.is_object() ? session.value("week_number", Json(nullptr)) : Json(),
                                         Json::object());
  if (!rotation) return Json{{"kind", "BASELINE"}};
  if (assessor.empty() || strOf(rotation.value(), "seat") == assessor) return rotation.value();
  return Json{{"kind", "SINGLE"}, {"seat", assessor}, {"overridden", true}};
}

// Only the first session in the list with this week is looked at. If its assessor was overridden,
// the new session repeats that seat through a one-week override keyed by the week number as text.
// Otherwise the plain rotation is used.
Result<Json> seatForNewSession(long long week, const Json& sessions) {
  if (sessions.is_array())
    for (const Json& s : sessions) {
      if (weekOf(s) != week) continue;
      Json duty = dutySeatOf(s);
      if (duty.value("overridden", Json(false)) == true)
        return programme::seatForWeek(week, Json{{std::to_string(week), duty["seat"]}});
      break;
    }
  return programme::seatForWeek(week, Json::object());
}

Result<Json> buildSession(const Json& cohort, std::string_view date, const Json& opts) {
  const Json& sessions = arrOf(opts, "sessions");
  const std::string start = strOf(cohort, "start_date");
  // The date is checked first, so the weekNumberOf value read on the next line is known to exist.
  if (auto bad = checkSessionDate(date, start, sessions))
    return Error{bad->code, "The date can’t be used for a session (" + bad->code + ")."};
  const long long week = programme::weekNumberOf(date, start).value();
  auto seat = seatForNewSession(week, sessions);
  if (!seat) return seat.error();
  Json duty = nullptr;
  // A duty seat is only set when the rotation names a single seat. The caller's duty_seat then
  // replaces it, but only when it is a seat.
  if (strOf(seat.value(), "kind") == "SINGLE") {
    duty = seat.value()["seat"];
    if (opts.is_object() && opts.contains("duty_seat") && programme::isSeat(opts["duty_seat"]))
      duty = opts["duty_seat"];
  }
  Json roles = seatRolesFor(duty, opts.is_object() ? opts.value("seat_teachers", Json::object()) : Json::object());

  Json focus = Json::array();
  std::string focusAt;
  // The focus comes from the previous week's review. When several sessions have one, the latest
  // next_week_focus_at by UTF-16 order wins, and on a tie the first seen is kept.
  for (const Json& s : sessions) {
    if (weekOf(s) != week - 1 || !s.contains("huddle_summary") || !s["huddle_summary"].is_object()) continue;
    const Json& h = s["huddle_summary"];
    if (!h.contains("next_week_focus") || !h["next_week_focus"].is_array() || !hasStr(h, "next_week_focus_at"))
      continue;
    if (focusAt.empty() || text::compareUtf16(strOf(h, "next_week_focus_at"), focusAt) > 0) {
      focusAt = strOf(h, "next_week_focus_at");
      focus = h["next_week_focus"];
    }
  }

  const std::string now = strOf(opts, "now");
  Json s = Json::object();
  s["class_session_id"] = strOf(opts, "class_session_id");
  s["cohort_id"] = strOf(cohort, "cohort_id");
  s["week_number"] = week;
  s["session_date"] = date;
  // dayKindOf's value can be read directly because checkSessionDate has already accepted this
  // date.
  s["day_kind"] = programme::dayKindOf(date).value();
  s["mode"] = programme::weekModeOf(week);
  s["grouping_layout"] = "STANDARD_3_GROUPS";
  s["teacher_roles"] = roles;
  // The week's phonics targets, from the club's plan read through its settings accessor.
  const Json targets = programme::weeklyTargets(
      configValue(cohort.is_object() ? cohort.value("config", Json::object()) : Json::object(), "phonics_plan"), week);
  // Copies these four keys from weeklyTargets into the session; a key missing there is written
  // through as whatever targets[key] yields.
  for (const char* key : {"ssp_target_phonemes", "is_spiral_review_week", "ssp_targets_by_team", "ssp_review_by_team"})
    s[key] = targets[key];
  s["scheduled_assessment_queue"] = Json::array();
  s["spotlight_contrast_tags"] = focus;
  s["attendance_records"] = Json::array();
  s["created_at"] = now;
  s["updated_at"] = now;
  s["updated_by_device"] = strOf(opts, "device_id");
  // New sessions start with the split base: F1 and F2 taught apart, Intermediate at the third seat.
  return setSessionName(classes::applyLayout(s, "SPLIT_BASE_4_TRACKS").value(), strOf(opts, "name"));
}

// For each id: non-strings and repeats are skipped, and a child who already has this status is
// left alone. Anyone else gets a rebuilt record, without read_to_three, returnee and
// home_practised, so marks from an earlier status do not linger. If nobody changed, the original
// session is returned.
Json markAttendance(const Json& session, const Json& ids, std::string_view status, const Json& ctx) {
  Json s = session;
  if (!s.contains("attendance_records") || !s["attendance_records"].is_array()) s["attendance_records"] = Json::array();
  Json& recs = s["attendance_records"];
  std::vector<std::string> changed;
  if (ids.is_array())
    for (const Json& idv : ids) {
      if (!idv.is_string()) continue;
      const std::string id = idv.get<std::string>();
      // changed also removes duplicates, so an id listed twice is handled once.
      if (std::find(changed.begin(), changed.end(), id) != changed.end()) continue;
      long i = recordIndex(s, id);
      if (i >= 0 && strOf(recs[static_cast<size_t>(i)], "status") == status) continue;
      Json rec = i >= 0 ? recs[static_cast<size_t>(i)] : Json::object();
      rec.erase("read_to_three");
      rec.erase("returnee");
      rec.erase("home_practised");
      rec["student_id"] = id;
      rec["status"] = status;
      // The catch-up flag is reset for every changed record and is only set again below, for
      // children marked present.
      rec["needs_catchup_card"] = false;
      rec["updated_at"] = strOf(ctx, "now");
      rec["updated_by_device"] = strOf(ctx, "device_id");
      if (i >= 0)
        recs[static_cast<size_t>(i)] = std::move(rec);
      else
        recs.push_back(std::move(rec));
      changed.push_back(id);
    }
  if (changed.empty()) return session;
  // The flag is worked out after all marks are made, against the sessions list with this session
  // put in, so children marked in the same call are seen.
  if (status == "P") {
    const Json all = withSession(arrOf(ctx, "sessions"), s);
    for (const std::string& id : changed) {
      bool back = programme::isReturnAfterAbsence(id, s, all);
      // The index is looked up again because new records may have been appended. It cannot be
      // negative, since every changed id now has a record.
      recs[static_cast<size_t>(recordIndex(s, id))]["needs_catchup_card"] = back;
    }
  }
  return s;
}

// Only a present child can carry the mark. Turning the mark off removes the key rather than
// storing false, and an unchanged record returns the same session.
Json setHomePractised(const Json& session, std::string_view id, bool on, const Json& ctx) {
  long i = recordIndex(session, id);
  if (i < 0) return session;
  const Json& old = session["attendance_records"][static_cast<size_t>(i)];
  if (strOf(old, "status") != "P") return session;
  const bool has = old.value("home_practised", Json(false)) == true;
  // A stored false with on=false is not a match, because the key is present, so it is still
  // erased.
  if (has == on && (on || !old.contains("home_practised"))) return session;
  Json s = session;
  Json& rec = s["attendance_records"][static_cast<size_t>(i)];
  if (on)
    rec["home_practised"] = true;
  else
    rec.erase("home_practised");
  rec.update(stampOf(ctx));
  return s;
}

// Lists active children who have no record at all. A record with any status counts as marked.
Json unmarkedChildren(const Json& session, const Json& students) {
  Json out = Json::array();
  if (students.is_array())
    for (const Json& st : students)
      if (isActive(st) && recordIndex(session, strOf(st, "student_id")) < 0) out.push_back(st);
  return out;
}

// Inactive children are skipped. No record, or a status other than P or A, counts as unmarked.
// home counts only present children whose home_practised is true.
Json checkInCounts(const Json& session, const Json& students) {
  long long p = 0, a = 0, u = 0, home = 0;
  if (students.is_array())
    for (const Json& st : students) {
      if (!isActive(st)) continue;
      const std::string id = strOf(st, "student_id");
      long i = recordIndex(session, id);
      if (i < 0) {
        ++u;
        continue;
      }
      const Json& rec = session["attendance_records"][static_cast<size_t>(i)];
      std::string status = strOf(rec, "status");
      if (status == "P") {
        ++p;
        if (rec.value("home_practised", Json(false)) == true) ++home;
      } else if (status == "A") {
        ++a;
      } else {
        ++u;
      }
    }
  return Json{{"present", p}, {"absent", a}, {"unmarked", u}, {"home", home}};
}

// Sessions are ordered by date, then id, and foldAttendance folds them into one week status per
// child. Inactive children get a row only when they have a folded status, and the counts include
// active rows only. Rows are sorted by learner code, and the stable sort keeps equal codes in
// input order.
Json weekAttendanceTable(const Json& weekSessions, const Json& students) {
  std::vector<const Json*> order;
  if (weekSessions.is_array())
    for (const Json& s : weekSessions) order.push_back(&s);
  std::stable_sort(order.begin(), order.end(), [](const Json* a, const Json* b) {
    int c = text::compareUtf16(strOf(*a, "session_date"), strOf(*b, "session_date"));
    if (c != 0) return c < 0;
    return text::compareUtf16(strOf(*a, "class_session_id"), strOf(*b, "class_session_id")) < 0;
  });
  Json ordered = Json::array();
  for (const Json* s : order) ordered.push_back(*s);
  const Json folded = programme::foldAttendance(ordered);

  Json columns = Json::array();
  for (const Json& s : ordered) {
    auto label = sessionLabel(s);
    columns.push_back(Json{{"class_session_id", strOf(s, "class_session_id")},
                           {"session_date", strOf(s, "session_date")},
                           {"label", label ? label.value() : strOf(s, "session_date")}});
  }
  std::vector<const Json*> kids;
  if (students.is_array())
    for (const Json& st : students)
      if (isActive(st) || folded.contains(strOf(st, "student_id"))) kids.push_back(&st);
  std::stable_sort(kids.begin(), kids.end(), [](const Json* a, const Json* b) {
    return programme::compareCodes(strOf(*a, "learner_code"), strOf(*b, "learner_code")) < 0;
  });
  Json rows = Json::array();
  long long p = 0, a = 0, u = 0;
  for (const Json* st : kids) {
    const std::string id = strOf(*st, "student_id");
    Json statuses = Json::array();
    for (const Json& s : ordered) {
      std::string v = statusOf(s, id);
      statuses.push_back(v.empty() ? Json(nullptr) : Json(v));
    }
    Json week = folded.contains(id) ? folded[id] : Json(nullptr);
    if (isActive(*st)) {
      if (week == "P")
        ++p;
      else if (week == "A")
        ++a;
      else
        ++u;
    }
    rows.push_back(Json{{"student_id", id},
                        {"learner_code", strOf(*st, "learner_code")},
                        {"display_name", strOf(*st, "display_name")},
                        {"active", isActive(*st)},
                        {"statuses", statuses},
                        {"week", week}});
  }
  return Json{{"sessions", columns}, {"rows", rows}, {"counts", {{"present", p}, {"absent", a}, {"unmarked", u}}}};
}

// Each student's streak comes from absenceStreaks, with a missing one counting as 0. A streak
// below 2 also clears follow_up_contacted_on. Only changed students are returned. For example,
// stored 3 with a contact date and a streak now 0 is returned with 0 and no contact date.
Json refreshAbsenceCounts(const Json& students, const Json& sessions) {
  const Json streaks = programme::absenceStreaks(sessions);
  Json changed = Json::array();
  if (!students.is_array()) return changed;
  for (const Json& st : students) {
    if (!st.is_object()) continue;
    const std::string id = strOf(st, "student_id");
    long long n = 0;
    if (streaks.contains(id)) n = wholeOf(streaks[id]).value_or(0);
    const bool dropContact = n < 2 && st.contains("follow_up_contacted_on");
    auto stored = st.contains("consecutive_absences") ? wholeOf(st["consecutive_absences"]) : std::nullopt;
    if (stored == n && !dropContact) continue;
    Json s = st;
    s["consecutive_absences"] = n;
    if (dropContact) s.erase("follow_up_contacted_on");
    changed.push_back(std::move(s));
  }
  return changed;
}

// A date that is not a string, or is empty, clears the mark instead.
Json setFollowUpContacted(const Json& student, const Json& date) {
  Json s = student;
  if (date.is_string() && !date.get<std::string>().empty())
    s["follow_up_contacted_on"] = date;
  else
    s.erase("follow_up_contacted_on");
  return s;
}

// The first ending stands; later calls return the session unchanged.
Json endSession(const Json& session, std::string_view now, std::string_view teacherId) {
  if (!strOf(session, "ended_at").empty()) return session;
  Json s = session;
  s["ended_at"] = now;
  s["ended_by"] = teacherId;
  return s;
}

// A child counts as a returnee when all four hold: present here; not present at an earlier session
// of the same week, earlier meaning by date then by id; on record in some earlier week; and not
// folded as present in the latest earlier week of any session. For example, present in week 5 and
// folded A in week 4 gives true, while folded P in week 4 gives false.
bool isReturnee(std::string_view id, const Json& session, const Json& sessions) {
  if (statusOf(session, id) != "P") return false;
  auto week = weekOf(session);
  if (!week) return false;
  const std::string ownId = strOf(session, "class_session_id");
  const std::string ownDate = strOf(session, "session_date");
  std::optional<long long> prev;
  bool seenBefore = false;
  if (sessions.is_array())
    for (const Json& o : sessions) {
      if (strOf(o, "class_session_id") == ownId) continue;
      auto w = weekOf(o);
      if (!w) continue;
      if (*w == *week) {
        int c = text::compareUtf16(strOf(o, "session_date"), ownDate);
        bool before = c < 0 || (c == 0 && text::compareUtf16(strOf(o, "class_session_id"), ownId) < 0);
        if (before && statusOf(o, id) == "P") return false;
      } else if (*w < *week) {
        if (!prev || *w > *prev) prev = *w;
        if (recordIndex(o, id) >= 0) seenBefore = true;
      }
    }
  // prev is the latest earlier week across all sessions, so a child with no record in that week,
  // but records before it, counts as a returnee.
  if (!prev || !seenBefore) return false;
  Json inWeek = Json::array();
  for (const Json& o : sessions)
    if (weekOf(o) == prev && strOf(o, "class_session_id") != ownId) inWeek.push_back(o);
  Json folded = programme::foldAttendance(inWeek);
  return !(folded.contains(std::string(id)) && folded[std::string(id)] == "P");
}

// A stored boolean on a present record overrides the rule, and manual is set when the two differ.
// Otherwise the rule stands and manual is false.
Json returneeState(std::string_view id, const Json& session, const Json& sessions) {
  const bool rule = isReturnee(id, session, sessions);
  long i = recordIndex(session, id);
  if (i >= 0) {
    const Json& rec = session["attendance_records"][static_cast<size_t>(i)];
    if (strOf(rec, "status") == "P" && rec.contains("returnee") && rec["returnee"].is_boolean()) {
      bool stored = rec["returnee"].get<bool>();
      return Json{{"returnee", stored}, {"auto", rule}, {"manual", stored != rule}};
    }
  }
  return Json{{"returnee", rule}, {"auto", rule}, {"manual", false}};
}

// This session is put into the list first, so the rule sees its current records. Only present
// records with string ids appear in the result.
Json returneeStates(const Json& session, const Json& sessions) {
  const Json all = withSession(sessions, session);
  Json out = Json::object();
  for (const Json& r : arrOf(session, "attendance_records"))
    if (strOf(r, "status") == "P" && hasStr(r, "student_id"))
      out[strOf(r, "student_id")] = returneeState(strOf(r, "student_id"), session, all);
  return out;
}

// A value equal to the rule erases the key, so the record follows the rule again. Otherwise the
// value is stored. The stamp and the copy happen only when the record changes.
Json setReturnee(const Json& session, std::string_view id, bool value, const Json& sessions, const Json& ctx) {
  long i = recordIndex(session, id);
  if (i < 0 || statusOf(session, id) != "P") return session;
  const bool rule = isReturnee(id, session, withSession(sessions, session));
  const Json& old = session["attendance_records"][static_cast<size_t>(i)];
  Json rec = old;
  if (value == rule)
    rec.erase("returnee");
  else
    rec["returnee"] = value;
  if (rec == old) return session;
  rec.update(stampOf(ctx));
  Json s = session;
  s["attendance_records"][static_cast<size_t>(i)] = std::move(rec);
  return s;
}

// Returns the latest session on or before today, with ties going to the later created_at. Failing
// that, it returns the earliest future session, and otherwise null. Dates are compared as text,
// and unreadable dates are skipped.
Json currentSession(const Json& sessions, std::string_view today) {
  const Json* past = nullptr;
  const Json* future = nullptr;
  if (sessions.is_array())
    for (const Json& s : sessions) {
      const std::string d = strOf(s, "session_date");
      if (!programme::dayNumber(d)) continue;
      if (text::compareUtf16(d, today) <= 0) {
        if (!past) {
          past = &s;
          continue;
        }
        int c = text::compareUtf16(d, strOf(*past, "session_date"));
        if (c > 0 || (c == 0 && text::compareUtf16(strOf(s, "created_at"), strOf(*past, "created_at")) > 0)) past = &s;
      } else {
        if (!future) {
          future = &s;
          continue;
        }
        int c = text::compareUtf16(d, strOf(*future, "session_date"));
        if (c < 0 || (c == 0 && text::compareUtf16(strOf(s, "created_at"), strOf(*future, "created_at")) > 0))
          future = &s;
      }
    }
  if (past) return *past;
  return future ? *future : Json(nullptr);
}

// Returns the earliest session that has not ended and is dated today or later, with ties going to
// the later created_at, or null if there is none.
Json nextOpenSession(const Json& sessions, std::string_view today) {
  const Json* best = nullptr;
  if (sessions.is_array())
    for (const Json& s : sessions) {
      const std::string d = strOf(s, "session_date");
      if (!programme::dayNumber(d) || text::compareUtf16(d, today) < 0 || !strOf(s, "ended_at").empty()) continue;
      if (!best) {
        best = &s;
        continue;
      }
      int c = text::compareUtf16(d, strOf(*best, "session_date"));
      if (c < 0 || (c == 0 && text::compareUtf16(strOf(s, "created_at"), strOf(*best, "created_at")) > 0)) best = &s;
    }
  return best ? *best : Json(nullptr);
}

// Candidate weekdays are those of sessions in the 14 days before today, not counting today. The
// search starts at the later of today and week 1's start, and returns the first untaken day that
// falls on a candidate weekday.
Result<std::string> suggestSessionDate(const Json& sessions, std::string_view today, std::string_view startDate) {
  auto t = programme::dayNumber(today);
  if (!t) return t.error();
  auto first = programme::weekStartDate(1, startDate);
  if (!first) return first.error();
  std::set<int> weekdays;
  std::set<std::string> taken;
  if (sessions.is_array())
    for (const Json& s : sessions) {
      const std::string d = strOf(s, "session_date");
      auto n = programme::dayNumber(d);
      if (!n) continue;
      taken.insert(d);
      // The window is t-14 inclusive to t exclusive.
      if (n.value() < t.value() && n.value() >= t.value() - 14) weekdays.insert(programme::weekdayOf(n.value()));
    }
  // With no recent sessions, weekday 5 is used, which sessionLabel's day table names Sat.
  if (weekdays.empty()) weekdays.insert(5);
  long long day = std::max(t.value(), programme::dayNumber(first.value()).value());
  // Every weekday comes round within 7 days; taken dates can only push it on by one session each.
  for (size_t guard = 0; guard <= taken.size() * 7 + 7; ++guard, ++day) {
    if (!weekdays.count(programme::weekdayOf(day))) continue;
    auto d = programme::dateOfDay(day);
    if (!d) return d.error();
    if (!taken.count(d.value())) return d.value();
  }
  return Error{"RangeError", "no free date"};
}

// Kinds are listed in a fixed order. A quiz attempt matches the session through either of its two
// id fields.
Json sessionContents(const Json& session, const Json& refs) {
  const std::string id = strOf(session, "class_session_id");
  auto anyOf = [&](const char* key, std::initializer_list<const char*> fields) {
    for (const Json& r : arrOf(refs, key))
      for (const char* f : fields)
        if (strOf(r, f) == id) return true;
    return false;
  };
  Json out = Json::array();
  if (!arrOf(session, "attendance_records").empty()) out.push_back("CHECK_INS");
  if (anyOf("assessments", {"class_session_id"})) out.push_back("ASSESSMENTS");
  if (anyOf("quiz_attempts", {"class_session_id", "session_id"})) out.push_back("QUIZ");
  if (anyOf("skill_checks", {"session_id"})) out.push_back("SKILL_CHECKS");
  if (anyOf("class_notes", {"session_id"})) out.push_back("CLASS_NOTES");
  const Json huddle = session.is_object() ? session.value("huddle_summary", Json(nullptr)) : Json(nullptr);
  if (!arrOf(huddle, "promotion_decisions").empty()) out.push_back("HUDDLE");
  const Json plan = session.is_object() ? session.value("buddy_plan", Json(nullptr)) : Json(nullptr);
  auto present = [&](const char* key) {
    return session.is_object() && session.contains(key) && !session[key].is_null();
  };
  if (present("buddy_trial") || present("buddy_review") || !arrOf(plan, "groups").empty() ||
      !arrOf(plan, "with_a3").empty())
    out.push_back("BUDDIES");
  return out;
}

// Check-ins, review decisions and buddy plans are deleted with the session, while the other kinds
// stay. Unknown kinds are ignored, and needs_second is set whenever anything was recorded. For
// example, ["CHECK_INS","QUIZ"] gives "It has check-ins and quiz or call-on scores.", then
// "Check-ins are deleted with it." and "Quiz or call-on scores stay on each child’s record."
Json sessionDeleteTexts(const Json& session, const Json& contents) {
  static const std::map<std::string, std::string> words = {
      {"CHECK_INS", "check-ins"},       {"ASSESSMENTS", "assessments"}, {"QUIZ", "quiz or call-on scores"},
      {"SKILL_CHECKS", "skill checks"}, {"CLASS_NOTES", "class notes"}, {"HUDDLE", "moving-up decisions"},
      {"BUDDIES", "reading buddies"}};
  std::vector<std::string> all, gone, stay;
  if (contents.is_array())
    for (const Json& k : contents) {
      if (!k.is_string() || !words.count(k.get<std::string>())) continue;
      const std::string kind = k.get<std::string>();
      all.push_back(words.at(kind));
      (kind == "CHECK_INS" || kind == "HUDDLE" || kind == "BUDDIES" ? gone : stay).push_back(words.at(kind));
    }
  auto label = sessionLabel(session);
  const std::string name = label ? label.value() : strOf(session, "session_date");
  Json first = Json::array({"This cannot be undone."});
  first.push_back(all.empty() ? "Nothing has been recorded for any child in this session."
                              : "It has " + joinWords(all) + ".");
  first.push_back(
      "Its lesson plan, if any, is deleted with it. Other devices delete it too the next time they import from this "
      "device.");
  Json second = Json::array();
  if (!gone.empty()) second.push_back(capitalised(joinWords(gone)) + " are deleted with it.");
  if (!stay.empty()) second.push_back(capitalised(joinWords(stay)) + " stay on each child’s record.");
  return Json{{"title", "Delete " + name + "?"},
              {"lines", first},
              {"needs_second", !all.empty()},
              {"second_title", "This session has children’s records. Delete it anyway?"},
              {"second_lines", second}};
}

// For each id, the earliest deleted_at by UTF-16 order is kept, and the first one seen wins a tie.
// Entries without an id or a deleted_at text are dropped. The output is sorted by id.
Json mergeSessionTombstones(const Json& lists) {
  std::map<std::string, Json, std::less<>> best;
  std::vector<std::string> ids;
  if (lists.is_array())
    for (const Json& list : lists) {
      if (!list.is_array()) continue;
      for (const Json& t : list) {
        const std::string id = strOf(t, "class_session_id");
        if (id.empty() || !hasStr(t, "deleted_at")) continue;
        auto it = best.find(id);
        if (it == best.end()) {
          best.emplace(id, t);
          ids.push_back(id);
        } else if (text::compareUtf16(strOf(t, "deleted_at"), strOf(it->second, "deleted_at")) < 0) {
          it->second = t;
        }
      }
    }
  std::sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) { return text::lessUtf16(a, b); });
  Json out = Json::array();
  for (const std::string& id : ids) out.push_back(best[id]);
  return out;
}

}  // namespace vrd::roster

namespace vrd::roster {

// Uses the same fixed digit positions as sessionLabel, so it also relies on dayNumber having
// accepted the text first.
Result<std::string> formatDate(std::string_view date) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  auto d = programme::dayNumber(date);
  if (!d) return d.error();
  const int month = (date[5] - '0') * 10 + (date[6] - '0');
  const int day = (date[8] - '0') * 10 + (date[9] - '0');
  return std::to_string(day) + " " + kMonths[month - 1] + " " + std::string(date.substr(0, 4));
}

// The month text gets "-01" added and must pass dayNumber. A December month rolls over to January
// of the next year for the end bound.
Result<Json> monthGrid(std::string_view month) {
  const std::string first = std::string(month) + "-01";
  auto d = programme::dayNumber(first);
  if (!d) return d.error();
  // stoi only runs after dayNumber has accepted the built date, so these positions hold digits.
  const int y = std::stoi(std::string(month.substr(0, 4)));
  const int m = std::stoi(std::string(month.substr(5, 2)));
  const int next = m == 12 ? 1 : m + 1;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-01", m == 12 ? y + 1 : y, next);
  auto end = programme::dayNumber(buf);
  if (!end) return end.error();
  Json weeks = Json::array();
  // Weeks start at the Monday on or before the first day and continue while a week's Monday falls
  // before the next month. Each week has seven cells flagged in_month, so a month spans four to
  // six rows.
  for (long long day = programme::mondayOf(d.value()); day < end.value(); day += 7) {
    Json week = Json::array();
    for (int i = 0; i < 7; ++i) {
      auto date = programme::dateOfDay(day + i);
      if (!date) return date.error();
      week.push_back(Json{{"date", date.value()}, {"in_month", day + i >= d.value() && day + i < end.value()}});
    }
    weeks.push_back(week);
  }
  return weeks;
}

Result<std::string> addDays(std::string_view date, long long n) {
  auto d = programme::dayNumber(date);
  if (!d) return d.error();
  // dateOfDay can still reject the shifted day number, and its Result is returned as it is.
  return programme::dateOfDay(d.value() + n);
}

}  // namespace vrd::roster
