#include "sdk/analytics/QuantiflowClient.h"

#include <algorithm>
#include <climits>
#include <ctime>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/StaticState.h"
#include "platform/crypto/SecureRandom.h"
#include "sdk/analytics/AnalyticsCenter.h"
#include "sdk/analytics/DeviceIdentifierManager.h"
#include "sdk/analytics/EventParametersKeys.h"
#include "sdk/analytics/IdfaManager.h"
#include "sdk/analytics/Keys.h"
#include "sdk/analytics/UtcClock.h"
#include "sdk/cloud/ApplicationController.h"
#include "sdk/data/DataCache.h"
#include "sdk/services/GameTimer.h"
#include "sdk/services/MainThreadExecutor.h"
#include "sdk/services/ServicesManager.h"
#include "sdk/services/ServicesManagerEvents.h"

namespace sdk {
namespace {

// Exists for its initializer: the reset is registered during static initialization, before any
// client has to be constructed.
const bool g_resetRegistered = engine::StaticState::AddResetForTests(&QuantiflowClient::ResetForTests);

// 32 lower-case hexadecimal digits, hyphens after digits 8, 12, 16 and 20
// when `hyphenated`.
std::string NewGuid(bool hyphenated = false) {
  uint8_t bytes[16];
  platform::SecureRandom::Fill(bytes);
  static constexpr char digits[] = "0123456789abcdef";
  std::string guid;
  for (size_t i = 0; i < sizeof(bytes); ++i) {
    // Each byte gives two digits, high half first, so 0xA3 becomes "a3" and a hyphen before byte 4
    // falls after digit 8. All 128 bits are random; no version or variant bits are set.
    if (hyphenated && (i == 4 || i == 6 || i == 8 || i == 10)) guid += '-';
    guid += digits[bytes[i] >> 4];
    guid += digits[bytes[i] & 0xF];
  }
  return guid;
}

bool Has(const std::vector<std::string>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// An absent text becomes the empty alternative, which the payload builders erase at the end. An
// empty but present string is kept as a value.
AnalyticsValue Optional(const std::optional<std::string>& text) {
  return text ? AnalyticsValue(*text) : AnalyticsValue();
}

// Moves every transaction key that is present to "custom_" + key.
void MoveTransactionKeys(AnalyticsParameters& parameters) {
  for (const std::string& key : Keys::transacReservedKeys) {
    // The node is taken out and its value moved, so the old key is gone afterwards. A caller's own
    // entry already named "custom_" + key is overwritten.
    if (auto node = parameters.extract(key)) parameters.insert_or_assign("custom_" + key, std::move(node.mapped()));
  }
}

}  // namespace

void QuantiflowClient::ResetForTests() {
  std::lock_guard guard(_lock);
  _commonDataStore.reset();
  _lostFocusTsInSeconds = -1;
  _sessionId.clear();
  // With the flag cleared, the next constructor runs ClassStartUp again and so counts another
  // session.
  _classStarted = false;
}

// Runs for the first client only. Later clients join the same session id and store, so several
// providers in one process count as one launch.
void QuantiflowClient::ClassStartUp() {
  if (_classStarted) return;
  _classStarted = true;
  _commonDataStore = RetrieveCommonDataStore();
  _lostFocusTsInSeconds = -1;
  _sessionId = NewGuid();
}

QuantiflowClient::QuantiflowClient() { ClassStartUp(); }

QuantiflowClient::~QuantiflowClient() {
  ServicesManagerEvents::RemoveOnServicesInitialized(this);
  if (_quitListener >= 0) engine::Application::RemoveListener(_quitListener);
}

std::optional<std::string> QuantiflowClient::GetUserId() {
  std::lock_guard guard(_lock);
  return _commonDataStore ? _commonDataStore->userId : std::nullopt;
}

// Loads or creates the shared store and counts the launch, all under _lock, so a second caller
// waits and then gets the same store without raising nb_sessions again. _lock is not recursive:
// nothing called in here may take it on this thread.
std::shared_ptr<CommonQuantiflowDataStore> QuantiflowClient::RetrieveCommonDataStore() {
  std::lock_guard guard(_lock);
  if (_commonDataStore) return _commonDataStore;
  std::shared_ptr<CommonQuantiflowDataStore> store = DataCache::GetOne<CommonQuantiflowDataStore>(COMMON_DATASTORE);
  if (!store) {
    store = std::make_shared<CommonQuantiflowDataStore>();
    store->userId = NewGuid();
    if (auto application = ApplicationController::GetSelectedApplication()) store->appSlug = application->Slug;
    // On a first launch both dates start equal, so the shift further down leaves lastSessionDate
    // at the install time rather than absent.
    store->installDate = store->currentSessionDate = GetCurrentUtcDateTime();
  }
  _commonDataStore = store;
  ServicesManager* manager = ServicesManager::Instance();
  if (manager && manager->IsInitialized()) {
    if (auto* idfa = manager->GetService<IdfaManager>()) store->idfa = idfa->GetIdfa();
  } else {
    // Subscribed under the address of the static member, not of a client, because the identifier
    // belongs to the shared store and must arrive whichever client is destroyed meanwhile.
    ServicesManagerEvents::AddOnServicesInitialized(&_commonDataStore, &QuantiflowClient::InitializeIdfa);
  }
  store->nb_sessions += 1;
  // Must precede the next line: the date saved by the previous launch moves to lastSessionDate
  // before the present time replaces it.
  store->lastSessionDate = store->currentSessionDate;
  store->currentSessionDate = GetCurrentUtcDateTime();
  // Empty names count as no test, so that events leave the field out instead of carrying an empty
  // text.
  if (store->abTestName && store->abTestName->empty()) store->abTestName.reset();
  if (store->abGroupName && store->abGroupName->empty()) store->abGroupName.reset();
  DataCache::CacheOne(COMMON_DATASTORE, store, -1, TIME_UNIT::Milliseconds, false);
  return store;
}

void QuantiflowClient::InitializeIdfa() {
  ServicesManager* manager = ServicesManager::Instance();
  auto* idfa = manager ? manager->GetService<IdfaManager>() : nullptr;
  std::lock_guard guard(_lock);
  if (_commonDataStore && idfa) _commonDataStore->idfa = idfa->GetIdfa();
}

std::string QuantiflowClient::GetCurrentUtcDateTime() {
  // Every event asks; the text changes once a second.
  thread_local int64_t cachedSecond = INT64_MIN;
  thread_local std::string cachedText;
  const int64_t now = UtcClock::NowSeconds();
  if (now != cachedSecond) {
    const std::time_t seconds = static_cast<std::time_t>(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%SZ", &utc);
    cachedText = text;
    cachedSecond = now;
  }
  return cachedText;
}

int32_t QuantiflowClient::GetCurrentUtcTimestampInSeconds() { return static_cast<int32_t>(UtcClock::NowSeconds()); }

// The step may run before this returns, so callers must have finished whatever state it reads.
void QuantiflowClient::WhenServicesInitialized(std::function<void()> step) {
  ServicesManager* manager = ServicesManager::Instance();
  if (manager && manager->IsInitialized()) return step();
  ServicesManagerEvents::AddOnServicesInitialized(this, std::move(step));
}

void QuantiflowClient::Init(std::shared_ptr<AnalyticsConfigTemplate> config) {
  if (_isReady) return;
  std::weak_ptr<QuantiflowClient*> self = _self;
  MainThreadExecutor::ExecuteOnEachApplicationFocus([self](bool hasFocus) {
    if (auto client = self.lock(); client && !hasFocus) {
      (*client)->FlushBatching();
      (*client)->StorePlayTime();
    }
  });
  _quitListener = engine::Application::AddQuitListener([self] {
    if (auto client = self.lock()) (*client)->StorePlayTime();
  });
  MainThreadExecutor::ExecuteOnEachApplicationFocus([self](bool hasFocus) {
    if (auto client = self.lock()) (*client)->OnAppFocusChanged(hasFocus);
  });
  configuration = std::move(config);
  if (auto stored = DataCache::GetOne<SpecificQuantiflowDataStore>(DATASTORE())) {
    dataStore = *stored;
  } else {
    dataStore = SpecificQuantiflowDataStore();
  }
  SaveDataStoreState();
  WhenServicesInitialized([this] { OnServicesManagerInitialized(); });
}

void QuantiflowClient::OnServicesManagerInitialized() {
  _analyticsCenter = AnalyticsCenter::Service();
  if (!_analyticsCenter) return;
  // The hub carries no absent value: the snapshot goes out directly, storing nothing.
  SendAllUserProperties(AddUserPropToGenericPayload("init", AnalyticsValue()));
  // Goes through the hub but names this client as the only target, so other providers do not get
  // it.
  _analyticsCenter->SendEvent(Keys::INIT_EVENT_NAME, {Name()}, 1, {});
}

void QuantiflowClient::SaveDataStoreState() {
  DataCache::CacheOne(DATASTORE(), std::make_shared<SpecificQuantiflowDataStore>(dataStore), -1,
                      TIME_UNIT::Milliseconds, false);
  std::shared_ptr<CommonQuantiflowDataStore> common;
  {
    // Only the pointer is fetched under the lock; the cache is written after its release.
    std::lock_guard guard(_lock);
    common = _commonDataStore;
  }
  if (common) DataCache::CacheOne(COMMON_DATASTORE, common, -1, TIME_UNIT::Milliseconds, false);
}

void QuantiflowClient::SendEvent(const std::string& key, float value, AnalyticsParameters parameters) {
  // Collisions are renamed before the client's own fields are added. In the other order, a
  // caller's value under a reserved key would be overwritten instead of kept under its new name.
  std::string name = CheckForEventLockedKeysAndFormat(key, parameters);
  UpdateEventPayloadWithMandatoryParameters(name, parameters);
  std::erase_if(parameters, [](const auto& entry) { return std::holds_alternative<std::monostate>(entry.second); });
  {
    std::lock_guard guard(_eventsListLock);
    _eventsList.push_back({std::move(name), value, std::move(parameters)});
  }
  // The event is queued first, then the batch starts, so a running batch always has something to
  // send.
  if (!_isBatching) BatchEvents();
}

void QuantiflowClient::ReformatKeysWithUnderscore(AnalyticsParameters& parameters) {
  // Keys are collected first because extracting entries inside the loop would invalidate its
  // iterator. "level name" becomes "level_name"; if that key exists too, the spaced key's value
  // replaces it.
  std::vector<std::string> spaced;
  for (const auto& [key, value] : parameters) {
    if (key.find(' ') != std::string::npos) spaced.push_back(key);
  }
  for (const std::string& key : spaced) {
    std::string underscored = key;
    std::replace(underscored.begin(), underscored.end(), ' ', '_');
    auto node = parameters.extract(key);
    parameters.insert_or_assign(underscored, std::move(node.mapped()));
  }
}

bool QuantiflowClient::CompleteTransactionPayload(const AnalyticsParameters& parameters) {
  return std::all_of(Keys::transacReservedKeys.begin(), Keys::transacReservedKeys.end(),
                     [&parameters](const std::string& key) { return parameters.contains(key); });
}

// True unless every transaction key is present, hence also for a payload with none of them; moving
// the keys then simply finds nothing.
bool QuantiflowClient::SomeKeysAreReservedToTransac(const AnalyticsParameters& parameters) {
  return !CompleteTransactionPayload(parameters);
}

std::string QuantiflowClient::CheckForEventLockedKeysAndFormat(const std::string& eventName,
                                                              AnalyticsParameters& parameters) {
  // Underscores come first, so that a key which turns into a reserved one only after the
  // replacement is still caught by the renaming.
  ReformatKeysWithUnderscore(parameters);
  EventParametersKeys::RenameForbiddenKeys(eventName, parameters, Keys::eventReservedKeys);
  std::string name = eventName;
  if (SomeKeysAreReservedToTransac(parameters)) {
    // The transaction name is kept for complete payloads only. With one key missing, the event and
    // the transaction keys it does have all get the "custom_" prefix.
    if (name == Keys::TRANSAC_EVENT_NAME) name = "custom_" + name;
    MoveTransactionKeys(parameters);
  }
  return name;
}

// Reads a test assignment out of an event name: "ab shop blue" sets test "shop" and group "blue".
// Names with another first word or another number of parts change nothing.
void QuantiflowClient::SetupNameAndGroupAbTest(const std::string& eventName) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t space = eventName.find(' ', start);
    // For the last part `space` is npos and the length is huge; substr cuts it at the end of the
    // text.
    parts.push_back(eventName.substr(start, space - start));
    if (space == std::string::npos) break;
    start = space + 1;
  }
  if (parts.size() != 3 || parts[0] != "ab") return;
  std::lock_guard guard(_lock);
  if (!_commonDataStore) return;
  _commonDataStore->abTestName = parts[1];
  _commonDataStore->abGroupName = parts[2];
}

void QuantiflowClient::UpdateEventPayloadWithMandatoryParameters(const std::string& eventName,
                                                                 AnalyticsParameters& payload) {
  // Called before the block below because it takes _lock itself, and early enough that the event
  // announcing a test already carries its names.
  SetupNameAndGroupAbTest(eventName);
  {
    std::lock_guard guard(_lock);
    const CommonQuantiflowDataStore empty;
    const CommonQuantiflowDataStore& common = _commonDataStore ? *_commonDataStore : empty;
    payload.insert_or_assign(Keys::AB_TEST_NAME, Optional(common.abTestName));
    payload.insert_or_assign(Keys::AB_GROUP_NAME, Optional(common.abGroupName));
    payload.insert_or_assign(Keys::DATE, GetCurrentUtcDateTime());
    payload.insert_or_assign(Keys::APP_SLUG, Optional(common.appSlug));
    payload.insert_or_assign(Keys::PLATFORM, std::string("android"));
    payload.insert_or_assign(Keys::USER_ID, Optional(common.userId));
    payload.insert_or_assign(Keys::IDFA, Optional(common.idfa));
    payload.insert_or_assign(Keys::SESSION_NB, common.nb_sessions);
  }
  payload.insert_or_assign(Keys::DEVICE_ID, Optional(DeviceIdentifierManager::GetDeviceIdentifier()));
  // Stamped when the event is sent, not when its batch leaves, so queued events keep their session
  // id if a new session starts in between.
  payload.insert_or_assign(Keys::SESSION_ID, _sessionId);
  // The cast drops the fraction: 12.9 is sent as 12. The float total in dataStore keeps its
  // fraction.
  payload.insert_or_assign(Keys::SESSION_PLAY_TIME, static_cast<int32_t>(GameTimer::GetTime()));
  payload.insert_or_assign(Keys::TOTAL_PLAY_TIME, static_cast<int32_t>(GetAndUpdateTotalPlayTime()));
  payload.insert_or_assign(Keys::APP_VERSION, engine::Application::platform().version);
}

// Adds only the time since the previous call, so events and snapshots can both call it without
// counting twice. With a stored total of 100, calls at 10 and 25 give 110 and 125.
float QuantiflowClient::GetAndUpdateTotalPlayTime() {
  const float now = GameTimer::GetTime();
  dataStore.totalPlayTime += now - _previousSessionTime;
  _previousSessionTime = now;
  return dataStore.totalPlayTime;
}

void QuantiflowClient::StorePlayTime() {
  GetAndUpdateTotalPlayTime();
  SaveDataStoreState();
}

void QuantiflowClient::BatchEvents() {
  _isBatching = true;
  // A timer still running after a flush sends what came since at its own
  // time, as a second timer would find it then.
  if (_batchTimerRunning) return;
  // Example: a timer starts at 0, a flush empties the list at 2 and an event arrives at 3. No
  // second timer starts; the first sends that event at 5.
  _batchTimerRunning = true;
  const double due = ReadinessPoller::Now() + BATCH_SECONDS;
  std::weak_ptr<QuantiflowClient*> self = _self;
  _batchTimer->WaitFor(
      _self.get(), BATCH_SECONDS, [due] { return ReadinessPoller::Now() >= due; },
      [self] {
        // The running flag is cleared before sending. Otherwise an event raised during the send
        // would find a timer marked as running and get none of its own.
        if (auto client = self.lock()) {
          (*client)->_batchTimerRunning = false;
          (*client)->SendPending(false);
        }
      });
}

std::vector<QuantiflowEvent> QuantiflowClient::TakePendingEvents() {
  std::vector<QuantiflowEvent> batch;
  std::lock_guard guard(_eventsListLock);
  // The swap keeps the lock short, and sending happens without it, so SendFinalEvents may itself
  // lead to SendEvent without a deadlock.
  batch.swap(_eventsList);
  return batch;
}

void QuantiflowClient::SendPending(bool flushing) {
  std::vector<QuantiflowEvent> batch = TakePendingEvents();
  // The usual end for a timer whose events were already flushed: nothing is sent or saved.
  if (batch.empty()) return;
  if (flushing && debugLogEvents) {
    engine::Debug::Log(Name() + " - FlushBatching: sending " + std::to_string(batch.size()) + " events");
  }
  // Cleared before the send, so that an event raised by it opens a new batch.
  _isBatching = false;
  SendFinalEvents(batch, flushing);
  SaveDataStoreState();
}

void QuantiflowClient::FlushBatching() {
  if (_isBatching) SendPending(true);
}

void QuantiflowClient::OnAppFocusChanged(bool focusIsOn) {
  const int32_t now = GetCurrentUtcTimestampInSeconds();
  if (!focusIsOn) {
    _lostFocusTsInSeconds = now;
    return;
  }
  // -1 means no absence to judge. Left at 1000, a return at 1599 keeps the session and one at 1600
  // renews it.
  if (_lostFocusTsInSeconds == -1 || now - _lostFocusTsInSeconds < SESSION_RENEWAL_SECONDS) return;
  if (debugLogEvents) {
    engine::Debug::Log("Updating the Quantiflow session_id because the app was on background for more than 10 min.");
  }
  _sessionId = NewGuid();
  // The stamp is shared by all clients, so clearing it stops the next client's callback from
  // renewing the id a second time for the same return.
  _lostFocusTsInSeconds = -1;
}

void QuantiflowClient::SendTransaction(const std::string& productId, const std::string& currencyCode,
                                       int32_t quantity, double unitPrice, const std::string& transactionId,
                                       const std::string&, const std::string&, const std::string& otherInfos) {
  // Amounts are sent in hundredths of the currency unit: a price of 2.50 and a quantity of 2 give
  // a unit price of 250 and a total of 500.
  const double total = unitPrice * 100 * quantity;
  AnalyticsParameters transaction{{Keys::PROD_ID, productId},          {Keys::CURR_CODE, currencyCode},
                                  {Keys::QTY, quantity},               {Keys::U_PRICE, unitPrice * 100},
                                  {Keys::IAP_REVENUE, total},          {Keys::TRANSAC_ID, transactionId},
                                  {Keys::TRANSAC_OTHER_INFOS, otherInfos}};
  if (_analyticsCenter) _analyticsCenter->SendEvent(Keys::TRANSAC_EVENT_NAME, {Name()}, 0, std::move(transaction));
  // Raised before the payload is built, so that the snapshot already includes this purchase.
  dataStore.ltv_iap += total;
  SendAllUserProperties(GenerateUserPropPayload());
}

void QuantiflowClient::SetUserProperty(const std::string& name, int32_t value) {
  SendAllUserProperties(AddUserPropToGenericPayload(name, value));
}
void QuantiflowClient::SetUserProperty(const std::string& name, float value) {
  SendAllUserProperties(AddUserPropToGenericPayload(name, value));
}
void QuantiflowClient::SetUserProperty(const std::string& name, const std::string& value) {
  SendAllUserProperties(AddUserPropToGenericPayload(name, value));
}
void QuantiflowClient::SetUserProperty(const std::string& name, bool value) {
  SendAllUserProperties(AddUserPropToGenericPayload(name, value));
}

AnalyticsParameters QuantiflowClient::AddUserPropToGenericPayload(const std::string& name,
                                                                  const AnalyticsValue& value) {
  if (!std::holds_alternative<std::monostate>(value) && !name.empty()) {
    // Values are stored as text whatever their type, under the renamed key, and stay there to be
    // part of every later snapshot.
    dataStore.userProperties[RenameUserPropForbiddenKey(name)] = ToText(value);
  }
  return GenerateUserPropPayload();
}

std::string QuantiflowClient::RenameUserPropForbiddenKey(const std::string& name) {
  if (!Has(Keys::userPropReservedKeys, name)) return name;
  engine::Debug::LogWarning("The key '" + name + "' can't be used for an user property, it will be renamed 'custom_" +
                            name + "'.");
  return "custom_" + name;
}

AnalyticsParameters QuantiflowClient::GenerateUserPropPayload() {
  // Works on a copy taken under the lock, so the payload is built from one consistent state
  // without holding it.
  CommonQuantiflowDataStore common;
  {
    std::lock_guard guard(_lock);
    if (_commonDataStore) common = *_commonDataStore;
  }
  AnalyticsParameters payload{{Keys::USER_ID, Optional(common.userId)},
                              {Keys::APP_SLUG, Optional(common.appSlug)},
                              {Keys::PLATFORM, std::string("android")},
                              {Keys::IDFA, Optional(common.idfa)},
                              {Keys::ADID, Optional(common.adid)},
                              {Keys::COUNTRY, Optional(common.country)},
                              {Keys::GENDER, Optional(common.gender)},
                              {Keys::NB_SESSIONS, common.nb_sessions},
                              {Keys::TOTAL_PLAY_TIME, static_cast<int32_t>(GetAndUpdateTotalPlayTime())},
                              {Keys::LTV_IAP, dataStore.ltv_iap},
                              {Keys::LAST_SESSION_DATE, Optional(common.lastSessionDate)},
                              {Keys::INSTALL_DATE, Optional(common.installDate)},
                              {Keys::CLIENT_TMSTP, GetCurrentUtcTimestampInSeconds()}};
  // Stored properties are laid over the built-in fields and would win on an equal key, which is
  // why reserved names are renamed before they are stored.
  for (const auto& [key, value] : dataStore.userProperties) payload.insert_or_assign(key, value);
  std::erase_if(payload, [](const auto& entry) { return std::holds_alternative<std::monostate>(entry.second); });
  return payload;
}

std::optional<std::string> QuantiflowClient::GenerateEventsLogs(const std::vector<QuantiflowEvent>& events) const {
  if (!debugLogEvents) return std::nullopt;
  std::string text = events.size() > 1 ? "events [" : "event [";
  for (size_t i = 0; i < events.size(); ++i) {
    if (i) text += ", ";
    auto id = events[i].parameters.find(Keys::EVENT_ID);
    // An event without an id still shows its name and the underscore: two events may read "events
    // [start_7, stop_]".
    text += events[i].name + "_" + (id == events[i].parameters.end() ? std::string() : ToText(id->second));
  }
  return text + "]";
}

std::optional<std::string> QuantiflowClient::GenerateUserPropLogs() const {
  if (!debugLogEvents) return std::nullopt;
  return "userProperty_" + NewGuid(true);
}

}  // namespace sdk
