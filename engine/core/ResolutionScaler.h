#pragma once

#include <vector>

namespace engine {

// Chooses the scale (kMinScale..1, of width and height) at which the 3D scene
// is drawn, from the measured frame times: a slow machine draws fewer pixels
// and scales them up, while the screen UI stays sharp. Every kWindow frames
// it compares their median with a budget of the frame period: above it the
// scale drops as far as the pixel count suggests; well below it, it rises one
// step when that step should still fit.
class ResolutionScaler {
 public:
  static constexpr float kMinScale = 0.5f;
  static constexpr float kStep = 0.1f;
  static constexpr int kWindow = 30;
  static constexpr double kBudget = 0.75;  // of the frame period, leaving room for slow frames

  // One frame's work in seconds, for a frame period of `periodSeconds`.
  void AddFrame(double seconds, double periodSeconds);
  float scale() const { return _scale; }

 private:
  std::vector<double> _window;
  float _scale = 1;
};

}  // namespace engine
