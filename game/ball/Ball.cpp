/*
 * Switches a ball between kinematic rest and free physics, and plays its dust and burst effects.
 * StartGame records the position that RestartGame returns to, so it has to run first.
 */
#include "game/ball/Ball.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collision.h"

namespace game {

void Ball::OnCreate() {
  _mesh = GetComponent<engine::MeshRenderer>();
  _rb = GetComponent<engine::Rigidbody>();
  // The mesh and particles are optional and checked at each use; the body is used unchecked
  // everywhere else, so its absence stops here.
  if (!_rb) throw std::logic_error("ball '" + gameObject().name() + "' needs a Rigidbody");
  _rb->SetKinematic(true);
}

void Ball::StartGame() {
  _rb->SetKinematic(false);
  _initPos = transform().position();
  if (_mesh) _mesh->SetEnabled(true);
  if (_hitParticles) _hitParticles->gameObject().SetActive(true);
}

// Leaves the mesh as it is: a ball hidden by a burst is shown again in StartGame.
void Ball::RestartGame() {
  _rb->SetKinematic(true);
  transform().SetPosition(_initPos);
}

void Ball::AddForce(const engine::Vector3& force) {
  _rb->AddForce(force, engine::ForceMode::Impulse);
  _force = force;
}

bool Ball::isMeshShown() const { return _mesh && _mesh->enabled(); }

void Ball::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.gameObject().CompareTag("Ground") || !_hitParticles || collision.contacts.empty()) return;
  engine::Transform& dust = _hitParticles->transform();
  // Detached so the dust stays at the contact point while the ball moves on; it is not attached
  // again here.
  dust.SetParent(nullptr);
  const auto& contact = collision.contacts.front();
  dust.SetPosition(contact.point);
  dust.SetRotation(engine::Quaternion::LookRotation(contact.normal));
  _hitParticles->Play();
}

void Ball::Explode() {
  if (_explodeParticles) _explodeParticles->Play();
  StartRoutine(HideAfterBurst());
}

engine::Routine Ball::HideAfterBurst() {
  co_await engine::WaitForSeconds{0.2f};
  if (_mesh) _mesh->SetEnabled(false);
  if (_hitParticles) _hitParticles->gameObject().SetActive(false);
}

void Ball::Register() {
  engine::TypeRegistry::Instance()
      .Register<Ball, engine::Component>("Football.Ball")
      .Field("_explodeParticles", &Ball::_explodeParticles)
      .Field("_hitParticles", &Ball::_hitParticles);
}

}  // namespace game
