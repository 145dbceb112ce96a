// Idle-lock deadline and PIN key calibration arithmetic.
#include "store/idle_lock.hpp"

#include <algorithm>
#include <cmath>

#include "text/number.hpp"

namespace vrd::store {

double autoLockMinutes(const text::Json& v) {
  if (!v.is_number()) return kDefaultAutoLockMin;
  double m = v.get<double>();
  if (!std::isfinite(m) || std::floor(m) != m || m < 1 || m > 60) return kDefaultAutoLockMin;
  return m;
}

double idleLockMs(const text::Json& autoLockMin, double floorMs) {
  double floor = std::isfinite(floorMs) ? floorMs : 0;
  return std::max(autoLockMinutes(autoLockMin) * 60000, floor);
}

double idleRemainingMs(double lastActivity, double lockMs, double now) { return lastActivity + lockMs - now; }

long long iterationsFromProbe(double t, const CalibrationOptions& o) {
  double estimate = t > 0 && std::isfinite(t) ? o.probe * o.target_ms / t : o.max;
  double rounded = text::mathRound(estimate / 10000) * 10000;
  // Math.min(max, Math.max(min, x)) as a page computes it: std::clamp is undefined when the options give min > max.
  double clamped = std::min(o.max, std::max(o.min, rounded));
  return static_cast<long long>(std::max(100000.0, text::mathRound(clamped)));
}

}  // namespace vrd::store
