#pragma once

#include <functional>

namespace engine {

// Process-wide state (queues, singletons, subscriptions) lives for the
// process. Test programs run every test in one process, in any order, so each
// holder of such state registers how to put it back as at launch, and the
// test programs call ResetForTests after each test. The game never calls it.
class StaticState {
 public:
  // Any thread. Returns true, so a source file can register at load time:
  //   const bool g_resetRegistered = StaticState::AddResetForTests(&Foo::ResetForTests);
  static bool AddResetForTests(std::function<void()> reset);
  // Main thread, with no engine running.
  static void ResetForTests();
};

}  // namespace engine
