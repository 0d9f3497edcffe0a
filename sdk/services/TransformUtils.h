#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace sdk {

enum class RESCALE_MODE {
  FIT = 0,    // fit inside
  COVER = 1,  // cover
};

// Operations on scene nodes and engine vectors. Angles are Euler angles in
// degrees. In the Set… operations a NaN argument keeps that coordinate, so
// SetPosition(t, x, NaN, z) moves a node in the horizontal plane.
class TransformUtils {
 public:
  using ChildAction = std::function<void(engine::Transform&)>;

  // World position (0, 0, 0), identity rotation, local scale (1, 1, 1).
  static void Reset(engine::Transform& transform);
  // Copies world position, world rotation and local scale.
  static void ApplyFrom(engine::Transform& destination, const engine::Transform& source);

  static engine::Vector3 Clone(const engine::Vector3& vector) { return vector; }
  static engine::Vector2 Clone(const engine::Vector2& vector) { return vector; }
  static engine::Vector3 ToVector(const engine::Quaternion& rotation) { return rotation.eulerAngles(); }
  static engine::Quaternion ToQuaternion(const engine::Vector3& eulerAngles) {
    return engine::Quaternion::Euler(eulerAngles);
  }
  // The direction's angle in degrees, -180 to 180.
  static float ToAngle(const engine::Vector2& direction);
  static engine::Vector3 To3(const engine::Vector2& vector, float z) { return {vector.x, vector.y, z}; }
  static engine::Vector2 To2(const engine::Vector3& vector) { return {vector.x, vector.y}; }

  static void SetPosition(engine::Transform& transform, float x, float y, float z);
  static void SetLocalPosition(engine::Transform& transform, float x, float y, float z);
  // A NaN angle keeps that angle of the current world rotation.
  static void SetRotation(engine::Transform& transform, float x, float y, float z);
  // Sets the local angles; a NaN angle keeps that angle of the current world
  // rotation (not of the local one).
  static void SetLocalRotation(engine::Transform& transform, float x, float y, float z);
  // The local scale.
  static void SetScale(engine::Transform& transform, float x, float y, float z);
  static void SetAllScale(engine::Transform& transform, float scale);
  static void SetScaleX(engine::Transform& transform, float value);
  static void SetScaleY(engine::Transform& transform, float value);
  static void SetScaleZ(engine::Transform& transform, float value);
  static void SetScaleX(engine::GameObject& object, float value) { SetScaleX(object.transform(), value); }
  static void SetScaleY(engine::GameObject& object, float value) { SetScaleY(object.transform(), value); }
  static void SetScaleZ(engine::GameObject& object, float value) { SetScaleZ(object.transform(), value); }

  // Calls `action` for each direct child, over a copy of the child list taken
  // first, so the action may add or remove children.
  static void ForAllChildren(engine::Transform& transform, const ChildAction& action);
  static void ForAllChildren(engine::GameObject& object, const ChildAction& action) {
    ForAllChildren(object.transform(), action);
  }
  // Destroys every direct child object (at the end of the frame).
  static void DestroyAllChildren(engine::Transform& transform);

  // Each coordinate uniform in [-bound / 2, bound / 2], drawn x, y, z in order
  // from the engine's random source.
  static engine::Vector3 RandomPointInside(const engine::Vector3& bounds);
  // Scales a rect's size (w, h) by max (COVER) or min (FIT) of width / w and
  // height / h.
  static void Rescale(engine::Vector2& rectSize, float width, float height, RESCALE_MODE fit);

  // `transform` itself when its object has the name, else the first direct
  // child with it, else the first match in each child's subtree in child
  // order; null when there is none.
  static engine::Transform* FindChildWithName(engine::Transform& transform, std::string_view name);
  // Every node of the subtree, `transform` included, whose object has the
  // name, depth first.
  static std::vector<engine::Transform*> FindChildrenWithName(engine::Transform& transform, std::string_view name);
};

}  // namespace sdk
