#include "sdk/analytics/ReadinessPoller.h"

#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "sdk/services/MainThreadExecutor.h"

namespace sdk {
namespace {

// A continuation that throws ends its own forwarding step only.
void RunReported(const std::function<void()>& continuation) {
  try {
    continuation();
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("[Analytics] Forwarding failed: ") + e.what());
  } catch (...) {
    engine::Debug::LogError("[Analytics] Forwarding failed");
  }
}

}  // namespace

void ReadinessPoller::SetClock(Clock clock) { _clock = std::move(clock); }

double ReadinessPoller::Now() { return _clock ? _clock() : engine::Time::realtimeSinceStartup(); }

void ReadinessPoller::WaitFor(const void* key, double interval, std::function<bool()> ready,
                              std::function<void()> then) {
  for (Waiting& waiting : _waiting) {
    if (waiting.key == key) {
      waiting.continuations.push_back(std::move(then));
      return;
    }
  }
  if (ready()) {
    then();
    return;
  }
  _waiting.push_back(Waiting{key, interval, Now() + interval, std::move(ready), {}});
  _waiting.back().continuations.push_back(std::move(then));
  ScheduleFrame();
}

void ReadinessPoller::Poll() {
  const double now = Now();
  std::vector<std::deque<std::function<void()>>> due;
  for (auto it = _waiting.begin(); it != _waiting.end();) {
    if (now < it->nextCheck) {
      ++it;
    } else if (!it->ready()) {
      it->nextCheck = now + it->interval;
      ++it;
    } else {
      due.push_back(std::move(it->continuations));
      it = _waiting.erase(it);
    }
  }
  for (const auto& continuations : due) {
    for (const auto& continuation : continuations) RunReported(continuation);
  }
}

size_t ReadinessPoller::WaitingCount() const {
  size_t count = 0;
  for (const Waiting& waiting : _waiting) count += waiting.continuations.size();
  return count;
}

// One queued action per frame while anything waits; it holds the poller
// weakly, so a hub that is gone leaves nothing behind.
void ReadinessPoller::ScheduleFrame() {
  if (_frameScheduled) return;
  _frameScheduled = true;
  MainThreadExecutor::ExecuteInUpdate([weak = weak_from_this()] {
    auto self = weak.lock();
    if (!self) return;
    self->_frameScheduled = false;
    self->Poll();
    if (!self->_waiting.empty()) self->ScheduleFrame();
  });
}

}  // namespace sdk
