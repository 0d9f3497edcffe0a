/*
 * Stores only local values and works out world ones by recursion up the parent chain, so the world
 * setters first convert their argument into the parent's space. Changes of parent or sibling order
 * go through the scene's Unlink and Link. Changes to a child's pose or to a parent also advance
 * the shared arrangement version.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
// A zero scale flattens its axis, so no local coordinate can be recovered there and 0 is returned
// instead of infinity or NaN: (6, 4, 2) by (2, 0, 1) gives (3, 0, 2).
Vector3 SafeDivide(const Vector3& v, const Vector3& s) {
  auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}
}  // namespace

Vector3 Transform::position() const {
  return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(const Vector3& position) {
  _localPosition = _parent ? _parent->InverseTransformPoint(position) : position;
  ChildMoved();
}

Quaternion Transform::rotation() const {
  return _parent ? (_parent->rotation() * _localRotation).normalized() : _localRotation;
}

void Transform::SetRotation(const Quaternion& rotation) {
  // The parent's inverse goes on the left because rotation() multiplies the parent in from the
  // left, and the two then cancel.
  _localRotation = _parent ? (_parent->rotation().inverse() * rotation).normalized() : rotation.normalized();
  ChildMoved();
}

Vector3 Transform::lossyScale() const {
  return _parent ? Vector3::Scale(_parent->lossyScale(), _localScale) : _localScale;
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  // Scale, then rotate, then move; InverseTransformPoint undoes these in the opposite order.
  return position() + rotation() * Vector3::Scale(lossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return SafeDivide(rotation().inverse() * (world - position()), lossyScale());
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& up) {
  Vector3 direction = worldTarget - position();
  // A squared length of 1e-12 is a distance of 1e-6; a nearer target gives no usable direction, so
  // the rotation stays.
  if (direction.sqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(direction, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  // Keeps the parent chain free of cycles, without which root(), IsChildOf() and the recursive
  // world reads would never end.
  if (parent && (parent == this || parent->IsChildOf(*this))) {
    throw std::invalid_argument("cannot parent '" + _gameObject->name() + "' under itself or its descendant");
  }
  if (parent && &parent->gameObject().scene() != &_gameObject->scene()) {
    throw std::invalid_argument("cannot parent '" + _gameObject->name() + "' under an object of another scene");
  }
  // The world pose must be read before _parent changes, since it is derived from the old chain.
  // World scale is not restored, so lossyScale() may differ afterwards.
  Vector3 worldPosition = position();
  Quaternion worldRotation = rotation();
  Scene& scene = _gameObject->scene();
  scene.Unlink(*this);
  _parent = parent;
  // Counted here because ChildMoved() does not run when the local pose is kept, and ignores a
  // transform that has just become a root.
  ++_arrangementVersion;
  scene.Link(*this, -1);
  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
  }
  _gameObject->RefreshActiveInHierarchy();
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return *t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) throw std::out_of_range("child index out of range");
  return _children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  const auto& siblings = _parent ? _parent->_children : _gameObject->scene().rootTransforms();
  auto it = std::find(siblings.begin(), siblings.end(), this);
  return static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  Scene& scene = _gameObject->scene();
  scene.Unlink(*this);
  scene.Link(*this, index);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  // "Body/Head" looks for "Body" among the children, then "Head" among that child's. Only the
  // first child of a given name is followed: if a second "Body" holds the "Head", the result is
  // null. An empty path returns this transform.
  while (!path.empty() && current) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (Transform* child : current->_children) {
      if (child->gameObject().name() == name) {
        next = child;
        break;
      }
    }
    current = next;
  }
  return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  // The walk starts at this transform, so it counts as its own child.
  for (const Transform* t = this; t; t = t->_parent) {
    if (t == &ancestor) return true;
  }
  return false;
}

}  // namespace engine
