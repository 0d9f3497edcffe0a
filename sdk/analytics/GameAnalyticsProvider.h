#pragma once

#include <string>

#include "sdk/analytics/IAnalyticsProvider.h"

namespace sdk {

// Design and business events through the GameAnalytics SDK; always ready.
// Event parameters and user properties are not forwarded.
class GameAnalyticsProvider : public IAnalyticsProvider {
 public:
  bool IsReady() const override { return true; }
  std::string Name() const override { return "GameAnalytics"; }
  void Init(std::shared_ptr<AnalyticsConfigTemplate> config) override;
  // A Google Play business event of unitPrice × 100, cut to an integer
  // (hundredths of the currency); the quantity is not used.
  void SendTransaction(const std::string& productId, const std::string& currencyCode, int32_t quantity,
                       double unitPrice, const std::string& transactionId, const std::string& receipt,
                       const std::string& signature, const std::string& otherInfos) override;
  void SendEvent(const std::string& key, float value, AnalyticsParameters parameters) override;

  static void Register();
};

}  // namespace sdk
