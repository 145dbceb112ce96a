// The device-wide limit on wrong PINs: five tries, then a 30-second wait shared by every window.
#pragma once
#include <optional>
#include <string>

#include "text/json.hpp"

namespace vrd::store {

inline constexpr int kPinTries = 5;
inline constexpr double kPinWaitMs = 30000;

struct ThrottleState {
  long long failures = 0;
  std::optional<double> locked_until;  // milliseconds since 1970
  text::Json toJson() const;
};

struct PinAnswer {
  bool ok = false;
  std::string reason;  // "", "wait" or "wrong"
  long long attempts_left = 0;
  double wait_ms = 0;
  text::Json toJson() const;
};

// Reads a stored value: anything malformed is no failures and no wait.
ThrottleState readThrottle(const text::Json& raw);
// Ends a finished wait and shortens a wait that lies too far ahead (the clock was set back).
ThrottleState normalizeThrottle(const ThrottleState& s, double now);
// The wait still to run before a PIN may be tried, or nothing.
std::optional<double> throttleWaitMs(const ThrottleState& normalized, double now);

struct ThrottleOutcome {
  ThrottleState state;
  PinAnswer answer;
  bool lockout = false;  // the new state waits: a lockout entry is written
};
// The new state and answer after one PIN check of a normalised state that is not waiting.
ThrottleOutcome throttleAfterPin(const ThrottleState& normalized, double now, bool correct);

// The sentence under a PIN pad for an answer. `context` "unlock" (lock screen) or "again" (PIN asked again).
std::string pinAnswerMessage(const PinAnswer& a, const std::string& context);
// "Too many wrong PINs. Try again in <s> seconds." with whole seconds rounded up.
std::string pinWaitMessage(double waitMs);

}  // namespace vrd::store
