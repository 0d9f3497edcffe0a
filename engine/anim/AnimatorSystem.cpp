#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace engine {

void AnimatorSystem::Add(Animator& animator) {
  if (std::find(_animators.begin(), _animators.end(), &animator) == _animators.end()) _animators.push_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) {
  std::replace(_animators.begin(), _animators.end(), &animator, static_cast<Animator*>(nullptr));
}

void AnimatorSystem::Update(float seconds) {
  // Events may enable or disable animators: ones added now start next frame.
  for (size_t i = 0, n = _animators.size(); i < n; ++i) {
    if (Animator* animator = _animators[i]) animator->Advance(seconds);
  }
  std::erase(_animators, nullptr);
}

}  // namespace engine
