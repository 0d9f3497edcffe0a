#pragma once

#include <vector>

namespace engine {

// Chooses the scale (kMinScale..1, of width and height) at which the 3D scene
// is drawn, from the measured frame times: a slow machine draws fewer pixels
// and scales them up, while the screen UI stays sharp. The times given are
// the frame's own work, without the pacer's sleep or the swap's wait for the
// display. Every kWindow frames it compares their median (one slow frame of a
// busy machine moves nothing) with a budget of the frame period: above it the
// scale drops at once as far as the pixel count suggests; after kCalmWindows
// windows in a row below it, it rises one step when that step should still
// fit. Quick down and slow up: a match starting after a light menu costs a few
// slow frames, not a second of them. A rise undone at once doubles the calm
// windows the next rise waits for, so a scale just too slow is not retried
// every half second.
class ResolutionScaler {
 public:
  static constexpr float kMinScale = 0.5f;
  static constexpr float kStep = 0.125f;  // 1, 7/8, 3/4, 5/8, 1/2: exact in binary, and 3/4 among them
  static constexpr int kWindow = 10;
  static constexpr int kCalmWindows = 3;
  static constexpr int kMaxCalmWindows = 24;
  static constexpr double kBudget = 0.85;  // of the frame period, leaving room for slow frames
  // The share of a frame that goes with the scene's pixel count when rising:
  // the rest (game update, screen UI, upscale) stays as it is.
  static constexpr double kScaledShare = 0.5;

  // One frame's work in seconds, for a frame period of `periodSeconds`.
  void AddFrame(double seconds, double periodSeconds);
  float scale() const { return _scale; }

 private:
  std::vector<double> _window;
  float _scale = 1;
  int _calmWindows = 0;
  int _calmNeeded = kCalmWindows;
  int _windowsSinceRise = -1;  // -1: no rise since the last drop
};

}  // namespace engine
