#pragma once

#include <map>
#include <string>

namespace platform {

enum class AdjustEnvironment { Sandbox, Production };
enum class AdjustLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

struct AdjustConfig {
  std::string appToken;
  AdjustEnvironment environment = AdjustEnvironment::Sandbox;
  bool allowSuppressLogLevel = false;
  AdjustLogLevel logLevel = AdjustLogLevel::Info;
  bool sendInBackground = false;
  bool eventBufferingEnabled = false;
  bool launchDeferredDeeplink = false;
};

struct AdjustEvent {
  std::string eventToken;
  std::map<std::string, std::string> callbackParameters;
  double revenue = 0;
  std::string currency;
  std::string transactionId;

  void AddCallbackParameter(const std::string& key, const std::string& value) { callbackParameters[key] = value; }
  void SetRevenue(double amount, const std::string& currencyCode) {
    revenue = amount;
    currency = currencyCode;
  }
  void SetTransactionId(const std::string& id) { transactionId = id; }
};

// The Adjust SDK as the adapter uses it. On the desktop nothing leaves the
// machine: the SDK is enabled once started, and each call is recorded
// (platform::SdkCallLog, "adjust"). Main thread only.
class Adjust {
 public:
  // The SDK's component on the scene object `objectName`; with
  // `startManually` it waits for Start.
  static void AddComponent(const std::string& objectName, bool startManually);
  // Sent with every session from the next one on.
  static void AddSessionCallbackParameter(const std::string& key, const std::string& value);
  static void Start(const AdjustConfig& config);
  static bool IsEnabled();
  static void TrackEvent(const AdjustEvent& event);

  // Back to a fresh launch (tests).
  static void Reset();
};

}  // namespace platform
