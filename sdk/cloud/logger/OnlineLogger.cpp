/*
 * Turns engine log lines into JSON text entries in cachedLogs and saves them to DataCache as one
 * session per run. The constructor trims and uploads the sessions of earlier runs, then adds its
 * own id to the list in DataSave, and only then starts listening. That list is the index: a stored
 * record whose id is not on it is never looked up. Queued writes and upload callbacks reach the
 * logger through _current, not a captured pointer, since they can run after it is destroyed.
 */
#include "sdk/cloud/logger/OnlineLogger.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <exception>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "platform/json/Json.h"
#include "platform/promise/Promise.h"
#include "sdk/analytics/VantorerChecker.h"
#include "sdk/cloud/DataSave.h"
#include "sdk/cloud/SecretMask.h"
#include "sdk/cloud/WebRequest.h"
#include "sdk/cloud/logger/OnlineLoggerSettings.h"
#include "sdk/data/DataCache.h"
#include "sdk/services/MainThreadExecutor.h"
#include "sdk/services/Singleton.h"

namespace sdk {
namespace {

using platform::JsonNode;

// Returns the text with its surrounding quotes, ready to splice into hand-built JSON. The replace
// handler substitutes bytes that are not valid UTF-8; the default handler would throw on them,
// here in the middle of logging.
std::string Quoted(const std::string& text) {
  return platform::Json(text).dump(-1, ' ', false, platform::Json::error_handler_t::replace);
}

const char* LogTypeName(engine::LogLevel level) {
  switch (level) {
    case engine::LogLevel::Warning:
      return "warning";
    case engine::LogLevel::Error:
      return "error";
    case engine::LogLevel::Log:
      break;
  }
  return "log";
}

}  // namespace

// The static's initializer runs once, so repeated calls still add a single hook.
void OnlineLogger::AddStartHook() {
  static const bool added = [] {
    engine::Engine::AddStartupHook(engine::StartupPhase::BeforeSceneLoad, InstantiateOnGameStart);
    return true;
  }();
  (void)added;
}

void OnlineLogger::InstantiateOnGameStart() {
  if (_current || !VantorerChecker::IsVantorer("")) return;
  Singleton<OnlineLogger>::Instance();
}

std::string OnlineLogger::CollectorUrl() {
  OnlineLoggerSettings::Register();
  std::shared_ptr<OnlineLoggerSettings> settings;
  try {
    // A null result and an exception both leave settings empty, and the default-constructed
    // settings below then supply the address.
    settings = engine::Resources::LoadAsset<OnlineLoggerSettings>(SettingsPath);
    if (!settings) {
      engine::Debug::LogWarning("[Online Logger] " + (engine::Resources::root() / (SettingsPath + ".json")).string() +
                                " is missing; using the built-in collector instead");
    }
  } catch (const std::exception& e) {
    engine::Debug::LogError("[Online Logger] " + SettingsPath + ": " + e.what() + "; using the built-in collector instead");
  }
  // Read even when overridden, so a damaged file is named on every install.
  if (const char* url = std::getenv("FOOTBALL_LOG_COLLECTOR"); url && *url) return url + CollectorPath;
  return (settings ? settings->collectorUrl : OnlineLoggerSettings().collectorUrl) + CollectorPath;
}

OnlineLogger::OnlineLogger() {
  // A host that never destroys the singleton would have it destroyed among
  // the statics at exit, after the engine's log it unhooks from: an exit
  // handler registered now runs before those go.
  static const bool exitHandled = [] { return std::atexit([] { Singleton<OnlineLogger>::Destroy(); }) == 0; }();
  (void)exitHandled;
  _current = this;
  engine::Debug::Log("Create Logger");
  // Trimming comes before uploading, so surplus sessions are deleted instead of sent. Both must
  // come before this run's id is listed: it has no record yet, and ids without a record are
  // dropped.
  ApplySessionsLimit();
  UploadSavedSessions();

  sessionTimeStamp = DataCache::GetTimeStamp();
  // Read only now, because the two calls above may have rewritten the list.
  std::vector<int64_t> ids = Ids();
  ids.push_back(sessionTimeStamp);
  SaveIds(ids);

  const engine::PlatformFacts& facts = engine::Application::platform();
  // Starts with a comma because OnLog appends it straight after the message value.
  _entryTail = ",\"deviceId\":" + Quoted(facts.deviceUniqueIdentifier) + ",\"deviceName\":" + Quoted(facts.deviceModel) +
               ",\"service\":" + Quoted(facts.identifier);
  _logListener = engine::Debug::AddListener([](const std::string& message, const std::string& stackTrace,
                                               engine::LogLevel level) {
    // Taken at the moment of the log call, so a line that waits for the main thread keeps its true
    // time. Such a line may be stored after main-thread lines that carry later dates.
    auto when = std::chrono::system_clock::now();
    if (engine::Engine::IsMainThread()) {
      if (_current) _current->OnLog(message, stackTrace, level, when);
      return;
    }
    // The lambda copies both strings, as the caller's references may be gone by the time the
    // update runs.
    MainThreadExecutor::ExecuteInUpdate([message, stackTrace, level, when] {
      if (_current) _current->OnLog(message, stackTrace, level, when);
    });
  });
  _focusListener = engine::Application::AddFocusListener([this](bool hasFocus) {
    if (!hasFocus && _dirty) StoreSession();
  });
  // The last write: lines after the quit would reach a store that is closing.
  _quitListener = engine::Application::AddQuitListener([this] {
    if (_dirty) StoreSession();
    engine::Debug::RemoveListener(_logListener);
    _logListener = 0;
  });
}

OnlineLogger::~OnlineLogger() {
  engine::Debug::RemoveListener(_logListener);
  engine::Application::RemoveListener(_focusListener);
  engine::Application::RemoveListener(_quitListener);
  // A newer logger that has taken over _current is left in place.
  if (_current == this) _current = nullptr;
}

std::vector<int64_t> OnlineLogger::Ids() { return DataSave::Get<std::vector<int64_t>>(idStoreKey, {}); }

void OnlineLogger::SaveIds(const std::vector<int64_t>& ids) { DataSave::Set(idStoreKey, ids); }

void OnlineLogger::ApplySessionsLimit() {
  // The limit covers only sessions without keepSession; those that logged an error stay, so the
  // list can grow past savedSessionsLimit.
  if (!DataSave::Exist(idStoreKey)) return;
  std::vector<int64_t> ids = Ids();
  std::vector<int64_t> kept;  // newest first while walking
  std::vector<int64_t> removable;
  for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
    JsonNode record = DataCache::GetJSONObject(SessionKey(*id));
    if (!record.IsObject()) {  // no record: the id goes
      RemoveSession(*id);
      continue;
    }
    kept.push_back(*id);
    if (!record["keepSession"].AsBool()) removable.push_back(*id);
  }
  if (removable.size() > static_cast<size_t>(savedSessionsLimit)) {
    // Ids are time stamps, so descending order puts the newest first. With 13 removable sessions,
    // indexes 10 to 12, the three oldest, are deleted.
    std::sort(removable.begin(), removable.end(), std::greater<>());
    for (size_t i = savedSessionsLimit; i < removable.size(); ++i) {
      RemoveSession(removable[i]);
      kept.erase(std::find(kept.begin(), kept.end(), removable[i]));
    }
  }
  // Back to oldest first, the order the id store keeps.
  std::reverse(kept.begin(), kept.end());
  if (kept != ids) SaveIds(kept);
}

