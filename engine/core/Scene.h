#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

class Engine;

// The one loaded scene: owns its game objects and calls their components'
// lifecycle hooks. Objects marked persistent (DontDestroyOnLoad) stay when the
// scene is reloaded.
class Scene {
 public:
  explicit Scene(Engine& engine) : _engine(&engine) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return *_engine; }

  GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
  const std::vector<Transform*>& rootTransforms() const { return _roots; }
  size_t objectCount() const { return _objects.size(); }

  // A path of names from a root ("Pitch/Goal/Net"); a name without "/" finds
  // the first object of that name in scene order. Objects pending destruction
  // are not found.
  GameObject* Find(std::string_view pathOrName) const;
  GameObject* FindWithTag(std::string_view tag) const;

  // Depth first, roots in order, children in order.
  void ForEachObject(const std::function<void(GameObject&)>& visit) const;

  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> found;
    ForEachObject([&](GameObject& go) {
      if (!includeInactive && !go.activeInHierarchy()) return;
      for (const auto& c : go.components()) {
        auto* t = dynamic_cast<T*>(c.get());
        if (t && !c->_destroyPending && (includeInactive || c->enabled())) found.push_back(t);
      }
    });
    return found;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    auto found = FindObjectsOfType<T>(includeInactive);
    return found.empty() ? nullptr : found.front();
  }

  void DontDestroyOnLoad(GameObject& object);
  // Clears every object that is not persistent and loads the scene again
  // with the loader, at the end of the current frame.
  void ReloadScene() { _reloadRequested = true; }
  void SetLoader(std::function<void(Scene&)> loader) { _loader = std::move(loader); }

 private:
  // The engine's own classes drive the lifecycle; games go through
  // GameObject, Component and Object.
  friend class Application;
  friend class Component;
  friend class Engine;
  friend class GameObject;
  friend class Object;
  friend class SceneLoader;
  friend class Transform;

  // Lifecycle, called by GameObject, Component, the loader and the engine.
  void MarkForDestroy(GameObject& object);
  void MarkForDestroy(Component& component);
  void RunCreate(Component& component);  // OnCreate, then OnEnable if active
  void RunCreate(GameObject& root);      // the whole tree, in scene order
  void SetComponentEnabled(Component& component, bool enabled);
  void OnActiveChanged(GameObject& object, bool active);

  // Frame phases, called by the engine.
  void RunStarts();
  template <class Hook>
  void ForEachRunning(Hook&& hook) {
    for (size_t i = 0, n = _behaviours.size(); i < n; ++i) {
      Component* c = _behaviours[i];
      if (c && c->_started && c->_enabled && c->_gameObject->_activeInHierarchy) hook(*c);
    }
  }
  void ForEachLive(const std::function<void(Component&)>& hook);
  void ProcessDestroys();
  void ProcessReload();

  void Link(Transform& transform, int index);
  void Unlink(Transform& transform);
  void Register(Component& component);
  void Enable(Component& component);
  void Disable(Component& component);
  void DisableFailed(Component& component, const char* hook);
  void DestroyNow(GameObject& object);
  void DestroyNow(Component& component);
  void Clear(bool keepPersistent);

  Engine* _engine;
  std::vector<std::unique_ptr<GameObject>> _objects;
  std::vector<Transform*> _roots;
  std::vector<Component*> _behaviours;  // registration order; null once destroyed
  std::vector<Ref<Component>> _startQueue;
  std::vector<Ref<GameObject>> _pendingObjects;
  std::vector<Ref<Component>> _pendingComponents;
  std::function<void(Scene&)> _loader;
  bool _reloadRequested = false;
};

}  // namespace engine
