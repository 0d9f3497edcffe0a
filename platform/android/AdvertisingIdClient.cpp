/*
 * Answers each request from a thread of its own, all of them sharing one State under one lock. A
 * request notes the current generation, waits while answers are held, sleeps for the delay, then
 * calls back unless a reset has moved the generation on in the meantime.
 */
#include "platform/android/AdvertisingIdClient.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

struct State {
  std::mutex lock;  // guards all of it
  std::condition_variable changed;
  AdvertisingIdClient::Info answer{"", false, AdvertisingIdClient::DESKTOP_ERROR};
  std::chrono::milliseconds delay{20};
  bool holding = false;
  uint64_t generation = 0;  // a Reset drops the requests made before it
  int pending = 0;          // requests not yet answered or dropped
  std::vector<std::thread> threads;

  ~State() { Drop(); }
  void Drop() {
    // Threads need the lock to finish, so they are joined after it is released; a callback that
    // got here would wait for its own thread.
    std::vector<std::thread> running;
    {
      std::lock_guard guard(lock);
      ++generation;
      holding = false;
      running.swap(threads);
    }
    changed.notify_all();
    for (auto& thread : running) thread.join();
  }
};

State& S() {
  static State state;
  return state;
}

}  // namespace

void AdvertisingIdClient::RequestAdvertisingIdInfo(Callback callback) {
  State& s = S();
  std::lock_guard guard(s.lock);
  ++s.pending;
  s.threads.emplace_back([&s, callback = std::move(callback), generation = s.generation] {
    std::unique_lock lock(s.lock);
    s.changed.wait(lock, [&] { return !s.holding || generation != s.generation; });
    // The delay is fixed before the sleep but the answer is read after it, so SetAnswer during the
    // sleep still changes what this request gets.
    const std::chrono::milliseconds delay = s.delay;
    lock.unlock();
    std::this_thread::sleep_for(delay);
    lock.lock();
    const bool dropped = generation != s.generation;
    const Info answer = s.answer;
    lock.unlock();
    // Called unlocked, so the callback may send another request.
    if (!dropped && callback) callback(answer);
    lock.lock();
    --s.pending;
    s.changed.notify_all();
  });
}

void AdvertisingIdClient::SetAnswer(Info info, std::chrono::milliseconds delay) {
  std::lock_guard guard(S().lock);
  S().answer = std::move(info);
  S().delay = delay;
}

void AdvertisingIdClient::HoldAnswers() {
  std::lock_guard guard(S().lock);
  S().holding = true;
}

void AdvertisingIdClient::ReleaseAnswers() {
  {
    std::lock_guard guard(S().lock);
    S().holding = false;
  }
  S().changed.notify_all();
}

void AdvertisingIdClient::WaitForAnswers() {
  State& s = S();
  std::unique_lock lock(s.lock);
  // Returns at once while answers are held.
  s.changed.wait(lock, [&] { return s.holding || s.pending == 0; });
}

void AdvertisingIdClient::Reset() {
  State& s = S();
  s.Drop();
  std::lock_guard guard(s.lock);
  s.answer = Info{"", false, DESKTOP_ERROR};
  s.delay = std::chrono::milliseconds(20);
  s.pending = 0;
}

}  // namespace platform
