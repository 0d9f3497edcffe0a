#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace engine {

// A box of an object (local center and size, scaled and turned with it) that
// the navigation mesh is built from. Enabling or disabling one rebuilds the
// mesh when it is next needed; moving one does not.
class NavMeshVolume : public Component {
 public:
  Vector3 center() const { return _center; }
  void SetCenter(Vector3 center) { _center = center; }
  Vector3 size() const { return _size; }
  void SetSize(Vector3 size);  // each side >= 0, else std::invalid_argument

  // True: carved out of the mesh; false: walkable where flat enough.
  virtual bool isObstacle() const = 0;
  std::array<Vector3, 8> WorldCorners() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Register();

 private:
  Vector3 _center;
  Vector3 _size = Vector3::one();
};

}  // namespace engine
