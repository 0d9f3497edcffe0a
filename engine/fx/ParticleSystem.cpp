/*
 * Emits bursts of particles and advances them each update. Play appends to the shared particle
 * list, copying the current settings into each particle, so later changes to speed, color or
 * lifetime affect only later bursts. OnUpdate ages and moves the list, then drops the expired
 * entries.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kTwoPi = 6.283185307179586f;
constexpr float kGravity = 9.81f;
}  // namespace

void ParticleSystem::Play() {
  if (!isActiveAndEnabled()) return;
  Vector3 origin = transform().position();
  Quaternion rotation = transform().rotation();
  // Angles map to a cosine range: 0 gives 1 (straight ahead), 90 gives 0 (a half sphere), 180
  // gives -1 (the full sphere).
  float minCos = std::cos(std::clamp(_spreadAngle, 0.0f, 180.0f) * kDegToRad);
  // With a limit of 1000 and 990 alive, a burst of 20 emits 10. If the limit was lowered below the
  // live count, room is negative and the loop emits nothing.
  int room = std::clamp(_maxParticles, 0, MaxParticles) - static_cast<int>(_particles.size());
  int count = std::min(_burstCount, room);
  for (int i = 0; i < count; ++i) {
    // Uniform over the cap of the unit sphere around forward (+z).
    float cosTheta = Random::Range(minCos, 1.0f);
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = Random::Range(0.0f, kTwoPi);
    Vector3 direction = rotation * Vector3(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
    _particles.push_back({origin, direction * _speed, _color, _size, 0.0f, _lifetime});
  }
}

void ParticleSystem::OnUpdate() {
  float dt = Time::deltaTime();
  Vector3 pull = Vector3(0, -kGravity * _gravity, 0) * dt;
  for (Particle& p : _particles) {
    p.age += dt;
    // Velocity changes before position, so this frame's movement already includes this frame's
    // gravity.
    p.velocity += pull;
    p.position += p.velocity * dt;
  }
  std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

}  // namespace engine
