/*
 * Runs the game in frames. Boot runs the start-up hooks and the loader once; each Step then
 * advances the clock and takes the scene, the modules and the routines through a fixed order of
 * phases. The component hooks called here go through SafeCall, while module hooks are called
 * directly. Timed wraps the phases and just runs the work when profiling is off. Stopping a
 * routine only marks its entry in _routines, and SweepRoutines destroys the coroutine later.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <stdexcept>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/SafeCall.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {

// Read from any thread (HasCurrent), so atomic like the main thread's id.
std::atomic<Engine*> g_current{nullptr};
std::atomic<std::thread::id> g_mainThread;
// A long hitch (a debugger stop, a slow load) counts as at most this much game time.
constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

// Built on first use, so hooks can be added by static initialisers before main.
std::vector<std::pair<StartupPhase, std::function<void()>>>& StartupHooks() {
  static std::vector<std::pair<StartupPhase, std::function<void()>>> hooks;
  return hooks;
}

// A hook added during a phase for that same phase misses this run. One added during
// BeforeSceneLoad for AfterSceneLoad still runs, because the list is copied anew for each phase.
void RunStartupHooks(StartupPhase phase) {
  auto hooks = StartupHooks();  // a hook may add hooks
  for (auto& [when, hook] : hooks) {
    if (when != phase) continue;
    try {
      hook();
    } catch (const std::exception& e) {
      Debug::LogError(std::string("start-up hook threw: ") + e.what());
    }
  }
}

}  // namespace

// The scene is built before g_current is set, so its constructor must use the engine passed to it
// and not Current().
Engine::Engine() : _scene(std::make_unique<Scene>(*this)) {
  Time::Reset();
  Application::ResetState();
  g_current = this;
  g_mainThread = std::this_thread::get_id();
}

Engine::~Engine() {
  // The scene goes first, while the routines, the modules and g_current are still in place for
  // whatever its objects call as they go.
  _scene.reset();
  for (auto& r : _routines) r.handle.destroy();
  _routines.clear();
  _modules.clear();
  Engine* self = this;
  // Clears the pointer only if it still names this engine, so destroying an older engine leaves a
  // newer one current.
  g_current.compare_exchange_strong(self, nullptr);
}

Engine& Engine::Current() {
  Engine* current = g_current.load();
  if (!current) throw std::logic_error("no engine is running");
  return *current;
}

bool Engine::HasCurrent() { return g_current.load() != nullptr; }

// Before the first engine is made, g_mainThread holds the id of no thread, so this is false
// everywhere.
bool Engine::IsMainThread() { return g_mainThread.load() == std::this_thread::get_id(); }

void Engine::AddStartupHook(StartupPhase phase, std::function<void()> hook) {
  StartupHooks().emplace_back(phase, std::move(hook));
}

void Engine::Boot(std::function<void(Scene&)> loader) {
  if (_booted) throw std::logic_error("the engine has already booted");
  // Set before the hooks run, so a hook that calls Step does not boot a second time.
  _booted = true;
  RunStartupHooks(StartupPhase::BeforeSceneLoad);
  if (loader) {
    _scene->SetLoader(loader);
    loader(*_scene);
  }
  RunStartupHooks(StartupPhase::AfterSceneLoad);
}

void Engine::AddModule(std::type_index type, std::unique_ptr<EngineModule> module) {
  _moduleIndex[type] = module.get();
  // upper_bound places a module behind those of equal order, so equals keep the order they were
  // made in: a new 10 among 0, 10, 20 goes just before 20.
  auto at = std::upper_bound(_modules.begin(), _modules.end(), module->order(),
                             [](int order, const auto& m) { return order < m->order(); });
  _modules.insert(at, std::move(module));
}

void Engine::Step(float deltaSeconds, float realSeconds) {
  if (!_booted) Boot();
  // A frame of 2 seconds counts as a third of a second before the time scale, and a negative one
  // as 0. The unscaled clock below takes realSeconds unclamped.
  float delta = std::clamp(deltaSeconds, 0.0f, kMaximumDeltaTime);
  Time::_frameCount += 1;
  Time::_unscaledDeltaTime = realSeconds;
  Time::_unscaledTime += realSeconds;
  Time::_deltaTime = delta * Time::_timeScale;
  Time::_time += Time::_deltaTime;

  ForEachModule([&](EngineModule& m) { m.BeginFrame(); });
  RunFixedSteps();
  Timed("OnStart", [&] { _scene->RunStarts(); });
  Timed("OnUpdate", [&] {
    _scene->ForEachRunning([](Component& c) { SafeCall(c, "OnUpdate", [&] { c.OnUpdate(); }); });
  });
  ForEachModule([&](EngineModule& m) { m.Update(Time::_deltaTime); });
  Timed("Routines", [&] { ResumeRoutines(); });
  Timed("OnLateUpdate", [&] {
    _scene->ForEachRunning([](Component& c) { SafeCall(c, "OnLateUpdate", [&] { c.OnLateUpdate(); }); });
  });
  ForEachModule([&](EngineModule& m) { m.LateUpdate(); });
  Timed("Destroy", [&] {
    // The sweep comes last, so routines stopped during the destruction or the reload are freed in
    // the same frame.
    _scene->ProcessDestroys();
    _scene->ProcessReload();
    SweepRoutines();
  });
  ForEachModule([&](EngineModule& m) { m.EndFrame(); });
}

template <class F>
void Engine::Timed(const char* name, F&& work) {
  if (!_profiling) {
    work();
    return;
  }
  auto start = std::chrono::steady_clock::now();
  work();
  _profile.Add(name, std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                         .count());
}

// The plain pointers stay valid through the walk even if an insertion moves _modules, since
// modules are destroyed only with the engine.
void Engine::ForEachModule(const std::function<void(EngineModule&)>& hook) {
  // A module made during the walk joins from the next phase on.
  std::vector<EngineModule*> modules;
  modules.reserve(_modules.size());
  for (auto& m : _modules) modules.push_back(m.get());
  for (EngineModule* m : modules) {
    if (!_profiling) {
      hook(*m);
      continue;
    }
    Timed(ModuleName(*m).c_str(), [&] { hook(*m); });
  }
}

// The reference points into a map, whose entries do not move when others are added, so the name
// passed to Timed holds while the hook runs.
const std::string& Engine::ModuleName(const EngineModule& module) {
  const std::type_info& type = typeid(module);
  auto it = _moduleNames.find(type);
  if (it == _moduleNames.end()) it = _moduleNames.emplace(type, TypeRegistry::CompilerName(type)).first;
  return it->second;
}

void Engine::RunFixedSteps() {
  _fixedAccumulator += Time::_deltaTime;
  const double step = Time::_fixedDeltaTime;
  // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 is left for later frames. The
  // small tolerance lets a step run when rounding leaves the sum just short. The step length was
  // read once, so a hook that changes it affects the next frame.
  while (_fixedAccumulator + 1e-7 >= step) {
    _fixedAccumulator -= step;
    Time::_fixedTime += step;
    Time::_inFixedStep = true;
    Timed("OnFixedUpdate", [&] {
      _scene->ForEachRunning([](Component& c) { SafeCall(c, "OnFixedUpdate", [&] { c.OnFixedUpdate(); }); });
    });
    ForEachModule([&](EngineModule& m) { m.FixedStep(static_cast<float>(step)); });
    Time::_inFixedStep = false;
  }
}

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
  // From here the engine owns the coroutine, and the sweep or the destructor destroys it.
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  uint64_t id = _nextRoutineId++;
  _routines.push_back({id, Ref<Component>(&owner), &owner, handle});
  // Run at once up to the first wait. The vector may grow while it runs.
  Resume(_routines.back());
  return RoutineHandle{id};
}

// Takes what it needs from the entry before resuming: a routine that starts another may grow
// _routines and leave the reference dangling.
void Engine::Resume(RunningRoutine& routine) {
  Routine::Handle handle = routine.handle;
  const Component* owner = routine.owner.Get();
  handle.resume();
  if (handle.promise().error) {
    try {
      std::rethrow_exception(handle.promise().error);
    } catch (const std::exception& e) {
      Debug::LogError((owner ? owner->TypeName() : std::string("routine")) + " routine threw: " + e.what());
    } catch (...) {
      Debug::LogError("a routine threw an unknown exception");
    }
  }
}

// Only marks the entry, because a routine may stop itself and destroying a coroutine while it runs
// is undefined.
void Engine::StopRoutine(RoutineHandle handle) {
  for (auto& r : _routines) {
    if (r.id == handle.id) r.stopped = true;
  }
}

void Engine::StopRoutinesOf(const Component& owner) {
  for (auto& r : _routines) {
    // ownerKey is only compared and never followed, so it may outlive its component.
    if (r.ownerKey == &owner) r.stopped = true;
  }
}

size_t Engine::routineCount() const {
  return static_cast<size_t>(std::count_if(_routines.begin(), _routines.end(), [](const RunningRoutine& r) {
    return !r.stopped && !r.handle.done();
  }));
}

void Engine::ResumeRoutines() {
  // Routines started during this phase wait for the next frame.
  size_t count = _routines.size();
  for (size_t i = 0; i < count; ++i) {
    // Looked up by index on each pass, since the routine resumed before may have moved the vector.
    RunningRoutine& r = _routines[i];
    if (r.stopped || r.handle.done()) continue;
    // The owner is gone, so the routine is stopped without running again.
    if (!r.owner) {
      r.stopped = true;
      continue;
    }
    if (r.handle.promise().IsReady()) Resume(r);  // may grow _routines: r is not used after
  }
  SweepRoutines();
}

void Engine::SweepRoutines() {
  std::erase_if(_routines, [](RunningRoutine& r) {
    if (!r.stopped && !r.handle.done()) return false;
    // The handle does not own the coroutine, so erasing the entry alone would leak its frame and
    // the locals in it.
    r.handle.destroy();
    return true;
  });
}

}  // namespace engine