void OnlineLogger::UploadSavedSessions() {
  std::vector<int64_t> ids = Ids();
  bool dropped = false;
  for (auto id = ids.rbegin(); id != ids.rend();) {
    JsonNode record = DataCache::GetJSONObject(SessionKey(*id));
    if (record.IsObject()) {
      Upload(*id, SessionLogs(*id, record));
      ++id;
    } else {
      // A reverse iterator's base is one past its element, hence the next(). In [10, 20, 30] at
      // 20, erase returns the position of 30, and the reverse iterator made from it points at 10,
      // the next older id.
      id = std::reverse_iterator(ids.erase(std::next(id).base()));
      dropped = true;
    }
  }
  if (dropped) SaveIds(ids);
}

void OnlineLogger::Upload(int64_t id, const JsonNode& logs) {
  JsonNode request = JsonNode::Object();
  request.Set("logs", logs);
  const std::string url = CollectorUrl();
  ++_pendingUploads;
  WebRequest::PostRequest(url, request, 5000)
      .Finally([] {
        if (_current) --_current->_pendingUploads;
      })
      .Then([id, request](const JsonNode&) {
        engine::Debug::Log("[Online Logger] Logs with id " + std::to_string(id) + " sent with success !");
        RemoveSession(id);
        // Read again rather than captured: since the request began, this run has added its id and
        // other uploads may have removed theirs.
        std::vector<int64_t> ids = Ids();
        ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
        SaveIds(ids);
        if (_current) {
          for (const auto& listener : _current->LogsSent) listener(request, true);
        }
      })
      .Catch([id, url, request](const std::exception_ptr& error) {
        // The record and its id stay after a failure, so a later start can send the session again
        // unless the limit removes it first.
        engine::Debug::LogWarning("[Online Logger] Failed to send log with id " + std::to_string(id) + " to " + url +
                                  " : " + platform::FailureText(error));
        if (_current) {
          for (const auto& listener : _current->LogsSent) listener(request, false);
        }
      });
}

