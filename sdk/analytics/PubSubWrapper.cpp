/*
 * Publishes analytics events and user properties as attribute-only JSON messages to Pub/Sub
 * topics, authorised by a token obtained with a signed JWT. SendEvents and SetUserProperty build
 * request bodies and pass them to PreparePushMessage, which stores them in the outbox, sends them
 * at once or parks them until a token comes. A token fetch runs through Setup, GetAccessToken,
 * GetJwt and, the first time, LoadKey, and ends in TokenFetched or TokenFetchFailed. Init has to
 * come first, since Instance throws without it. With an emulator host the key and token steps are
 * left out.
 */
#include "sdk/analytics/PubSubWrapper.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <random>
#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticState.h"
#include "engine/prefs/PreferenceStore.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/CryptoError.h"
#include "platform/http/HttpClient.h"
#include "platform/promise/Promise.h"
#include "sdk/analytics/AccessTokenResponse.h"
#include "sdk/analytics/HttpClientManager.h"
#include "sdk/analytics/UtcClock.h"
#include "sdk/services/MainThreadExecutor.h"
#include "sdk/services/RetryDelay.h"
#include "sdk/services/SteadyClock.h"

namespace sdk {
namespace {

const bool g_resetRegistered = engine::StaticState::AddResetForTests(&PubSubWrapper::ResetForTests);

// A view, not a copy: the string must outlive the span. A temporary argument lasts until the end
// of the full expression, which is enough for the calls below.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The type inside an exception_ptr can be seen only by rethrowing it. Anything other than an
// HttpError counts as not cancelled.
bool Cancelled(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const platform::HttpError& e) {
    return e.kind() == platform::HttpError::Kind::Cancelled;
  } catch (...) {
    return false;
  }
}

// Names the key, shortened to 64, and leaves the attribute's value out of the log.
void Warn(const std::string& what, const std::string& key) {
  engine::Debug::LogWarning("PubSubWrapper: the attribute '" + platform::CutForMessage(key, 64) + "' " + what);
}

// The length of the UTF-8 sequence at `at`, 0 when it is not one.
size_t Utf8Length(std::string_view text, size_t at) {
  const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  // C0 and C1 could only begin overlong forms and F5 upwards lies past Unicode, so they are no
  // lead bytes. ASCII gives 0 as well; the caller handles it before calling.
  size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  // The length is checked before any following byte is read, so a sequence broken off at the end
  // of the text is not read past it.
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  const unsigned char second = byte(at + 1);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second > 0x8F)) {
    return 0;  // overlong, a surrogate, or past U+10FFFF
  }
  return length;
}

// `text` as a JSON string, with at most `limit` bytes of text (cut between
// characters; a byte that is not UTF-8 counts as its 3-byte replacement).
// True when it was cut.
bool AppendJsonString(std::string& out, std::string_view text, size_t limit) {
  static constexpr char hex[] = "0123456789abcdef";
  // Printable ASCII other than the quote and the backslash goes as it is.
  static constexpr auto plain = [] {
    std::array<bool, 256> table{};
    // The range includes 0x7F, which JSON allows unescaped. Entries from 0x80 up stay false and go
    // through Utf8Length.
    for (int c = 0x20; c < 0x80; ++c) table[static_cast<size_t>(c)] = c != '"' && c != '\\';
    return table;
  }();
  out += '"';
  size_t run = 0;      // start of the bytes copied as they are
  size_t written = 0;  // bytes of text so far
  bool cut = false;
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t length = plain[c] || c < 0x80 ? 1 : Utf8Length(text, i);
    // The limit counts text before escaping: a quote counts as 1 though it is written as 2 bytes.
    // With a limit of 4, "abc" followed by a 2-byte character stops after "abc", since 3 + 2 is
    // over 4, so no character is split.
    if (written + (length ? length : 3) > limit) {
      cut = true;
      break;
    }
    written += length ? length : 3;
    // Nothing is written here; the run just grows and is copied in one piece when an escape or the
    // end comes.
    if (plain[c] || length > 1) {
      i += length;
      continue;
    }
    // The pending run must go out before the escape to keep the order. For a"b, "a" is copied,
    // then the escaped quote, and the new run starts at b.
    out.append(text, run, i - run);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 0xF];
    } else {
      out += "\xEF\xBF\xBD";  // not UTF-8: the replacement character
    }
    // One byte is consumed even when it began a broken sequence, so the bytes after it are judged
    // afresh.
    run = ++i;
  }
  // After a cut, i stands on the first byte left out, so the same append serves a cut text and a
  // whole one.
  out.append(text, run, i - run);
  out += '"';
  return cut;
}

