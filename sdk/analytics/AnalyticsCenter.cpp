/*
 * Passes events, purchases and user properties to the configured analytics providers through two
 * gates: first the hub must have started, then the target provider must report itself ready. Both
 * gates are queues in `_waits`, so a call made too early is held and the caller goes on. Init
 * builds the provider instances, initialises those that have a configuration, then opens the first
 * gate by setting `_isInit`. An event's name, parameters, occurrence count and current menu, mode
 * and level are settled at the call itself; its id is added when the first gate lets it through.
 */
#include "sdk/analytics/AnalyticsCenter.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <random>
#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/prefs/PreferenceStore.h"
#include "sdk/analytics/AnalyticsProviderConfig.h"
#include "sdk/analytics/DeviceIdentifierManager.h"
#include "sdk/analytics/EventParametersKeys.h"
#include "sdk/analytics/VantorerChecker.h"
#include "sdk/console/ShellLog.h"
#include "sdk/services/ServicesManager.h"
#include "sdk/services/TypesGetter.h"

namespace sdk {
namespace {

int64_t SecondsSince1970() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Event ids need to be unique, not secret: a seeded generator per thread.
std::string NewGuid() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  static constexpr char digits[] = "0123456789abcdef";
  std::string guid(32, '0');
  // Two 64-bit draws give 16 digits each, four bits at a time from the low end: a draw of 0x2F
  // would give "f2" followed by fourteen zeros.
  for (int half = 0; half < 2; ++half) {
    uint64_t bits = generator();
    for (int i = 0; i < 16; ++i, bits >>= 4) guid[static_cast<size_t>(half * 16 + i)] = digits[bits & 0xF];
  }
  return guid;
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A provider step that throws ends only that provider's step.
template <class F>
void Reported(const std::string& provider, F&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    engine::Debug::LogError("[Analytics] " + provider + ": " + e.what());
  }
}

// Reads the configuration at each call and keeps its order. A name may have no provider instance
// behind it; Existing leaves such names out later.
template <class Keep>
AnalyticsCenter::Providers ConfiguredNames(Keep keep) {
  AnalyticsCenter::Providers names;
  for (const auto& config : AnalyticsProviderConfig::Instance()->configurations) {
    if (keep(*config)) names.push_back(config->Name());
  }
  return names;
}

}  // namespace

void AnalyticsCenter::Register() {
  IAnalyticsProvider::Register();
  engine::TypeRegistry::Instance().Register<AnalyticsCenter, engine::Object>("Sdk.Analytics.AnalyticsCenter");
}

AnalyticsCenter::AnalyticsCenter() = default;

AnalyticsCenter* AnalyticsCenter::Service() {
  ServicesManager* manager = ServicesManager::Instance();
  return manager && manager->IsInstantiated() ? manager->GetService<AnalyticsCenter>() : nullptr;
}

AnalyticsCenter& AnalyticsCenter::RequireService(const char* caller) {
  if (AnalyticsCenter* hub = Service()) return *hub;
  throw std::logic_error(std::string(caller) + ": no AnalyticsCenter service is running");
}

// The order matters: the instances must exist before they are initialised, and `_isInit` follows
// both, so the first held call finds a filled provider map. The property that DefineProviders sets
// is itself held until then.
ServiceStatus AnalyticsCenter::Init() {
  DefineProviders();
  InitProviders();
  _isInit = true;
  if (DeviceIdentifierManager::CanUseDeviceIdentifier()) {
    SetUserProperty(EventParametersKeys::DEVICE_ID, DeviceIdentifierManager::GetDeviceIdentifier().value_or(""),
                    GetGamePlayProviders());
  }
  return ServiceStatus::SUCCESS;
}

// Closes the first gate again, so later calls wait for the next Init. Steps already in `_waits`
// are not removed here, and one waiting for a provider keeps that instance alive through its own
// pointer.
void AnalyticsCenter::Reset() {
  _isInit = false;
  lastModeNameStarted.clear();
  _providers.clear();
  lastOpenedMenuName.clear();
  lastLevelStarted = -1;
}

void AnalyticsCenter::DefineProviders() {
  _providers = GetProvidersInstances();
  SetUserProperty("is Vantorer", VantorerChecker::IsVantorer(""), GetGamePlayProviders());
}

