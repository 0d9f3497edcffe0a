#include "engine/core/ResolutionScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ResolutionScaler::AddFrame(double seconds, double periodSeconds) {
  if (!(seconds > 0) || !(periodSeconds > 0)) return;
  _window.push_back(seconds);
  if (static_cast<int>(_window.size()) < kWindow) return;
  std::nth_element(_window.begin(), _window.begin() + kWindow / 2, _window.end());
  const double median = _window[kWindow / 2];
  _window.clear();
  const double budget = periodSeconds * kBudget;
  if (median > budget) {
    const bool undoneRise = _windowsSinceRise >= 0 && _windowsSinceRise < kCalmWindows;
    _calmNeeded = undoneRise ? std::min(_calmNeeded * 2, kMaxCalmWindows) : kCalmWindows;
    _calmWindows = 0;
    _windowsSinceRise = -1;
    // Dropping assumes the whole frame goes with the pixel count (the square
    // of the scale): it asks for too little rather than too much.
    double wanted = _scale * std::sqrt(budget / median);
    double steps = std::ceil((_scale - wanted) / kStep - 1e-6);
    _scale = std::max(kMinScale, _scale - static_cast<float>(std::max(1.0, steps)) * kStep);
  } else {
    if (_windowsSinceRise >= 0) ++_windowsSinceRise;
    if (_scale < 1 && ++_calmWindows >= _calmNeeded) {
      _calmWindows = 0;
      const double up = std::min(1.0f, _scale + kStep);
      const double grown = (up / _scale) * (up / _scale);
      if (median * (1 - kScaledShare + kScaledShare * grown) < budget) {
        _scale = static_cast<float>(up);
        _windowsSinceRise = 0;
      }
    }
  }
  _scale = kMinScale + std::round((_scale - kMinScale) / kStep) * kStep;  // on the steps, whatever the arithmetic
}

}  // namespace engine
