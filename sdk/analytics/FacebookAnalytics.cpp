/*
 * Passes analytics events and purchases to the Facebook SDK. Init stores the configuration, starts
 * the SDK through FbWraper and then runs the callbacks that waited for it. Readiness is not
 * recorded here: IsReady asks the SDK at each call.
 */
#include "sdk/analytics/FacebookAnalytics.h"

#include "engine/core/TypeRegistry.h"
#include "platform/thirdparty/facebook/Facebook.h"
#include "sdk/content/FbWraper.h"

namespace sdk {

void FacebookAnalytics::Register() {
  engine::TypeRegistry::Instance().Register<FacebookAnalytics, IAnalyticsProvider>("Sdk.Analytics.FacebookAnalytics");
}

bool FacebookAnalytics::IsReady() const { return platform::Facebook::IsInitialized(); }

void FacebookAnalytics::Init(std::shared_ptr<AnalyticsConfigTemplate> config) {
  // Without a configuration the SDK is not started from here and the waiting callbacks stay
  // unflushed.
  if (!config) {
    WarningAboutNullConfig();
    return;
  }
  configuration = std::move(config);
  FbWraper::Init();
  FlushInitCallBacks();
}

void FacebookAnalytics::SendTransaction(const std::string& productId, const std::string& currencyCode, int32_t quantity,
                                        double unitPrice, const std::string& transactionId, const std::string& receipt,
                                        const std::string& signature, const std::string& otherInfos) {
  // The logged amount is the price of one unit, and the quantity travels beside it as a parameter:
  // 3 units at 1.99 give 1.99 with quantity 3.
  platform::Facebook::LogPurchase(unitPrice, currencyCode,
                                  {{"productId", productId},
                                   {"quantity", quantity},
                                   {"unitPrice", unitPrice},
                                   {"transactionId", transactionId},
                                   {"receipt", receipt},
                                   {"signature", signature},
                                   {"otherInfos", otherInfos}});
}

void FacebookAnalytics::SendEvent(const std::string& key, float value, AnalyticsParameters parameters) {
  platform::Facebook::LogAppEvent(key, value, ToJson(parameters));
}

}  // namespace sdk
