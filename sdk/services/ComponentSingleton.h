/*
 * Hands out one T per type from a static pointer that Instance fills lazily and OnDestroy empties.
 * A quit flag, raised by the application's quit listener or by the end of a persistent object,
 * makes Instance return null while an engine is current. A T that overrides OnCreate or OnDestroy
 * must call these versions, or the flag and pointer go stale.
 */
#pragma once

#include <mutex>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"
#include "sdk/services/TypesGetter.h"

namespace sdk {

// One scene component T (which derives from ComponentSingleton<T>): the
// first one found in the scene, or a new one on a persistent object named
// "~" + T's full name. Once the app has begun to quit, none is made again.
template <class T>
class ComponentSingleton : public engine::Component {
 public:
  static T* Instance() {
    if (engine::Engine::HasCurrent() && applicationIsQuitting) {
      engine::Debug::LogWarning("[Singleton] Instance '" + TypesGetter::FullName<T>() +
                                "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    // This mutex is not recursive and stays held through FindOrCreate, so code that runs
    // synchronously while T is being added must not call Instance or SetInstance of the same T.
    std::lock_guard guard(_lock);
    RegisterReset();
    if (!_instance && engine::Engine::HasCurrent()) _instance = FindOrCreate();
    return _instance;
  }
  static void SetInstance(T* instance) {
    RegisterReset();
    std::lock_guard guard(_lock);
    _instance = instance;
  }

  void OnCreate() override {
    RegisterReset();
    WatchQuit();
  }
  // A persistent object goes only when the app shuts down.
  void OnDestroy() override {
    if (gameObject().isPersistent()) applicationIsQuitting = true;
    std::lock_guard guard(_lock);
    // A duplicate that dies must not clear the pointer to the instance in use.
    if (_instance == this) _instance = nullptr;
  }

 private:
  static void RegisterReset() {
    // The static's initialiser runs once per T, so repeated calls add one reset.
    static const bool registered = engine::StaticState::AddResetForTests([] {
      std::lock_guard guard(_lock);
      _instance = nullptr;
      applicationIsQuitting = false;
    });
    (void)registered;
  }
  static T* FindOrCreate() {
    engine::Scene& scene = engine::Engine::Current().scene();
    auto found = scene.FindObjectsOfType<T>();
    const std::string name = TypesGetter::FullName<T>();
    if (found.size() > 1) {
      engine::Debug::LogError("[Singleton] Something went really wrong - there should never be more than 1 singleton " +
                              name + "! Reopening the scene might fix it.");
      // With several found, the first is used but not made persistent here, unlike the single one
      // below.
      return found.front();
    }
    if (found.empty()) {
      engine::GameObject& holder = scene.CreateGameObject("~" + name);
      T* made = &holder.AddComponent<T>();
      scene.DontDestroyOnLoad(holder);
      engine::Debug::Log("[Singleton] An instance of " + name + " is needed in the scene, so '" + holder.name() +
                         "' was created with DontDestroyOnLoad.");
      return made;
    }
    // From here on the object counts as persistent, so OnDestroy takes its end for the app
    // quitting.
    scene.DontDestroyOnLoad(found.front()->gameObject());
    engine::Debug::Log("[Singleton] Using instance already created: " + found.front()->gameObject().name());
    return found.front();
  }
  static void WatchQuit() {
    static const int listener = engine::Application::AddQuitListener([] { applicationIsQuitting = true; });
    (void)listener;
  }

  static inline T* _instance = nullptr;
  static inline std::mutex _lock;  // guards _instance
  static inline bool applicationIsQuitting = false;
};

}  // namespace sdk
