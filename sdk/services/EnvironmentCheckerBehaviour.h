#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace sdk {

// The environment warning panel. Its animator plays "Show" and "Close".
class EnvironmentCheckerBehaviour : public engine::Component {
 public:
  // Bound to the panel's close button: plays "Close" and removes the
  // panel's object one second later.
  void OnClose();

  engine::Animator* animator() const { return _animator.Get(); }
  void SetAnimator(engine::Animator* animator) { _animator = animator; }

  static void Register();

 private:
  engine::Routine RemoveAfterClosing();

  engine::Ref<engine::Animator> _animator;  // designer-set "animator"
};

}  // namespace sdk
