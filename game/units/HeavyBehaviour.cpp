/*
 * Overrides how a unit takes a hit and kicks: weak forces are dropped before FlyAway, and a kick
 * tries the ball, then the listed opponents.
 */
#include "game/units/HeavyBehaviour.h"

#include "engine/core/TypeRegistry.h"
#include "game/ball/Ball.h"
#include "game/units/PlayerManager.h"

namespace game {

void HeavyBehaviour::AddForce(const engine::Vector3& force) {
  // With a kick force of 10, a force of 9 is ignored and 10 starts a one-second wait.
  if (force.magnitude() < _kickForce) return;
  FlyAway(force, force.magnitude() / _kickForce);
}

void HeavyBehaviour::Kick() {
  if (_closestBall && IsInKickRange(_closestBall->transform().position())) KickBall(true);
  if (!_playerManager) return;
  for (PlayerBehaviour* opponent : _playerManager->GetPlayersByTeam(OpposingTeam(_team))) {
    if (IsInKickRange(opponent->transform().position())) Hit(*opponent);
  }
}

void HeavyBehaviour::Register() {
  engine::TypeRegistry::Instance().Register<HeavyBehaviour, PlayerBehaviour>("Football.HeavyBehaviour");
}

}  // namespace game
