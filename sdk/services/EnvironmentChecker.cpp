/*
 * Runs the delayed show of a shared panel reference and has test resets clear that reference.
 */
#include "sdk/services/EnvironmentChecker.h"

#include "engine/core/StaticState.h"

namespace sdk {
namespace {

const bool g_resetRegistered =
    engine::StaticState::AddResetForTests([] { EnvironmentChecker::environmentCheckerBehaviour.Reset(); });

}  // namespace

engine::Routine EnvironmentChecker::Display() {
  co_await engine::WaitForSecondsRealtime{1.0f};
  // Looked up after the wait, so a panel set during that second counts.
  EnvironmentCheckerBehaviour* panel = environmentCheckerBehaviour.Get();
  if (engine::Animator* animator = panel ? panel->animator() : nullptr) animator->SetTrigger("Show");
}

}  // namespace sdk
