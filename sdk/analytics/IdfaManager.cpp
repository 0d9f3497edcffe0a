/*
 * Runs the consent step of the advertising identifier as an asynchronous service. Init either
 * completes at once or asks the bridge and returns IN_PROGRESS, in which case OnConsentAnswered
 * stores the answer, reports it and completes the service. The bridge and the hub are looked up on
 * use until found, then kept as plain pointers.
 */
#include "sdk/analytics/IdfaManager.h"

#include "engine/core/Debug.h"
#include "engine/core/TypeRegistry.h"
#include "sdk/analytics/AnalyticsCenter.h"
#include "sdk/data/DataCache.h"

namespace sdk {

void IdfaManager::Register() {
  IdfaInternalManager::Register();
  engine::TypeRegistry::Instance().Register<IdfaManager, engine::Object>("Sdk.Analytics.IdfaManager");
}

IdfaManager::IdfaManager() : _instanceIdfaManager(IdfaInternalManager::Instance()) {}

IdfaInternalManager* IdfaManager::Bridge() {
  if (!_instanceIdfaManager) _instanceIdfaManager = IdfaInternalManager::Instance();
  return _instanceIdfaManager;
}

// Without a hub the outcome is still stored; only its report is skipped.
AnalyticsCenter* IdfaManager::Analytics() {
  if (!_analyticsCenter) _analyticsCenter = AnalyticsCenter::Service();
  if (!_analyticsCenter) engine::Debug::LogWarning("[IdfaManager] No AnalyticsCenter service: nothing is reported.");
  return _analyticsCenter;
}

ServiceStatus IdfaManager::Init() {
  IdfaInternalManager* bridge = Bridge();
  if (!bridge) {
    ReportInitialized(ServiceStatus::FAILURE);
    return ServiceStatus::FAILURE;
  }
  bridge->InitNative();
  // Any stored answer, NotDetermined included, counts as answered, so the bridge is not asked
  // again here.
  if (!DataCache::HasDataKey(CONSENT_KEY)) {
    if (bridge->GetIdfa().empty()) {
      // The answer may come after this service is gone, so liveness is checked before `this` is
      // used.
      bridge->AskUserConsent([alive = liveness(), this](USER_CONSENT consent) {
        if (!alive.expired()) OnConsentAnswered(consent);
      });
      return ServiceStatus::IN_PROGRESS;
    }
    // An identifier without a stored answer is reported as skipped; CONSENT_KEY stays unset.
    if (AnalyticsCenter* hub = Analytics()) {
      hub->SendGamePlayEvent("idfa consent skipped", 1, {{"consent", UserConsentName(USER_CONSENT::NotSubmitted)}});
    }
  }
  ReportInitialized(ServiceStatus::SUCCESS);
  return ServiceStatus::SUCCESS;
}

void IdfaManager::OnConsentAnswered(USER_CONSENT consent) {
  // Stored before the report, so a missing hub loses the events but not the answer.
  DataCache::CacheValue(CONSENT_KEY, platform::JsonNode(static_cast<int32_t>(consent)), -1, TIME_UNIT::Milliseconds,
                        false);
  if (AnalyticsCenter* hub = Analytics()) {
    hub->SendGamePlayEvent("idfa consent response", 1, {{"consent", UserConsentName(consent)}});
    hub->SetUserProperty("idfa consent", UserConsentName(consent));
  }
  ReportInitialized(ServiceStatus::SUCCESS);
}

std::string IdfaManager::GetIdfa() {
  IdfaInternalManager* bridge = Bridge();
  // Without a bridge the result is empty, the same as for an identifier not yet known.
  return bridge ? bridge->GetIdfa() : std::string();
}

USER_CONSENT IdfaManager::GetUserConsent() {
  IdfaInternalManager* bridge = Bridge();
  return bridge ? bridge->GetUserConsent() : USER_CONSENT::NotSubmitted;
}

void IdfaManager::AskUserConsentIfNeeded(IdfaEditorBridge::ConsentCallback callback, bool force) {
  const USER_CONSENT consent = GetUserConsent();
  if (consent == USER_CONSENT::NotDetermined || force) {
    if (AnalyticsCenter* hub = Analytics()) hub->SendGamePlayEvent("idfa consent show");
    if (IdfaInternalManager* bridge = Bridge()) bridge->AskUserConsent(std::move(callback));
    return;
  }
  if (callback) callback(consent);
}

}  // namespace sdk
