#pragma once

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "sdk/analytics/IdfaInternalManager.h"
#include "sdk/analytics/USER_CONSENT.h"
#include "sdk/services/IServiceAsync.h"

namespace sdk {

class AnalyticsCenter;

// The advertising-id service. On the first launch it asks the bridge for
// the identifier, stores the consent derived from the answer under
// CONSENT_KEY and reports it to analytics ("idfa consent response" and the
// user property "idfa consent"); the service completes when the answer has
// been handled. Later launches find the stored consent and complete at once.
// A late answer (after the services manager gave up) is still stored and
// reported. Main thread only.
class IdfaManager : public engine::Object, public IServiceAsync {
 public:
  static inline const std::string CONSENT_KEY = "IDFA_CONSENT_ANSWERED";

  IdfaManager();

  ServiceStatus Init() override;
  void Reset() override {}

  std::string GetIdfa();
  USER_CONSENT GetUserConsent();
  // Asks again when the consent is NotDetermined or `force` is set;
  // otherwise answers the callback with the consent at once.
  void AskUserConsentIfNeeded(IdfaEditorBridge::ConsentCallback callback, bool force);

  static void Register();

 private:
  void OnConsentAnswered(USER_CONSENT consent);
  IdfaInternalManager* Bridge();
  AnalyticsCenter* Analytics();

  IdfaInternalManager* _instanceIdfaManager = nullptr;
  AnalyticsCenter* _analyticsCenter = nullptr;
};

}  // namespace sdk
