#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

class GameObject;

// Position, rotation and scale of a game object relative to its parent, with
// the ordered list of its children. World values are derived from the chain of
// parents on each read.
class Transform {
 public:
  explicit Transform(GameObject& owner) : _gameObject(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *_gameObject; }

  Vector3 localPosition() const { return _localPosition; }
  void SetLocalPosition(const Vector3& position) {
    _localPosition = position;
    ChildMoved();
  }
  Quaternion localRotation() const { return _localRotation; }
  void SetLocalRotation(const Quaternion& rotation) {
    _localRotation = rotation.normalized();
    ChildMoved();
  }
  Vector3 localEulerAngles() const { return _localRotation.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  Vector3 localScale() const { return _localScale; }
  void SetLocalScale(const Vector3& scale) {
    _localScale = scale;
    ++_arrangementVersion;
  }

  Vector3 position() const;
  void SetPosition(const Vector3& position);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& rotation);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const { return rotation().inverse() * world; }

  void Translate(const Vector3& worldOffset) { SetPosition(position() + worldOffset); }
  void Rotate(const Vector3& localEulerDegrees) { SetLocalRotation(_localRotation * Quaternion::Euler(localEulerDegrees)); }
  void LookAt(const Vector3& worldTarget, const Vector3& up = Vector3::up());

  Transform* parent() const { return _parent; }
  // Throws std::invalid_argument when `parent` is this transform or one of its
  // descendants, or belongs to another scene.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  const std::vector<Transform*>& children() const { return _children; }
  int childCount() const { return static_cast<int>(_children.size()); }
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // A child by name, or a descendant by a path of names ("Body/Head").
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;

  // Changes whenever any transform changes what places objects relative to
  // one another: a scale, a parent, or the local pose of a child. Moving a
  // root object leaves it alone, so whoever caches shapes laid out by a
  // hierarchy (the physics world) rechecks them only when it moves.
  static uint64_t arrangementVersion() { return _arrangementVersion; }

 private:
  friend class Scene;

  void ChildMoved() {
    if (_parent) ++_arrangementVersion;
  }

  static inline uint64_t _arrangementVersion = 0;  // main thread only

  GameObject* _gameObject;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  Vector3 _localPosition;
  Quaternion _localRotation;
  Vector3 _localScale = Vector3::one();
};

}  // namespace engine
