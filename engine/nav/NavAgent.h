#pragma once

#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace engine {

class NavWorld;

// Walks its object over the navigation mesh toward a destination, steering
// around obstacles and the other agents. Each frame, after OnUpdate, the agent
// moves and writes its object's position (on the mesh, raised by baseOffset)
// and turns it toward where it walks. Code that moves the object places the
// agent there again, snapped to the mesh. A disabled agent leaves the crowd
// and does not move.
class NavAgent final : public Component {
 public:
  float speed() const { return _speed; }
  void SetSpeed(float speed);                        // >= 0
  float acceleration() const { return _acceleration; }
  void SetAcceleration(float acceleration);          // >= 0
  float angularSpeed() const { return _angularSpeed; }  // degrees per second
  void SetAngularSpeed(float degreesPerSecond);      // >= 0
  float stoppingDistance() const { return _stoppingDistance; }
  void SetStoppingDistance(float distance);          // >= 0
  float radius() const { return _radius; }
  void SetRadius(float radius);                      // > 0
  float height() const { return _height; }
  void SetHeight(float height);                      // > 0
  float baseOffset() const { return _baseOffset; }
  void SetBaseOffset(float offset) { _baseOffset = offset; }
  // Out-of-range values above are std::invalid_argument.

  // Walks to the point of the mesh nearest `target`. False when the agent is
  // not on the mesh or no mesh is near the target.
  bool SetDestination(const Vector3& target);
  Vector3 destination() const { return _destination; }
  bool hasPath() const { return _hasPath; }
  // Along the path; infinity while its end is not in sight, 0 without a path.
  float remainingDistance() const;
  // A stopped agent keeps its path and brakes; resuming walks on.
  bool isStopped() const { return _isStopped; }
  void SetStopped(bool stopped);
  void ResetPath();
  Vector3 velocity() const;
  bool isOnNavMesh() const { return _crowdIndex >= 0; }

  void OnEnable() override;
  void OnDisable() override;

  static void Register();

 private:
  friend class NavWorld;

  NavWorld& World() const;
  // Hands changed values to the crowd.
  void Reconfigure();

  float _speed = 3.5f;
  float _acceleration = 8.0f;
  float _angularSpeed = 120.0f;
  float _stoppingDistance = 0;
  float _radius = 0.5f;
  float _height = 2.0f;
  float _baseOffset = 0;
  bool _isStopped = false;

  bool _hasPath = false;
  bool _arrived = false;  // within the stopping distance: braking, path kept
  Vector3 _destination;
  int _crowdIndex = -1;   // slot in the crowd, -1 while off the mesh or disabled
  Vector3 _placedAt;      // the position the agent last gave its object
};

}  // namespace engine
