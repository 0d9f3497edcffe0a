#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace sdk {

// Announcements of the services manager. Subscribers are told apart by an
// owner key (usually `this`); adding again replaces, so nobody is called
// twice. Subscribing after the event has happened is refused with an error
// line: callers that may come late test ServicesManager::IsInitialized first.
class ServicesManagerEvents {
 public:
  using Callback = std::function<void()>;

  static void AddOnServicesInstantiated(const void* subscriber, Callback callback);
  static void RemoveOnServicesInstantiated(const void* subscriber);
  static void AddOnServicesInitialized(const void* subscriber, Callback callback);
  static void RemoveOnServicesInitialized(const void* subscriber);

  static void InvokeOnServicesInstantiated();
  static void InvokeOnServicesInitialized();

  // Drops every subscriber (see engine::StaticState).
  static void ResetForTests();

 private:
  using Callbacks = std::vector<std::pair<const void*, Callback>>;
  // Refused with the `refusal` error line once the event has been raised.
  static void Add(Callbacks& list, const void* subscriber, Callback callback, bool alreadyRaised,
                  const char* refusal);
  static void Remove(Callbacks& list, const void* subscriber);
  static void Invoke(const Callbacks& list);

  static inline Callbacks OnServicesInstantiated;
  static inline Callbacks OnServicesInitialized;
};

}  // namespace sdk
