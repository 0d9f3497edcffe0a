#include "engine/render/FramePacer.h"

#include <thread>

namespace engine {

void FramePacer::Wait(int framesPerSecond) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point now = Clock::now();
  if (framesPerSecond <= 0) {
    _deadline = now;
    return;
  }
  auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
  _deadline += period;
  if (_deadline < now || _deadline > now + period) {
    _deadline = now;  // first frame, a long frame, or a changed rate
    return;
  }
  std::this_thread::sleep_until(_deadline);
}

}  // namespace engine
