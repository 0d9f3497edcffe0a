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
//   and, for a session past 16 KiB of entries, its later entries in parts of
//   about that size: records "OnlineLogger_CachedLogs_<id>_1", "_2", ... each
//   [entry, ...]. The session's lines are the record's, then each part's.
//   id store: the data save's "OnlineLogger_IdStore", session ids oldest first.
//
// The record is written in the frame update after lines arrive (never
// inside the log call, which may come from the store itself), once however
// many lines the frame brought, and at focus loss and at quit: a killed run
// loses at most its last frame's lines. Lines logged on other threads reach
// the logger on the main thread through the main-thread executor, before the
// data cache or the data save is touched. A host that never destroys the
// singleton has it destroyed at exit, before the engine's log goes.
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
  // The entries of this run's current part, as JSON text joined by ",".
  std::string cachedLogs;
  // The entries of this run so far.
  size_t cachedLogsCount = 0;
  bool keepLogsSession = false;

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
  static std::string PartKey(int64_t id, int part) { return SessionKey(id) + "_" + std::to_string(part); }
  // The record's entries, then its parts'.
  static platform::JsonNode SessionLogs(int64_t id, const platform::JsonNode& record);
  static void RemoveSession(int64_t id);

  static constexpr size_t kPartBytes = 16 * 1024;
  static void ApplySessionsLimit();
  void UploadSavedSessions();
  void Upload(int64_t id, const platform::JsonNode& logs);

  void OnLog(const std::string& message, const std::string& stackTrace, engine::LogLevel level,
             std::chrono::system_clock::time_point when);
  // A write in the next frame update, once.
  void QueueStore();

  std::string _entryTail;   // the members every entry shares, as JSON text
  std::string _recordText;  // reused for every write: a long session is megabytes
  int _logListener = 0;
  int _focusListener = 0;
  int _quitListener = 0;
  bool _storeQueued = false;
  bool _dirty = false;  // lines not written yet
  int _part = 0;            // the part cachedLogs fills; 0 is the session record itself
  std::string _firstPart;   // the record's entries once later ones go to parts
  bool _storedKeep = false;  // keepSession as the record has it
  int _pendingUploads = 0;

  static inline OnlineLogger* _current = nullptr;
};

}  // namespace sdk
