#pragma once

#include <chrono>

namespace engine {

// Holds the frame loop to a target rate by sleeping out the rest of each frame.
// A frame that ran long is not made up for: the schedule restarts from now.
class FramePacer {
 public:
  // Returns once 1/fps seconds have passed since the previous call's deadline;
  // fps <= 0 returns at once.
  void Wait(int framesPerSecond);

 private:
  std::chrono::steady_clock::time_point _deadline{};
};

}  // namespace engine
