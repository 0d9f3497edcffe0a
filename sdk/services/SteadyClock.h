#pragma once

#include <chrono>
#include <functional>

namespace sdk {

// Real elapsed time for the SDK's time limits and back-offs, which must not
// follow game time (a headless run plays far faster than real time). Tests
// set a clock they step; an empty one restores the system's steady clock.
class SteadyClock {
 public:
  using Source = std::function<std::chrono::steady_clock::time_point()>;

  static std::chrono::steady_clock::time_point Now();
  static void SetForTests(Source source);

 private:
  static inline Source _source;
};

}  // namespace sdk