void AnalyticsCenter::InitProviders() {
  const auto& configurations = AnalyticsProviderConfig::Instance()->configurations;
  for (const auto& [name, entry] : _providers) {
    const auto& provider = entry;  // a structured binding cannot be captured by clang 14
    // Names are matched without regard to case: a configuration named "ADJUST" would initialise
    // the provider "Adjust".
    const std::string wanted = Lower(name);
    auto config = std::find_if(configurations.begin(), configurations.end(),
                               [&wanted](const auto& c) { return Lower(c->Name()) == wanted; });
    // A provider without a configuration stays in the map but gets neither consent nor Init.
    if (config == configurations.end()) continue;
    // Consent is given before the provider starts. If SetUserConsent throws, this provider's Init
    // is skipped and the loop goes on with the next one.
    Reported(name, [&] {
      provider->SetUserConsent(true);
      provider->Init(*config);
    });
  }
}

AnalyticsCenter::ProviderMap AnalyticsCenter::GetProvidersInstances(
    const std::vector<const engine::TypeInfo*>& candidates) {
  ProviderMap providers;
  for (const engine::TypeInfo* type : candidates) {
    if (!type->factory) continue;
    std::unique_ptr<engine::Object> made = type->factory();
    auto* provider = dynamic_cast<IAnalyticsProvider*>(made.get());
    if (!provider) continue;
    // Ownership moves from the Object pointer to a shared pointer of the provider interface;
    // without the release both would delete the same instance.
    made.release();
    std::shared_ptr<IAnalyticsProvider> owned(provider);
    std::string name = owned->Name();
    // emplace returns false for a name already taken, which turns a duplicate into an error
    // instead of losing one of the two providers unnoticed.
    if (!providers.emplace(name, std::move(owned)).second) {
      throw std::logic_error("two analytics providers are named " + name + " (" + type->fullName + " and another)");
    }
  }
  return providers;
}

AnalyticsCenter::ProviderMap AnalyticsCenter::GetProvidersInstances() {
  return GetProvidersInstances(TypesGetter::GetSdkTypesThatInheritFrom<IAnalyticsProvider>());
}

void AnalyticsCenter::SendGamePlayEvent(const std::string& key, float value, AnalyticsParameters parameters) {
  SendEvent(key, GetGamePlayProviders(), value, std::move(parameters));
}

void AnalyticsCenter::SendUAEvent(const std::string& key, float value, AnalyticsParameters parameters) {
  SendEvent(key, GetUAProviders(), value, std::move(parameters));
}

void AnalyticsCenter::SendEvent(std::string key, Providers providers, float value, AnalyticsParameters parameters) {
  if (providers.empty()) {
    ShellLog::LogWarning(LogSource::Analytics,
                         "No providers defined for event with key '" + key + "', not sending anything!");
  }
  // Done now, not when the gates open, so the event carries the menu, mode and level of this
  // moment and too many parameters throw at the caller who passed them.
  NormalizeEvent(key, parameters);
  // One shared map serves the later steps: CompleteSendingEvent writes the id into it once, then
  // the provider steps read it as const.
  auto shared = std::make_shared<AnalyticsParameters>(std::move(parameters));
  WaitForInitialization([this, key = std::move(key), providers = std::move(providers), value, shared] {
    CompleteSendingEvent(key, providers, value, shared);
  });
}

