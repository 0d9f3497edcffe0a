/*
 * Turns a tagged ball entering the trigger into a goal for the other team, a burst of the ball and
 * the goal's own effects.
 */
#include "game/ball/Goal.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/ball/Ball.h"
#include "game/ball/GoalManager.h"
#include "game/flow/GameManager.h"

namespace game {

void Goal::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Ball")) return;
  GameManager* root = GameManager::Instance();
  _goalManager = root ? root->GoalManager() : nullptr;
  // ScoreGoal ignores entries outside a started game, but the burst and effects below run
  // regardless.
  if (_goalManager) _goalManager->ScoreGoal(OpposingTeam(_team));
  if (Ball* ball = other.gameObject().GetComponentInParent<Ball>()) ball->Explode();
  for (auto& effect : _goalParticles) {
    if (effect) effect->Play();
  }
}

void Goal::Register() {
  engine::TypeRegistry::Instance()
      .Register<Goal, engine::Component>("Football.Goal")
      .Field("_team", &Goal::_team)
      .Field("_goalParticles", &Goal::_goalParticles)
      .Field("GoalTarget", &Goal::GoalTarget);
}

}  // namespace game
