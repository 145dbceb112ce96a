// What this device has not sent yet: the ordered listing, the oldest stamp, and a club's tombstones.
#pragma once
#include <optional>
#include <string>

#include "text/json.hpp"

namespace vrd::store {

// tables: [[table, [unsent ids]]...] in any order. Items come in canonical table order, ids ascending
// (code units), then unsent child tombstones and unsent session tombstones in stored order.
text::Json unsentList(const text::Json& tables, const text::Json& tombstones, const text::Json& sessionTombstones);

// The smallest (text order) of the unsent rows' stamps and the unsent tombstones' deleted_at.
std::optional<std::string> oldestUnsent(const text::Json& stamps, const text::Json& tombstones,
                                        const text::Json& sessionTombstones);

// A club's tombstones as {<key>, deleted_at}, sorted by key in code-unit order.
text::Json tombstonesOf(const text::Json& list, const std::string& cohort_id, const std::string& key);

}  // namespace vrd::store
