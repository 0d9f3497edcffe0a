#pragma once

#include <string>

#include "sdk/analytics/IAnalyticsProvider.h"

namespace sdk {

// Attribution and purchases through the Adjust SDK; analytics events and
// user properties are not forwarded. Ready once the SDK reports itself
// enabled, which it does once started by Init.
class AdjustProvider : public IAnalyticsProvider {
 public:
  bool IsReady() const override;
  std::string Name() const override { return "Adjust"; }
  // Starts the SDK with the configuration's Android app token and the
  // session parameter "user_id_concat" = the own analytics client's user id
  // (empty before it has one) + "|".
  void Init(std::shared_ptr<AnalyticsConfigTemplate> config) override;
  void SendTransaction(const std::string& productId, const std::string& currencyCode, int32_t quantity,
                       double unitPrice, const std::string& transactionId, const std::string& receipt,
                       const std::string& signature, const std::string& otherInfos) override;
  void SendEvent(const std::string& /*key*/, float /*value*/, AnalyticsParameters /*parameters*/) override {}
  void SetUserConsent(bool /*consent*/) override {}

  static void Register();
};

}  // namespace sdk
