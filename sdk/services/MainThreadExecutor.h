#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace sdk {

class Sequence;

// The SDK's bridge to the main thread. Any thread may queue an action; a host
// component runs it on the main thread at a chosen point of a later frame:
// the frame update, the late update, the fixed step, or the next focus change.
//
// Each queue is guarded by its own lock, held only to append or to move the
// queue into the host's copy list; the actions then run outside the lock, so
// an action may queue more work (it runs in the next frame). An action that
// throws is written to the engine log and the rest of its batch still runs.
//
// The host lives on a persistent scene object named "MainThreadExecuter",
// made on first use. Making it touches the scene, so the first use must be
// on the main thread; until a host exists, actions queued from other threads
// wait in their queue. At quit, Close drops what waits and every action
// queued later (a transfer cancelled on another thread as the process ends),
// so nothing reaches a queue that static destruction has taken down; a new
// host opens them again.
class MainThreadExecutor : public engine::Component {
 public:
  using Action = std::function<void()>;
  using FocusAction = std::function<void(bool hasFocus)>;

  static MainThreadExecutor* instance() { return _instance.load(); }
  // Makes the host unless one exists or no engine runs.
  static void initMainThread(bool visible);

  // An empty action is std::invalid_argument naming "action", except for the
  // fixed step, which ignores it.
  static void ExecuteInUpdate(Action action);
  static void ExecuteInLateUpdate(Action action);
  static void ExecuteInFixedUpdate(Action action);
  // Runs once, at the next focus change (hasFocus false when focus is lost).
  static void ExecuteOnApplicationFocus(FocusAction action);
  // Runs at every focus change from now on, after the one-shot actions.
  static void ExecuteOnEachApplicationFocus(FocusAction action);

  // Starts the routine on the host in the next frame update.
  static void ExecuteRoutine(engine::Routine routine);
  // Starts the sequence on a (hidden) host at once.
  static void StartSequence(const std::shared_ptr<Sequence>& sequence, int numberOfRepeat, float initialDelay,
                            float repeateRate);
  static void StopAllRoutines();
  // Drops every queued action and every one queued from now on. Any thread.
  static void Close();

  void OnCreate() override;
  void OnDisable() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnFixedUpdate() override;
  void OnApplicationFocus(bool hasFocus) override;

  static void Register();
  // Forgets the host and every queued action (see engine::StaticState).
  static void ResetForTests();

 private:
  template <class F>
  struct ActionQueue {
    std::mutex lock;  // guards list
    std::vector<F> list;
  };

  template <class F>
  static void Queue(ActionQueue<F>& queue, std::atomic<bool>& emptyFlag, F action) {
    if (_closed) return;  // before touching the queue, which may be gone at exit
    initMainThread(true);
    std::lock_guard guard(queue.lock);
    if (_closed) return;
    queue.list.push_back(std::move(action));
    emptyFlag = false;
  }
  static void Drain(ActionQueue<Action>& queue, std::atomic<bool>& emptyFlag, std::vector<Action>& copy);

  static inline std::atomic<MainThreadExecutor*> _instance{nullptr};
  static inline bool alreadyInstantiate = false;  // main thread only
  static inline std::atomic<bool> _closed{false};  // trivially destructible: readable during static destruction

  static inline ActionQueue<Action> actionQueuesUpdateFunc;
  static inline ActionQueue<Action> actionQueuesLateUpdateFunc;
  static inline ActionQueue<Action> actionQueuesFixedUpdateFunc;
  static inline ActionQueue<FocusAction> actionQueuesAppFocusFunc;
  static inline ActionQueue<FocusAction> actionQueuesOnEachAppFocusFunc;
  // Read without the lock to skip empty queues; sequentially consistent, so
  // a drain skips only a queue that was empty when it looked.
  static inline std::atomic<bool> noActionQueueToExecuteUpdateFunc{true};
  static inline std::atomic<bool> noActionQueueToExecuteLateUpdateFunc{true};
  static inline std::atomic<bool> noActionQueueToExecuteFixedUpdateFunc{true};
  static inline std::atomic<bool> noActionQueueToExecuteAppFocusFunc{true};

  // Reused on every drain, so draining allocates nothing once warmed up.
  std::vector<Action> actionCopiedQueueUpdateFunc;
  std::vector<Action> actionCopiedQueueLateUpdateFunc;
  std::vector<Action> actionCopiedQueueFixedUpdateFunc;
  std::vector<FocusAction> actionCopiedQueueAppFocusFunc;
};

}  // namespace sdk
