#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sdk/analytics/AnalyticsCenter.h"
#include "sdk/analytics/AnalyticsConfigTemplate.h"
#include "sdk/analytics/IAnalyticsProvider.h"
#include "sdk/services/ServicesManager.h"

namespace engine {
class Scene;
}

namespace analytics_testing {

// What a test provider received, in order.
struct Received {
  std::string call;  // "event", "transaction", "property"
  std::string key;
  float value = 0;
  sdk::AnalyticsParameters parameters;  // an event's; a property's value under "value"
};

// A provider that records every call. Registered under "Sdk.Tests.…" so that
// the hub's discovery of the SDK's own providers finds it.
class RecordingProvider : public sdk::IAnalyticsProvider {
 public:
  bool ready = true;
  bool consent = false;
  int inits = 0;
  std::vector<Received> received;

  bool IsReady() const override { return ready; }
  std::string Name() const override { return "Recording"; }
  void Init(std::shared_ptr<sdk::AnalyticsConfigTemplate> config) override;
  void SendTransaction(const std::string& productId, const std::string& currencyCode, int32_t quantity,
                       double unitPrice, const std::string& transactionId, const std::string& receipt,
                       const std::string& signature, const std::string& otherInfos) override;
  void SendEvent(const std::string& key, float value, sdk::AnalyticsParameters parameters) override;
  void SetUserConsent(bool value) override { consent = value; }
  void SetUserProperty(const std::string& name, int32_t value) override { Property(name, value); }
  void SetUserProperty(const std::string& name, float value) override { Property(name, value); }
  void SetUserProperty(const std::string& name, const std::string& value) override { Property(name, value); }
  void SetUserProperty(const std::string& name, bool value) override { Property(name, value); }

  // The events received under `key`.
  std::vector<Received> Events(const std::string& key) const { return Calls("event", key); }
  // The calls of one kind ("event", "transaction", "property"), of every key when `key` is empty.
  std::vector<Received> Calls(const std::string& call, const std::string& key = {}) const;

 private:
  void Property(const std::string& name, sdk::AnalyticsValue value);
};

// A gameplay provider that is not ready until a test says so.
class LateProvider : public RecordingProvider {
 public:
  LateProvider() { ready = false; }
  std::string Name() const override { return "Late"; }
};

// A provider with a configuration that is neither gameplay nor UA.
class QuietProvider : public RecordingProvider {
 public:
  std::string Name() const override { return "Quiet"; }
};

// A provider without any configuration class.
class OrphanProvider : public RecordingProvider {
 public:
  std::string Name() const override { return "Orphan"; }
};

class RecordingConfig : public sdk::AnalyticsConfigTemplate {
 public:
  RecordingConfig() {
    name = "Recording";
    useForGamePlay = true;
    useForUA = true;
  }
};

class LateConfig : public sdk::AnalyticsConfigTemplate {
 public:
  LateConfig() {
    name = "Late";
    useForGamePlay = true;
  }
};

class QuietConfig : public sdk::AnalyticsConfigTemplate {
 public:
  QuietConfig() { name = "Quiet"; }
};

// Registers the SDK's analytics classes and the test providers above.
void RegisterTestProviders();

// The shipped configuration with the outside providers taken off the
// gameplay list, so that only the test providers receive events.
void UseTestProvidersOnly();

// A services manager on a new object of `scene` whose settings list
// `services` by their registered names; it starts them at once.
sdk::ServicesManager& StartServices(engine::Scene& scene, const std::vector<std::string>& services);

// The hub's providers of the test classes.
RecordingProvider& Provider(sdk::AnalyticsCenter& hub, const std::string& name);

}  // namespace analytics_testing
