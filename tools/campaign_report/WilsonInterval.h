#pragma once

#include <cmath>

// The 95 % Wilson score interval of a success rate: unlike the plain
// p ± 1.96·sqrt(p(1-p)/n) it stays inside [0, 1] and is not zero-wide at
// 0 or n successes, which small match counts hit all the time.
struct WilsonInterval {
  double low = 0, high = 1;  // no trials: anything is possible

  static WilsonInterval Of(int successes, int trials, double z = 1.959963984540054) {
    if (trials <= 0) return {};
    const double n = trials, p = successes / n, z2 = z * z;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = z / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
  }
};
