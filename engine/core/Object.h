#pragma once

#include <memory>
#include <string>

namespace engine {

class GameObject;
class Transform;
class Template;
struct Vector3;
struct Quaternion;

// Base of everything the type registry can describe: game objects, components
// and settings assets. It carries the liveness token that engine::Ref reads.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::weak_ptr<const char> liveness() const { return _alive; }

  // The registered full name of the object's class, or the compiler's name
  // when the class is not registered.
  std::string TypeName() const;

  // Marks a game object or a component for destruction at the end of the frame.
  static void Destroy(GameObject& object);
  static void Destroy(class Component& component);

  // Deep copies: a new object tree built from the template or the original,
  // whose components run OnCreate at once. References inside the copied tree
  // point at the copies.
  static GameObject& Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                                 Transform* parent = nullptr);
  static GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                                 Transform* parent = nullptr);
  static GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);

 private:
  // Moves a built copy into place and runs its OnCreate hooks.
  static GameObject& Place(GameObject& copy, const Vector3& position, const Quaternion& rotation);

  std::shared_ptr<char> _alive;
};

}  // namespace engine