// Cleans the caller's keys, checks that the hub's own keys still fit, then counts the occurrence
// and adds the current context. Both size checks come before the counter is stored, so a refused
// event does not raise it.
void AnalyticsCenter::NormalizeEvent(std::string& key, AnalyticsParameters& parameters) {
  if (!parameters.empty()) {
    std::lock_guard guard(parametersKeysLock);
    if (parameters.size() > parametersKeys.size()) {
      throw std::invalid_argument("the event '" + key + "' has " + std::to_string(parameters.size()) +
                                  " parameters, more than the " + std::to_string(MAX_PARAMETERS) + " allowed");
    }
    const size_t count = parameters.size();
    // The loop below erases, renames and inserts entries, so it walks a copy of the keys, not the
    // map.
    std::transform(parameters.begin(), parameters.end(), parametersKeys.begin(),
                   [](const auto& entry) { return entry.first; });
    for (size_t i = 0; i < count; ++i) {
      std::string k = parametersKeys[i];
      auto entry = parameters.find(k);
      // A key can be gone because an earlier round took over its name and moved it on. Entries
      // without a value are dropped and do not count towards the limit below.
      if (entry == parameters.end() || std::holds_alternative<std::monostate>(entry->second)) {
        if (entry != parameters.end()) parameters.erase(entry);
        continue;
      }
      // The value is moved out before its entry is erased. If the new key already exists, the
      // renamed value replaces the old one: "a b" and "A_B" end as a single "a b" with the value
      // of "A_B".
      if (auto harmonized = HarmonizeString(k)) {
        AnalyticsValue moved = std::move(entry->second);
        parameters.erase(entry);
        parameters.insert_or_assign(*harmonized, std::move(moved));
        k = std::move(*harmonized);
      }
      const auto& reserved = EventParametersKeys::eventReservedKeys;
      // Checked after the renaming, to catch a key that becomes reserved by being harmonised.
      // Moving it aside leaves the name free for the emplace calls below, which would not
      // overwrite an entry already there.
      if (std::find(reserved.begin(), reserved.end(), k) != reserved.end()) {
        auto node = parameters.extract(k);
        parameters.insert_or_assign("custom " + k, std::move(node.mapped()));
      }
    }
    std::fill_n(parametersKeys.begin(), count, std::string());
  }
  // The keys added below and the event id must fit too: a provider refuses more.
  const size_t added = 2 + !lastOpenedMenuName.empty() + !lastModeNameStarted.empty() + (lastLevelStarted >= 0);
  // With a menu and a level set but no mode, `added` is 2 + 1 + 1 = 4, so 60 parameters pass and
  // 61 throw.
  if (parameters.size() + added > MAX_PARAMETERS) {
    throw std::invalid_argument("the event '" + key + "' has " + std::to_string(parameters.size()) +
                                " parameters, more than the " + std::to_string(MAX_PARAMETERS - added) +
                                " allowed with the " + std::to_string(added) + " the hub adds");
  }
  if (auto harmonized = HarmonizeString(key)) key = std::move(*harmonized);

  // Built from the harmonised key, so "Level_Start" and "level start" share one counter. The first
  // event reads 0 and sends 1.
  const std::string counterKey = "event_occurence_" + key;
  const int32_t occurrence = engine::PreferenceStore::GetInt(counterKey, 0) + 1;
  parameters.emplace(EventParametersKeys::EVENT_OCC, occurrence);
  engine::PreferenceStore::SetInt(counterKey, occurrence);

  if (!lastOpenedMenuName.empty()) parameters.emplace(EventParametersKeys::MENU, lastOpenedMenuName);
  if (!lastModeNameStarted.empty()) parameters.emplace(EventParametersKeys::MODE, lastModeNameStarted);
  if (lastLevelStarted >= 0) parameters.emplace(EventParametersKeys::LEVEL, lastLevelStarted);
}

// The id is made once per event, before the loop over the providers, so they receive the same
// event under the same id.
void AnalyticsCenter::CompleteSendingEvent(const std::string& key, const Providers& providers, float value,
                                           const std::shared_ptr<AnalyticsParameters>& parameters) {
  if (providers.empty()) ShellLog::LogWarning("Event " + key + " couldn't be sent because no provider was given.");
  (*parameters)[EventParametersKeys::ID] = NewEventId();
  for (auto& provider : Existing(providers)) SendEventForOneProvider(key, value, parameters, std::move(provider));
}

void AnalyticsCenter::SendEventForOneProvider(const std::string& key, float value,
                                              std::shared_ptr<const AnalyticsParameters> parameters,
                                              std::shared_ptr<IAnalyticsProvider> provider) {
  WaitFor(provider, [key, value, parameters = std::move(parameters), provider] {
    Reported(provider->Name(), [&] { provider->SendEvent(key, value, *parameters); });
  });
}

void AnalyticsCenter::SendTransaction(const std::string& productId, const std::string& currencyCode, int32_t quantity,
                                      double unitPrice, const std::string& transactionId, const std::string& receipt,
                                      const std::string& signature, const std::string& otherInfos) {
  // The names are taken at the call, but the instances are looked up after the hub has started,
  // because until then the map may be empty.
  WaitForInitialization([=, this, providers = GetAllProviders()] {
    const std::string id = transactionId.empty() ? NewEventId() : transactionId;
    for (auto& provider : Existing(providers)) {
      WaitFor(provider, [=] {
        Reported(provider->Name(), [&] {
          provider->SendTransaction(productId, currencyCode, quantity, unitPrice, id, receipt, signature, otherInfos);
        });
      });
    }
  });
}

template <class V>
void AnalyticsCenter::ForwardUserProperty(const std::string& key, V value, Providers providers) {
  if (providers.empty()) {
    providers = GetGamePlayProviders();
    ShellLog::LogWarning(LogSource::Analytics, "UserProperty " + key + ":" + ToText(value) +
                                                   " was set to an empty list of providers. It has been sent to "
                                                   "gameplay providers by default.");
  }
  WaitForInitialization([=, this] {
    for (auto& provider : Existing(providers)) {
      WaitFor(provider, [=] { Reported(provider->Name(), [&] { provider->SetUserProperty(key, value); }); });
    }
  });
}

