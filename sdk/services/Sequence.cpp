#include "sdk/services/Sequence.h"

#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "sdk/console/ShellLog.h"
#include "sdk/services/MainThreadExecutor.h"

namespace sdk {
namespace {

// A routine driven from inside another one: the outer routine waits until
// the inner one's own wait is over, then resumes it, in the same frame phase
// the engine would have.
class ChildRoutine {
 public:
  explicit ChildRoutine(engine::Routine routine) : _handle(routine.Release()) {}
  ~ChildRoutine() {
    if (_handle) _handle.destroy();
  }
  ChildRoutine(const ChildRoutine&) = delete;
  ChildRoutine& operator=(const ChildRoutine&) = delete;

  bool Done() const { return !_handle || _handle.done(); }
  bool Ready() const { return _handle.promise().IsReady(); }
  void Resume() {
    if (Done()) return;
    _handle.resume();
    if (auto error = _handle.promise().error) {
      _handle.promise().error = nullptr;
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[Sequence] step threw: ") + e.what());
      } catch (...) {
        engine::Debug::LogError("[Sequence] step threw an unknown exception");
      }
    }
  }

 private:
  engine::Routine::Handle _handle;
};

// Runs the child to its end; a finished child ends at once.
engine::Routine Drive(std::shared_ptr<ChildRoutine> child) {
  for (child->Resume(); !child->Done(); child->Resume()) {
    engine::WaitUntil ready{[child] { return child->Ready(); }};
    co_await ready;
  }
}

// Steps are free functions so that their arguments live in the coroutine
// frame rather than in a lambda object. Waits holding a function are named
// before co_await: g++ 12 destroys class temporaries of a co_await
// expression twice.
engine::Routine ActionStep(Sequence::Action action) {
  action();
  co_await engine::WaitFrames{1};
}

engine::Routine GameTimeStep(float seconds) { co_await engine::WaitForSeconds{seconds}; }

engine::Routine RealTimeStep(float seconds) { co_await engine::WaitForSecondsRealtime{seconds}; }

engine::Routine FrameStep(int frames) {
  if (frames > 0) co_await engine::WaitFrames{frames};
}

engine::Routine ConditionStep(std::function<bool()> condition) {
  engine::WaitUntil until{std::move(condition)};
  co_await until;
}

}  // namespace

std::shared_ptr<Sequence> Sequence::Create() { return std::shared_ptr<Sequence>(new Sequence()); }

Sequence& Sequence::AddAction(Action action) {
  _steps.push_back([action] { return ActionStep(action); });
  return *this;
}

Sequence& Sequence::AddAction(engine::Routine routine) {
  auto child = std::make_shared<ChildRoutine>(std::move(routine));
  _steps.push_back([child] { return Drive(child); });
  return *this;
}

Sequence& Sequence::AddSequence(const Sequence& other) {
  _steps.insert(_steps.end(), other._steps.begin(), other._steps.end());
  return *this;
}

Sequence& Sequence::AddDelay(float seconds) {
  _steps.push_back([seconds] { return GameTimeStep(seconds); });
  return *this;
}

Sequence& Sequence::AddRealTimeDelay(float seconds) {
  _steps.push_back([seconds] { return RealTimeStep(seconds); });
  return *this;
}

Sequence& Sequence::AddFrameDelay(int frames) {
  _steps.push_back([frames] { return FrameStep(frames); });
  return *this;
}

Sequence& Sequence::WaitUntil(std::function<bool()> condition) {
  _steps.push_back([condition] { return ConditionStep(condition); });
  return *this;
}

void Sequence::Clear() { _steps.clear(); }

void Sequence::Stop() {
  if (!_isRunning) ShellLog::LogWarning("Sequence is not Running");
  _stop = true;
}

void Sequence::StopNow() {
  if (!_isRunning) ShellLog::LogWarning(LogSource::Sequence, "Sequence is not Running");
  _stopNow = true;
}

void Sequence::Run(float delay) { RunRepeat(1, delay, 0); }

void Sequence::RunRepeat(int numberOfRepeat, float initialDelay, float repeateRate) {
  if (_isRunning) {
    ShellLog::LogWarning("Sequence is already Running");
    return;
  }
  _stop = false;
  _stopNow = false;
  MainThreadExecutor::StartSequence(shared_from_this(), numberOfRepeat, initialDelay, repeateRate);
}

void Sequence::RunOn(engine::Component& host, float initialDelay, float repeateRate, int numberOfRepeat) {
  host.StartRoutine(Play(shared_from_this(), initialDelay, repeateRate, numberOfRepeat));
}

engine::Routine Sequence::Play(std::shared_ptr<Sequence> self, float initialDelay, float repeateRate,
                               int numberOfRepeat) {
  // Cleared however the run ends, also when the host stops the routine.
  struct Running {
    Sequence& sequence;
    explicit Running(Sequence& s) : sequence(s) { sequence._isRunning = true; }
    ~Running() { sequence._isRunning = false; }
  } running(*self);

  if (initialDelay > 0) co_await engine::WaitForSeconds{initialDelay};
  for (int passes = 1;; ++passes) {
    const int64_t passStart = engine::Time::frameCount();
    const std::vector<RoutineFactory> steps = self->_steps;  // a step may change the list
    for (const auto& step : steps) {
      if (self->_stopNow) break;
      ChildRoutine child(step());
      for (child.Resume(); !child.Done(); child.Resume()) {
        engine::WaitUntil ready{[&child] { return child.Ready(); }};
        co_await ready;
      }
    }
    if (self->_stop || self->_stopNow) break;
    if (numberOfRepeat != -1 && passes >= numberOfRepeat) break;
    if (repeateRate > 0) {
      co_await engine::WaitForSeconds{repeateRate};
    } else if (engine::Time::frameCount() == passStart) {
      // A pass that took no time (no steps, or only finished routines) would
      // otherwise repeat forever inside one frame.
      co_await engine::WaitFrames{1};
    }
  }
}

std::shared_ptr<Sequence> Sequence::Run(Action step, float delay) { return RunRepeat(std::move(step), 1, delay, 0); }

std::shared_ptr<Sequence> Sequence::Run(engine::Routine step, float delay) {
  return RunRepeat(std::move(step), 1, delay, 0);
}

std::shared_ptr<Sequence> Sequence::RunRepeat(engine::Routine step, int numberOfRepeat, float initialDelay,
                                              float repeateRate) {
  auto sequence = Create();
  sequence->AddAction(std::move(step));
  sequence->RunRepeat(numberOfRepeat, initialDelay, repeateRate);
  return sequence;
}

}  // namespace sdk