// One message {"attributes":{...}} within the service's attribute limits.
class MessageWriter {
 public:
  MessageWriter() { _text.reserve(1024); _text = "{\"attributes\":{"; }
  void Add(const std::string& key, const std::string& value) {
    if (key.size() > PubSubWrapper::MAX_ATTRIBUTE_KEY_BYTES) {
      return Warn("was dropped: its key is longer than " + std::to_string(PubSubWrapper::MAX_ATTRIBUTE_KEY_BYTES) +
                      " bytes",
                  key);
    }
    // Attributes are taken in order of arrival, so at the limit the later ones are lost. A dropped
    // attribute does not raise the count.
    if (_count >= PubSubWrapper::MAX_ATTRIBUTES) {
      return Warn("was dropped: a message has at most " + std::to_string(PubSubWrapper::MAX_ATTRIBUTES) + " attributes",
                  key);
    }
    // The old count decides on the comma: 0 for the first attribute, so none is written before it.
    if (_count++) _text += ',';
    // Each byte can grow to at most a 3-byte replacement character, so this limit never cuts a
    // key.
    AppendJsonString(_text, key, key.size() * 3);
    _text += ':';
    if (AppendJsonString(_text, value, PubSubWrapper::MAX_ATTRIBUTE_VALUE_BYTES)) {
      Warn("was cut to " + std::to_string(PubSubWrapper::MAX_ATTRIBUTE_VALUE_BYTES) + " bytes", key);
    }
  }
  // Moves the text out, so a writer serves for one message.
  std::string Finish() { return std::move(_text += "}}"); }

 private:
  std::string _text;
  size_t _count = 0;
};

}  // namespace

PubSubWrapper::PubSubWrapper(std::shared_ptr<PubSubSettings> settings, std::optional<std::string> emulatorHost)
    : _settings(std::move(settings)), _emulatorHost(std::move(emulatorHost)) {}

PubSubWrapper::~PubSubWrapper() {
  // Destroying a joinable std::thread ends the process, so the destructor waits until the key has
  // been read.
  if (_keyReader.joinable()) _keyReader.join();
}

void PubSubWrapper::ResetForTests() {
  _instance.reset();
  // The flags are static and outlive the instance. A leftover _isInitializing would make Setup
  // return without fetching anything.
  _isReady = false;
  _isInitializing = false;
}

void PubSubWrapper::Init() {
  // Later calls change nothing: settings and emulator host stay those of the first successful
  // call.
  if (_instance) return;
  std::shared_ptr<PubSubSettings> settings = PubSubSettings::Load();
  std::optional<std::string> emulator;
  if (const char* host = std::getenv(EMULATOR_VARIABLE.c_str()); host && *host) emulator = host;
  // Configures the transport only when the CA bundle differs, and from a copy, so the other
  // transport settings are kept.
  if (HttpClientManager::Settings().caBundle != settings->caBundle) {
    platform::HttpClientSettings transport = HttpClientManager::Settings();
    transport.caBundle = settings->caBundle;
    HttpClientManager::Configure(std::move(transport));
  }
  _instance = std::shared_ptr<PubSubWrapper>(new PubSubWrapper(std::move(settings), std::move(emulator)));
  if (_instance->_settings->outbox.enabled) {
    // The wrapper owns the outbox and the outbox keeps this callback; a shared pointer in it would
    // be a cycle that keeps both alive.
    std::weak_ptr<PubSubWrapper> weak = _instance;
    try {
      _instance->_outbox = std::make_unique<AnalyticsOutbox>(
          engine::PreferenceStore::Folder(), _instance->_settings->outbox, [weak](const AnalyticsOutbox::Entry& entry) {
            if (auto self = weak.lock()) self->SendStored(entry);
          });
    } catch (const std::runtime_error& e) {
      // Without an outbox the run goes on, and PreparePushMessage takes the direct path.
      engine::Debug::LogError(std::string("PubSubWrapper: no outbox for this run: ") + e.what());
    }
  }
  if (!_instance->_emulatorHost) _instance->Setup();
}

