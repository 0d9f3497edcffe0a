#pragma once

#include <vector>

namespace engine {

// Chooses the scale (kMinScale..1, of width and height) at which the 3D scene
// is drawn, from the measured frame times: a slow machine draws fewer pixels
// and scales them up, while the screen UI stays sharp. Every kWindow frames
// it compares their median with a budget of the frame period: above it the
// scale drops at once as far as the pixel count suggests; only after
// kCalmWindows windows in a row below it does it rise, one step, and only
// when that step should still fit. Quick down and slow up: a match starting
// after a light menu costs a few slow frames, not a second of them.
class ResolutionScaler {
 public:
  static constexpr float kMinScale = 0.5f;
  static constexpr float kStep = 0.1f;
  static constexpr int kWindow = 10;
  static constexpr int kCalmWindows = 3;
  static constexpr double kBudget = 0.75;  // of the frame period, leaving room for slow frames

  // One frame's work in seconds, for a frame period of `periodSeconds`.
  void AddFrame(double seconds, double periodSeconds);
  float scale() const { return _scale; }

 private:
  std::vector<double> _window;
  float _scale = 1;
  int _calmWindows = 0;
};

}  // namespace engine
