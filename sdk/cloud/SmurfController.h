#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/promise/Promise.h"
#include "sdk/cloud/APIResponse.h"
#include "sdk/cloud/Smurf.h"

namespace sdk {

// The studio's publisher accounts, for its editor tools: list them, and read,
// set or let the backend choose the account of an application for a
// platform. Every call is an administrator call (an open member session is
// needed) to the publisher-account service at ServiceUrl. Main thread only.
class SmurfController {
 public:
  // The service's base address; a setting (tests point it at loopback).
  static inline std::string ServiceUrl = "https://smurves.vantor.studio";

  static bool IsInitialized() { return _isInitialized; }
  static const std::vector<std::shared_ptr<Smurf>>& Smurves() { return _smurves; }

  // Lists the accounts once; a failed first Init keeps being returned.
  static platform::Promise<void> Init();
  // From memory once initialised, unless `force`.
  static platform::Promise<std::vector<std::shared_ptr<Smurf>>> GetAll(bool force);
  static platform::Promise<std::vector<std::shared_ptr<Smurf>>> Refresh() { return GetAll(true); }
  // Null when the answer holds no "smurf".
  static platform::Promise<std::shared_ptr<Smurf>> GetAppSmurf(const std::string& appSlug, Smurf::PLATFORM platform);
  static platform::Promise<APIResponse> Set(const std::string& smurfId, const std::string& appSlug,
                                            Smurf::PLATFORM platform);
  static platform::Promise<std::shared_ptr<Smurf>> Choose(const std::string& appSlug, Smurf::PLATFORM platform);

  // The request parameter of a platform: its name in lower case ("ios").
  static std::string PlatformParameter(Smurf::PLATFORM platform);
  static void ResetForTests();

 private:
  static platform::Promise<APIResponse> Call(const std::string& path, platform::JsonNode parameters);
  static platform::Promise<std::shared_ptr<Smurf>> SmurfOf(platform::Promise<APIResponse> call);

  static inline std::vector<std::shared_ptr<Smurf>> _smurves;
  static inline bool _isInitialized = false;
  static inline bool _isInitializing = false;
  static inline std::optional<platform::Promise<void>> _initPromise;
};

}  // namespace sdk
