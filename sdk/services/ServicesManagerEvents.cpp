/*
 * Keeps one subscriber list per services event and calls the list through when that event is
 * raised. The public add methods ask the current ServicesManager whether the event is already
 * past, then share Add; removal and raising go through Remove and Invoke. The lists are static, so
 * they outlive any one manager. Raising does not empty them.
 */
#include "sdk/services/ServicesManagerEvents.h"

#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/StaticState.h"
#include "sdk/services/ServicesManager.h"

namespace sdk {
namespace {

// Initialised with the other statics, so the reset is registered without anyone calling into this
// class.
const bool g_resetRegistered = engine::StaticState::AddResetForTests(&ServicesManagerEvents::ResetForTests);

}  // namespace

void ServicesManagerEvents::ResetForTests() {
  OnServicesInstantiated.clear();
  OnServicesInitialized.clear();
}

void ServicesManagerEvents::AddOnServicesInstantiated(const void* subscriber, Callback callback) {
  // With no manager yet, the event counts as not raised and the subscription is accepted.
  const ServicesManager* manager = ServicesManager::Instance();
  Add(OnServicesInstantiated, subscriber, std::move(callback), manager && manager->IsInstantiated(),
      "[ServicesManager] Services were already instantiated. You should subscribe to OnServicesInstantiated event on "
      "OnCreate");
}

void ServicesManagerEvents::RemoveOnServicesInstantiated(const void* subscriber) {
  Remove(OnServicesInstantiated, subscriber);
}

void ServicesManagerEvents::AddOnServicesInitialized(const void* subscriber, Callback callback) {
  const ServicesManager* manager = ServicesManager::Instance();
  Add(OnServicesInitialized, subscriber, std::move(callback), manager && manager->IsInitialized(),
      "[ServicesManager] Services were already initialized. You should subscribe to OnServicesInitialized event on "
      "OnCreate");
}

void ServicesManagerEvents::RemoveOnServicesInitialized(const void* subscriber) {
  Remove(OnServicesInitialized, subscriber);
}

void ServicesManagerEvents::InvokeOnServicesInstantiated() { Invoke(OnServicesInstantiated); }

void ServicesManagerEvents::InvokeOnServicesInitialized() { Invoke(OnServicesInitialized); }

void ServicesManagerEvents::Add(Callbacks& list, const void* subscriber, Callback callback, bool alreadyRaised,
                                const char* refusal) {
  if (alreadyRaised) return engine::Debug::LogError(refusal);
  // Removing first also moves a returning subscriber to the end of the call order: A, B, then A
  // again gives B, A.
  Remove(list, subscriber);
  list.emplace_back(subscriber, std::move(callback));
}

void ServicesManagerEvents::Remove(Callbacks& list, const void* subscriber) {
  std::erase_if(list, [subscriber](const auto& entry) { return entry.first == subscriber; });
}

void ServicesManagerEvents::Invoke(const Callbacks& list) {
  // Since the round runs over the copy, a subscriber removed during it is still called, and one
  // added during it is not.
  Callbacks callbacks = list;  // a callback may unsubscribe
  for (auto& [subscriber, callback] : callbacks) {
    // Caught per callback, so one that throws does not keep the later ones from running.
    try {
      callback();
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string("[ServicesManager] Event callback threw: ") + e.what());
    }
  }
}

}  // namespace sdk
