/*
 * Connects the shared Quantiflow client to PubSubWrapper, which takes its event batches and user
 * properties together with the log text generated for them. Init starts the wrapper before the
 * base client and flushes the init callbacks last.
 */
#include "sdk/analytics/GoogleQuantiflow.h"

#include "engine/core/TypeRegistry.h"
#include "sdk/analytics/AnalyticsCenter.h"
#include "sdk/analytics/GoogleQuantiflowConfig.h"
#include "sdk/analytics/PubSubWrapper.h"

namespace sdk {

void GoogleQuantiflow::Register() {
  auto& registry = engine::TypeRegistry::Instance();
  registry.Register<QuantiflowClient, IAnalyticsProvider>("Sdk.Analytics.QuantiflowClient");
  registry.Register<GoogleQuantiflow, QuantiflowClient>("Sdk.Analytics.GoogleQuantiflow");
}

bool GoogleQuantiflow::IsReady() const { return PubSubWrapper::IsReady(); }

void GoogleQuantiflow::Init(std::shared_ptr<AnalyticsConfigTemplate> config) {
  if (_isReady) return;
  PubSubWrapper::Init();
  QuantiflowClient::Init(config);
  // The callback holds a bare this, so the provider must still exist when the services come up.
  WhenServicesInitialized([this] { OnServicesManagerInitialized(); });
  // A null configuration or one of another type leaves debugLogEvents as it was.
  if (auto own = std::dynamic_pointer_cast<GoogleQuantiflowConfig>(config)) debugLogEvents = own->debugLogEvents;
  FlushInitCallBacks();
}

void GoogleQuantiflow::OnServicesManagerInitialized() {
  // Without a hub the registration is skipped; the callback itself does nothing.
  if (AnalyticsCenter* hub = AnalyticsCenter::Service()) hub->RegisterProvidersInitCallBack("Adjust", [] {});
}

void GoogleQuantiflow::SendFinalEvents(const std::vector<QuantiflowEvent>& events, bool flushing) {
  PubSubWrapper::SendEvents(events, flushing, GenerateEventsLogs(events));
}

void GoogleQuantiflow::SendAllUserProperties(const AnalyticsParameters& userProp) {
  PubSubWrapper::SetUserProperty(userProp, GenerateUserPropLogs());
}

}  // namespace sdk
