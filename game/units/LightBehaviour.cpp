/*
 * Takes every hit but waits half as long as the base unit, and kicks the ball without haptics.
 */
#include "game/units/LightBehaviour.h"

#include "engine/core/TypeRegistry.h"
#include "game/ball/Ball.h"

namespace game {

void LightBehaviour::AddForce(const engine::Vector3& force) {
  // With a kick force of 10, a force of 10 means 0.5 seconds.
  FlyAway(force, force.magnitude() / (2 * _kickForce));
  Tumble(force);
  DisableAgentAndKick();
}

void LightBehaviour::Kick() {
  if (_closestBall && IsInKickRange(_closestBall->transform().position())) KickBall(false);
}

void LightBehaviour::Register() {
  engine::TypeRegistry::Instance().Register<LightBehaviour, PlayerBehaviour>("Football.LightBehaviour");
}

}  // namespace game
