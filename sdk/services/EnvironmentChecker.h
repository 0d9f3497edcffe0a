#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "sdk/services/EnvironmentCheckerBehaviour.h"

namespace sdk {

// Shows the environment warning panel. Nothing in the game starts Display
// or sets the panel yet; a caller does both, e.g.
//   EnvironmentChecker::environmentCheckerBehaviour = &panel;
//   MainThreadExecutor::ExecuteRoutine(EnvironmentChecker::Display());
class EnvironmentChecker {
 public:
  static inline engine::Ref<EnvironmentCheckerBehaviour> environmentCheckerBehaviour;

  // Waits one second of real time, then plays "Show" on the panel's
  // animator. Without a panel or an animator by then, shows nothing.
  static engine::Routine Display();
};

}  // namespace sdk
