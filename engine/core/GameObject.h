#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;

// A node of the scene: a transform, a name, a tag, a layer, an active flag and
// the components, which it owns. Created through Scene::CreateGameObject or
// Object::Instantiate; destroyed (at the end of the frame) with Object::Destroy.
class GameObject final : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  int layer() const { return _layer; }
  void SetLayer(int layer);  // 0..31, else std::out_of_range

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  // Destroy has been called on it or on an ancestor; it goes at the end of the frame.
  bool isDestroyPending() const { return _destroyPending; }
  // Marked with Scene::DontDestroyOnLoad: it survives scene reloads.
  bool isPersistent() const { return _persistent; }
  // Helper objects the SDK makes for itself: left out of the console's
  // hierarchy view and of saved scenes.
  bool hideInHierarchy() const { return _hideInHierarchy; }
  void SetHideInHierarchy(bool hide) { _hideInHierarchy = hide; }

  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }
  Scene& scene() const { return *_scene; }
  // "Parent/Child/Name" from the scene root.
  std::string path() const;

  // Adds a component. Outside scene loading its OnCreate runs at once, then
  // OnEnable when the object is active.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component), true);
    return ref;
  }
  // Loaders attach first and run OnCreate once the whole tree is built.
  Component& AddComponent(std::unique_ptr<Component> component, bool runCreate = true) {
    return Attach(std::move(component), runCreate);
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyPending) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : _components) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyPending) found.push_back(t);
    }
    return found;
  }
  // This object first, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : _transform.children()) {
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &_transform; t; t = t->parent()) {
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  // Calls the registered parameterless method `method` on every component
  // whose class (or a base class) has one. Returns how many were called.
  int SendMessage(std::string_view method);

 private:
  friend class Scene;
  friend class Component;
  friend class Transform;
  friend class SceneLoader;

  GameObject(Scene& scene, std::string name);
  Component& Attach(std::unique_ptr<Component> component, bool runCreate);
  void RefreshActiveInHierarchy();

  Scene* _scene;
  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroyPending = false;
  bool _persistent = false;
  bool _hideInHierarchy = false;
  Transform _transform;
  std::vector<std::unique_ptr<Component>> _components;
};

template <class T>
T* Component::GetComponent() const {
  return _gameObject->GetComponent<T>();
}

}  // namespace engine
