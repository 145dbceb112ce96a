// Removing a deleted child from a class session: attendance, queues, the session review, the
// reading-buddy plan and the week-1 assessment split.
#pragma once
#include <optional>
#include <string_view>

#include "text/json.hpp"

namespace vrd::roster {

// The session without the child, or nothing when the child appears nowhere in it.
std::optional<text::Json> scrubStudentFromClassSession(const text::Json& session, std::string_view student_id);

}  // namespace vrd::roster
