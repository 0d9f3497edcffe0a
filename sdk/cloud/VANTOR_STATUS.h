#pragma once

#include <cstdint>
#include <string>

namespace sdk {

// The envelope's "status". Other numbers are carried as they are.
enum class VANTOR_STATUS : int32_t { ERROR = 0, SUCCESS = 1 };

inline std::string VantorStatusName(VANTOR_STATUS status) {
  switch (status) {
    case VANTOR_STATUS::ERROR: return "ERROR";
    case VANTOR_STATUS::SUCCESS: return "SUCCESS";
  }
  return std::to_string(static_cast<int32_t>(status));
}

}  // namespace sdk
