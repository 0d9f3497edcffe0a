/*
 * Stands in for real analytics providers by writing calls down instead of sending them.
 * Transactions, events and properties share one list in order of arrival, while initialisation and
 * consent are kept apart. A test registers the types, installs the configuration and then starts
 * the services; after that it fetches a provider from the hub by name and reads its list.
 */
#include "AnalyticsTestProviders.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "sdk/analytics/AnalyticsProviderConfig.h"
#include "sdk/analytics/AnalyticsTypes.h"

namespace analytics_testing {

// The callbacks are flushed last, so whatever they run finds the count and the configuration
// already in place.
void RecordingProvider::Init(std::shared_ptr<sdk::AnalyticsConfigTemplate> config) {
  ++inits;
  configuration = std::move(config);
  FlushInitCallBacks();
}

void RecordingProvider::SendTransaction(const std::string& productId, const std::string& currencyCode, int32_t quantity,
                                        double unitPrice, const std::string& transactionId, const std::string& receipt,
                                        const std::string& signature, const std::string& otherInfos) {
  // The product id serves as the key and `value` stays 0; price and quantity are found only among
  // the parameters, under the argument names.
  received.push_back({"transaction",
                      productId,
                      0,
                      {{"currency", currencyCode},
                       {"quantity", quantity},
                       {"unitPrice", unitPrice},
                       {"transactionId", transactionId},
                       {"receipt", receipt},
                       {"signature", signature},
                       {"otherInfos", otherInfos}}});
}

void RecordingProvider::SendEvent(const std::string& key, float value, sdk::AnalyticsParameters parameters) {
  received.push_back({"event", key, value, std::move(parameters)});
}

// All four SetUserProperty overloads end here. `Received::value` stays 0 even for numbers, so a
// test has to read the parameter "value".
void RecordingProvider::Property(const std::string& name, sdk::AnalyticsValue value) {
  received.push_back({"property", name, 0, {{"value", std::move(value)}}});
}

// Returns copies in order of arrival, so a result stays usable after `received` grows or is
// cleared.
std::vector<Received> RecordingProvider::Calls(const std::string& call, const std::string& key) const {
  std::vector<Received> found;
  for (const auto& r : received) {
    if (r.call == call && (key.empty() || r.key == key)) found.push_back(r);
  }
  return found;
}

// The special providers are registered with RecordingProvider as their base, not the interface
// directly. OrphanProvider gets no matching configuration here, which is what sets it apart.
void RegisterTestProviders() {
  sdk::RegisterAnalyticsTypes();
  auto& registry = engine::TypeRegistry::Instance();
  registry.Register<RecordingProvider, sdk::IAnalyticsProvider>("Sdk.Tests.RecordingProvider");
  registry.Register<LateProvider, RecordingProvider>("Sdk.Tests.LateProvider");
  registry.Register<QuietProvider, RecordingProvider>("Sdk.Tests.QuietProvider");
  registry.Register<OrphanProvider, RecordingProvider>("Sdk.Tests.OrphanProvider");
  registry.Register<RecordingConfig, sdk::AnalyticsConfigTemplate>("Sdk.Tests.RecordingConfig");
  registry.Register<LateConfig, sdk::AnalyticsConfigTemplate>("Sdk.Tests.LateConfig");
  registry.Register<QuietConfig, sdk::AnalyticsConfigTemplate>("Sdk.Tests.QuietConfig");
}

void UseTestProvidersOnly() {
  // The test configurations need no entry here, since their constructors set their own flags.
  auto config = sdk::AnalyticsProviderConfig::FromJson(platform::Json::parse(R"({"configurations": [
        {"type": "Sdk.Analytics.FacebookAnalyticsConfig", "useForGamePlay": false},
        {"type": "Sdk.Analytics.GameAnalyticsConfig", "useForGamePlay": false},
        {"type": "Sdk.Analytics.GoogleQuantiflowConfig", "useForGamePlay": false, "useForUA": false}]})"),
                                                       "test providers");
  // Setup comes before SetInstance, so the shared instance is already set up when others can reach
  // it.
  config->SetupConfiguration();
  sdk::AnalyticsProviderConfig::SetInstance(config);
}

sdk::ServicesManager& StartServices(engine::Scene& scene, const std::vector<std::string>& services) {
  sdk::ServicesManager::Register();
  auto settings = std::make_shared<sdk::ServicesManagerSettings>();
  settings->registeredServices = services;
  settings->servicesAssemblyNames = services;
  auto manager = std::make_unique<sdk::ServicesManager>();
  manager->SetSettings(settings);
  // The scene takes ownership of the manager, so the returned reference lasts only as long as its
  // object. The static cast holds because the component just added is the manager made above.
  return static_cast<sdk::ServicesManager&>(scene.CreateGameObject("Services").AddComponent(std::move(manager)));
}

RecordingProvider& Provider(sdk::AnalyticsCenter& hub, const std::string& name) {
  // The cast is to a reference, so a provider of another class raises std::bad_cast instead of
  // giving a null pointer.
  return dynamic_cast<RecordingProvider&>(*hub.GetProviders().at(name));
}

}  // namespace analytics_testing
