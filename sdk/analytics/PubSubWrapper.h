#pragma once

#include <array>
#include <chrono>
#include <deque>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/crypto/Pkcs12Key.h"
#include "platform/json/Json.h"
#include "platform/promise/Promise.h"
#include "sdk/analytics/AnalyticsOutbox.h"
#include "sdk/analytics/PubSubSettings.h"
#include "sdk/analytics/QuantiflowEvent.h"

namespace sdk {

// Publishes the own analytics client's events (topic user_event) and
// user-property snapshots (topic user_property) of the project vantor-api
// over the REST interface of the cloud message service. It signs a JWT with
// the service account's key (a PKCS #12 file of the packaged files, read on
// a worker thread), exchanges it at the token endpoint for an access token
// and sends that as a bearer token with each publish, all through the
// queued HTTP client. Main thread only (the key file read aside).
//
// After a failed token fetch the next waits 1 s, doubling up to 5 min, with
// jitter (SteadyClock: real time, not game time); a failure is logged once
// until its kind changes, and the next token says after how many failed
// attempts it came. In the signed flow nothing is published without a
// token: a publish waits for the next one (at most MAX_WAITING_PUSHES, the
// oldest dropped first).
//
// With PUBSUB_EMULATOR_HOST=host:port (an empty value is unset) it is ready
// once Init has run, reads no key, asks for no token and publishes over
// plain HTTP without an Authorization header.
//
// With the settings' outbox enabled, every publish body goes to the durable
// outbox (AnalyticsOutbox) instead, which hands them back one at a time,
// oldest first; each leaves it on a 2xx or a refusal that would never
// succeed (a 4xx but 401, 408 and 429), and stays for a later attempt on any
// other answer, on a transport failure, or without a token.
//
// The key password and the tokens never appear in a log line or an error.
class PubSubWrapper : public std::enable_shared_from_this<PubSubWrapper> {
 public:
  static inline const std::string KEY_FILE = "PubSubGCP/vantor-api.p12";
  static inline const std::string KEY_ERROR =
      "Couldn't find the private key for the Quantiflow PubSubWrapper, events won't be sent.";
  static inline const std::string EMULATOR_VARIABLE = "PUBSUB_EMULATOR_HOST";
  static inline const std::string TOPICS_PATH = "/v1/projects/vantor-api/topics/";
  static inline const std::string EVENT_TOPIC = "user_event";
  static inline const std::string USER_PROPERTY_TOPIC = "user_property";
  static inline const std::string GRANT_TYPE = "urn:ietf:params:oauth:grant-type:jwt-bearer";
  static constexpr int32_t TOKEN_LIFETIME_SECONDS = 55 * 60;
  static constexpr int32_t REFRESH_MARGIN_SECONDS = 5 * 60;
  static constexpr std::chrono::seconds FIRST_RETRY_DELAY{1};
  static constexpr std::chrono::seconds LONGEST_RETRY_DELAY{5 * 60};
  static constexpr size_t MAX_WAITING_PUSHES = 64;
  // The service's own limits.
  static constexpr size_t MAX_MESSAGES_PER_REQUEST = 1000;
  static constexpr size_t MAX_REQUEST_BYTES = 10'000'000;
  static constexpr size_t MAX_ATTRIBUTES = 100;
  static constexpr size_t MAX_ATTRIBUTE_KEY_BYTES = 256;
  static constexpr size_t MAX_ATTRIBUTE_VALUE_BYTES = 1024;

  // Makes the instance (settings read, CA bundle applied) and starts Setup;
  // a second call does nothing.
  static void Init();
  // std::logic_error "You must call PubSubWrapper.Init() before using its
  // other static methods" before Init.
  static PubSubWrapper& Instance();
  // A token is held (or the key is unavailable for this run: ready, and
  // every publish is dropped). May start a token fetch, once any back-off
  // after a failed one has passed.
  static bool IsReady();
  // Fetches a token unless a fetch runs.
  platform::Promise<void> Setup();
  static bool IsFetchingToken() { return _isInitializing; }

