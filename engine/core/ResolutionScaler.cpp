/*
 * Adjusts the drawing scale at most once per full window of frame times, judging by the window's
 * median so that a single slow frame changes nothing.
 */
#include "engine/core/ResolutionScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ResolutionScaler::AddFrame(double seconds, double periodSeconds) {
  // Written as negations so that NaN is dropped too.
  if (!(seconds > 0) || !(periodSeconds > 0)) return;
  _window.push_back(seconds);
  if (static_cast<int>(_window.size()) < kWindow) return;
  std::nth_element(_window.begin(), _window.begin() + kWindow / 2, _window.end());
  const double median = _window[kWindow / 2];
  _window.clear();
  const double budget = periodSeconds * kBudget;
  // The scene's time goes with its pixel count, the square of the scale.
  if (median > budget) {
    _calmWindows = 0;
    // With a 16 ms period the budget is 12 ms; a median of 18 ms at scale 1 wants 0.816, which
    // takes two steps and gives 0.8.
    double wanted = _scale * std::sqrt(budget / median);
    double steps = std::ceil((_scale - wanted) / kStep - 1e-6);
    _scale = std::max(kMinScale, _scale - static_cast<float>(std::max(1.0, steps)) * kStep);
  } else if (_scale < 1 && ++_calmWindows >= kCalmWindows) {
    _calmWindows = 0;
    double up = std::min(1.0f, _scale + kStep);
    if (median * (up / _scale) * (up / _scale) < budget * 0.9) _scale = static_cast<float>(up);
  }
  _scale = std::round(_scale * 100) / 100;  // no drift from repeated steps
}

}  // namespace engine
