/*
 * Carries work from the calling thread to the main thread through static queues, one for each
 * point of the frame plus two for focus changes. An Execute call checks its action and appends it
 * under the queue's lock; the host component's frame callbacks later swap the list out and run it.
 * An atomic flag beside the queues lets a callback skip the lock when nothing waits. Routines
 * travel through the update queue, while sequences start directly on the host.
 */
#include "sdk/services/MainThreadExecutor.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/StaticState.h"
#include "engine/core/TypeRegistry.h"
#include "sdk/services/Sequence.h"

namespace sdk {
namespace {

// Nothing thrown may leave here: the callers clear their copy list after the loop, and a list left
// full would be swapped back into the queue and its actions run again.
template <class F, class... Args>
void RunReported(F& action, Args... args) {
  try {
    action(args...);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("[MainThreadExecutor] queued action threw: ") + e.what());
  } catch (...) {
    engine::Debug::LogError("[MainThreadExecutor] queued action threw an unknown exception");
  }
}

// Checked in the caller's own call, since an empty std::function would otherwise throw only when
// run, and end up in the log far from its origin.
void RequireAction(bool present) {
  if (!present) throw std::invalid_argument("action");
}

template <class Queue>
void Clear(Queue& queue, std::atomic<bool>& emptyFlag) {
  std::lock_guard guard(queue.lock);
  queue.list.clear();
  // Set while the lock is held, so it cannot overwrite the false of an append that came after the
  // clear.
  emptyFlag = true;
}

const bool g_resetRegistered = engine::StaticState::AddResetForTests(&MainThreadExecutor::ResetForTests);

}  // namespace

void MainThreadExecutor::Register() {
  engine::TypeRegistry::Instance().Register<MainThreadExecutor, engine::Component>("Sdk.Services.MainThreadExecutor");
}

void MainThreadExecutor::ResetForTests() {
  _instance = nullptr;
  alreadyInstantiate = false;
  Close();
  // Has to follow Close, which leaves the queues refusing work.
  _closed = false;
}

void MainThreadExecutor::initMainThread(bool visible) {
  if (_instance.load() || !engine::Engine::IsMainThread() || !engine::Engine::HasCurrent()) return;
  // Set before AddComponent because _instance is still null there: an OnCreate that found this
  // false would make a second host.
  alreadyInstantiate = true;
  engine::Scene& scene = engine::Engine::Current().scene();
  engine::GameObject& host = scene.CreateGameObject("MainThreadExecuter");
  host.SetHideInHierarchy(!visible);
  scene.DontDestroyOnLoad(host);
  _closed = false;
  _instance = &host.AddComponent<MainThreadExecutor>();
}

void MainThreadExecutor::Close() {
  _closed = true;
  // Cleared under each lock, so an action queued while closing is either dropped here or refused.
  Clear(actionQueuesUpdateFunc, noActionQueueToExecuteUpdateFunc);
  Clear(actionQueuesLateUpdateFunc, noActionQueueToExecuteLateUpdateFunc);
  Clear(actionQueuesFixedUpdateFunc, noActionQueueToExecuteFixedUpdateFunc);
  Clear(actionQueuesOnEachAppFocusFunc, noActionQueueToExecuteAppFocusFunc);
  Clear(actionQueuesAppFocusFunc, noActionQueueToExecuteAppFocusFunc);
}

void MainThreadExecutor::ExecuteInUpdate(Action action) {
  RequireAction(static_cast<bool>(action));
  Queue(actionQueuesUpdateFunc, noActionQueueToExecuteUpdateFunc, std::move(action));
}

void MainThreadExecutor::ExecuteInLateUpdate(Action action) {
  RequireAction(static_cast<bool>(action));
  Queue(actionQueuesLateUpdateFunc, noActionQueueToExecuteLateUpdateFunc, std::move(action));
}

void MainThreadExecutor::ExecuteInFixedUpdate(Action action) {
  if (!action) return;
  Queue(actionQueuesFixedUpdateFunc, noActionQueueToExecuteFixedUpdateFunc, std::move(action));
}

