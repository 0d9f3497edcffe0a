#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sdk/analytics/QuantiflowClient.h"

namespace sdk {

// The own analytics client of this app: batches and snapshots go to the
// cloud message service through PubSubWrapper, and it is ready when the
// publisher is. It does not run the base services-initialised step, so it
// never learns the hub and sends no "session_start" event.
class GoogleQuantiflow final : public QuantiflowClient {
 public:
  std::string Name() const override { return "GoogleQuantiflow"; }
  std::string DATASTORE() const override { return "GoogleQuantiflowDataStore"; }
  bool IsReady() const override;
  void Init(std::shared_ptr<AnalyticsConfigTemplate> config) override;
  void OnServicesManagerInitialized() override;
  void SendFinalEvents(const std::vector<QuantiflowEvent>& events, bool flushing) override;
  void SendAllUserProperties(const AnalyticsParameters& userProp) override;

  static void Register();
};

}  // namespace sdk
