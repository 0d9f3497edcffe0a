#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/json/Json.h"

namespace platform {

struct FacebookLoginResult {
  bool cancelled = false;
  std::string error;
  std::string accessToken;  // a secret: never logged or recorded
};

struct FacebookGraphResult {
  bool cancelled = false;
  std::string error;
  bool hasResultDictionary = false;
  std::string rawResult;  // the answer's JSON text
  std::string accessToken;
};

// The Facebook SDK as the wrapper and the analytics adapter use it. The SDK
// initialises asynchronously: Init returns at once and the SDK calls
// `onInitComplete` later from its own thread. While the SDK's own screens
// cover the game it calls `onHideGame(false)`, and `onHideGame(true)` when
// the game shows again. Login and Graph answers also come through callbacks.
// On the desktop nothing leaves the machine: FacebookDesktop decides the
// answers, and each call is recorded (platform::SdkCallLog, "facebook").
class Facebook {
 public:
  using InitCallback = std::function<void()>;
  using HideCallback = std::function<void(bool isGameShown)>;

  static void Init(InitCallback onInitComplete, HideCallback onHideGame);
  static bool IsInitialized();  // any thread
  static void ActivateApp();
  static void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                       std::function<void(const FacebookLoginResult&)> callback);
  static bool IsLoggedIn();
  static void LogOut();
  // A Graph API GET of `route` (path and query).
  static void Api(const std::string& route, const std::map<std::string, std::string>& parameters,
                  std::function<void(const FacebookGraphResult&)> callback);
  // `parameters` is a JSON object of text, number and boolean members.
  static void LogAppEvent(const std::string& name, float valueToSum, const Json& parameters);
  static void LogPurchase(double amount, const std::string& currency, const Json& parameters);
};

}  // namespace platform