void MainThreadExecutor::ExecuteOnApplicationFocus(FocusAction action) {
  RequireAction(static_cast<bool>(action));
  Queue(actionQueuesAppFocusFunc, noActionQueueToExecuteAppFocusFunc, std::move(action));
}

// Its list is never emptied, so it clears the focus queue's empty flag too.
void MainThreadExecutor::ExecuteOnEachApplicationFocus(FocusAction action) {
  RequireAction(static_cast<bool>(action));
  Queue(actionQueuesOnEachAppFocusFunc, noActionQueueToExecuteAppFocusFunc, std::move(action));
}

void MainThreadExecutor::ExecuteRoutine(engine::Routine routine) {
  // std::function needs a copyable target, so the routine sits behind a shared pointer and is
  // moved out by the action's single run.
  auto pending = std::make_shared<engine::Routine>(std::move(routine));
  ExecuteInUpdate([pending] {
    if (MainThreadExecutor* host = instance()) host->StartRoutine(std::move(*pending));
  });
}

void MainThreadExecutor::StartSequence(const std::shared_ptr<Sequence>& sequence, int numberOfRepeat,
                                       float initialDelay, float repeateRate) {
  initMainThread(false);
  if (MainThreadExecutor* host = instance()) sequence->RunOn(*host, initialDelay, repeateRate, numberOfRepeat);
}

void MainThreadExecutor::StopAllRoutines() {
  // The qualified name reaches the component's own method; unqualified, this static function would
  // call itself without end. A routine still waiting in the update queue is not stopped.
  if (MainThreadExecutor* host = instance()) host->engine::Component::StopAllRoutines();
}

void MainThreadExecutor::OnCreate() {
  // A host placed in the scene by a designer also makes the shared host.
  if (!alreadyInstantiate) initMainThread(true);
}

// Gives up the shared pointer only if it names this host, so disabling another one leaves the
// shared host in place.
void MainThreadExecutor::OnDisable() {
  MainThreadExecutor* self = this;
  _instance.compare_exchange_strong(self, nullptr);
}

void MainThreadExecutor::Drain(ActionQueue<Action>& queue, std::atomic<bool>& emptyFlag, std::vector<Action>& copy) {
  if (emptyFlag) return;
  {
    std::lock_guard guard(queue.lock);
    copy.swap(queue.list);  // the copy list is empty here, so the queue keeps a warm buffer
    // Set before the actions run: if one of them queues more work, its false must survive, or that
    // work would be skipped by the next drain.
    emptyFlag = true;
  }
  for (auto& action : copy) RunReported(action);
  copy.clear();
}

void MainThreadExecutor::OnUpdate() {
  Drain(actionQueuesUpdateFunc, noActionQueueToExecuteUpdateFunc, actionCopiedQueueUpdateFunc);
}

void MainThreadExecutor::OnLateUpdate() {
  Drain(actionQueuesLateUpdateFunc, noActionQueueToExecuteLateUpdateFunc, actionCopiedQueueLateUpdateFunc);
}

void MainThreadExecutor::OnFixedUpdate() {
  Drain(actionQueuesFixedUpdateFunc, noActionQueueToExecuteFixedUpdateFunc, actionCopiedQueueFixedUpdateFunc);
}

void MainThreadExecutor::OnApplicationFocus(bool hasFocus) {
  if (noActionQueueToExecuteAppFocusFunc) return;
  auto& copy = actionCopiedQueueAppFocusFunc;
  {
    // Both locks are held because the two queues share one flag. With one-shot A and repeating E
    // queued, the copy becomes A, E and the flag stays false for E; the next change runs E alone.
    std::scoped_lock guard(actionQueuesAppFocusFunc.lock, actionQueuesOnEachAppFocusFunc.lock);
    copy.swap(actionQueuesAppFocusFunc.list);
    const auto& every = actionQueuesOnEachAppFocusFunc.list;
    copy.insert(copy.end(), every.begin(), every.end());
    noActionQueueToExecuteAppFocusFunc = every.empty();
  }
  for (auto& action : copy) RunReported(action, hasFocus);
  copy.clear();
}

}  // namespace sdk
