#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace sdk {

// The wall clock of the own analytics client and its publisher (dates,
// session renewal, token expiry). Tests set another; an empty one restores
// the system clock.
class UtcClock {
 public:
  using Source = std::function<std::chrono::system_clock::time_point()>;

  static std::chrono::system_clock::time_point Now();
  // Whole seconds since 1970-01-01 UTC.
  static int64_t NowSeconds();
  static void SetForTests(Source source);

 private:
  static inline Source _source;
};

}  // namespace sdk
