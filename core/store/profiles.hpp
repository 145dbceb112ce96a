// Teacher profile, PIN and device-name checks: the store's validators and the teacher pages' rules.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::store {

inline constexpr const char* kStoreValidation = "StoreValidationError";

// Exactly six ASCII digits, else "PIN must be exactly 6 digits.".
Result<bool> validatePin(const text::Json& pin);
// The store-side profile check; the answer is {display_name (trimmed), seat, roles}.
Result<text::Json> validateTeacherProfile(const text::Json& profile);
// The trimmed device name, or "Device name is required.".
Result<std::string> validateDeviceName(const text::Json& name);

// Form checks on the pages before the store is asked: `form` "setup" (the first profile) or
// "teacher" (the teacher pages). Names are NFC and trimmed first. Answers the first message or nothing.
std::optional<std::string> checkProfileForm(const text::Json& profile, const std::string& form);
// The device-name step: nothing, or the sentence asking for a name.
std::optional<std::string> checkDeviceNameForm(const text::Json& name);

// The teacher pages' rules for a change against the current list of {teacher_id, seat, roles}:
// change = {kind: "add"|"update"|"delete", teacher_id, seat, roles}. First failing rule's message, or nothing.
std::optional<std::string> checkProfileChange(const text::Json& list, const text::Json& change);

}  // namespace vrd::store
