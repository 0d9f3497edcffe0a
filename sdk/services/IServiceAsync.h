#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "sdk/services/IService.h"

namespace sdk {

// A service that finishes its start-up later. It must report exactly once,
// with SUCCESS or FAILURE, through ReportInitialized: from inside Init
// (before returning) or later on the main thread. What Init returns is not
// used. Subscribers are told apart by an owner key (usually `this`).
class IServiceAsync : public IService {
 public:
  using InitializedCallback = std::function<void(IServiceAsync& service, ServiceStatus status)>;

  void AddOnInitialized(const void* subscriber, InitializedCallback callback) {
    RemoveOnInitialized(subscriber);
    _onInitialized.emplace_back(subscriber, std::move(callback));
  }
  void RemoveOnInitialized(const void* subscriber) {
    std::erase_if(_onInitialized, [subscriber](const auto& entry) { return entry.first == subscriber; });
  }

 protected:
  // Calls every subscriber; a callback may unsubscribe itself.
  void ReportInitialized(ServiceStatus status) {
    auto callbacks = _onInitialized;
    for (auto& [subscriber, callback] : callbacks) callback(*this, status);
  }

 private:
  std::vector<std::pair<const void*, InitializedCallback>> _onInitialized;
};

}  // namespace sdk