void PubSubWrapper::CloseOutbox() {
  // Later publishes go out directly, and answers still due for stored entries find no outbox and
  // are ignored.
  if (_instance) _instance->_outbox.reset();
}

bool PubSubWrapper::OutboxHoldsRequests() {
  return _instance && _instance->_outbox && _instance->_outbox->StoredCount() > 0;
}

PubSubWrapper& PubSubWrapper::Instance() {
  if (!_instance) throw std::logic_error("You must call PubSubWrapper.Init() before using its other static methods");
  return *_instance;
}

// More than a query: while not ready, each call may start a token fetch, so polling it is what
// drives the retries. Once true it can outlast the token, which is why PreparePushMessage also
// asks HoldsToken.
bool PubSubWrapper::IsReady() {
  if (_instance && _instance->_emulatorHost) return true;
  if (!_isReady && _instance) _instance->FetchTokenWhenDue();
  return _isReady;
}

platform::Promise<void> PubSubWrapper::Setup() {
  // A call during a running fetch gets an already resolved promise, which tells nothing about how
  // that fetch ends.
  if (_isInitializing) return platform::Promise<void>::Resolved();
  _isInitializing = true;
  return GetAccessToken();
}

void PubSubWrapper::FetchTokenWhenDue() {
  // Three things hold a fetch back: one already running, a key that could not be loaded, and the
  // wait after a failure.
  if (_isInitializing || _keyUnavailable || SteadyClock::Now() < _nextFetch) return;
  Setup();
}

bool PubSubWrapper::HoldsToken() const {
  // The margin retires a token early, so that a request does not leave with one about to expire.
  // Setting _tokenExpiracy to 0 elsewhere discards the token without touching its text.
  return !_accessToken.empty() && UtcClock::NowSeconds() + REFRESH_MARGIN_SECONDS < _tokenExpiracy;
}

void PubSubWrapper::TokenFetched(std::string token) {
  if (_failedFetches > 0) {
    std::string line = "PubSubWrapper: an access token was fetched after " + std::to_string(_failedFetches) +
                       " failed attempts";
    // Has to be read before the counters are cleared below.
    if (_droppedWaiting) line += "; " + std::to_string(_droppedWaiting) + " publishes waiting for it were dropped";
    engine::Debug::Log(line);
  }
  _accessToken = std::move(token);
  _failedFetches = 0;
  _lastFailure.clear();
  _droppedWaiting = 0;
  _isReady = true;
  _isInitializing = false;
  // Taken into a local first, so that the loop does not walk a member that could change under it.
  // A moved-from deque has no specified content, hence the clear.
  std::deque<Push> waiting = std::move(_waitingForToken);
  _waitingForToken.clear();
  for (Push& push : waiting) {
    // Goes straight to PushMessage, as the token has just been stored; the publishes leave in the
    // order they were made.
    PushMessage(std::move(push.dataString), std::move(push.route), std::move(push.debugLogs), push.flushing);
  }
}

void PubSubWrapper::TokenFetchFailed(const std::string& kind) {
  // The same failure in a row is logged once; a different kind, or a failure after a success, is
  // logged again.
  if (kind != _lastFailure) engine::Debug::LogError("GetAccessToken failed : " + kind);
  _lastFailure = kind;
  ++_failedFetches;
  // Each wait up to a quarter longer than its doubling.
  thread_local std::mt19937 generator{std::random_device{}()};
  // The counter was raised just before, so the first failure asks for the delay of attempt 1.
  // FetchTokenWhenDue refuses until this time has passed.
  _nextFetch = SteadyClock::Now() + RetryDelay(_failedFetches, FIRST_RETRY_DELAY, LONGEST_RETRY_DELAY, 1.0, 1.25, generator);
  _accessToken.clear();
  _tokenExpiracy = 0;
  _isReady = false;
  _isInitializing = false;
}

