#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleSystem.h"
#include "game/flow/Team.h"

namespace game {

class GoalManager;

// A goal's trigger volume. A ball that enters it scores for the side that
// does not own the goal.
class Goal : public engine::Component {
 public:
  Team team() const { return _team; }
  // The point units aim their kicks at.
  engine::Ref<engine::GameObject> GoalTarget;

  void OnTriggerEnter(engine::Collider& other) override;
  static void Register();

 private:
  Team _team = Team::ALLY;
  std::vector<engine::Ref<engine::ParticleSystem>> _goalParticles;
  engine::Ref<GoalManager> _goalManager;
};

}  // namespace game
