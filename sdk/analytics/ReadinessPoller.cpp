#include "sdk/analytics/ReadinessPoller.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "sdk/services/MainThreadExecutor.h"

namespace sdk {
namespace {

const bool g_resetRegistered = engine::StaticState::AddResetForTests([] { ReadinessPoller::SetClock(nullptr); });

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
                              std::function<void()> then, size_t limit,
                              const std::function<std::string()>& describe) {
  auto waiting = std::find_if(_waiting.begin(), _waiting.end(), [key](const Waiting& w) { return w.key == key; });
  if (waiting == _waiting.end()) {
    if (ready()) return then();
    _waiting.push_back(
        Waiting{key, interval, Now() + interval, std::move(ready), {}, limit, describe ? describe() : std::string()});
    _waiting.back().continuations.push_back(std::move(then));
    ScheduleFrame();
    return;
  }
  if (!waiting->ready()) {
    if (waiting->continuations.size() >= waiting->limit) {
      waiting->continuations.pop_front();
      ++waiting->dropped;
    }
    waiting->continuations.push_back(std::move(then));
    return;
  }
  // Ready before its next check: the earlier ones go first, then this one.
  auto earlier = std::move(waiting->continuations);
  _waiting.erase(waiting);
  for (const auto& continuation : earlier) RunReported(continuation);
  then();
}

void ReadinessPoller::Poll() {
  const double now = Now();
  std::vector<std::deque<std::function<void()>>> due;
  for (auto it = _waiting.begin(); it != _waiting.end();) {
    if (it->dropped && now >= it->warnedAt + DROP_WARNING_SECONDS) WarnDropped(*it, now);
    if (now < it->nextCheck) {
      ++it;
    } else if (!it->ready()) {
      it->nextCheck = now + it->interval;
      ++it;
    } else {
      if (it->dropped) WarnDropped(*it, now);
      due.push_back(std::move(it->continuations));
      it = _waiting.erase(it);
    }
  }
  for (const auto& continuations : due) {
    for (const auto& continuation : continuations) RunReported(continuation);
  }
}

void ReadinessPoller::WarnDropped(Waiting& waiting, double now) {
  engine::Debug::LogWarning("[Analytics] " + waiting.what + " is not ready: dropped the " +
                            std::to_string(waiting.dropped) + " oldest of the calls waiting for it (at most " +
                            std::to_string(waiting.limit) + " wait)");
  waiting.dropped = 0;
  waiting.warnedAt = now;
}

size_t ReadinessPoller::WaitingCount() const {
  size_t count = 0;
  for (const Waiting& waiting : _waiting) count += waiting.continuations.size();
  return count;
}

size_t ReadinessPoller::WaitingCount(const void* key) const {
  auto waiting = std::find_if(_waiting.begin(), _waiting.end(), [key](const Waiting& w) { return w.key == key; });
  return waiting == _waiting.end() ? 0 : waiting->continuations.size();
}

// One queued action per frame while anything waits; it holds the poller
// weakly, so a hub that is gone leaves nothing behind.
void ReadinessPoller::ScheduleFrame() {
  if (_frameScheduled) return;
  _frameScheduled = true;
  // The poller must be owned by a shared_ptr, otherwise the weak pointer is empty and the action
  // returns without polling.
  MainThreadExecutor::ExecuteInUpdate([weak = weak_from_this()] {
    auto self = weak.lock();
    if (!self) return;
    // Cleared before Poll so that a WaitFor made by a continuation can queue the next frame; the
    // call below then returns early.
    self->_frameScheduled = false;
    self->Poll();
    if (!self->_waiting.empty()) self->ScheduleFrame();
  });
}

}  // namespace sdk
