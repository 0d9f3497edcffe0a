/*
 * The component side of a navigation agent: it holds the settings and path state, while NavWorld
 * does the crowd work. OnEnable adds the agent to NavWorld and OnDisable removes it. A
 * non-negative _crowdIndex means the agent has a crowd slot, and most calls branch on it: with a
 * slot they go to NavWorld, without one they touch only the fields here.
 */
#include "engine/nav/NavAgent.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavWorld.h"

namespace engine {
namespace {

// The caller passes its own range test as `ok`, and the finite check also rejects infinity, which
// passes a test such as speed >= 0. Throwing happens before the setter assigns, so the old value
// survives.
float Checked(float value, bool ok, const char* name) {
  if (!ok || !std::isfinite(value)) {
    throw std::invalid_argument(std::string("NavAgent ") + name + " out of range: " + std::to_string(value));
  }
  return value;
}

}  // namespace

NavWorld& NavAgent::World() const { return gameObject().scene().engine().GetModule<NavWorld>(); }

void NavAgent::Reconfigure() {
  // Without a slot there is nothing to update; the new value just stays in its field.
  if (_crowdIndex >= 0) World().Configure(*this);
}

void NavAgent::SetSpeed(float speed) {
  _speed = Checked(speed, speed >= 0, "speed");
  Reconfigure();
}

void NavAgent::SetAcceleration(float acceleration) {
  _acceleration = Checked(acceleration, acceleration >= 0, "acceleration");
  Reconfigure();
}

void NavAgent::SetAngularSpeed(float degreesPerSecond) {
  // Unlike speed or radius, this setter and the stopping distance one do not call Reconfigure:
  // they change only the field.
  _angularSpeed = Checked(degreesPerSecond, degreesPerSecond >= 0, "angularSpeed");
}

void NavAgent::SetStoppingDistance(float distance) {
  _stoppingDistance = Checked(distance, distance >= 0, "stoppingDistance");
}

void NavAgent::SetRadius(float radius) {
  _radius = Checked(radius, radius > 0, "radius");
  Reconfigure();
}

void NavAgent::SetHeight(float height) {
  _height = Checked(height, height > 0, "height");
  Reconfigure();
}

// The enabled check comes first, so a disabled agent gets false without NavWorld being asked.
bool NavAgent::SetDestination(const Vector3& target) { return isActiveAndEnabled() && World().SetDestination(*this, target); }

float NavAgent::remainingDistance() const { return World().RemainingDistance(*this); }

void NavAgent::SetStopped(bool stopped) {
  if (_crowdIndex >= 0) {
    World().SetStopped(*this, stopped);
  } else {
    // Off the crowd the flag is only remembered.
    _isStopped = stopped;
  }
}

void NavAgent::ResetPath() {
  if (_crowdIndex >= 0) {
    World().ResetPath(*this);
  } else {
    _hasPath = false;
    _arrived = false;
  }
}

Vector3 NavAgent::velocity() const { return _crowdIndex >= 0 ? World().Velocity(*this) : Vector3::zero(); }

void NavAgent::OnEnable() { World().Add(*this); }

void NavAgent::OnDisable() {
  // Uses FindModule and tests the result, so disabling also works when the engine has no NavWorld
  // to remove the agent from.
  if (auto* world = gameObject().scene().engine().FindModule<NavWorld>()) world->Remove(*this);
}

// Properties go through the setters, so a value written by way of the registry gets the same range
// checks: a speed of -1 throws.
void NavAgent::Register() {
  TypeRegistry::Instance()
      .Register<NavAgent, Component>("Engine.NavAgent")
      .Property("speed", &NavAgent::speed, &NavAgent::SetSpeed)
      .Property("acceleration", &NavAgent::acceleration, &NavAgent::SetAcceleration)
      .Property("angularSpeed", &NavAgent::angularSpeed, &NavAgent::SetAngularSpeed)
      .Property("stoppingDistance", &NavAgent::stoppingDistance, &NavAgent::SetStoppingDistance)
      .Property("radius", &NavAgent::radius, &NavAgent::SetRadius)
      .Property("height", &NavAgent::height, &NavAgent::SetHeight)
      .Property("baseOffset", &NavAgent::baseOffset, &NavAgent::SetBaseOffset)
      .Property("isStopped", &NavAgent::isStopped, &NavAgent::SetStopped);
}

}  // namespace engine
