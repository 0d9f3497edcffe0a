/*
 * Helpers that change, measure and search scene nodes, holding no state of their own. The setters
 * that take coordinates pass through Keep, which fills in NaN arguments from the node's present
 * values, and the single-axis scale setters build on that. The child operations and searches walk
 * the hierarchy through children().
 */
#include "sdk/services/TransformUtils.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Random.h"

namespace sdk {
namespace {

using engine::Transform;
using engine::Vector3;

// (x, y, z) with each NaN taken from `current`.
Vector3 Keep(const Vector3& current, float x, float y, float z) {
  // NaN compares unequal even to itself, so it has to be detected with isnan and not with ==.
  return {std::isnan(x) ? current.x : x, std::isnan(y) ? current.y : y, std::isnan(z) ? current.z : z};
}

}  // namespace

void TransformUtils::Reset(Transform& transform) {
  transform.SetPosition(Vector3::zero());
  transform.SetRotation(engine::Quaternion::identity());
  transform.SetLocalScale(Vector3::one());
}

void TransformUtils::ApplyFrom(Transform& destination, const Transform& source) {
  destination.SetPositionAndRotation(source.position(), source.rotation());
  destination.SetLocalScale(source.localScale());
}

float TransformUtils::ToAngle(const engine::Vector2& direction) {
  // The factor turns radians into degrees: (0, 1) gives 90 and (-1, 0) gives 180. The vector's
  // length does not matter.
  return std::atan2(direction.y, direction.x) * 57.29578f;
}

void TransformUtils::SetPosition(Transform& transform, float x, float y, float z) {
  transform.SetPosition(Keep(transform.position(), x, y, z));
}

void TransformUtils::SetLocalPosition(Transform& transform, float x, float y, float z) {
  transform.SetLocalPosition(Keep(transform.localPosition(), x, y, z));
}

void TransformUtils::SetRotation(Transform& transform, float x, float y, float z) {
  transform.SetEulerAngles(Keep(transform.eulerAngles(), x, y, z));
}

void TransformUtils::SetLocalRotation(Transform& transform, float x, float y, float z) {
  transform.SetLocalEulerAngles(Keep(transform.eulerAngles(), x, y, z));
}

void TransformUtils::SetScale(Transform& transform, float x, float y, float z) {
  transform.SetLocalScale(Keep(transform.localScale(), x, y, z));
}

void TransformUtils::SetAllScale(Transform& transform, float scale) { transform.SetLocalScale({scale, scale, scale}); }

// The two NaN arguments leave the other axes at their current scale.
void TransformUtils::SetScaleX(Transform& transform, float value) { SetScale(transform, value, NAN, NAN); }
void TransformUtils::SetScaleY(Transform& transform, float value) { SetScale(transform, NAN, value, NAN); }
void TransformUtils::SetScaleZ(Transform& transform, float value) { SetScale(transform, NAN, NAN, value); }

void TransformUtils::ForAllChildren(Transform& transform, const ChildAction& action) {
  std::vector<Transform*> children = transform.children();
  for (Transform* child : children) action(*child);
}

void TransformUtils::DestroyAllChildren(Transform& transform) {
  ForAllChildren(transform, [](Transform& child) { engine::Object::Destroy(child.gameObject()); });
}

Vector3 TransformUtils::RandomPointInside(const Vector3& bounds) {
  // The bounds are full sizes centred on the origin, so a bound of 4 gives values from -2 to 2.
  float x = engine::Random::Range(-bounds.x / 2, bounds.x / 2);
  float y = engine::Random::Range(-bounds.y / 2, bounds.y / 2);
  float z = engine::Random::Range(-bounds.z / 2, bounds.z / 2);
  return {x, y, z};
}

void TransformUtils::Rescale(engine::Vector2& rectSize, float width, float height, RESCALE_MODE fit) {
  float byWidth = width / rectSize.x, byHeight = height / rectSize.y;
  // One factor for both sides keeps the proportions. A 100 x 50 rect against 200 x 200 has ratios
  // 2 and 4: COVER takes 4 and gives 400 x 200, FIT takes 2 and gives 200 x 100.
  float factor = fit == RESCALE_MODE::COVER ? std::max(byWidth, byHeight) : std::min(byWidth, byHeight);
  rectSize = rectSize * factor;
}

Transform* TransformUtils::FindChildWithName(Transform& transform, std::string_view name) {
  if (transform.gameObject().name() == name) return &transform;
  // All direct children are tested before any subtree is entered, so a match in the second child
  // beats one below the first.
  for (Transform* child : transform.children()) {
    if (child->gameObject().name() == name) return child;
  }
  // Each subtree is searched completely before the next, so a deep match under the first child
  // wins over a shallower one under the second.
  for (Transform* child : transform.children()) {
    if (Transform* found = FindChildWithName(*child, name)) return found;
  }
  return nullptr;
}

std::vector<Transform*> TransformUtils::FindChildrenWithName(Transform& transform, std::string_view name) {
  std::vector<Transform*> found;
  // Added before descending, so a matching parent comes ahead of its matching descendants.
  if (transform.gameObject().name() == name) found.push_back(&transform);
  for (Transform* child : transform.children()) {
    std::vector<Transform*> below = FindChildrenWithName(*child, name);
    found.insert(found.end(), below.begin(), below.end());
  }
  return found;
}

}  // namespace sdk
