/*
 * Gives engine objects their liveness token and type name, and hands destroying and copying to the
 * scene. Destroying only marks the target. Each form of copying ends in Place, which sets the pose
 * and then runs the creation hooks.
 */
#include "engine/core/Object.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

Object::Object() : _alive(std::make_shared<char>(1)) {}

Object::~Object() = default;

std::string Object::TypeName() const {
  // typeid of the dereferenced this gives the most derived class, not Object.
  const TypeInfo* info = TypeRegistry::Instance().Find(typeid(*this));
  return info ? info->fullName : typeid(*this).name();
}

void Object::Destroy(GameObject& object) { object.scene().MarkForDestroy(object); }

void Object::Destroy(Component& component) { component.gameObject().scene().MarkForDestroy(component); }

GameObject& Object::Place(GameObject& copy, const Vector3& position, const Quaternion& rotation) {
  copy.transform().SetPosition(position);
  copy.transform().SetRotation(rotation);
  // Comes last, so that OnCreate already sees the requested position and rotation.
  copy.scene().RunCreate(copy);
  return copy;
}

GameObject& Object::Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
  Scene& scene = Engine::Current().scene();
  return Place(SceneLoader::Build(scene, original.description(), original.file(), parent), position, rotation);
}

GameObject& Object::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
  // The original is turned into a description and built again like a template, into its own scene
  // rather than the current engine's.
  GameObject& copy = SceneLoader::Build(original.scene(), SceneLoader::Describe(original), original.name(), parent);
  return Place(copy, position, rotation);
}

GameObject& Object::Instantiate(const GameObject& original, Transform* parent) {
  return Instantiate(original, original.transform().position(), original.transform().rotation(), parent);
}

}  // namespace engine
