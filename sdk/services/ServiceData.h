#pragma once

#include "engine/core/TypeRegistry.h"
#include "sdk/services/IService.h"

namespace sdk {

// A created service: its class and the instance.
struct ServiceData {
  const engine::TypeInfo* type = nullptr;
  IService* instance = nullptr;
};

}  // namespace sdk
