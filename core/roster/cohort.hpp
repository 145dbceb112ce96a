// A new club: its creation form's rules, its first record and its transfer code.
#pragma once
#include <string>
#include <vector>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::roster {

using Json = text::Json;

inline constexpr size_t kClubNameMax = 80;
inline constexpr const char* kTransferAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";  // 31 symbols, no I, L, O
inline constexpr size_t kTransferLength = 8;

// { name, start_date } → field → message; empty when the club can be created.
Json validateCohortDraft(const Json& draft);
// Eight symbols from random bytes; bytes 248 and above are skipped. NEED_MORE_BYTES when too few are usable.
Result<std::string> transferSecretFrom(const std::vector<unsigned char>& bytes);
// The club record: start_date moved to the Monday of week 1, fresh default settings, a transfer code.
Result<Json> newCohort(const Json& draft, const Json& ctx);

}  // namespace vrd::roster
