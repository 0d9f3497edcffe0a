#pragma once

#include <functional>
#include <string>

#include "sdk/analytics/USER_CONSENT.h"
#include "sdk/services/ComponentSingleton.h"

namespace sdk {

class IdfaInternalManager;

// Include IdfaInternalManager.h where this base is used: the singleton's
// hooks need the complete class.
// The advertising-identifier bridge, one scene component made on first use
// (IdfaInternalManager::Instance()). This base is the development
// substitute for runs off a device; the Android bridge overrides it.
class IdfaEditorBridge : public ComponentSingleton<IdfaInternalManager> {
 public:
  using ConsentCallback = std::function<void(USER_CONSENT consent)>;

  virtual void InitNative() {}
  // Logs a line and answers NotDetermined at once.
  virtual void AskUserConsent(ConsentCallback callback);
  virtual std::string GetIdfa();
  virtual USER_CONSENT GetUserConsent() { return USER_CONSENT::NotSubmitted; }

  static void Register();
};

}  // namespace sdk
