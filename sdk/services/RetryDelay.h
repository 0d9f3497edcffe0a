#pragma once

#include <chrono>
#include <random>

namespace sdk {

// The wait before the next try after `failures` failures in a row (1 or
// more): `first`, doubling with each failure up to `longest`, scaled by a
// random factor in [lowest, highest] so that clients that failed together do
// not come back together. Usually 1 s doubling to 5 minutes.
std::chrono::milliseconds RetryDelay(int failures, std::chrono::milliseconds first, std::chrono::milliseconds longest,
                                     double lowest, double highest, std::mt19937& random);

}  // namespace sdk
