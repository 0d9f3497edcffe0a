/*
 * Desktop version of the GameAnalytics calls: they are written to SdkCallLog as "gameanalytics"
 * and nothing is sent. Initialize sets a flag that IsInitialized reports and Reset clears; events
 * are recorded without checking that flag, so the caller must keep the order.
 */
#include "platform/thirdparty/calls/SdkCallLog.h"
#include "platform/thirdparty/gameanalytics/GameAnalytics.h"

namespace platform {
namespace {

constexpr const char* kSdk = "gameanalytics";
bool g_initialized = false;

}  // namespace

void GameAnalytics::AddComponents(const std::string& objectName) {
  SdkCallLog::Record(kSdk, "AddComponents", [&] {
    return Json{{"object", objectName}, {"components", {"GameAnalytics", "GA_SpecialEvents"}}};
  });
}

void GameAnalytics::Initialize() {
  // Set outside the recording, so it also holds when the log is off.
  g_initialized = true;
  SdkCallLog::Record(kSdk, "Initialize", [] { return Json::object(); });
}

bool GameAnalytics::IsInitialized() { return g_initialized; }

void GameAnalytics::NewDesignEvent(const std::string& eventId, float value) {
  SdkCallLog::Record(kSdk, "NewDesignEvent", [&] { return Json{{"eventId", eventId}, {"value", value}}; });
}

void GameAnalytics::NewBusinessEventGooglePlay(const std::string& currency, int amount, const std::string& itemType,
                                               const std::string& itemId, const std::string& cartType,
                                               const std::string& receipt, const std::string& signature) {
  SdkCallLog::Record(kSdk, "NewBusinessEventGooglePlay", [&] {
    // The amount is recorded as given, already in hundredths: a price of 4.99 appears as 499.
    return Json{{"currency", currency}, {"amount", amount},   {"itemType", itemType},  {"itemId", itemId},
                {"cartType", cartType}, {"receipt", receipt}, {"signature", signature}};
  });
}

void GameAnalytics::Reset() { g_initialized = false; }

}  // namespace platform