  static void SendEvents(const std::vector<QuantiflowEvent>& events, bool flushing,
                         const std::optional<std::string>& debugLogs);
  static void SetUserProperty(const AnalyticsParameters& properties, const std::optional<std::string>& debugLogs);
  void PreparePushMessage(std::string dataString, std::string route, std::optional<std::string> debugLogs,
                          bool flushing);
  void PushMessage(std::string dataString, std::string urlEndpoint, std::optional<std::string> debugLogs,
                   bool flushing);
  platform::Promise<void> GetAccessToken();
  // The signed JWT; empty when the key is unavailable.
  static platform::Promise<std::string> GetJwt();
  // {issued at, expiry} in seconds since 1970; the expiry is kept as the token's.
  static std::array<int32_t, 2> GetExpiryAndIssueDate();
  static std::string Base64UrlEncode(std::span<const uint8_t> bytes);

  // One message's compact JSON text: attributes "name", "value", then the
  // parameters, within the service's attribute limits (each cut or dropped
  // attribute warned). Bytes that are not UTF-8 become U+FFFD.
  static std::string GenerateMessage(const QuantiflowEvent& event);
  static std::vector<std::string> GenerateMessages(const std::vector<QuantiflowEvent>& events);
  // The publish bodies {"messages":[...]}, in order, each within the
  // request limits.
  static std::vector<std::string> JsonFormatter(const std::vector<std::string>& messages);
  static std::string PublishAddress(const std::string& topic);

  const PubSubSettings& Settings() const { return *_settings; }
  int32_t TokenExpiracy() const { return _tokenExpiracy; }
  int FailedTokenFetches() const { return _failedFetches; }
  size_t WaitingPushCount() const { return _waitingForToken.size(); }

  // At quit: what was handed to the outbox is stored and its thread stops.
  static void CloseOutbox();
  // The outbox holds a request not yet delivered (waits for its writer).
  static bool OutboxHoldsRequests();
  AnalyticsOutbox* Outbox() const { return _outbox.get(); }

  ~PubSubWrapper();
  // Forgets the instance and the flags (waits for a key read in progress).
  static void ResetForTests();

 private:
  PubSubWrapper(std::shared_ptr<PubSubSettings> settings, std::optional<std::string> emulatorHost);
  struct Push {
    std::string dataString;
    std::string route;
    std::optional<std::string> debugLogs;
    bool flushing;
  };

  platform::Promise<void> LoadKey();
  // The emulator's address or the settings' endpoint, before the topics' path.
  std::string PublishBase() const;
  void SendStored(const AnalyticsOutbox::Entry& entry);
  bool HoldsToken() const;
  // A fetch starts unless one runs or the back-off still holds.
  void FetchTokenWhenDue();
  void TokenFetched(std::string token);
  void TokenFetchFailed(const std::string& kind);
  void WaitForToken(Push push);

  std::shared_ptr<PubSubSettings> _settings;
  std::optional<std::string> _emulatorHost;
  std::string _accessToken;
  int32_t _tokenExpiracy = 0;
  std::optional<platform::Pkcs12Key> certificate;
  // The key file was missing or could not be opened: reported once, not read again.
  bool _keyUnavailable = false;
  std::optional<platform::Promise<void>> _keyLoad;  // the one read of the run
  std::thread _keyReader;
  std::unique_ptr<AnalyticsOutbox> _outbox;  // when enabled
  // Back-off after failed token fetches.
  int _failedFetches = 0;
  std::string _lastFailure;  // logged; a new kind is logged again
  std::chrono::steady_clock::time_point _nextFetch;
  std::deque<Push> _waitingForToken;
  size_t _droppedWaiting = 0;  // since the last token

  static inline bool _isReady = false;
  static inline bool _isInitializing = false;
  static inline std::shared_ptr<PubSubWrapper> _instance;
};

}  // namespace sdk
