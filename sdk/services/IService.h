#pragma once

#include "sdk/services/ServiceStatus.h"

namespace sdk {

// A long-lived SDK service, created and started by the ServicesManager.
// A synchronous service does all its start-up inside Init and returns
// SUCCESS or FAILURE.
class IService {
 public:
  virtual ~IService() = default;
  virtual ServiceStatus Init() = 0;
  // Called only by ServicesManager::ResetAllServices.
  virtual void Reset() {}
};

}  // namespace sdk
