#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace sdk {

class Sequence;

// Re-runs an attempt after growing delays. The caller runs its attempt in
// the action and reports the outcome with Failed() or Succeded(). Delays are
// game time, so a paused game also pauses retries; retries run on the main
// thread. No built-in delay, no upper bound, no jitter: the caller's numbers.
//
//   ExponentialBackOff backOff([&](int attempt) { Try(attempt); }, 1.0f, 2.0f, 3);
//   backOff.Start();  // attempt 0 now; on Failed(): 1 after 1 s, 2 after 2 s more
//
// maximumRepetition is the number of attempts in total; -1 means no limit.
// Main thread only; destroying it cancels a pending retry.
class ExponentialBackOff {
 public:
  using Action = std::function<void(int32_t attempt)>;

  ExponentialBackOff(Action actionToRepeat, float initialTimeToWait, float multiplicator, int32_t maximumRepetition);
  ~ExponentialBackOff();
  ExponentialBackOff(const ExponentialBackOff&) = delete;
  ExponentialBackOff& operator=(const ExponentialBackOff&) = delete;

  void Start();
  void Failed();
  void Succeded();
  void Reset();

  int32_t RepetitionIndex() const { return _nbRepeated; }
  bool HasFailed() const { return _hasFailed; }
  bool HasSucceded() const { return _hasSucceded; }
  bool IsPending() const { return !_hasSucceded && !_hasFailed; }
  float CurrentDelay() const { return _currentDelay; }

 private:
  void StopTimer();

  Action _actionToRepeat;
  float _initialTimeToWait;
  float _multiplicator;
  int32_t _maximumRepetition;
  float _currentDelay = 0;
  int32_t _nbRepeated = 0;
  bool _hasSucceded = true;
  bool _hasFailed = false;
  std::shared_ptr<Sequence> _currentSequence;
};

}  // namespace sdk
