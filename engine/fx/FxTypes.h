#pragma once

namespace engine {

// Registers ParticleSystem with the type registry; safe to call more than once.
void RegisterFxTypes();

}  // namespace engine
