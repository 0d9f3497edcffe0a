#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Splits a frame's time by pass. The GL driver queues work and does it
// later, so each mark first waits for what is queued (glFinish): the split
// shows where the time goes, at some cost to the frame's total.
class PassTimer {
 public:
  // Starts a frame; the time until the first Mark is its first pass.
  void BeginFrame();
  // Ends the pass `name` (a literal, as the names are kept).
  void Mark(const char* name, bool finishGl = true);
  // Passes of the last frame, in order, in seconds.
  const std::vector<std::pair<const char*, double>>& passes() const { return _passes; }

 private:
  std::chrono::steady_clock::time_point _last;
  std::vector<std::pair<const char*, double>> _passes;
};

}  // namespace engine