void AnalyticsCenter::SetUserProperty(const std::string& key, int32_t value, Providers providers) {
  ForwardUserProperty(key, value, std::move(providers));
}
void AnalyticsCenter::SetUserProperty(const std::string& key, float value, Providers providers) {
  ForwardUserProperty(key, value, std::move(providers));
}
void AnalyticsCenter::SetUserProperty(const std::string& key, const std::string& value, Providers providers) {
  ForwardUserProperty(key, value, std::move(providers));
}
// Without this overload a string literal would choose the bool one, since a pointer converts to
// bool ahead of std::string. Null is sent as an empty text.
void AnalyticsCenter::SetUserProperty(const std::string& key, const char* value, Providers providers) {
  ForwardUserProperty(key, std::string(value ? value : ""), std::move(providers));
}
void AnalyticsCenter::SetUserProperty(const std::string& key, bool value, Providers providers) {
  ForwardUserProperty(key, value, std::move(providers));
}

std::vector<std::shared_ptr<IAnalyticsProvider>> AnalyticsCenter::Existing(const Providers& providers) const {
  std::vector<std::shared_ptr<IAnalyticsProvider>> found;
  // A name without an instance is skipped without a message; a name listed twice gives its
  // provider twice.
  for (const std::string& name : providers) {
    if (auto it = _providers.find(name); it != _providers.end()) found.push_back(it->second);
  }
  return found;
}

size_t AnalyticsCenter::WaitingCount(const std::string& provider) const {
  auto it = _providers.find(provider);
  return it == _providers.end() ? 0 : _waits->WaitingCount(it->second.get());
}

// The hub's own address is the queue key, which keeps these steps apart from the providers'
// queues. Unlike WaitFor, it passes no limit on held calls.
void AnalyticsCenter::WaitForInitialization(std::function<void()> then) {
  _waits->WaitFor(
      this, INITIALIZATION_POLL_SECONDS, [this] { return _isInit; }, std::move(then));
}

void AnalyticsCenter::WaitFor(std::shared_ptr<IAnalyticsProvider> provider, std::function<void()> then) {
  // Taken before the shared pointer moves into the lambda, which leaves `provider` empty.
  const IAnalyticsProvider* key = provider.get();
  _waits->WaitFor(
      key, PROVIDER_POLL_SECONDS, [provider = std::move(provider)] { return provider->IsReady(); }, std::move(then),
      MAX_WAITING_CALLS, [key] { return key->Name(); });
}

AnalyticsCenter::Providers AnalyticsCenter::GetAllProviders() {
  return ConfiguredNames([](const AnalyticsConfigTemplate&) { return true; });
}

AnalyticsCenter::Providers AnalyticsCenter::GetGamePlayProviders() {
  return ConfiguredNames([](const AnalyticsConfigTemplate& c) { return c.UseForGamePlay(); });
}

AnalyticsCenter::Providers AnalyticsCenter::GetGamePlayProviders(const std::string& name) {
  return ConfiguredNames([&name](const AnalyticsConfigTemplate& c) { return c.UseForGamePlay() && c.Name() != name; });
}

AnalyticsCenter::Providers AnalyticsCenter::GetUAProviders() {
  return ConfiguredNames([](const AnalyticsConfigTemplate& c) { return c.UseForUA(); });
}

void AnalyticsCenter::RegisterProvidersInitCallBack(const std::string& providerName,
                                                    IAnalyticsProvider::CallBack callback) {
  if (!_isInit) return;  // no providers yet
  if (auto it = _providers.find(providerName); it != _providers.end()) {
    it->second->RegisterInitializationCallBack(std::move(callback));
    return;
  }
  ShellLog::LogWarning("The provider '" + providerName + "' you registered a CallBack for can't be found");
}

std::string AnalyticsCenter::GetCurrentUtcTimestamp() {
  return std::to_string(static_cast<int32_t>(SecondsSince1970()));
}

std::string AnalyticsCenter::NewEventId() { return std::to_string(SecondsSince1970()) + "_" + NewGuid(); }

std::optional<std::string> AnalyticsCenter::HarmonizeString(std::string_view text) {
  // An empty result tells the caller that its text can stay as it is, and saves the copy.
  // "Open_Shop2" becomes "open shop2".
  auto marks = [](char c) { return c == '_' || (c >= 'A' && c <= 'Z'); };
  if (std::none_of(text.begin(), text.end(), marks)) return std::nullopt;
  std::string harmonized(text);
  std::replace(harmonized.begin(), harmonized.end(), '_', ' ');
  return Lower(std::move(harmonized));
}

}  // namespace sdk
