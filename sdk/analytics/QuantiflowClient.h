#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sdk/analytics/CommonQuantiflowDataStore.h"
#include "sdk/analytics/IAnalyticsProvider.h"
#include "sdk/analytics/QuantiflowEvent.h"
#include "sdk/analytics/ReadinessPoller.h"
#include "sdk/analytics/SpecificQuantiflowDataStore.h"

namespace sdk {

class AnalyticsCenter;

// The studio's own analytics client, as an analytics provider: it enriches
// every event with the install's identity and the session's fields, renames
// caller keys that collide with its own, keeps its counters in two cached
// records, and hands events on in batches (every event that arrived within
// BATCH_SECONDS of unscaled real time after the first, or at once when the
// app loses focus), with a snapshot of all user properties on every
// property change. A concrete client says where batches and snapshots go.
//
// The install's identity (CommonQuantiflowDataStore) is shared by all
// clients and loaded once per process, counting the launch. A return to the
// app after SESSION_RENEWAL_SECONDS or more in the background starts a new
// session id. Main thread only, except that the pending list has its lock.
class QuantiflowClient : public IAnalyticsProvider {
 public:
  static inline const std::string COMMON_DATASTORE = "CommonQuantiflowDataStore";
  static constexpr double BATCH_SECONDS = 5.0;
  static constexpr int64_t SESSION_RENEWAL_SECONDS = 600;

  QuantiflowClient();
  ~QuantiflowClient() override;

  virtual std::string DATASTORE() const = 0;
  virtual void OnServicesManagerInitialized();
  virtual void SendFinalEvents(const std::vector<QuantiflowEvent>& events, bool flushing) = 0;
  virtual void SendAllUserProperties(const AnalyticsParameters& userProp) = 0;

  void Init(std::shared_ptr<AnalyticsConfigTemplate> config) override;
  void SendTransaction(const std::string& productId, const std::string& currencyCode, int32_t quantity,
                       double unitPrice, const std::string& transactionId, const std::string& receipt,
                       const std::string& signature, const std::string& otherInfos) override;
  void SendEvent(const std::string& key, float value, AnalyticsParameters parameters) override;
  void SetUserProperty(const std::string& name, int32_t value) override;
  void SetUserProperty(const std::string& name, float value) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  void SetUserProperty(const std::string& name, bool value) override;

  // The install's user id; absent before the common store exists.
  static std::optional<std::string> GetUserId();
  static std::shared_ptr<CommonQuantiflowDataStore> RetrieveCommonDataStore();
  static void InitializeIdfa();
  // UTC now as yyyy-MM-ddTHH:mm:ssZ.
  static std::string GetCurrentUtcDateTime();
  static int32_t GetCurrentUtcTimestampInSeconds();
  static const std::string& SessionId() { return _sessionId; }

  SpecificQuantiflowDataStore dataStore;
  bool debugLogEvents = false;

  // Forgets the install's identity, the session and the focus stamp.
  static void ResetForTests();

 protected:
  std::string CheckForEventLockedKeysAndFormat(const std::string& eventName, AnalyticsParameters& parameters);
  static void ReformatKeysWithUnderscore(AnalyticsParameters& parameters);
  void UpdateEventPayloadWithMandatoryParameters(const std::string& eventName, AnalyticsParameters& payload);
  void SetupNameAndGroupAbTest(const std::string& eventName);
  void BatchEvents();
  void FlushBatching();
  void OnAppFocusChanged(bool focusIsOn);
  AnalyticsParameters AddUserPropToGenericPayload(const std::string& name, const AnalyticsValue& value);
  AnalyticsParameters GenerateUserPropPayload();
  static std::string RenameUserPropForbiddenKey(const std::string& name);
  static bool CompleteTransactionPayload(const AnalyticsParameters& parameters);
  static bool SomeKeysAreReservedToTransac(const AnalyticsParameters& parameters);
  float GetAndUpdateTotalPlayTime();
  void SaveDataStoreState();
  // Adds the play time since the last count and saves it, so a run that
  // sends nothing keeps it too (focus loss, quit).
  void StorePlayTime();
  std::optional<std::string> GenerateEventsLogs(const std::vector<QuantiflowEvent>& events) const;
  std::optional<std::string> GenerateUserPropLogs() const;

  // Runs `step` once the services manager has started (at once when it has).
  void WhenServicesInitialized(std::function<void()> step);
  // The pending events, taken out under the list's lock.
  std::vector<QuantiflowEvent> TakePendingEvents();
  // Takes the pending events, then sends them and saves the stores.
  void SendPending(bool flushing);

  bool _isReady = false;  // guard of Init; nothing sets it in this app
  AnalyticsCenter* _analyticsCenter = nullptr;

 private:
  static void ClassStartUp();

  static inline std::mutex _lock;  // guards the loading of _commonDataStore
  static inline std::shared_ptr<CommonQuantiflowDataStore> _commonDataStore;
  static inline int32_t _lostFocusTsInSeconds = -1;
  static inline std::string _sessionId;
  static inline bool _classStarted = false;

  std::mutex _eventsListLock;  // guards _eventsList
  std::vector<QuantiflowEvent> _eventsList;
  bool _isBatching = false;
  bool _batchTimerRunning = false;
  float _previousSessionTime = 0;
  int _quitListener = -1;
  // Callbacks held by the executor and the timer reach the client through
  // this, and find nothing once it is gone.
  std::shared_ptr<QuantiflowClient*> _self = std::make_shared<QuantiflowClient*>(this);
  std::shared_ptr<ReadinessPoller> _batchTimer = std::make_shared<ReadinessPoller>();
};

}  // namespace sdk
