// A new club record from the creation form, and the club's transfer code drawn from caller-given random bytes.
#include "roster/cohort.hpp"

#include "api/registry.hpp"
#include "programme/calendar.hpp"
#include "roster/config.hpp"
#include "roster/util.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::roster {
namespace {

// The name is composed to NFC before trimming and cutting, so a decomposed letter counts as one
// code point toward kClubNameMax.
std::string cleanName(const Json& draft) {
  return text::cutCodePoints(text::trim(text::nfc(strOf(draft, "name"))), kClubNameMax);
}

}  // namespace

// Returns one message per bad field, keyed by field name. An empty object means the draft is
// valid.
Json validateCohortDraft(const Json& draft) {
  Json out = Json::object();
  if (cleanName(draft).empty()) out["name"] = "Enter a name for this club.";
  if (!programme::dayNumber(strOf(draft, "start_date"))) out["start_date"] = "Pick the date of week 1.";
  return out;
}

// Builds the code by rejection sampling: each accepted byte gives one symbol of kTransferAlphabet
// through b % 31.
Result<std::string> transferSecretFrom(const std::vector<unsigned char>& bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    // Bytes after the code is complete are never read.
    if (out.size() == kTransferLength) break;
    if (b >= 248) continue;  // 248 = 8 × 31: keeps every symbol equally likely
    out.push_back(kTransferAlphabet[b % 31]);
  }
  // Too many rejected bytes, or too few given, leave the code short, and that is an error rather
  // than a shorter code.
  if (out.size() < kTransferLength) return Error{"NEED_MORE_BYTES", "Not enough random bytes for a transfer code."};
  return out;
}

Result<Json> newCohort(const Json& draft, const Json& ctx) {
  Json problems = validateCohortDraft(draft);
  // Only the first problem's message is returned.
  if (!problems.empty()) return Error{"INVALID", problems.begin().value().get<std::string>()};
  auto start = programme::weekStartDate(1, strOf(draft, "start_date"));
  if (!start) return start.error();
  std::vector<unsigned char> bytes;
  // Entries that are not whole numbers from 0 to 255 are dropped silently, which can leave too few
  // bytes for the code.
  for (const Json& b : arrOf(ctx, "random_bytes")) {
    auto v = wholeOf(b);
    if (v && *v >= 0 && *v <= 255) bytes.push_back(static_cast<unsigned char>(*v));
  }
  auto secret = transferSecretFrom(bytes);
  if (!secret) return secret.error();
  // The same "now" stamps both creation and update.
  const std::string now = strOf(ctx, "now");
  Json c = Json::object();
  c["cohort_id"] = strOf(ctx, "cohort_id");
  c["name"] = cleanName(draft);
  c["start_date"] = start.value();
  c["config"] = configDefaults();
  c["transfer_secret"] = secret.value();
  c["created_at"] = now;
  c["updated_at"] = now;
  c["updated_by_device"] = "";
  return c;
}

namespace {
using api::Args;
VRD_OP("roster.validateCohortDraft", 1, 1, "(draft)",
       [](const Args& a) -> Json { return validateCohortDraft(a.obj(0, "draft")); });
VRD_OP("roster.newCohort", 2, 2, "(draft, { cohort_id, now, random_bytes })",
       [](const Args& a) -> Json { return api::unwrap(newCohort(a.obj(0, "draft"), a.obj(1, "ctx"))); });
}  // namespace

}  // namespace vrd::roster
