#pragma once

#include <cstdint>

namespace sdk {

// Length of a duration unit in milliseconds.
enum class TIME_UNIT : int64_t {
  Milliseconds = 1,
  Seconds = 1000,
  Minutes = 60000,
  Hours = 3600000,
  Days = 86400000,
  Months = 2592000000,  // 30 days
};

}  // namespace sdk
