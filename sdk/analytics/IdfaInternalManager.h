#pragma once

#include "sdk/analytics/IdfaAndroidBridge.h"

namespace sdk {

// The bridge the advertising-id service talks to.
class IdfaInternalManager : public IdfaAndroidBridge {
 public:
  void AskUserConsentIfNeeded(ConsentCallback callback) { AskUserConsent(std::move(callback)); }

  static void Register();
};

}  // namespace sdk
