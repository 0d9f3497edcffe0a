#pragma once

#include <string>

#include "sdk/analytics/IAnalyticsProvider.h"

namespace sdk {

// App events and purchases through the Facebook SDK, initialised through
// FbWraper. Ready once the SDK reports itself initialised.
class FacebookAnalytics : public IAnalyticsProvider {
 public:
  bool IsReady() const override;
  std::string Name() const override { return "Facebook"; }
  void Init(std::shared_ptr<AnalyticsConfigTemplate> config) override;
  void SendTransaction(const std::string& productId, const std::string& currencyCode, int32_t quantity,
                       double unitPrice, const std::string& transactionId, const std::string& receipt,
                       const std::string& signature, const std::string& otherInfos) override;
  // An app event with value-to-sum `value` and the parameters as they are.
  void SendEvent(const std::string& key, float value, AnalyticsParameters parameters) override;

  static void Register();
};

}  // namespace sdk
