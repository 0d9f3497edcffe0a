#pragma once

#include <cstdint>
#include <string>

namespace sdk {

// How a game ended; sent as its name.
enum class COMPLETION_STATUS : int32_t { FAIL = 0, COMPLETE = 1 };

inline std::string CompletionStatusName(COMPLETION_STATUS status) {
  return status == COMPLETION_STATUS::COMPLETE ? "COMPLETE" : "FAIL";
}

}  // namespace sdk
