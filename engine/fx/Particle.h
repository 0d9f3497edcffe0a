#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace engine {

// One live particle of a ParticleSystem, in world space.
struct Particle {
  Vector3 position;
  Vector3 velocity;  // world units per second
  Color color;
  float size = 0;    // world units across
  float age = 0;     // seconds since it was emitted
  float lifetime = 0;
};

}  // namespace engine
