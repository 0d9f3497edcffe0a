/*
 * Creates the identifier manager on first use and passes its storage question to SharedData. After
 * Reset, the next Instance call initialises shared data again.
 */
#include "sdk/analytics/DeviceIdentifierManager.h"

#include "sdk/data/SharedData.h"

namespace sdk {

DeviceIdentifierManager& DeviceIdentifierManager::Instance() {
  if (!_instance) {
    _instance = std::make_unique<DeviceIdentifierManager>();
    _instance->Init();
  }
  return *_instance;
}

bool DeviceIdentifierManager::CanUseLocalStorage() const { return SharedData::CanShareData(); }

void DeviceIdentifierManager::Init() { SharedData::Init(); }

}  // namespace sdk
