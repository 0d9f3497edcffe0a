#pragma once

#include <optional>

#include "platform/json/JsonNode.h"
#include "platform/promise/Promise.h"
#include "sdk/cloud/LoginResponse.h"

namespace sdk {

// The backend client's start-up, run by the request handler before each
// call: prepares the application catalogue and, when asked to create an
// account, first sends the calls the request pool kept. One start is shared
// by the calls that ask for an account until it fails; a failed start is
// logged and the next call starts again. Main thread.
class SDK {
 public:
  // isSDKInit: resolved at once, nothing else happens.
  static platform::Promise<LoginResponse> Init(bool autoCreateAccount, bool isAdmin, bool isSDKInit);
  // Starts with and without an account; resolves true (failures are logged).
  static platform::Promise<bool> InitServices();
  // A form POST ("Fill" = "Empty") to the production API host itself.
  static platform::Promise<platform::JsonNode> Ping();
  static void ClearCache() {}

  // No start promise, as at launch.
  static void ResetForTests();

 private:
  static inline std::optional<platform::Promise<LoginResponse>> _initPromise;
  static inline bool hasFailed = false;
};

}  // namespace sdk
