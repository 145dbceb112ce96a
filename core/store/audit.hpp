// The activity log's catalogue and its pure helpers: labels, ordering, filtering, details text and CSV.
#pragma once
#include <string>
#include <vector>

#include "text/json.hpp"

namespace vrd::store {

inline constexpr size_t kAuditLogMax = 2000;

// Actions in canonical order with their labels.
const std::vector<std::pair<const char*, const char*>>& auditActions();
// The label of an action; the code itself when unknown.
std::string auditActionLabel(const std::string& action);
// Entries newest first: "<at>|<id>" in descending code-unit order.
text::Json sortAuditEntries(const text::Json& entries);
// Entries of one action (all when the action is null), order kept.
text::Json filterAuditEntries(const text::Json& entries, const text::Json& action);
// The actions found among the entries, canonical order first, then unknown ones by code: [{action, label, count}].
text::Json auditActionsPresent(const text::Json& entries);
// "seat: A2 · own: yes · to: —"
std::string formatDetails(const text::Json& details);
// The whole log as CSV text, newest first.
std::string auditLogCsv(const text::Json& entries);
// The last `max` entries of a list (the oldest fall off the front).
text::Json auditKeepLast(const text::Json& entries, size_t max = kAuditLogMax);
// The activity entry input made from a CSV export event.
text::Json exportCsvAuditInput(const text::Json& event);
// "26 Oct 2026, 08:00" from a local date "YYYY-MM-DD" and a local time "HH:MM".
std::string formatEntryTime(const std::string& localDate, const std::string& localTime);

}  // namespace vrd::store
