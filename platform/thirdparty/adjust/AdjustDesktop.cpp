/*
 * Desktop version of the Adjust calls: each one except IsEnabled and Reset is handed to SdkCallLog
 * under the name "adjust", and nothing goes over the network. The one piece of state is g_started,
 * which Start sets, IsEnabled reads and Reset clears, so the flag works whether or not call
 * recording is on.
 */
#include "platform/thirdparty/adjust/Adjust.h"
#include "platform/thirdparty/calls/SdkCallLog.h"

namespace platform {
namespace {

constexpr const char* kSdk = "adjust";
bool g_started = false;

const char* EnvironmentName(AdjustEnvironment environment) {
  return environment == AdjustEnvironment::Production ? "production" : "sandbox";
}

// The level is used as an index, so the names must stay in the order of AdjustLogLevel: Warn is 3
// and gives "warn". A new level needs its name at the same position.
const char* LogLevelName(AdjustLogLevel level) {
  static constexpr const char* names[] = {"verbose", "debug", "info", "warn", "error", "assert", "suppress"};
  return names[static_cast<int>(level)];
}

}  // namespace

void Adjust::AddComponent(const std::string& objectName, bool startManually) {
  SdkCallLog::Record(kSdk, "AddComponent", [&] {
    return Json{{"object", objectName}, {"startManually", startManually}};
  });
}

void Adjust::AddSessionCallbackParameter(const std::string& key, const std::string& value) {
  SdkCallLog::Record(kSdk, "AddSessionCallbackParameter", [&] { return Json{{"key", key}, {"value", value}}; });
}

// The app token is the app's public identifier with Adjust, not a secret.
void Adjust::Start(const AdjustConfig& config) {
  // Set outside the recording lambda, which does not run when the log is off.
  g_started = true;
  SdkCallLog::Record(kSdk, "Start", [&] {
    return Json{{"appToken", config.appToken},
                {"environment", EnvironmentName(config.environment)},
                {"allowSuppressLogLevel", config.allowSuppressLogLevel},
                {"logLevel", LogLevelName(config.logLevel)},
                {"sendInBackground", config.sendInBackground},
                {"eventBufferingEnabled", config.eventBufferingEnabled},
                {"launchDeferredDeeplink", config.launchDeferredDeeplink}};
  });
}

bool Adjust::IsEnabled() { return g_started; }

void Adjust::TrackEvent(const AdjustEvent& event) {
  SdkCallLog::Record(kSdk, "TrackEvent", [&] {
    // Unset fields are written too: an event without revenue records 0 and an empty currency.
    return Json{{"eventToken", event.eventToken},
                {"callbackParameters", event.callbackParameters},
                {"revenue", event.revenue},
                {"currency", event.currency},
                {"transactionId", event.transactionId}};
  });
}

void Adjust::Reset() { g_started = false; }

}  // namespace platform
