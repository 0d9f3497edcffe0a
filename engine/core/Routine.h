#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

// What a routine waits for. Every wait lasts at least until the next frame.
struct WaitForSeconds {  // game time, scaled by Time::timeScale
  float seconds;
};
struct WaitForSecondsRealtime {  // real time, not scaled
  float seconds;
};
struct WaitFrames {
  int frames = 1;
};
// Name it before awaiting it: g++ 12 destroys class temporaries of a
// co_await expression twice, so `co_await WaitUntil{[p] {...}}` with a
// capture that owns something (a shared_ptr, a string) frees it twice.
//   WaitUntil ready{[p] { return p->done; }};
//   co_await ready;
struct WaitUntil {
  std::function<bool()> condition;
};

// A frame-driven coroutine started on a component with Component::StartRoutine:
//
//   engine::Routine Blink() {
//     while (true) { Toggle(); co_await engine::WaitForSeconds{0.5f}; }
//   }
//
// It runs at once up to its first wait, then resumes in the frame's routine
// phase once its wait is over. It ends when its body returns, when it is
// stopped, or when its component is destroyed or its object deactivated.
class Routine {
 public:
  struct promise_type {
    enum class Wait { None, GameTime, RealTime, Frames, Condition };
    Wait wait = Wait::None;
    double until = 0;          // game or real time
    int64_t untilFrame = 0;    // first frame it may resume in
    std::function<bool()> condition;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(WaitForSecondsRealtime w);
    std::suspend_always await_transform(WaitFrames w);
    std::suspend_always await_transform(WaitUntil w);

    bool IsReady() const;  // its wait is over in the current frame
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = nullptr; }
  Routine& operator=(Routine&&) = delete;
  ~Routine() {
    if (_handle) _handle.destroy();
  }

  // Hands the coroutine over; the caller owns it from then on.
  Handle Release() {
    Handle h = _handle;
    _handle = nullptr;
    return h;
  }

 private:
  explicit Routine(Handle handle) : _handle(handle) {}
  Handle _handle;
};

// Identifies a started routine, to stop it. A default handle names no routine.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
