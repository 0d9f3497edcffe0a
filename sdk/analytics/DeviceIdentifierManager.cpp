#include "sdk/analytics/DeviceIdentifierManager.h"

#include "engine/core/StaticState.h"
#include "sdk/data/SharedData.h"

namespace sdk {
namespace {

const bool g_resetRegistered = engine::StaticState::AddResetForTests(&DeviceIdentifierManager::ResetForTests);

}  // namespace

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
