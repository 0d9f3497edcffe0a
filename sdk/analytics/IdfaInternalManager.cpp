/*
 * Registers the three bridge classes from base to derived, so each bridge follows the one it
 * derives from.
 */
#include "sdk/analytics/IdfaInternalManager.h"

#include "engine/core/TypeRegistry.h"

namespace sdk {

void IdfaInternalManager::Register() {
  IdfaEditorBridge::Register();
  IdfaAndroidBridge::Register();
  engine::TypeRegistry::Instance().Register<IdfaInternalManager, IdfaAndroidBridge>(
      "Sdk.Analytics.IdfaInternalManager");
}

}  // namespace sdk
