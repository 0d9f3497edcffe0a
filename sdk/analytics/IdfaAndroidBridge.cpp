/*
 * Asks the platform for the advertising identifier and hands the answer to the main thread, which
 * updates _idfa, writes the cached record and only then runs the callback. GetIdfa reads those two
 * places, memory first.
 */
#include "sdk/analytics/IdfaAndroidBridge.h"

#include "engine/core/StaticState.h"
#include "engine/core/TypeRegistry.h"
#include "platform/android/AdvertisingIdClient.h"
#include "sdk/analytics/IdfaInternalManager.h"
#include "sdk/data/DataCache.h"
#include "sdk/services/MainThreadExecutor.h"

namespace sdk {
namespace {

const bool g_resetRegistered = engine::StaticState::AddResetForTests([] {
  platform::AdvertisingIdClient::Reset();
  IdfaAndroidBridge::ResetForTests();
});

}  // namespace

void IdfaAndroidBridge::Register() {
  engine::TypeRegistry::Instance().Register<IdfaAndroidBridge, IdfaEditorBridge>("Sdk.Analytics.IdfaAndroidBridge");
}

void IdfaAndroidBridge::AskUserConsent(ConsentCallback callback) { RetrieveAdvertisingId(std::move(callback)); }

std::string IdfaAndroidBridge::GetIdfa() {
  // An empty _idfa counts as not loaded, so the record is read again on each call until an
  // identifier turns up.
  if (_idfa.empty()) _idfa = DataCache::GetValue(CONSENT_CACHE_KEY, platform::JsonNode("")).AsString();
  return _idfa;
}

void IdfaAndroidBridge::RetrieveAdvertisingId(ConsentCallback callback) {
  platform::AdvertisingIdClient::RequestAdvertisingIdInfo(
      [callback = std::move(callback)](const platform::AdvertisingIdClient::Info& info) {
        // Copies info, as the reference may not outlive this call.
        MainThreadExecutor::ExecuteInUpdate([callback, info] {
          _idfa = info.id;
          DataCache::CacheValue(CONSENT_CACHE_KEY, platform::JsonNode(info.id), -1, TIME_UNIT::Milliseconds, false);
          // An error outranks the tracking flag, whatever that says.
          const USER_CONSENT consent = !info.error.empty()    ? USER_CONSENT::NotDetermined
                                       : info.trackingEnabled ? USER_CONSENT::Authorized
                                                              : USER_CONSENT::Denied;
          if (callback) callback(consent);
        });
      });
}

}  // namespace sdk
