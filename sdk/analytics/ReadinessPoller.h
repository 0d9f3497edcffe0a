#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace sdk {

// The analytics waits: continuations held until something is ready, checked
// on the main thread once per frame whenever their interval has passed, so
// no frame ever blocks on them. Continuations waiting on one thing run in
// the order they came; what waits on one thing never holds another.
class ReadinessPoller : public std::enable_shared_from_this<ReadinessPoller> {
 public:
  using Clock = std::function<double()>;  // seconds

  // Unscaled real time of the engine unless a test sets another clock;
  // an empty clock restores it.
  static void SetClock(Clock clock);
  static double Now();

  // Runs `then` at once when `ready()` holds (after any earlier continuation
  // of `key`), otherwise after the earlier ones once a check finds `key`
  // ready. Checks of one key are `interval` seconds apart.
  void WaitFor(const void* key, double interval, std::function<bool()> ready, std::function<void()> then);
  // Checks every key whose interval has passed; the frame driver calls it.
  void Poll();
  size_t WaitingCount() const;

 private:
  struct Waiting {
    const void* key;
    double interval;
    double nextCheck;
    std::function<bool()> ready;
    std::deque<std::function<void()>> continuations;
  };

  void ScheduleFrame();

  static inline Clock _clock;
  std::vector<Waiting> _waiting;
  bool _frameScheduled = false;
};

}  // namespace sdk
