// PIN throttle arithmetic; the pages keep the state in the shared settings store.
#include "store/throttle.hpp"

#include <algorithm>
#include <cmath>

#include "text/number.hpp"

namespace vrd::store {

// Both fields are written every time, with a missing wait as null; readThrottle treats null and an
// absent field alike, so the failure count survives the round trip either way.
text::Json ThrottleState::toJson() const {
  text::Json j = text::Json::object();
  j["failures"] = failures;
  j["locked_until"] = locked_until ? text::Json(*locked_until) : text::Json(nullptr);
  return j;
}

// A correct answer carries only ok. attemptsLeft is added only for the "wrong" reason, while
// waitMs goes with every refusal, so a "wait" answer has a reason and waitMs but no attemptsLeft.
text::Json PinAnswer::toJson() const {
  text::Json j = text::Json::object();
  j["ok"] = ok;
  if (ok) return j;
  j["reason"] = reason;
  if (reason == "wrong") j["attemptsLeft"] = attempts_left;
  j["waitMs"] = wait_ms;
  return j;
}

// Any malformed field resets the whole state rather than keeping the valid part. A failure count
// of 2.5, -1 or a string gives {0, no wait}, and so does a non-numeric locked_until even when
// failures is valid.
ThrottleState readThrottle(const text::Json& raw) {
  if (!raw.is_object()) return {};
  auto f = raw.find("failures");
  if (f == raw.end() || !f->is_number()) return {};
  double fv = f->get<double>();
  if (!std::isfinite(fv) || fv < 0 || std::floor(fv) != fv) return {};
  ThrottleState s;
  s.failures = static_cast<long long>(fv);
  auto l = raw.find("locked_until");
  if (l == raw.end() || l->is_null()) return s;
  if (!l->is_number()) return {};
  double lv = l->get<double>();
  if (!std::isfinite(lv)) return {};
  s.locked_until = lv;
  return s;
}

// Example with kPinWaitMs 30000: locked_until 100000 at now 50000 lies 50000 ahead, more than one
// wait, so it becomes 80000. At now 100000 or later the whole state is cleared, failures included,
// so the next round gets the full five tries.
ThrottleState normalizeThrottle(const ThrottleState& s, double now) {
  if (!s.locked_until) return s;
  if (now >= *s.locked_until) return {};
  if (*s.locked_until - now > kPinWaitMs) return {s.failures, now + kPinWaitMs};
  return s;
}

// Clamped at zero, so a caller holding a state whose end has already passed still gets a
// non-negative wait.
std::optional<double> throttleWaitMs(const ThrottleState& n, double now) {
  if (!n.locked_until) return std::nullopt;
  return std::max(0.0, *n.locked_until - now);
}

ThrottleOutcome throttleAfterPin(const ThrottleState& n, double now, bool correct) {
  ThrottleOutcome o;
  // A correct PIN leaves o.state as the default, so the failure count goes back to zero.
  if (correct) {
    o.answer.ok = true;
    return o;
  }
  o.state = n;
  // Example: with 4 failures stored, a wrong PIN makes 5, which reaches kPinTries, so locked_until
  // is now + 30000, attempts_left is 0 and wait_ms is 30000. With 2 stored it makes 3, there is no
  // wait, and attempts_left is 2.
  if (!n.locked_until) {
    o.state.failures = n.failures + 1;
    // A stored count already past the limit (another window's write) still starts the wait.
    if (o.state.failures >= kPinTries) o.state.locked_until = now + kPinWaitMs;
  }
  o.lockout = o.state.locked_until.has_value();
  o.answer.reason = "wrong";
  o.answer.wait_ms = o.state.locked_until ? std::max(0.0, *o.state.locked_until - now) : 0;
  o.answer.attempts_left = o.state.locked_until ? 0 : std::max(0LL, kPinTries - o.state.failures);
  return o;
}

std::string pinWaitMessage(double waitMs) {
  // Rounds up to whole seconds with a floor of 1, so 1500 ms reads "2 seconds" and 0 ms reads "1
  // seconds".
  double s = std::max(1.0, std::ceil(waitMs / 1000));
  return "Too many wrong PINs. Try again in " + text::numberToString(s) + " seconds.";
}

std::string pinAnswerMessage(const PinAnswer& a, const std::string& context) {
  if (a.ok) return "";
  // Checked in order: an active wait, then the wrong PIN that just started one (wait_ms above 0),
  // then no tries left, and only then the count of tries remaining.
  if (a.reason == "wait") return pinWaitMessage(a.wait_ms);
  if (a.wait_ms > 0) return "Too many wrong PINs.";
  if (a.attempts_left <= 0) return "Wrong PIN.";
  std::string tries = a.attempts_left == 1 ? "1 try left" : std::to_string(a.attempts_left) + " tries left";
  if (context == "unlock") return "Wrong PIN. " + tries + " before a 30-second wait.";
  return "Wrong PIN. " + tries + ".";
}

}  // namespace vrd::store
