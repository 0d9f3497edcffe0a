#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "sdk/analytics/AnalyticsConfigTemplate.h"
#include "sdk/analytics/AnalyticsValue.h"

namespace sdk {

// Base of every analytics provider. The hub finds each concrete provider
// class of the SDK through the type registry (register it deriving from
// IAnalyticsProvider under a name beginning with "Sdk."), makes one with its
// default constructor, keys it by Name() and initialises it with the
// configuration of the same name. The hub calls a provider only once
// IsReady() holds, always on the main thread.
class IAnalyticsProvider : public engine::Object {
 public:
  using CallBack = std::function<void()>;

  virtual bool IsReady() const = 0;
  // The provider's key in the hub, matched against configuration names.
  virtual std::string Name() const = 0;
  // A null configuration leaves the provider uninitialised (after
  // WarningAboutNullConfig).
  virtual void Init(std::shared_ptr<AnalyticsConfigTemplate> config) = 0;
  virtual void SendTransaction(const std::string& productId, const std::string& currencyCode, int32_t quantity,
                               double unitPrice, const std::string& transactionId, const std::string& receipt,
                               const std::string& signature, const std::string& otherInfos) = 0;
  // The provider's own copy of the normalised parameters, free to change.
  virtual void SendEvent(const std::string& key, float value, AnalyticsParameters parameters) = 0;
  virtual void SetUserConsent(bool /*consent*/) {}
  virtual void SetUserProperty(const std::string& /*name*/, int32_t /*value*/) {}
  virtual void SetUserProperty(const std::string& /*name*/, float /*value*/) {}
  virtual void SetUserProperty(const std::string& /*name*/, const std::string& /*value*/) {}
  virtual void SetUserProperty(const std::string& /*name*/, bool /*value*/) {}
  virtual void SaveUserProperties() {}
  // "No AnalyticsConfigTemplate attached to the <Name> provider." under Analytics.
  virtual void WarningAboutNullConfig();

  // Runs the callback at once when the provider is ready, else keeps it for
  // FlushInitCallBacks.
  void RegisterInitializationCallBack(CallBack callback);
  // Runs every kept callback in order; the list stays (providers call this
  // at the end of Init).
  void FlushInitCallBacks();

  const std::shared_ptr<AnalyticsConfigTemplate>& Configuration() const { return configuration; }

  static void Register();

 protected:
  std::shared_ptr<AnalyticsConfigTemplate> configuration;  // null before Init
  std::vector<CallBack> initCallBacks;
};

}  // namespace sdk
