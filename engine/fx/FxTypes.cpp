/*
 * Describes ParticleSystem to the type registry: its tuning fields plus Play and Stop. Fields are
 * bound by member pointer rather than through setters, so Play clamps the spread angle and
 * particle limit when it uses them. The private members are reachable because ParticleSystem
 * declares this function a friend.
 */
#include "engine/fx/FxTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/fx/ParticleSystem.h"

namespace engine {

void RegisterFxTypes() {
  TypeRegistry::Instance()
      .Register<ParticleSystem, Component>("Engine.ParticleSystem")
      .Field("burstCount", &ParticleSystem::_burstCount)
      .Field("maxParticles", &ParticleSystem::_maxParticles)
      .Field("lifetime", &ParticleSystem::_lifetime)
      .Field("speed", &ParticleSystem::_speed)
      .Field("spreadAngle", &ParticleSystem::_spreadAngle)
      .Field("size", &ParticleSystem::_size)
      .Field("gravity", &ParticleSystem::_gravity)
      .Field("color", &ParticleSystem::_color)
      .Method("Play", &ParticleSystem::Play)
      .Method("Stop", &ParticleSystem::Stop);
}

}  // namespace engine
