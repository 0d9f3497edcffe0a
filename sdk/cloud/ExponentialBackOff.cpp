/*
 * Drives a caller's action through retries. Start() runs it at once, and each Failed() schedules
 * one more run on a timer until the limit is reached. The caller must report every attempt, since
 * nothing here watches the action's result.
 */
#include "sdk/cloud/ExponentialBackOff.h"

#include "sdk/services/MainThreadExecutor.h"
#include "sdk/services/Sequence.h"

namespace sdk {

ExponentialBackOff::ExponentialBackOff(Action actionToRepeat, float initialTimeToWait, float multiplicator,
                                       int32_t maximumRepetition)
    : _actionToRepeat(std::move(actionToRepeat)),
      _initialTimeToWait(initialTimeToWait),
      _multiplicator(multiplicator),
      _maximumRepetition(maximumRepetition) {
  Reset();
}

ExponentialBackOff::~ExponentialBackOff() { StopTimer(); }

void ExponentialBackOff::StopTimer() {
  // The timer's action is skipped once stopped, so it never reaches a gone instance.
  if (_currentSequence && _currentSequence->IsRunning()) _currentSequence->StopNow();
  _currentSequence.reset();
}

void ExponentialBackOff::Reset() {
  StopTimer();
  _hasFailed = false;
  // Counts as succeeded while idle, so IsPending() is false until Start() clears the flag.
  _hasSucceded = true;
  _currentDelay = _initialTimeToWait;
  _nbRepeated = 0;
}

void ExponentialBackOff::Start() {
  Reset();
  _hasSucceded = false;
  _actionToRepeat(0);
}

void ExponentialBackOff::Failed() {
  _hasSucceded = false;
  _nbRepeated += 1;
  // With a maximum of 3, attempts 0 and 1 schedule a retry on failure; the third Failed() makes
  // the count 3 and gives up.
  if (_maximumRepetition != -1 && _nbRepeated >= _maximumRepetition) {
    _hasFailed = true;
    return;
  }
  StopTimer();
  _currentSequence = Sequence::Create();
  _currentSequence->AddDelay(_currentDelay).AddAction([this] { _actionToRepeat(_nbRepeated); });
  MainThreadExecutor::StartSequence(_currentSequence, 1, 0, 0);
  // Grows only after the timer took the old value: 1 s and a factor of 2 wait 1, 2, then 4 s.
  _currentDelay *= _multiplicator;
}

void ExponentialBackOff::Succeded() {
  _hasSucceded = true;
  _hasFailed = false;
  _currentDelay = _initialTimeToWait;
}

}  // namespace sdk
