#pragma once

namespace engine {

// How Rigidbody::AddForce and AddTorque read their vector. Force and
// Acceleration act over the next fixed step; Impulse and VelocityChange act at
// once. Acceleration and VelocityChange ignore the mass. Units: Force in
// newtons, Acceleration in meters per second squared, Impulse in newton
// seconds, VelocityChange in meters per second (torques: per radian).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

}  // namespace engine
