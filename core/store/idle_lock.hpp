// When an idle window locks itself, and how the PIN key's iteration count is chosen from a timing.
#pragma once
#include "text/json.hpp"

namespace vrd::store {

inline constexpr double kDefaultAutoLockMin = 10;
inline constexpr double kIdleHoldReleaseMs = 5000;

// The club setting `auto_lock_min` when it is a whole number 1–60, else the default 10 minutes.
double autoLockMinutes(const text::Json& autoLockMin);
// max(the club's lock time, the hold floor) in milliseconds.
double idleLockMs(const text::Json& autoLockMin, double floorMs);
// Time left before the lock; zero or less means lock now.
double idleRemainingMs(double lastActivity, double lockMs, double now);

struct CalibrationOptions {
  double target_ms = 300;
  double probe = 100000;
  double min = 100000;
  double max = 2000000;
};
// The iteration count that would take about the target time, given one timed probe.
long long iterationsFromProbe(double elapsedMs, const CalibrationOptions& o);

}  // namespace vrd::store