void PubSubWrapper::WaitForToken(Push push) {
  if (_waitingForToken.size() >= MAX_WAITING_PUSHES) {
    // Only the first drop warns; the total is kept for the line TokenFetched writes, which also
    // resets it.
    if (_droppedWaiting++ == 0) {
      engine::Debug::LogWarning("PubSubWrapper: more than " + std::to_string(MAX_WAITING_PUSHES) +
                                " publishes wait for an access token: the oldest are dropped");
    }
    // One leaves before one enters, so the deque never exceeds the limit and the newest publishes
    // are kept.
    _waitingForToken.pop_front();
  }
  _waitingForToken.push_back(std::move(push));
  // May do nothing during a back-off; the publish then stays until a later publish or IsReady call
  // starts a fetch that succeeds.
  FetchTokenWhenDue();
}

platform::Promise<void> PubSubWrapper::GetAccessToken() {
  std::weak_ptr<PubSubWrapper> weak = weak_from_this();
  return GetJwt()
      .Then([weak](const std::string& jwt) -> platform::Promise<void> {
        auto self = weak.lock();
        if (!self) return platform::Promise<void>::Resolved();
        // An empty JWT means there is no certificate to sign with, so there is nothing to send to
        // the token endpoint.
        if (jwt.empty()) {
          _isReady = self->_keyUnavailable;  // no key for this run: ready, publishes dropped
          _isInitializing = false;
          self->_waitingForToken.clear();
          return platform::Promise<void>::Resolved();
        }
        // The JWT needs no percent-encoding: it holds only base64url characters and dots. The
        // grant type is encoded.
        std::string body = "grant_type=" + platform::HttpClient::PercentEncode(GRANT_TYPE) + "&assertion=" + jwt;
        return HttpClientManager::PostAsync(self->_settings->tokenEndpoint,
                                            {std::move(body), "application/x-www-form-urlencoded"})
            .Then([weak](const platform::HttpResponse& response) {
              auto wrapper = weak.lock();
              if (!wrapper) return;
              if (response.status >= 400) return wrapper->TokenFetchFailed("HTTP " + std::to_string(response.status));
              // An answer below 400 can still lack a token; the empty string turns that into a
              // failed fetch.
              std::string token = AccessTokenResponse::Parse(response.body).access_token.value_or("");
              if (token.empty()) return wrapper->TokenFetchFailed("the answer holds no access token");
              wrapper->TokenFetched(std::move(token));
            });
      })
      .Catch([weak](const std::exception_ptr& error) {
        // A rejected chain counts as a failed fetch too. Without this, _isInitializing would stay
        // true and block later fetches.
        if (auto self = weak.lock()) self->TokenFetchFailed(platform::FailureText(error));
      });
}

platform::Promise<void> PubSubWrapper::LoadKey() {
  // Later callers share the first promise, so the thread starts once. Assigning to _keyReader
  // while it is joinable would end the process.
  if (_keyLoad) return *_keyLoad;
  platform::Promise<void> loaded;
  _keyLoad = loaded;
  std::weak_ptr<PubSubWrapper> weak = weak_from_this();
  // Copied so that the thread works on its own string and not on a member of the wrapper.
  std::string password = _settings->keyFilePassword;
  _keyReader = std::thread([weak, loaded, password = std::move(password)]() mutable {
    std::optional<platform::Pkcs12Key> key;
    std::string failure;
    if (auto file = engine::Resources::ReadPackagedFile(KEY_FILE)) {
      try {
        key = platform::Pkcs12Key::Load(Bytes(*file), password);
      } catch (const platform::CryptoError& e) {
        failure = e.what();
      }
    } else {
      failure = "the key file " + KEY_FILE + " is missing";
    }
    // Results are handed over on the main thread, where the other methods read certificate and
    // _keyUnavailable.
    MainThreadExecutor::ExecuteInUpdate([weak, loaded, key = std::move(key), failure]() mutable {
      if (auto self = weak.lock()) {
        if (key) {
          self->certificate = std::move(key);
        } else {
          engine::Debug::LogWarning("PubSubWrapper: " + failure);
          engine::Debug::LogError(KEY_ERROR);
          // Not cleared again in this instance: from here on fetches are not started and publishes
          // are dropped.
          self->_keyUnavailable = true;
          self->_tokenExpiracy = 0;
        }
      }
      // Resolved after a failure as well; GetJwt tells the two apart by whether a certificate is
      // there.
      loaded.Resolve();
    });
  });
  return loaded;
}

