/*
 * Keeps a clock that stands still while the app has no focus, by summing finished absences and the
 * one under way.
 */
#include "sdk/services/GameTimer.h"

#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "sdk/services/MainThreadExecutor.h"

namespace sdk {
namespace {

const bool g_resetRegistered = engine::StaticState::AddResetForTests(&GameTimer::ResetForTests);

}  // namespace

float GameTimer::GetTime() {
  if (!_listening) {
    _listening = true;
    MainThreadExecutor::ExecuteOnApplicationFocus(OnFocus);
  }
  const double now = engine::Time::realtimeSinceStartup();
  // Away from 10 s to 25 s gives 40 - 15 = 25 at 40 s; at 20 s, still away, it gives 20 - 10 = 10.
  const double away = _awayTotal + (_awaySince >= 0 ? now - _awaySince : 0);
  return static_cast<float>(now - away);
}

void GameTimer::ResetForTests() {
  _listening = false;
  _awaySince = -1;
  _awayTotal = 0;
}

void GameTimer::OnFocus(bool hasFocus) {
  const double now = engine::Time::realtimeSinceStartup();
  // A repeated loss of focus keeps the first start time.
  if (!hasFocus && _awaySince < 0) {
    _awaySince = now;
  } else if (hasFocus && _awaySince >= 0) {
    _awayTotal += now - _awaySince;
    _awaySince = -1;
  }
  MainThreadExecutor::ExecuteOnApplicationFocus(OnFocus);
}

}  // namespace sdk
