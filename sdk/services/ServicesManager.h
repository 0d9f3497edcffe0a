#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "sdk/services/IServiceAsync.h"
#include "sdk/services/ServiceData.h"
#include "sdk/services/ServicesManagerSettings.h"

namespace sdk {

// Creates the services its settings asset lists (through the type registry)
// when its object is created, then starts them strictly one after another in
// list order, giving an asynchronous service at most TIMEOUT_SECONDS of real
// time (SteadyClock), and finally raises ServicesManagerEvents' OnServicesInitialized.
// A failing or silent service does not stop the chain. Main thread only.
class ServicesManager : public engine::Component {
 public:
  static constexpr int TIMEOUT_SECONDS = 10;

  static ServicesManager* Instance() { return _instance; }
  const std::shared_ptr<ServicesManagerSettings>& Settings() const { return _settings; }
  void SetSettings(std::shared_ptr<ServicesManagerSettings> settings) { _settings = std::move(settings); }
  bool IsInstantiated() const { return _isInstantiated; }
  bool IsInitialized() const { return _isInitialized; }

  // The service registered under T's full name, or null. Works once the
  // services are created, before they are started.
  template <class T>
  T* GetService() const;
  void ResetAllServices();

  void OnCreate() override;
  void OnDestroy() override;

  static void Register();

 private:
  void CreateServices();
  engine::Object* CreateComponentService(const engine::TypeInfo& type);
  void InitServices(int index);
  void ServiceInitialized(IServiceAsync& service, ServiceStatus status);
  engine::Routine ServiceInitTimeout(IServiceAsync* service, const engine::TypeInfo* type);
  bool FindService(const std::string& key, IService*& service) const;

  static inline ServicesManager* _instance = nullptr;
  std::shared_ptr<ServicesManagerSettings> _settings;
  std::vector<ServiceData> _services;
  std::map<std::string, ServiceData> _servicesByType;
  std::vector<std::unique_ptr<engine::Object>> _ownedServices;  // the plain-class ones
  int _serviceIndex = 0;
  engine::RoutineHandle _timeoutRoutine;
  bool _isInstantiated = false;
  bool _isInitialized = false;
};

template <class T>
T* ServicesManager::GetService() const {
  IService* service = nullptr;
  const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find<T>();
  if (!FindService(type ? type->fullName : std::string(), service) || !service) return nullptr;
  T* typed = dynamic_cast<T*>(service);
  if (!typed) throw std::logic_error("[ServicesManager] The service registered as " + type->fullName + " is of another type");
  return typed;
}

}  // namespace sdk
