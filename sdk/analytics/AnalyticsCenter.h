#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "sdk/analytics/AnalyticsValue.h"
#include "sdk/analytics/IAnalyticsProvider.h"
#include "sdk/analytics/ReadinessPoller.h"
#include "sdk/services/IService.h"

namespace sdk {

// The one entry point for the SDK's analytics: events, purchases and user
// properties, forwarded to the providers the caller names (by default the
// gameplay providers of the analytics configuration).
//
// Callers may send from the first moment: every call returns at once, and
// its forwarding waits (without blocking the frame) until the hub has
// started and then until each target provider is ready. Before an event
// leaves, its name and keys are normalised, caller keys that collide with the
// hub's own move under "custom ", and the hub adds the per-install
// occurrence counter ("event_occurence_" + name in the preference store),
// the current menu, mode and level, and a unique event id. Each provider
// gets its own copy of the parameters. Main thread only.
class AnalyticsCenter : public engine::Object, public IService {
 public:
  using Providers = std::vector<std::string>;
  using ProviderMap = std::map<std::string, std::shared_ptr<IAnalyticsProvider>>;

  static constexpr double INITIALIZATION_POLL_SECONDS = 0.2;
  static constexpr double PROVIDER_POLL_SECONDS = 0.05;
  static constexpr size_t MAX_PARAMETERS = 64;
  // Events, properties and purchases held for one provider that is not
  // ready; the oldest are dropped past it.
  static constexpr size_t MAX_WAITING_CALLS = 10'000;

  AnalyticsCenter();

  // The hub of the running services manager, or null when there is none.
  static AnalyticsCenter* Service();
  // The same; none is a std::logic_error naming `caller`.
  static AnalyticsCenter& RequireService(const char* caller);

  // Finds, consents and initialises the providers; always SUCCESS.
  ServiceStatus Init() override;
  void Reset() override;
  bool IsInit() const { return _isInit; }
  const ProviderMap& GetProviders() const { return _providers; }

  // More parameters than fit in MAX_PARAMETERS with the keys the hub adds
  // (occurrence, id, and the menu, mode and level when set) are
  // std::invalid_argument, and nothing is sent or counted.
  void SendGamePlayEvent(const std::string& key, float value = 1, AnalyticsParameters parameters = {});
  void SendUAEvent(const std::string& key, float value = 1, AnalyticsParameters parameters = {});
  void SendEvent(std::string key, Providers providers, float value, AnalyticsParameters parameters);
  // To every configured provider; an empty transaction id gets one in the
  // event-id form.
  void SendTransaction(const std::string& productId, const std::string& currencyCode, int32_t quantity,
                       double unitPrice, const std::string& transactionId = {}, const std::string& receipt = {},
                       const std::string& signature = {}, const std::string& otherInfos = {});
  // No providers means the gameplay providers (with a warning).
  void SetUserProperty(const std::string& key, int32_t value, Providers providers = {});
  void SetUserProperty(const std::string& key, float value, Providers providers = {});
  void SetUserProperty(const std::string& key, const std::string& value, Providers providers = {});
  void SetUserProperty(const std::string& key, const char* value, Providers providers = {});
  void SetUserProperty(const std::string& key, bool value, Providers providers = {});

  void SendEventForOneProvider(const std::string& key, float value,
                               std::shared_ptr<const AnalyticsParameters> parameters,
                               std::shared_ptr<IAnalyticsProvider> provider);

  // `then` runs once the hub has started / once the provider is ready.
  void WaitForInitialization(std::function<void()> then);
  void WaitFor(std::shared_ptr<IAnalyticsProvider> provider, std::function<void()> then);
  // Forwarding steps still waiting.
  size_t WaitingCount() const { return _waits->WaitingCount(); }
  // The calls held for the provider of that name.
  size_t WaitingCount(const std::string& provider) const;

  // Provider names from the configuration, in its order.
  static Providers GetAllProviders();
  static Providers GetGamePlayProviders();
  static Providers GetGamePlayProviders(const std::string& name);  // without `name`
  static Providers GetUAProviders();

  void RegisterProvidersInitCallBack(const std::string& providerName, IAnalyticsProvider::CallBack callback);

  // Whole seconds since 1970 UTC, cut to 32 bits, in decimal.
  static std::string GetCurrentUtcTimestamp();
  // Seconds since 1970 UTC, "_" and a random GUID of 32 lower-case hex digits.
  static std::string NewEventId();
  // Underscores to spaces and lower case when the text holds an underscore
  // or a capital A-Z; none otherwise.
  static std::optional<std::string> HarmonizeString(std::string_view text);
  void NormalizeEvent(std::string& key, AnalyticsParameters& parameters);

  // One new instance of each concrete provider class among `candidates`,
  // keyed by its Name(); two with one name are a std::logic_error.
  static ProviderMap GetProvidersInstances(const std::vector<const engine::TypeInfo*>& candidates);
  // The same over the SDK's registered provider classes.
  static ProviderMap GetProvidersInstances();

  static void Register();

  std::string lastModeNameStarted;  // empty: none
  int32_t lastLevelStarted = -1;    // -1: none
  std::string lastOpenedMenuName;   // empty: none

 private:
  void DefineProviders();
  void InitProviders();
  void CompleteSendingEvent(const std::string& key, const Providers& providers, float value,
                            const std::shared_ptr<AnalyticsParameters>& parameters);
  // The named providers that exist, in order.
  std::vector<std::shared_ptr<IAnalyticsProvider>> Existing(const Providers& providers) const;
  template <class V>
  void ForwardUserProperty(const std::string& key, V value, Providers providers);

  ProviderMap _providers;
  bool _isInit = false;
  std::shared_ptr<ReadinessPoller> _waits = std::make_shared<ReadinessPoller>();

  static inline std::array<std::string, MAX_PARAMETERS> parametersKeys;
  static inline std::mutex parametersKeysLock;  // guards parametersKeys
};

}  // namespace sdk
