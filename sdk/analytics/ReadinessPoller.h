#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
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
  // ready. Checks of one key are `interval` seconds apart. At most `limit`
  // continuations wait for one key: the oldest go first, and a warning
  // naming the key says how many went (at the end of the frame, then at most
  // once a minute); `describe` gives that name when a key starts waiting.
  void WaitFor(const void* key, double interval, std::function<bool()> ready, std::function<void()> then,
               size_t limit = SIZE_MAX, const std::function<std::string()>& describe = nullptr);
  // Checks every key whose interval has passed; the frame driver calls it.
  void Poll();
  size_t WaitingCount() const;
  size_t WaitingCount(const void* key) const;

 private:
  static constexpr double DROP_WARNING_SECONDS = 60;

  struct Waiting {
    const void* key;
    double interval;
    double nextCheck;
    std::function<bool()> ready;
    std::deque<std::function<void()>> continuations;
    size_t limit = SIZE_MAX;
    std::string what;
    size_t dropped = 0;  // not yet warned about
    double warnedAt = -DROP_WARNING_SECONDS;
  };

  static void WarnDropped(Waiting& waiting, double now);
  void ScheduleFrame();

  static inline Clock _clock;
  std::vector<Waiting> _waiting;
  bool _frameScheduled = false;
};

}  // namespace sdk
