#pragma once

#include <string>

#include "sdk/analytics/IdfaEditorBridge.h"

namespace sdk {

// Reads the advertising identifier through the phone's runtime bridge. The
// platform answers on another thread; the answer is handled on the main
// thread (it writes the data cache and its callback reports to analytics).
class IdfaAndroidBridge : public IdfaEditorBridge {
 public:
  // The cached-record key of the identifier itself.
  static inline const std::string CONSENT_CACHE_KEY = "CONSENT_CACHE_KEY";

  void AskUserConsent(ConsentCallback callback) override;
  // The identifier in memory, else the stored one, else empty.
  std::string GetIdfa() override;

  // Stores the identifier and answers Authorized (tracking allowed),
  // Denied (limited) or NotDetermined (an error), if there is a callback.
  static void RetrieveAdvertisingId(ConsentCallback callback);
  // Forgets the identifier in memory (tests start a new launch).
  static void ResetForTests() { _idfa.clear(); }

  static void Register();

 private:
  static inline std::string _idfa;  // main thread only
};

}  // namespace sdk
