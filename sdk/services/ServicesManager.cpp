/*
 * Builds the services from the settings lists and walks them with one shared position,
 * _serviceIndex. OnCreate creates them, announces that, and enters InitServices, which handles one
 * service per call. A synchronous service moves the index on directly; an asynchronous one leaves
 * the chain parked until ServiceInitialized or ServiceInitTimeout moves it on. Whichever of those
 * two comes first disarms the other, so the index advances once per service. Running past the end
 * of the list marks the manager initialized.
 */
#include "sdk/services/ServicesManager.h"

#include <chrono>
#include <exception>
#include <optional>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "sdk/services/ServicesManagerEvents.h"
#include "sdk/services/SteadyClock.h"

namespace sdk {
namespace {

using engine::Debug;

// Any status besides success and failure is logged as an error naming that status; the outcome
// does not influence the chain.
void LogSyncResult(ServiceStatus status, const std::string& type, const char* wrongStatusText) {
  switch (status) {
    case ServiceStatus::SUCCESS:
      Debug::Log("[ServicesManager] Service " + type + " Init with success.");
      break;
    case ServiceStatus::FAILURE:
      Debug::LogError("[ServicesManager] Service error: Failed to Init service of type " + type + ".");
      break;
    default:
      Debug::LogError("[ServicesManager] Service error: Service of type " + type + wrongStatusText +
                      ServiceStatusName(status) + ".");
  }
}

// A throwing Init would otherwise end the whole start-up chain; it counts
// as a failure. Empty when Init threw.
std::optional<ServiceStatus> SafeInit(IService& service, const std::string& type) {
  try {
    return service.Init();
  } catch (const std::exception& e) {
    Debug::LogError("[ServicesManager] Service " + type + " threw in Init: " + e.what());
  } catch (...) {
    Debug::LogError("[ServicesManager] Service " + type + " threw in Init");
  }
  return std::nullopt;
}

// Unregistered component classes are skipped, and a component of a class derived from the wanted
// one also matches.
std::vector<engine::Component*> ComponentsOfType(engine::Scene& scene, const engine::TypeInfo& type) {
  std::vector<engine::Component*> found;
  const auto& registry = engine::TypeRegistry::Instance();
  scene.ForEachObject([&](engine::GameObject& object) {
    if (!object.activeInHierarchy() || object.isDestroyPending()) return;
    for (const auto& component : object.components()) {
      const engine::TypeInfo* info = registry.Find(typeid(*component));
      if (info && info->IsA(type)) found.push_back(component.get());
    }
  });
  return found;
}

}  // namespace

void ServicesManager::Register() {
  ServicesManagerSettings::Register();
  engine::TypeRegistry::Instance()
      .Register<ServicesManager, engine::Component>("Sdk.Services.ServicesManager")
      .Field("_settings", &ServicesManager::_settings);
}

void ServicesManager::OnCreate() {
  _instance = this;
  CreateServices();
  // Set before the event so that subscribers can already look services up; FindService refuses
  // until then.
  _isInstantiated = true;
  ServicesManagerEvents::InvokeOnServicesInstantiated();
  InitServices(0);
}

void ServicesManager::OnDestroy() {
  // If a newer manager has taken over _instance, destroying the older one leaves it in place.
  if (_instance == this) _instance = nullptr;
}

void ServicesManager::CreateServices() {
  _services.clear();
  _servicesByType.clear();
  if (!_settings) return;
  const auto& registry = engine::TypeRegistry::Instance();
  const engine::TypeInfo* componentType = registry.Find<engine::Component>();
  for (size_t i = 0; i < _settings->servicesAssemblyNames.size(); ++i) {
    const engine::TypeInfo* type = registry.Find(_settings->servicesAssemblyNames[i]);
    // An unknown name or a class without a factory is skipped, and the rest of the list is still
    // created.
    if (!type || !type->factory) continue;
    engine::Object* object = nullptr;
    if (type->IsA(*componentType)) {
      object = CreateComponentService(*type);
    } else {
      _ownedServices.push_back(type->factory());
      object = _ownedServices.back().get();
      Debug::Log("[ServicesManager] Created class of type " + type->fullName + ".");
    }
    auto* service = dynamic_cast<IService*>(object);
    if (!service) continue;
    ServiceData data{type, service};
    _services.push_back(data);
    // The key goes by settings position, not by position in _services. If the second of three
    // names is unknown, the third service sits at _services[1] but still gets
    // registeredServices[2].
    if (i < _settings->registeredServices.size()) _servicesByType[_settings->registeredServices[i]] = data;
  }
}

// Prefers a component already in the scene, the first one found, and otherwise adds one on a new
// child object. The cast below relies on the caller having checked that the type is a Component.
// The new component belongs to its holder object, so it is not put in _ownedServices.
engine::Object* ServicesManager::CreateComponentService(const engine::TypeInfo& type) {
  std::vector<engine::Component*> existing = ComponentsOfType(gameObject().scene(), type);
  if (!existing.empty()) {
    if (existing.size() > 1) {
      Debug::LogWarning("[ServicesManager] More than one Component of type " + type.fullName +
                        " found. Please ensure that only one is present.");
    }
    Debug::Log("[ServicesManager] Found component of type " + type.fullName + ".");
    return existing.front();
  }
  engine::GameObject& holder = gameObject().scene().CreateGameObject(type.shortName(), &transform());
  auto* component = static_cast<engine::Component*>(type.factory().release());
  holder.AddComponent(std::unique_ptr<engine::Component>(component));
  Debug::Log("[ServicesManager] Created component of type " + type.fullName +
             ". Please add this component to the scene if it needs configuration.");
  return component;
}

void ServicesManager::InitServices(int index) {
  // With no services, or no settings, the first call already ends here and the initialized event
  // is raised during OnCreate.
  if (index >= static_cast<int>(_services.size())) {
    _isInitialized = true;
    ServicesManagerEvents::InvokeOnServicesInitialized();
    return;
  }
  ServiceData data = _services[static_cast<size_t>(index)];
  if (auto* async = dynamic_cast<IServiceAsync*>(data.instance)) {
    // Subscribed and timed before Init runs, because a service may report from inside Init;
    // ServiceInitialized then finds the timeout to stop.
    async->AddOnInitialized(this, [this](IServiceAsync& service, ServiceStatus status) {
      ServiceInitialized(service, status);
    });
    // A type whose full name contains this text gets no timeout, so the chain waits for its report
    // however long that takes.
    if (data.type->fullName.find("GDPRManager") == std::string::npos) {
      _timeoutRoutine = StartRoutine(ServiceInitTimeout(async, data.type));
    }
    // What Init returns is not used; one that threw before reporting has failed.
    if (!SafeInit(*async, data.type->fullName) && _serviceIndex == index) {
      ServiceInitialized(*async, ServiceStatus::FAILURE);
    }
    return;
  }
  LogSyncResult(SafeInit(*data.instance, data.type->fullName).value_or(ServiceStatus::FAILURE), data.type->fullName,
                " is synchronous, it should not return ");
  _serviceIndex += 1;
  InitServices(_serviceIndex);
}

// Unsubscribes first so that a second report from this service cannot advance the chain again. The
// timeout handle is cleared before InitServices, which may store the next service's handle in the
// same field.
void ServicesManager::ServiceInitialized(IServiceAsync& service, ServiceStatus status) {
  service.RemoveOnInitialized(this);
  if (_timeoutRoutine) {
    StopRoutine(_timeoutRoutine);
    _timeoutRoutine = {};
  }
  auto* object = dynamic_cast<engine::Object*>(&service);
  LogSyncResult(status, object ? object->TypeName() : std::string("?"),
                " is supposed to be initialised, it should not return ");
  _serviceIndex += 1;
  InitServices(_serviceIndex);
}

// Reaching the deadline drops the subscription, so a late report is ignored, and the chain goes on
// without the service. The service stays listed and can still be looked up.
engine::Routine ServicesManager::ServiceInitTimeout(IServiceAsync* service, const engine::TypeInfo* type) {
  // Real time: a headless run's frames go far faster than game time says.
  const auto due = SteadyClock::Now() + std::chrono::seconds(TIMEOUT_SECONDS);
  engine::WaitUntil expired{[due] { return SteadyClock::Now() >= due; }};
  co_await expired;
  Debug::LogError("[ServicesManager] Timeout error: Failed to Init async service of type " + type->fullName + ".");
  service->RemoveOnInitialized(this);
  // Must come before InitServices: clearing afterwards would lose the handle of the timeout just
  // started for the next service.
  _timeoutRoutine = {};
  _serviceIndex += 1;
  InitServices(_serviceIndex);
}

// On false, service is left untouched, so GetService starts it as null. A lookup made too early
// logs an error, while an unknown key fails silently.
bool ServicesManager::FindService(const std::string& key, IService*& service) const {
  if (!_isInstantiated) {
    Debug::LogError("[ServicesManager] Services have not yet been instantiated.");
    return false;
  }
  auto it = _servicesByType.find(key);
  if (it == _servicesByType.end()) return false;
  service = it->second.instance;
  return true;
}

// Covers services that failed or timed out as well. It neither restarts the chain nor changes the
// state flags.
void ServicesManager::ResetAllServices() {
  for (auto& data : _services) data.instance->Reset();
}

}  // namespace sdk
