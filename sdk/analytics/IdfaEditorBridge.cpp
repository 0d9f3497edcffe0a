#include "sdk/analytics/IdfaEditorBridge.h"

#include "engine/core/Debug.h"
#include "engine/core/TypeRegistry.h"
#include "sdk/analytics/IdfaInternalManager.h"

namespace sdk {

void IdfaEditorBridge::Register() {
  engine::TypeRegistry::Instance().Register<IdfaEditorBridge, engine::Component>("Sdk.Analytics.IdfaEditorBridge");
}

void IdfaEditorBridge::AskUserConsent(ConsentCallback callback) {
  engine::Debug::Log("[Idfa] Development run: the consent question is answered NotDetermined.");
  if (callback) callback(USER_CONSENT::NotDetermined);
}

// All zeros, the value a device gives when it has no identifier to share.
std::string IdfaEditorBridge::GetIdfa() { return "00000000-0000-0000-0000-000000000000"; }

}  // namespace sdk