platform::Promise<std::string> PubSubWrapper::GetJwt() {
  PubSubWrapper& instance = Instance();
  // A loaded or a failed key is not read again; the promise is then resolved from the start.
  platform::Promise<void> key =
      instance.certificate || instance._keyUnavailable ? platform::Promise<void>::Resolved() : instance.LoadKey();
  std::weak_ptr<PubSubWrapper> weak = instance.weak_from_this();
  return key.Then([weak]() -> std::string {
    auto self = weak.lock();
    // The empty string is the sign for "no key" that GetAccessToken checks.
    if (!self || !self->certificate) return {};
    platform::Json header = {{"typ", "JWT"}, {"alg", "RS256"}};
    // Also sets _tokenExpiracy, so the token's life is counted from signing and not from the
    // server's answer.
    auto [iat, exp] = GetExpiryAndIssueDate();
    platform::Json claims = platform::Json::object();
    claims["iss"] = self->_settings->serviceAccount;
    claims["scope"] = self->_settings->scope;
    claims["aud"] = self->_settings->tokenEndpoint;
    claims["iat"] = iat;
    claims["exp"] = exp;
    // The signature covers these exact encoded characters, so the same string must be both signed
    // and sent. RS256 is RSA with SHA-256, matching SignSha256.
    std::string input = Base64UrlEncode(Bytes(header.dump())) + "." + Base64UrlEncode(Bytes(claims.dump()));
    return input + "." + Base64UrlEncode(self->certificate->SignSha256(Bytes(input)));
  });
}

// Returns the issue time first and the expiry second, the reverse of the order in the name.
std::array<int32_t, 2> PubSubWrapper::GetExpiryAndIssueDate() {
  using std::chrono::seconds;
  const auto now = UtcClock::Now();
  const auto iat = std::chrono::duration_cast<seconds>(now.time_since_epoch()).count();
  const auto exp =
      std::chrono::duration_cast<seconds>((now + seconds(TOKEN_LIFETIME_SECONDS)).time_since_epoch()).count();
  Instance()._tokenExpiracy = static_cast<int32_t>(exp);
  return {static_cast<int32_t>(iat), static_cast<int32_t>(exp)};
}

std::string PubSubWrapper::Base64UrlEncode(std::span<const uint8_t> bytes) {
  std::string text = platform::Base64::Encode(bytes);
  // JWTs use base64url without padding. The bytes FB FF encode to "+/8=", lose the "=" here and
  // become "-_8" in the loop.
  if (size_t pad = text.find('='); pad != std::string::npos) text.resize(pad);
  for (char& c : text) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return text;
}

std::string PubSubWrapper::GenerateMessage(const QuantiflowEvent& event) {
  MessageWriter message;
  // Name and value go in ahead of the parameters, so at the attribute limit it is parameters that
  // are lost.
  message.Add("name", event.name);
  message.Add("value", ToText(event.value));
  for (const auto& [key, value] : event.parameters) {
    // String parameters are passed on without a detour through ToText; the other types need it to
    // become text.
    if (const auto* text = std::get_if<std::string>(&value)) {
      message.Add(key, *text);
    } else {
      message.Add(key, ToText(value));
    }
  }
  return message.Finish();
}

std::vector<std::string> PubSubWrapper::GenerateMessages(const std::vector<QuantiflowEvent>& events) {
  std::vector<std::string> messages;
  messages.reserve(events.size());
  for (const QuantiflowEvent& event : events) messages.push_back(GenerateMessage(event));
  return messages;
}