JsonNode OnlineLogger::SessionLogs(int64_t id, const JsonNode& record) {
  JsonNode logs = record["logs"].AsArray();
  // Part 0 is the record itself. The first missing key ends the loop, so parts must be numbered
  // without gaps.
  for (int part = 1;; ++part) {
    std::string key = PartKey(id, part);
    if (!DataCache::HasDataKey(key)) break;
    JsonNode entries = DataCache::GetJSONArray(key);
    for (const JsonNode& entry : entries.elements()) logs.Add(entry);
  }
  return logs;
}

// Leaves the id list alone; callers save it themselves.
void OnlineLogger::RemoveSession(int64_t id) {
  DataCache::RemoveOne(SessionKey(id));
  for (int part = 1; DataCache::HasDataKey(PartKey(id, part)); ++part) DataCache::RemoveOne(PartKey(id, part));
}

std::string OnlineLogger::RoundTripDate(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  // Ticks of 100 ns give the seven digits: 15000000 ticks become 1 s and 5000000, printed as
  // 00:00:01.5000000Z.
  auto ticks = duration_cast<duration<int64_t, std::ratio<1, 10000000>>>(when.time_since_epoch()).count();
  int64_t seconds = ticks / 10000000;
  int64_t fraction = ticks % 10000000;
  // Division truncates toward zero, so times before 1970 can leave a negative remainder. Tick -1
  // gives 0 s and -1, corrected to -1 s and 9999999.
  if (fraction < 0) {
    fraction += 10000000;
    --seconds;
  }
  std::time_t whole = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&whole, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%07lldZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<long long>(fraction));
  return text;
}

void OnlineLogger::OnLog(const std::string& message, const std::string& stackTrace, engine::LogLevel level,
                         std::chrono::system_clock::time_point when) {
  // One error marks the whole run as kept; OnLog never clears the flag.
  if (level == engine::LogLevel::Error) keepLogsSession = true;
  if (!cachedLogs.empty()) cachedLogs += ',';
  ++cachedLogsCount;
  cachedLogs += "{\"log\":";
  // Masked before quoting, so MaskText sees the message without JSON escapes.
  cachedLogs += Quoted(SecretMask::MaskText(message));
  cachedLogs += _entryTail;
  cachedLogs += ",\"date\":\"";
  cachedLogs += RoundTripDate(when);
  cachedLogs += "\",\"type\":\"app\",\"logType\":\"";
  cachedLogs += LogTypeName(level);
  cachedLogs += "\",\"stackTrace\":";
  cachedLogs += Quoted(stackTrace);
  cachedLogs += ",\"env\":\"prod\"}";
  _dirty = true;
  // Never written from inside the log call: the line may come from the
  // preference store itself, logging under its own lock.
  QueueStore();
}

void OnlineLogger::QueueStore() {
  if (_storeQueued) return;
  _storeQueued = true;
  MainThreadExecutor::ExecuteInUpdate([] {
    if (!_current) return;
    // Cleared before the write, so a line logged during it can queue another one.
    _current->_storeQueued = false;
    if (_current->_dirty) _current->StoreSession();
  });
}

void OnlineLogger::StoreSession() {
  _dirty = false;
  // Once later parts are in use, the record is rewritten only when keepSession changes, for
  // example at the first error. It then needs _firstPart, as cachedLogs holds a later part's
  // entries.
  if (_part == 0 || keepLogsSession != _storedKeep) {
    _storedKeep = keepLogsSession;
    _recordText.clear();
    _recordText += "[{\"keepSession\":";
    _recordText += keepLogsSession ? "true" : "false";
    _recordText += ",\"sessionId\":\"\",\"logs\":[";
    _recordText += _part == 0 ? cachedLogs : _firstPart;
    _recordText += "]}]";
    DataCache::CacheJSONText(SessionKey(sessionTimeStamp), _recordText, -1, TIME_UNIT::Milliseconds, false);
  }
  if (_part > 0) {
    _recordText.clear();
    _recordText += '[';
    _recordText += cachedLogs;
    _recordText += ']';
    DataCache::CacheJSONText(PartKey(sessionTimeStamp, _part), _recordText, -1, TIME_UNIT::Milliseconds, false);
  }
  // Checked after the write, so parts overshoot: 16000 bytes plus a comma and a 500-byte entry are
  // stored as 16501, and the next line opens a new part.
  if (cachedLogs.size() >= kPartBytes) {
    // The part is full: later lines go to the next one, so a write costs the same however long the session.
    if (_part == 0) _firstPart = std::move(cachedLogs);
    // Needed after the move too, since a moved-from string has unspecified content.
    cachedLogs.clear();
    ++_part;
  }
}

}  // namespace sdk
