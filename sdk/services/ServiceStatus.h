/*
 * Defines the outcomes a service can report from its start-up, and their names for log messages.
 */
#pragma once

namespace sdk {

// Result of a service's start-up.
enum class ServiceStatus { SUCCESS = 0, FAILURE = 1, IN_PROGRESS = 2 };

inline const char* ServiceStatusName(ServiceStatus status) {
  switch (status) {
    case ServiceStatus::SUCCESS: return "SUCCESS";
    case ServiceStatus::FAILURE: return "FAILURE";
    case ServiceStatus::IN_PROGRESS: return "IN_PROGRESS";
  }
  // Reached only by a value outside the enumerators.
  return "IN_PROGRESS";
}

}  // namespace sdk
