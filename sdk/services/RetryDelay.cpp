/*
 * Turns a failure count into a capped exponential wait with random jitter.
 */
#include "sdk/services/RetryDelay.h"

#include <algorithm>

namespace sdk {

std::chrono::milliseconds RetryDelay(int failures, std::chrono::milliseconds first, std::chrono::milliseconds longest,
                                     double lowest, double highest, std::mt19937& random) {
  // Zero failures count as one, and 20 doublings bound the shift. With first at 1 s, 4 failures
  // give 3 doublings, so 8 s.
  const int doublings = std::clamp(failures - 1, 0, 20);
  const std::chrono::milliseconds full = std::min(longest, first * (int64_t{1} << doublings));
  const double factor = std::uniform_real_distribution<double>(lowest, highest)(random);
  return std::chrono::milliseconds(static_cast<int64_t>(static_cast<double>(full.count()) * factor));
}

}  // namespace sdk
