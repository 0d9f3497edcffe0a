#pragma once

#include <vector>

#include "engine/core/EngineModule.h"

namespace engine {

class Animator;

// Advances the enabled animators once a frame, after OnUpdate, in the order
// they were enabled. Animators enable themselves here.
class AnimatorSystem : public EngineModule {
 public:
  static constexpr int kOrder = 100;  // after navigation has moved the agents
  int order() const override { return kOrder; }
  void Update(float seconds) override;

  void Add(Animator& animator);
  void Remove(Animator& animator);

 private:
  std::vector<Animator*> _animators;  // null once removed during an update
};

}  // namespace engine
