// Child deletion, session tombstones, dump checks and the story pack move.
#include "store/records.hpp"

#include <algorithm>
#include <cstdint>
#include <tuple>

#include "roster/scrub.hpp"
#include "store/catalogue.hpp"
#include "text/utf.hpp"

namespace vrd::store {

using text::Json;

namespace {

Error invalid(std::string message) { return Error{"StoreValidationError", std::move(message)}; }

// A missing key or a non-array value reads as an empty list, so a table absent from the input
// deletes nothing.
const Json& listOf(const Json& input, const char* key) {
  static const Json empty = Json::array();
  auto it = input.find(key);
  return it != input.end() && it->is_array() ? *it : empty;
}

// Only a string field equal to the value counts; numbers, nulls and absent fields never match.
bool fieldIs(const Json& rec, const char* field, const std::string& value) {
  if (!rec.is_object()) return false;
  auto it = rec.find(field);
  return it != rec.end() && it->is_string() && it->get_ref<const std::string&>() == value;
}

// Digit strings from outside are compared as strings; only short ones become numbers.
std::optional<double> homeRefNumber(const Json& link) {
  if (!link.is_object()) return std::nullopt;
  auto it = link.find("ref");
  if (it == link.end() || !it->is_string()) return std::nullopt;
  const std::string& ref = it->get_ref<const std::string&>();
  // The reference needs a leading upper-case C and at least one digit. "c11", "C" and "C1x" give
  // nothing.
  if (ref.size() < 2 || ref[0] != 'C') return std::nullopt;
  size_t start = 1;
  for (size_t i = 1; i < ref.size(); ++i)
    if (ref[i] < '0' || ref[i] > '9') return std::nullopt;
  while (start + 1 < ref.size() && ref[start] == '0') ++start;
  // Fifteen digits stay below 2^53, so stod gives the exact integer.
  if (ref.size() - start > 15) return std::nullopt;  // beyond any reference ever issued
  return std::stod(ref.substr(start));
}

}  // namespace

std::optional<Json> raiseHomeRefMaxFromLinks(const Json& cohort, const Json& homeLinks) {
  if (!cohort.is_object()) return std::nullopt;
  // Starts at 0, so links without a usable reference never raise the mark.
  double n = 0;
  if (homeLinks.is_array())
    for (const auto& l : homeLinks)
      if (auto v = homeRefNumber(l); v && *v > n) n = *v;
  double mark = 0;
  auto it = cohort.find("home_ref_max");
  if (it != cohort.end() && it->is_number()) mark = it->get<double>();
  // An equal or lower value gives nothing, so the club is rewritten only when the mark rises. For
  // example, links C9 and C10 against a mark of 10 change nothing.
  if (!(n > mark)) return std::nullopt;
  Json out = cohort;
  // Stored as an integer, so 12.0 is written as 12.
  out["home_ref_max"] = static_cast<long long>(n);
  return out;
}

Result<Json> studentDeletion(const Json& input) {
  if (!input.is_object()) return invalid("A deletion needs the child's records.");
  const std::string id = input.value("student_id", std::string());
  const Json& student = input.contains("student") ? input["student"] : Json();
  // The child record must be present. Without it the error names the given id, which is empty when
  // student_id is missing.
  if (!student.is_object()) return invalid("No child with id " + id + ".");
  const std::string cohortId = student.contains("cohort_id") && student["cohort_id"].is_string()
                                   ? student["cohort_id"].get<std::string>()
                                   : std::string();
  const std::string deletedAt = input.value("deleted_at", std::string());

  Json changes = Json::array();
  changes.push_back(Json{{"table", "students"}, {"delete", id}});
  // Deletes every record of the table belonging to the child and counts them. sameClub also
  // requires the child's cohort_id. Records whose id field is not a string are left alone and not
  // counted.
  auto deleteAll = [&](const char* table, bool sameClub) {
    const RecordTableInfo* info = findRecordTable(table);
    long long n = 0;
    for (const auto& r : listOf(input, table)) {
      if (!fieldIs(r, "student_id", id)) continue;
      if (sameClub && !fieldIs(r, "cohort_id", cohortId)) continue;
      auto rid = r.find(info->id_field);
      if (rid == r.end() || !rid->is_string()) continue;
      changes.push_back(Json{{"table", table}, {"delete", *rid}});
      ++n;
    }
    return n;
  };
  // Assessments and VESK forms go from every club. Quiz attempts, loans and home tables go only
  // from the child's club, so a loan recorded under another club stays.
  long long assessments = deleteAll("assessments", false);
  long long vesk = deleteAll("veskForms", false);
  long long quiz = deleteAll("quizAttempts", true);
  long long loans = deleteAll("bookLoans", true);
  long long home = 0;
  // All home-assessment tables share one count, assess_home_deleted.
  for (const auto& t : assessHomeTables()) home += deleteAll(t.c_str(), true);

  long long sessions = 0;
  // Only sessions of the child's club are scrubbed. A session is rewritten and counted only when
  // the scrub returns a value.
  for (const auto& s : listOf(input, "classSessions")) {
    if (!fieldIs(s, "cohort_id", cohortId)) continue;
    if (auto scrubbed = roster::scrubStudentFromClassSession(s, id)) {
      changes.push_back(Json{{"table", "classSessions"}, {"put", std::move(*scrubbed)}});
      ++sessions;
    }
  }
  // Every link of the club feeds the mark, including the deleted child's own, so its number stays
  // covered: links C12 and C007 raise a mark of 3 to 12.
  Json clubLinks = Json::array();
  for (const auto& l : listOf(input, "homeLinks"))
    if (fieldIs(l, "cohort_id", cohortId)) clubLinks.push_back(l);
  const Json& cohort = input.contains("cohort") ? input["cohort"] : Json();
  // The club is written only when the given cohort is the child's club and its mark actually
  // rises.
  if (fieldIs(cohort, "cohort_id", cohortId))
    if (auto raised = raiseHomeRefMaxFromLinks(cohort, clubLinks))
      changes.push_back(Json{{"table", "cohorts"}, {"put", std::move(*raised)}});

  Json entry = Json::object();
  entry["deleted_at"] = deletedAt;
  entry["reason"] = "GUARDIAN_WITHDREW_CONSENT";
  entry["cohort_id"] = cohortId;
  // A by_seat that is not a string becomes null, and non-array roles become an empty list.
  entry["by_seat"] = input.contains("by_seat") && input["by_seat"].is_string() ? input["by_seat"] : Json();
  entry["by_roles"] = input.contains("by_roles") && input["by_roles"].is_array() ? input["by_roles"] : Json::array();
  entry["assessments_deleted"] = assessments;
  entry["vesk_forms_deleted"] = vesk;
  entry["class_sessions_updated"] = sessions;
  entry["quiz_attempts_deleted"] = quiz;
  entry["book_loans_deleted"] = loans;
  entry["assess_home_deleted"] = home;

  // exported 0 keeps the tombstone among the unsent items until it is marked.
  Json tombstone = Json{{"cohort_id", cohortId}, {"student_id", id}, {"deleted_at", deletedAt}, {"exported", 0}};
  return Json{{"changes", std::move(changes)}, {"entry", std::move(entry)}, {"tombstone", std::move(tombstone)}};
}

Result<Json> sessionTombstones(const Json& existing, const Json& session, const std::string& class_session_id,
                               const std::string& deleted_at) {
  if (!session.is_object()) return invalid("No session with id " + class_session_id + ".");
  Json out = Json::array();
  // Earlier tombstones for the same session are dropped and the new one is appended last. Deleting
  // a session twice therefore leaves one entry, carrying the newer time and unsent.
  if (existing.is_array())
    for (const auto& t : existing)
      if (!fieldIs(t, "class_session_id", class_session_id)) out.push_back(t);
  Json t = Json::object();
  // A session without cohort_id gives a tombstone with a null cohort_id.
  t["cohort_id"] = session.contains("cohort_id") ? session["cohort_id"] : Json();
  t["class_session_id"] = class_session_id;
  t["deleted_at"] = deleted_at;
  t["exported"] = 0;
  out.push_back(std::move(t));
  return out;
}

namespace {

// A byte string is written as {"$bytes": n}; only an integer n within [min, max] passes.
bool isBytes(const Json& v, long long min, long long max) {
  if (!v.is_object() || !v.contains("$bytes") || !v["$bytes"].is_number_integer()) return false;
  auto n = v["$bytes"].get<long long>();
  return n >= min && n <= max;
}

bool isText(const Json& row, const char* field, bool nonEmpty = true) {
  auto it = row.find(field);
  return it != row.end() && it->is_string() && (!nonEmpty || !it->get_ref<const std::string&>().empty());
}

// The first problem of one row, or "".
std::string rowProblem(const std::string& table, const Json& row) {
  if (!row.is_object()) return "is not a structure";
  // Record tables get the full check: id, updated_at, an exported flag and the encrypted envelope.
  if (findRecordTable(table)) {
    if (!isText(row, "id")) return "has no id";
    if (!isText(row, "updated_at")) return "has no updated_at";
    if (!row.contains("exported") || !row["exported"].is_number_integer() ||
        (row["exported"].get<long long>() != 0 && row["exported"].get<long long>() != 1))
      return "has no exported flag of 0 or 1";
    const Json& enc = row.contains("enc") ? row["enc"] : Json();
    // The iv must be exactly 12 bytes. The ciphertext must be at least 16 bytes and at most 2^40.
    if (!enc.is_object() || !isBytes(enc.value("iv", Json()), 12, 12) ||
        !isBytes(enc.value("ct", Json()), 16, 1LL << 40))
      return "has no sealed box";
    return "";
  }
  // The other tables need only their key field.
  if (table == "teachers" || table == "device") return isText(row, "id") ? "" : "has no id";
  if (table == "meta") return isText(row, "key") ? "" : "has no key";
  if (table == "auditLog") {
    if (!row.contains("seq") || !row["seq"].is_number_integer() || row["seq"].get<long long>() < 1)
      return "has no sequence number";
    return "";
  }
  // story_id must be a string here but may be empty.
  if (table == "storyMeta") return isText(row, "story_id", false) ? "" : "has no story_id";
  if (table == "storyImages") {
    if (!isText(row, "story_id", false) || !isText(row, "name", false)) return "has no story_id and name";
    return "";
  }
  // Any other known table is accepted without a row check.
  return "";
}

}  // namespace

Result<bool> checkDump(const Json& shape) {
  if (!shape.is_object()) return invalid("The data to restore is not a map of tables.");
  const auto& known = allTables();
  // Checking stops at the first problem, in the map's iteration order of tables.
  for (auto it = shape.begin(); it != shape.end(); ++it) {
    const std::string& table = it.key();
    if (std::find(known.begin(), known.end(), table) == known.end())
      return invalid("The data to restore has an unknown table " + table + ".");
    if (!it.value().is_array()) return invalid("The data to restore has no list of rows for " + table + ".");
    size_t n = 0;
    for (const auto& row : it.value()) {
      // Row numbers in messages count from 1.
      ++n;
      std::string p = rowProblem(table, row);
      if (!p.empty())
        return invalid("The data to restore is damaged: row " + std::to_string(n) + " of " + table + " " + p + ".");
    }
  }
  return true;
}

namespace {

bool isBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// "data:<mime>;base64,<standard base64>" -> mime, base64, decoded size.
std::optional<std::tuple<std::string, std::string, size_t>> parseDataUrl(const std::string& s) {
  if (s.rfind("data:", 0) != 0) return std::nullopt;
  size_t semi = s.find(";base64,", 5);
  // semi == 5 would mean an empty mime type, which is refused.
  if (semi == std::string::npos || semi == 5) return std::nullopt;
  std::string mime = s.substr(5, semi - 5);
  if (mime.find_first_of(";,") != std::string::npos) return std::nullopt;
  std::string b64 = s.substr(semi + 8);
  size_t pad = 0;
  while (pad < 2 && pad < b64.size() && b64[b64.size() - 1 - pad] == '=') ++pad;
  size_t body = b64.size() - pad;
  for (size_t i = 0; i < body; ++i)
    if (!isBase64Char(b64[i])) return std::nullopt;
  // A single leftover character cannot encode a byte, so "A" is refused. "AAEC" decodes to 4*3/4 =
  // 3 bytes, and "AAECAw==" (body 6) to 6*3/4 = 4.
  if (body % 4 == 1) return std::nullopt;
  // Padding is allowed only on text made of whole groups of four.
  if (pad > 0 && b64.size() % 4 != 0) return std::nullopt;
  return std::make_tuple(mime, b64, body * 3 / 4);
}

}  // namespace

std::optional<Json> storyPackMove(const std::string& key, const Json& value) {
  const std::string prefix = "storypack:";
  // A key that is only the prefix, with no story id, is not moved.
  if (key.rfind(prefix, 0) != 0 || key.size() == prefix.size()) return std::nullopt;
  if (!value.is_object() || !value.contains("pack") || !value["pack"].is_object() || !value.contains("images") ||
      !value["images"].is_object())
    return std::nullopt;
  const std::string storyId = key.substr(prefix.size());
  Json images = Json::array();
  // The size counts the pack's JSON text in UTF-16 code units plus each accepted image's decoded
  // bytes.
  size_t bytes = text::utf16Length(text::stringify(value["pack"]));
  for (auto it = value["images"].begin(); it != value["images"].end(); ++it) {
    // Images that are not strings or not base64 data URLs are dropped silently and add no bytes.
    if (!it.value().is_string()) continue;
    auto parsed = parseDataUrl(it.value().get<std::string>());
    if (!parsed) continue;
    auto& [mime, b64, size] = *parsed;
    bytes += size;
    images.push_back(Json{{"name", it.key()}, {"mime", mime}, {"base64", b64}});
  }
  Json meta = Json{{"story_id", storyId}, {"pack", value["pack"]}, {"imported_at", ""}, {"bytes", bytes}};
  return Json{{"story_id", storyId}, {"meta", std::move(meta)}, {"images", std::move(images)}};
}

}  // namespace vrd::store
