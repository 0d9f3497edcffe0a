#pragma once

#include <functional>
#include <optional>
#include <string>

#include "sdk/analytics/IAnalyticsProvider.h"

namespace sdk {

// Attribution and purchases through the Adjust SDK; analytics events and
// user properties are not forwarded. Ready once the SDK reports itself
// enabled, which it does once started by Init.
class AdjustProvider : public IAnalyticsProvider {
 public:
  // Gives the own analytics client's user id, absent before it has one.
  using UserIdSource = std::function<std::optional<std::string>()>;

  bool IsReady() const override;
  std::string Name() const override { return "Adjust"; }
  // Starts the SDK with the configuration's Android app token and the
  // session parameter "user_id_concat" = user id + "|".
  void Init(std::shared_ptr<AnalyticsConfigTemplate> config) override;
  void SendTransaction(const std::string& productId, const std::string& currencyCode, int32_t quantity,
                       double unitPrice, const std::string& transactionId, const std::string& receipt,
                       const std::string& signature, const std::string& otherInfos) override;
  void SendEvent(const std::string& /*key*/, float /*value*/, AnalyticsParameters /*parameters*/) override {}
  void SetUserConsent(bool /*consent*/) override {}

  // The own analytics client plugs in its user id here; null: none.
  static void SetUserIdSource(UserIdSource source) { _userIdSource = std::move(source); }

  static void Register();

 private:
  static inline UserIdSource _userIdSource;
};

}  // namespace sdk
