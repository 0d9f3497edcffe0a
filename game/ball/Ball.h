#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/MeshRenderer.h"

namespace game {

// A ball: kinematic where the scene put it until the match starts, then a
// physics body that units kick. It bursts in a goal and stays there, unseen,
// until the match is restarted.
class Ball : public engine::Component {
 public:
  void StartGame();
  void StopGame() {}
  void RestartGame();
  void AddForce(const engine::Vector3& force);
  void Explode();

  const engine::Vector3& lastForce() const { return _force; }
  bool isMeshShown() const;

  void OnCreate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  static void Register();

 private:
  engine::Routine HideAfterBurst();

  engine::Ref<engine::ParticleSystem> _explodeParticles;
  engine::Ref<engine::ParticleSystem> _hitParticles;
  engine::Vector3 _force;
  engine::Ref<engine::Rigidbody> _rb;
  engine::Vector3 _initPos;
  engine::Ref<engine::MeshRenderer> _mesh;
};

}  // namespace game
