#pragma once

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/Team.h"
#include "game/units/PlayerStats.h"

namespace game {

class Ball;
class GoalManager;
class PlayerManager;

// A normal unit: runs to the nearest ball while a match runs, kicks it toward
// the opposing goal and knocks opponents over; flies when hit and gets up.
// HeavyBehaviour and LightBehaviour change how a unit is hit and how it kicks.
class PlayerBehaviour : public engine::Component {
 public:
  Team CurrentTeam() const { return _team; }
  const std::shared_ptr<PlayerStats>& Stats() const { return _stats; }

  void UpdatePlayer();
  void StartGame();
  void StopGame();
  void RestartGame();
  virtual void AddForce(const engine::Vector3& force);
  virtual void Kick();
  void GrabbPlayer(bool value);
  void PlaySpawnFx();
  void UpgradePlayer(int level);
  Ball* GetClosestBall() const;
  // Strictly inside the reach and strictly inside the kick cone.
  bool IsInKickRange(const engine::Vector3& objPosition) const;

  float currentKickCooldown() const { return _currentKickCooldown; }
  float kickForce() const { return _kickForce; }
  bool isFlying() const;

  void OnCreate() override;
  void OnCollisionStay(const engine::Collision& collision) override;

  static void Register();

 protected:
  PlayerBehaviour* GetClosestEnemy() const;
  bool CanKick() const { return _currentKickCooldown <= 0; }

  // Step 1 of every kind's kick: the nearest ball, toward the opposing goal.
  void KickBall(bool haptic);
  // Knocks an opponent away from this unit.
  void Hit(PlayerBehaviour& opponent);
  // Being hit: the GetHit trigger, the body set free with an impulse, and a
  // get-up after getUpTime seconds.
  void FlyAway(const engine::Vector3& force, float getUpTime);
  void Tumble(const engine::Vector3& force);
  void DisableAgentAndKick();
  engine::Routine GetUp(float time);

  static inline const int RunningBoolHash = engine::Animator::StringToHash("Running");
  static inline const int IsGrabbedBoolHash = engine::Animator::StringToHash("IsGrabbed");
  static inline const int GetHitTriggerHash = engine::Animator::StringToHash("GetHit");
  static inline const int KickTriggerHash = engine::Animator::StringToHash("Kick");
  static inline const int GetUpTriggerHash = engine::Animator::StringToHash("GetUp");

  Team _team = Team::ALLY;
  std::shared_ptr<PlayerStats> _stats;
  std::shared_ptr<PlayerStats> _ezStats;
  engine::Ref<engine::Animator> _animator;
  float _upgradeMulti = 1.2f;
  float _downgradeMulti = 0.9f;
  float _kickAngle = 60.0f;
  float _animatorSpeed = 1.0f;
  bool ezMode = false;
  engine::Ref<engine::ParticleSystem> _spawnFx;
  engine::Ref<engine::Rigidbody> _rb;
  engine::Ref<engine::NavAgent> _agent;
  engine::Ref<Ball> _closestBall;
  engine::Ref<PlayerBehaviour> _closestEnemy;
  float _currentKickCooldown = 0;
  engine::Ref<PlayerManager> _playerManager;
  engine::Ref<GoalManager> _goalManager;
  engine::Vector3 _initPos;
  engine::Quaternion _initRot;
  float _movmentSpeed = 0;
  float _kickRange = 0;
  float _kickCooldown = 0;
  float _kickForce = 0;
  float _kickToGoalRange = 0;

 private:
  engine::RoutineHandle _getUpRoutine;
};

}  // namespace game
