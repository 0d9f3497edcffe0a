#pragma once

#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace engine {

enum class StartupPhase { BeforeSceneLoad, AfterSceneLoad };

// Owns the scene, the modules and the routines, and runs frames. One frame:
//   1. modules BeginFrame
//   2. each fixed step due: OnFixedUpdate, modules FixedStep (physics step,
//      contact and trigger hooks)
//   3. OnStart of components that have not started
//   4. OnUpdate, then modules Update (navigation)
//   5. routines whose wait is over resume
//   6. OnLateUpdate, then modules LateUpdate
//   7. deferred destruction, a requested scene reload, modules EndFrame
// Rendering, in the windowed app, follows the frame. Exactly one engine is
// current at a time: the one made last.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  // Safe to call from any thread; only the main thread may use the engine.
  static bool HasCurrent();
  // Whether the caller runs on the thread that made the current engine (the
  // main thread). Safe to call from any thread.
  static bool IsMainThread();

  Scene& scene() { return *_scene; }

  // Hooks that every engine runs once at boot: BeforeSceneLoad ones before the
  // scene loader, AfterSceneLoad ones after it and before the first frame.
  static void AddStartupHook(StartupPhase phase, std::function<void()> hook);

  // Runs the start-up hooks and the loader (which becomes the scene's reload
  // loader). Step() boots with no loader if Boot was not called.
  void Boot(std::function<void(Scene&)> loader = nullptr);
  bool booted() const { return _booted; }

  // One frame of `deltaSeconds` game time (before timeScale) and `realSeconds`
  // real time. Headless runs pass the same value for both.
  void Step(float deltaSeconds, float realSeconds);
  void Step(float deltaSeconds) { Step(deltaSeconds, deltaSeconds); }

  template <class M>
  M& GetModule() {
    auto it = _moduleIndex.find(typeid(M));
    if (it != _moduleIndex.end()) return static_cast<M&>(*it->second);
    auto module = std::make_unique<M>();
    M& ref = *module;
    AddModule(typeid(M), std::move(module));
    return ref;
  }
  template <class M>
  M* FindModule() {
    auto it = _moduleIndex.find(typeid(M));
    return it == _moduleIndex.end() ? nullptr : static_cast<M*>(it->second);
  }

  // Times every frame phase and module hook into profile(); off by default.
  void SetProfiling(bool on) { _profiling = on; }
  FrameProfile& profile() { return _profile; }

  RoutineHandle StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutinesOf(const Component& owner);
  size_t routineCount() const;

 private:
  struct RunningRoutine {
    uint64_t id;
    Ref<Component> owner;
    const Component* ownerKey;
    Routine::Handle handle;
    bool stopped = false;
  };

  void AddModule(std::type_index type, std::unique_ptr<EngineModule> module);
  void ForEachModule(const std::function<void(EngineModule&)>& hook);
  template <class F>
  void Timed(const char* name, F&& work);
  const std::string& ModuleName(const EngineModule& module);
  void RunFixedSteps();
  void ResumeRoutines();
  void Resume(RunningRoutine& routine);
  void SweepRoutines();

  std::unique_ptr<Scene> _scene;
  std::vector<std::unique_ptr<EngineModule>> _modules;  // in order()
  std::map<std::type_index, EngineModule*> _moduleIndex;
  std::vector<RunningRoutine> _routines;
  uint64_t _nextRoutineId = 1;
  double _fixedAccumulator = 0;
  bool _booted = false;
  bool _profiling = false;
  FrameProfile _profile;
  std::map<std::type_index, std::string> _moduleNames;
};

}  // namespace engine
