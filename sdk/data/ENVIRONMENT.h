#pragma once

namespace sdk {

// Which data set a key or a backend call belongs to.
enum class ENVIRONMENT { PRODUCTION = 0, LOCAL = 1 };

constexpr const char* EnvironmentName(ENVIRONMENT environment) {
  return environment == ENVIRONMENT::LOCAL ? "LOCAL" : "PRODUCTION";
}

}  // namespace sdk
