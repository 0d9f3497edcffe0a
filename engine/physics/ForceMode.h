#pragma once

namespace engine {

// How Rigidbody::AddForce and AddTorque read their vector. Force and
// Acceleration act over the next fixed step; Impulse and VelocityChange act at
// once. Acceleration and VelocityChange ignore the mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

}  // namespace engine
