#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace sdk {

// A small timeline of steps (actions, waits, routines) run as one routine on
// the main-thread executor's host. Main thread only; no locking.
//
//   Sequence::Create()->AddDelay(1).AddAction([] { Blink(); }).Run(0);
//
// A running sequence keeps itself alive until its run ends.
class Sequence : public std::enable_shared_from_this<Sequence> {
 public:
  using Action = std::function<void()>;
  using RoutineFactory = std::function<engine::Routine()>;

  static std::shared_ptr<Sequence> Create();

  // Each appends one step (AddSequence: the other's steps as they are now).
  Sequence& AddAction(Action action);             // runs, then the step lasts one frame
  Sequence& AddAction(engine::Routine routine);   // runs to its end, the same routine on every pass
  Sequence& AddSequence(const Sequence& other);
  Sequence& AddDelay(float seconds);              // game time
  Sequence& AddRealTimeDelay(float seconds);
  Sequence& AddFrameDelay(int frames);            // none when frames <= 0
  Sequence& WaitUntil(std::function<bool()> condition);  // tested once a frame
  void Clear();

  void Stop();     // at the end of the current pass
  void StopNow();  // before the next step
  void Run(float delay);
  // numberOfRepeat -1 repeats until stopped.
  void RunRepeat(int numberOfRepeat, float initialDelay, float repeateRate);
  void RunOn(engine::Component& host, float initialDelay, float repeateRate, int numberOfRepeat);
  bool IsRunning() const { return _isRunning; }

  // One-step sequences started at once. RunRepeat also takes a routine
  // factory (a callable returning engine::Routine), called for every pass.
  static std::shared_ptr<Sequence> Run(Action step, float delay);
  static std::shared_ptr<Sequence> Run(engine::Routine step, float delay);
  static std::shared_ptr<Sequence> RunRepeat(engine::Routine step, int numberOfRepeat, float initialDelay,
                                             float repeateRate);
  template <class F>
    requires std::invocable<F>
  static std::shared_ptr<Sequence> RunRepeat(F step, int numberOfRepeat, float initialDelay, float repeateRate) {
    auto sequence = Create();
    if constexpr (std::is_same_v<std::invoke_result_t<F>, engine::Routine>) {
      sequence->_steps.push_back(RoutineFactory(std::move(step)));
    } else {
      sequence->AddAction(Action(std::move(step)));
    }
    sequence->RunRepeat(numberOfRepeat, initialDelay, repeateRate);
    return sequence;
  }

 private:
  Sequence() = default;
  static engine::Routine Play(std::shared_ptr<Sequence> self, float initialDelay, float repeateRate,
                              int numberOfRepeat);

  std::vector<RoutineFactory> _steps;
  bool _stopNow = false;
  bool _stop = false;
  bool _isRunning = false;
};

}  // namespace sdk