// Packs messages into as few bodies as their order allows, closing a body when the next message
// would break the count or the size limit.
std::vector<std::string> PubSubWrapper::JsonFormatter(const std::vector<std::string>& messages) {
  static const std::string open = "{\"messages\":[";
  static const std::string close = "]}";
  std::vector<std::string> bodies;
  std::string body = open;
  size_t count = 0;
  for (const std::string& text : messages) {
    // The size the body would have once closed, with comma and ending. With two messages of 100
    // bytes, the opening of 13 makes 113 after the first, and the second gives 113 + 1 + 100 + 2 =
    // 216.
    const size_t grown = body.size() + (count ? 1 : 0) + text.size() + close.size();
    // The size limit applies only to a body that already holds a message, so a single oversized
    // one still goes out, alone.
    if (count == MAX_MESSAGES_PER_REQUEST || (count > 0 && grown > MAX_REQUEST_BYTES)) {
      bodies.push_back(body + close);
      body = open;
      count = 0;
    }
    if (count) body += ',';
    body += text;
    ++count;
  }
  // Runs even for no messages, giving one body with an empty array. The result is thus never
  // empty, which the front() in SetUserProperty relies on.
  bodies.push_back(body + close);
  return bodies;
}

std::string PubSubWrapper::PublishBase() const {
  // The emulator is reached over plain http and takes the place of the configured endpoint.
  return _emulatorHost ? "http://" + *_emulatorHost : _settings->pubSubEndpoint;
}

std::string PubSubWrapper::PublishAddress(const std::string& topic) {
  return Instance().PublishBase() + TOPICS_PATH + topic + ":publish";
}

void PubSubWrapper::SendEvents(const std::vector<QuantiflowEvent>& events, bool flushing,
                               const std::optional<std::string>& debugLogs) {
  const std::string route = PublishAddress(EVENT_TOPIC);
  for (std::string& body : JsonFormatter(GenerateMessages(events))) {
    Instance().PreparePushMessage(std::move(body), route, debugLogs, flushing);
  }
}

void PubSubWrapper::SetUserProperty(const AnalyticsParameters& properties,
                                    const std::optional<std::string>& debugLogs) {
  MessageWriter message;
  for (const auto& [key, value] : properties) message.Add(key, ToText(value));
  Instance().PreparePushMessage(JsonFormatter({message.Finish()}).front(), PublishAddress(USER_PROPERTY_TOPIC), debugLogs,
                                false);
}

void PubSubWrapper::PreparePushMessage(std::string dataString, std::string route,
                                       std::optional<std::string> debugLogs, bool flushing) {
  // Comes before the outbox, so without a key nothing is stored either.
  if (_keyUnavailable) return;  // reported once when the key was read
  if (_outbox) {
    // Stored without the endpoint, so a later launch sends it to the endpoint of its own settings.
    const std::string base = PublishBase();
    // A route that does not begin with the current base is kept whole; SendStored tells the two
    // forms apart by the leading slash.
    if (route.starts_with(base)) route.erase(0, base.size());
    return _outbox->Add(std::move(route), std::move(dataString));
  }
  if (_emulatorHost || HoldsToken()) {
    return PushMessage(std::move(dataString), std::move(route), std::move(debugLogs), flushing);
  }
  // No publish without a token: it goes with the next one.
  WaitForToken({std::move(dataString), std::move(route), std::move(debugLogs), flushing});
}

