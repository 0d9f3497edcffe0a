#include "sdk/services/EnvironmentChecker.h"

namespace sdk {

engine::Routine EnvironmentChecker::Display() {
  co_await engine::WaitForSecondsRealtime{1.0f};
  EnvironmentCheckerBehaviour* panel = environmentCheckerBehaviour.Get();
  if (engine::Animator* animator = panel ? panel->animator() : nullptr) animator->SetTrigger("Show");
}

}  // namespace sdk
