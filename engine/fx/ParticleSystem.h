#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/fx/Particle.h"

namespace engine {

// A burst effect. Each Play emits `burstCount` particles at the object's
// position, flying at `speed` in random directions within `spreadAngle`
// degrees of the object's forward axis (180: every direction), each living
// `lifetime` seconds of game time. Particles move in world space, pulled down
// by `gravity` times 9.81 units/s², and are simulated headless; the renderer
// draws particles(). Directions come from engine::Random, so a seeded run
// replays the same particles. A system that is not active and enabled does
// not play.
class ParticleSystem : public Component {
 public:
  // The cap whatever the data asks: a count from a file must not make a burst
  // run for minutes.
  static constexpr int MaxParticles = 10000;

  void Play();
  // Ends the effect at once: its particles vanish.
  void Stop() { _particles.clear(); }
  // From Play until Stop, until the last particle has died, or until the
  // system is disabled (which also ends the effect).
  bool isPlaying() const { return !_particles.empty(); }
  const std::vector<Particle>& particles() const { return _particles; }

  void OnUpdate() override;
  void OnDisable() override { Stop(); }

 private:
  friend void RegisterFxTypes();

  int _burstCount = 20;
  int _maxParticles = 1000;  // a burst beyond this many live particles is cut short
  float _lifetime = 1.0f;
  float _speed = 5.0f;
  float _spreadAngle = 180.0f;
  float _size = 0.1f;
  float _gravity = 0.0f;
  Color _color = Color::white();
  std::vector<Particle> _particles;
};

}  // namespace engine
