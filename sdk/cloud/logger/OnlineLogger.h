#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "platform/json/JsonNode.h"

namespace sdk {

// On staff installs only: records every line of the engine log, keeps each
// run's lines as one log session in the data cache's records, and uploads
// the saved sessions to the studio's log collector at the next start.
//
//   session record "OnlineLogger_CachedLogs_<id>" (no expiry, dropped at logout):
//     {"keepSession": bool, "sessionId": "", "logs": [entry, ...]}
//   id store: the data save's "OnlineLogger_IdStore", session ids oldest first.
//
// The record is rewritten in the frame update right after an error line
// (never inside the log call, which may come from the store itself), at
// focus loss and at quit, and otherwise at most once a second, so a run that logs a lot does
// not rewrite its whole session per line. A write costs in step with the
// session's size, so the interval between plain writes grows with it too
// (one second per 256 KiB of entries): a long session costs the main thread
// about what a short one does, and a killed run loses at most that interval
// of plain lines (errors, focus loss and quit are written at once). Lines logged on other threads reach
// the logger on the main thread through the main-thread executor, before the
// data cache or the data save is touched.
//
// The collector is the member collectorUrl of "OnlineLogger/OnlineLoggerSettings";
// the environment variable FOOTBALL_LOG_COLLECTOR overrides it.
class OnlineLogger {
 public:
  static inline const std::string loggerPrefix = "OnlineLogger_";
  static inline const std::string idStoreKey = "OnlineLogger_IdStore";
  static inline const std::string cachedLogsKey = "OnlineLogger_CachedLogs_";
  static constexpr int savedSessionsLimit = 10;
  static inline const std::string SettingsPath = "OnlineLogger/OnlineLoggerSettings";
  static inline const std::string CollectorPath = "/api/public/logs/save";

  // Use InstantiateOnGameStart; made by Singleton<OnlineLogger>.
  OnlineLogger();
  ~OnlineLogger();
  OnlineLogger(const OnlineLogger&) = delete;
  OnlineLogger& operator=(const OnlineLogger&) = delete;

  // Has every engine boot run InstantiateOnGameStart before its scene loads.
  static void AddStartHook();
  // Makes the logger when this is a staff install and none exists yet.
  static void InstantiateOnGameStart();
  static void DestroyInstance() {}
  // The running logger, or null.
  static OnlineLogger* Current() { return _current; }
  // The upload address: the collector's base address + CollectorPath.
  static std::string CollectorUrl();

  // Raised after each upload attempt with the request ({"logs": [...]}) and
  // whether the collector took it.
  std::vector<std::function<void(const platform::JsonNode& logs, bool success)>> LogsSent;

  int64_t sessionTimeStamp = 0;
  // The entries of this run so far, as JSON text joined by ",".
  std::string cachedLogs;
  size_t cachedLogsCount = 0;
  bool keepLogsSession = false;

  // The least time between two writes for plain lines: a second per 256 KiB of entries, at least one.
  std::chrono::milliseconds StoreInterval() const;

  // Uploads started at this start that have not settled yet.
  int PendingUploads() const { return _pendingUploads; }

  // Writes the session record now (also done on its own; see above).
  void StoreSession();

  // The entry's "date": UTC, ISO 8601 with seven fractional digits and "Z".
  static std::string RoundTripDate(std::chrono::system_clock::time_point when);

 private:
  static std::vector<int64_t> Ids();
  static void SaveIds(const std::vector<int64_t>& ids);
  static std::string SessionKey(int64_t id) { return cachedLogsKey + std::to_string(id); }
  static void ApplySessionsLimit();
  void UploadSavedSessions();
  void Upload(int64_t id, const platform::JsonNode& logs);

  void OnLog(const std::string& message, const std::string& stackTrace, engine::LogLevel level,
             std::chrono::system_clock::time_point when);
  // A write check in the next frame update, once.
  void QueueStore();
  // Writes now after an error line or once the interval is up, else checks again next frame.
  void StoreWhenDue();

  std::string _entryTail;   // the members every entry shares, as JSON text
  std::string _recordText;  // reused for every write: a long session is megabytes
  int _logListener = 0;
  int _focusListener = 0;
  int _quitListener = 0;
  bool _storeQueued = false;
  bool _dirty = false;   // lines not written yet
  bool _urgent = false;  // among them an error line
  int _pendingUploads = 0;
  std::chrono::steady_clock::time_point _lastStore;

  static inline OnlineLogger* _current = nullptr;
};

}  // namespace sdk