void PubSubWrapper::PushMessage(std::string dataString, std::string urlEndpoint,
                                std::optional<std::string> debugLogs, bool flushing) {
  HttpClientManager::Headers headers = HttpClientManager::RequestHeaders();
  if (!_emulatorHost) headers.emplace_back("Authorization", "Bearer " + _accessToken);
  platform::Promise<platform::HttpResponse> post =
      HttpClientManager::PostJsonAsync(urlEndpoint, dataString, std::move(headers));
  std::weak_ptr<PubSubWrapper> weak = weak_from_this();
  // A flushing publish writes no log lines and leaves _isReady alone; a 401 is the one answer it
  // acts on.
  if (flushing) {
    post.Then([weak](const platform::HttpResponse& response) {
      if (auto self = weak.lock(); self && response.status == 401) self->_tokenExpiracy = 0;
    });
    return;
  }
  if (debugLogs) engine::Debug::Log("PubSubWrapper: Sending " + *debugLogs);
  post.Then([weak, debugLogs](const platform::HttpResponse& response) {
        auto self = weak.lock();
        if (!self) return;
        if (response.status >= 400) {
          // The server no longer accepts the token, so the next publish waits for a new one. The
          // refused message itself is not sent again.
          if (response.status == 401) self->_tokenExpiracy = 0;
          engine::Debug::LogError("PushMessage failed : HTTP " + std::to_string(response.status));
        } else if (debugLogs) {
          engine::Debug::Log("PubSubWrapper: Message containing " + *debugLogs + " was sent");
        }
      })
      .Catch([weak](const std::exception_ptr& error) {
        if (!weak.lock() || Cancelled(error)) return;  // dropped by the full queue, which warned once
        _isReady = false;  // the hub holds what comes next until a token fetch gets through
        engine::Debug::LogError("PushMessage failed : " + platform::FailureText(error));
      });
}

// Sends one entry for the outbox and reports the outcome through Complete, also when nothing could
// be sent.
void PubSubWrapper::SendStored(const AnalyticsOutbox::Entry& entry) {
  if (!_outbox) return;
  // Without a token nothing goes out: the entry waits for the next attempt, the fetch for its own back-off.
  if (_keyUnavailable || (!_emulatorHost && !HoldsToken())) {
    FetchTokenWhenDue();
    return _outbox->Complete(entry.id, AnalyticsOutbox::Outcome::Failed);
  }
  HttpClientManager::Headers headers = HttpClientManager::RequestHeaders();
  if (!_emulatorHost) headers.emplace_back("Authorization", "Bearer " + _accessToken);
  std::weak_ptr<PubSubWrapper> weak = weak_from_this();
  // Copied because the callbacks run later, when the referenced entry may no longer exist.
  const int64_t id = entry.id;
  // Puts the current endpoint before a route stored without one.
  const std::string route = entry.route.starts_with("/") ? PublishBase() + entry.route : entry.route;
  HttpClientManager::PostJsonAsync(route, entry.body, std::move(headers))
      .Then([weak, id](const platform::HttpResponse& response) {
        auto self = weak.lock();
        // The outbox may have been closed while the request was on its way; the outcome then has
        // no one to go to.
        if (!self || !self->_outbox) return;
        const long status = response.status;
        // Failed stands for what may work on another attempt, such as 401, 408, 429 or 503. So 204
        // is Delivered, 400 and 404 are Refused, and 429 stays Failed.
        AnalyticsOutbox::Outcome outcome = AnalyticsOutbox::Outcome::Failed;
        if (status >= 200 && status < 300) {
          outcome = AnalyticsOutbox::Outcome::Delivered;
        } else if (status >= 400 && status < 500 && status != 401 && status != 408 && status != 429) {
          outcome = AnalyticsOutbox::Outcome::Refused;
        }
        if (status == 401) self->_tokenExpiracy = 0;  // the next attempt fetches a fresh token
        if (outcome != AnalyticsOutbox::Outcome::Delivered) {
          engine::Debug::LogError("PushMessage failed : HTTP " + std::to_string(status));
        }
        self->_outbox->Complete(id, outcome);
      })
      .Catch([weak, id](const std::exception_ptr& error) {
        auto self = weak.lock();
        if (!self || !self->_outbox) return;
        // A request dropped from the full HTTP queue is not logged here, yet it is still completed
        // as Failed so that the outbox learns it did not go out.
        if (!Cancelled(error)) engine::Debug::LogError("PushMessage failed : " + platform::FailureText(error));
        self->_outbox->Complete(id, AnalyticsOutbox::Outcome::Failed);
      });
}

}  // namespace sdk
