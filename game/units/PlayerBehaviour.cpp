/*
 * Runs one unit through a match: UpdatePlayer picks targets, steers the agent and fires the Kick
 * trigger, and the animation event later calls Kick, which checks the range again and applies the
 * forces. The body's kinematic flag is the shared state: kinematic means the agent moves the unit,
 * non-kinematic means it is flying and UpdatePlayer does nothing. A hit goes through AddForce and
 * FlyAway, and GetUp hands control back to the agent. StartGame must come before UpdatePlayer, as
 * it fetches the managers that supply the targets.
 */
#include "game/units/PlayerBehaviour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/ball/Ball.h"
#include "game/ball/Goal.h"
#include "game/ball/GoalManager.h"
#include "game/flow/GameManager.h"
#include "game/units/PlayerManager.h"
#include "sdk/services/FeedbackHapticHandler.h"

namespace game {

using engine::Vector3;

namespace {
const Vector3 kOne{1, 1, 1};
}

void PlayerBehaviour::OnCreate() {
  // Swapped before the check below, so ezMode without _ezStats throws as well.
  if (ezMode) _stats = _ezStats;
  _rb = GetComponent<engine::Rigidbody>();
  _agent = GetComponent<engine::NavAgent>();
  if (!_stats || !_rb || !_agent) {
    throw std::logic_error("unit '" + gameObject().name() + "' needs its stats, a Rigidbody and a NavAgent");
  }
  _rb->SetKinematic(true);
  // Copied per unit, so UpgradePlayer changes this unit and not the stats object, which others may
  // share.
  _movmentSpeed = _stats->MovmentSpeed();
  _kickRange = _stats->KickRange();
  _kickCooldown = _stats->KickCooldown();
  _kickForce = _stats->KickForce();
  _kickToGoalRange = _stats->KickToGoalRange();
  if (_animator) _animator->SetSpeed(_animatorSpeed);
  _agent->SetSpeed(_movmentSpeed);
  PlaySpawnFx();
}

bool PlayerBehaviour::isFlying() const { return _rb && !_rb->isKinematic(); }

void PlayerBehaviour::StartGame() {
  _rb->SetKinematic(true);
  _agent->SetEnabled(true);
  _agent->ResetPath();
  _agent->SetStopped(false);
  GameManager* root = GameManager::Instance();
  _playerManager = root ? root->PlayerManager() : nullptr;
  _goalManager = root ? root->GoalManager() : nullptr;
  _currentKickCooldown = _kickCooldown;
  // RestartGame returns the unit to this spot, the place it held when the match started.
  _initPos = transform().position();
  _initRot = transform().rotation();
  if (_animator) _animator->ResetTrigger(KickTriggerHash);
}

void PlayerBehaviour::StopGame() {
  StopRoutine(_getUpRoutine);
  _getUpRoutine = {};
  // Forget the destination too: the goal that ends a match knocks units over
  // after this, and their get-up enables the agent, which would walk on.
  _agent->ResetPath();
  _agent->SetEnabled(false);
  if (_animator) _animator->SetBool(RunningBoolHash, false);
}

void PlayerBehaviour::RestartGame() {
  transform().SetPosition(_initPos);
  transform().SetRotation(_initRot);
}

void PlayerBehaviour::UpdatePlayer() {
  if (!_agent->enabled() || !_rb->isKinematic()) return;
  _agent->SetStopped(false);
  _closestBall = GetClosestBall();
  _closestEnemy = GetClosestEnemy();

  Vector3 own = transform().position();
  // Opponents come before the ball: on a kick no new destination is set and the agent keeps its
  // old one.
  bool kickOpponent = _closestEnemy && IsInKickRange(_closestEnemy->transform().position()) && CanKick();
  if (kickOpponent) {
    if (_animator) _animator->SetTrigger(KickTriggerHash);
    _currentKickCooldown = _kickCooldown;
  } else if (_closestBall) {
    Vector3 ball = _closestBall->transform().position();
    // Stops short of the ball by the unit's x scale plus 0.2: with scale 1, the ball at x = 10 and
    // the unit at 0, the destination is 8.8. A unit closer than that gap backs off.
    Vector3 approach = ball - (ball - own).normalized() * (transform().localScale().x + 0.2f);
    _agent->SetDestination(approach);
  }
  // Runs down only here, so a flying unit does not recover its kick.
  _currentKickCooldown = std::max(_currentKickCooldown - engine::Time::deltaTime(), 0.0f);
  if (_animator) _animator->SetBool(RunningBoolHash, _agent->velocity().magnitude() > 1 && _agent->enabled());
}

void PlayerBehaviour::OnCollisionStay(const engine::Collision& collision) {
  if (!collision.gameObject().CompareTag("Ball") || !CanKick()) return;
  if (_animator) _animator->SetTrigger(KickTriggerHash);
  _currentKickCooldown = _kickCooldown;
}

// Height counts in both tests, as the offset is not flattened. The default _kickAngle of 60
// applies to each side of forward, so 59 passes and 60 fails.
bool PlayerBehaviour::IsInKickRange(const Vector3& objPosition) const {
  Vector3 offset = objPosition - transform().position();
  if (!(offset.magnitude() < _kickRange)) return false;
  return std::fabs(Vector3::Angle(offset, transform().forward())) < _kickAngle;
}

Ball* PlayerBehaviour::GetClosestBall() const {
  if (!_playerManager) return nullptr;
  Vector3 own = transform().position();
  Ball* closest = nullptr;
  float best = 0;
  for (Ball* ball : _playerManager->Balls()) {
    float d = Vector3::Distance(ball->transform().position(), own);
    // The first ball is taken whatever its distance, so the initial 0 in best is never compared;
    // on a tie the earlier one stays.
    if (!closest || d < best) {
      closest = ball;
      best = d;
    }
  }
  return closest;
}

PlayerBehaviour* PlayerBehaviour::GetClosestEnemy() const {
  if (!_playerManager) return nullptr;
  Vector3 own = transform().position();
  PlayerBehaviour* closest = nullptr;
  float best = 0;
  for (PlayerBehaviour* unit : _playerManager->GetPlayersByTeam(OpposingTeam(_team))) {
    float d = Vector3::Distance(unit->transform().position(), own);
    if (!closest || d < best) {
      closest = unit;
      best = d;
    }
  }
  return closest;
}

void PlayerBehaviour::Kick() {
  if (_closestBall && IsInKickRange(_closestBall->transform().position())) KickBall(true);
  if (_closestEnemy && IsInKickRange(_closestEnemy->transform().position())) Hit(*_closestEnemy);
}

void PlayerBehaviour::KickBall(bool haptic) {
  Goal* goal = _goalManager ? _goalManager->GetGoal(OpposingTeam(_team)) : nullptr;
  Ball* nearest = GetClosestBall();
  if (!goal || !goal->GoalTarget || !nearest) return;
  Vector3 g = goal->GoalTarget->transform().position();
  Vector3 direction = (g - nearest->transform().position()).normalized();
  // Distance is measured from the unit, not the ball. With a range of 8 and a kick force of 5, a
  // unit at 8.1 kicks with 5 and one at 8 with 10.
  float strength = Vector3::Distance(g, transform().position()) > _kickToGoalRange ? _kickForce : 2 * _kickForce;
  _closestBall->AddForce(direction * strength);
  _currentKickCooldown = _kickCooldown;
  if (haptic) sdk::FeedbackHapticHandler::Trigger(sdk::FeedbackHapticType::ImpactLight);
}

void PlayerBehaviour::Hit(PlayerBehaviour& opponent) {
  Vector3 away = (opponent.transform().position() - transform().position()).normalized();
  opponent.AddForce(away * _kickForce);
  _currentKickCooldown = _kickCooldown;
}

void PlayerBehaviour::AddForce(const Vector3& force) {
  FlyAway(force, force.magnitude() / _kickForce);
  Tumble(force);
  DisableAgentAndKick();
}

void PlayerBehaviour::FlyAway(const Vector3& force, float getUpTime) {
  if (_animator) _animator->SetTrigger(GetHitTriggerHash);
  // The body must be non-kinematic before the impulse, or it would not move; the flag also halts
  // UpdatePlayer.
  _rb->SetKinematic(false);
  _rb->AddForce(force - kOne, engine::ForceMode::Impulse);
  // A second hit while flying restarts the wait: the unit gets up after the
  // last hit, not in the middle of its flight.
  StopRoutine(_getUpRoutine);
  _getUpRoutine = StartRoutine(GetUp(getUpTime));
}

void PlayerBehaviour::Tumble(const Vector3& force) {
  if (force.magnitude() > 1.2f * _kickForce) _rb->AddTorque(force - kOne, engine::ForceMode::Impulse);
}

void PlayerBehaviour::DisableAgentAndKick() {
  _agent->SetEnabled(false);
  if (_animator) _animator->ResetTrigger(KickTriggerHash);
}

engine::Routine PlayerBehaviour::GetUp(float time) {
  co_await engine::WaitForSeconds{time};
  if (_animator) _animator->SetTrigger(GetUpTriggerHash);
  // Stand up again facing where the body faced.
  Vector3 facing = transform().forward();
  // Flattened so the unit stands upright; a body facing straight up or down leaves no direction
  // and gets the identity rotation.
  facing.y = 0;
  transform().SetRotation(facing.sqrMagnitude() > 1e-6f ? engine::Quaternion::LookRotation(facing)
                                                        : engine::Quaternion::identity());
  _agent->SetEnabled(true);
  _rb->SetVelocity(Vector3::zero());
  _rb->SetAngularVelocity(Vector3::zero());
  // Last step of the hand-over: UpdatePlayer needs both the enabled agent and a kinematic body.
  _rb->SetKinematic(true);
  _getUpRoutine = {};
}

void PlayerBehaviour::GrabbPlayer(bool value) {
  if (_animator) _animator->SetBool(IsGrabbedBoolHash, value);
}

void PlayerBehaviour::PlaySpawnFx() {
  if (_spawnFx) _spawnFx->Play();
}

// The level has no effect, and repeated calls compound. With the default factors, two calls take a
// kick force of 10 to 14.4 and a speed of 5 to 4.05.
void PlayerBehaviour::UpgradePlayer(int /*level*/) {
  _movmentSpeed *= _downgradeMulti;
  _kickRange *= _upgradeMulti;
  _kickForce *= _upgradeMulti;
  _kickToGoalRange *= _upgradeMulti;
  transform().SetLocalScale(transform().localScale() * _upgradeMulti);
  _agent->SetSpeed(_movmentSpeed);
}

void PlayerBehaviour::Register() {
  engine::TypeRegistry::Instance()
      .Register<PlayerBehaviour, engine::Component>("Football.PlayerBehaviour")
      .Field("_team", &PlayerBehaviour::_team)
      .Field("_stats", &PlayerBehaviour::_stats)
      .Field("_ezStats", &PlayerBehaviour::_ezStats)
      .Field("_animator", &PlayerBehaviour::_animator)
      .Field("_upgradeMulti", &PlayerBehaviour::_upgradeMulti)
      .Field("_downgradeMulti", &PlayerBehaviour::_downgradeMulti)
      .Field("_kickAngle", &PlayerBehaviour::_kickAngle)
      .Field("_animatorSpeed", &PlayerBehaviour::_animatorSpeed)
      .Field("ezMode", &PlayerBehaviour::ezMode)
      .Field("_spawnFx", &PlayerBehaviour::_spawnFx);
}

}  // namespace game
