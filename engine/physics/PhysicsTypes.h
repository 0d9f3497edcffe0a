#pragma once

namespace engine {

// Registers Engine.Rigidbody and the Engine.*Collider classes with their
// designer fields. Safe to call more than once.
void RegisterPhysicsTypes();

}  // namespace engine
